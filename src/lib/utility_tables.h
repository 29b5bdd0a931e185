// The shared procedures that read the program's shared open tables: the code-to-name
// look-ups and the words of the current attendance or reward row.
//
// Every look-up reads its table as the caller's form has it open, and leaves that table
// in a state other forms rely on (its order, filter and current row, listed at each
// function); a table no form has open is opened from the catalog under its own name, in
// the order the forms keep it in, and left open. The table that was current at the call is current again at the
// return. A look-up finds the first row, in the order used and among the rows the
// table's filter lets through, whose key begins with the code given; callers pass codes
// of the key's full width. "Blank" is the ASCII space only.
//
// Names, codes and answers are the stored Big5 bytes (a name is never re-encoded);
// callers decode them at the screen. A look-up fails only when its table cannot be
// opened or read (the engine's error as it is).
#pragma once

#include "engine/workspace.h"
#include "text/result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace lumhold::lib {

// The class name of an eight-character class code `cl_no`: `cl_name` as stored (eight
// bytes), or the code itself when `class` has no such class among the rows its filter
// shows (the class-mark selector's limitation stays in force). A blank code is looked
// up like any other; an empty one finds nothing. Leaves `class` on tag `gradept`, its
// filter as it was, on the row found or past its last row.
text::Result<QByteArray> Fdcl_name(engine::Workspace& ws, QByteArrayView classCode);

// The title of a one-character class cadre code: `tk_name` as stored, or "???????"
// followed by the code when `stutask` lacks it. A blank code gives eight blanks and
// touches no table. Leaves `stutask` on tag `stutask`, on the row found or past its
// last row.
text::Result<QByteArray> FdTask(engine::Workspace& ws, QByteArrayView cadreCode);

// The name of an eight-character student number: `p_name` as stored, or "XXXXXXXX".
// Sought in the current order of `perdata` (the callers keep tag `p_no`; in stored
// order the number is compared with `p_no` row by row). A blank number is looked up
// like any other; an empty one finds nothing. Leaves `perdata` and the caller's table
// on the rows they were on, past the last row included.
text::Result<QByteArray> Fd_Pname(engine::Workspace& ws, QByteArrayView studentNumber);

// The number and name of a club of the term `yrul` (gvaryear followed by gvarul, three
// characters) by its three-character number: `gp_no` followed by `gp_name`, both as
// stored (23 bytes), or "?(" + the number + ")" + 11 blanks when the term has no such
// club (a club of another term with that number does not count). A blank number gives
// 20 blanks and touches no table. Leaves `grpbase` on tag `grpbase` with its filter
// removed, on the row found or past its last row; then puts the caller's table back on
// the row it was on (when the caller's table is `grpbase` itself, the caller's row wins).
text::Result<QByteArray> FdGrp(engine::Workspace& ws, QByteArrayView clubNumber,
                               QByteArrayView yrul);
// The same in the term of the running program (`gvaryear` followed by `gvarul` of the
// session), as the prints call it.
text::Result<QByteArray> FdGrp(engine::Workspace& ws, QByteArrayView clubNumber);

// The name of a three-character department code: `dp_name` without surrounding
// blanks, or "??" followed by the code. Sought in the current order of `deptno` (the
// callers keep tag `deptno`). A blank code gives six blanks and touches no table.
// Leaves `deptno` on the row found or past its last row, its order unchanged.
text::Result<QByteArray> FdDept(engine::Workspace& ws, QByteArrayView departmentCode);

// The word (see ABdspWord in utility.h) of slot 1 to 13 of the current row of the
// current table, the attendance record. Past the last row the slot reads blank (two
// blanks); a slot out of range, no current table or a table without the slot's field
// gives an empty text.
QString ABdsp(const engine::Workspace& ws, int slot);

// AwPuWD and AwPuWD1 of utility.h on the current row of `awrec`. Past its last row the
// counts read blank, so the sentence is empty; so it is when `awrec` is not open.
QString AwPuWD(const engine::Workspace& ws);
QString AwPuWD1(const engine::Workspace& ws);

}  // namespace lumhold::lib
