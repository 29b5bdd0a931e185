// The club registry `grpbase` (社團基本資料建立), without its widgets: the term's clubs in
// number order, a new club numbered under the table's lock, the duplicate-number check of
// the editor `grpbedit`, the mark stamp "記", the recount "清點人數(C)" and the copy of the
// previous term's clubs "複製上期(R)".
//
// It works on the shared table `grpbase` (see data/grpbase.h) restricted to the current
// term `yrul` and in order `gp_no`, and on the semester's seat table (`scou` when gvarul
// is "1", else `scol`). Every change is written at once.
#pragma once

#include "engine/cursor.h"
#include "engine/workspace.h"
#include "lib/session.h"
#include "text/result.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <vector>

namespace lumhold::clubs {

namespace grpbaseText {
inline const QString kTitleStart = QStringLiteral("社團基本資料建立視窗<");
inline const QString kEditorTitle = QStringLiteral("社團基本資料編輯");
inline const QString kAskCopy = QStringLiteral("您確定要複製上個學期的資料嗎?");
inline const QString kAskDelete =
    QStringLiteral("確定要刪除社團基本資料，這樣可能會造成已被選擇的社團產生資料錯誤!");
// A new club past the last three-digit number.
inline const QString kNumbersFull = QStringLiteral("社團代碼已編到999，不能再新增社團!");
// A number typed in the editor that another club of the term has.
inline const QString kAskDuplicate = QStringLiteral("此社團代碼已有其他社團使用，確定要存入嗎?");
}  // namespace grpbaseText

// The window title: "社團基本資料建立視窗<" + yrul + ">".
QString registryTitle(const lib::TermKeys& term);

// The term key `yrul` as stored in gp_yrul (three bytes).
QByteArray termKey(const lib::TermKeys& term);
// The term before: semester 2 of the year before for semester 1, semester 1 of the same
// year for semester 2 (year 90 semester 1 gives "892"). Empty before year 1.
QByteArray previousTermKey(const lib::TermKeys& term);

// Opens `grpbase` restricted to the term's clubs (gp_yrul compared exactly) in order
// `gp_no`, on its first club, and makes it current.
text::Result<engine::Cursor*> openTermClubs(engine::Workspace& ws, const lib::TermKeys& term);

// The number after `last` (three digits with leading zeros): "001" for none, "013" after
// "012". Numbers that are not all digits are passed over by the caller. Empty past "999".
QByteArray numberAfter(int last);

// "新增>A": under the table's lock, the highest all-digit number of the term's clubs
// (deleted clubs not counted) plus one, appended as a club of the term; the new club is
// current. InvalidArgument with grpbaseText::kNumbersFull when the term has "999".
text::Result<QByteArray> addClub(engine::Workspace& ws, const lib::TermKeys& term,
                                 engine::Cursor& clubs);

// True when a live club of the term other than record `self` has `number` (compared as
// stored, blank-padded to three bytes).
text::Result<bool> numberTaken(engine::Cursor& clubs, const lib::TermKeys& term,
                               QByteArrayView number, engine::RecNo self);

// "記": `mark` (one character, upper-cased; blank clears) into gp_mark of each row.
text::Status stampMark(engine::Cursor& clubs, const std::vector<engine::RecNo>& rows,
                       QStringView mark);

// Deletes the rows given; members keep their sc_grpno.
text::Status deleteClubs(engine::Cursor& clubs, const std::vector<engine::RecNo>& rows);

// The members of every club number over the term's seat rows (sc_no of the term:
// characters 1-2 gvaryear, 8 gvarul), withdrawn students included: one pass over the
// seat table, whatever filter a form left on it.
using MemberCounts = QHash<QByteArray, int>;
text::Result<MemberCounts> memberCounts(engine::Workspace& ws,
                                                  const lib::TermKeys& term);

// "清點人數(C)": every club the cursor lets through gets its member count in gp_num
// (right-aligned in three characters); the cursor returns to the club that was current.
text::Status recount(engine::Workspace& ws, const lib::TermKeys& term, engine::Cursor& clubs);

// "複製上期(R)": the previous term's clubs, in number order: a club of the current term
// with that number gets the name, teacher and leader; a missing one is appended with
// them. Room, count, remark and mark are not copied. Returns how many were appended.
text::Result<int> copyPreviousTerm(engine::Workspace& ws, const lib::TermKeys& term,
                                   engine::Cursor& clubs);

// True when a class or seat code's characters 1-2 are gvaryear and character 8 gvarul.
bool ofTerm(QByteArrayView classCode, const lib::TermKeys& term);

}  // namespace lumhold::clubs
