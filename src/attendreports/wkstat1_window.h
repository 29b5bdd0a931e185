// wkstat1: the window of the class attendance-rate table (出席率週統計表列印視窗): the
// class-mark selector with its mark box, the week boxes, the print date, the status line
// and the buttons. Nothing here reads or writes a table but through the selector and the
// logic of wkstat1.h.
#pragma once

#include "attendreports/wkstat1.h"

#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace lumhold::basedata {
class ClassMarkSelectorWindow;
}

namespace lumhold::attendreports {

class Wkstat1Window : public QWidget {
    Q_OBJECT
  public:
    Wkstat1Window(engine::Workspace& ws, std::unique_ptr<basedata::ClassMarkSelector> selector,
                  QWidget* parent = nullptr);
    ~Wkstat1Window() override;
    static std::unique_ptr<QWidget> create(engine::Workspace& ws);

    basedata::ClassMarkSelectorWindow* selectorWidget() const { return selectorWidget_; }
    QLineEdit* weekBox() const { return w1_; }
    QLineEdit* secondWeekBox() const { return w2_; }
    QLineEdit* printDateBox() const { return date_; }
    QLabel* statusLine() const { return status_; }
    QPushButton* printButton() const { return print_; }
    lib::PrintEnd print();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    engine::Workspace& ws_;
    std::unique_ptr<basedata::ClassMarkSelector> selector_;
    basedata::ClassMarkSelectorWindow* selectorWidget_ = nullptr;
    QLineEdit* w1_ = nullptr;
    QLineEdit* w2_ = nullptr;
    QLineEdit* date_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* print_ = nullptr;
};

}  // namespace lumhold::attendreports
