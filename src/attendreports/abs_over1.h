// abs_over1: the semester absence totals (學生缺課統計), without its widgets.
//
// Every record of the chosen dates (and class) is counted for its student: one column
// per attendance kind, periods 1 to `s_pind` of every day of the week, the extra slots
// never. The students whose ticked columns add up to the limit or more are written to
// the work table `abs_over1` and shown, by class code and student number, in the report
// layout `abs_over1`.
//
// Students are found as the exam disqualification list finds them (abs_over.h): a record
// counts for the student whose number it holds, the seat list confirming that the student
// is on the roll of the record's class, and the records of students who are not are named
// in one box.
#pragma once

#include "attendreports/abs_over.h"

namespace lumhold::attendreports {

namespace absOver1Text {
inline const QString kCaption = QStringLiteral("學生缺課統計");
inline const QString kLimit = QStringLiteral("[限定節數]");
inline const QString kLayout = QStringLiteral("abs_over1");
}  // namespace absOver1Text

inline constexpr int kDefaultTotalLimit = 200;
inline constexpr int kTotalLimitDigits = 5;

// The boxes of this form and their defaults: 曠, 病 and 事 ticked.
inline CountedKinds defaultTotalKinds() {
    CountedKinds k;
    k.absent = true;
    k.sick = true;
    k.personal = true;
    k.bereavement = false;
    k.official = false;
    k.other = false;
    k.late = false;
    return k;
}

struct AbsOver1Options {
    QString classCode;  // the box's first eight characters; empty: every class
    std::optional<QDate> from;
    std::optional<QDate> to;
    int limit = kDefaultTotalLimit;
    CountedKinds kinds = defaultTotalKinds();
};

// One student's row: the columns a, b, ac, ad, ae, af, ag (unticked kinds 0).
struct TotalsRow {
    QByteArray clNo;  // gvaryear + class5 + gvarul
    QByteArray student;
    QByteArray seat;
    QByteArray name;
    std::array<long long, 7> columns{};
    long long total() const;
};

struct AbsOver1Result {
    std::vector<TotalsRow> rows;        // those at or over the limit, by class and number
    std::vector<QByteArray> notOnRoll;  // soughtKey() of each record passed over
};

// The count without a box or a table written. The seat list and `perdata` are left as
// they stood. Errors of the tables.
text::Result<AbsOver1Result> semesterTotals(engine::Workspace& ws, const data::Term& term,
                                            int periodsADay, const AbsOver1Options& options,
                                            const Progress& progress = {});

// "列印(P)": the settings read, the count, `abs_over1` written afresh and held by this
// print until its preview closes, the box of the records not on the roll, and the
// preview of `abs_over1`. Failures in a stop box. Returns whether the preview was shown.
bool printAbsOver1(engine::Workspace& ws, const AbsOver1Options& options,
                   const Progress& progress = {});

inline const QString kAbsOver1Busy =
    QStringLiteral("學期缺課統計資料正由其他工作站列印中，請稍後再試");

}  // namespace lumhold::attendreports
