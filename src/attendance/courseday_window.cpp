#include "attendance/courseday_window.h"

#include "attendance/gridform_parts.h"
#include "attendance/rostergrid.h"
#include "data/courses.h"
#include "lib/window_parts.h"
#include "lib/workspace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace lumhold::attendance {

namespace R = rosterText;
namespace T = courseDayText;

namespace {

enum LeadColumn { SeatColumn, NameColumn };

}  // namespace

std::unique_ptr<QWidget> CourseDayWindow::create() {
    text::Result<std::unique_ptr<CourseDay>> logic = CourseDay::open(lib::workspace(), lib::ui());
    if (!logic) {
        return nullptr;
    }
    return std::make_unique<CourseDayWindow>(std::move(*logic));
}

CourseDayWindow::CourseDayWindow(std::unique_ptr<CourseDay> logic, QWidget* parent)
    : DayEntryWindow(parent), logic_(std::move(logic)) {
    lib::setUpEntryWindow(this, T::kWindowTitle);
    build();
    refresh();
}

CourseDayWindow::~CourseDayWindow() = default;

void CourseDayWindow::build() {
    auto* top = new QHBoxLayout;
    DayNavigation::Actions actions =
        dayActions(*logic_, [this](const text::Status& s) { refresh(s); });
    actions.enterInClassBox = [this] { focusNextChild(); };
    nav_ = new DayNavigation(
        this, logic_->classes(),
        {{seatGridText::kYearLabel, seatGridText::kMonthLabel, seatGridText::kDayLabel,
          R::kYearTooltip, R::kMonthTooltip, R::kDayTooltip},
         Qt::WheelFocus},
        std::move(actions), closing_);
    nav_->addClassPart(top);
    nav_->addSteps(top);
    top->addSpacing(8);

    courseRows_ = new QStandardItemModel(this);
    courseList_ = new QComboBox;
    lib::setUpCodeDropDown(courseList_, courseRows_, 0);
    courseList_->setMinimumContentsLength(16);
    connect(courseList_, &QComboBox::activated, this,
            [this](int index) { refresh(logic_->chooseCourse(index)); });
    top->addWidget(courseList_);
    top->addWidget(new QLabel(T::kCourseBoxLabel));
    courseBox_ = lib::classBox(this, kClassBoxMask, T::kCourseBoxTooltip, this);
    top->addWidget(courseBox_);
    const lib::ClassSteps steps = lib::addClassSteps(
        top, this, seatGridText::kPreviousTooltip, seatGridText::kNextTooltip,
        [this] { refresh(logic_->previousCourse()); }, [this] { refresh(logic_->nextCourse()); });
    previousCourse_ = steps.previous;
    nextCourse_ = steps.next;
    top->addStretch();

    auto* dates = new QHBoxLayout;
    nav_->addDate(dates);
    nav_->addLoad(dates);
    periods_ = new QLineEdit;
    periods_->setReadOnly(true);
    periods_->setToolTip(R::kPeriodCountTooltip);
    periods_->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("000")) + 12);
    dates->addWidget(periods_);
    for (int p = 1; p <= kCoursePeriods; ++p) {
        auto* b = new QCheckBox(T::periodBox(p));
        connect(b, &QCheckBox::toggled, this, [this, p](bool on) {
            logic_->setPeriodBox(p, on);
            refresh();
        });
        boxes_[static_cast<std::size_t>(p - 1)] = b;
        dates->addWidget(b);
    }
    dates->addStretch();

    auto* options = new QHBoxLayout;
    auto box = [&](const QString& caption, const QString& tip, auto action) {
        auto* b = new QCheckBox(caption);
        b->setToolTip(tip);
        connect(b, &QCheckBox::toggled, this, action);
        options->addWidget(b);
        return b;
    };
    judge_ =
        box(R::kJudge, R::kJudgeTooltip, [this](bool on) { refresh(logic_->setJudgePeriods(on)); });
    abcd_ = box(R::kAbcd, R::kAbcdTooltip, [this](bool on) { logic_->setAutoAbcd(on); });
    autoSave_ =
        box(R::kAutoSave, R::kAutoSaveTooltip, [this](bool on) { logic_->setAutoSave(on); });
    autoLoad_ =
        box(R::kAutoLoad, R::kAutoLoadTooltip, [this](bool on) { logic_->setAutoLoad(on); });
    options->addStretch();
    gridform::addToolButtons(options, this,
                             {[this] { refresh(logic_->cleanUp()); },
                              [this] { refresh(logic_->rebuildTimetable()); },
                              [this] { refresh(logic_->checkTimetable()); }});

    auto* codes = new QHBoxLayout;
    codes->addWidget(new QLabel(entryText::kStampLabel));
    chosen_ = gridform::stampBox(this);
    connect(chosen_, &QLineEdit::textEdited, this,
            [this](const QString& t) { logic_->setChosenCode(t); });
    codes->addWidget(chosen_);
    gridform::addStampButtons(codes, this, [this](const QString& code) {
        logic_->setChosenCode(code);
        refresh();
    });
    codes->addStretch();
    auto* wholeDay = new QHBoxLayout;
    wholeDay->addWidget(new QLabel(entryText::kWholeDayLabel));
    gridform::addWholeDayButtons(wholeDay, this, [this](WholeDay action) {
        logic_->wholeDay(action);
        refresh();
    });
    wholeDay->addStretch();

    model_ = new DayGridModel(*this, this);
    grid_ = new QTableView;
    gridform::setUpCodeGrid(
        grid_, model_, this, [this](int row, int cell) { logic_->rightClick(row, cell); },
        [this](int row) { logic_->setCurrentRow(row); });
    grid_->setMinimumHeight(grid_->horizontalHeader()->sizeHint().height() +
                            12 * grid_->verticalHeader()->defaultSectionSize() +
                            grid_->horizontalScrollBar()->sizeHint().height() +
                            2 * grid_->frameWidth());

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    exit_ = new QPushButton(R::kExit);
    exit_->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    connect(exit_, &QPushButton::clicked, this, [this] { pressExit(); });
    bottom->addWidget(exit_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(dates);
    layout->addLayout(options);
    layout->addLayout(codes);
    layout->addLayout(wholeDay);
    layout->addWidget(grid_);
    layout->addLayout(bottom);
    resize(960, 580);
}

bool CourseDayWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == courseBox_) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                focusNextChild();
                return true;
            }
        } else if (event->type() == QEvent::FocusIn) {
            // As in the class box: typing replaces the text from its first place wherever
            // the click landed.
            QMetaObject::invokeMethod(courseBox_, &QLineEdit::selectAll, Qt::QueuedConnection);
        } else if (event->type() == QEvent::FocusOut && !closing_ && lib::leftByPerson(event)) {
            logic_->setCourseBox(courseBox_->text().trimmed());
            refresh(logic_->leaveCourseBox());
        }
    }
    return DayEntryWindow::eventFilter(watched, event);
}

void CourseDayWindow::showCourses() {
    QStringList now;
    for (const OfferedCourse& c : logic_->courses()) {
        now.append(c.shown());
    }
    if (now != shownCourses_) {
        shownCourses_ = now;
        const QSignalBlocker block(courseList_);
        courseRows_->clear();
        for (const OfferedCourse& c : logic_->courses()) {
            courseRows_->appendRow({new QStandardItem(c.shown()),
                                    new QStandardItem(QString::fromLatin1(c.code)),
                                    new QStandardItem(c.name)});
        }
    }
    const QSignalBlocker block(courseList_);
    courseList_->setCurrentIndex(logic_->currentCourse());
    if (courseBox_->text().trimmed() != logic_->courseBox().trimmed()) {
        courseBox_->setText(logic_->courseBox());
    }
}

void CourseDayWindow::refresh(const text::Status&) {
    nav_->show(logic_->currentClass(), logic_->classBox(), logic_->spinYear(), logic_->spinMonth(),
               logic_->spinDay(), logic_->weekday());
    showCourses();
    periods_->setText(QString::number(logic_->periodCount()));
    const std::pair<QCheckBox*, bool> boxes[] = {
        {judge_, logic_->judgePeriods()},
        {abcd_, logic_->autoAbcd()},
        {autoSave_, logic_->autoSave()},
        {autoLoad_, logic_->autoLoad()},
    };
    for (const auto& [b, on] : boxes) {
        const QSignalBlocker block(b);
        b->setChecked(on);
    }
    for (int p = 1; p <= kCoursePeriods; ++p) {
        const QSignalBlocker block(periodBox(p));
        periodBox(p)->setChecked(logic_->periodBox(p));
    }
    if (chosen_->text() != logic_->chosenCode()) {
        chosen_->setText(logic_->chosenCode());
    }
    if (shownVersion_ != logic_->version()) {
        shownVersion_ = logic_->version();
        const int row = logic_->currentRow();
        model_->reload();
        if (row >= 0) {
            grid_->setCurrentIndex(model_->index(row, 2));
        }
    }
}

int CourseDayWindow::rowCount() const {
    return static_cast<int>(logic_->rows().size());
}

QString CourseDayWindow::leadHeading(int column) const {
    return column == SeatColumn ? R::kSeatHeading : R::kNameHeading;
}

QString CourseDayWindow::leadText(int row, int column) const {
    const CourseRow& r = logic_->rows()[static_cast<std::size_t>(row)];
    return column == SeatColumn ? QString::fromLatin1(r.seat) : r.shownName();
}

QString CourseDayWindow::cellText(int row, int cell) const {
    return logic_->rows()[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(cell)];
}

void CourseDayWindow::setCell(int row, int cell, const QString& text) {
    logic_->setCell(row, cell, text);
    shownVersion_ = logic_->version();
}

void CourseDayWindow::leaveCell(int row, int cell) {
    logic_->leaveCell(row, cell);
}

QColor CourseDayWindow::cellBackground(int cell) const {
    const int period = periodOfCell(cell);
    if (period == 0) {
        return {};
    }
    return logic_->periodLit(period) ? QColor::fromRgb(kCoursePeriodColour) : QColor(Qt::white);
}

text::Status CourseDayWindow::exitForm() {
    return logic_->exit();
}

}  // namespace lumhold::attendance
