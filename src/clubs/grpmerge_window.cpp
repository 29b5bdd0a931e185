#include "clubs/grpmerge_window.h"

#include "clubs/club_parts.h"
#include "clubs/grpmerge.h"
#include "lib/ui.h"
#include "lib/window_parts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace lumhold::clubs {

GrpmergeDialog::GrpmergeDialog(engine::Workspace& ws, lib::TermKeys term, QWidget* parent)
    : QDialog(parent), ws_(ws), term_(std::move(term)) {
    setObjectName(QStringLiteral("grpmerge"));
    setWindowTitle(grpmergeText::kTitle);
    setModal(true);
    setAttribute(Qt::WA_InputMethodEnabled, false);

    auto* leftGrid = new QGridLayout;
    for (int b = 1; b <= kMergeBoxes; ++b) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("left%1").arg(b));
        makeCodeBox(box);
        box->setMaximumWidth(60);
        leftGrid->addWidget(new QLabel(grpmergeText::boxLabel(b), this), b - 1, 0);
        leftGrid->addWidget(box, b - 1, 1);
        left_.push_back(box);
    }
    right_ = new QLineEdit(this);
    right_->setObjectName(QStringLiteral("right"));
    makeCodeBox(right_);
    right_->setMaximumWidth(60);
    count_ = new QSpinBox(this);
    count_->setObjectName(QStringLiteral("count"));
    count_->setRange(0, 9999);
    count_->setValue(0);

    auto* split = new QPushButton(grpmergeText::kSplit, this);
    split->setObjectName(QStringLiteral("split"));
    split->setToolTip(grpmergeText::kSplitTip);
    auto* merge = new QPushButton(grpmergeText::kMerge, this);
    merge->setObjectName(QStringLiteral("merge"));
    merge->setToolTip(grpmergeText::kMergeTip);
    auto* exit = new QPushButton(QStringLiteral("離開(&X)"), this);
    exit->setObjectName(QStringLiteral("exit"));
    for (QPushButton* b : {split, merge, exit}) {
        b->setAutoDefault(false);
    }

    auto* middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(split);
    middle->addWidget(merge);
    middle->addStretch();
    auto* rightSide = new QGridLayout;
    rightSide->addWidget(new QLabel(grpmergeText::kRightLabel, this), 0, 0);
    rightSide->addWidget(right_, 0, 1);
    rightSide->addWidget(new QLabel(grpmergeText::kCountLabel, this), 1, 0);
    rightSide->addWidget(count_, 1, 1);
    rightSide->setRowStretch(2, 1);
    rightSide->addWidget(exit, 3, 0, 1, 2);
    auto* page = new QHBoxLayout(this);
    page->addLayout(leftGrid);
    page->addLayout(middle);
    page->addLayout(rightSide);

    connect(split, &QPushButton::clicked, this, &GrpmergeDialog::splitClub);
    connect(merge, &QPushButton::clicked, this, &GrpmergeDialog::mergeClubs);
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    lib::centreInArea(this);
}

QPushButton* GrpmergeDialog::button(const char* name) const {
    return findChild<QPushButton*>(QString::fromLatin1(name));
}

MergeBoxes GrpmergeDialog::boxes() const {
    MergeBoxes b;
    for (std::size_t i = 0; i < left_.size(); ++i) {
        b.left[i] = boxCode(left_[i]->text());
    }
    b.right = boxCode(right_->text());
    b.headCount = count_->value();
    return b;
}

void GrpmergeDialog::splitClub() {
    text::Result<SplitOutcome> out = split(ws_, term_, boxes());
    if (!lib::showFailure(out.status()).ok()) {
        return;
    }
    if (!out->refusal.isEmpty()) {
        lib::ui().stop(lib::kBoxTitle, out->refusal);
        if (out->focusRight) {
            right_->setFocus();
        }
        return;
    }
    if (!out->warning.isEmpty()) {
        lib::ui().stop(lib::kBoxTitle, out->warning);
    }
    lib::ui().message({lib::kBoxTitle, lib::Icon::Question, lib::Buttons::Ok,
                       grpmergeText::kSplitDone});
}

void GrpmergeDialog::mergeClubs() {
    text::Result<MergeOutcome> out = merge(ws_, term_, boxes(), [](const QString& question) {
        return lib::ui().askYesNo(lib::kBoxTitle, question, lib::Icon::Question);
    });
    if (!lib::showFailure(out.status()).ok() || out->cancelled) {
        return;
    }
    if (!out->refusal.isEmpty()) {
        lib::ui().stop(lib::kBoxTitle, out->refusal);
        return;
    }
    lib::ui().message({lib::kBoxTitle, lib::Icon::Question, lib::Buttons::Ok,
                       grpmergeText::kMergeDone});
}

}  // namespace lumhold::clubs
