// The windows of the two roster reconciliation forms, `n_admit` and `abstran`: the class
// list "[學年班級表]" with the selector's buttons, the form's run buttons and "離開", bound
// to RosterReconcile. Closing the window lifts the class list's limitation.
#pragma once

#include "attendance/reconcile.h"

#include <QWidget>

#include <memory>

class QPushButton;

namespace lumhold::basedata {
class ClassMarkSelectorWindow;
}

namespace lumhold::attendance {

enum class ReconcileForm { Delete, Rekey };

class ReconcileWindow : public QWidget {
    Q_OBJECT
  public:
    static std::unique_ptr<QWidget> create(ReconcileForm form);
    ReconcileWindow(ReconcileForm form, std::unique_ptr<RosterReconcile> logic,
                    QWidget* parent = nullptr);
    ~ReconcileWindow() override;

    RosterReconcile& logic() { return *logic_; }
    basedata::ClassMarkSelectorWindow* selectorPanel() const { return panel_; }
    // "開始" of n_admit, "開始1" of abstran.
    QPushButton* firstButton() const { return first_; }
    // "開始2" of abstran; null in n_admit.
    QPushButton* secondButton() const { return second_; }
    QPushButton* exitButton() const { return exit_; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    ReconcileForm form_;
    std::unique_ptr<RosterReconcile> logic_;
    basedata::ClassMarkSelectorWindow* panel_ = nullptr;
    QPushButton* first_ = nullptr;
    QPushButton* second_ = nullptr;
    QPushButton* exit_ = nullptr;
};

}  // namespace lumhold::attendance
