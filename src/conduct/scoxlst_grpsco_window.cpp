#include "conduct/scoxlst_grpsco_window.h"

#include "conduct/dscoxlst_window.h"
#include "lib/workspace.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumhold::conduct {

GroupScoreSheetDialog::GroupScoreSheetDialog(std::unique_ptr<basedata::ClassMarkSelector> selector,
                                             QWidget* parent)
    : ClassListWindow(scoxlstGrpscoText::kCaption, std::move(selector), parent) {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(scoxlstGrpscoText::kGirlMark, this));
    girlMark_ = markCharacterBox(QStringLiteral("*"), this);
    row->addWidget(girlMark_);
    row->addStretch();
    body()->addLayout(row);
    print_ = addButton(QStringLiteral("列印(&P)"));
    QPushButton* exit = addButton(QStringLiteral("離開(&X)"));
    connect(print_, &QPushButton::clicked, this, [this] { print(); });
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
}

lib::PrintEnd GroupScoreSheetDialog::print() {
    GroupSheetOptions o;
    o.markBox = mark();
    o.girlMark = girlMark_->text();
    const lib::PrintEnd end = printGroupScoreSheets(lib::workspace(), o);
    afterRun();
    return end;
}

}  // namespace lumhold::conduct
