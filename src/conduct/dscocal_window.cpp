#include "conduct/dscocal_window.h"

#include "basedata/clmarksel_widgets.h"
#include "conduct/dscocal.h"
#include "conduct/dsco.h"
#include "data/catalog.h"
#include "data/classcode.h"
#include "lib/settings.h"
#include "lib/ui.h"
#include "text/big5.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace lumhold::conduct {

namespace {

QString shownNumber(double v, int digits = 0) {
    return digits > 0 ? QString::number(v).rightJustified(digits, u'0') : QString::number(v);
}

QString className(engine::Workspace& ws, QByteArrayView clNo) {
    text::Result<engine::Cursor*> c = data::use(ws, data::classes::kTable);
    if (!c) {
        return {};
    }
    const engine::Table& t = (*c)->table();
    for (engine::RecNo n = 1; n <= t.recordCount(); ++n) {
        const engine::RecordView r = t.record(n);
        if (!r.isDeleted() && r.field(u"cl_no") == clNo) {
            return text::decodeBig5(text::trimBlankBytes(r.field(u"cl_name"))).valueOr(QString());
        }
    }
    return {};
}

}  // namespace

ComputationDialog::ComputationDialog(engine::Workspace& ws, QByteArray clNo, QWidget* parent)
    : QDialog(parent), ws_(ws), clNo_(std::move(clNo)) {
    setObjectName(QStringLiteral("dscocal"));
    setWindowTitle(dscocalText::kCaption);
    setModal(true);
    build();
}

ComputationDialog::~ComputationDialog() = default;

void ComputationDialog::build() {
    const Weights w = weightsFromSettings();
    const Options o = optionsFromSettings();
    auto* page = new QVBoxLayout(this);

    auto* classRow = new QHBoxLayout;
    classRow->addWidget(new QLabel(dscocalText::kClassCode, this));
    auto* classBox = new QLineEdit(this);
    classBox->setObjectName(QStringLiteral("classCode"));
    classBox->setReadOnly(true);
    classBox->setText(QString::fromLatin1(clNo_) + u'-' + className(ws_, clNo_));
    classRow->addWidget(classBox, 1);
    page->addLayout(classRow);

    // The settings, shown only.
    auto* weights = new QGroupBox(this);
    weights->setToolTip(dscocalText::kSettingsTip);
    auto* grid = new QGridLayout(weights);
    const std::pair<QString, QString> shown[] = {
        {QStringLiteral("[大功過一次扣幾分]"), shownNumber(w.awpu[0])},
        {QStringLiteral("[小功過一次扣幾分]"), shownNumber(w.awpu[1])},
        {QStringLiteral("[嘉獎警告一次扣幾分]"), shownNumber(w.awpu[2])},
        {QStringLiteral("[曠課幾次扣一分]"), shownNumber(w.abs[0])},
        {QStringLiteral("[遲到幾次扣一分]"), shownNumber(w.abs[1])},
        {QStringLiteral("[病假幾次扣一分]"), shownNumber(w.abs[2])},
        {QStringLiteral("[事假幾次扣一分]"), shownNumber(w.abs[3])},
        {QStringLiteral("[喪假幾次扣一分]"), shownNumber(w.abs[4])},
        {QStringLiteral("[公假幾次扣一分]"), shownNumber(w.abs[5])},
        {QStringLiteral("[早午修幾次扣一分]"), shownNumber(w.abs[6])},
        {QStringLiteral("[升降旗幾次扣一分]"), shownNumber(w.abs[7])},
        {QStringLiteral("[其他幾次扣一分]"), shownNumber(settingNumber(QStringLiteral("s_abs9"), 0))},
        {QStringLiteral("[德行最高限制]"), shownNumber(w.cap, 3)},
    };
    int i = 0;
    for (const auto& [label, value] : shown) {
        auto* box = new QLineEdit(value, weights);
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
        box->setMaximumWidth(60);
        box->setToolTip(dscocalText::kSettingsTip);
        grid->addWidget(new QLabel(label, weights), i / 3, (i % 3) * 2);
        grid->addWidget(box, i / 3, (i % 3) * 2 + 1);
        ++i;
    }
    page->addWidget(weights);

    // The options of the run.
    auto* options = new QGridLayout;
    auto yesNo = [this](QRadioButton*& yes, QRadioButton*& no, bool yesAtOpen) {
        auto* box = new QWidget(this);
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        yes = new QRadioButton(dscocalText::kYes, box);
        no = new QRadioButton(dscocalText::kNo, box);
        auto* group = new QButtonGroup(box);
        group->addButton(yes);
        group->addButton(no);
        (yesAtOpen ? yes : no)->setChecked(true);
        row->addWidget(yes);
        row->addWidget(no);
        return box;
    };
    QRadioButton* excellenceNo = nullptr;
    auto* excellence = yesNo(excellenceYes_, excellenceNo, false);
    excellence->setToolTip(dscocalText::kExcellenceTip);
    auto* credit = yesNo(creditYes_, creditNo_, true);
    credit->setToolTip(dscocalText::kCreditTip);
    options->addWidget(new QLabel(dscocalText::kExcellence, this), 0, 0);
    options->addWidget(excellence, 0, 1);
    options->addWidget(new QLabel(dscocalText::kCredit, this), 0, 2);
    options->addWidget(credit, 0, 3);

    probation_ = new QComboBox(this);
    probation_->setObjectName(QStringLiteral("probation"));
    probation_->addItems({dscocalText::kProbationNone, dscocalText::kProbationSixty,
                          dscocalText::kProbationConditional});
    options->addWidget(new QLabel(dscocalText::kProbation, this), 1, 0);
    options->addWidget(probation_, 1, 1);
    likeMoral_ = new QCheckBox(dscocalText::kLikeMoral, this);
    likeMoral_->setToolTip(dscocalText::kLikeMoralTip);
    likeMoral_->setChecked(true);
    options->addWidget(likeMoral_, 1, 2, 1, 2);

    percent_ = new QCheckBox(dscocalText::kPercent, this);
    percent_->setToolTip(dscocalText::kPercentTip);
    percent_->setChecked(o.percent);
    moralPercent_ = new QSpinBox(this);
    groupPercent_ = new QSpinBox(this);
    for (QSpinBox* s : {moralPercent_, groupPercent_}) {
        s->setRange(0, 100);
    }
    moralPercent_->setValue(static_cast<int>(w.moralPercent));
    groupPercent_->setValue(static_cast<int>(w.groupPercent));
    options->addWidget(percent_, 2, 0);
    options->addWidget(new QLabel(dscocalText::kMoralPercent, this), 2, 1);
    options->addWidget(moralPercent_, 2, 2);
    options->addWidget(new QLabel(dscocalText::kGroupPercent, this), 2, 3);
    options->addWidget(groupPercent_, 2, 4);

    passLimit_ = new QSpinBox(this);
    passLimit_->setObjectName(QStringLiteral("passLimit"));
    passLimit_->setRange(0, 999);
    passLimit_->setValue(static_cast<int>(o.yearPassLimit));
    passLimit_->setToolTip(dscocalText::kPassLimitTip);
    options->addWidget(new QLabel(dscocalText::kPassLimit, this), 3, 0);
    options->addWidget(passLimit_, 3, 1);
    studentMark_ = new QLineEdit(this);
    studentMark_->setObjectName(QStringLiteral("studentMark"));
    studentMark_->setMaxLength(1);
    studentMark_->setMaximumWidth(40);
    connect(studentMark_, &QLineEdit::textEdited, this,
            [this](const QString& t) { studentMark_->setText(t.toUpper()); });
    options->addWidget(new QLabel(dscocalText::kStudentMark, this), 3, 2);
    options->addWidget(studentMark_, 3, 3);
    page->addLayout(options);

    auto showPercent = [this] {
        moralPercent_->setEnabled(percent_->isChecked());
        groupPercent_->setEnabled(percent_->isChecked());
    };
    showPercent();
    connect(percent_, &QCheckBox::toggled, this, [this, showPercent](bool on) {
        showPercent();
        lib::showFailure(lib::setFlag(QStringLiteral("s_pcent"), on));
    });
    connect(moralPercent_, &QSpinBox::valueChanged, this, [](int v) {
        lib::showFailure(lib::setOption(QStringLiteral("s_a2p"), double(v)));
    });
    connect(groupPercent_, &QSpinBox::valueChanged, this, [](int v) {
        lib::showFailure(lib::setOption(QStringLiteral("s_a4p"), double(v)));
    });

    // The classes of a run over several.
    classMarks_ = new QCheckBox(dscocalText::kClassMark, this);
    classMarks_->setObjectName(QStringLiteral("classMarks"));
    page->addWidget(classMarks_);
    text::Result<std::unique_ptr<basedata::ClassMarkSelector>> sel =
        basedata::ClassMarkSelector::open(ws_);
    if (sel.ok()) {
        selector_ = std::move(*sel);
        list_ = new basedata::ClassMarkSelectorWindow(*selector_, {basedata::classListColumns(), false},
                                                      this);
        page->addWidget(list_, 1);
    } else {
        lib::showFailure(sel.status());
    }
    classMarks_->setChecked(clNo_.trimmed().isEmpty());
    showListEnabled();
    connect(classMarks_, &QCheckBox::toggled, this, &ComputationDialog::showListEnabled);

    auto* note = new QLabel(dscocalText::kNote, this);
    note->setWordWrap(true);
    page->addWidget(note);
    progress_ = new QLabel(this);
    progress_->setObjectName(QStringLiteral("progress"));
    page->addWidget(progress_);
    auto* buttons = new QHBoxLayout;
    auto* go = new QPushButton(dscocalText::kStart, this);
    go->setObjectName(QStringLiteral("start"));
    auto* end = new QPushButton(dscocalText::kEnd, this);
    end->setObjectName(QStringLiteral("end"));
    auto* help = new QPushButton(dscocalText::kHelpButton, this);
    help->setObjectName(QStringLiteral("help"));
    buttons->addStretch();
    buttons->addWidget(go);
    buttons->addWidget(end);
    buttons->addWidget(help);
    page->addLayout(buttons);
    connect(go, &QPushButton::clicked, this, &ComputationDialog::start);
    connect(end, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this,
            [] { lib::ui().info(lib::kBoxTitle, dscocalText::kHelp); });
    resize(760, 640);
}

void ComputationDialog::showListEnabled() {
    if (list_ != nullptr) {
        list_->setEnabled(classMarks_->isChecked());
    }
}

Options ComputationDialog::options() const {
    Options o;
    o.excellenceLimit = excellenceYes_->isChecked();
    o.creditSystem = creditYes_->isChecked();
    o.probation = probation_->currentIndex() == 1   ? ProbationMode::Sixty
                  : probation_->currentIndex() == 2 ? ProbationMode::ConditionalEntry
                                                    : ProbationMode::None;
    o.yearConductLikeMoral = likeMoral_->isChecked();
    o.percent = percent_->isChecked();
    o.yearPassLimit = passLimit_->value();
    return o;
}

void ComputationDialog::start() {
    const data::Term term = basedata::runningTerm();
    std::vector<QByteArray> classes;
    if (classMarks_->isChecked() && selector_ != nullptr) {
        text::Result<std::vector<engine::RecNo>> rows = selector_->rows();
        if (!lib::showFailure(rows.status()).ok()) {
            return;
        }
        text::Result<engine::Cursor*> c = selector_->classes();
        if (!lib::showFailure(c.status()).ok()) {
            return;
        }
        for (engine::RecNo n : *rows) {
            classes.push_back((*c)->table().record(n).field(u"cl_no").toByteArray());
        }
    } else if (!clNo_.trimmed().isEmpty()) {
        classes.push_back(clNo_);
    }
    Weights w = weightsFromSettings();
    w.moralPercent = moralPercent_->value();
    w.groupPercent = groupPercent_->value();
    const text::Result<int> done = computeClasses(
        ws_, term, classes, studentMark_->text(), options(), w, [this](const QByteArray& clNo) {
            progress_->setText(className(ws_, clNo) + dscocalText::kComputing);
            progress_->repaint();
        });
    lib::showFailure(done.status());
    accept();
}

}  // namespace lumhold::conduct
