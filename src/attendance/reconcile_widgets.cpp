#include "attendance/reconcile_widgets.h"

#include "basedata/clmarksel_widgets.h"
#include "lib/window_parts.h"
#include "lib/workspace.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumhold::attendance {

namespace T = reconcileText;

std::unique_ptr<QWidget> ReconcileWindow::create(ReconcileForm form) {
    text::Result<std::unique_ptr<RosterReconcile>> logic =
        RosterReconcile::open(lib::workspace(), lib::ui());
    if (!logic) {
        lib::showFailure(logic.status());
        return nullptr;
    }
    return std::make_unique<ReconcileWindow>(form, std::move(*logic));
}

ReconcileWindow::ReconcileWindow(ReconcileForm form, std::unique_ptr<RosterReconcile> logic,
                                 QWidget* parent)
    : QWidget(parent), form_(form), logic_(std::move(logic)) {
    setWindowTitle(form == ReconcileForm::Delete ? T::kDeleteTitle : T::kRekeyTitle);
    lib::centreInArea(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(T::kListLabel));
    panel_ = new basedata::ClassMarkSelectorWindow(
        logic_->selector(), {basedata::classListColumns(true), false}, this);
    layout->addWidget(panel_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    if (form == ReconcileForm::Delete) {
        first_ = new QPushButton(T::kStart);
        first_->setToolTip(T::kStartTip);
        // A right-click runs the deletion without questions.
        first_->installEventFilter(this);
        connect(first_, &QPushButton::clicked, this,
                [this] { (void)logic_->deleteMismatches(Asking::PerStudent); });
        buttons->addWidget(first_);
    } else {
        first_ = new QPushButton(T::kStart1);
        first_->setToolTip(T::kStart1Tip);
        connect(first_, &QPushButton::clicked, this, [this] { (void)logic_->rekeyBySeat(); });
        second_ = new QPushButton(T::kStart2);
        second_->setToolTip(T::kStart2Tip);
        connect(second_, &QPushButton::clicked, this, [this] { (void)logic_->rekeyByStudent(); });
        buttons->addWidget(first_);
        buttons->addWidget(second_);
    }
    exit_ = new QPushButton(T::kExit);
    exit_->setToolTip(T::kExitTip);
    connect(exit_, &QPushButton::clicked, this, &QWidget::close);
    buttons->addWidget(exit_);
    layout->addLayout(buttons);
    setMinimumSize(620, 460);
}

ReconcileWindow::~ReconcileWindow() = default;

bool ReconcileWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == first_ && form_ == ReconcileForm::Delete &&
        event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        (void)logic_->deleteMismatches(Asking::Never);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ReconcileWindow::closeEvent(QCloseEvent* event) {
    lib::showFailure(logic_->close());
    QWidget::closeEvent(event);
}

}  // namespace lumhold::attendance
