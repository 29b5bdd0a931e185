#include "conduct/dscoprn_window.h"

#include "conduct/printwindow_parts.h"
#include "data/seat.h"
#include "basedata/clmarksel_widgets.h"
#include "lib/workspace.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumhold::conduct {

GradeSheetWindow::GradeSheetWindow(std::unique_ptr<basedata::ClassMarkSelector> selector,
                                   QWidget* parent)
    : ClassListWindow(dscoprnText::kCaption, std::move(selector), parent) {
    const bool second = !data::isFirstSemester(lib::session().gvarul());
    failingOnly_ = new QCheckBox(dscoprnText::kFailingOnly, this);
    body()->addWidget(failingOnly_);
    firstConduct_ = new QCheckBox(dscoprnText::kFirstConduct, this);
    firstConduct_->setToolTip(dscoprnText::kFirstConductTip);
    firstConduct_->setEnabled(second);
    firstConduct_->setChecked(second);
    body()->addWidget(firstConduct_);
    addFixedCheck(body(), dscoprnText::kCreditFormat, true, this);
    addFixedOutputChoice(body(), dscoprnText::kToWorkbook, this);
    print_ = addButton(dscoprnText::kPrint);
    QPushButton* exit = addButton(dscoprnText::kExit);
    connect(print_, &QPushButton::clicked, this, [this] { print(); });
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
}

lib::PrintEnd GradeSheetWindow::print() {
    GradeSheetOptions o;
    o.markBox = mark();
    o.failingOnly = failingOnly_->isChecked();
    o.firstConduct = firstConduct_->isEnabled() && firstConduct_->isChecked();
    const lib::PrintEnd end = printGradeSheets(lib::workspace(), o);
    selectorWidget()->list()->redraw();
    return end;
}

}  // namespace lumhold::conduct
