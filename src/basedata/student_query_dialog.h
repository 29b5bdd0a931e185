// The window of the student query dialog `p_query`: five boxes, each with its filter button, over
// the logic of student_query.h. It opens modal and centred over its parent and reads no table;
// result() is the condition for the caller to apply.
#pragma once

#include "basedata/student_query.h"

#include <QDialog>

#include <array>

class QLineEdit;
class QToolButton;

namespace lumhold::basedata {

class StudentQueryDialog : public QDialog {
    Q_OBJECT
  public:
    explicit StudentQueryDialog(QWidget* parent = nullptr);

    // Runs the dialog modal and gives its result (the empty result when it was closed).
    static StudentQuery ask(QWidget* parent = nullptr);

    // The condition the last press of a filter button gave; empty until one was pressed
    // and after the dialog was closed with the window's close box.
    const StudentQuery& result() const { return result_; }

    QLineEdit* box(QueryBox b) const { return boxes_[static_cast<std::size_t>(b)]; }
    QToolButton* filterButton(QueryBox b) const { return buttons_[static_cast<std::size_t>(b)]; }

    // The filter button beside `b`: closes the dialog with that box's condition. A text
    // Big5 cannot hold is refused in a stop box and the dialog stays open.
    void pressFilter(QueryBox b);

    void reject() override;

  private:
    std::array<QLineEdit*, kQueryBoxes.size()> boxes_{};
    std::array<QToolButton*, kQueryBoxes.size()> buttons_{};
    StudentQuery result_;
};

}  // namespace lumhold::basedata
