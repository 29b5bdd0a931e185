// The four loan lists the export run fills after its files, each into its template:
//   1 minbank1.xltx  the term's applications with guardian marks  pages of 29 rows,
//                    applications on rows 7 to 26, header P2 P3 P4, page totals Q27 Q28
//   2 minbank2.xltx  the same without guardian marks
//   3 minbank3.xltx  the detailed list, three rows an application   pages of 39 rows,
//                    ten applications on rows 7 to 36, header Q2 Q3 Q4, totals R37 R38
//   4 minbank4.xltx  every student's loans over all terms          pages of 26 rows,
//                    twenty rows on rows 6 to 25, header N2 N3
// Row r of page p is sheet row (p - 1) * page length + r. A template holds one page with
// its page-total formulas; the fill copies it once for every further page the rows
// reach, then writes the applications, the headers of every page that receives a row,
// and the closing rows: the signatures and the grand totals, sum formulas over the
// page-total cells of every page.
//
// The cells are computed first as plain data (listCells, cumulativeCells) and written
// second, so tests check the cells without a spreadsheet.
#pragma once

#include "engine/record.h"
#include "lib/session.h"
#include "output/spreadsheet.h"
#include "text/result.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace lumhold::services {

// A cell of a list: its row, column (1 = A) and value; or, when sumOf is not empty, the
// sum formula over the cells it names ("Q27", "Q56" ...).
struct ListCell {
    int row = 0;
    int column = 0;
    output::CellValue value;
    QStringList sumOf;
    bool operator==(const ListCell&) const = default;
};

// A filled list: the template's page repeated `pages` times down the sheet, every
// `pageLength` rows, and the cells written over them.
struct ListSheet {
    int pageLength = 0;
    int pages = 1;
    std::vector<ListCell> cells;
};

// One line of lists 1 to 3: the fiscal-centre serial and amount, and the term's first
// application with the line's ID number.
struct ListLine {
    QByteArray serial;
    double amount = 0;
    engine::Record application;
};

// The phone text of an application: the area code as stored and "-" when it is not
// blank, the number trimmed, "#" and the extension trimmed when there is one.
QString phoneText(const engine::RecordView& a, const char* area, const char* number,
                  const char* extension);

// The cells of list 1, 2 or 3 for the lines in order, on the pages of that list.
ListSheet listCells(int list, const std::vector<ListLine>& lines,
                                const lib::TermKeys& term, const QDate& today);
// The cells of list 4 from every application with an ID number, in ID order.
ListSheet cumulativeCells(const std::vector<engine::Record>& applications,
                                      const QDate& today);

// Copies the template's page (rows 1 to pageLength of the active sheet) to every further
// page, then writes the cells.
text::Status writeCells(output::Spreadsheet& xl, const ListSheet& sheet);

}  // namespace lumhold::services
