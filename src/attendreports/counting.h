// The one count of attendance marks behind every attendance report: the absence detail
// lists, the weekly statistics, the notices, the attendance rates and the absence totals.
//
// The reports do not count alike, so each one states its rules as data:
//   - which kinds it counts, each kind a code test (the whole two-character code, or only
//     its second character) and the places it looks in: the counted periods of the
//     record, one or more of the four extra slots (早修, 升旗, 午修, 降旗), or both;
//   - which periods count (first to last; a first above the last counts no period) and
//     whether the extra slots count at all;
//   - which records count: a date window (either end open, both ends included), an
//     optional weekday, and which records belong to a student (by student number alone,
//     by class and student number, or by class and seat).
// A count is a number of slots: each matching period or slot of each record adds one.
//
// The records are read once into an `AbsenceBook`, grouped by student number and by
// class and seat, each group in date order; everything else here is a plain function of
// its arguments and reads no table.
//
//     const CountRule rule = detailListRule(periodsADay);
//     LUMHOLD_TRY_ASSIGN(const AbsenceBook book, AbsenceBook::read(ws));
//     const auto days = book.select(StudentMatch::byNumber(student), window);
//     const Counts counts = countDays(rule, days);
#pragma once

#include "engine/workspace.h"
#include "text/result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QHash>
#include <QString>

#include <array>
#include <optional>
#include <span>
#include <vector>

namespace lumhold::attendreports {

inline constexpr int kPeriods = 9;     // ab_seg1 .. ab_seg9
inline constexpr int kExtraSlots = 4;  // ab_sega .. ab_segd: 早修, 升旗, 午修, 降旗

// One stored attendance record, as the reports read it (text as stored, blank-padded).
struct AbsenceDay {
    QDate date;
    QByteArray class5;                               // ab_clno, 5 bytes
    QByteArray seat;                                 // ab_no, 3 bytes
    QByteArray student;                              // ab_stno, 8 bytes
    std::array<QByteArray, kPeriods> periods;        // two bytes each
    std::array<QByteArray, kExtraSlots> extraSlots;  // two bytes each
};

// --- the code test of a kind ---

enum class CodeMatch {
    Whole,       // both characters equal the kind's two characters ("A " is not "AC")
    SecondChar,  // the second character equals the kind's one character ("C": AC, BC, DC)
};

struct CodeTest {
    QByteArray code;  // two bytes for Whole, one for SecondChar
    CodeMatch match = CodeMatch::Whole;

    static CodeTest whole(QByteArrayView code) { return {code.toByteArray(), CodeMatch::Whole}; }
    static CodeTest second(char c) { return {QByteArray(1, c), CodeMatch::SecondChar}; }
    // Whether a stored code (padded to two bytes as needed) passes.
    bool matches(QByteArrayView stored) const;
};

// --- the kinds and the rule of one report ---

// One counted kind: its word and where it looks.
struct Kind {
    QString word;  // 曠, 遲, 病 ... as the report heads it
    CodeTest test;
    bool inPeriods = false;                   // the rule's counted periods
    std::array<bool, kExtraSlots> inSlots{};  // which extra slots, 早修 升旗 午修 降旗

    static Kind periods(QString word, CodeTest test);
    static Kind slot(QString word, int slot, CodeTest test);  // slot 0 .. 3
    static Kind allSlots(QString word, CodeTest test);
};

struct CountRule {
    std::vector<Kind> kinds;
    int firstPeriod = 1;  // counted periods, both included; clamped to 1 .. 9
    int lastPeriod = kPeriods;
    bool countSlots = true;  // false: no extra slot counts for any kind
};

// The counts of a rule's kinds, in the rule's order.
using Counts = std::vector<int>;

// The counts of one record.
Counts countDay(const CountRule& rule, const AbsenceDay& day);
// The counts over several records (a student's, a class's).
Counts countDays(const CountRule& rule, std::span<const AbsenceDay* const> days);
Counts countDays(const CountRule& rule, std::span<const AbsenceDay> days);
// Adds `more` to `into` kind by kind (`into` grows to the longer of the two).
void addCounts(Counts& into, const Counts& more);
int sum(const Counts& counts);
// The number of counted periods of `day` whose code passes `test` (no extra slot).
int periodsMatching(const CountRule& rule, const AbsenceDay& day, const CodeTest& test);

// --- which records count ---

// A date window, both ends included; an end left open takes every stored date on that
// side. `nothing` is the window no record falls in (an end date box that held no date).
struct DateWindow {
    std::optional<QDate> from;
    std::optional<QDate> to;
    int weekday = 0;  // 0 every day; 1 Monday .. 7 Sunday
    bool nothing = false;

    static DateWindow always() { return {}; }
    static DateWindow between(std::optional<QDate> from, std::optional<QDate> to);
    static DateWindow none();
    DateWindow onWeekday(int day) const;
    bool contains(const QDate& date) const;
};

// Which records are a student's.
struct StudentMatch {
    enum class By { Number, ClassAndNumber, ClassAndSeat };
    By by = By::Number;
    QByteArray number;  // 8 bytes
    QByteArray class5;  // 5 bytes
    QByteArray seat;    // 3 bytes

    static StudentMatch byNumber(QByteArrayView number);
    static StudentMatch byClassAndNumber(QByteArrayView class5, QByteArrayView number);
    static StudentMatch byClassAndSeat(QByteArrayView class5, QByteArrayView seat);
    bool matches(const AbsenceDay& day) const;
};

// Every record of the attendance table, read once and grouped.
class AbsenceBook {
  public:
    AbsenceBook() = default;
    // The records as given (the tests' fixture, a copy of a table).
    explicit AbsenceBook(std::vector<AbsenceDay> days);

    // Reads every live record of `absence` in the common workspace in one pass. The
    // table's order, filter and current row are left as they were. Errors of the open
    // and the read.
    static text::Result<AbsenceBook> read(engine::Workspace& ws);

    const std::vector<AbsenceDay>& days() const { return days_; }

    // The records of a student that fall in `window`, in date order (records of one
    // date in stored order).
    std::vector<const AbsenceDay*> select(const StudentMatch& who, const DateWindow& window) const;

  private:
    void group();

    std::vector<AbsenceDay> days_;
    QHash<QByteArray, std::vector<std::size_t>> byNumber_;     // date order
    QHash<QByteArray, std::vector<std::size_t>> byClassSeat_;  // class5 + seat, date order
};

// --- the rules of the reports ---

// The absence detail list's kinds, in its work table's order: 曠 遲 病 事 喪 公 over the
// counted periods (whole codes "A ", "B ", "AC" .. "AF") and 早 升 午 降, each "A " in
// its own slot. `limitPeriods` (限定節次) counts periods `first` to `last` and no slot;
// otherwise periods 1 to `periodsADay`.
enum DetailKind {
    kAbsent,
    kLate,
    kSick,
    kPersonal,
    kBereavement,
    kOfficial,
    kEarly,
    kFlagUp,
    kNoon,
    kFlagDown,
    kDetailKinds
};
CountRule detailListRule(int periodsADay, bool limitPeriods = false, int first = 7, int last = 8);
// The class totals of the detail list: periods 1 to `periodsADay` and the four slots.
CountRule classTotalsRule(int periodsADay);

// The weekly statistics' five kinds over periods 1 to `periodsADay`: 曠 "A ", 遲 "B ",
// 病 second character C, 事 second character D, and the fifth: with `official`, 公 by the
// second character F in the periods; otherwise 早升午降, "A " in any of the four slots.
CountRule weeklyRule(int periodsADay, bool official);

// The notices' columns over periods 1 to `periodsADay`: a "A ", b "B ", ac "AC", ad "AD"
// in the periods, abcd "A " in the four slots.
enum NoticeKind { kNoticeA, kNoticeB, kNoticeAC, kNoticeAD, kNoticeABCD, kNoticeKinds };
CountRule noticeRule(int periodsADay);

}  // namespace lumhold::attendreports
