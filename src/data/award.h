// The activity and competition award register `award` (學生活動獲獎): a free table of the
// data folder without index tags, one row per student on a numbered award sheet
// (獲獎單), for every term. Rows are read in stored order. A sheet is the rows that
// share `aw_no`, the term key `yrul` followed by a sequence "001" to "999", numbered as
// the reward sheets are (data/awrec.h: sheetNumber, followingSheet, precedingSheet).
//
// New numbers are reserved under the table's whole-table lock by appending the sheet's
// first row, so two workstations never open one number; past "999" nothing is written.
#pragma once

#include "engine/record.h"
#include "engine/tabledef.h"
#include "text/result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

namespace lumhold::engine {
class Cursor;
}

namespace lumhold::data::award {

inline constexpr char kTable[] = "award";
inline constexpr int kSheetWidth = 6;  // aw_no

// The fourteen fields in table order.
std::vector<engine::FieldDef> fields();
// The table for the catalog: the fields, no tag.
engine::TableDef table();

// Creates `award` in the data folder `folder` when no file of that name is there (found
// without regard to case); a table already there is kept as it is.
text::Status createIfMissing(const QString& folder);

// The live rows whose aw_no is `sheet` (blank-padded to the width), in stored order,
// filter or not.
text::Result<std::vector<engine::RecNo>> rowsOfSheet(engine::Cursor& award, QByteArrayView sheet);
// The aw_no of the first or last live row in stored order whose number begins with
// `prefix` (empty: every row), blank-trimmed; empty when there is none. Filter or not.
text::Result<QByteArray> firstSheet(engine::Cursor& award, QByteArrayView prefix);
text::Result<QByteArray> lastSheet(engine::Cursor& award, QByteArrayView prefix);

// What opening a new sheet gave.
struct NewSheet {
    QByteArray number;     // the reserved number (empty when refused)
    bool refused = false;  // the term's sequence would pass 999; nothing was written
};
// "開新單": under the whole-table lock, the number after that of the last stored row
// (the current term's "001" when that row's term is earlier, or its number blank),
// reserved by appending a row holding only the number; that row is current.
text::Result<NewSheet> reserveNewSheet(engine::Cursor& award, QByteArrayView yrul);
// A sheet moved to by number ("下一筆"): when no live row carries it, a row holding only
// the number is appended under the lock, so two workstations moving on at once make one
// row. True when the row was made now.
text::Result<bool> ensureSheet(engine::Cursor& award, QByteArrayView number);

}  // namespace lumhold::data::award
