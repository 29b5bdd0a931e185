#include "conduct/dprove_window.h"

#include "conduct/dscoxlst_window.h"
#include "lib/ui.h"
#include "lib/workspace.h"
#include "text/result.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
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

QLineEdit* codeBox(int width, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setMaxLength(width);
    box->setAttribute(Qt::WA_InputMethodEnabled, false);
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString& t) {
        if (t != t.toUpper()) {
            box->setText(t.toUpper());
        }
    });
    return box;
}

}  // namespace

std::unique_ptr<SummaryWindow> SummaryWindow::create(const QString& studentNumber,
                                                     QWidget* parent) {
    text::Result<std::unique_ptr<SummaryWorkTable>> work = SummaryWorkTable::hold(lib::workspace());
    if (!work) {
        lib::ui().stop(lib::kBoxTitle, dproveText::workTableUnavailable(work.status().message()));
        return nullptr;
    }
    return std::unique_ptr<SummaryWindow>(new SummaryWindow(std::move(*work), studentNumber, parent));
}

SummaryWindow::SummaryWindow(std::unique_ptr<SummaryWorkTable> work, const QString& studentNumber,
                             QWidget* parent)
    : QWidget(parent), work_(std::move(work)) {
    setWindowTitle(dproveText::kCaption);
    auto* top = new QVBoxLayout(this);
    auto* note = new QLabel(dproveText::kNote, this);
    note->setWordWrap(true);
    top->addWidget(note);

    auto* form = new QFormLayout;
    year_ = codeBox(2, this);
    year_->setInputMask(QStringLiteral("99;_"));
    year_->clear();
    form->addRow(dproveText::kEntryYear, year_);
    dept_ = new QComboBox(this);
    dept_->setEditable(true);
    dept_->addItem(QString());
    text::Result<std::vector<Department>> depts = departmentChoices(lib::workspace());
    if (depts) {
        for (const Department& d : *depts) {
            dept_->addItem(d.code + QStringLiteral(" ") + d.name, d.code);
        }
    } else {
        lib::showFailure(depts.status());
    }
    form->addRow(dproveText::kDept, dept_);
    class_ = codeBox(1, this);
    form->addRow(dproveText::kClass, class_);
    mark_ = markCharacterBox(QString(), this);
    mark_->setToolTip(dproveText::kMarkTip);
    form->addRow(dproveText::kMark, mark_);
    number_ = codeBox(8, this);
    number_->setText(studentNumber);
    form->addRow(dproveText::kNumber, number_);
    top->addLayout(form);

    exceptLeft_ = new QCheckBox(dproveText::kExceptLeft, this);
    exceptLeft_->setToolTip(dproveText::kExceptLeftTip);
    exceptLeft_->setChecked(true);
    withoutReformed_ = new QCheckBox(dproveText::kWithoutReformed, this);
    withoutReformed_->setToolTip(dproveText::kWithoutReformedTip);
    withoutReformed_->setChecked(true);
    regather_ = new QCheckBox(dproveText::kRegather, this);
    auto* checks = new QHBoxLayout;
    for (QCheckBox* c : {exceptLeft_, withoutReformed_, regather_}) {
        checks->addWidget(c);
    }
    top->addLayout(checks);

    auto* range = new QHBoxLayout;
    all_ = new QCheckBox(dproveText::kAll, this);
    all_->setChecked(true);
    from_ = new QSpinBox(this);
    to_ = new QSpinBox(this);
    const int rows = work_->rowCount();
    for (QSpinBox* s : {from_, to_}) {
        s->setRange(1, 999999);
        s->setEnabled(false);
    }
    from_->setValue(1);
    to_->setValue(std::max(1, rows));
    range->addWidget(all_);
    range->addWidget(new QLabel(dproveText::kFrom, this));
    range->addWidget(from_);
    range->addWidget(new QLabel(dproveText::kTo, this));
    range->addWidget(to_);
    range->addWidget(new QLabel(dproveText::kRows, this));
    range->addStretch();
    top->addLayout(range);
    connect(all_, &QCheckBox::toggled, this, [this](bool on) {
        from_->setEnabled(!on);
        to_->setEnabled(!on);
    });

    auto* format = new QGroupBox(dproveText::kFormat, this);
    auto* formatRow = new QHBoxLayout(format);
    continuous_ = new QRadioButton(dproveText::kContinuous, format);
    b4_ = new QRadioButton(dproveText::kB4, format);
    b4_->setToolTip(dproveText::kB4Tip);
    b4_->setChecked(true);
    formatRow->addWidget(continuous_);
    formatRow->addWidget(b4_);
    top->addWidget(format);

    auto* output = new QGroupBox(this);
    auto* outputRow = new QHBoxLayout(output);
    preview_ = new QRadioButton(dproveText::kPreview, output);
    direct_ = new QRadioButton(dproveText::kDirect, output);
    preview_->setChecked(true);
    outputRow->addWidget(preview_);
    outputRow->addWidget(direct_);
    top->addWidget(output);

    additions_ = new QCheckBox(dproveText::kAdditions, this);
    additions_->setToolTip(dproveText::kAdditionsTip);
    top->addWidget(additions_);

    auto* buttons = new QHBoxLayout;
    print_ = new QPushButton(dproveText::kPrint, this);
    auto* exit = new QPushButton(dproveText::kExit, this);
    for (QPushButton* b : {print_, exit}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    top->addLayout(buttons);
    connect(print_, &QPushButton::clicked, this, [this] { print(); });
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
}

SummaryWindow::~SummaryWindow() = default;

bool SummaryWindow::print() {
    SummarySelection sel;
    sel.entryYear = year_->text();
    const QVariant code = dept_->currentData();
    sel.dept = code.isValid() && dept_->currentText() == dept_->itemText(dept_->currentIndex())
                   ? code.toString()
                   : dept_->currentText().left(3);
    sel.classDigit = class_->text();
    sel.mark = mark_->text();
    sel.studentNumber = number_->text();
    sel.exceptLeft = exceptLeft_->isChecked();
    sel.withoutReformed = withoutReformed_->isChecked();
    SummaryPrint how;
    how.regather = regather_->isChecked();
    how.all = all_->isChecked();
    how.from = from_->value();
    how.to = to_->value();
    how.continuous = continuous_->isChecked();
    how.direct = direct_->isChecked();
    how.additions = additions_->isChecked();
    return printSummary(lib::workspace(), *work_, sel, how);
}

}  // namespace lumhold::conduct
