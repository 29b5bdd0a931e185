// The club activities form `grpmag` (社團活動作業) without its widgets: the term's clubs
// with their marks and member counts, the members of the chosen club through the member
// view of the semester (data/clubmemberview.h), a member's club cadre post, and the
// roll-call and scoring sheets of every marked club ("點名條(R)", "成績回條(S)").
//
// The recount is the registry's (grpbase.h), the cadre post the club choice form's
// (clsltgrp.h): one rule each for the system. Scores typed in the member grid reach the
// seat row through the view.
#pragma once

#include "engine/workspace.h"
#include "lib/session.h"
#include "output/spreadsheet.h"
#include "text/result.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace lumhold::clubs {

namespace grpmagText {
inline const QString kRecountTip = QStringLiteral("清查所有社團選社人數");
inline const QString kCadreTip = QStringLiteral("指派選定學生社團幹部職務");
inline const QString kClearCadreTip = QStringLiteral("清除幹部");
inline const QString kCadreTableTip = QStringLiteral("按我可以編輯幹部代碼名稱");
inline const QString kRollCall = QStringLiteral("點名條(&R)");
inline const QString kRollCallTip = QStringLiteral("只列印有記號的社團資料");
inline const QString kScoring = QStringLiteral("成績回條(&S)");
inline const QString kScoringTip = QStringLiteral("只列印有記號的社團成績回條");
inline const QString kRollCallTitle = QStringLiteral("學期社團活動點名條");
inline const QString kScoringTitle = QStringLiteral("學期社團活動評分表");
inline const QString kRollCallTemplate = QStringLiteral("grplst.xltx");
inline const QString kScoringTemplate = QStringLiteral("grpsco.xltx");
}  // namespace grpmagText

// Cell A1 of a sheet: the year and semester in numerals, "學年度第", the semester and the
// title's end ("八十九學年度第　一學期社團活動點名條").
QString sheetTitle(const lib::TermKeys& term, const QString& titleEnd);

// One member as a sheet lists it.
struct SheetMember {
    QString className;  // exp_2
    QString seat;
    QString student;
    QString name;       // exp_5, "*" for a girl
    bool withdrawn = false;
};
struct ClubSheet {
    QString clubName;  // gp_name, trimmed
    std::vector<SheetMember> members;
};

// The sheets of the term's clubs whose gp_mark is not blank, in club-number order, with
// their members from the member view.
text::Result<std::vector<ClubSheet>> markedClubSheets(engine::Workspace& ws,
                                                      const lib::TermKeys& term);

// The totals line below the members: "合計人數：", total, " 男：", boys, " 女：", girls,
// each number right-aligned in three characters; a name with "*" counts as a girl.
QString totalsLine(const std::vector<SheetMember>& members);

// Fills the sheets: sheet n named after its club, A1 the title, A2 "社團名稱：<name>",
// the members from row 5 (A class, B seat, C number, D name, E "退學"), the totals in C of
// the row after the last member.
text::Status fillClubSheets(output::Spreadsheet& xl, const lib::TermKeys& term,
                            const QString& titleEnd, const std::vector<ClubSheet>& sheets);

// The cadre post of one member of the view (class code and student number): the code of
// `entry` (its first character; blank for "C") into sc_grpclno of the seat row.
text::Status setMemberCadre(engine::Workspace& ws, const lib::TermKeys& term,
                            const QByteArray& classCode, const QByteArray& student,
                            QStringView entry);

}  // namespace lumhold::clubs
