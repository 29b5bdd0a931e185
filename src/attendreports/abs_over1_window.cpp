#include "attendreports/abs_over1_window.h"

#include "lib/session.h"
#include "lib/ui.h"
#include "lib/window_parts.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace lumhold::attendreports {

namespace {

const std::vector<AbsOverControls::CodeBox> kTotalsBoxes = {
    {"曠", true, true},  {"病", true, true},  {"事", true, true},  {"喪", false, true},
    {"公", false, true}, {"其", false, true}, {"遲", false, true},
};

}  // namespace

AbsOver1Window::AbsOver1Window(engine::Workspace& ws, const std::vector<TermClass>& classes,
                               QWidget* parent)
    : QWidget(parent), ws_(ws) {
    setObjectName(QStringLiteral("abs_over1"));
    setWindowTitle(absOver1Text::kCaption);
    lib::centreInArea(this);
    auto* layout = new QVBoxLayout(this);
    controls_ = new AbsOverControls(classes, kTotalsBoxes, {}, this);
    layout->addWidget(controls_);
    limit_ = new QLineEdit(QString::number(kDefaultTotalLimit), this);
    limit_->setObjectName(QStringLiteral("limit"));
    limit_->setMaxLength(kTotalLimitDigits);
    limit_->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(kTotalLimitDigits)), limit_));
    controls_->numbers()->addWidget(new QLabel(absOver1Text::kLimit, this), 0, 0);
    controls_->numbers()->addWidget(limit_, 0, 1);
    connect(controls_->printButton(), &QPushButton::clicked, this, [this] { print(); });
    connect(controls_->exitButton(), &QPushButton::clicked, this, &QWidget::close);
}

std::unique_ptr<QWidget> AbsOver1Window::create(engine::Workspace& ws) {
    const lib::Session& s = lib::session();
    const text::Result<std::vector<TermClass>> classes =
        openTermClasses(ws, data::Term{s.gvaryear(), s.gvarul()});
    if (!lib::showFailure(classes.status()).ok()) {
        return nullptr;
    }
    return std::make_unique<AbsOver1Window>(ws, *classes);
}

bool AbsOver1Window::print() {
    AbsOver1Options o;
    if (!controls_->readCommon(o.classCode, o.from, o.to, o.kinds)) {
        return false;
    }
    o.limit = limit_->text().trimmed().toInt();  // the box takes digits only; empty is 0
    return printAbsOver1(ws_, o, [this](const QString& t) { controls_->say(t); });
}

}  // namespace lumhold::attendreports
