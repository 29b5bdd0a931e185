// xabs: the window of the perfect-attendance list (全勤名單列印視窗): the older class-mark
// selector with its mark box, the condition text, the two option groups and the buttons.
// Nothing here reads or writes a table but through the selector and the logic of xabs.h.
#pragma once

#include "attendreports/xabs.h"

#include <QWidget>

#include <memory>

class QPushButton;
class QRadioButton;

namespace lumhold::basedata {
class ClassMarkSelectorWindow;
}

namespace lumhold::attendreports {

class XabsWindow : public QWidget {
    Q_OBJECT
  public:
    XabsWindow(engine::Workspace& ws, std::unique_ptr<basedata::ClassMarkSelector> selector,
               QWidget* parent = nullptr);
    ~XabsWindow() override;
    static std::unique_ptr<QWidget> create(engine::Workspace& ws);

    basedata::ClassMarkSelectorWindow* selectorWidget() const { return selectorWidget_; }
    QRadioButton* thisSemesterOption() const { return semester_; }
    QRadioButton* sinceEntryOption() const { return sinceEntry_; }
    QPushButton* printButton() const { return print_; }
    lib::PrintEnd print();

  private:
    engine::Workspace& ws_;
    std::unique_ptr<basedata::ClassMarkSelector> selector_;
    basedata::ClassMarkSelectorWindow* selectorWidget_ = nullptr;
    QRadioButton* semester_ = nullptr;
    QRadioButton* sinceEntry_ = nullptr;
    QPushButton* print_ = nullptr;
};

}  // namespace lumhold::attendreports
