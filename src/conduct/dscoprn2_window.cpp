#include "conduct/dscoprn2_window.h"

#include "basedata/clmarksel_widgets.h"
#include "data/seat.h"
#include "lib/workspace.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumhold::conduct {

FailingListWindow::FailingListWindow(std::unique_ptr<basedata::ClassMarkSelector> selector,
                                     QWidget* parent)
    : ClassListWindow(dscoprn2Text::kCaption, std::move(selector), parent) {
    auto* box = new QGroupBox(this);
    auto* row = new QHBoxLayout(box);
    auto* group = new QButtonGroup(box);
    const QString captions[] = {dscoprn2Text::kMoralOnly, dscoprn2Text::kConductOnly,
                                dscoprn2Text::kEither};
    for (int i = 0; i < 3; ++i) {
        score_[i] = new QRadioButton(captions[i], box);
        group->addButton(score_[i]);
        row->addWidget(score_[i]);
    }
    score_[int(FailingScore::Conduct)]->setChecked(true);
    body()->addWidget(box);
    scope_ = addScopeOptions(body(), this);
    year_ = new QCheckBox(dscoprn2Text::kYear, this);
    body()->addWidget(year_);
    const bool second = !data::isFirstSemester(lib::session().gvarul());
    firstConduct_ = new QCheckBox(QStringLiteral("加印上學期德行"), this);
    firstConduct_->setToolTip(QStringLiteral("使用DSCOLP.XLT(包含上學德行成績)"));
    firstConduct_->setEnabled(second);
    firstConduct_->setChecked(second);
    body()->addWidget(firstConduct_);
    addFixedCheck(body(), QStringLiteral("僅列印不及格"), false, this);
    addFixedCheck(body(), QStringLiteral("學年學分制格式"), true, this);
    addFixedOutputChoice(body(), dscoprn2Text::kToWorkbook, this);
    print_ = addButton(QStringLiteral("列印(&P)"));
    QPushButton* exit = addButton(QStringLiteral("離開(&X)"));
    connect(print_, &QPushButton::clicked, this, [this] { print(); });
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
}

lib::PrintEnd FailingListWindow::print() {
    FailingOptions o;
    o.markBox = mark();
    o.score = score_[0]->isChecked()   ? FailingScore::Moral
              : score_[1]->isChecked() ? FailingScore::Conduct
                                       : FailingScore::Either;
    o.scope = scope_.sinceEntry->isChecked() ? ListScope::SinceEntry : ListScope::Term;
    o.year = year_->isChecked();
    o.firstConduct = firstConduct_->isEnabled() && firstConduct_->isChecked();
    const lib::PrintEnd end = printFailingList(lib::workspace(), o);
    selectorWidget()->list()->redraw();
    return end;
}

}  // namespace lumhold::conduct
