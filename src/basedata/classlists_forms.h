// The windows of the class lists, bound to the logic of classlists.h: each shows its
// options and buttons and runs its list on the workspace of the program. The windows
// that choose classes carry the class-mark selector; the run takes the mark in its box.
//
//   - ServiceListWindow `fordelay` (menu), ContactListWindow `communi` (menu) and
//     AlbumWindow `stupict` (menu) are windows beside the menu;
//   - HeadCountsWindow `clstat`, NameStripsWindow `scoxlst` and RollCallWindow
//     `scoxlsta` are opened modal, by their names in the form registry, from the class
//     roster form's buttons (and the club wish form's name-strip button).
#pragma once

#include "basedata/classlists.h"
#include "basedata/clmarksel.h"
#include "shell/formregistry.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace lumhold::basedata {

class ClassMarkSelectorWindow;

// The selector over the program's workspace; a failure is shown in a stop box.
text::Result<std::unique_ptr<ClassMarkSelector>> openListSelector();

// The part every class-choosing window shares: the class-mark selector (the list of the
// term's classes, the check box "記號", the buttons "消記", "1", "2", "3", "A" and the mark
// box "班級記號"), opened with its opening limitation, above the window's own options.
class ClassListWindow : public QDialog {
    Q_OBJECT
  public:
    ClassListWindow(const QString& caption, std::unique_ptr<ClassMarkSelector> selector,
                    QWidget* parent = nullptr);
    ~ClassListWindow() override;

    ClassMarkSelector& selector() const { return *selector_; }
    ClassMarkSelectorWindow* selectorWidget() const { return selectorWidget_; }
    QLineEdit* markBox() const;
    // The mark the run takes.
    QString mark() const;

  protected:
    QVBoxLayout* body() const { return body_; }
    QPushButton* addButton(const QString& caption);
    // After a run: the selector's list shows the classes again and takes the focus.
    void afterRun();

  private:
    std::unique_ptr<ClassMarkSelector> selector_;
    ClassMarkSelectorWindow* selectorWidget_ = nullptr;
    QVBoxLayout* body_ = nullptr;
    QLayout* buttons_ = nullptr;
};

// Opens a class-choosing window over the program's workspace: the selector first, or a
// stop box saying why it cannot and null.
template <typename Window>
std::unique_ptr<Window> openClassListWindow(QWidget* parent = nullptr) {
    text::Result<std::unique_ptr<ClassMarkSelector>> selector = openListSelector();
    if (!selector) {
        return nullptr;
    }
    return std::make_unique<Window>(std::move(*selector), parent);
}

class ServiceListWindow : public QDialog {
    Q_OBJECT
  public:
    explicit ServiceListWindow(QWidget* parent = nullptr);
    QLineEdit* yearBox() const { return year_; }
    QPushButton* printButton() const { return print_; }
    // "列印(P)": a year that is no year is told in a stop box.
    lib::PrintEnd print();

  private:
    QLineEdit* year_;
    QPushButton* print_;
};

class HeadCountsWindow : public ClassListWindow {
    Q_OBJECT
  public:
    HeadCountsWindow(std::unique_ptr<ClassMarkSelector> selector, QWidget* parent = nullptr);
    QPushButton* printButton() const { return print_; }
    lib::PrintEnd print();

  private:
    QPushButton* print_;
};

class NameStripsWindow : public ClassListWindow {
    Q_OBJECT
  public:
    NameStripsWindow(std::unique_ptr<ClassMarkSelector> selector, QWidget* parent = nullptr);
    QLineEdit* girlMarkBox() const { return girlMark_; }
    QCheckBox* withClubBox() const { return withClub_; }
    QCheckBox* unplacedOnlyBox() const { return unplaced_; }
    QPushButton* printButton() const { return print_; }
    lib::PrintEnd print();

  private:
    QLineEdit* girlMark_;
    QCheckBox* withClub_;
    QCheckBox* unplaced_;
    QPushButton* print_;
};

class RollCallWindow : public ClassListWindow {
    Q_OBJECT
  public:
    RollCallWindow(std::unique_ptr<ClassMarkSelector> selector, QWidget* parent = nullptr);
    QLineEdit* girlMarkBox() const { return girlMark_; }
    QPushButton* eveningButton() const { return evening_; }
    QPushButton* dayButton() const { return day_; }
    lib::PrintEnd print(RollCallFormat format);

  private:
    QLineEdit* girlMark_;
    QPushButton* evening_;
    QPushButton* day_;
};

class ContactListWindow : public ClassListWindow {
    Q_OBJECT
  public:
    ContactListWindow(std::unique_ptr<ClassMarkSelector> selector, QWidget* parent = nullptr);
    QCheckBox* perClassBox() const { return perClass_; }
    QCheckBox* withoutWithdrawnBox() const { return withoutWithdrawn_; }
    QLineEdit* keywordBox() const { return keyword_; }
    QPushButton* printButton() const { return print_; }
    QPushButton* labelsButton() const { return labels_; }
    lib::PrintEnd print();
    // "列印標籤(L)": the window closes once the document is open.
    DocumentEnd printLabels();

  private:
    ContactOptions options() const;
    QCheckBox* perClass_;
    QCheckBox* withoutWithdrawn_;
    QLineEdit* keyword_;
    QPushButton* print_;
    QPushButton* labels_;
};

class AlbumWindow : public ClassListWindow {
    Q_OBJECT
  public:
    // The window holds `stupict` while it is open; null (after a stop box) when the
    // table cannot be held.
    static std::unique_ptr<AlbumWindow> create(QWidget* parent = nullptr);
    QCheckBox* withoutWithdrawnBox() const { return withoutWithdrawn_; }
    QPushButton* printButton() const { return print_; }
    // "列印(P)": the window closes once the document is open.
    DocumentEnd print();

  private:
    AlbumWindow(std::unique_ptr<ClassAlbum> album, std::unique_ptr<ClassMarkSelector> selector,
                QWidget* parent);
    std::unique_ptr<ClassAlbum> album_;
    QCheckBox* withoutWithdrawn_;
    QPushButton* print_;
};

// Registers the menu's forms "fordelay", "communi" and "stupict", and the roster form's
// prints "clstat", "scoxlst" and "scoxlsta".
void registerClassListForms(shell::FormRegistry& registry);

}  // namespace lumhold::basedata
