// The club wishes without widgets: the wish dialog `grpslt10`'s row (made when missing,
// each wish written as typed), the wish entry of "選填" on the club choice form, the
// rebuild of the "***" marks (right click on "選填") and the assignment "開票" over the
// tables: it reads the term's wishes, seats and clubs, runs the lottery (lottery.h) and
// writes what it decided.
//
// Tables: `grpslt10` (made with its two tags when the data folder has none), the
// semester's seat table (found by `scoul`), `grpbase`.
#pragma once

#include "clubs/lottery.h"
#include "engine/cursor.h"
#include "engine/workspace.h"
#include "lib/session.h"
#include "text/result.h"

#include "engine/env.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace lumhold::clubs {

namespace wishText {
inline const QString kDialogTitle = QStringLiteral("社團活動志願輸入視窗(按【Esc】離開)");
inline const QString kWishLabel = QStringLiteral("第%1志願");
inline const QString kExit = QStringLiteral("離開(X)");
inline const QString kRebuilt = QStringLiteral("重整完畢!");
inline const QString kAskAssign = QStringLiteral("您確定要進行電腦選社作業嗎?");
// Another workstation's assignment is running.
inline const QString kAssignmentBusy =
    QStringLiteral("另一部電腦正在進行電腦選社作業，請等它完成後再開票!");
}  // namespace wishText

// The dialog's argument split: class code (1-8), student number (9-16), seat (17-19),
// name (20 on).
struct WishStudent {
    QByteArray classCode;
    QByteArray student;
    QByteArray seat;
    QString name;
};
WishStudent splitWishArgument(const QString& argument);

// Opens `grpslt10` (making the file when it is missing) in order `grp`.
text::Result<engine::Cursor*> openWishes(engine::Workspace& ws);

// The student's wish row: found by class code and student number, else appended with
// sc_clno the first two bytes of the seat and every wish blank (under the table's lock).
text::Result<engine::RecNo> wishRow(engine::Workspace& ws, const WishStudent& who);

// Wish `wish` (1-10) of row `row` as typed: upper-cased, fitted to three bytes.
text::Status setWish(engine::Workspace& ws, engine::RecNo row, int wish, QStringView typed);

// Step after the dialog: the student's seat row (class code, student number) gets "***"
// when `firstWish` is not blank and sc_grpno is blank, and loses "***" when it is blank;
// a club number stays. False when there is no seat row (nothing written).
text::Result<bool> applyFirstWish(engine::Workspace& ws, const lib::TermKeys& term,
                                  QByteArrayView classCode, QByteArrayView student,
                                  QByteArrayView firstWish);

// The rebuild: every term seat row with a blank sc_grpno whose wish row has a first wish
// gets "***". Returns how many were marked.
text::Result<int> rebuildMarks(engine::Workspace& ws, const lib::TermKeys& term);

// "開票": the term's clubs (number order), seat rows and wish rows read, the lottery run
// with `draw`, and its outcome written: sc_grpno of the placed, pio and gp_no of the wish
// rows, the rows of "找不到代碼" deleted, gp_num of every club of the term. `grpbase`
// is left restricted to the term in tag `grpbase`, the seat table to the term's rows,
// `grpslt10` without filter in tag `grp` on its first row.
text::Result<LotteryOutcome> runAssignment(engine::Workspace& ws, const lib::TermKeys& term,
                                           const Draw& draw);

// Held by the one workstation whose "開票" runs, from the question to the last line of its
// progress: a lock on the wish table's file (a byte range of its own, beside the table's
// record locks), so a second workstation pressing "開票" meanwhile is told and refused
// instead of assigning the same free places twice. The lock goes with the hold, or with
// the program if it ends.
class AssignmentHold {
  public:
    // Busy with wishText::kAssignmentBusy when another workstation holds it; the errors of
    // opening the wish table otherwise.
    static text::Result<std::unique_ptr<AssignmentHold>> take(engine::Workspace& ws);
    ~AssignmentHold();
    AssignmentHold(const AssignmentHold&) = delete;
    AssignmentHold& operator=(const AssignmentHold&) = delete;

  private:
    explicit AssignmentHold(std::unique_ptr<engine::File> file) : file_(std::move(file)) {}
    std::unique_ptr<engine::File> file_;
};

}  // namespace lumhold::clubs
