#include "attendance/seatgrid.h"

#include "attendance/classlist.h"
#include "attendance/cleanup.h"
#include "attendance/tables.h"
#include "data/classcode.h"
#include "data/seat.h"
#include "lib/session.h"
#include "lib/settings.h"
#include "text/big5.h"
#include "text/clock.h"
#include "text/result.h"
#include "text/rocdate.h"

#include <map>
#include <optional>

namespace lumhold::attendance {

using engine::Cursor;
using engine::RecNo;
using text::Result;
using text::Status;

namespace ab = data::absence;

namespace seatGridText {

const QStringList& periodButtons() {
    static const QStringList words = {
        QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"), QStringLiteral("四"),
        QStringLiteral("五"), QStringLiteral("六"), QStringLiteral("七"), QStringLiteral("八")};
    return words;
}

const QStringList& extraRowLabels() {
    static const QStringList words = [] {
        QStringList w;
        for (ab::ExtraSlot s : ab::kExtraSlots) {
            w << ab::extraSlotWord(s);
        }
        return w;
    }();
    return words;
}

QString weekdayName(const QDate& date) {
    static const char16_t* const names[] = {u"星期日", u"星期一", u"星期二", u"星期三",
                                            u"星期四", u"星期五", u"星期六"};
    const int d = text::weekdayDigit(date);
    return d < 0 ? QString() : QString::fromUtf16(names[d]);
}

QString classNotFound(const QString& typed) {
    return QStringLiteral("找不到班級代碼<") + typed + QStringLiteral(">");
}

QString rowOverflow(const QString& row, const QStringList& seats) {
    return row + QStringLiteral("超過%1筆，未能顯示的座號：").arg(kBoxesPerRow) +
           seats.join(QLatin1Char(' '));
}

}  // namespace seatGridText

namespace {

int openGrids = 0;

QString rowName(int row) {
    return row < kPeriodRows ? QStringLiteral("第%1節").arg(seatGridText::periodButtons()[row])
                             : seatGridText::extraRowLabels()[row - kPeriodRows];
}

QString trimmed(const QString& s) {
    return text::trimBlanks(s);
}

// The stored seat as a box shows it: "05 " gives "05".
QString shownSeat(QByteArrayView seat) {
    return trimmed(text::decodeBig5(seat).valueOr(QString::fromLatin1(seat)));
}

}  // namespace

QString seatPartForSave(const QString& boxText) {
    QString t = trimmed(boxText);
    if (t.startsWith(u'B') || t.startsWith(u'D')) {
        t = trimmed(t.mid(1));
    }
    // A longer text is no seat and is kept whole, so the seat list does not find it: cut
    // to three characters, "1050" would mark the student of seat 105.
    return t.size() == 1 ? QStringLiteral("0") + t : t;
}

QString seatPartForCheck(const QString& boxText) {
    const QString t = trimmed(boxText);
    if (t.contains(u'B') || t.contains(u'D')) {
        return trimmed(t.mid(1, 3));
    }
    return t;
}

std::optional<int> tMaxP() {
    return openGrids > 0 ? std::optional<int>(kBoxesPerRow) : std::nullopt;
}

QString GridClass::shown() const {
    return text::decodeBig5(class5).valueOr(QString::fromLatin1(class5)) + QLatin1Char(' ') + name;
}

PeriodsSource settingsPeriods() {
    return []() -> Result<int> {
        Result<lib::Settings> s = lib::readSettings();
        if (!s) {
            return s.status();
        }
        const std::optional<double> n = s->numberOrDefault(QStringLiteral("s_pind"));
        if (!n) {
            return Status::invalidArgument(
                QStringLiteral("%1: 沒有每天統計節數 s_pind").arg(lib::settingsPath()));
        }
        return static_cast<int>(*n);
    };
}

// --- opening ---

SeatGrid::SeatGrid(engine::Workspace& ws, lib::Ui& ui, PeriodsSource periods)
    : ws_(ws), ui_(ui), periods_(std::move(periods)) {
    ++openGrids;
}

SeatGrid::~SeatGrid() {
    --openGrids;
}

Result<std::unique_ptr<SeatGrid>> SeatGrid::open(engine::Workspace& ws, lib::Ui& ui,
                                                 PeriodsSource periods) {
    std::unique_ptr<SeatGrid> g(new SeatGrid(ws, ui, std::move(periods)));
    if (Status s = g->openTables(); !s.ok()) {
        return s;
    }
    if (Status s = g->buildClassList(); !s.ok()) {
        return s;
    }
    g->date_ = text::Clock::today().addDays(-1);
    g->shown_ = g->classes_.empty() ? -1 : 0;
    // A failed load has told the person already; the form still opens.
    (void)g->load();
    return g;
}

Status SeatGrid::openTables() {
    if (Result<Cursor*> c = data::use(ws_, classTableDef(), data::classes::kTagGradept); !c) {
        return c.status();
    }
    if (Result<Cursor*> c = absenceCursor(); !c) {
        return c.status();
    }
    if (Result<Cursor*> c = seatCursor(); !c) {
        return c.status();
    }
    return {};
}

Status SeatGrid::buildClassList() {
    // The list is the term's running classes whatever limitation another form left on
    // the shared class table; the limitation itself stays for the forms used next.
    const lib::TermKeys& keys = lib::session().term;
    Result<std::vector<GridClass>> classes =
        termClasses(ws_, data::Term{keys.gvaryear, keys.gvarul}, WhichClasses::Running);
    if (!classes) {
        return classes.status();
    }
    classes_ = std::move(*classes);
    return {};
}

Result<Cursor*> SeatGrid::absenceCursor() {
    return data::use(ws_, ab::table(), ab::kTagDateClassSeat);
}

Result<Cursor*> SeatGrid::seekDay(const QByteArray& day) {
    Result<Cursor*> opened = absenceCursor();
    if (!opened) {
        return opened;
    }
    Cursor& c = **opened;
    if (Status s = c.setOrder(QString::fromLatin1(ab::kTagDateClassSeat)); !s.ok()) {
        return s;
    }
    if (Result<bool> found = c.seek(day); !found) {
        return found.status();
    }
    return &c;
}

Result<Cursor*> SeatGrid::seatCursor() {
    return data::use(ws_, seatTableDef(lib::session().term.gvarul), data::seats::kTagClassSeat);
}

Result<int> SeatGrid::periods() {
    return periods_();
}

const GridClass* SeatGrid::shownClassRow() const {
    return shown_ >= 0 && shown_ < static_cast<int>(classes_.size())
               ? &classes_[static_cast<std::size_t>(shown_)]
               : nullptr;
}

int SeatGrid::rocYear() const {
    return text::rocYear(date_.year());
}

const QString& SeatGrid::box(int row, int box) const {
    return boxes_.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(box));
}

void SeatGrid::setBox(int row, int box, const QString& text) {
    boxes_.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(box)) =
        text.left(kBoxWidth).toUpper();
    changed();
}

void SeatGrid::setClassBox(const QString& text) {
    classBox_ = text.left(data::kClass5Width).toUpper();
    changed();
}

void SeatGrid::clearBoxes() {
    for (auto& row : boxes_) {
        row.fill(QString());
    }
    classBox_.clear();
    changed();
}

// --- load ---

Status SeatGrid::load() {
    const Result<int> n = periods();
    if (!n) {
        return lib::showFailure(ui_, n.status());
    }
    const GridClass* k = shownClassRow();
    if (k == nullptr) {
        ui_.stop(lib::kBoxTitle, seatGridText::kNoClass);
        return {};
    }
    clearBoxes();
    const QByteArray day = ab::dayKey(date_, k->class5);
    Result<Cursor*> opened = seekDay(day);
    if (!opened) {
        return lib::showFailure(ui_, opened.status());
    }
    Cursor& c = **opened;
    const int seatField = c.fieldIndex(u"ab_no");
    std::vector<int> fields;
    const int periodRows = std::min(*n, kPeriodRows);
    for (int p = 1; p <= periodRows; ++p) {
        fields.push_back(c.fieldIndex(ab::periodField(p)));
    }
    for (int p = periodRows + 1; p <= kPeriodRows; ++p) {
        fields.push_back(-1);
    }
    for (ab::ExtraSlot s : ab::kExtraSlots) {
        fields.push_back(c.fieldIndex(ab::extraSlotField(s)));
    }
    std::array<int, kGridRows> used{};
    std::array<QStringList, kGridRows> overflow;
    for (; !c.eof() && c.orderTag()->keyBeginsWith(c.recno(), day);) {
        const engine::RecordView r = c.current();
        const QString seat = shownSeat(r.field(seatField));
        for (int row = 0; row < kGridRows; ++row) {
            const int f = fields[static_cast<std::size_t>(row)];
            if (f < 0) {
                continue;
            }
            const QByteArrayView code = r.field(f);
            QString text;
            switch (ab::markOf(code)) {
                case ab::Mark::Absent:
                    text = seat;
                    break;
                case ab::Mark::Late:
                    text = QStringLiteral("B") + seat;
                    break;
                case ab::Mark::WrittenInError:
                    text = QStringLiteral("D") + seat;
                    break;
                case ab::Mark::None:
                case ab::Mark::Unknown:
                    // A code of no kind this form knows is left alone: shown as a seat it
                    // would be rewritten as an absence by the next save.
                    continue;
            }
            int& u = used[static_cast<std::size_t>(row)];
            if (u < kBoxesPerRow) {
                boxes_[static_cast<std::size_t>(row)][static_cast<std::size_t>(u++)] = text;
            } else {
                overflow[static_cast<std::size_t>(row)] << text;
            }
        }
        if (Status s = c.next(); !s.ok()) {
            return lib::showFailure(ui_, s);
        }
    }
    changed();
    for (int row = 0; row < kGridRows; ++row) {
        if (!overflow[static_cast<std::size_t>(row)].isEmpty()) {
            ui_.stop(lib::kBoxTitle, seatGridText::rowOverflow(
                                         rowName(row), overflow[static_cast<std::size_t>(row)]));
        }
    }
    return {};
}

// --- save ---

Status SeatGrid::save() {
    const Result<int> n = periods();
    if (!n) {
        return lib::showFailure(ui_, n.status());
    }
    const lib::TermKeys keys = lib::session().term;
    const GridClass* k = shownClassRow();
    const QByteArray class5 = k != nullptr ? k->class5 : QByteArray(data::kClass5Width, ' ');
    const QByteArray clNo = text::encodeBig5(keys.gvaryear).valueOr(QByteArray("  ")) + class5 +
                            text::encodeBig5(keys.gvarul).valueOr(QByteArray(" "));
    Result<Cursor*> seats = seatCursor();
    if (!seats) {
        return lib::showFailure(ui_, seats.status());
    }
    Cursor& sc = **seats;
    if (Status s = sc.setOrder(QString::fromLatin1(data::seats::kTagClassSeat)); !s.ok()) {
        return lib::showFailure(ui_, s);
    }
    const int stnoField = sc.fieldIndex(u"sc_stno");
    Result<Cursor*> opened = absenceCursor();
    if (!opened) {
        return lib::showFailure(ui_, opened.status());
    }
    Cursor& c = **opened;
    engine::IndexedTable& table = c.source();

    // The records this save changes, by seat key, changed in memory and written when the
    // save ends (or before a box is shown, so that nothing waits in memory while the
    // person reads it). Each box sees what the boxes before it set.
    struct Pending {
        RecNo record = 0;
        engine::Record rec;
        bool dirty = false;
    };
    std::map<QByteArray, Pending> pending;
    // One lock for the save's records (find-or-create and the rewrites), let go before
    // a box is shown.
    std::optional<Result<engine::Table::BatchLock>> held;
    auto hold = [&]() -> Status {
        if (!held) {
            held.emplace(table.lockBatch());
        }
        return held->status();
    };
    auto writePending = [&]() -> Status {
        for (auto& [key, p] : pending) {
            if (p.dirty) {
                if (Status s = table.update(p.record, p.rec); !s.ok()) {
                    return s;
                }
                p.dirty = false;
            }
        }
        pending.clear();
        held.reset();
        return {};
    };
    // The record of a seat on the seat list, found or made; nullptr (after its box) for
    // a seat the list lacks.
    auto recordOf = [&](const QString& seatPart, Status& error) -> Pending* {
        const std::optional<QByteArray> listKey = data::seatOfClassKey(clNo, seatPart);
        const std::optional<QByteArray> seat =
            listKey ? std::optional<QByteArray>(listKey->right(data::kSeatWidth)) : std::nullopt;
        Result<bool> onList = listKey ? sc.seek(*listKey) : Result<bool>(false);
        if (!onList) {
            error = onList.status();
            return nullptr;
        }
        if (!*onList) {
            error = writePending();
            if (error.ok()) {
                ui_.stop(lib::kBoxTitle, seatGridText::kSeatMissing + seatPart);
            }
            return nullptr;
        }
        const auto it = pending.find(*seat);
        if (it != pending.end()) {
            return &it->second;
        }
        error = hold();
        if (!error.ok()) {
            return nullptr;
        }
        const QByteArray student = sc.current().field(stnoField).toByteArray();
        const QDate day = date_;
        Result<engine::IndexedTable::Found> found =
            c.findOrCreate(QString::fromLatin1(ab::kTagDateClassSeat),
                           ab::recordKey(day, class5, *seat), [&](engine::Record& r) -> Status {
                               LUMHOLD_TRY(r.setDate(u"ab_date", day));
                               LUMHOLD_TRY(r.setText(u"ab_clno", class5));
                               LUMHOLD_TRY(r.setText(u"ab_no", *seat));
                               return r.setText(u"ab_stno", student);
                           });
        if (!found) {
            error = found.status();
            return nullptr;
        }
        Pending& p = pending[*seat];
        p.record = found->record;
        p.rec = table.table().copyRecord(found->record);
        return &p;
    };

    Status error;
    const int periodRows = std::min(*n, kPeriodRows);
    for (int row = 0; row < periodRows && error.ok(); ++row) {
        const int field = c.fieldIndex(ab::periodField(row + 1));
        for (int b = 0; b < kBoxesPerRow && error.ok(); ++b) {
            const QString t = trimmed(box(row, b));
            if (t.isEmpty()) {
                continue;
            }
            const char letter = t.startsWith(u'B')   ? ab::kLateLetter
                                : t.startsWith(u'D') ? ab::kWrittenInErrorLetter
                                                     : ab::kAbsentLetter;
            Pending* p = recordOf(seatPartForSave(t), error);
            if (p == nullptr) {
                continue;
            }
            error = p->rec.setText(field, ab::withKind(letter, p->rec.field(field)));
            p->dirty = true;
        }
    }
    if (*n > 5) {
        for (std::size_t e = 0; e < ab::kExtraSlots.size() && error.ok(); ++e) {
            const ab::ExtraSlot slot = ab::kExtraSlots[e];
            const int row = kPeriodRows + static_cast<int>(e);
            const int field = c.fieldIndex(ab::extraSlotField(slot));
            for (int b = 0; b < kBoxesPerRow && error.ok(); ++b) {
                const QString t = trimmed(box(row, b));
                if (t.isEmpty()) {
                    continue;
                }
                Pending* p = recordOf(seatPartForSave(t), error);
                if (p == nullptr) {
                    continue;
                }
                const engine::Record& rec = p->rec;
                const QByteArray code = ab::extraSlotCode(
                    slot, rec.field(field),
                    [&](int period) {
                        return rec.field(c.fieldIndex(ab::periodField(period))).toByteArray();
                    },
                    ab::anyCode);
                error = p->rec.setText(field, code);
                p->dirty = true;
            }
        }
    }
    if (error.ok()) {
        error = writePending();
    }
    const Status flushed = ws_.flush();
    if (error.ok()) {
        error = flushed;
    }
    if (!error.ok()) {
        return lib::showFailure(ui_, error);
    }
    return load();
}

// --- the boxes ---

void SeatGrid::leaveBox(int row, int b) {
    if (row <= kEarlyStudyRow) {
        lastLeft_ = {row, b};
    }
    const QString mine = trimmed(box(row, b));
    if (mine.isEmpty()) {
        return;
    }
    const QString seat = seatPartForCheck(mine);
    const int boxes = tMaxP().value_or(kBoxesPerRow);
    for (int other = 0; other < boxes; ++other) {
        if (other == b || trimmed(box(row, other)).isEmpty()) {
            continue;
        }
        if (seatPartForCheck(box(row, other)) == seat) {
            ui_.stop(lib::kBoxTitle, seat + seatGridText::kDuplicate);
        }
    }
}

Status SeatGrid::fill(int k) {
    if (k >= kPeriodRows) {
        ui_.stop(lib::kBoxTitle, seatGridText::kEighth);
        return {};
    }
    const Result<int> n = periods();
    if (!n) {
        return lib::showFailure(ui_, n.status());
    }
    // Before any box has been left there is nothing to copy.
    if (!lastLeft_) {
        return {};
    }
    const QString t = box(lastLeft_->first, lastLeft_->second);
    for (int p = k + 1; p <= std::min(*n, kPeriodRows); ++p) {
        boxes_[static_cast<std::size_t>(p - 1)][static_cast<std::size_t>(lastLeft_->second)] = t;
    }
    changed();
    return {};
}

Status SeatGrid::allSame() {
    const Result<int> n = periods();
    if (!n) {
        return lib::showFailure(ui_, n.status());
    }
    for (int p = 2; p <= std::min(*n, kPeriodRows); ++p) {
        boxes_[static_cast<std::size_t>(p - 1)] = boxes_[0];
    }
    changed();
    return {};
}

// --- delete and clean-up ---

Status SeatGrid::deleteDay() {
    const lib::Message ask{lib::kBoxTitle, lib::Icon::Information, lib::Buttons::YesNo,
                           seatGridText::kAskDelete};
    if (ui_.message(ask) != lib::Answer::Yes) {
        return {};
    }
    const GridClass* k = shownClassRow();
    if (k == nullptr) {
        // Nothing is shown, so nothing is deleted: a blank class would name the records
        // the clean-up is there to remove, not a class-day.
        return load();
    }
    const QByteArray day = ab::dayKey(date_, k->class5);
    Result<Cursor*> opened = seekDay(day);
    if (!opened) {
        return lib::showFailure(ui_, opened.status());
    }
    Cursor& c = **opened;
    Status error;
    std::vector<RecNo> doomed;
    for (; error.ok() && !c.eof() && c.orderTag()->keyBeginsWith(c.recno(), day);) {
        doomed.push_back(c.recno());
        error = c.next();
    }
    for (RecNo r : doomed) {
        if (!error.ok()) {
            break;
        }
        error = c.source().setDeleted(r, true);
    }
    const Status flushed = ws_.flush();
    if (error.ok()) {
        error = flushed;
    }
    if (!error.ok()) {
        return lib::showFailure(ui_, error);
    }
    if (Status s = load(); !s.ok()) {
        return s;
    }
    ui_.message({lib::kBoxTitle, lib::Icon::Question, lib::Buttons::Ok, seatGridText::kDeleted});
    return {};
}

Status SeatGrid::cleanUp() {
    const Result<CleanupCounts> r = cleanUpAbsence(ws_, ui_);
    return r.status();
}

// --- class and date changes ---

Status SeatGrid::moveTo(int index) {
    shown_ = index;
    changed();
    return load();
}

Status SeatGrid::chooseClass(int index) {
    if (index < 0 || index >= static_cast<int>(classes_.size())) {
        return {};
    }
    if (autoSave_) {
        if (Status s = save(); !s.ok()) {
            return s;
        }
    }
    return moveTo(index);
}

Status SeatGrid::leaveClassBox() {
    const QString typed = trimmed(classBox_);
    if (typed.isEmpty()) {
        return {};
    }
    if (autoSave_) {
        if (Status s = save(); !s.ok()) {
            return s;
        }
    }
    const QString sought = data::gradeptSearchKey(typed);
    for (std::size_t i = 0; i < classes_.size(); ++i) {
        const QString clNo =
            text::decodeBig5(classes_[i].clNo).valueOr(QString::fromLatin1(classes_[i].clNo));
        if (data::gradeptKey(clNo).startsWith(sought)) {
            return moveTo(static_cast<int>(i));
        }
    }
    ui_.stop(lib::kBoxTitle, seatGridText::classNotFound(typed));
    return {};
}

Status SeatGrid::previousClass() {
    if (autoSave_) {
        if (Status s = save(); !s.ok()) {
            return s;
        }
    }
    int index = shown_ - 1;
    if (index < 0) {
        ui_.message({lib::kBoxTitle, lib::Icon::Question, lib::Buttons::Ok, seatGridText::kFirst});
        index = classes_.empty() ? -1 : 0;
    }
    return moveTo(index);
}

Status SeatGrid::nextClass() {
    if (autoSave_) {
        if (Status s = save(); !s.ok()) {
            return s;
        }
    }
    int index = shown_ + 1;
    if (index >= static_cast<int>(classes_.size())) {
        ui_.message({lib::kBoxTitle, lib::Icon::Question, lib::Buttons::Ok, seatGridText::kLast});
        index = static_cast<int>(classes_.size()) - 1;
    }
    return moveTo(index);
}

Status SeatGrid::changeDate(int year, int month, int day) {
    if (autoSave_) {
        if (Status s = save(); !s.ok()) {
            return s;
        }
    }
    const int y = text::gregorianYear(year);
    const QDate first(y, std::clamp(month, 1, 12), 1);
    date_ = QDate(first.year(), first.month(), std::clamp(day, 1, first.daysInMonth()));
    changed();
    return autoLoad_ ? load() : Status();
}

Status SeatGrid::exit() {
    return autoSave_ ? save() : Status();
}

}  // namespace lumhold::attendance
