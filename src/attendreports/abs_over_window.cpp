#include "attendreports/abs_over_window.h"

#include "lib/session.h"
#include "lib/ui.h"
#include "lib/window_parts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace lumhold::attendreports {

namespace {

// The boxes of the disqualification list: 遲 is shown but cannot be ticked.
const std::vector<AbsOverControls::CodeBox> kDisqualifyBoxes = {
    {"曠", true, true},  {"遲", false, false}, {"病", true, true}, {"事", true, true},
    {"喪", true, true},  {"公", false, true},  {"其", true, true},
};

}  // namespace

AbsOverControls::AbsOverControls(const std::vector<TermClass>& classes,
                                 const std::vector<CodeBox>& boxes, const QString& tip,
                                 QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    auto* form = new QGridLayout();
    layout->addLayout(form);

    class_ = new QComboBox(this);
    class_->setObjectName(QStringLiteral("class"));
    class_->addItem(QString());
    for (const TermClass& k : classes) {
        class_->addItem(k.shown, k.code);
    }
    form->addWidget(new QLabel(absOverText::kClass, this), 0, 0);
    form->addWidget(class_, 0, 1, 1, 3);

    from_ = new QLineEdit(this);
    from_->setObjectName(QStringLiteral("from"));
    from_->setToolTip(absOverText::kFromTip);
    from_->setPlaceholderText(QStringLiteral("115/09/01"));
    to_ = new QLineEdit(this);
    to_->setObjectName(QStringLiteral("to"));
    to_->setToolTip(absOverText::kToTip);
    to_->setPlaceholderText(QStringLiteral("115/12/31"));
    form->addWidget(new QLabel(absOverText::kFrom, this), 1, 0);
    form->addWidget(from_, 1, 1);
    form->addWidget(new QLabel(absOverText::kTo, this), 1, 2);
    form->addWidget(to_, 1, 3);

    numbers_ = new QGridLayout();
    layout->addLayout(numbers_);

    auto* codeRow = new QHBoxLayout();
    for (const CodeBox& b : boxes) {
        auto* box = new QCheckBox(QString::fromUtf8(b.word), this);
        box->setObjectName(QString::fromUtf8(b.word));
        box->setChecked(b.ticked);
        box->setEnabled(b.enabled);
        if (b.enabled && !tip.isEmpty()) {
            box->setToolTip(tip);
        }
        codes_.push_back(box);
        codeRow->addWidget(box);
    }
    codeRow->addStretch();
    layout->addLayout(codeRow);

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("status"));
    layout->addWidget(status_);

    auto* buttons = new QHBoxLayout();
    print_ = new QPushButton(absOverText::kPrint, this);
    print_->setObjectName(QStringLiteral("print"));
    exit_ = new QPushButton(absOverText::kExit, this);
    exit_->setObjectName(QStringLiteral("exit"));
    buttons->addStretch();
    buttons->addWidget(print_);
    buttons->addWidget(exit_);
    layout->addLayout(buttons);
}

QCheckBox* AbsOverControls::codeBox(const QString& word) const {
    for (QCheckBox* b : codes_) {
        if (b->text() == word) {
            return b;
        }
    }
    return nullptr;
}

bool AbsOverControls::readCommon(QString& classCode, std::optional<QDate>& from,
                                 std::optional<QDate>& to, CountedKinds& kinds) const {
    classCode = classCodeOfBox(class_->currentText());
    const text::Result<std::optional<QDate>> f = dateOfBox(absOverText::kFrom, from_->text());
    if (!f) {
        lib::showFailure(f.status());
        return false;
    }
    const text::Result<std::optional<QDate>> t = dateOfBox(absOverText::kTo, to_->text());
    if (!t) {
        lib::showFailure(t.status());
        return false;
    }
    from = *f;
    to = *t;
    const auto ticked = [&](const char* word) {
        QCheckBox* b = codeBox(QString::fromUtf8(word));
        return b != nullptr && b->isChecked();
    };
    kinds.absent = ticked("曠");
    kinds.late = ticked("遲");
    kinds.sick = ticked("病");
    kinds.personal = ticked("事");
    kinds.bereavement = ticked("喪");
    kinds.official = ticked("公");
    kinds.other = ticked("其");
    return true;
}

void AbsOverControls::say(const QString& text) {
    status_->setText(text);
    status_->repaint();
}

AbsOverWindow::AbsOverWindow(engine::Workspace& ws, const std::vector<TermClass>& classes,
                             QWidget* parent)
    : QWidget(parent), ws_(ws) {
    setObjectName(QStringLiteral("abs_over"));
    setWindowTitle(absOverText::kCaption);
    lib::centreInArea(this);
    auto* layout = new QVBoxLayout(this);
    controls_ = new AbsOverControls(classes, kDisqualifyBoxes, absOverText::kCodeTip, this);
    layout->addWidget(controls_);

    weeks_ = new QSpinBox(this);
    weeks_->setObjectName(QStringLiteral("weeks"));
    weeks_->setRange(0, 99);
    weeks_->setValue(kDefaultWeeks);
    ratio_ = new QLineEdit(kDefaultRatio, this);
    ratio_->setObjectName(QStringLiteral("ratio"));
    ratio_->setMaxLength(kRatioWidth);
    controls_->numbers()->addWidget(new QLabel(absOverText::kWeeks, this), 0, 0);
    controls_->numbers()->addWidget(weeks_, 0, 1);
    controls_->numbers()->addWidget(new QLabel(absOverText::kRatio, this), 0, 2);
    controls_->numbers()->addWidget(ratio_, 0, 3);

    connect(controls_->printButton(), &QPushButton::clicked, this, [this] { print(); });
    connect(controls_->exitButton(), &QPushButton::clicked, this, &QWidget::close);
}

std::unique_ptr<QWidget> AbsOverWindow::create(engine::Workspace& ws) {
    const lib::Session& s = lib::session();
    const text::Result<std::vector<TermClass>> classes =
        openTermClasses(ws, data::Term{s.gvaryear(), s.gvarul()});
    if (!lib::showFailure(classes.status()).ok()) {
        return nullptr;
    }
    return std::make_unique<AbsOverWindow>(ws, *classes);
}

bool AbsOverWindow::print() {
    AbsOverOptions o;
    if (!controls_->readCommon(o.classCode, o.from, o.to, o.kinds)) {
        return false;
    }
    o.weeks = weeks_->value();
    o.ratio = ratio_->text();
    return printAbsOver(ws_, o, [this](const QString& t) { controls_->say(t); });
}

}  // namespace lumhold::attendreports
