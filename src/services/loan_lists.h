// The four loan lists the export run fills after its files, each into its template:
//   1 minbank1.xltx  the term's applications with guardian marks  pages of 29 rows,
//                    applications on rows 7 to 26, header P2 P3 P4, page totals Q27 Q28
//   2 minbank2.xltx  the same without guardian marks
//   3 minbank3.xltx  the detailed list, three rows an application   pages of 39 rows,
//                    ten applications on rows 7 to 36, header Q2 Q3 Q4, totals R37 R38
//   4 minbank4.xltx  every student's loans over all terms          pages of 26 rows,
//                    twenty rows on rows 6 to 25, header N2 N3
// Row r of page p is sheet row (p - 1) * page length + r. The templates hold the pages
// and their page-total cells; the fill writes the applications, the headers of every
// page that receives a row, and the closing rows (signatures and the grand totals).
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

#include <map>
#include <vector>

namespace lumhold::services {

// A cell of a list: its row, column (1 = A) and value.
struct ListCell {
    int row = 0;
    int column = 0;
    output::CellValue value;
    bool operator==(const ListCell&) const = default;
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
std::vector<ListCell> listCells(int list, const std::vector<ListLine>& lines,
                                const lib::TermKeys& term, const QDate& today);
// The cells of list 4 from every application with an ID number, in ID order.
std::vector<ListCell> cumulativeCells(const std::vector<engine::Record>& applications,
                                      const QDate& today);

// Writes the cells into the active sheet.
text::Status writeCells(output::Spreadsheet& xl, const std::vector<ListCell>& cells);

}  // namespace lumhold::services
