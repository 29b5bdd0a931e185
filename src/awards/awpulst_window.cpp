#include "awards/awpulst_window.h"

#include "awards/awpupost.h"
#include "awards/print_controls.h"
#include "basedata/clmarksel_widgets.h"
#include "lib/workspace.h"
#include "text/rocdate.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace lumhold::awards {

namespace P = awpupostText;
namespace T = awpulstText;

QLineEdit* rocDateBox(const QString& tip, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setToolTip(tip);
    box->setMaximumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("0000/00/0000")));
    return box;
}

std::optional<QDate> rocDateOf(const QLineEdit* box) {
    const text::Result<QDate> d = text::parseDate(box->text());
    if (!d) {
        return std::nullopt;
    }
    return *d;
}

std::unique_ptr<QWidget> AwPuLstWindow::create(const QString& startSheet) {
    text::Result<std::unique_ptr<AwPuLst>> logic =
        AwPuLst::open(lib::workspace(), lib::ui(), startSheet);
    if (!logic) {
        return nullptr;
    }
    return std::make_unique<AwPuLstWindow>(std::move(*logic));
}

AwPuLstWindow::AwPuLstWindow(std::unique_ptr<AwPuLst> logic) : logic_(std::move(logic)) {
    setObjectName(QStringLiteral("awpulst"));
    setWindowTitle(T::kCaption);
    const AnnouncementOptions& o = logic_->options;
    auto* page = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    page->addLayout(left);

    auto* range = new QHBoxLayout;
    range->addWidget(new QLabel(P::kStartLabel, this));
    start_ = printControls::sheetBox(P::kStartTip, this);
    start_->setText(o.start);
    range->addWidget(start_);
    range->addWidget(new QLabel(P::kEndLabel, this));
    end_ = printControls::sheetBox(P::kEndTip, this);
    range->addWidget(end_);
    range->addStretch(1);
    left->addLayout(range);
    auto* marks = new QHBoxLayout;
    marks->addWidget(new QLabel(P::kMarkLabel, this));
    mark_ = printControls::markBox(P::kMarkTip, this);
    marks->addWidget(mark_);
    marks->addStretch(1);
    left->addLayout(marks);

    dateMode_ = new QCheckBox(T::kDateMode, this);
    dateMode_->setToolTip(T::kDateModeTip);
    left->addWidget(dateMode_);
    auto* dates = new QHBoxLayout;
    fromLabel_ = new QLabel(T::kFromLabel, this);
    from_ = rocDateBox(T::kFromLabel, this);
    toLabel_ = new QLabel(T::kToLabel, this);
    to_ = rocDateBox(T::kToLabel, this);
    dates->addWidget(fromLabel_);
    dates->addWidget(from_);
    dates->addWidget(toLabel_);
    dates->addWidget(to_);
    dates->addStretch(1);
    left->addLayout(dates);

    perClass_ = new QCheckBox(T::kPerClass, this);
    perClass_->setToolTip(T::kPerClassTip);
    pagePerClass_ = new QCheckBox(T::kPagePerClass, this);
    pagePerClass_->setToolTip(T::kPagePerClassTip);
    auto* per = new QHBoxLayout;
    per->addWidget(perClass_);
    per->addWidget(pagePerClass_);
    per->addStretch(1);
    left->addLayout(per);

    reformed_ = new QCheckBox(P::kReformed, this);
    reformed_->setToolTip(P::kReformedTip);
    reformed_->setChecked(o.reformed);
    left->addWidget(reformed_);

    std::vector<QRadioButton*> papers;
    left->addWidget(
        printControls::optionGroup(P::kPaperLabel, {T::kContinuous, T::kB4, T::kA4}, papers, this));
    for (int i = 0; i < 3; ++i) {
        papers_[i] = papers[size_t(i)];
    }
    papers_[1]->setToolTip(T::kB4Tip);
    papers_[1]->setChecked(true);

    mergeOnly_ = new QCheckBox(T::kMergeOnly, this);
    mergeOnly_->setToolTip(T::kMergeOnlyTip);
    left->addWidget(mergeOnly_);
    left->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* print = new QPushButton(P::kPrint, this);
    connect(print, &QPushButton::clicked, this, &AwPuLstWindow::print);
    buttons->addWidget(print);
    auto* exit = new QPushButton(P::kExit, this);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    buttons->addWidget(exit);
    left->addLayout(buttons);

    classes_ = new basedata::ClassMarkSelectorWindow(logic_->selector(),
                                                     {basedata::classListColumns(), false}, this);
    page->addWidget(classes_);

    connect(dateMode_, &QCheckBox::toggled, this, [this] { syncStates(); });
    connect(perClass_, &QCheckBox::toggled, this, [this] { syncStates(); });
    syncStates();
}

void AwPuLstWindow::syncStates() {
    const bool dates = dateMode_->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(fromLabel_), static_cast<QWidget*>(from_),
                       static_cast<QWidget*>(toLabel_), static_cast<QWidget*>(to_)}) {
        w->setVisible(dates);
    }
    start_->setEnabled(!dates);
    end_->setEnabled(!dates);
    const bool per = perClass_->isChecked();
    pagePerClass_->setEnabled(per);
    classes_->list()->setEnabled(per);
}

void AwPuLstWindow::print() {
    AnnouncementOptions& o = logic_->options;
    o.start = start_->text();
    o.end = end_->text();
    o.mark = mark_->text();
    o.dateMode = dateMode_->isChecked();
    const std::optional<QDate> from = rocDateOf(from_);
    const std::optional<QDate> to = rocDateOf(to_);
    if (o.dateMode && (!from || !to)) {
        lib::ui().message({lib::kBoxTitle, lib::Icon::Stop, lib::Buttons::Ok, kNoDate});
        return;
    }
    o.from = from.value_or(QDate());
    o.to = to.value_or(QDate());
    o.perClass = perClass_->isChecked();
    o.pagePerClass = o.perClass && pagePerClass_->isChecked();
    o.reformed = reformed_->isChecked();
    o.paper = papers_[0]->isChecked()   ? AnnouncementPaper::Continuous
              : papers_[2]->isChecked() ? AnnouncementPaper::A4
                                        : AnnouncementPaper::B4;
    o.mergeOnly = mergeOnly_->isChecked();
    (void)logic_->run();
    classes_->list()->redraw();
}

void AwPuLstWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    printControls::centreOnParent(this);
}

}  // namespace lumhold::awards
