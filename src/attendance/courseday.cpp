#include "attendance/courseday.h"

#include "attendance/classlist.h"
#include "attendance/cleanup.h"
#include "attendance/daywrite.h"
#include "attendance/rostergrid.h"
#include "attendance/tables.h"
#include "data/absence.h"
#include "data/catalog.h"
#include "data/classcode.h"
#include "data/courses.h"
#include "data/cursor_state.h"
#include "data/student.h"
#include "lib/session.h"
#include "lib/settings.h"
#include "text/big5.h"
#include "text/clock.h"
#include "text/rocdate.h"

#include <algorithm>

namespace lumhold::attendance {

using engine::Cursor;
using text::Result;
using text::Status;

namespace ab = data::absence;
namespace co = data::courses;

namespace courseDayText {

QString courseNotFound(const QString& typed) {
    return QStringLiteral("找不到課程代碼<") + typed + QStringLiteral(">");
}

QString noLessonToday(const QString& shownCourse) {
    return QStringLiteral("您一定搞錯了，今天沒有") + shownCourse + QStringLiteral("課");
}

QString periodBox(int period) {
    return QString::number(period);
}

}  // namespace courseDayText

namespace {

const QString kJudgeOption = QStringLiteral("s_autopind");

QString shownText(QByteArrayView bytes) {
    return text::decodeBig5(bytes).valueOr(QString::fromLatin1(bytes));
}

// The date the form opens on: yesterday, but the Friday before on a Monday.
QDate openingDate() {
    const QDate today = text::Clock::today();
    return today.addDays(today.dayOfWeek() == Qt::Monday ? -3 : -1);
}

}  // namespace

QString OfferedCourse::shown() const {
    return text::trimBlanks(QString::fromLatin1(code) + u' ' + name, text::TrimSide::Right);
}

QString CourseRow::shownName() const {
    return text::trimBlanks(shownText(name));
}

// --- opening ---

CourseDay::CourseDay(engine::Workspace& ws, lib::Ui& ui, PeriodsSource periods)
    : ws_(ws), ui_(ui), periods_(std::move(periods)) {}

CourseDay::~CourseDay() = default;

Result<std::unique_ptr<CourseDay>> CourseDay::open(engine::Workspace& ws, lib::Ui& ui,
                                                   PeriodsSource periods) {
    std::unique_ptr<CourseDay> f(new CourseDay(ws, ui, std::move(periods)));
    Result<std::unique_ptr<WorkTableHold>> hold = WorkTableHold::take(ws, ui);
    if (!hold) {
        return hold.status();
    }
    f->hold_ = std::move(*hold);
    if (Status s = f->openTables(); !s.ok()) {
        return lib::showFailure(ui, s);
    }
    Result<std::vector<GridClass>> classes = termClasses(ws, f->term(), WhichClasses::Running);
    if (!classes) {
        return lib::showFailure(ui, classes.status());
    }
    f->classes_ = std::move(*classes);
    f->listPos_ = f->classes_.empty() ? -1 : 0;
    f->date_ = openingDate();
    f->spinYear_ = text::rocYear(f->date_.year());
    f->spinMonth_ = f->date_.month();
    f->spinDay_ = f->date_.day();
    Result<bool> judge = lib::readFlag(kJudgeOption);
    if (!judge) {
        return lib::showFailure(ui, judge.status());
    }
    f->judge_ = *judge;
    return f;
}

Status CourseDay::openTables() {
    LUMHOLD_TRY(data::use(ws_, classTableDef(), data::classes::kTagGradept));
    LUMHOLD_TRY(data::use(ws_, ab::table(), ab::kTagDateClassStudent));
    LUMHOLD_TRY(data::use(ws_, co::kOfferings, co::kTagOffering));
    LUMHOLD_TRY(data::use(ws_, co::kRosters, co::kTagRoster));
    LUMHOLD_TRY(data::use(ws_, data::perdata::kTable, data::perdata::kTagNumber));
    return {};
}

data::Term CourseDay::term() const {
    const lib::TermKeys& keys = lib::session().term;
    return data::Term{keys.gvaryear, keys.gvarul};
}

const GridClass* CourseDay::current() const {
    return class_ >= 0 && class_ < static_cast<int>(classes_.size())
               ? &classes_[static_cast<std::size_t>(class_)]
               : nullptr;
}

QString CourseDay::shownClass() const {
    const GridClass* k = current();
    return k != nullptr ? k->shown() : QString();
}

void CourseDay::setClassBox(const QString& text) {
    classBox_ = text.left(data::kClass5Width).toUpper();
    changed();
}

void CourseDay::setCourseBox(const QString& text) {
    courseBox_ = text.left(co::kCourseWidth).toUpper();
    changed();
}

int CourseDay::currentCourse() const {
    return coursePos_;
}

QString CourseDay::weekday() const {
    return date_.isValid() ? seatGridText::weekdayName(date_) : QString();
}

bool CourseDay::periodBox(int period) const {
    return period >= 1 && period <= kCoursePeriods && boxes_[static_cast<std::size_t>(period - 1)];
}

void CourseDay::setPeriodBox(int period, bool on) {
    if (period >= 1 && period <= kCoursePeriods) {
        boxes_[static_cast<std::size_t>(period - 1)] = on;
        changed();
    }
}

bool CourseDay::periodLit(int period) const {
    return period >= 1 && period <= kCoursePeriods && lit_[static_cast<std::size_t>(period - 1)];
}

void CourseDay::setCurrentRow(int row) {
    if (row >= -1 && row < static_cast<int>(rows_.size())) {
        currentRow_ = row;
    }
}

Status CourseDay::setJudgePeriods(bool on) {
    judge_ = on;
    changed();
    return load();
}

// --- courses ---

Status CourseDay::readCourses() {
    courses_.clear();
    coursePos_ = -1;
    const GridClass* k = current();
    if (k == nullptr) {
        return {};
    }
    LUMHOLD_TRY_ASSIGN(Cursor* const c, data::use(ws_, co::kOfferings, co::kTagOffering));
    LUMHOLD_TRY(c->refresh());
    data::KeepCursorState keep(*c);
    c->clearFilter();
    const QByteArray clNo = text::fitBytes(k->clNo, data::kClNoWidth);
    LUMHOLD_TRY_ASSIGN(bool found, c->seek(clNo));
    const int codeField = c->fieldIndex(u"ta_clno");
    const int nameField = c->fieldIndex(u"ta_clna");
    while (found && !c->eof() && c->orderTag()->keyBeginsWith(c->recno(), clNo)) {
        const engine::RecordView r = c->current();
        const QByteArray code = r.field(codeField).toByteArray();
        // Courses whose code begins with "A" are not entered by course.
        if (!code.startsWith('A')) {
            courses_.push_back({code, text::trimBlanks(shownText(r.field(nameField)))});
        }
        LUMHOLD_TRY(c->next());
    }
    for (std::size_t i = 0; i < courses_.size(); ++i) {
        if (!course_.isEmpty() && courses_[i].code == course_) {
            coursePos_ = static_cast<int>(i);
        }
    }
    return {};
}

// --- load ---

void CourseDay::emptyGrid() {
    rows_.clear();
    currentRow_ = -1;
    loaded_ = QDate();
    changed();
}

Status CourseDay::load() {
    const GridClass* k = current();
    if (k == nullptr) {
        ui_.stop(lib::kBoxTitle, rosterText::kNoClass);
        return {};
    }
    if (course_.isEmpty()) {
        return {};
    }
    if (!date_.isValid()) {
        ui_.stop(lib::kBoxTitle, rosterText::impossibleDate(spinYear_, spinMonth_, spinDay_));
        return {};
    }
    Result<int> periods = periods_();
    if (!periods) {
        return lib::showFailure(ui_, periods.status());
    }
    std::array<bool, kCoursePeriods> flagged{};
    int flaggedCount = 0;
    if (judge_) {
        Result<std::optional<CourseWalk>> walk = courseWalk(ws_, k->clNo, date_, course_);
        if (!walk) {
            return lib::showFailure(ui_, walk.status());
        }
        if (walk->has_value()) {
            flagged = (*walk)->flagged;
            flaggedCount = (*walk)->flaggedCount;
            periodCount_ = (*walk)->periods;
        }
    } else {
        periodCount_ = *periods;
    }
    const bool anyBox = std::find(boxes_.begin(), boxes_.end(), true) != boxes_.end();
    if (flaggedCount == 0 && !anyBox) {
        emptyGrid();
        lit_.fill(false);
        const int at = currentCourse();
        const QString shown = at >= 0 ? courses_[static_cast<std::size_t>(at)].shown()
                                      : text::trimBlanks(QString::fromLatin1(course_));
        ui_.stop(lib::kBoxTitle, courseDayText::noLessonToday(shown));
        return {};
    }
    lit_ = flaggedCount > 0 ? flagged : boxes_;

    emptyGrid();
    auto run = [&]() -> Status {
        LUMHOLD_TRY_ASSIGN(Cursor* const roster, data::use(ws_, co::kRosters, co::kTagRoster));
        LUMHOLD_TRY_ASSIGN(Cursor* const people,
                           data::use(ws_, data::perdata::kTable, data::perdata::kTagNumber));
        LUMHOLD_TRY_ASSIGN(Cursor* const absence,
                           data::use(ws_, ab::table(), ab::kTagDateClassStudent));
        LUMHOLD_TRY(roster->refresh());
        LUMHOLD_TRY(absence->refresh());
        // The rows are read and the records found whatever limitation another form has
        // left on the shared tables: a record hidden here would be deleted by the next save
        // of an empty row.
        data::KeepCursorState keepRoster(*roster);
        data::KeepCursorState keepPeople(*people);
        data::KeepCursorState keepAbsence(*absence);
        roster->clearFilter();
        people->clearFilter();
        absence->clearFilter();
        const QByteArray key = co::offeringKey(k->clNo, course_);
        LUMHOLD_TRY_ASSIGN(bool found, roster->seek(key));
        const int seatField = roster->fieldIndex(u"sc_clno");
        const int stnoField = roster->fieldIndex(u"sc_stno");
        const int ownField = roster->fieldIndex(u"ocl_no");
        const DayLayout& layout = eightPeriodDay();
        while (found && !roster->eof() && roster->orderTag()->keyBeginsWith(roster->recno(), key)) {
            const engine::RecordView r = roster->current();
            CourseRow row;
            row.seat = r.field(seatField).toByteArray();
            row.student = r.field(stnoField).toByteArray();
            row.class5 = text::midBytes(r.field(ownField), 2, data::kClass5Width);
            LUMHOLD_TRY_ASSIGN(const bool person, people->seek(row.student));
            row.name =
                person ? people->current().field(u"p_name").toByteArray()
                       : text::fitBytes(rosterText::kNoName.toLatin1(), data::kStudentNameWidth);
            const QByteArray day = ab::dayKey(date_, row.class5) + text::fitBytes(row.student, 8);
            LUMHOLD_TRY_ASSIGN(const bool stored, absence->seek(day));
            if (stored && absence->orderTag()->keyBeginsWith(absence->recno(), day)) {
                const engine::RecordView v = absence->current();
                for (int cell = 0; cell < kDayCells; ++cell) {
                    row.cells[static_cast<std::size_t>(cell)] =
                        cellOf(v.field(layout.fieldOfCell(cell)));
                }
            }
            rows_.push_back(std::move(row));
            LUMHOLD_TRY(roster->next());
        }
        return {};
    };
    const Status s = run();
    loaded_ = date_;
    currentRow_ = rows_.empty() ? -1 : 0;
    changed();
    return lib::showFailure(ui_, s);
}

// --- save ---

Status CourseDay::save() {
    if (!loaded_.isValid() || rows_.empty()) {
        return {};
    }
    Result<Cursor*> absence = data::use(ws_, ab::table(), ab::kTagDateClassStudent);
    if (!absence) {
        return lib::showFailure(ui_, absence.status());
    }
    std::vector<DayCells> days;
    std::vector<QByteArray> names;
    for (const CourseRow& row : rows_) {
        if (text::trimBlankBytes(row.student).isEmpty()) {
            continue;
        }
        days.push_back({loaded_, row.class5, row.seat, row.student,
                        std::vector<QString>(row.cells.begin(), row.cells.end()),
                        &eightPeriodDay()});
        names.push_back(row.name);
    }
    return writeDays(ws_, ui_, **absence, days, names, RecordMatch::StudentOfDay, abcd_);
}

Status CourseDay::autoSaveFirst() {
    return autoSave_ ? save() : Status();
}

// --- the grid ---

void CourseDay::setCell(int row, int cell, const QString& text) {
    if (QString* c = dayCellAt(rows_, row, cell)) {
        *c = typedCell(text);
        changed();
    }
}

void CourseDay::leaveCell(int row, int cell) {
    if (const QString* c = dayCellAt(rows_, row, cell)) {
        warnUnknownCode(ui_, *c);
    }
}

void CourseDay::rightClick(int row, int cell) {
    setCell(row, cell, chosen_);
}

void CourseDay::wholeDay(WholeDay action) {
    if (current() == nullptr) {
        ui_.stop(lib::kBoxTitle, rosterText::kNoClass);
        return;
    }
    if (currentRow_ < 0 || currentRow_ >= static_cast<int>(rows_.size())) {
        return;
    }
    // The periods of the day only, never the extra slots.
    applyWholeDay(rows_[static_cast<std::size_t>(currentRow_)].cells, action,
                  std::min(periodCount_, kCoursePeriods), {false, false, false, false});
    changed();
}

// --- class, course and date ---

Status CourseDay::moveToClass(int index) {
    listPos_ = index;
    class_ = index;
    if (const GridClass* k = current()) {
        classBox_ = QString::fromLatin1(k->class5);
    }
    changed();
    return lib::showFailure(ui_, readCourses());
}

Status CourseDay::chooseClass(int index) {
    if (index < 0 || index >= static_cast<int>(classes_.size())) {
        return {};
    }
    LUMHOLD_TRY(autoSaveFirst());
    return moveToClass(index);
}

Status CourseDay::leaveClassBox() {
    const QString typed = text::trimBlanks(classBox_);
    if (typed.isEmpty()) {
        return {};
    }
    LUMHOLD_TRY(autoSaveFirst());
    const int found = findTypedClass(classes_, typed);
    if (found < 0) {
        ui_.stop(lib::kBoxTitle, seatGridText::classNotFound(typed));
        return {};
    }
    return moveToClass(found);
}

Status CourseDay::previousClass() {
    LUMHOLD_TRY(autoSaveFirst());
    int index = listPos_ - 1;
    if (index < 0) {
        ui_.message({lib::kBoxTitle, lib::Icon::Question, lib::Buttons::Ok, rosterText::kFirst});
        index = classes_.empty() ? -1 : 0;
    }
    if (index < 0) {
        return {};
    }
    LUMHOLD_TRY(moveToClass(index));
    return load();
}

Status CourseDay::nextClass() {
    LUMHOLD_TRY(autoSaveFirst());
    int index = listPos_ + 1;
    if (index >= static_cast<int>(classes_.size())) {
        ui_.message({lib::kBoxTitle, lib::Icon::Question, lib::Buttons::Ok, rosterText::kLast});
        index = static_cast<int>(classes_.size()) - 1;
    }
    if (index < 0) {
        return {};
    }
    LUMHOLD_TRY(moveToClass(index));
    return load();
}

Status CourseDay::takeCourse(int index) {
    coursePos_ = index;
    course_ = courses_[static_cast<std::size_t>(index)].code;
    courseBox_ = QString::fromLatin1(course_);
    changed();
    return load();
}

Status CourseDay::chooseCourse(int index) {
    if (index < 0 || index >= static_cast<int>(courses_.size())) {
        return {};
    }
    LUMHOLD_TRY(autoSaveFirst());
    return takeCourse(index);
}

Status CourseDay::leaveCourseBox() {
    const QString typed = text::trimBlanks(courseBox_);
    if (typed.isEmpty()) {
        return {};
    }
    LUMHOLD_TRY(autoSaveFirst());
    const QByteArray code = typed.toLatin1();
    for (std::size_t i = 0; i < courses_.size(); ++i) {
        if (courses_[i].code.startsWith(code)) {
            return takeCourse(static_cast<int>(i));
        }
    }
    ui_.stop(lib::kBoxTitle, courseDayText::courseNotFound(typed));
    return {};
}

Status CourseDay::previousCourse() {
    LUMHOLD_TRY(autoSaveFirst());
    if (coursePos_ <= 0) {
        ui_.message({lib::kBoxTitle, lib::Icon::Question, lib::Buttons::Ok, rosterText::kFirst});
        return courses_.empty() ? Status() : takeCourse(0);
    }
    return takeCourse(coursePos_ - 1);
}

Status CourseDay::nextCourse() {
    LUMHOLD_TRY(autoSaveFirst());
    const int last = static_cast<int>(courses_.size()) - 1;
    if (coursePos_ >= last) {
        ui_.message({lib::kBoxTitle, lib::Icon::Question, lib::Buttons::Ok, rosterText::kLast});
        return last < 0 ? Status() : takeCourse(last);
    }
    return takeCourse(coursePos_ + 1);
}

Status CourseDay::changeDate(int rocYear, int month, int day) {
    // Saved under the date the rows were loaded for.
    LUMHOLD_TRY(autoSaveFirst());
    spinYear_ = rocYear;
    spinMonth_ = month;
    spinDay_ = day;
    const QDate d(text::gregorianYear(rocYear), month, day);
    changed();
    if (!d.isValid()) {
        date_ = QDate();
        emptyGrid();
        ui_.stop(lib::kBoxTitle, rosterText::impossibleDate(rocYear, month, day));
        return {};
    }
    date_ = d;
    if (autoLoad_) {
        return load();
    }
    // The rows belong to the day they were loaded for: none of them stays on show under
    // another date.
    emptyGrid();
    return {};
}

// --- tools ---

Status CourseDay::cleanUp() {
    return cleanUpAbsence(ws_, ui_).status();
}

Status CourseDay::rebuildTimetable() {
    return rebuildButton(ws_, ui_, term());
}

Status CourseDay::checkTimetable() {
    return periodCheck(ws_, ui_, term()).status();
}

Status CourseDay::exit() {
    LUMHOLD_TRY(autoSaveFirst());
    if (Status s = lib::setFlag(kJudgeOption, judge_); !s.ok()) {
        return lib::showFailure(ui_, s);
    }
    hold_.reset();
    return {};
}

}  // namespace lumhold::attendance
