#include "awards/awpuwk_window.h"

#include "awards/awpulst_window.h"
#include "awards/awpupost.h"
#include "awards/print_controls.h"
#include "basedata/clmarksel_widgets.h"
#include "lib/inputmask.h"
#include "lib/window_parts.h"
#include "lib/workspace.h"
#include "text/rocdate.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace lumhold::awards {

namespace P = awpupostText;
namespace T = awpuwkText;

std::unique_ptr<QWidget> AwPuWkWindow::create() {
    text::Result<std::unique_ptr<AwPuWk>> logic = AwPuWk::open(lib::workspace(), lib::ui());
    if (!logic) {
        return nullptr;
    }
    return std::make_unique<AwPuWkWindow>(std::move(*logic));
}

AwPuWkWindow::AwPuWkWindow(std::unique_ptr<AwPuWk> logic) : logic_(std::move(logic)) {
    setObjectName(QStringLiteral("awpuwk"));
    setWindowTitle(T::kCaption);
    lib::centreInArea(this);
    const WeeklyOptions& o = logic_->options;
    auto* page = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    page->addLayout(left);

    std::vector<QRadioButton*> basis;
    left->addWidget(
        printControls::optionGroup(T::kBasisLabel, {T::kByEntry, T::kByFact}, basis, this));
    entry_ = basis[0];
    fact_ = basis[1];
    entry_->setChecked(true);

    left->addWidget(new QLabel(T::kWeeksLabel, this));
    auto* weeks = new QHBoxLayout;
    startWeek_ = new QLineEdit(this);
    startWeek_->setToolTip(T::kStartWeekTip);
    startWeek_->setMaxLength(2);
    endWeek_ = new QLineEdit(this);
    endWeek_->setToolTip(T::kEndWeekTip);
    endWeek_->setMaxLength(2);
    for (QLineEdit* w : {startWeek_, endWeek_}) {
        w->setMaximumWidth(w->fontMetrics().horizontalAdvance(QStringLiteral("000000")));
        w->installEventFilter(this);
    }
    from_ = rocDateBox(T::kStartDateTip, this);
    to_ = rocDateBox(T::kEndDateTip, this);
    // The date boxes are reached with the mouse only.
    from_->setFocusPolicy(Qt::ClickFocus);
    to_->setFocusPolicy(Qt::ClickFocus);
    weeks->addWidget(new QLabel(P::kStartLabel, this));
    weeks->addWidget(startWeek_);
    weeks->addWidget(from_);
    weeks->addWidget(new QLabel(P::kEndLabel, this));
    weeks->addWidget(endWeek_);
    weeks->addWidget(to_);
    weeks->addStretch(1);
    left->addLayout(weeks);

    pagePerClass_ = new QCheckBox(T::kPagePerClass, this);
    pagePerClass_->setToolTip(T::kPagePerClassTip);
    pagePerClass_->setChecked(o.pagePerClass);
    left->addWidget(pagePerClass_);
    reformed_ = new QCheckBox(P::kReformed, this);
    reformed_->setToolTip(P::kReformedTip);
    reformed_->setChecked(o.reformed);
    left->addWidget(reformed_);
    auto* office = new QHBoxLayout;
    office->addWidget(new QLabel(P::kOfficeLabel, this));
    office_ = new QLineEdit(o.office, this);
    office->addWidget(office_);
    left->addLayout(office);
    left->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* print = new QPushButton(P::kPrint, this);
    connect(print, &QPushButton::clicked, this, &AwPuWkWindow::print);
    buttons->addWidget(print);
    auto* exit = new QPushButton(P::kExit, this);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    buttons->addWidget(exit);
    left->addLayout(buttons);

    classes_ = new basedata::ClassMarkSelectorWindow(logic_->selector(),
                                                     {basedata::classListColumns(), true}, this);
    page->addWidget(classes_);
}

bool AwPuWkWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && lib::leftByPerson(event)) {
        if (watched == startWeek_) {
            weekLeft(startWeek_, true);
        } else if (watched == endWeek_) {
            weekLeft(endWeek_, false);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AwPuWkWindow::weekLeft(QLineEdit* week, bool start) {
    if (std::optional<QDate> d = logic_->lookUpWeek(week->text(), start)) {
        (start ? from_ : to_)->setText(text::dateDisplayText(*d));
    }
}

void AwPuWkWindow::print() {
    WeeklyOptions& o = logic_->options;
    const std::optional<QDate> from = rocDateOf(from_);
    const std::optional<QDate> to = rocDateOf(to_);
    if (!from || !to) {
        lib::ui().message({lib::kBoxTitle, lib::Icon::Stop, lib::Buttons::Ok, kNoDate});
        return;
    }
    o.basis = entry_->isChecked() ? DateBasis::Entry : DateBasis::Fact;
    o.from = *from;
    o.to = *to;
    o.pagePerClass = pagePerClass_->isChecked();
    o.reformed = reformed_->isChecked();
    o.office = office_->text();
    (void)logic_->run();
}

}  // namespace lumhold::awards
