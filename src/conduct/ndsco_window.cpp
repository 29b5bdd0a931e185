#include "conduct/ndsco_window.h"

#include "basedata/clmarksel_widgets.h"
#include "lib/workspace.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace lumhold::conduct {

TopListWindow::TopListWindow(std::unique_ptr<basedata::ClassMarkSelector> selector,
                             QWidget* parent)
    : ClassListWindow(ndscoText::kCaption, std::move(selector), parent) {
    ScopeOptions scope = addScopeOptions(body(), this);
    scope.sinceEntry->setEnabled(false);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(ndscoText::kTop, this));
    top_ = new QSpinBox(this);
    top_->setRange(kTopMin, kTopMax);
    top_->setValue(kTopDefault);
    row->addWidget(top_);
    row->addStretch();
    body()->addLayout(row);
    addFixedOutputChoice(body(), ndscoText::kToWorkbook, this);
    print_ = addButton(QStringLiteral("列印(&P)"));
    QPushButton* exit = addButton(QStringLiteral("離開(&X)"));
    connect(print_, &QPushButton::clicked, this, [this] { print(); });
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
}

lib::PrintEnd TopListWindow::print() {
    engine::Workspace& ws = lib::workspace();
    // The classes the list shows at the moment of the run.
    text::Result<std::vector<engine::RecNo>> rows = selector().rows();
    if (!rows) {
        lib::showFailure(rows.status());
        return lib::PrintEnd::Failed;
    }
    text::Result<std::vector<RunClass>> classes = classesAt(ws, *rows);
    if (!classes) {
        lib::showFailure(classes.status());
        return lib::PrintEnd::Failed;
    }
    const lib::PrintEnd end = printTopList(ws, *classes, top_->value());
    selectorWidget()->list()->redraw();
    return end;
}

}  // namespace lumhold::conduct
