#include "attendreports/absstat1_window.h"

#include "attendreports/formparts.h"
#include "basedata/clmarksel.h"
#include "clubs/clubmarks.h"
#include "clubs/clubmarks_widgets.h"
#include "clubs/grpbase.h"
#include "data/clubmemberview.h"
#include "data/grpbase.h"
#include "lib/grid.h"
#include "lib/ui.h"
#include "lib/window_parts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace lumhold::attendreports {

namespace T = absstat1Text;

namespace {
QSpinBox* spinner(QWidget* parent, int low, int high, int value, const char* name) {
    auto* s = new QSpinBox(parent);
    s->setRange(low, high);
    s->setValue(value);
    s->setObjectName(QString::fromLatin1(name));
    return s;
}
QCheckBox* check(QWidget* parent, const QString& caption, const char* name, bool on,
                 const QString& tip = {}) {
    auto* b = new QCheckBox(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setChecked(on);
    b->setToolTip(tip);
    return b;
}
}  // namespace

std::unique_ptr<QWidget> Absstat1Window::create(engine::Workspace& ws) {
    if (!lib::showFailure(clubs::openTermClubs(ws, lib::session().term).status()).ok()) {
        return nullptr;
    }
    return std::make_unique<Absstat1Window>(ws);
}

Absstat1Window::Absstat1Window(engine::Workspace& ws, QWidget* parent)
    : QWidget(parent), ws_(ws), term_(lib::session().term), logic_(ws, lib::ui()) {
    setObjectName(QStringLiteral("absstat1"));
    setWindowTitle(T::kTitle);
    clubs_ = new clubs::ClubMarkPanel(ws_, clubs::clubListColumns(), this);
    using lib::GridColumn;
    members_ = new lib::Grid(
        ws_, data::clubMemberViewFor(term_.gvarul),
        {{QStringLiteral("sc_mark1"), QStringLiteral("記"), GridColumn::Text, false},
         {QStringLiteral("exp_2"), QStringLiteral("原班級"), GridColumn::Text, false},
         {QStringLiteral("sc_clno"), QStringLiteral("原座號"), GridColumn::Text, false},
         {QStringLiteral("sc_stno"), QStringLiteral("學號"), GridColumn::Text, false},
         {QStringLiteral("exp_5"), QStringLiteral("姓名"), GridColumn::Text, false}},
        this);
    members_->setObjectName(QStringLiteral("members"));

    clubMark_ = shortBox(this, QStringLiteral("!"), 1, QString());
    clubMark_->setObjectName(QStringLiteral("clubMark"));
    connect(clubMark_, &QLineEdit::textEdited, this,
            [this](const QString& t) { clubMark_->setText(basedata::markBoxText(t)); });
    startDate_ = shortBox(this, {}, 9, QString());
    startDate_->setObjectName(QStringLiteral("startDate"));
    endDate_ = shortBox(this, {}, 9, QString());
    endDate_->setObjectName(QStringLiteral("endDate"));
    anyDate_ = check(this, QStringLiteral("不指定日期"), "anyDate", false);
    weekdayOn_ = check(this, QStringLiteral("限定星期"), "weekdayOn", false);
    weekday_ = spinner(this, 1, 6, 3, "weekday");
    periodsOn_ = check(this, QStringLiteral("限定節次"), "periodsOn", false);
    first_ = spinner(this, 1, 9, 6, "firstPeriod");
    last_ = spinner(this, 1, 9, 7, "lastPeriod");
    limit_ = spinner(this, 0, 999, 1, "limit");
    limit_->setToolTip(T::kLimitTip);
    QGroupBox* kind = optionGroup(this, QString(), {QStringLiteral("曠課"), QStringLiteral("遲到")},
                                  {}, 0, kind_);
    withDays_ = check(this, QStringLiteral("含明細"), "withDays", true);
    withDays_->setEnabled(false);
    byClass_ = check(this, QStringLiteral("分班列印"), "byClass", true, T::kByClassTip);
    byClub_ = check(this, QStringLiteral("分組列印"), "byClub", true, T::kByClubTip);
    auto* print = new QPushButton(QStringLiteral("列印(&P)"), this);
    print->setObjectName(QStringLiteral("print"));
    print->setAutoDefault(false);
    auto* exit = new QPushButton(QStringLiteral("離開(&X)"), this);
    exit->setObjectName(QStringLiteral("exit"));
    exit->setAutoDefault(false);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("status"));

    auto* options = new QGridLayout;
    int row = 0;
    options->addWidget(new QLabel(QStringLiteral("社團記號"), this), row, 0);
    options->addWidget(clubMark_, row++, 1);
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
    options->addWidget(new QLabel(QStringLiteral("[限定節數]"), this), row, 0);
    options->addWidget(limit_, row++, 1);
    options->addWidget(kind, row++, 0, 1, 3);
    options->addWidget(withDays_, row, 0);
    options->addWidget(byClass_, row++, 1);
    options->addWidget(byClub_, row++, 0);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(print);
    buttons->addWidget(exit);
    options->addLayout(buttons, row++, 0, 1, 3);
    options->setRowStretch(row, 1);

    auto* lists = new QHBoxLayout;
    lists->addWidget(clubs_, 3);
    lists->addWidget(members_, 3);
    lists->addLayout(options, 2);
    auto* page = new QVBoxLayout(this);
    page->addLayout(lists, 1);
    page->addWidget(status_);

    connect(clubs_->list(), &lib::Grid::rowPicked, this, &Absstat1Window::showMembers);
    for (QCheckBox* box : {anyDate_, weekdayOn_, periodsOn_}) {
        connect(box, &QCheckBox::toggled, this, &Absstat1Window::follow);
    }
    connect(print, &QPushButton::clicked, this, &Absstat1Window::run);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    logic_.setProgress([this](const QString& text) {
        status_->setText(text);
        status_->repaint();
    });
    follow();
    clubs_->list()->redraw();
    showMembers();
    resize(1100, 600);
    lib::centreInArea(this);
}

ClubDetailOptions Absstat1Window::options() const {
    ClubDetailOptions o;
    o.clubMark = clubMark_->text();
    DetailOptions& d = o.detail;
    d.startDate = startDate_->text();
    d.endDate = endDate_->text();
    d.anyDate = anyDate_->isChecked();
    d.weekdayOn = weekdayOn_->isChecked();
    d.weekday = weekday_->value();
    d.periodsOn = periodsOn_->isChecked();
    d.firstPeriod = first_->value();
    d.lastPeriod = last_->value();
    d.limit = limit_->value();
    d.byClass = byClass_->isChecked();
    o.late = kind_->checkedId() == 1;
    o.byClub = byClub_->isChecked();
    return o;
}

void Absstat1Window::follow() {
    startDate_->setEnabled(!anyDate_->isChecked());
    endDate_->setEnabled(!anyDate_->isChecked());
    weekday_->setEnabled(weekdayOn_->isChecked());
    first_->setEnabled(periodsOn_->isChecked());
    last_->setEnabled(periodsOn_->isChecked());
}

void Absstat1Window::showMembers() {
    engine::Cursor* c = ws_.cursor(QString::fromLatin1(data::grpbase::kTable));
    const QByteArray club =
        c != nullptr && !c->eof() ? c->current().field(u"gp_no").toByteArray() : QByteArray();
    lib::showFailure(data::refreshClubMemberView(ws_, term_.gvarul, club, term_.gvaryear).status());
    lib::showFailure(members_->model()->reload());
    members_->syncToCursor();
    members_->resizeColumnsToContents();
}

void Absstat1Window::run() {
    lib::showFailure(logic_.print(options()).status());
    clubs_->list()->redraw();
    showMembers();
}

}  // namespace lumhold::attendreports
