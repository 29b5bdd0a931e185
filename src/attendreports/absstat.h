// absstat: the absence detail list (學生缺曠明細表列印).
//
// Two prints over the classes picked with the class-mark selector:
//   - the student list ("個人(P)"): every student whose count of one chosen
//   kind, over a
//     date range with an optional weekday and an optional range of periods,
//     reaches a limit, with the student's totals of every kind (`tmp`) and,
//     when asked, every attendance day of the student in the range (`detail`);
//   - the class totals ("班級(C)"): one `tmp` line per picked class with the
//   totals of
//     every kind over the date range.
// The work tables (data/absreport.h) are cursors of the run; the counting rules
// are detailListRule() and classTotalsRule() of counting.h. The club version of
// the student list builds the same rows with the pieces below (dayRow,
// totalLines, the layouts).
//
// Nothing here shows a widget: boxes go through lib::Ui, previews through
// lib::showReport.
#pragma once

#include "attendreports/counting.h"
#include "engine/cursor.h"
#include "engine/workspace.h"
#include "lib/ui.h"
#include "output/report_document.h"
#include "text/result.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace lumhold::attendreports {

namespace absstatText {
inline const QString kTitle = QStringLiteral("學生缺曠明細表列印");
inline const QString kDone = QStringLiteral("處理完畢!");
inline const QString kProcessing = QStringLiteral("處理中...");
// A date box whose text is no date.
QString badDate(bool start, const QString& text);
}  // namespace absstatText

// "限定種類": the ten kinds of detailListRule() and "F.全" (曠 + 病 + 事 + 喪).
QStringList kindChoices();                      // "1.曠", "2.遲", ... "D.降", "F.全"
inline constexpr int kAllKinds = kDetailKinds;  // the index of "F.全"
// The count the limit is compared with.
int chosenCount(const Counts& counts, int kind);

enum class DetailPaper { Continuous9x11, A4 };

struct DetailOptions {
    QString classMark;
    QString studentMark;         // empty: every student
    QString startDate, endDate;  // the date boxes' text
    bool anyDate = false;        // "不指定日期"
    bool weekdayOn = false;      // "限定星期"
    int weekday = 3;             // 1 Monday .. 6 Saturday
    bool periodsOn = false;      // "限定節次"
    int firstPeriod = 7, lastPeriod = 8;
    int kind = 0;          // index of kindChoices()
    int limit = 0;         // "[限定節數]"
    bool withDays = true;  // "含明細"
    bool byClass = true;   // "分班列印"
    DetailPaper paper = DetailPaper::A4;
};

// The layout of the student list and of the class totals.
QString studentListLayout(int periodsADay, bool withDays, bool byClass, DetailPaper paper);
QString classTotalsLayout(int periodsADay);

// The total lines the day-row layouts print under a student: abstat (曠 to 公)
// and abstat1 (早 to 降), from a student's counts.
QString abstatLine(const Counts& c);
QString abstat1Line(const Counts& c);
// The two operations as the layouts call them, with a student number (a second
// argument is accepted and ignored): the line of that student's counts, or an
// empty text for a student without counts.
output::ReportFunctions totalLineFunctions(QHash<QByteArray, Counts> byStudent);

// The named values the layouts print in their headings: school (s_ttle3c), term, dates,
// weekday, periods, kind, limit and printed (today).
output::ReportValues detailListValues(const DetailOptions& o, int periodsADay);
// Adds the layouts' look-ups to `f`: pname(student number), the student's name, and
// lsch(a_lsch), "留校察看中" for a flag of 1. `ws` must outlive the run.
void addDetailListFunctions(engine::Workspace& ws, output::ReportFunctions& f);

// The other pieces the club version of the student list (absstat1.h) builds its rows
// with: `s_pind` from the settings (1 to 9), the date window of the boxes (nothing after
// the refusal box) and a `tmp` row's ten counts.
int periodsADaySetting();
std::optional<DateWindow> detailWindow(const DetailOptions& o, lib::Ui& ui);
text::Status setCounts(engine::Record& rec, const Counts& c);

// The students on open probation: an `awrec` row of any term with their number,
// `a_lsch` "1" and no reform date. One pass over the table.
text::Result<QSet<QByteArray>> openProbation(engine::Workspace& ws);

// The words a day row shows: for each period of the rule's counted range the
// word of ABdsp1, blank elsewhere; for the four slots the word of ABdsp2 when
// the rule counts slots, else blank. Two bytes each, Big5.
struct DayWords {
    std::array<QByteArray, kPeriods> periods;
    std::array<QByteArray, kExtraSlots> extraSlots;
};
DayWords dayWords(const CountRule& rule, const AbsenceDay& day);

// What a run did, for the status text and the tests.
struct DetailRun {
    int students = 0;  // tmp rows
    int days = 0;      // detail rows
    QString layout;
};

class Absstat {
  public:
    Absstat(engine::Workspace& ws, lib::Ui& ui) : ws_(ws), ui_(ui) {}

    void setProgress(std::function<void(const QString&)> progress) {
        progress_ = std::move(progress);
    }

    // "個人(P)" and "班級(C)". A date box holding something that is no date is
    // refused in a box before anything is counted. Failures of the tables are
    // returned.
    text::Result<DetailRun> printStudents(const DetailOptions& o);
    text::Result<DetailRun> printClasses(const DetailOptions& o);

  private:
    struct Picked {
        QByteArray clNo, clName;
    };
    text::Result<std::vector<Picked>> pickedClasses(const QString& mark);
    struct Student {
        QByteArray number, seat;
    };
    text::Result<std::vector<Student>> studentsOf(const QByteArray& clNo, const QString& mark);
    // The date window of the boxes, or nothing after the refusal box.
    std::optional<DateWindow> window(const DetailOptions& o);
    void finish();

    engine::Workspace& ws_;
    lib::Ui& ui_;
    std::function<void(const QString&)> progress_;
};

}  // namespace lumhold::attendreports
