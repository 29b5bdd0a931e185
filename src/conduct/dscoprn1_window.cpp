#include "conduct/dscoprn1_window.h"

#include "basedata/clmarksel_widgets.h"
#include "lib/workspace.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumhold::conduct {

ExcellentListWindow::ExcellentListWindow(std::unique_ptr<basedata::ClassMarkSelector> selector,
                                         QWidget* parent)
    : ClassListWindow(dscoprn1Text::kCaption, std::move(selector), parent) {
    auto* box = new QGroupBox(this);
    auto* row = new QHBoxLayout(box);
    auto* group = new QButtonGroup(box);
    const QString captions[] = {dscoprn1Text::kMoralOnly, dscoprn1Text::kConductOnly,
                                dscoprn1Text::kBoth};
    for (int i = 0; i < 3; ++i) {
        score_[i] = new QRadioButton(captions[i], box);
        group->addButton(score_[i]);
        row->addWidget(score_[i]);
    }
    score_[int(ExcellentScore::Both)]->setChecked(true);
    body()->addWidget(box);
    scope_ = addScopeOptions(body(), this);
    addFixedCheck(body(), QStringLiteral("僅列印不及格"), false, this);
    addFixedCheck(body(), QStringLiteral("學年學分制格式"), true, this);
    addFixedOutputChoice(body(), dscoprn1Text::kToWorkbook, this);
    print_ = addButton(QStringLiteral("列印(&P)"));
    QPushButton* exit = addButton(QStringLiteral("離開(&X)"));
    connect(print_, &QPushButton::clicked, this, [this] { print(); });
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
}

lib::PrintEnd ExcellentListWindow::print() {
    ExcellentOptions o;
    o.markBox = mark();
    o.score = score_[0]->isChecked()   ? ExcellentScore::Moral
              : score_[1]->isChecked() ? ExcellentScore::Conduct
                                       : ExcellentScore::Both;
    o.scope = scope_.sinceEntry->isChecked() ? ListScope::SinceEntry : ListScope::Term;
    const lib::PrintEnd end = printExcellentList(lib::workspace(), o);
    selectorWidget()->list()->redraw();
    return end;
}

}  // namespace lumhold::conduct
