// The club attendance form (see grpabs.h).
#include "clubs/grpabs.h"

#include "attendance/cleanup.h"
#include "attendance/daywrite.h"
#include "attendance/rostergrid.h"
#include "attendance/seatgrid.h"
#include "clubs/grpbase.h"
#include "data/absence.h"
#include "data/catalog.h"
#include "data/classcode.h"
#include "data/grpbase.h"
#include "data/seat.h"
#include "data/student.h"
#include "data/timetable.h"
#include "text/big5.h"
#include "text/clock.h"
#include "text/rocdate.h"

#include <QHash>

#include <algorithm>
#include <optional>

namespace lumhold::clubs {

using engine::Cursor;
using engine::RecNo;
using text::Result;
using text::Status;

namespace ab = data::absence;
namespace att = attendance;

namespace grpabsText {
QString clubNotFound(const lib::TermKeys& term, const QString& typed) {
    return QStringLiteral("找不到社團代碼<") + term.gvaryear + term.gvarul + QStringLiteral("-") +
           typed + QStringLiteral(">");
}
QString askOtherDate(const QDate& loaded, const QDate& now) {
    return QStringLiteral("畫面上是 ") + text::dateDisplayText(loaded) +
           QStringLiteral(" 的缺曠資料，確定要存入 ") + text::dateDisplayText(now) +
           QStringLiteral(" 嗎?");
}
}  // namespace grpabsText

namespace {

QString shownText(QByteArrayView bytes) {
    return text::decodeBig5(bytes).valueOr(QString::fromLatin1(bytes));
}

// Keeps the filter a form left on a shared table while the load reads past it.
class PastFilter {
  public:
    explicit PastFilter(Cursor& c) : c_(c), filter_(c.filter()) { c.clearFilter(); }
    ~PastFilter() { c_.setFilter(filter_); }
    PastFilter(const PastFilter&) = delete;
    PastFilter& operator=(const PastFilter&) = delete;

  private:
    Cursor& c_;
    engine::RecordPredicate filter_;
};

}  // namespace

QString ListedClub::shown() const {
    return QString::fromLatin1(number) + QLatin1Char(' ') + name;
}

QString ClubDayRow::shownName() const {
    return text::trimBlanks(shownText(name), text::TrimSide::Right);
}

QByteArray memberName(QByteArrayView className, QByteArrayView studentName) {
    const QByteArray joined = text::fitBytes(className, data::kClassNameWidth) + "-" +
                              text::trimBlankBytes(studentName, text::TrimSide::Right);
    return text::fitBytes(joined, 18);
}

ClubAttendance::~ClubAttendance() = default;

Result<std::unique_ptr<ClubAttendance>> ClubAttendance::open(engine::Workspace& ws, lib::Ui& ui) {
    std::unique_ptr<ClubAttendance> f(new ClubAttendance(ws, ui));
    f->term_ = lib::session().term;
    Result<std::unique_ptr<att::WorkTableHold>> hold = att::WorkTableHold::take(ws, ui);
    if (!hold) {
        return hold.status();
    }
    f->hold_ = std::move(*hold);
    if (Status s = f->openTables(); !s.ok()) {
        return lib::showFailure(ui, s);
    }
    const QDate yesterday = text::Clock::today().addDays(-1);
    f->listPos_ = f->clubs_.empty() ? -1 : 0;
    f->date_ = yesterday;
    f->spinYear_ = text::rocYear(yesterday.year());
    f->spinMonth_ = yesterday.month();
    f->spinDay_ = yesterday.day();
    return f;
}

Status ClubAttendance::openTables() {
    LUMHOLD_TRY(data::use(ws_, data::classes::kTable, data::classes::kTagClNo).status());
    LUMHOLD_TRY(data::use(ws_, ab::table(), ab::kTagDateClassSeat).status());
    for (const char16_t* semester : {u"1", u"2"}) {
        LUMHOLD_TRY(data::use(ws_, data::seatTableFor(semester), data::seats::kTagClassSeat).status());
    }
    LUMHOLD_TRY(data::use(ws_, data::perdata::kTable, data::perdata::kTagNumber).status());
    LUMHOLD_TRY(data::use(ws_, QString::fromLatin1(data::timetable::kLessonsTable)).status());
    LUMHOLD_TRY_ASSIGN(Cursor * clubs, data::use(ws_, data::grpbase::table(), data::grpbase::kTag));
    const QByteArray yrul = termKey(term_);
    clubs->setFilter([yrul](const engine::RecordView& r) { return r.field(u"gp_yrul") == yrul; });
    LUMHOLD_TRY(clubs->first());
    LUMHOLD_TRY_ASSIGN(std::vector<RecNo> rows, clubs->rows());
    clubs_.clear();
    for (RecNo n : rows) {
        const engine::RecordView r = clubs->table().record(n);
        clubs_.push_back({r.field(u"gp_no").toByteArray(),
                          text::trimBlanks(shownText(r.field(u"gp_name")))});
    }
    return {};
}

QString ClubAttendance::shownClub() const {
    return current_ >= 0 ? clubs_[static_cast<std::size_t>(current_)].shown() : QString();
}

QString ClubAttendance::weekday() const {
    return date_.isValid() ? att::seatGridText::weekdayName(date_) : QString();
}

// --- the grid ---

void ClubAttendance::setCell(int row, int cell, const QString& text) {
    if (QString* c = att::dayCellAt(rows_, row, cell)) {
        *c = att::typedCell(text);
        changed();
    }
}

void ClubAttendance::leaveCell(int row, int cell) {
    if (const QString* c = att::dayCellAt(rows_, row, cell)) {
        att::warnUnknownCode(ui_, *c);
    }
}

void ClubAttendance::rightClick(int row, int cell) {
    setCell(row, cell, chosen_);
}

// --- load and save ---

Status ClubAttendance::load() {
    if (current_ < 0) {
        ui_.stop(lib::kBoxTitle, grpabsText::kNoClub);
        return {};
    }
    if (!date_.isValid()) {
        ui_.stop(lib::kBoxTitle, att::rosterText::impossibleDate(spinYear_, spinMonth_, spinDay_));
        return {};
    }
    const QByteArray club = clubs_[static_cast<std::size_t>(current_)].number;
    rows_.clear();
    loadedDate_ = QDate();
    changed();
    Cursor* before = ws_.current();
    Result<Cursor*> opened = [&]() -> Result<Cursor*> {
        LUMHOLD_TRY_ASSIGN(Cursor * classes,
                           data::use(ws_, data::classes::kTable, data::classes::kTagClNo));
        LUMHOLD_TRY_ASSIGN(Cursor * people,
                           data::use(ws_, data::perdata::kTable, data::perdata::kTagNumber));
        LUMHOLD_TRY_ASSIGN(Cursor * absence, data::use(ws_, ab::table(), ab::kTagDateClassSeat));
        LUMHOLD_TRY_ASSIGN(Cursor * seats, data::use(ws_, data::seatTableFor(term_.gvarul),
                                                     data::seats::kTagClassSeat));
        // The load's selection of the seat list is its own: the list is read past any
        // filter and left with the one it had; so are the look-up tables, whose rows the
        // save finds whatever another form left on them.
        const PastFilter keepSeats(*seats);
        const PastFilter keepClasses(*classes);
        const PastFilter keepPeople(*people);
        const PastFilter keepAbsence(*absence);
        const Cursor::Position seatAt = seats->position();
        LUMHOLD_TRY_ASSIGN(std::vector<RecNo> order, seats->rows());
        seats->restore(seatAt);
        QHash<QByteArray, QByteArray> classNames;
        for (RecNo n : order) {
            const engine::RecordView r = seats->table().record(n);
            if (!ofTerm(r.field(u"sc_no"), term_) || r.field(u"sc_grpno") != club) {
                continue;
            }
            ClubDayRow row;
            const QByteArray clNo = r.field(u"sc_no").toByteArray();
            row.class5 = clNo.mid(2, data::kClass5Width);
            row.seat = r.field(u"sc_clno").toByteArray();
            row.student = r.field(u"sc_stno").toByteArray();
            if (!classNames.contains(clNo)) {
                LUMHOLD_TRY_ASSIGN(bool found, classes->seek(clNo));
                classNames.insert(clNo, found ? classes->current().field(u"cl_name").toByteArray()
                                              : QByteArray());
            }
            LUMHOLD_TRY_ASSIGN(bool person, people->seek(row.student));
            const QByteArray name = person ? people->current().field(u"p_name").toByteArray()
                                           : att::rosterText::kNoName.toLatin1();
            row.name = memberName(classNames.value(clNo), name);
            row.cells.resize(att::kDayCells);
            const att::DayCells day{date_, row.class5, row.seat, row.student, row.cells};
            LUMHOLD_TRY_ASSIGN(std::optional<RecNo> record,
                               att::findDayRecord(*absence, day, att::RecordMatch::FirstOfKey));
            if (record) {
                const engine::RecordView v = absence->table().record(*record);
                for (int cell = 0; cell < att::kDayCells; ++cell) {
                    row.cells[static_cast<std::size_t>(cell)] = att::cellOf(v.field(att::fieldOfCell(cell)));
                }
            }
            rows_.push_back(std::move(row));
        }
        return seats;
    }();
    if (before != nullptr) {
        (void)ws_.select(before->alias());
    }
    changed();
    if (!opened) {
        return lib::showFailure(ui_, opened.status());
    }
    loadedDate_ = date_;
    return {};
}

Status ClubAttendance::save() {
    if (!date_.isValid() || rows_.empty()) {
        return {};
    }
    if (loadedDate_.isValid() && loadedDate_ != date_ &&
        !ui_.askYesNo(lib::kBoxTitle, grpabsText::askOtherDate(loadedDate_, date_),
                      lib::Icon::Question)) {
        return {};
    }
    Result<Cursor*> absence = data::use(ws_, ab::table(), ab::kTagDateClassSeat);
    if (!absence) {
        return lib::showFailure(ui_, absence.status());
    }
    std::vector<att::DayCells> days;
    std::vector<QByteArray> names;
    for (const ClubDayRow& row : rows_) {
        days.push_back({date_, row.class5, row.seat, row.student, row.cells});
        names.push_back(row.name);
    }
    const Status written = att::writeDays(ws_, ui_, **absence, days, names,
                                          att::RecordMatch::FirstOfKey, /*autoAbcd=*/true);
    if (written.ok()) {
        loadedDate_ = date_;
    }
    return written;
}

Status ClubAttendance::autoSaveFirst() {
    return autoSave_ ? save() : Status();
}

// --- club and date changes ---

Status ClubAttendance::moveTo(int index) {
    current_ = index;
    listPos_ = index;
    clubBox_ = QString::fromLatin1(clubs_[static_cast<std::size_t>(index)].number).trimmed();
    changed();
    return load();
}

Status ClubAttendance::chooseClub(int index) {
    if (index < 0 || index >= static_cast<int>(clubs_.size())) {
        return {};
    }
    LUMHOLD_TRY(autoSaveFirst());
    return moveTo(index);
}

Status ClubAttendance::leaveClubBox() {
    const QString typed = clubBox_.trimmed();
    if (typed.isEmpty()) {
        return {};
    }
    LUMHOLD_TRY(autoSaveFirst());
    const QByteArray code = typed.toLatin1().leftJustified(data::grpbase::kNumberWidth, ' ', true);
    const auto found = std::find_if(clubs_.begin(), clubs_.end(),
                                    [&](const ListedClub& c) { return c.number == code; });
    if (found == clubs_.end()) {
        ui_.stop(lib::kBoxTitle, grpabsText::clubNotFound(term_, typed));
        return {};
    }
    return moveTo(static_cast<int>(found - clubs_.begin()));
}

Status ClubAttendance::previousClub() {
    LUMHOLD_TRY(autoSaveFirst());
    int index = listPos_ - 1;
    if (index < 0) {
        ui_.message({lib::kBoxTitle, lib::Icon::Question, lib::Buttons::Ok, att::rosterText::kFirst});
        index = clubs_.empty() ? -1 : 0;
    }
    if (index < 0) {
        return load();
    }
    return moveTo(index);
}

Status ClubAttendance::nextClub() {
    LUMHOLD_TRY(autoSaveFirst());
    int index = listPos_ + 1;
    if (index >= static_cast<int>(clubs_.size())) {
        ui_.message({lib::kBoxTitle, lib::Icon::Question, lib::Buttons::Ok, att::rosterText::kLast});
        index = static_cast<int>(clubs_.size()) - 1;
    }
    if (index < 0) {
        return load();
    }
    return moveTo(index);
}

Status ClubAttendance::changeDate(int rocYear, int month, int day) {
    // The grid is saved under the date it was loaded for; once the date has moved past it
    // (the load box cleared), the steps on the way write nothing.
    if (loadedDate_.isValid() && loadedDate_ == date_) {
        LUMHOLD_TRY(autoSaveFirst());
    }
    spinYear_ = rocYear;
    spinMonth_ = month;
    spinDay_ = day;
    const QDate d(text::gregorianYear(rocYear), month, day);
    changed();
    if (!d.isValid()) {
        date_ = QDate();
        ui_.stop(lib::kBoxTitle, att::rosterText::impossibleDate(rocYear, month, day));
        return {};
    }
    date_ = d;
    return autoLoad_ ? load() : Status();
}

Status ClubAttendance::cleanUp() {
    return att::cleanUpAbsence(ws_, ui_, grpabsText::kCleanDone).status();
}

Status ClubAttendance::exit() {
    LUMHOLD_TRY(autoSaveFirst());
    hold_.reset();
    return {};
}

}  // namespace lumhold::clubs
