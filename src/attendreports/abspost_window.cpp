#include "attendreports/abspost_window.h"

#include "attendreports/formparts.h"
#include "basedata/classroster_form.h"
#include "basedata/clmarksel_widgets.h"
#include "data/seat.h"
#include "data/seatview.h"
#include "lib/session.h"
#include "lib/window_parts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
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

}  // namespace

AbspostWindow::AbspostWindow(engine::Workspace& ws,
                             std::unique_ptr<basedata::ClassMarkSelector> selector, QWidget* parent)
    : QWidget(parent), ws_(ws), selector_(std::move(selector)), marks_(ws), logic_(ws, lib::ui()) {
    setObjectName(QStringLiteral("abspost"));
    setWindowTitle(abspostText::kTitle);

    classes_ = new basedata::ClassMarkSelectorWindow(*selector_,
                                                     {basedata::classListColumns(), true}, this);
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

    office_ = new QLineEdit(abspostText::kOffice, this);
    office_->setObjectName(QStringLiteral("office"));
    startWeek_ = shortBox(this, {}, 2, QStringLiteral("起始週別"));
    startWeek_->setObjectName(QStringLiteral("startWeek"));
    startDate_ = shortBox(this, {}, 9, QStringLiteral("(週一)可修改日期"));
    startDate_->setObjectName(QStringLiteral("startDate"));
    endWeek_ = shortBox(this, {}, 2, QStringLiteral("結束週別"));
    endWeek_->setObjectName(QStringLiteral("endWeek"));
    endDate_ = shortBox(this, {}, 9, QStringLiteral("(週六)可修改日期"));
    endDate_->setObjectName(QStringLiteral("endDate"));
    for (QLineEdit* w : {startWeek_, endWeek_}) {
        w->installEventFilter(this);
    }
    windowLimit_ = shortBox(this, QStringLiteral("99"), 2,
                            QStringLiteral("未超過指定節數會系統會作上累積記號"));
    windowLimit_->setObjectName(QStringLiteral("windowLimit"));
    windowLimit_->setText(QStringLiteral("3"));
    totalLimit_ = shortBox(this, QStringLiteral("99"), 2, {});
    totalLimit_->setObjectName(QStringLiteral("totalLimit"));
    totalLimit_->setText(QString::number(Abspost::defaultTotalLimit()));
    heldBack_ = new QCheckBox(QStringLiteral("加印累積未寄信件"), this);
    heldBack_->setObjectName(QStringLiteral("heldBack"));
    mailingList_ = new QCheckBox(QStringLiteral("加印郵寄清單"), this);
    mailingList_->setObjectName(QStringLiteral("mailingList"));
    mailingList_->setChecked(true);
    auto* dismissal =
        optionGroup(this, {}, {QStringLiteral("退學"), QStringLiteral("休學")}, {}, 0, dismissal_);
    auto* postal = optionGroup(
        this, {}, {QStringLiteral("掛號"), QStringLiteral("印刷"), QStringLiteral("無")}, {}, 2,
        postal_);
    auto* paper = optionGroup(this, QStringLiteral("[輸出格式]"),
                              {continuousCaption(), QStringLiteral("A4-SIZE")},
                              {QString(), QStringLiteral("請選用A4尺寸(雷射專用)")}, 1, paper_);
    print_ = button(this, QStringLiteral("列印(&P)"), "print");
    auto* exit = button(this, QStringLiteral("離開(&X)"), "exit");
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("status"));

    // Left the class list, in the middle the student list, on the right the
    // options.
    auto* studentSide = new QVBoxLayout;
    studentSide->addWidget(students_, 1);
    auto* markRow = new QHBoxLayout;
    markRow->addWidget(new QLabel(QStringLiteral("學生記號"), this));
    markRow->addWidget(studentMark_);
    markRow->addWidget(clearMarks);
    markRow->addStretch();
    studentSide->addLayout(markRow);

    auto* options = new QVBoxLayout;
    auto* officeRow = new QHBoxLayout;
    officeRow->addWidget(new QLabel(QStringLiteral("[處室名稱]"), this));
    officeRow->addWidget(office_);
    options->addLayout(officeRow);
    auto* weeks = new QGroupBox(QStringLiteral("[本週小計範圍]"), this);
    auto* weekGrid = new QGridLayout(weeks);
    weekGrid->addWidget(new QLabel(QStringLiteral("[起]"), weeks), 0, 0);
    weekGrid->addWidget(startWeek_, 0, 1);
    weekGrid->addWidget(startDate_, 0, 2);
    weekGrid->addWidget(new QLabel(QStringLiteral("[迄]"), weeks), 1, 0);
    weekGrid->addWidget(endWeek_, 1, 1);
    weekGrid->addWidget(endDate_, 1, 2);
    options->addWidget(weeks);
    auto* limits = new QGroupBox(QStringLiteral("[曠課超過指定節數]"), this);
    auto* limitRow = new QHBoxLayout(limits);
    limitRow->addWidget(new QLabel(QStringLiteral("[小計]"), limits));
    limitRow->addWidget(windowLimit_);
    limitRow->addWidget(new QLabel(QStringLiteral("[總計]"), limits));
    limitRow->addWidget(totalLimit_);
    limitRow->addStretch();
    options->addWidget(limits);
    options->addWidget(heldBack_);
    options->addWidget(mailingList_);
    options->addWidget(dismissal);
    options->addWidget(postal);
    options->addWidget(paper);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(print_);
    buttons->addWidget(exit);
    options->addLayout(buttons);
    options->addStretch();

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
    connect(clearMarks, &QPushButton::clicked, this, &AbspostWindow::clearStudentMarks);
    connect(studentMark_, &QLineEdit::textEdited, this,
            [this](const QString& t) { studentMark_->setText(basedata::markBoxText(t)); });
    connect(print_, &QPushButton::clicked, this, &AbspostWindow::print);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);

    logic_.setProgress([this](const QString& text) {
        status_->setText(text);
        status_->repaint();
    });
    showClass();
    resize(1100, 600);
    lib::centreInArea(this);
}

AbspostWindow::~AbspostWindow() = default;

std::unique_ptr<QWidget> AbspostWindow::create(engine::Workspace& ws) {
    auto selector = basedata::ClassMarkSelector::open(ws);
    if (!lib::showFailure(selector.status()).ok()) {
        return nullptr;
    }
    return std::make_unique<AbspostWindow>(ws, std::move(*selector));
}

NoticeOptions AbspostWindow::options() const {
    NoticeOptions o;
    o.classMark = classes_->controls()->mark();
    o.studentMark = studentMark_->text();
    o.office = office_->text();
    o.startWeek = startWeek_->text();
    o.startDate = startDate_->text();
    o.endWeek = endWeek_->text();
    o.endDate = endDate_->text();
    o.windowLimit = boxNumber(windowLimit_);
    o.totalLimit = boxNumber(totalLimit_);
    o.heldBack = heldBack_->isChecked();
    o.mailingList = mailingList_->isChecked();
    o.dismissal =
        dismissal_->checkedId() == 1 ? DismissalKind::Suspension : DismissalKind::Dismissal;
    o.postal = postal_->checkedId() == 0   ? PostalMark::Registered
               : postal_->checkedId() == 1 ? PostalMark::Printed
                                           : PostalMark::None;
    o.paper = paper_->checkedId() == 0 ? NoticePaper::Continuous9x11 : NoticePaper::A4;
    return o;
}

bool AbspostWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && lib::leftByPerson(event)) {
        if (watched == startWeek_) {
            weekLeft(true);
        } else if (watched == endWeek_) {
            weekLeft(false);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AbspostWindow::weekLeft(bool start) {
    const std::optional<QString> date =
        logic_.weekLeft((start ? startWeek_ : endWeek_)->text(), start);
    if (date && !date->isEmpty()) {
        (start ? startDate_ : endDate_)->setText(*date);
    }
}

void AbspostWindow::showClass() {
    lib::showFailure(data::refreshSeatView(ws_, lib::session().term.gvarul).status());
    students_->redraw();
}

void AbspostWindow::clearStudentMarks() {
    text::Result<bool> cleared = marks_.clearAll(lib::session().term.gvarul, lib::ui());
    if (lib::showFailure(cleared.status()).ok() && *cleared) {
        showClass();
    }
}

void AbspostWindow::print() {
    text::Result<NoticeRun> run = logic_.print(options());
    lib::showFailure(run.status());
    if (run) {
        status_->setText(abspostText::kDone);
    }
    classes_->list()->redraw();
    showClass();
}

}  // namespace lumhold::attendreports
