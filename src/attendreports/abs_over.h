// abs_over: the exam disqualification list (學生缺曠扣考作業), without its widgets.
//
// A course's students lose the right to sit its exam (扣考) when they missed too many
// of its lessons. The attendance table does not say which course a missed period
// belonged to, so the print works in two passes:
//
//   1. every student's counted codes are spread over a grid of weekday (Monday to
//      Friday) by period (1 to 8), over the chosen dates: the work table `abs_over`;
//   2. for each course offered this term, each student on the course's roster gets the
//      sum of the grid cells at the course's weekly lesson slots, which is compared with
//      the course's limit: weekly periods x weeks x ratio, to the nearest whole number.
//
// The students at or over their course's limit go, offering by offering, to the report
// layout `abs_over` (the cursor `abs_n`).
//
// A record counts for the student whose number it holds (`ab_stno`): the semester's seat
// list only confirms that the student is on the roll of the record's class. (Counting by
// seat would charge a student with the absences of the seat's former holder.) Records of
// students who are not on the roll are named together in one box at the end.
//
// The ratio is read as a decimal number or a fraction a/b and the limit is worked out in
// whole numbers; nothing typed is ever evaluated.
#pragma once

#include "attendreports/counting.h"
#include "data/term.h"
#include "engine/workspace.h"
#include "lib/ui.h"
#include "text/result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace lumhold::attendreports {

// The form's own words.
namespace absOverText {
inline const QString kCaption = QStringLiteral("學生缺曠扣考作業");
inline const QString kClass = QStringLiteral("[指定班級]");
inline const QString kFrom = QStringLiteral("[起日]");
inline const QString kFromTip = QStringLiteral("統計的起始日期");
inline const QString kTo = QStringLiteral("[迄日]");
inline const QString kToTip = QStringLiteral("統計的終止日期");
inline const QString kWeeks = QStringLiteral("[限定週數]");
inline const QString kRatio = QStringLiteral("[限定比例]");
inline const QString kCodeTip = QStringLiteral("打勾表示要列入計算");
inline const QString kPrint = QStringLiteral("列印(&P)");
inline const QString kExit = QStringLiteral("離開(&X)");
inline const QString kGathering = QStringLiteral("缺曠資料整理中...");
inline const QString kWorking = QStringLiteral("處理中...");
inline const QString kDone = QStringLiteral("處理完畢!");
inline const QString kNotFound = QStringLiteral("找不到");
inline const QString kBadRatio =
    QStringLiteral("[限定比例]請輸入大於 0 的小數（例如 0.5）或分數（例如 1/3）");
inline const QString kBadWeeks = QStringLiteral("[限定週數]請輸入大於 0 的週數");
inline const QString kLayout = QStringLiteral("abs_over");
}  // namespace absOverText

inline constexpr int kDefaultWeeks = 18;
inline const QString kDefaultRatio = QStringLiteral("1/3");
inline constexpr int kRatioWidth = 5;

// --- numbers as the form reads them ---

// A number held as a fraction of whole numbers (den > 0), so that 1/3 and 0.35 are exact.
struct Fraction {
    long long num = 0;
    long long den = 1;
    bool operator==(const Fraction&) const = default;
};

// The ratio box: a decimal number ("0.5", ".5", "1") or a fraction of two whole numbers
// ("1/3", blanks allowed around the parts). InvalidArgument with kBadRatio for anything
// else, for a denominator of 0 and for a ratio of 0 or less (a limit of 0 would list
// every student).
text::Result<Fraction> parseRatio(const QString& typed);

// The weekly periods `ta_wt`, a text read as a number: the decimal number it begins with
// after blanks ("3", " 2.5", "4節"), 0 when it begins with none.
Fraction weeklyPeriods(QByteArrayView stored);

// weekly x weeks x ratio, to the nearest whole number, a half away from zero.
long long courseLimit(const Fraction& weekly, int weeks, const Fraction& ratio);

// --- the weekday by period grid ---

// The grid's weekday of a date: 1 Monday to 5 Friday; nothing for a Saturday, a Sunday
// or an invalid date.
std::optional<int> gridWeekday(const QDate& date);

// One student's counters: weekday 1 .. 5 by period 1 .. 8.
class WeekGrid {
  public:
    // Adds one to the cell; a weekday or period outside the grid adds nothing.
    void add(int weekday, int period);
    int at(int weekday, int period) const;
    // The sum of the cells the lesson slots name, one slot after another (a cell named
    // twice counts twice). A slot is two characters, weekday then period; a blank slot
    // or one outside Monday .. Friday or periods 1 .. 8 adds nothing.
    long long sumOfSlots(const std::vector<QByteArray>& lessonSlots) const;

  private:
    std::array<int, 40> cells_{};
};

// Whether a record takes part at all: one of its periods 1 to 8 holds a code with the
// letter A (an absence of any kind). A record of nothing but late codes is passed over.
bool hasAbsenceInPeriods(const std::array<QByteArray, 8>& periods);

// --- the print ---

// The kinds of code a print can count, one check box each.
struct CountedKinds {
    bool absent = true;         // 曠 "A "
    bool late = false;          // 遲 "B " (the box is disabled on this form)
    bool sick = true;           // 病 "AC"
    bool personal = true;       // 事 "AD"
    bool bereavement = true;    // 喪 "AE"
    bool official = false;      // 公 "AF"
    bool other = true;          // 其 "AG"
};

// The codes of the ticked kinds as the one count's rule, over periods 1 to `lastPeriod`
// and no extra slot: each kind the whole code, so a late code with a leave kind, an
// entry written in error and the extra slots count for nothing.
CountRule tickedKindsRule(const CountedKinds& kinds, int lastPeriod);

// --- what the two prints share: the roll check and its one box ---

// Whether a record's student is on the roll: the semester's seat list has a row of the
// record's class (`gvaryear` + `ab_clno` + `gvarul`) with the record's student number.
// Answers are kept, so each student is sought once.
class RollCheck {
  public:
    // Over the semester's seat list of `term` in the common workspace; the list's order,
    // filter and row are left as they were. Errors of the open.
    static text::Result<RollCheck> open(engine::Workspace& ws, const data::Term& term);
    text::Result<bool> onRoll(const AbsenceDay& day);

  private:
    RollCheck(engine::Workspace& ws, QString table, data::Term term)
        : ws_(&ws), table_(std::move(table)), term_(std::move(term)) {}
    engine::Workspace* ws_;
    QString table_;
    data::Term term_;
    QHash<QByteArray, bool> known_;
};

// What a record not on the roll is named by in the box: its class code, seat and
// student number ("15301111 05  15S11005").
QByteArray soughtKey(const data::Term& term, const AbsenceDay& day);
// The one box for every record passed over: "找不到" and each record's key on a line of
// its own, the first 20 of them and the number of the others.
QString notOnRollText(const std::vector<QByteArray>& keys);
inline constexpr int kNotOnRollShown = 20;

// What the prints read from the settings file at each run: the periods of a day
// `s_pind` and the school's full title `s_ttl` (blanks around it removed).
struct RunSettings {
    int periodsADay = 0;
    QString school;
};
// InvalidArgument naming the file when `s_pind` is missing; errors of the read.
text::Result<RunSettings> readRunSettings();

// The records of the run in the order of the tag `dateclnono` (date, class, seat; records
// of one key in stored order), those of `window` and, with `class5` given, of that class.
std::vector<const AbsenceDay*> recordsInOrder(const AbsenceBook& book, const DateWindow& window,
                                              const QByteArray& class5);

// A class of the class box: its code, its name, and the box's text (code, a blank, name).
struct TermClass {
    QString code;
    QString name;
    QString shown;
};
// Opening either form: the shared class table filtered to the classes of the term
// (`cl_no` beginning with `gvaryear` and ending with `gvarul`), on order `gradept`, and
// those classes in that order for the class box. Errors of the table.
text::Result<std::vector<TermClass>> openTermClasses(engine::Workspace& ws, const data::Term& term);
// The class code the box's text names: its first eight characters, blanks removed.
QString classCodeOfBox(const QString& boxText);
// A date box's text: a date, or nothing for an empty box; InvalidArgument "<label>日期錯誤"
// for a text that is no date.
text::Result<std::optional<QDate>> dateOfBox(const QString& label, const QString& typed);

// The text the progress line shows.
using Progress = std::function<void(const QString&)>;

// --- the print ---

struct AbsOverOptions {
    // The class code of the box's first eight characters; empty: every class.
    QString classCode;
    std::optional<QDate> from;  // first date counted
    std::optional<QDate> to;    // last date counted
    int weeks = kDefaultWeeks;
    QString ratio = kDefaultRatio;
    CountedKinds kinds;
};

// One row of `abs_n`: an offering's student at or over its limit.
struct DisqualifiedRow {
    QByteArray clNo;     // the student's own class
    QByteArray clName;
    QByteArray student;
    QByteArray seat;
    QByteArray name;     // blank when the student has no personal record
    QByteArray course;
    QByteArray courseName;
    long long limit = 0;
    long long count = 0;
};

// One row of the work table `abs_over`: a student's grid.
struct GridRow {
    QByteArray class5;
    QByteArray seat;
    QByteArray student;
    WeekGrid grid;
};

struct AbsOverResult {
    std::vector<GridRow> grid;           // in the order the rows were made
    std::vector<DisqualifiedRow> rows;   // in the order found, offering by offering
    std::vector<QByteArray> notOnRoll;   // soughtKey() of each record passed over
};

// Both passes, without a box or a table written: the grid of the records, then each
// offering of the term (of the class, when one is given) in the order of `scotab`'s tag
// `ta_no`, weighed against its limit. `ratio` and `weeks` as checked by the print.
// `scotab`, `sltcor`, `table`, the seat list and `perdata` are left as they stood;
// `class` is left on tag `gradept` by the class-name look-ups. Errors of the tables.
text::Result<AbsOverResult> disqualify(engine::Workspace& ws, const data::Term& term,
                                       int periodsADay, const AbsOverOptions& options,
                                       const Fraction& ratio, const Progress& progress = {});

// "列印(P)": the ratio and weeks checked (a stop box for either, before anything is
// counted), the settings read, both passes, the work table `abs_over` written afresh
// and held by this print until its preview closes, the box of the records not on the
// roll, and the preview of `abs_over` over `abs_n` (left open). Failures in a stop box.
// Returns whether the preview was shown.
bool printAbsOver(engine::Workspace& ws, const AbsOverOptions& options,
                  const Progress& progress = {});

// The values the layouts print in their titles: @school, @term, @range, @kinds.
QString termTitle(int rocYear, int semester);
QString rangeText(const std::optional<QDate>& from, const std::optional<QDate>& to);
QString kindsText(const CountedKinds& kinds);

inline const QString kAbsOverBusy =
    QStringLiteral("缺課扣考資料正由其他工作站列印中，請稍後再試");

}  // namespace lumhold::attendreports
