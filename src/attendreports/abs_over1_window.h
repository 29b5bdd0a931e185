// abs_over1: the window of the semester absence totals (學生缺課統計), on the controls
// of the disqualification list's window. Nothing here reads or writes a table but
// through the logic of abs_over1.h.
#pragma once

#include "attendreports/abs_over1.h"
#include "attendreports/abs_over_window.h"

namespace lumhold::attendreports {

class AbsOver1Window : public QWidget {
    Q_OBJECT
  public:
    AbsOver1Window(engine::Workspace& ws, const std::vector<TermClass>& classes,
                   QWidget* parent = nullptr);
    static std::unique_ptr<QWidget> create(engine::Workspace& ws);

    AbsOverControls* controls() const { return controls_; }
    QLineEdit* limitBox() const { return limit_; }
    bool print();

  private:
    engine::Workspace& ws_;
    AbsOverControls* controls_ = nullptr;
    QLineEdit* limit_ = nullptr;
};

}  // namespace lumhold::attendreports
