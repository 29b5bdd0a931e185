#include "attendance/timetable.h"

#include "attendance/classlist.h"
#include "attendance/tables.h"
#include "data/absence.h"
#include "data/classcode.h"
#include "data/courses.h"
#include "data/timetable.h"
#include "engine/table.h"
#include "text/big5.h"
#include "text/result.h"
#include "text/rocdate.h"
#include "text/winpath.h"

#include <QDir>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

namespace lumhold::attendance {

using engine::Cursor;
using engine::RecNo;
using text::Result;
using text::Status;

namespace ab = data::absence;
namespace tt = data::timetable;

namespace timetableText {

QString checkQuestion() {
    return QStringLiteral(
        "這個功能首先會找出每一班的課程時段，\n"
        "然後進行比對刪除多餘的出缺紀錄，\n"
        "您確定要這要做嗎?");
}

QString checkReport(std::size_t cleared) {
    return QStringLiteral("共刪除") + QString::number(cleared).rightJustified(4) +
           QStringLiteral("節");
}

QString workTableBusy() {
    return QStringLiteral(
        "課程時段表(clcrtmp)正由另一部電腦使用中，\n"
        "請等那部電腦關閉缺曠課登錄作業後再開啟。");
}

}  // namespace timetableText

namespace {

const QString kWorkAlias = QString::fromLatin1(tt::kWorkTable);

const engine::TableDef& workDef() {
    static const engine::TableDef def = tt::workTable();
    return def;
}

const engine::TableDef& lessonsDef() {
    static const engine::TableDef def = tt::lessonsTable();
    return def;
}

// Opens the work table, made empty first when the data folder has none (an
// installation older than the table, or one it was deleted from).
Result<Cursor*> openWorkTable(engine::Workspace& ws) {
    const engine::TableDef& def = workDef();
    if (!ws.isOpen(kWorkAlias) && !text::findNoCase(ws.folder(), def.fileName())) {
        Result<std::unique_ptr<engine::Table>> made =
            engine::Table::create(QDir(ws.folder()).filePath(def.fileName()), def.fields);
        // Exists: another workstation made it a moment ago; it is opened below.
        if (!made && made.status().kind() != Status::Kind::Exists) {
            return made.status();
        }
    }
    engine::UseOptions o;
    o.share = engine::Share::Exclusive;
    o.order = QString::fromLatin1(tt::kWorkTag);
    return ws.use(workDef(), {}, o);
}

// The work table as a tool finds it: open already (held by the form), or opened for the
// tool alone and closed again when it ends.
class WorkTableUse {
  public:
    Status open(engine::Workspace& ws) {
        ws_ = &ws;
        if (Cursor* c = ws.cursor(kWorkAlias)) {
            cursor_ = c;
            return {};
        }
        Result<Cursor*> c = openWorkTable(ws);
        if (!c) {
            return c.status();
        }
        cursor_ = *c;
        mine_ = true;
        return {};
    }
    ~WorkTableUse() {
        if (mine_) {
            ws_->close(kWorkAlias);
        }
    }
    Cursor& operator*() const { return *cursor_; }
    Cursor* operator->() const { return cursor_; }

  private:
    engine::Workspace* ws_ = nullptr;
    Cursor* cursor_ = nullptr;
    bool mine_ = false;
};

QByteArray termBytes(const QString& s, int width) {
    return text::fitBytes(text::encodeBig5(s).valueOr(QByteArray()), width);
}

// Whether a work-table row holds any lesson at all.
bool hasAnyLesson(const engine::RecordView& row, const std::vector<int>& cells) {
    for (int f : cells) {
        if (f >= 0 && !ab::isBlank(row.field(f))) {
            return true;
        }
    }
    return false;
}

// The work-table field indexes of weekday 0..6 and period 1..9.
std::array<std::array<int, tt::kPeriods>, tt::kWeekdays> workFields(const Cursor& c) {
    std::array<std::array<int, tt::kPeriods>, tt::kWeekdays> f{};
    for (int d = 0; d < tt::kWeekdays; ++d) {
        for (int p = 1; p <= tt::kPeriods; ++p) {
            f[static_cast<std::size_t>(d)][static_cast<std::size_t>(p - 1)] =
                c.fieldIndex(QString::fromLatin1(tt::workField(d, p)));
        }
    }
    return f;
}

}  // namespace

// --- the rebuild ---

Result<RebuildCounts> rebuildWorkTable(engine::Workspace& ws, const data::Term& term,
                                       bool flush) {
    Result<std::vector<GridClass>> classes = termClasses(ws, term, WhichClasses::All);
    if (!classes) {
        return classes.status();
    }

    // The lessons, by class, in stored order.
    Result<Cursor*> lessons = data::use(ws, lessonsDef());
    if (!lessons) {
        return lessons.status();
    }
    Cursor& lc = **lessons;
    LUMHOLD_TRY(lc.refresh());
    lc.clearFilter();
    const engine::Table& lt = lc.table();
    const int taNo = lc.fieldIndex(u"ta_no");
    const int parts[] = {lc.fieldIndex(u"ta_clno"), lc.fieldIndex(u"ta_sr_no"),
                         lc.fieldIndex(u"ta_sr_no1")};
    std::vector<int> slotFields;
    for (int s = 1; s <= tt::kLessonSlots; ++s) {
        slotFields.push_back(lc.fieldIndex(tt::slotField(s)));
    }
    if (taNo < 0) {
        return Status::invalidArgument(lt.path() + QStringLiteral(": 沒有欄位 ta_no"));
    }
    std::map<QByteArray, std::vector<RecNo>> byClass;
    for (RecNo n = 1; n <= lt.recordCount(); ++n) {
        if (!lt.isDeleted(n)) {
            byClass[text::fitBytes(lt.record(n).field(taNo), data::kClNoWidth)].push_back(n);
        }
    }

    WorkTableUse work;
    LUMHOLD_TRY(work.open(ws));
    LUMHOLD_TRY(work->source().zap());
    const auto cells = workFields(*work);
    const int clNoField = work->fieldIndex(u"cl_no");

    RebuildCounts counts;
    std::set<QByteArray> done;
    for (const GridClass& k : *classes) {
        const QByteArray clNo = text::fitBytes(k.clNo, data::kClNoWidth);
        if (!done.insert(clNo).second) {
            continue;
        }
        engine::Record row = work->blankRecord();
        LUMHOLD_TRY(row.setText(clNoField, clNo));
        const auto it = byClass.find(clNo);
        if (it != byClass.end()) {
            for (RecNo n : it->second) {
                const engine::RecordView r = lt.record(n);
                QByteArray lesson;
                for (int f : parts) {
                    if (f >= 0) {
                        lesson += r.field(f).toByteArray();
                    }
                }
                lesson = text::fitBytes(lesson, tt::kWorkCellWidth);
                for (int f : slotFields) {
                    if (f < 0) {
                        continue;
                    }
                    const std::optional<tt::Cell> cell = tt::slotCell(r.field(f));
                    if (!cell) {
                        continue;
                    }
                    const int wf = cells[static_cast<std::size_t>(cell->weekday)]
                                        [static_cast<std::size_t>(cell->period - 1)];
                    if (wf < 0) {
                        continue;
                    }
                    LUMHOLD_TRY(row.setText(wf, lesson));
                    ++counts.lessons;
                }
            }
        }
        if (Result<RecNo> added = work->append(row); !added) {
            return added.status();
        }
        ++counts.classes;
    }
    LUMHOLD_TRY(work->first());
    if (flush) {
        LUMHOLD_TRY(ws.flush());
    }
    return counts;
}

Status rebuildButton(engine::Workspace& ws, lib::Ui& ui, const data::Term& term) {
    Result<RebuildCounts> r = rebuildWorkTable(ws, term);
    if (!r) {
        return lib::showFailure(ui, r.status());
    }
    ui.message({lib::kBoxTitle, lib::Icon::Question, lib::Buttons::Ok, timetableText::kRebuilt});
    return {};
}

// --- the period count ---

Result<std::optional<int>> periodCount(engine::Workspace& ws, QByteArrayView clNo,
                                       const QDate& date, int mostPeriods) {
    const int weekday = text::weekdayDigit(date);
    if (weekday < 0) {
        return std::optional<int>();
    }
    WorkTableUse work;
    LUMHOLD_TRY(work.open(ws));
    LUMHOLD_TRY(work->setOrder(QString::fromLatin1(tt::kWorkTag)));
    Result<bool> found = work->seek(text::fitBytes(clNo, data::kClNoWidth));
    if (!found) {
        return found.status();
    }
    if (!*found) {
        return std::optional<int>();
    }
    const engine::RecordView row = work->current();
    const int kMostPeriods = std::clamp(mostPeriods, 0, ab::kPeriodCount);
    for (int p = 1; p <= kMostPeriods; ++p) {
        const int f = work->fieldIndex(QString::fromLatin1(tt::workField(weekday, p)));
        if (f < 0 || ab::isBlank(row.field(f))) {
            return std::optional<int>(p - 1);
        }
    }
    return std::optional<int>(kMostPeriods);
}

Result<std::optional<CourseWalk>> courseWalk(engine::Workspace& ws, QByteArrayView clNo,
                                             const QDate& date, QByteArrayView course) {
    const int weekday = text::weekdayDigit(date);
    if (weekday < 0) {
        return std::optional<CourseWalk>();
    }
    WorkTableUse work;
    LUMHOLD_TRY(work.open(ws));
    LUMHOLD_TRY(work->setOrder(QString::fromLatin1(tt::kWorkTag)));
    Result<bool> found = work->seek(text::fitBytes(clNo, data::kClNoWidth));
    if (!found) {
        return found.status();
    }
    if (!*found) {
        return std::optional<CourseWalk>();
    }
    const engine::RecordView row = work->current();
    const QByteArray code = text::fitBytes(course, data::courses::kCourseWidth);
    CourseWalk walk;
    for (int p = 1; p <= kCoursePeriods; ++p) {
        const int f = work->fieldIndex(QString::fromLatin1(tt::workField(weekday, p)));
        const QByteArrayView lesson = f < 0 ? QByteArrayView() : row.field(f);
        if (ab::isBlank(lesson)) {
            continue;
        }
        walk.periods = p;
        if (lesson.first(std::min<qsizetype>(lesson.size(), data::courses::kCourseWidth)) == code) {
            walk.flagged[static_cast<std::size_t>(p - 1)] = true;
            ++walk.flaggedCount;
        }
    }
    return std::optional<CourseWalk>(walk);
}

// --- the period check ---

Result<CheckCounts> periodCheck(engine::Workspace& ws, lib::Ui& ui, const data::Term& term,
                                int checkedPeriods) {
    checkedPeriods = std::clamp(checkedPeriods, 0, tt::kPeriods);
    CheckCounts counts;
    const lib::Message ask{lib::kBoxTitle, lib::Icon::Information, lib::Buttons::YesNo,
                           timetableText::checkQuestion()};
    if (ui.message(ask) != lib::Answer::Yes) {
        return counts;
    }
    counts.ran = true;
    auto run = [&]() -> Status {
        // The check's one flush at the end covers the work table too.
        Result<RebuildCounts> rebuilt = rebuildWorkTable(ws, term, false);
        if (!rebuilt) {
            return rebuilt.status();
        }
        WorkTableUse work;
        LUMHOLD_TRY(work.open(ws));
        const auto cells = workFields(*work);
        std::vector<int> allCells;
        for (const auto& day : cells) {
            allCells.insert(allCells.end(), day.begin(), day.end());
        }
        const QByteArray year = termBytes(term.year, 2);
        const QByteArray semester = termBytes(term.semester, 1);
        // The term's classes by the five bytes of their `class5`: whether the class has
        // any lesson, and for each weekday the periods without one (bit p - 1).
        struct ClassRow {
            bool lessons = false;
            std::array<std::uint16_t, tt::kWeekdays> free{};
        };
        const auto class5Key = [](const char* p) {
            std::uint64_t k = 0;
            std::memcpy(&k, p, data::kClass5Width);
            return k;
        };
        std::unordered_map<std::uint64_t, ClassRow> rows;
        const engine::Table& wt = work->table();
        const int wClNo = work->fieldIndex(u"cl_no");
        for (RecNo n = 1; n <= wt.recordCount(); ++n) {
            if (wt.isDeleted(n)) {
                continue;
            }
            const engine::RecordView r = wt.record(n);
            const QByteArrayView clNo = r.field(wClNo);
            if (clNo.size() != data::kClNoWidth || !clNo.startsWith(year) ||
                clNo.at(data::kClNoWidth - 1) != semester.at(0)) {
                continue;  // no record of `absence` is judged by another term's row
            }
            ClassRow row;
            row.lessons = hasAnyLesson(r, allCells);
            for (int d = 0; d < tt::kWeekdays; ++d) {
                for (int p = 1; p <= tt::kPeriods; ++p) {
                    const int f = cells[static_cast<std::size_t>(d)][static_cast<std::size_t>(p - 1)];
                    if (f < 0 || ab::isBlank(r.field(f))) {
                        row.free[static_cast<std::size_t>(d)] |= std::uint16_t(1u << (p - 1));
                    }
                }
            }
            rows.emplace(class5Key(clNo.data() + year.size()), row);
        }

        Result<Cursor*> opened = data::use(ws, ab::table(), ab::kTagDateClassSeat);
        if (!opened) {
            return opened.status();
        }
        Cursor& c = **opened;
        c.clearFilter();
        const Cursor::Position at = c.position();
        engine::IndexedTable& table = c.source();
        // One lock for the check's writes; it catches up with the file too.
        Result<engine::Table::BatchLock> held = table.lockBatch();
        if (!held) {
            return held.status();
        }
        const int dateField = c.fieldIndex(u"ab_date");
        const int seatField = c.fieldIndex(u"ab_no");
        const int classField = c.fieldIndex(u"ab_clno");
        std::vector<int> periods;
        for (int p = 1; p <= checkedPeriods; ++p) {
            periods.push_back(c.fieldIndex(ab::periodField(p)));
        }
        // Every record is looked at once, in stored order (each on its own: the order
        // does not matter), reading its bytes where the fields lie. Records come a
        // class-day at a time, so the class's row and the date's weekday are looked up
        // again only when they change.
        const engine::Layout& layout = c.layout();
        const int dateAt = layout.field(dateField).offset;
        const int seatAt = layout.field(seatField).offset;
        const int classAt = layout.field(classField).offset;
        const int seatWidth = layout.field(seatField).def.width;
        std::vector<int> periodAt;
        for (int f : periods) {
            periodAt.push_back(layout.field(f).offset);
        }
        const auto blanks = [](const char* p, int n) {
            for (int i = 0; i < n; ++i) {
                if (p[i] != ' ') {
                    return false;
                }
            }
            return true;
        };
        char lastClass[data::kClass5Width];
        bool haveClass = false;
        const ClassRow* row = nullptr;
        char lastDate[8];
        bool haveDate = false;
        int weekday = -1;
        const RecNo count = table.table().recordCount();
        for (RecNo n = 1; n <= count; ++n) {
            const engine::RecordView r = table.table().record(n);
            if (r.isDeleted()) {
                continue;
            }
            const char* bytes = r.bytes().data();
            if (blanks(bytes + seatAt, seatWidth) || blanks(bytes + dateAt, 8)) {
                LUMHOLD_TRY(table.setDeleted(n, true));
                ++counts.keyless;
                continue;
            }
            if (!haveClass || std::memcmp(bytes + classAt, lastClass, data::kClass5Width) != 0) {
                std::memcpy(lastClass, bytes + classAt, data::kClass5Width);
                haveClass = true;
                const auto found = rows.find(class5Key(lastClass));
                row = found == rows.end() ? nullptr : &found->second;
            }
            if (row == nullptr) {
                continue;
            }
            if (!row->lessons) {
                ++counts.passedOver;
                continue;
            }
            if (!haveDate || std::memcmp(bytes + dateAt, lastDate, 8) != 0) {
                const Result<QDate> date = r.date(dateField);
                if (!date) {
                    return date.status();
                }
                std::memcpy(lastDate, bytes + dateAt, 8);
                haveDate = true;
                weekday = text::weekdayDigit(*date);
            }
            // The record's marked periods, and of those the ones without a lesson.
            unsigned marked = 0;
            for (int p = 0; p < checkedPeriods; ++p) {
                const char* code = bytes + periodAt[static_cast<std::size_t>(p)];
                if (code[0] != ' ' || code[1] != ' ') {
                    marked |= 1u << p;
                }
            }
            const unsigned clear =
                marked & (weekday < 0 ? ~0u : row->free[static_cast<std::size_t>(weekday)]);
            if (clear == 0) {
                continue;
            }
            std::optional<engine::Record> changed = table.table().copyRecord(n);
            for (int p = 0; p < checkedPeriods; ++p) {
                if ((clear & (1u << p)) != 0) {
                    LUMHOLD_TRY(changed->setText(periods[static_cast<std::size_t>(p)],
                                                 QByteArray(ab::kCodeWidth, ' ')));
                    ++counts.cleared;
                }
            }
            if (changed) {
                LUMHOLD_TRY(table.update(n, *changed));
            }
        }
        c.restore(at);
        return {};
    };
    Status s = run();
    const Status flushed = ws.flush();
    if (s.ok()) {
        s = flushed;
    }
    if (!s.ok()) {
        return lib::showFailure(ui, s);
    }
    ui.message({lib::kBoxTitle, lib::Icon::Question, lib::Buttons::Ok,
                timetableText::checkReport(counts.cleared)});
    return counts;
}

// --- the exclusive hold ---

namespace {
std::map<const engine::Workspace*, int>& holds() {
    static std::map<const engine::Workspace*, int> h;
    return h;
}
}  // namespace

Result<std::unique_ptr<WorkTableHold>> WorkTableHold::take(engine::Workspace& ws, lib::Ui& ui) {
    int& held = holds()[&ws];
    if (held > 0 && ws.isOpen(kWorkAlias)) {
        ++held;
        return std::unique_ptr<WorkTableHold>(new WorkTableHold(ws));
    }
    Cursor* open = ws.cursor(kWorkAlias);
    if (open != nullptr && open->table().share() != engine::Share::Exclusive) {
        // Opened shared by something else of this program: not a hold anyone can rely on.
        holds().erase(&ws);
        ui.stop(lib::kBoxTitle, timetableText::workTableBusy());
        return Status::busy(open->table().path() + QStringLiteral(": 已以共用方式開啟"));
    }
    Result<Cursor*> c = openWorkTable(ws);
    if (!c) {
        holds().erase(&ws);
        ui.stop(lib::kBoxTitle, c.status().kind() == Status::Kind::Busy
                                    ? timetableText::workTableBusy()
                                    : c.status().message());
        return c.status();
    }
    held = 1;
    return std::unique_ptr<WorkTableHold>(new WorkTableHold(ws));
}

WorkTableHold::~WorkTableHold() {
    auto it = holds().find(&ws_);
    if (it == holds().end()) {
        return;
    }
    if (--it->second <= 0) {
        holds().erase(it);
        ws_.close(kWorkAlias);
    }
}

}  // namespace lumhold::attendance
