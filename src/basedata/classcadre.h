// The class cadre form `stutask`, without its widgets: giving a post (a `TaskCode` of
// `stutask`) to the students selected on the seat list and taking it away, the head
// count that counts every seat row of a class, and the term's cadre list printed into
// the template "stutask.xltx".
//
// It works on the shared tables of the workspace: the semester's seat table (`scou`
// when gvarul is "1", else `scol`, order `scoul`), `class` (order `gradept`), `perdata`
// (order `p_no`) and `stutask` (order `stutask`); every change is written at once.
#pragma once

#include "engine/workspace.h"
#include "lib/session.h"
#include "lib/templates.h"
#include "output/spreadsheet.h"
#include "text/result.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace lumhold::basedata {

namespace cadreText {
inline const QString kTemplate = QStringLiteral("stutask.xltx");
inline const QString kTitleEnd = QStringLiteral("學期-幹部名冊");
inline const QString kTotal = QStringLiteral("合計人數：");
inline const QString kWithdrawn = QStringLiteral("退學");
inline const QString kUnknownName = QStringLiteral("?\?--?\?");
}  // namespace cadreText

// One post of `stutask` as the form's post list shows it.
struct Post {
    QString code;   // `tk_no`
    QString title;  // `tk_name` without surrounding blanks
    bool operator==(const Post&) const = default;
};

// The posts of `stutask` in the order of its tag `stutask` (the table is opened when it
// is not open and left in that order); the workspace's current table stays current.
text::Result<std::vector<Post>> postList(engine::Workspace& ws);

// Gives `post` (one character; a blank takes the post away) to the seat rows of the
// seat view rows `viewRows` of `seatView`, in the order given: each is found in the
// semester's seat table by `scoul` with the row's `sc_no` and `sc_stno` and gets
// `sc_task`, an earlier post replaced; a row not found is passed over. No view row
// given changes nothing. The seat table keeps its order, filter and current row; the
// caller asks the seat view again.
text::Status setPost(engine::Workspace& ws, const lib::TermKeys& term, engine::Cursor& seatView,
                     const std::vector<engine::RecNo>& viewRows, QByteArrayView post);

// "人數": for every class that `classes` lets through, from the first, the rows of the
// semester's seat table whose `sc_no` is the class's `cl_no`, withdrawn students
// included, written into `cl_numu` (semester 1) or `cl_numl`; the cursor then stands on
// the first class.
text::Status recountWithWithdrawn(engine::Workspace& ws, const lib::TermKeys& term,
                                  engine::Cursor& classes);

// One student of the cadre list, as the sheet shows it.
struct CadreLine {
    QString classCode;      // `sc_no`
    QString className;      // Fdcl_name of the class code
    QString studentNumber;  // `sc_stno`
    QString seat;           // `sc_clno`
    QString name;           // `p_name` without surrounding blanks, or "??--??"
    QString post;           // FdTask of `sc_task`
    bool withdrawn = false;
    bool operator==(const CadreLine&) const = default;
};

// The cadre list of the term: the seat rows of the semester's table whose class belongs
// to the term and whose `sc_task` equals `post` (a blank post: any post), withdrawn
// students included, in the order of `scoul`. The class table is limited to the term's
// classes while the names are looked up (and left so: the form sets its own
// limitation again); the seat table is left without a filter, as it is after the print.
text::Result<std::vector<CadreLine>> cadreList(engine::Workspace& ws, const lib::TermKeys& term,
                                               QByteArrayView post);

// The title in A1: "一佰十五學年度第一學期-幹部名冊" (the full school year and the semester
// in Chinese numerals, the semester's numeral without any blank around it).
QString cadreListTitle(const lib::TermKeys& term);

// Writes the list into the active sheet: nothing at all for an empty list; else the
// title in A1, a row per student from row 3 (A to G), the columns A to G fitted, then
// "合計人數：" and the count right-aligned in four characters in column A below the last.
text::Status fillCadreList(output::Spreadsheet& xl, const lib::TermKeys& term,
                           const std::vector<CadreLine>& lines);

// "列印": the template looked up in the suite root (a file dialog when it is missing;
// cancelled, nothing starts), the list computed and written, the workbook shown.
lib::PrintEnd printCadreList(engine::Workspace& ws, const lib::TermKeys& term, QByteArrayView post);

}  // namespace lumhold::basedata
