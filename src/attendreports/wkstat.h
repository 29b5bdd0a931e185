// wkstat: the weekly absence statistics (缺曠週統計表列印視窗).
//
// For every student of the picked classes with attendance records, five kinds of marks
// (weeklyRule of counting.h: 曠, 遲, 病, 事 and either 公 or 早升午降) are counted per
// weekday of a range of school weeks, over the range (the subtotal, 小計) and from the
// first stored record to the range's Saturday (the running total, 累計); one row per
// student goes into the cursor `tmp` (data/absreport.h), previewed with `weekstat`
// (US Std continuous forms) or `weekstaL` (B4). Records are a student's by student
// number alone, whatever class they were filed under.
//
// Nothing here shows a widget: boxes go through lib::Ui, the preview through
// lib::showReport.
#pragma once

#include "attendreports/counting.h"
#include "engine/workspace.h"
#include "lib/ui.h"
#include "text/result.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

namespace lumhold::attendreports {

namespace wkstatText {
inline const QString kTitle = QStringLiteral("缺曠週統計表列印視窗");
inline const QString kOffice = QStringLiteral("生活輔導組");
inline const QString kDone = QStringLiteral("處理完畢!");
// "查無指定起始週<" + week + ">" and "查無指定終止週<" + week + ">".
QString startWeekMissing(const QString& week);
QString endWeekMissing(const QString& week);
}  // namespace wkstatText

enum class WeeklyPaper { UsStd, B4 };

struct WeeklyOptions {
    QString classMark;
    QString office = wkstatText::kOffice;  // "[處室名稱]", for the layouts
    QString printDate;                     // "[列印日期]", for the layouts
    QString startWeek, endWeek;            // "[起]", "[迄]" (empty: the start week alone)
    bool onlyRange = false;                // "僅當週缺席"
    bool official = false;                 // "公" ticked (else "升降")
    WeeklyPaper paper = WeeklyPaper::UsStd;
};

QString weeklyLayout(WeeklyPaper paper);  // weekstat, weekstaL

// A count as the cursor holds it: right-aligned in three characters, empty for 0.
QString countText(int count);

// One student's row, as plain data: the subtotals, the running totals and the counts of
// each weekday 1 (Monday) to 6 (weekdays after `daysAWeek` stay 0).
struct WeeklyCounts {
    Counts range, total;
    std::array<Counts, 6> days;
};
// Nothing when the student gets no row: no record up to the end, or nothing counted in
// the deciding window (the range with "僅當週缺席", else the running total).
std::optional<WeeklyCounts> weeklyCounts(const AbsenceBook& book, const QByteArray& student,
                                         const QDate& monday, const QDate& saturday,
                                         const CountRule& rule, int daysAWeek, bool onlyRange);

struct WeeklyRun {
    int rows = 0;
    bool printed = false;
};

class Wkstat {
  public:
    Wkstat(engine::Workspace& ws, lib::Ui& ui) : ws_(ws), ui_(ui) {}

    void setProgress(std::function<void(const QString&)> progress) {
        progress_ = std::move(progress);
    }

    // "列印(P)". A week missing from the calendar is told in a stop box (both weeks are
    // looked up) and nothing is counted. Failures of the tables are returned.
    text::Result<WeeklyRun> print(const WeeklyOptions& o);

  private:
    engine::Workspace& ws_;
    lib::Ui& ui_;
    std::function<void(const QString&)> progress_;
};

}  // namespace lumhold::attendreports
