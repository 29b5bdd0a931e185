#include "attendreports/absstat_window.h"

#include "attendreports/formparts.h"
#include "basedata/classroster_form.h"
#include "basedata/clmarksel_widgets.h"
#include "data/seat.h"
#include "data/seatview.h"
#include "lib/session.h"
#include "lib/window_parts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace lumhold::attendreports {

namespace {

std::vector<lib::GridColumn> studentColumns() {
    std::vector<lib::GridColumn> columns = basedata::seatListColumns();
    columns.back().header = QStringLiteral("退");
    return columns;
}

QPushButton* button(QWidget* parent, const QString& caption, const char* name,
                    const QString& tip = {}) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(tip);
    b->setAutoDefault(false);
    return b;
}

QSpinBox* spinner(QWidget* parent, int low, int high, int value, const char* name) {
    auto* s = new QSpinBox(parent);
    s->setRange(low, high);
    s->setValue(value);
    s->setObjectName(QString::fromLatin1(name));
    return s;
}

}  // namespace

AbsstatWindow::AbsstatWindow(engine::Workspace& ws,
                             std::unique_ptr<basedata::ClassMarkSelector> selector, QWidget* parent)
    : QWidget(parent), ws_(ws), selector_(std::move(selector)), marks_(ws), logic_(ws, lib::ui()) {
    setObjectName(QStringLiteral("absstat"));
    setWindowTitle(absstatText::kTitle);

    classes_ = new basedata::ClassMarkSelectorWindow(*selector_,
                                                     {basedata::classListColumns(), true}, this);
    classes_->list()->setToolTip(QStringLiteral("選取班級右邊視窗會出現相對課程表"));
    if (QLineEdit* m = classes_->controls()->markBox()) {
        m->setAttribute(Qt::WA_InputMethodEnabled, false);
    }
    students_ = new basedata::StudentMarkList(
        marks_, ws_, [] { return data::seatTablesFor(lib::session().term.gvarul).view; },
        studentColumns(), this);
    students_->setObjectName(QStringLiteral("students"));
    students_->setToolTip(basedata::clmarkselText::kStudentListTip);
    studentMark_ = shortBox(this, QStringLiteral("!"), 1, QStringLiteral("空白表示所有的學生"));
    studentMark_->setObjectName(QStringLiteral("studentMark"));
    auto* clearMarks = button(this, QStringLiteral("消記"), "clearStudents",
                              basedata::clmarkselText::kStudentClearTip);

    startDate_ = shortBox(this, {}, 9, QStringLiteral("請假的請始日期"));
    startDate_->setObjectName(QStringLiteral("startDate"));
    endDate_ = shortBox(this, {}, 9, QStringLiteral("請假的終止日期"));
    endDate_->setObjectName(QStringLiteral("endDate"));
    anyDate_ = new QCheckBox(QStringLiteral("不指定日期"), this);
    anyDate_->setObjectName(QStringLiteral("anyDate"));
    weekdayOn_ = new QCheckBox(QStringLiteral("限定星期"), this);
    weekdayOn_->setObjectName(QStringLiteral("weekdayOn"));
    weekday_ = spinner(this, 1, 6, 3, "weekday");
    weekday_->setToolTip(QStringLiteral("大於或等於限定節數"));
    periodsOn_ = new QCheckBox(QStringLiteral("限定節次"), this);
    periodsOn_->setObjectName(QStringLiteral("periodsOn"));
    first_ = spinner(this, 1, 9, 7, "firstPeriod");
    last_ = spinner(this, 1, 9, 8, "lastPeriod");
    kind_ = new QComboBox(this);
    kind_->setObjectName(QStringLiteral("kind"));
    kind_->addItems(kindChoices());
    kind_->setCurrentIndex(0);
    limit_ = spinner(this, 0, 999, 0, "limit");
    limit_->setToolTip(QStringLiteral("大於或等於限定節數"));
    withDays_ = new QCheckBox(QStringLiteral("含明細"), this);
    withDays_->setObjectName(QStringLiteral("withDays"));
    withDays_->setChecked(true);
    byClass_ = new QCheckBox(QStringLiteral("分班列印"), this);
    byClass_->setObjectName(QStringLiteral("byClass"));
    byClass_->setToolTip(QStringLiteral("以班級作為分頁"));
    byClass_->setChecked(true);
    auto* paper = optionGroup(this, QStringLiteral("[輸出格式]"),
                              {continuousCaption(), QStringLiteral("A4-SIZE")},
                              {QString(), QStringLiteral("請選用A4尺寸(雷射專用)")}, 1, paper_);
    auto* students = button(this, QStringLiteral("個人(&P)"), "students");
    auto* classTotals = button(this, QStringLiteral("班級(&C)"), "classes",
                               QStringLiteral("統計指定班級的缺曠總計(不限節數、種類)"));
    auto* exit = button(this, QStringLiteral("離開(&X)"), "exit");
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("status"));

    auto* studentSide = new QVBoxLayout;
    studentSide->addWidget(students_, 1);
    auto* markRow = new QHBoxLayout;
    markRow->addWidget(new QLabel(QStringLiteral("學生記號"), this));
    markRow->addWidget(studentMark_);
    markRow->addWidget(clearMarks);
    markRow->addStretch();
    studentSide->addLayout(markRow);

    auto* options = new QGridLayout;
    int row = 0;
    options->addWidget(new QLabel(QStringLiteral("[起日]"), this), row, 0);
    options->addWidget(startDate_, row++, 1);
    options->addWidget(new QLabel(QStringLiteral("[迄日]"), this), row, 0);
    options->addWidget(endDate_, row++, 1);
    options->addWidget(anyDate_, row++, 0, 1, 3);
    options->addWidget(weekdayOn_, row, 0);
    options->addWidget(weekday_, row++, 1);
    options->addWidget(periodsOn_, row, 0);
    auto* periods = new QHBoxLayout;
    periods->addWidget(first_);
    periods->addWidget(new QLabel(QStringLiteral("～"), this));
    periods->addWidget(last_);
    options->addLayout(periods, row++, 1, 1, 2);
    options->addWidget(new QLabel(QStringLiteral("限定種類"), this), row, 0);
    options->addWidget(kind_, row++, 1);
    options->addWidget(new QLabel(QStringLiteral("[限定節數]"), this), row, 0);
    options->addWidget(limit_, row++, 1);
    options->addWidget(withDays_, row, 0);
    options->addWidget(byClass_, row++, 1);
    options->addWidget(paper, row++, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(students);
    buttons->addWidget(classTotals);
    buttons->addWidget(exit);
    options->addLayout(buttons, row++, 0, 1, 3);
    options->setRowStretch(row, 1);

    auto* lists = new QHBoxLayout;
    lists->addWidget(classes_, 3);
    lists->addLayout(studentSide, 3);
    lists->addLayout(options, 2);
    auto* page = new QVBoxLayout(this);
    page->addLayout(lists, 1);
    page->addWidget(status_);

    connect(classes_->list(), &basedata::ClassMarkList::classChanged, this,
            [this](engine::RecNo) { showClass(); });
    connect(classes_->controls(), &basedata::ClassMarkControls::limitChanged, this,
            [this] { showClass(); });
    connect(students_, &basedata::StudentMarkList::studentActivated, this,
            [this](const QString& number) { basedata::openStudentForm(number, this); });
    connect(clearMarks, &QPushButton::clicked, this, [this] {
        text::Result<bool> cleared = marks_.clearAll(lib::session().term.gvarul, lib::ui());
        if (lib::showFailure(cleared.status()).ok() && *cleared) {
            showClass();
        }
    });
    connect(studentMark_, &QLineEdit::textEdited, this,
            [this](const QString& t) { studentMark_->setText(basedata::markBoxText(t)); });
    for (QCheckBox* box : {anyDate_, weekdayOn_, periodsOn_}) {
        connect(box, &QCheckBox::toggled, this, &AbsstatWindow::follow);
    }
    connect(students, &QPushButton::clicked, this, [this] { run(true); });
    connect(classTotals, &QPushButton::clicked, this, [this] { run(false); });
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    logic_.setProgress([this](const QString& text) {
        status_->setText(text);
        status_->repaint();
    });

    follow();
    showClass();
    resize(1100, 600);
    lib::centreInArea(this);
}

AbsstatWindow::~AbsstatWindow() = default;

std::unique_ptr<QWidget> AbsstatWindow::create(engine::Workspace& ws) {
    auto selector = basedata::ClassMarkSelector::open(ws);
    if (!lib::showFailure(selector.status()).ok()) {
        return nullptr;
    }
    return std::make_unique<AbsstatWindow>(ws, std::move(*selector));
}

DetailOptions AbsstatWindow::options() const {
    DetailOptions o;
    o.classMark = classes_->controls()->mark();
    o.studentMark = studentMark_->text();
    o.startDate = startDate_->text();
    o.endDate = endDate_->text();
    o.anyDate = anyDate_->isChecked();
    o.weekdayOn = weekdayOn_->isChecked();
    o.weekday = weekday_->value();
    o.periodsOn = periodsOn_->isChecked();
    o.firstPeriod = first_->value();
    o.lastPeriod = last_->value();
    o.kind = kind_->currentIndex();
    o.limit = limit_->value();
    o.withDays = withDays_->isChecked();
    o.byClass = byClass_->isChecked();
    o.paper = paper_->checkedId() == 0 ? DetailPaper::Continuous9x11 : DetailPaper::A4;
    return o;
}

void AbsstatWindow::follow() {
    startDate_->setEnabled(!anyDate_->isChecked());
    endDate_->setEnabled(!anyDate_->isChecked());
    weekday_->setEnabled(weekdayOn_->isChecked());
    first_->setEnabled(periodsOn_->isChecked());
    last_->setEnabled(periodsOn_->isChecked());
}

void AbsstatWindow::showClass() {
    lib::showFailure(data::refreshSeatView(ws_, lib::session().term.gvarul).status());
    students_->redraw();
}

void AbsstatWindow::run(bool students) {
    const DetailOptions o = options();
    text::Result<DetailRun> r = students ? logic_.printStudents(o) : logic_.printClasses(o);
    lib::showFailure(r.status());
    classes_->list()->redraw();
    showClass();
}

}  // namespace lumhold::attendreports
