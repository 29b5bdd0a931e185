// The reward and punishment queries, without their widgets: the query dialog `awfwin`
// ("獎懲篩選視窗") with its eight kinds, the totals list `awtatlst` and its work table
// `awtattmp`, and the student query dialog `p_query1` ("查詢資料視窗").
//
// Typed values (the term text, the keyword, the student number, the class and seat) are
// compared with the fields as data. The term text takes the sheets whose number begins
// with it, so "91" never takes year 89's first semester "891".
#pragma once

#include "awards/awquery.h"
#include "engine/workspace.h"
#include "lib/templates.h"
#include "lib/ui.h"
#include "text/result.h"

#include <QString>

#include <optional>
#include <variant>

namespace lumhold::awards {

namespace queryText {
inline const QString kCaption = QStringLiteral("獎懲篩選視窗");
inline const QString kThisTerm = QStringLiteral("僅本學期");
inline const QString kTermBox = QStringLiteral("首三碼");
inline const QString kItems = QStringLiteral("項目");
inline const QString kIncludeReformed = QStringLiteral("包含改過遷善");
inline const QString kIncludeReformedTip = QStringLiteral("打勾表示所有的紀錄皆出現");
inline const QString kRun = QStringLiteral("篩選");
inline const QString kCancel = QStringLiteral("放棄");
inline const QString kKind5Tip = QStringLiteral("僅處理有班級記號的班級哦!");
// The captions of kinds 1 to 8.
const QStringList& kindCaptions();

inline const QString kTotalsCaption = QStringLiteral("獎懲作業視窗");
inline const QString kTotalsTitle = QStringLiteral("獎懲查詢合計作業");
inline const QString kTotalsPersonTip = QStringLiteral("快按兩下可以查看個人獎懲資料");
inline const QString kBusy = QStringLiteral("另一部電腦正在使用獎懲查詢合計作業，請稍後再試");

inline const QString kStudentCaption = QStringLiteral("查詢資料視窗");
}  // namespace queryText

// The punishment threshold of three digit boxes: 9 × 大過 + 3 × 小過 + 警告 (a box that
// is not a digit counts 0).
int threshold(const QString& major, const QString& minor, const QString& warning);

// What the totals list is opened with.
struct TotalsRequest {
    int kind = 1;  // 1 accumulated totals, 5 rows after the latest open probation
    QString major = QStringLiteral("1");
    QString minor = QStringLiteral("0");
    QString warning = QStringLiteral("0");
    QString termText;  // the sheets whose number begins with it
};

// The query dialog's boxes.
struct QueryChoice {
    bool thisTerm = true;
    QString termBox;  // starts as gvaryear + gvarul
    int kind = 1;
    QString keyword;
    QString major = QStringLiteral("1");
    QString minor = QStringLiteral("0");
    QString warning = QStringLiteral("0");
    bool includeReformed = true;

    // The boxes at opening, for the current term.
    static QueryChoice opening();
    // Whether kind k (1 to 8) can be chosen: every kind but 3.
    static bool kindEnabled(int k) { return k >= 1 && k <= 8 && k != 3; }

    // "篩選": the filtered window's selection, the totals list's request, or nothing
    // (kind 3).
    std::variant<std::monostate, AwQuery, TotalsRequest> run() const;
};

// The totals list: fills `awtattmp` (written afresh, held exclusively by this run) with
// one record per listed student, and leaves it open under its name in the order it was
// filled. Busy, after a stop box, when another workstation holds the work table.
text::Status fillTotals(engine::Workspace& ws, lib::Ui& ui, const TotalsRequest& request);
// "列印" of the totals list: every record of `awtattmp` into the "awlst" workbook.
lib::PrintEnd printTotals(engine::Workspace& ws);
// A double-click on a student of the totals list: that student's rows by exact number;
// nothing past the last record.
std::optional<AwQuery> totalsStudent(engine::Workspace& ws);
// The list closes: the work table is let go, so another workstation can list.
void closeTotals(engine::Workspace& ws);

// The student query dialog `p_query1`.
// The picture button beside 學號: the number typed, blanks around it removed; nothing
// when the box is empty.
std::optional<QString> studentByNumber(const QString& typed);
// The picture button beside 班級 and 座號: the student at that seat of the class in the
// current semester's seat list; nothing when either box is empty or no student is there.
text::Result<std::optional<QString>> studentBySeat(engine::Workspace& ws, const QString& class5,
                                                   const QString& seat);

}  // namespace lumhold::awards
