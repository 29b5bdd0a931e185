// wkstat: the window of the weekly absence statistics, bound to Wkstat, which does the
// work. The class list is the class-mark selector's; nothing else here reads or writes a
// table.
#pragma once

#include "attendreports/wkstat.h"
#include "basedata/clmarksel.h"

#include <QWidget>

#include <memory>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;

namespace lumhold::basedata {
class ClassMarkSelectorWindow;
}  // namespace lumhold::basedata

namespace lumhold::attendreports {

class WkstatWindow : public QWidget {
    Q_OBJECT
  public:
    WkstatWindow(engine::Workspace& ws, std::unique_ptr<basedata::ClassMarkSelector> selector,
                 QWidget* parent = nullptr);
    ~WkstatWindow() override;

    static std::unique_ptr<QWidget> create(engine::Workspace& ws);

    WeeklyOptions options() const;

    QLineEdit* startWeekBox() const { return w1_; }
    QLineEdit* endWeekBox() const { return w2_; }
    QCheckBox* officialBox() const { return official_; }
    QCheckBox* flagBox() const { return flags_; }
    QLabel* statusLabel() const { return status_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void print();

    engine::Workspace& ws_;
    std::unique_ptr<basedata::ClassMarkSelector> selector_;
    Wkstat logic_;
    basedata::ClassMarkSelectorWindow* classes_ = nullptr;
    QLineEdit* office_ = nullptr;
    QLineEdit* printDate_ = nullptr;
    QLineEdit* w1_ = nullptr;
    QLineEdit* w2_ = nullptr;
    QCheckBox* only_ = nullptr;
    QCheckBox* official_ = nullptr;
    QCheckBox* flags_ = nullptr;
    QButtonGroup* paper_ = nullptr;
    QLabel* status_ = nullptr;
};

}  // namespace lumhold::attendreports
