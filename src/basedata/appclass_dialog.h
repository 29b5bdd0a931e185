// The window of the add-a-class dialog `appclass`: binds its boxes to AppClass, which does the
// work.
#pragma once

#include "basedata/appclass.h"

#include <QDialog>

#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace lumhold::basedata {

class AppClassDialog : public QDialog {
    Q_OBJECT
  public:
    // The dialog over a row that AppClass::open has appended; `teachers` fill the
    // drop-down in the order given.
    AppClassDialog(std::unique_ptr<AppClass> logic, std::vector<Teacher> teachers,
                   QWidget* parent = nullptr);
    ~AppClassDialog() override;

    // Opens the dialog modal over the workspace's `class`, with the teachers of `sir`,
    // as the class forms do; returns when it is closed. A failure to read the teachers
    // or to append the row is shown in a stop box and nothing is opened.
    static void run(engine::Workspace& ws, lib::Ui& ui,
                    SemesterDigitSource semesterDigit = settingsSemesterDigit(),
                    QWidget* parent = nullptr);

    AppClass& logic() { return *logic_; }
    QLineEdit* codeBox() const { return code_; }
    QLineEdit* nameBox() const { return name_; }
    QLineEdit* teacherNameBox() const { return teacherName_; }
    QLineEdit* teacherNoBox() const { return teacherNo_; }
    QComboBox* teacherPicker() const { return teachers_; }
    QLabel* ruleLabel() const { return rule_; }
    QPushButton* backButton() const { return back_; }

    void done(int result) override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void showRow();

    std::unique_ptr<AppClass> logic_;
    std::vector<Teacher> teacherRows_;
    QLineEdit* code_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* teacherName_ = nullptr;
    QLineEdit* teacherNo_ = nullptr;
    QComboBox* teachers_ = nullptr;
    QLabel* rule_ = nullptr;
    QPushButton* back_ = nullptr;
};

}  // namespace lumhold::basedata
