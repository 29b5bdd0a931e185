// clsltgrp: the club choice form's window (班級選填社團作業視窗), the club-code dialog
// `sltgrp` and the wish dialog `grpslt10`, over clsltgrp.h and grpslt10.h. Nothing here
// reads or writes a table but through that logic and the lists' models.
#pragma once

#include "basedata/clmarksel.h"
#include "clubs/clsltgrp.h"
#include "clubs/lottery.h"
#include "engine/workspace.h"
#include "lib/session.h"

#include <QDialog>
#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace lumhold::basedata {
class ClassMarkSelectorWindow;
class StudentMarkList;
}  // namespace lumhold::basedata

namespace lumhold::clubs {

// sltgrp: a club number of the term, or blank.
class SltgrpDialog : public QDialog {
    Q_OBJECT
  public:
    SltgrpDialog(engine::Workspace& ws, lib::TermKeys term, const QString& shown,
                 QWidget* parent = nullptr);
    QByteArray result() const { return result_; }
    QLineEdit* codeBox() const { return code_; }
    QComboBox* clubList() const { return clubs_; }
    // Leaving the code box: the look-up.
    void codeLeft();

  private:
    engine::Workspace& ws_;
    lib::TermKeys term_;
    QLineEdit* code_ = nullptr;
    QComboBox* clubs_ = nullptr;
    QByteArray result_;
};

// grpslt10: the ten wishes of one student, written as typed.
class Grpslt10Dialog : public QDialog {
    Q_OBJECT
  public:
    Grpslt10Dialog(engine::Workspace& ws, const QString& argument, QWidget* parent = nullptr);
    QLineEdit* wishBox(int wish) const;
    // What the first wish box holds.
    QByteArray result() const;

  private:
    engine::Workspace& ws_;
    engine::RecNo row_ = 0;
    std::vector<QLineEdit*> boxes_;
};

class ClsltgrpWindow : public QWidget {
    Q_OBJECT
  public:
    // The dialogs the buttons open, replaceable by tests.
    using ClubAsk = std::function<QByteArray(const QString& shown)>;
    using WishAsk = std::function<QByteArray(const QString& argument)>;

    ClsltgrpWindow(engine::Workspace& ws, lib::TermKeys term,
                   std::unique_ptr<basedata::ClassMarkSelector> selector,
                   QWidget* parent = nullptr);
    ~ClsltgrpWindow() override;
    static std::unique_ptr<QWidget> create(engine::Workspace& ws);

    basedata::ClassMarkSelectorWindow* selectorWidget() const { return selectorWindow_; }
    basedata::StudentMarkList* studentList() const { return students_; }
    QPushButton* button(const char* name) const;
    QComboBox* cadreBox() const { return cadre_; }
    QLabel* messageLine() const { return message_; }

    void setClubAsk(ClubAsk ask) { clubAsk_ = std::move(ask); }
    void setWishAsk(WishAsk ask) { wishAsk_ = std::move(ask); }
    void setDraws(Draw draw) { draw_ = std::move(draw); }
    void setPauseMs(int ms) { pauseMs_ = ms; }

    void showClass();
    void placeDirectly();
    void withdrawSelected();
    void pickCadre(int index);
    void clearCadre();
    void enterWishes();
    void rebuildWishMarks();
    void runLotteryAssignment();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    std::vector<ChosenStudent> selected();
    QString shownOf(const ChosenStudent& s, bool withClassName) const;
    void afterAction(bool clickClass);

    engine::Workspace& ws_;
    lib::TermKeys term_;
    std::unique_ptr<basedata::ClassMarkSelector> selector_;
    basedata::StudentMarks marks_;
    basedata::ClassMarkSelectorWindow* selectorWindow_ = nullptr;
    basedata::StudentMarkList* students_ = nullptr;
    QComboBox* cadre_ = nullptr;
    QLabel* message_ = nullptr;
    ClubAsk clubAsk_;
    WishAsk wishAsk_;
    Draw draw_;
    int pauseMs_ = 1000;
};

}  // namespace lumhold::clubs
