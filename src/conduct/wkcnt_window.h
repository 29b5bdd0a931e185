// The week dialog `wkcnt` ("輸入週數"): the school week up to which the attendance
// recount counts, 1 to 24, starting at 20. "沒錯了!" gives the week; the close box gives
// 0, which callers take as a cancellation.
#pragma once

#include <QDialog>

class QSpinBox;

namespace lumhold::conduct {

class WeekDialog : public QDialog {
    Q_OBJECT
  public:
    explicit WeekDialog(QWidget* parent = nullptr);

    QSpinBox* spinner() const { return spinner_; }
    // The week chosen; 0 when the dialog was closed otherwise.
    int week() const { return week_; }

    // Shows the dialog modal and returns week().
    static int ask(QWidget* parent);

  private:
    QSpinBox* spinner_;
    int week_ = 0;
};

}  // namespace lumhold::conduct
