#include "attendreports/xabs_window.h"

#include "basedata/clmarksel_widgets.h"
#include "lib/session.h"
#include "lib/ui.h"
#include "lib/window_parts.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace lumhold::attendreports {

XabsWindow::XabsWindow(engine::Workspace& ws, std::unique_ptr<basedata::ClassMarkSelector> selector,
                       QWidget* parent)
    : QWidget(parent), ws_(ws), selector_(std::move(selector)) {
    setObjectName(QStringLiteral("xabs"));
    setWindowTitle(xabsText::kCaption);
    lib::centreInArea(this);
    auto* layout = new QHBoxLayout(this);
    selectorWidget_ = new basedata::ClassMarkSelectorWindow(*selector_, {}, this);
    layout->addWidget(selectorWidget_, 1);

    auto* side = new QVBoxLayout();
    layout->addLayout(side);
    auto* condition = new QLabel(xabsText::kCondition, this);
    condition->setWordWrap(true);
    side->addWidget(condition);

    const lib::Session& s = lib::session();
    auto* way = new QGroupBox(xabsText::kWay, this);
    way->setObjectName(QStringLiteral("Optiongroup2"));
    auto* wayLayout = new QVBoxLayout(way);
    semester_ = new QRadioButton(xabsText::thisSemester(s.term.year, s.term.semester), way);
    sinceEntry_ = new QRadioButton(xabsText::kSinceEntry, way);
    semester_->setChecked(true);
    wayLayout->addWidget(semester_);
    wayLayout->addWidget(sinceEntry_);
    side->addWidget(way);

    // The output is always the workbook; the other two choices are shown, not offered.
    auto* output = new QGroupBox(this);
    auto* outputLayout = new QVBoxLayout(output);
    auto* direct = new QRadioButton(xabsText::kDirect, output);
    auto* preview = new QRadioButton(xabsText::kPreview, output);
    auto* workbook = new QRadioButton(xabsText::kWorkbook, output);
    direct->setEnabled(false);
    preview->setEnabled(false);
    workbook->setChecked(true);
    outputLayout->addWidget(direct);
    outputLayout->addWidget(preview);
    outputLayout->addWidget(workbook);
    side->addWidget(output);
    side->addStretch();

    auto* buttons = new QHBoxLayout();
    print_ = new QPushButton(xabsText::kPrint, this);
    print_->setObjectName(QStringLiteral("print"));
    auto* exit = new QPushButton(xabsText::kExit, this);
    exit->setObjectName(QStringLiteral("exit"));
    buttons->addWidget(print_);
    buttons->addWidget(exit);
    side->addLayout(buttons);
    connect(print_, &QPushButton::clicked, this, [this] { print(); });
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
}

XabsWindow::~XabsWindow() = default;

std::unique_ptr<QWidget> XabsWindow::create(engine::Workspace& ws) {
    auto sel = basedata::ClassMarkSelector::open(ws, basedata::SelectorVariant::Older);
    if (!lib::showFailure(sel.status()).ok()) {
        return nullptr;
    }
    return std::make_unique<XabsWindow>(ws, std::move(*sel));
}

lib::PrintEnd XabsWindow::print() {
    const lib::PrintEnd end = printPerfectAttendance(
        ws_, *selector_, sinceEntry_->isChecked() ? XabsWay::SinceEntry : XabsWay::ThisSemester);
    selectorWidget_->list()->redraw();
    return end;
}

}  // namespace lumhold::attendreports
