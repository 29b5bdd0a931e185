// The main menu form `lumhold`: the tree of the menu's entries and the exit button. The
// start-up opens it after a successful login; choosing an entry hands the index to the
// menu's logic (menu.h), and the exit button's Yes closes the form and emits
// exitConfirmed(), on which the application window ends the run (main_menu.cpp).
#pragma once

#include "shell/menu.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace lumhold::shell {

// The folder of the menu's pictures in a suite root: its folder "pict" (any case), or
// the root itself when it has none.
QString menuPictureFolder(const QString& root);

class MainMenu : public QWidget {
    Q_OBJECT

  public:
    // `host` and `registry` must outlive the menu. `pictureFolder` is where the form's
    // background picture and icon lie; when they are missing the form shows without them.
    MainMenu(MenuController::PeriodsReader readPeriods, FormHost& host,
             const FormRegistry& registry, const QString& pictureFolder, QWidget* parent = nullptr);
    // The same with a host the menu owns.
    MainMenu(MenuController::PeriodsReader readPeriods, std::unique_ptr<FormHost> host,
             const FormRegistry& registry, const QString& pictureFolder, QWidget* parent = nullptr);

    QTreeWidget* tree() const { return tree_; }
    QPushButton* exitButton() const { return exitButton_; }
    // The tree item of entry `index`, or null outside 0..69.
    QTreeWidgetItem* item(int index) const;
    // The entry index an item stands for.
    static int indexOf(const QTreeWidgetItem* item);

    MenuController& controller() { return controller_; }

    // Tall enough for the first groups of the tree, whatever window holds the menu.
    QSize sizeHint() const override;

  signals:
    // The exit question was answered Yes and the menu has closed.
    void exitConfirmed();
    // An entry was chosen and its handler has finished (a modal form has closed again).
    void chosen(int index, lumhold::shell::ChoiceOutcome outcome);

  public slots:
    // The exit button: asks the exit question; Yes closes the menu.
    void requestExit();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void fill();
    void onClicked(QTreeWidgetItem* item);

    std::unique_ptr<FormHost> ownedHost_;
    MenuController controller_;
    QTreeWidget* tree_ = nullptr;
    QPushButton* exitButton_ = nullptr;
    std::vector<QTreeWidgetItem*> items_;
    bool leaving_ = false;
};

}  // namespace lumhold::shell
