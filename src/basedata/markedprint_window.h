// The frame of the prints over marked classes and students (the personal competition
// record, the certificates): the class-mark selector with its "班級記號" box on the left,
// the student list of the class on the right (a key typed on a row sets its mark, a
// double-click asks for the student's data), the "記" box with "作記" (left click: the
// box's mark on the selected students; right click: their marks cleared), "消記", the
// "學生記號" box, a row the form fills with its own controls, the progress line, and
// "列印(P)" and "離開(X)". The frame reads no table itself: what each control does is the
// form's, handed in as Actions.
#pragma once

#include "basedata/clmarksel_widgets.h"

#include <QString>

#include <QWidget>

#include <functional>
#include <vector>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace lumhold::basedata {

namespace markedPrintText {
inline const QString kMarkLabel = QStringLiteral("記");
inline const QString kMarkButton = QStringLiteral("作記");
inline const QString kMarkButtonTip = QStringLiteral("(左鍵:填上/右鍵：消除)指定的記號");
inline const QString kClearTip = QStringLiteral("消除所有學生記號");
inline const QString kStudentMark = QStringLiteral("學生記號");
inline const QString kStudentMarkTip = QStringLiteral("空白表示所有的學生");
inline const QString kPrint = QStringLiteral("列印(&P)");
inline const QString kExit = QStringLiteral("離開(&X)");
}  // namespace markedPrintText

class MarkedPrintFrame : public QWidget {
    Q_OBJECT
  public:
    struct Actions {
        // The seat view the student list shows, asked again for the class the list
        // stands on; its alias.
        std::function<void()> showClass;
        std::function<QString()> viewAlias;
        // "作記": the selected students' numbers, the box, and whether to clear.
        std::function<void(const std::vector<QByteArray>& numbers, const QString& box, bool clear)> mark;
        // "消記": true when the marks were cleared.
        std::function<bool()> clearAll;
        // A double-click on a student.
        std::function<void(const QString& number)> openStudent;
        // "列印(P)" with the two mark boxes.
        std::function<void(const QString& classMark, const QString& studentMark)> run;
    };
    struct Options {
        QString caption;
        std::vector<lib::GridColumn> studentColumns;
        QString markField = QStringLiteral("sc_mark");
        QString classMarkTip;  // the tip of "班級記號", when the form gives one
        QString classHeading;  // the headings over the two lists, when the form has them
        QString studentHeading;
    };
    MarkedPrintFrame(ClassMarkSelector& selector, StudentMarks& marks,
                     engine::Workspace& ws, Options options, Actions actions,
                     QWidget* parent = nullptr);

    ClassMarkSelectorWindow* classes() const { return selector_; }
    StudentMarkList* students() const { return students_; }
    QLineEdit* markBox() const { return markBox_; }
    QPushButton* markButton() const { return markButton_; }
    QPushButton* clearButton() const { return clear_; }
    QLineEdit* studentMarkBox() const { return studentMark_; }
    QPushButton* printButton() const { return print_; }
    QPushButton* exitButton() const { return exit_; }
    QLabel* progressLine() const { return progress_; }
    // The row for the form's own controls (between the marks and the progress line).
    QHBoxLayout* formRow() const { return formRow_; }

    // The student numbers of the rows selected in the student list.
    std::vector<QByteArray> selectedNumbers() const;
    // Shows the class the list stands on again.
    void showClass();
    // "作記" pressed (left) or right-clicked.
    void markSelected(bool clear);
    // The progress line.
    void say(const QString& text);

  private:
    engine::Workspace& ws_;
    Actions actions_;
    ClassMarkSelectorWindow* selector_ = nullptr;
    StudentMarkList* students_ = nullptr;
    QLineEdit* markBox_ = nullptr;
    QPushButton* markButton_ = nullptr;
    QPushButton* clear_ = nullptr;
    QLineEdit* studentMark_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* exit_ = nullptr;
    QLabel* progress_ = nullptr;
    QHBoxLayout* formRow_ = nullptr;
};

}  // namespace lumhold::basedata
