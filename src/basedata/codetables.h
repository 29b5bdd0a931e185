// The logic of the code table forms that is more than the record-form classes give:
// opening a code table in its order, the phrase a phrase picker hands back, and the
// school calendar's term filter, its new week and its fill from the first week
// (自動編曆). Everything here works on the program's one set of open tables and talks
// to the person only through lib::ui(), so tests call it without a display.
#pragma once

#include "engine/workspace.h"
#include "lib/session.h"
#include "text/result.h"

#include <QByteArray>
#include <QString>

namespace lumhold::basedata {

// The words of the code table forms, each as the person reads it.
namespace codesText {
inline const QString kDeptTitle = QStringLiteral("科別代碼");
inline const QString kDeptPrompt = QStringLiteral("請輸入您要查詢的科別代碼");
inline const QString kDeptView = QStringLiteral("看看(V)");
inline const QString kRewardCaption = QStringLiteral("獎勵片語視窗");
inline const QString kPunishmentCaption = QStringLiteral("懲罰片語視窗");
inline const QString kRewardHeader = QStringLiteral("獎勵片語");
inline const QString kPunishmentHeader = QStringLiteral("懲罰片語");
inline const QString kCodeHeader = QStringLiteral("代碼");
inline const QString kCommentCaption = QStringLiteral("導師評語代碼作業視窗");
inline const QString kCommentTitle = QStringLiteral("導師評語代碼作業");
inline const QString kCommentHeader = QStringLiteral("導師評語");
inline const QString kCalendarCaption = QStringLiteral("行事曆設定視窗");
inline const QString kCalendarTitle = QStringLiteral("行事曆設定");
inline const QString kFill = QStringLiteral("自動編曆");
inline const QString kFillTip = QStringLiteral("會自動排滿24週的資料哦!");
inline const QString kNoWeek = QStringLiteral("請先新增一週資料");
inline const QString kFirstWeekIncomplete = QStringLiteral("請先新補齊第一週的日期資料");
inline const QString kClassCadreCaption = QStringLiteral("班級幹部片語視窗");
inline const QString kClubCadreCaption = QStringLiteral("社團幹部片語視窗");
inline const QString kCadreHeader = QStringLiteral("幹部名稱");
inline const QString kCadrePrompt = QStringLiteral("請輸入您要查詢代碼的資料");
}  // namespace codesText

// The two phrase tables the pickers run over.
enum class PhraseKind { Reward, Punishment };
QString phraseTableName(PhraseKind kind);

// What a phrase picker hands back: `au_name` of the current row of its table as stored
// (blank-filled to the field's width), or blanks of that width past the last row or
// when the table is not open.
QByteArray currentPhrase(const engine::Workspace& ws, PhraseKind kind);

// --- the school calendar ---

// Lets through only the term's weeks: `w_year` equal to gvaryear and `w_ul` equal to
// the semester. The cursor does not move.
void setTermFilter(engine::Cursor& calendar, const lib::TermKeys& term);

// Opens `weekday` as the calendar form shows it: in order `weekday`, limited to the
// term's weeks (setTermFilter), on the first of them.
text::Result<engine::Cursor*> openCalendar(engine::Workspace& ws, const lib::TermKeys& term);

// 新增: a week of the term with every other field empty, made current.
text::Status addWeek(engine::Cursor& calendar, const lib::TermKeys& term);

// How a fill ended.
enum class FillEnd {
    Filled,          // the weeks after the first are there (none when it is week 24)
    NoWeek,          // the term has no week: "請先新增一週資料"
    FirstWeekEmpty,  // a date of the first week is empty: "請先新補齊第一週的日期資料"
};

// 自動編曆 on the term's weeks of `calendar` (its filter set by setTermFilter): from the
// first week in the order of the tag `weekday` (week number f, a blank or non-number
// counting as 0), every week w from f + 1 to 24 gets the first week's dates moved by
// 7 × (w − f) days. A week the term lacks is added with its marks empty; a week the
// term has already (the first row of that number) is given the computed dates and
// keeps its marks, so the term never gets a second row for a week and a second run
// after a corrected first week mends the rest. A stop box (title "訊息視窗") says why
// nothing changed; the engine's error is returned as it is. The cursor keeps its order
// and filter and stands on the first week at the end.
text::Result<FillEnd> fillCalendar(engine::Cursor& calendar, const lib::TermKeys& term);

}  // namespace lumhold::basedata
