// The exam disqualification list (see abs_over.h).
#include "attendreports/abs_over.h"

#include "data/absover.h"
#include "data/catalog.h"
#include "data/classcode.h"
#include "data/courses.h"
#include "data/cursor_state.h"
#include "data/seat.h"
#include "data/timetable.h"
#include "lib/reports.h"
#include "lib/session.h"
#include "lib/settings.h"
#include "lib/utility_tables.h"
#include "output/report_source.h"
#include "text/big5.h"
#include "text/rocdate.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace lumhold::attendreports {

using text::Result;
using text::Status;

namespace {

// A decimal number of digits with an optional fraction ("12", "0.5", ".5", "3."), as a
// fraction; nothing for anything else, also for more digits than a long long holds.
std::optional<Fraction> decimalOf(QStringView s) {
    static const QRegularExpression number(QStringLiteral("^([0-9]*)(?:\\.([0-9]*))?$"));
    const QRegularExpressionMatch m = number.match(s.toString());
    if (!m.hasMatch() || (m.capturedLength(1) == 0 && m.capturedLength(2) == 0)) {
        return std::nullopt;
    }
    const QString digits = m.captured(1) + m.captured(2);
    if (digits.size() > 15) {
        return std::nullopt;
    }
    Fraction f;
    f.num = digits.isEmpty() ? 0 : digits.toLongLong();
    for (int i = 0; i < m.capturedLength(2); ++i) {
        f.den *= 10;
    }
    return f;
}

std::optional<long long> wholeOf(QStringView s) {
    static const QRegularExpression whole(QStringLiteral("^[0-9]{1,9}$"));
    if (!whole.match(s.toString()).hasMatch()) {
        return std::nullopt;
    }
    return s.toLongLong();
}

}  // namespace

Result<Fraction> parseRatio(const QString& typed) {
    const QString s = typed.trimmed();
    std::optional<Fraction> ratio;
    if (const qsizetype slash = s.indexOf(QLatin1Char('/')); slash >= 0) {
        const std::optional<long long> a = wholeOf(QStringView(s).left(slash).trimmed());
        const std::optional<long long> b = wholeOf(QStringView(s).mid(slash + 1).trimmed());
        if (a && b && *b != 0) {
            ratio = Fraction{*a, *b};
        }
    } else {
        ratio = decimalOf(s);
    }
    if (!ratio || ratio->num <= 0) {
        return Status::invalidArgument(absOverText::kBadRatio);
    }
    return *ratio;
}

Fraction weeklyPeriods(QByteArrayView stored) {
    static const QRegularExpression leading(QStringLiteral("^\\s*([0-9]*(?:\\.[0-9]*)?)"));
    const QString text = QString::fromLatin1(stored);
    const QRegularExpressionMatch m = leading.match(text);
    if (!m.hasMatch()) {
        return {};
    }
    return decimalOf(m.captured(1)).value_or(Fraction{});
}

long long courseLimit(const Fraction& weekly, int weeks, const Fraction& ratio) {
    // n / d rounded half away from zero; a product too large for the range saturates
    // (such a limit lists nobody, as any limit above the counters' reach would).
    constexpr long long kMax = std::numeric_limits<long long>::max();
    long long n = 0;
    long long d = 0;
    if (__builtin_mul_overflow(weekly.num, static_cast<long long>(weeks), &n) ||
        __builtin_mul_overflow(n, ratio.num, &n) ||
        __builtin_mul_overflow(weekly.den, ratio.den, &d) || d <= 0 || n == kMax) {
        return n < 0 ? -kMax : kMax;
    }
    const bool negative = n < 0;
    const long long magnitude = negative ? -n : n;
    const long long whole = magnitude / d;
    const long long rest = magnitude % d;
    const long long rounded = whole + (rest >= d - rest ? 1 : 0);
    return negative ? -rounded : rounded;
}

std::optional<int> gridWeekday(const QDate& date) {
    if (!date.isValid() || date.dayOfWeek() > 5) {
        return std::nullopt;
    }
    return date.dayOfWeek();
}

void WeekGrid::add(int weekday, int period) {
    if (weekday >= 1 && weekday <= 5 && period >= 1 && period <= 8) {
        ++cells_[static_cast<std::size_t>((weekday - 1) * 8 + period - 1)];
    }
}

int WeekGrid::at(int weekday, int period) const {
    if (weekday < 1 || weekday > 5 || period < 1 || period > 8) {
        return 0;
    }
    return cells_[static_cast<std::size_t>((weekday - 1) * 8 + period - 1)];
}

long long WeekGrid::sumOfSlots(const std::vector<QByteArray>& lessonSlots) const {
    long long sum = 0;
    for (const QByteArray& slot : lessonSlots) {
        if (slot.size() < 2) {
            continue;
        }
        const char w = slot[0];
        const char p = slot[1];
        if (w >= '1' && w <= '5' && p >= '1' && p <= '8') {
            sum += at(w - '0', p - '0');
        }
    }
    return sum;
}

bool hasAbsenceInPeriods(const std::array<QByteArray, 8>& periods) {
    for (const QByteArray& code : periods) {
        if (code.contains('A')) {
            return true;
        }
    }
    return false;
}

CountRule tickedKindsRule(const CountedKinds& kinds, int lastPeriod) {
    CountRule rule;
    const auto add = [&](bool ticked, const char* word, const char* code) {
        if (ticked) {
            rule.kinds.push_back(Kind::periods(QString::fromUtf8(word), CodeTest::whole(code)));
        }
    };
    add(kinds.absent, "曠", "A ");
    add(kinds.late, "遲", "B ");
    add(kinds.sick, "病", "AC");
    add(kinds.personal, "事", "AD");
    add(kinds.bereavement, "喪", "AE");
    add(kinds.official, "公", "AF");
    add(kinds.other, "其", "AG");
    rule.firstPeriod = 1;
    rule.lastPeriod = std::clamp(lastPeriod, 0, kPeriods);
    rule.countSlots = false;
    return rule;
}

// --- the roll check ---

Result<RollCheck> RollCheck::open(engine::Workspace& ws, const data::Term& term) {
    const QString table = data::seatTableFor(term.semester);
    engine::Cursor* was = ws.current();
    LUMHOLD_TRY_ASSIGN(engine::Cursor * c, data::use(ws, table));
    (void)c;
    if (was != nullptr) {
        (void)ws.select(was->alias());
    }
    return RollCheck(ws, table, term);
}

Result<bool> RollCheck::onRoll(const AbsenceDay& day) {
    const QByteArray clNo = term_.year.toLatin1() + day.class5 + term_.semester.toLatin1();
    const QByteArray key = data::scoulKey(clNo, day.student);
    if (auto it = known_.constFind(key); it != known_.constEnd()) {
        return *it;
    }
    engine::Cursor* c = ws_->cursor(table_);
    if (c == nullptr) {
        LUMHOLD_TRY_ASSIGN(c, data::use(*ws_, table_));
    }
    bool found = false;
    {
        data::KeepCursorState keep(*c);
        c->clearFilter();
        LUMHOLD_TRY(c->setOrder(QString::fromLatin1(data::seats::kTagClassStudent)));
        LUMHOLD_TRY_ASSIGN(found, c->seek(key));
    }
    known_.insert(key, found);
    return found;
}

QByteArray soughtKey(const data::Term& term, const AbsenceDay& day) {
    return term.year.toLatin1() + day.class5 + term.semester.toLatin1() + ' ' + day.seat + ' ' +
           day.student;
}

QString notOnRollText(const std::vector<QByteArray>& keys) {
    QStringList lines;
    const int shown = std::min<int>(static_cast<int>(keys.size()), kNotOnRollShown);
    for (int i = 0; i < shown; ++i) {
        const QByteArray& k = keys[static_cast<std::size_t>(i)];
        lines << absOverText::kNotFound + text::decodeBig5(k).valueOr(QString::fromLatin1(k));
    }
    if (static_cast<int>(keys.size()) > shown) {
        lines << QStringLiteral("另有 %1 筆找不到的紀錄未列出").arg(keys.size() - shown);
    }
    return lines.join(QLatin1Char('\n'));
}

Result<RunSettings> readRunSettings() {
    LUMHOLD_TRY_ASSIGN(const lib::Settings s, lib::readSettings());
    const std::optional<double> n = s.numberOrDefault(QStringLiteral("s_pind"));
    if (!n) {
        return Status::invalidArgument(
            QStringLiteral("%1: 沒有每天統計節數 s_pind").arg(lib::settingsPath()));
    }
    RunSettings r;
    r.periodsADay = std::clamp(static_cast<int>(*n), 0, kPeriods);
    r.school = s.textOrDefault(QStringLiteral("s_ttl")).value_or(QString()).trimmed();
    return r;
}

std::vector<const AbsenceDay*> recordsInOrder(const AbsenceBook& book, const DateWindow& window,
                                              const QByteArray& class5) {
    // The tag's key: the date as yy/mm/dd, then class and seat; made once a record.
    std::vector<std::pair<QByteArray, const AbsenceDay*>> keyed;
    for (const AbsenceDay& d : book.days()) {
        if (window.contains(d.date) && (class5.isEmpty() || d.class5 == class5)) {
            keyed.emplace_back(text::dateKeyText(d.date).toLatin1() + d.class5 + d.seat, &d);
        }
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const AbsenceDay*> out;
    out.reserve(keyed.size());
    for (const auto& k : keyed) {
        out.push_back(k.second);
    }
    return out;
}

Result<std::vector<TermClass>> openTermClasses(engine::Workspace& ws, const data::Term& term) {
    LUMHOLD_TRY_ASSIGN(engine::Cursor * c, data::use(ws, QStringLiteral("class"), QStringLiteral("gradept")));
    const data::Term t = term;
    c->setFilter([t](const engine::RecordView& r) { return data::classInTerm(r, t); });
    LUMHOLD_TRY(c->first());
    LUMHOLD_TRY_ASSIGN(const std::vector<engine::RecNo> rows, c->rows());
    std::vector<TermClass> out;
    for (engine::RecNo n : rows) {
        const engine::RecordView r = c->table().record(n);
        TermClass k;
        k.code = QString::fromLatin1(r.field(u"cl_no")).trimmed();
        k.name = text::decodeBig5(r.field(u"cl_name")).valueOr(QString()).trimmed();
        k.shown = k.code + QLatin1Char(' ') + k.name;
        out.push_back(std::move(k));
    }
    return out;
}

QString classCodeOfBox(const QString& boxText) {
    return boxText.left(8).trimmed();
}

Result<std::optional<QDate>> dateOfBox(const QString& label, const QString& typed) {
    const Result<QDate> d = text::parseDate(typed);
    if (!d) {
        return Status::invalidArgument(label + QStringLiteral("日期錯誤：") + typed.trimmed());
    }
    if (d->isNull()) {
        return std::optional<QDate>();
    }
    return std::optional<QDate>(*d);
}

// --- the two passes ---

namespace {

QByteArray textOf(const engine::RecordView& r, const char* field) {
    return r.field(QString::fromLatin1(field)).toByteArray();
}

// The name of a student as `perdata` holds it, blank when the student has none.
class NameLookup {
  public:
    explicit NameLookup(engine::Workspace& ws) : ws_(ws) {}
    Result<QByteArray> of(const QByteArray& student) {
        if (auto it = names_.constFind(student); it != names_.constEnd()) {
            return *it;
        }
        engine::Cursor* was = ws_.current();
        engine::Cursor* c = ws_.cursor(u"perdata");
        if (c == nullptr) {
            LUMHOLD_TRY_ASSIGN(c, data::use(ws_, QStringLiteral("perdata"), QStringLiteral("p_no")));
        }
        QByteArray name;
        {
            data::KeepCursorState keep(*c);
            c->clearFilter();
            LUMHOLD_TRY(c->setOrder(u"p_no"));
            LUMHOLD_TRY_ASSIGN(const bool found, c->seek(text::fitBytes(student, 8)));
            if (found) {
                name = textOf(c->current(), "p_name");
            }
        }
        if (was != nullptr) {
            (void)ws_.select(was->alias());
        }
        names_.insert(student, name);
        return name;
    }

  private:
    engine::Workspace& ws_;
    QHash<QByteArray, QByteArray> names_;
};

}  // namespace

Result<AbsOverResult> disqualify(engine::Workspace& ws, const data::Term& term, int periodsADay,
                                 const AbsOverOptions& options, const Fraction& ratio,
                                 const Progress& progress) {
    const auto say = [&](const QString& t) {
        if (progress) {
            progress(t);
        }
    };
    AbsOverResult result;
    const QByteArray classCode = text::fitBytes(options.classCode.trimmed().toLatin1(), 8).trimmed();
    const QByteArray class5 = classCode.isEmpty() ? QByteArray() : text::fitBytes(classCode.mid(2, 5), 5);

    // Pass 1: the grid of every student with an absence in the chosen records.
    LUMHOLD_TRY_ASSIGN(const AbsenceBook book, AbsenceBook::read(ws));
    LUMHOLD_TRY_ASSIGN(RollCheck roll, RollCheck::open(ws, term));
    const int lastPeriod = std::min(periodsADay, data::absover::kGridPeriods);
    // One rule a period: the grid keeps each period's count apart.
    std::vector<CountRule> periodRules;
    for (int p = 1; p <= lastPeriod; ++p) {
        CountRule one = tickedKindsRule(options.kinds, lastPeriod);
        one.firstPeriod = one.lastPeriod = p;
        periodRules.push_back(std::move(one));
    }
    QHash<QByteArray, std::size_t> rowOf;  // class5 + student -> result.grid
    for (const AbsenceDay* d : recordsInOrder(book, DateWindow::between(options.from, options.to),
                                              class5)) {
        std::array<QByteArray, 8> eight;
        std::copy_n(d->periods.begin(), 8, eight.begin());
        if (!hasAbsenceInPeriods(eight)) {
            continue;
        }
        const std::optional<int> weekday = gridWeekday(d->date);
        if (!weekday) {
            continue;
        }
        LUMHOLD_TRY_ASSIGN(const bool on, roll.onRoll(*d));
        if (!on) {
            result.notOnRoll.push_back(soughtKey(term, *d));
            continue;
        }
        const QByteArray key = d->class5 + d->student;
        auto it = rowOf.constFind(key);
        if (it == rowOf.constEnd()) {
            it = rowOf.insert(key, result.grid.size());
            result.grid.push_back({d->class5, d->seat, d->student, {}});
        }
        WeekGrid& grid = result.grid[*it].grid;
        for (int p = 1; p <= lastPeriod; ++p) {
            for (int n = sum(countDay(periodRules[static_cast<std::size_t>(p - 1)], *d)); n > 0; --n) {
                grid.add(*weekday, p);
            }
        }
    }

    // Pass 2: each offering of the term (or of the class) against its limit.
    engine::Cursor* was = ws.current();
    LUMHOLD_TRY_ASSIGN(engine::Cursor * offerings,
                       data::use(ws, QString::fromLatin1(data::courses::kOfferings)));
    LUMHOLD_TRY_ASSIGN(engine::Cursor * lessons,
                       data::use(ws, QString::fromLatin1(data::timetable::kLessonsTable)));
    LUMHOLD_TRY_ASSIGN(engine::Cursor * rosters,
                       data::use(ws, QString::fromLatin1(data::courses::kRosters)));
    data::KeepCursorState keepOfferings(*offerings);
    data::KeepCursorState keepLessons(*lessons);
    data::KeepCursorState keepRosters(*rosters);
    for (engine::Cursor* c : {offerings, lessons, rosters}) {
        c->clearFilter();
    }
    LUMHOLD_TRY(offerings->setOrder(QString::fromLatin1(data::courses::kTagOfferingClass)));
    LUMHOLD_TRY(lessons->setOrder(QString::fromLatin1(data::timetable::kLessonsTag)));
    LUMHOLD_TRY(rosters->setOrder(QString::fromLatin1(data::courses::kTagRoster)));
    NameLookup names(ws);

    // The offerings weighed, taken first: the look-ups below move other tables.
    std::vector<engine::RecNo> chosen;
    LUMHOLD_TRY_ASSIGN(const std::vector<engine::RecNo> all, offerings->rows());
    const QByteArray year = term.year.toLatin1();
    const QByteArray semester = term.semester.toLatin1();
    for (engine::RecNo n : all) {
        const QByteArray taNo = textOf(offerings->table().record(n), "ta_no");
        const bool wanted = classCode.isEmpty()
                                ? taNo.left(2) == year && taNo.mid(7, 1) == semester
                                : taNo == text::fitBytes(classCode, 8);
        if (wanted) {
            chosen.push_back(n);
        }
    }
    for (engine::RecNo n : chosen) {
        const engine::RecordView offering = offerings->table().record(n);
        const QByteArray taNo = textOf(offering, "ta_no");
        const QByteArray course = textOf(offering, "ta_clno");
        const QByteArray courseName = textOf(offering, "ta_clna");
        const Fraction weekly = weeklyPeriods(offering.field(u"ta_wt"));
        if (weekly.num <= 0) {
            continue;
        }
        const long long limit = courseLimit(weekly, options.weeks, ratio);
        LUMHOLD_TRY_ASSIGN(const QByteArray className, lib::Fdcl_name(ws, taNo));
        say(text::decodeBig5(className.trimmed()).valueOr(QString::fromLatin1(taNo)) +
            text::decodeBig5(courseName.trimmed()).valueOr(QString()) + absOverText::kWorking);

        const QByteArray key = data::courses::offeringKey(taNo, course);
        LUMHOLD_TRY_ASSIGN(const bool timetabled, lessons->seek(key));
        if (!timetabled) {
            continue;
        }
        std::vector<QByteArray> lessonSlots;
        for (int i = 1; i <= data::timetable::kLessonSlots; ++i) {
            lessonSlots.push_back(lessons->current().field(data::timetable::slotField(i)).toByteArray());
        }
        LUMHOLD_TRY_ASSIGN(bool more, rosters->seek(key));
        std::vector<engine::RecNo> roster;
        while (more && !rosters->eof()) {
            const engine::RecordView r = rosters->current();
            if (textOf(r, "cl_no") + textOf(r, "cr_no") != key) {
                break;
            }
            roster.push_back(rosters->recno());
            LUMHOLD_TRY(rosters->next());
        }
        for (engine::RecNo rn : roster) {
            const engine::RecordView r = rosters->table().record(rn);
            const QByteArray ownClass = textOf(r, "ocl_no");
            const QByteArray student = textOf(r, "sc_stno");
            const QByteArray seat = textOf(r, "sc_clno");
            const auto it = rowOf.constFind(text::fitBytes(ownClass.mid(2, 5), 5) + student);
            if (it == rowOf.constEnd()) {
                continue;
            }
            const long long count = result.grid[*it].grid.sumOfSlots(lessonSlots);
            if (count < limit) {
                continue;
            }
            DisqualifiedRow row;
            row.clNo = ownClass;
            LUMHOLD_TRY_ASSIGN(row.clName, lib::Fdcl_name(ws, ownClass));
            row.student = student;
            row.seat = seat;
            LUMHOLD_TRY_ASSIGN(row.name, names.of(student));
            row.course = course;
            row.courseName = courseName;
            row.limit = limit;
            row.count = count;
            result.rows.push_back(std::move(row));
        }
    }
    if (was != nullptr) {
        (void)ws.select(was->alias());
    }
    return result;
}

// --- the print ---

QString termTitle(int rocYear, int semester) {
    return QStringLiteral("%1學年度第%2學期").arg(rocYear).arg(semester);
}

QString rangeText(const std::optional<QDate>& from, const std::optional<QDate>& to) {
    if (!from && !to) {
        return QStringLiteral("全部日期");
    }
    return (from ? text::dateDisplayText(*from) : QString()) + QStringLiteral("～") +
           (to ? text::dateDisplayText(*to) : QString());
}

QString kindsText(const CountedKinds& kinds) {
    QString words;
    const auto add = [&](bool ticked, const char* word) {
        if (ticked) {
            words += QString::fromUtf8(word);
        }
    };
    add(kinds.absent, "曠");
    add(kinds.late, "遲");
    add(kinds.sick, "病");
    add(kinds.personal, "事");
    add(kinds.bereavement, "喪");
    add(kinds.official, "公");
    add(kinds.other, "其");
    return words.isEmpty() ? QStringLiteral("（無）") : words;
}

namespace {

Status writeGridTable(engine::Workspace& ws, const std::vector<GridRow>& rows) {
    const engine::TableDef def = data::absover::disqualifyTable();
    Result<engine::Cursor*> made = ws.createWorkTable(def.name, def.fields, def.tags);
    if (!made) {
        if (made.status().kind() == Status::Kind::Busy) {
            return Status::busy(kAbsOverBusy);
        }
        return made.status();
    }
    engine::Cursor* t = *made;
    for (const GridRow& g : rows) {
        engine::Record rec = t->blankRecord();
        LUMHOLD_TRY(rec.setText(u"cl_no", text::fitBytes(g.class5, 5)));
        LUMHOLD_TRY(rec.setText(u"sc_clno", text::fitBytes(g.seat, 3)));
        LUMHOLD_TRY(rec.setText(u"sc_stno", text::fitBytes(g.student, 8)));
        for (int w = 1; w <= data::absover::kGridWeekdays; ++w) {
            for (int p = 1; p <= data::absover::kGridPeriods; ++p) {
                LUMHOLD_TRY(rec.setNumber(data::absover::counterField(w, p),
                                          data::absover::storedFigure(g.grid.at(w, p))));
            }
        }
        LUMHOLD_TRY(t->append(rec).status());
    }
    LUMHOLD_TRY(t->setOrder(QString::fromLatin1(data::absover::kDisqualifyTag)));
    return t->first();
}

Result<engine::Cursor*> writeResult(engine::Workspace& ws, const std::vector<DisqualifiedRow>& rows) {
    LUMHOLD_TRY_ASSIGN(engine::Cursor * c,
                       ws.createCursor(QString::fromLatin1(data::absover::kResultCursor),
                                       data::absover::resultFields()));
    for (const DisqualifiedRow& r : rows) {
        engine::Record rec = c->blankRecord();
        LUMHOLD_TRY(rec.setText(u"cl_no", text::fitBytes(r.clNo, 8)));
        LUMHOLD_TRY(rec.setText(u"cl_name", text::fitBytes(r.clName, 8)));
        LUMHOLD_TRY(rec.setText(u"sc_stno", text::fitBytes(r.student, 8)));
        LUMHOLD_TRY(rec.setText(u"sc_clno", text::fitBytes(r.seat, 3)));
        LUMHOLD_TRY(rec.setText(u"p_name", text::fitBytes(r.name, 10)));
        LUMHOLD_TRY(rec.setText(u"cr_no", text::fitBytes(r.course, 5)));
        LUMHOLD_TRY(rec.setText(u"cr_name", text::fitBytes(r.courseName, 20)));
        LUMHOLD_TRY(rec.setNumber(u"limit", data::absover::storedFigure(r.limit)));
        LUMHOLD_TRY(rec.setNumber(u"cnt", data::absover::storedFigure(r.count)));
        LUMHOLD_TRY(c->append(rec).status());
    }
    LUMHOLD_TRY(c->first());
    return c;
}

QString ratioText(const QString& typed) {
    return typed.trimmed();
}

}  // namespace

bool printAbsOver(engine::Workspace& ws, const AbsOverOptions& options, const Progress& progress) {
    const auto say = [&](const QString& t) {
        if (progress) {
            progress(t);
        }
    };
    lib::Ui& ui = lib::ui();
    const Result<Fraction> ratio = parseRatio(options.ratio);
    if (!ratio) {
        lib::showFailure(ui, ratio.status());
        return false;
    }
    if (options.weeks <= 0) {
        lib::showFailure(ui, Status::invalidArgument(absOverText::kBadWeeks));
        return false;
    }
    const Result<RunSettings> settings = readRunSettings();
    if (!settings) {
        lib::showFailure(ui, settings.status());
        return false;
    }
    say(absOverText::kGathering);
    const lib::Session& session = lib::session();
    const data::Term term{session.gvaryear(), session.gvarul()};
    Result<AbsOverResult> result = disqualify(ws, term, settings->periodsADay, options, *ratio, progress);
    if (!result) {
        lib::showFailure(ui, result.status());
        return false;
    }
    // The work table is held from here until the preview is closed.
    struct Release {
        engine::Workspace& ws;
        ~Release() { ws.close(QString::fromLatin1(data::absover::kDisqualifyTable)); }
    };
    if (!lib::showFailure(ui, writeGridTable(ws, result->grid)).ok()) {
        return false;
    }
    Release release{ws};
    Result<engine::Cursor*> absN = writeResult(ws, result->rows);
    if (!absN) {
        lib::showFailure(ui, absN.status());
        return false;
    }
    if (!result->notOnRoll.empty()) {
        ui.message({lib::kBoxTitle, lib::Icon::Stop, lib::Buttons::Ok,
                    notOnRollText(result->notOnRoll)});
    }
    auto rows = output::cursorRows(**absN);
    if (!rows) {
        lib::showFailure(ui, rows.status());
        return false;
    }
    output::ReportValues values;
    values.insert(QStringLiteral("school"), settings->school);
    values.insert(QStringLiteral("term"), termTitle(session.term.year, session.term.semester));
    values.insert(QStringLiteral("range"), rangeText(options.from, options.to));
    values.insert(QStringLiteral("rule"),
                  QStringLiteral("每週節數×%1週×%2").arg(options.weeks).arg(ratioText(options.ratio)));
    values.insert(QStringLiteral("kinds"), kindsText(options.kinds));
    const bool shown = lib::showReport({absOverText::kLayout, *rows, values, {}});
    say(absOverText::kDone);
    return shown;
}

}  // namespace lumhold::attendreports
