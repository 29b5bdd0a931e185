// The class roster form `class`, without its widgets: the term's classes through the
// class-mark selector, the seat list of the class under the cursor through the seat view
// of the semester, and the form's own work: deleting a class, recounting head counts and
// flagging students withdrawn.
//
// It works on the shared tables of the workspace and writes every change at once:
// `class` (order `gradept`), `scou` and `scol` (order `scoul`), `perdata` (order `p_no`)
// and the seat view `scou_view` or `scol_view`. The semester is taken from the term at
// each use, so `gvarul` "1" means `scou`, `scou_view` and `cl_numu`, anything else
// `scol`, `scol_view` and `cl_numl`.
#pragma once

#include "basedata/clmarksel.h"
#include "engine/workspace.h"
#include "lib/ui.h"
#include "text/result.h"

#include <QString>

#include <memory>
#include <vector>

namespace lumhold::basedata {

// The form's own words.
namespace classText {
inline const QString kCaption = QStringLiteral("學年編班表作業");
inline const QString kClassesTitle = QStringLiteral("[學年班級表]");
inline const QString kSeatsTitle = QStringLiteral("[編班]");
inline const QString kDeleteAsk = QStringLiteral("您確定要刪除嗎");

struct Button {
    const char* name;  // the object name of the button
    QString caption;
    QString tip;
};
inline const Button kAdd{"add", QStringLiteral("新增"), QStringLiteral("新增一個班級")};
inline const Button kStudentClear{"studentClear", QStringLiteral("消記"),
                                  QStringLiteral("消除所有學生記號")};
inline const Button kDelete{"delete", QStringLiteral("刪除"), QStringLiteral("刪除指定班級")};
inline const Button kRecount{"recount", QStringLiteral("人數"), QStringLiteral("重新計算班級人數")};
inline const Button kLeave{"leave", QStringLiteral("退出"), QStringLiteral("將指定學生從本班刪除")};
inline const Button kWithdraw{"withdraw", QStringLiteral("退學"),
                              QStringLiteral("將選定學生做上退學記號")};
inline const Button kJoin{"join", QStringLiteral("加入"), QStringLiteral("加入指定學生至本班")};
inline const Button kStat{"stat", QStringLiteral("統計"), QStringLiteral("列印班級人數表")};
inline const Button kStrips{"strips", QStringLiteral("名條"), QStringLiteral("列印班級名條")};
inline const Button kRollCall{"rollCall", QStringLiteral("點名"),
                              QStringLiteral("列印空白班級點名條")};
inline const Button kExit{"exit", QStringLiteral("離開"), QStringLiteral("結束離開")};

// The box a button shows while the form it opens is not built yet.
QString notBuilt(const QString& caption, const QString& form);
}  // namespace classText

class ClassRoster {
  public:
    // Opens the tables in their orders, sets the selector's opening limitation with the
    // cursor on the first class (the check box ticked) and asks the seat view for it.
    // Errors of opening or reading the tables as they are.
    static text::Result<std::unique_ptr<ClassRoster>> open(engine::Workspace& ws,
                                                           TermSource term = runningTerm);

    ClassMarkSelector& selector() { return *selector_; }
    StudentMarks& students() { return students_; }
    engine::Workspace& workspace() { return ws_; }

    // The seat view of the semester as last asked (nullptr when it is not open), and its
    // alias by the semester now.
    engine::Cursor* seatView() const;
    QString seatViewAlias() const;
    // Asks the seat view again for the class on which the class table stands (an empty
    // list gives no seats), and makes the class table current again.
    text::Status showClass();

    // "刪除": asks kDeleteAsk; on Yes deletes the class under the cursor (its seat rows
    // and every record naming it stay) and moves to the class before it, or to the first
    // class when it was the first. Returns whether it deleted.
    text::Result<bool> deleteClass(lib::Ui& ui);

    // "人數": for every class of the list under its limitation, the rows of the
    // semester's seat table (all of them, whatever the seat view shows or a filter on the
    // table lets through) whose `sc_no` is the class's `cl_no` and whose `sc_quit` is
    // blank, written into the semester's head count. The cursor ends on the first class.
    text::Status recount();

    // "退學": for each view row given, in the order given, the seat row of the semester's
    // table with its `sc_no` and `sc_stno` (tag `scoul`) gets `sc_quit` "Y" when it is
    // blank and blank otherwise; a row not found is passed over. The seat view is asked
    // again.
    text::Status toggleWithdrawn(const std::vector<engine::RecNo>& viewRows);

    // The student "消記" (StudentMarks::clearAll), then the seat view asked again.
    text::Result<bool> clearStudentMarks(lib::Ui& ui);

    // Closing: the limitation lifted and the class table on its first row.
    text::Status close();

  private:
    ClassRoster(engine::Workspace& ws, TermSource term)
        : ws_(ws), term_(std::move(term)), students_(ws) {}

    engine::Workspace& ws_;
    TermSource term_;
    std::unique_ptr<ClassMarkSelector> selector_;
    StudentMarks students_;
};

}  // namespace lumhold::basedata
