#include "attendance/rostergrid.h"

#include "attendance/classlist.h"
#include "attendance/cleanup.h"
#include "attendance/daywrite.h"
#include "attendance/tables.h"
#include "data/absence.h"
#include "data/catalog.h"
#include "data/classcode.h"
#include "data/seat.h"
#include "data/student.h"
#include "data/timetable.h"
#include "lib/session.h"
#include "lib/settings.h"
#include "text/big5.h"
#include "text/clock.h"
#include "text/rocdate.h"

#include <algorithm>

namespace lumhold::attendance {

using engine::Cursor;
using engine::RecNo;
using text::Result;
using text::Status;

namespace ab = data::absence;

namespace rosterText {

const std::array<QString, 4>& slotBoxes() {
    static const std::array<QString, 4> b = {QStringLiteral("早"), QStringLiteral("升"),
                                             QStringLiteral("午"), QStringLiteral("降")};
    return b;
}

const std::array<QString, 4>& slotBoxTooltips() {
    static const std::array<QString, 4> b = {QStringLiteral("包含早自習"),
                                             QStringLiteral("包含升旗"), QStringLiteral("包含午修"),
                                             QStringLiteral("降旗")};
    return b;
}

QString impossibleDate(int rocYear, int month, int day) {
    return QStringLiteral("沒有 %1/%2/%3 這一天，請重新選擇日期")
        .arg(rocYear)
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'));
}

}  // namespace rosterText

namespace {

const QString kJudgeOption = QStringLiteral("s_autopind");
const QString kAbcdOption = QStringLiteral("s_auto_abcd");

QString shownText(QByteArrayView bytes) {
    return text::decodeBig5(bytes).valueOr(QString::fromLatin1(bytes));
}

// The date the form opens on: yesterday, but the Friday before on a Monday.
QDate openingDate() {
    const QDate today = text::Clock::today();
    return today.addDays(today.dayOfWeek() == Qt::Monday ? -3 : -1);
}

}  // namespace

QString RosterRow::shownName() const {
    return text::trimBlanks(shownText(name));
}

// --- opening ---

RosterGrid::RosterGrid(const DayLayout& layout, engine::Workspace& ws, lib::Ui& ui,
                       EditorLauncher editor)
    : layout_(layout), ws_(ws), ui_(ui), editor_(std::move(editor)) {}

RosterGrid::~RosterGrid() = default;

Result<std::unique_ptr<RosterGrid>> RosterGrid::open(engine::Workspace& ws, lib::Ui& ui,
                                                     EditorLauncher editor) {
    return open(eightPeriodDay(), ws, ui, std::move(editor));
}

Result<std::unique_ptr<RosterGrid>> RosterGrid::open(const DayLayout& layout,
                                                     engine::Workspace& ws, lib::Ui& ui,
                                                     EditorLauncher editor) {
    std::unique_ptr<RosterGrid> g(new RosterGrid(layout, ws, ui, std::move(editor)));
    Result<std::unique_ptr<WorkTableHold>> hold = WorkTableHold::take(ws, ui);
    if (!hold) {
        return hold.status();
    }
    g->hold_ = std::move(*hold);
    if (Status s = g->openTables(); !s.ok()) {
        return lib::showFailure(ui, s);
    }
    Result<std::vector<GridClass>> classes = termClasses(ws, g->term(), WhichClasses::Running);
    if (!classes) {
        return lib::showFailure(ui, classes.status());
    }
    g->classes_ = std::move(*classes);
    g->listPos_ = g->classes_.empty() ? -1 : 0;
    if (layout.startsOnTableRecord) {
        Result<TablePlace> place = classTablePlace(ws, g->classes_);
        if (!place) {
            return lib::showFailure(ui, place.status());
        }
        g->listPos_ = place->index;
        g->betweenClasses_ = !place->onClass;
    }
    g->date_ = openingDate();
    g->spinYear_ = text::rocYear(g->date_.year());
    g->spinMonth_ = g->date_.month();
    g->spinDay_ = g->date_.day();
    if (Status s = g->readOptions(); !s.ok()) {
        return lib::showFailure(ui, s);
    }
    return g;
}

Status RosterGrid::openTables() {
    if (Result<Cursor*> c = data::use(ws_, classTableDef(), data::classes::kTagGradept); !c) {
        return c.status();
    }
    if (Result<Cursor*> c = data::use(ws_, ab::table(), ab::kTagDateClassSeat); !c) {
        return c.status();
    }
    for (const QString& semester : {QStringLiteral("1"), QStringLiteral("2")}) {
        if (Result<Cursor*> c = data::use(ws_, seatTableDef(semester), data::seats::kTagClassSeat);
            !c) {
            return c.status();
        }
    }
    if (Result<Cursor*> c = data::use(ws_, data::perdata::kTable, data::perdata::kTagNumber); !c) {
        return c.status();
    }
    if (Result<Cursor*> c = data::use(ws_, QString::fromLatin1(data::timetable::kLessonsTable));
        !c) {
        return c.status();
    }
    return {};
}

Status RosterGrid::readOptions() {
    Result<bool> judge = lib::readFlag(kJudgeOption);
    if (!judge) {
        return judge.status();
    }
    judge_ = *judge;
    if (layout_.options == DayLayout::Options::JudgeStoredOnExit) {
        // 早升午降 ticked at every opening; no slot boxes, so whole days leave the slots.
        abcd_ = true;
        slots_.fill(false);
        return {};
    }
    Result<bool> abcd = lib::readFlag(kAbcdOption);
    if (!abcd) {
        return abcd.status();
    }
    abcd_ = *abcd;
    if (Status s = readSlotOptions(slots_); !s.ok()) {
        return s;
    }
    return {};
}

data::Term RosterGrid::term() const {
    const lib::TermKeys& keys = lib::session().term;
    return data::Term{keys.gvaryear, keys.gvarul};
}

const GridClass* RosterGrid::current() const {
    return current_ >= 0 && current_ < static_cast<int>(classes_.size())
               ? &classes_[static_cast<std::size_t>(current_)]
               : nullptr;
}

QString RosterGrid::shownClass() const {
    const GridClass* k = current();
    return k != nullptr ? k->shown() : QString();
}

QString RosterGrid::weekday() const {
    return date_.isValid() ? seatGridText::weekdayName(date_) : QString();
}

void RosterGrid::setClassBox(const QString& text) {
    classBox_ = text.left(data::kClass5Width).toUpper();
    changed();
}

Status RosterGrid::setJudgePeriods(bool on) {
    judge_ = on;
    if (layout_.options == DayLayout::Options::JudgeStoredOnExit) {
        // Counts at once: the grid is loaded again, without a save first.
        changed();
        return load();
    }
    return lib::showFailure(ui_, lib::setFlag(kJudgeOption, on));
}

Status RosterGrid::setAutoAbcd(bool on) {
    abcd_ = on;
    if (layout_.options == DayLayout::Options::JudgeStoredOnExit) {
        return {};
    }
    return lib::showFailure(ui_, lib::setFlag(kAbcdOption, on));
}

Status RosterGrid::setSlotBox(int i, bool on) {
    if (layout_.options == DayLayout::Options::JudgeStoredOnExit || i < 0 ||
        i >= static_cast<int>(slots_.size())) {
        return {};
    }
    slots_[static_cast<std::size_t>(i)] = on;
    return lib::showFailure(ui_, lib::setFlag(slotOptions()[static_cast<std::size_t>(i)], on));
}

void RosterGrid::setCurrentRow(int row) {
    if (row >= -1 && row < static_cast<int>(rows_.size())) {
        currentRow_ = row;
    }
}

// --- load ---

Status RosterGrid::load() {
    Result<int> periods = settingsPeriods()();
    if (!periods) {
        return lib::showFailure(ui_, periods.status());
    }
    const GridClass* k = current();
    if (k == nullptr) {
        ui_.stop(lib::kBoxTitle, rosterText::kNoClass);
        return {};
    }
    if (!date_.isValid()) {
        ui_.stop(lib::kBoxTitle, rosterText::impossibleDate(spinYear_, spinMonth_, spinDay_));
        return {};
    }
    if (judge_) {
        Result<std::optional<int>> n =
            attendance::periodCount(ws_, k->clNo, date_, checkedPeriods(*periods, true));
        if (!n) {
            return lib::showFailure(ui_, n.status());
        }
        if (n->has_value()) {
            periodCount_ = **n;
        }
    } else {
        periodCount_ = *periods;
    }

    rows_.clear();
    currentRow_ = -1;
    changed();
    Result<Cursor*> seats =
        data::use(ws_, seatTableDef(lib::session().term.gvarul), data::seats::kTagClassSeat);
    if (!seats) {
        return lib::showFailure(ui_, seats.status());
    }
    Result<Cursor*> people = data::use(ws_, data::perdata::kTable, data::perdata::kTagNumber);
    if (!people) {
        return lib::showFailure(ui_, people.status());
    }
    Result<Cursor*> absence = data::use(ws_, ab::table(), ab::kTagDateClassSeat);
    if (!absence) {
        return lib::showFailure(ui_, absence.status());
    }
    Cursor& sc = **seats;
    const engine::RecordPredicate filter = sc.filter();
    sc.clearFilter();
    const QByteArray clNo = text::fitBytes(k->clNo, data::kClNoWidth);
    Result<bool> at = sc.seek(clNo);
    Status s = at.status();
    std::vector<RecNo> seatRows;
    while (s.ok() && *at && !sc.eof() && sc.orderTag()->keyBeginsWith(sc.recno(), clNo)) {
        seatRows.push_back(sc.recno());
        s = sc.next();
    }
    sc.setFilter(filter);
    if (!s.ok()) {
        return lib::showFailure(ui_, s);
    }
    const int seatField = sc.fieldIndex(u"sc_clno");
    const int stnoField = sc.fieldIndex(u"sc_stno");
    Cursor& pc = **people;
    Cursor& ac = **absence;
    const engine::Tag* dayTag = ac.orderTag();
    // The save finds a seat's record whatever limitation another form has left on the
    // shared tables, so the load must show it the same way: a record hidden here would be
    // deleted by the next save of an empty row.
    const engine::RecordPredicate peopleFilter = pc.filter();
    const engine::RecordPredicate absenceFilter = ac.filter();
    pc.clearFilter();
    ac.clearFilter();
    struct Restore {
        Cursor& pc;
        Cursor& ac;
        const engine::RecordPredicate& pf;
        const engine::RecordPredicate& af;
        ~Restore() {
            pc.setFilter(pf);
            ac.setFilter(af);
        }
    } restore{pc, ac, peopleFilter, absenceFilter};
    for (RecNo n : seatRows) {
        const engine::RecordView r = sc.table().record(n);
        RosterRow row;
        row.cells.resize(static_cast<std::size_t>(layout_.cellCount()));
        row.seat = r.field(seatField).toByteArray();
        row.student = r.field(stnoField).toByteArray();
        Result<bool> person = pc.seek(row.student);
        if (!person) {
            return lib::showFailure(ui_, person.status());
        }
        row.name = *person
                       ? pc.current().field(u"p_name").toByteArray()
                       : text::fitBytes(rosterText::kNoName.toLatin1(), data::kStudentNameWidth);
        const QByteArray key = ab::recordKey(date_, k->class5, row.seat);
        Result<bool> day = ac.seek(key);
        if (!day) {
            return lib::showFailure(ui_, day.status());
        }
        if (*day && dayTag->keyBeginsWith(ac.recno(), key)) {
            const engine::RecordView v = ac.current();
            for (int cell = 0; cell < layout_.cellCount(); ++cell) {
                row.cells[static_cast<std::size_t>(cell)] =
                    cellOf(v.field(layout_.fieldOfCell(cell)));
            }
        }
        rows_.push_back(std::move(row));
    }
    currentRow_ = rows_.empty() ? -1 : 0;
    changed();
    return {};
}

// --- save ---

Status RosterGrid::save() {
    const GridClass* k = current();
    if (k == nullptr || !date_.isValid()) {
        return {};
    }
    Result<Cursor*> absence = data::use(ws_, ab::table(), ab::kTagDateClassSeat);
    if (!absence) {
        return lib::showFailure(ui_, absence.status());
    }
    std::vector<DayCells> days;
    std::vector<QByteArray> names;
    days.reserve(rows_.size());
    names.reserve(rows_.size());
    for (const RosterRow& row : rows_) {
        days.push_back({date_, k->class5, row.seat, row.student, row.cells, &layout_});
        names.push_back(row.name);
    }
    return writeDays(ws_, ui_, **absence, days, names, RecordMatch::FirstOfKey, abcd_);
}

Status RosterGrid::autoSaveFirst() {
    return autoSave_ ? save() : Status();
}

// --- the grid ---

void RosterGrid::setCell(int row, int cell, const QString& text) {
    if (QString* c = dayCellAt(rows_, row, cell)) {
        *c = typedCell(text);
        changed();
    }
}

void RosterGrid::leaveCell(int row, int cell) {
    if (const QString* c = dayCellAt(rows_, row, cell)) {
        warnUnknownCode(ui_, *c);
    }
}

void RosterGrid::rightClick(int row, int cell) {
    setCell(row, cell, chosen_);
}

void RosterGrid::wholeDay(WholeDay action) {
    if (current() == nullptr) {
        ui_.stop(lib::kBoxTitle, rosterText::kNoClass);
        return;
    }
    if (currentRow_ < 0 || currentRow_ >= static_cast<int>(rows_.size())) {
        return;
    }
    applyWholeDay(rows_[static_cast<std::size_t>(currentRow_)].cells, layout_, action, periodCount_,
                  slots_);
    changed();
}

Status RosterGrid::openEditor(int row) {
    const GridClass* k = current();
    if (k == nullptr || row < 0 || row >= static_cast<int>(rows_.size())) {
        return {};
    }
    const RosterRow& r = rows_[static_cast<std::size_t>(row)];
    if (editor_) {
        editor_(EditorStudent{k->class5, r.student, r.seat, shownText(r.name)});
    }
    return load();
}

// --- class and date changes ---

Status RosterGrid::moveTo(int index) {
    listPos_ = index;
    betweenClasses_ = false;
    // The class box shows the class the grid is on (the personal editor takes its class
    // from there), however it was reached: the box, the list or the arrows.
    if (index >= 0 && index < static_cast<int>(classes_.size())) {
        classBox_ = QString::fromLatin1(classes_[static_cast<std::size_t>(index)].class5);
    }
    current_ = index;
    changed();
    return load();
}

Status RosterGrid::chooseClass(int index) {
    if (index < 0 || index >= static_cast<int>(classes_.size())) {
        return {};
    }
    if (Status s = autoSaveFirst(); !s.ok()) {
        return s;
    }
    return moveTo(index);
}

Status RosterGrid::leaveClassBox() {
    const QString typed = text::trimBlanks(classBox_);
    if (typed.isEmpty()) {
        return {};
    }
    if (Status s = autoSaveFirst(); !s.ok()) {
        return s;
    }
    const int found = findTypedClass(classes_, typed);
    if (found < 0) {
        ui_.stop(lib::kBoxTitle, seatGridText::classNotFound(typed));
        return {};
    }
    return moveTo(found);
}

Status RosterGrid::previousClass() {
    if (Status s = autoSaveFirst(); !s.ok()) {
        return s;
    }
    int index = listPos_ - 1;
    if (index < 0) {
        ui_.message({lib::kBoxTitle, lib::Icon::Question, lib::Buttons::Ok, rosterText::kFirst});
        index = classes_.empty() ? -1 : 0;
    }
    if (index < 0) {
        return load();
    }
    return moveTo(index);
}

Status RosterGrid::nextClass() {
    if (Status s = autoSaveFirst(); !s.ok()) {
        return s;
    }
    // Before any class is chosen the evening form's list stands between two classes.
    int index = betweenClasses_ ? listPos_ : listPos_ + 1;
    if (index >= static_cast<int>(classes_.size())) {
        ui_.message({lib::kBoxTitle, lib::Icon::Question, lib::Buttons::Ok, rosterText::kLast});
        index = static_cast<int>(classes_.size()) - 1;
    }
    if (index < 0) {
        return load();
    }
    return moveTo(index);
}

Status RosterGrid::changeDate(int rocYear, int month, int day) {
    if (Status s = autoSaveFirst(); !s.ok()) {
        return s;
    }
    spinYear_ = rocYear;
    spinMonth_ = month;
    spinDay_ = day;
    const QDate d(text::gregorianYear(rocYear), month, day);
    changed();
    if (!d.isValid()) {
        // Neither loaded nor saved until the spinners name a real day again; the grid stays.
        date_ = QDate();
        ui_.stop(lib::kBoxTitle, rosterText::impossibleDate(rocYear, month, day));
        return {};
    }
    date_ = d;
    return autoLoad_ ? load() : Status();
}

// --- tools ---

Status RosterGrid::cleanUp() {
    return cleanUpAbsence(ws_, ui_).status();
}

Status RosterGrid::rebuildTimetable() {
    return rebuildButton(ws_, ui_, term());
}

Status RosterGrid::checkTimetable() {
    Result<int> periods = layout_.checkedPeriods > 0 ? Result<int>(layout_.checkedPeriods)
                                                     : settingsPeriods()();
    if (!periods) {
        return lib::showFailure(ui_, periods.status());
    }
    return periodCheck(ws_, ui_, term(), checkedPeriods(*periods, false)).status();
}

int RosterGrid::checkedPeriods(int settingPeriods, bool forCount) const {
    if (layout_.checkedPeriods > 0) {
        return forCount ? layout_.lastPeriod() : layout_.checkedPeriods;
    }
    return std::clamp(settingPeriods, 0, layout_.lastPeriod());
}

Status RosterGrid::exit() {
    if (Status s = autoSaveFirst(); !s.ok()) {
        return s;
    }
    if (layout_.options == DayLayout::Options::JudgeStoredOnExit) {
        if (Status s = lib::showFailure(ui_, lib::setFlag(kJudgeOption, judge_)); !s.ok()) {
            return s;
        }
    }
    hold_.reset();
    return {};
}

}  // namespace lumhold::attendance
