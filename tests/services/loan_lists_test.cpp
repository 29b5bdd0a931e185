// The loan lists' cells: pages that fill and end exactly full, the parent columns and
// guardian marks, the phone texts, the cumulative list's two-row entries, and the export
// run that stops its lists when a template is not found.
#include "services/loan_lists.h"

#include "data/minbank.h"
#include "engine/table.h"
#include "output/recording_spreadsheet.h"
#include "text/big5.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace lumhold::services {
namespace {

using Fields = std::map<std::string, QString>;

// Builds one application in memory, with no table behind it. The numeric fields a14 and case go
// through setNumber, where text that is no number would become 0; the other fields are stored as
// Big5 text. A refused value is reported with its field name and the record is still returned, so
// a test can fail here first and again at its cells.
engine::Record application(const Fields& set) {
    // Static, so that the hundreds of records in the page tests share one layout instead of
    // building it for each record.
    static const auto layout = engine::Layout::of(data::minbank::fields());
    engine::Record r(layout);
    for (const auto& [f, v] : set) {
        const QString name = QString::fromStdString(f);
        if (name == u"a14" || name == u"case") {
            EXPECT_TRUE(r.setNumber(name, v.toDouble()).ok()) << f;
        } else {
            EXPECT_TRUE(r.setText(name, text::encodeBig5(v).value()).ok()) << f;
        }
    }
    return r;
}

// A sum formula shows as "=SUM(Q27,Q56)".
std::map<std::pair<int, int>, QString> byCell(const ListSheet& sheet) {
    // Keyed by row and column, both counted from 1. When two cells share a position the later one
    // replaces the earlier, and a test that asks with at() for a cell that was not made fails by
    // the exception.
    std::map<std::pair<int, int>, QString> out;
    for (const ListCell& c : sheet.cells) {
        const QString* s = std::get_if<QString>(&c.value);
        // A cell with references in sumOf is shown as a formula, whatever its value holds. Numbers
        // use QString::number with its six significant digits: 15000 shows as "15000", but a
        // million would show as "1e+06", so expected amounts here stay below that.
        out[{c.row, c.column}] =
            !c.sumOf.isEmpty() ? QStringLiteral("=SUM(") + c.sumOf.join(u',') + u')'
            : s                ? *s
                               : QString::number(std::get<double>(c.value));
    }
    return out;
}

const lib::TermKeys kTerm = *lib::makeTermKeys(115, 1, 1);
// Printed in the lists as 115/10/07, because the year shown is 2026 - 1911 = 115.
const QDate kToday(2026, 10, 7);

// Makes n applications of 1000 each. The serial number counts from 1 and the ID number from 0, so
// the 21st line carries F103140115100021 and A100000020. The page tests find an application's row
// again by that serial number.
std::vector<ListLine> lines(int n) {
    std::vector<ListLine> out;
    for (int i = 0; i < n; ++i) {
        out.push_back({QByteArray("F1031401151") + QByteArray::number(i + 1).rightJustified(5, '0'),
                       1000,
                       application({{"a3", QStringLiteral("A1000%1").arg(i, 5, 10, QChar(u'0'))},
                                    {"a34", "1"},
                                    {"a29", "note"}})});
    }
    return out;
}

// One page of list 1 is 29 rows: applications on rows 7 to 26, then the page's count on row 27 and
// its amount on row 28. The 21st application therefore opens page two on row 29 + 7 = 36, and the
// header cells of rows 2 and 4 come again on rows 31 and 33.
TEST(LoanLists, TwentyOneApplicationsGoOnTwoPages) {
    const auto cells = byCell(listCells(1, lines(21), kTerm, kToday));
    EXPECT_EQ(cells.at({7, 1}), QStringLiteral("F103140115100001"));
    EXPECT_EQ(cells.at({26, 1}), QStringLiteral("F103140115100020"));
    EXPECT_EQ(cells.at({36, 1}), QStringLiteral("F103140115100021"));
    EXPECT_EQ(cells.at({2, 16}), QStringLiteral("115(上學期)"));
    EXPECT_EQ(cells.at({3, 16}), QStringLiteral("列印日期：115/10/07"));
    EXPECT_EQ(cells.at({4, 16}), QStringLiteral("1"));
    EXPECT_EQ(cells.at({31, 16}), QStringLiteral("115(上學期)"));
    EXPECT_EQ(cells.at({33, 16}), QStringLiteral("2"));
    EXPECT_EQ(cells.at({36, 11}), QStringLiteral("1000"));
    EXPECT_EQ(cells.at({36, 13}), QStringLiteral("日"));
    EXPECT_EQ(cells.at({36, 14}), QStringLiteral("上"));
    // The closing rows right after the last application.
    EXPECT_EQ(cells.at({37, 1}), QStringLiteral("主辦人員簽章"));
    EXPECT_EQ(cells.at({37, 6}), QStringLiteral("主管簽章"));
    EXPECT_EQ(cells.at({37, 16}), QStringLiteral("人數總計："));
    // Sums the count cells of both pages, rows 27 and 27 + 29 = 56, not the applications
    // themselves. The amounts on the next row do the same with rows 28 and 57.
    EXPECT_EQ(cells.at({37, 17}), QStringLiteral("=SUM(Q27,Q56)"));
    EXPECT_EQ(cells.at({38, 16}), QStringLiteral("金額總計："));
    EXPECT_EQ(cells.at({38, 17}), QStringLiteral("=SUM(Q28,Q57)"));
}

// An exactly full last page: the totals went two rows up, over the notes of the page's
// last applications; they now go below the page-total rows.
TEST(LoanLists, TotalsOfAnExactlyFullPageGoBelowThePageTotals) {
    struct Case {
        int list;
        int count;
        int firstClosingRow;
        int labelColumn;
        const char* amounts;  // the sum of the pages' amount cells
    };
    // Each count fills its last page exactly. List 1 ends its totals on row 28, so closing starts
    // on 29; two pages of list 2 end theirs on 57, so it starts on 58. List 3 has ten applications
    // of three rows, 7 to 36, with totals on 37 and 38, so closing starts on 39.
    for (const Case& c : {Case{1, 20, 29, 16, "=SUM(Q28)"}, Case{2, 40, 58, 16, "=SUM(Q28,Q57)"},
                          Case{3, 10, 39, 17, "=SUM(R38)"}}) {
        const auto cells = byCell(listCells(c.list, lines(c.count), kTerm, kToday));
        EXPECT_EQ(cells.at({c.firstClosingRow, 1}), QStringLiteral("主辦人員簽章")) << c.list;
        EXPECT_EQ(cells.at({c.firstClosingRow, c.labelColumn}), QStringLiteral("人數總計："));
        // The grand amount stands one row below the grand count, and both values stand one column
        // to the right of their labels.
        EXPECT_EQ(cells.at({c.firstClosingRow + 1, c.labelColumn + 1}),
                  QString::fromLatin1(c.amounts));
    }
}

// More pages than a template ever held: the template's one page is copied for every
// further page, and the grand totals sum the page totals of all of them.
TEST(LoanLists, ManyPagesAreCopiedFromTheTemplatesPage) {
    struct Case {
        int list;
        int count;
        int pageLength;
        int pages;
        int lastRow;          // the last application's first row
        int headerColumn;     // the page number is the header's third cell
        const char* countOfLast;  // the last page's count cell
    };
    // Lists 1 and 2 take 20 applications a page and list 3 takes 10. So 621 = 31 * 20 + 1 and 311
    // = 31 * 10 + 1 leave one application on page 32, at its row 7, while 640 fills page 32 down
    // to its row 26. The last count cell is 31 * 29 + 27 = 926, or 31 * 39 + 37 = 1246 for list 3.
    for (const Case& c : {Case{1, 621, 29, 32, 31 * 29 + 7, 16, "Q926"},
                          Case{2, 640, 29, 32, 31 * 29 + 26, 16, "Q926"},
                          Case{3, 311, 39, 32, 31 * 39 + 7, 17, "R1246"}}) {
        const ListSheet sheet = listCells(c.list, lines(c.count), kTerm, kToday);
        EXPECT_EQ(sheet.pages, c.pages) << c.list;
        EXPECT_EQ(sheet.pageLength, c.pageLength) << c.list;
        output::RecordingSpreadsheet xl;
        ASSERT_TRUE(xl.start().ok());
        ASSERT_TRUE(xl.addWorkbook(QStringLiteral("minbank.xltx")).ok());
        ASSERT_TRUE(writeCells(xl, sheet).ok()) << c.list;
        QStringList copies;
        for (int p = 1; p < c.pages; ++p) {
            // Page one is the source of each copy, and a copy starts on the row after the page
            // before it: for 29 rows the first goes to row 30 and the last to 31 * 29 + 1 = 900.
            copies << QStringLiteral("copyRows 1 %1 %2").arg(c.pageLength).arg(p * c.pageLength + 1);
        }
        // The two calls skipped are the start and the loading of the workbook. Finding the copies
        // right after them also proves that no cell is written before the pages exist; a copy made
        // later would overwrite cells already filled.
        EXPECT_EQ(xl.calls.mid(2, c.pages - 1), copies) << c.list;
        const QString s = QStringLiteral("Sheet1");
        EXPECT_EQ(xl.text(s, output::cellName(c.lastRow, 1)),
                  QStringLiteral("F1031401151%1").arg(c.count, 5, 10, QChar(u'0')))
            << c.list;
        EXPECT_EQ(xl.text(s, output::cellName(31 * c.pageLength + 4, c.headerColumn)),
                  QStringLiteral("32"));
        const auto cells = byCell(sheet);
        // Relies on listCells giving the grand amount as its very last cell. That cell is in the
        // second closing row, so the count is one row above it.
        const int closing = sheet.cells.back().row - 1;
        EXPECT_EQ(cells.at({closing, c.headerColumn}), QStringLiteral("人數總計："));
        const QString counts = cells.at({closing, c.headerColumn + 1});
        // The references are joined by commas, so 32 pages give 31 commas.
        EXPECT_EQ(counts.count(u','), c.pages - 1) << c.list;
        EXPECT_TRUE(counts.endsWith(u',' + QString::fromLatin1(c.countOfLast) + u')')) << c.list;
        const auto formula = xl.cell(s, output::cellName(closing, c.headerColumn + 1));
        ASSERT_TRUE(formula.has_value());
        // The recorder must have received a formula, not a text that merely looks like one.
        EXPECT_TRUE(formula->formula);
        EXPECT_TRUE(xl.show().ok());
    }
}

// The cumulative list has pages of 26 rows with 20 entry rows from row 6. A student with one term
// takes one row, so 641 = 32 * 20 + 1 needs 33 pages. The last student is on row 32 * 26 + 6 = 838
// and the page number on row 32 * 26 + 3 = 835.
TEST(LoanLists, ManyStudentsInTheCumulativeListCopyItsPage) {
    std::vector<engine::Record> all;
    for (int i = 0; i < 641; ++i) {
        all.push_back(application({{"a3", QStringLiteral("A%1").arg(i, 6, 10, QChar(u'0'))},
                                   {"a33", "115"},
                                   {"a34", "1"},
                                   {"a14", "100"}}));
    }
    const ListSheet sheet = cumulativeCells(all, kToday);
    EXPECT_EQ(sheet.pageLength, 26);
    EXPECT_EQ(sheet.pages, 33);
    output::RecordingSpreadsheet xl;
    ASSERT_TRUE(xl.start().ok());
    ASSERT_TRUE(xl.addWorkbook(QStringLiteral("minbank4.xltx")).ok());
    ASSERT_TRUE(writeCells(xl, sheet).ok());
    EXPECT_EQ(xl.calls.at(2), QStringLiteral("copyRows 1 26 27"));
    // Calls 2 to 33 are the 32 copies; the last one starts at 32 * 26 + 1 = 833.
    EXPECT_EQ(xl.calls.at(33), QStringLiteral("copyRows 1 26 833"));
    EXPECT_EQ(xl.text(QStringLiteral("Sheet1"), QStringLiteral("A838")), QStringLiteral("A000640"));
    EXPECT_EQ(xl.text(QStringLiteral("Sheet1"), QStringLiteral("N835")), QStringLiteral("33"));
}

TEST(LoanLists, ParentColumnsAndGuardianMarks) {
    struct Case {
        const char* name;
        Fields fields;
        std::map<int, QString> list1;  // columns E F G H I J
    };
    const Case cases[] = {
        {"divorced father, mother named by the first guarantor",
         {{"fid", "離婚"}, {"mid", "B200000001"}, {"a18", "林美"}, {"a22", "母子"}},
         {{5, ""}, {6, "離婚"}, {7, ""}, {8, "B200000001"}, {9, "林美"}, {10, ""}}},
        {"father deceased",
         {{"fid", "歿"}, {"mid", "B2"}},
         {{5, ""}, {6, "歿"}, {8, "B2"}, {9, ""}}},
        {"father from the first guarantor, mother from the second, mother guards",
         {{"fid", "A100000001"},
          {"mid", "B200000002"},
          {"a17", "X1"},
          {"a18", "王大"},
          {"a22", "父子"},
          {"a23", "B200000002"},
          {"a24", "李二"},
          {"a28", "母女"}},
         {{5, "A100000001"}, {6, "王大"}, {7, ""}, {8, "B200000002"}, {9, "李二"}, {10, "(監)"}}},
        {"father guards", {{"fid", "A100000001"}, {"a17", "A100000001"}}, {{7, "(監)"}, {10, ""}}},
        {"both words: no mark", {{"fid", "離"}, {"mid", "歿"}, {"a17", "離"}}, {{7, ""}, {10, ""}}},
    };
    for (const Case& c : cases) {
        Fields f = c.fields;
        f["a3"] = "A1";
        const std::vector<ListLine> one = {{"F1", 0, application(f)}};
        const auto l1 = byCell(listCells(1, one, kTerm, kToday));
        const auto l2 = byCell(listCells(2, one, kTerm, kToday));
        for (const auto& [column, value] : c.list1) {
            const auto it = l1.find({7, column});
            // A cell that was not made counts as empty here, because a null QString equals an
            // empty one. List 2 is held to more below: it must make no cell at all in the two mark
            // columns.
            EXPECT_EQ(it == l1.end() ? QString() : it->second, value) << c.name << " " << column;
        }
        EXPECT_EQ(l2.count({7, 7}) + l2.count({7, 10}), 0u) << c.name;
    }
}

// The area code is padded to three characters before the dash, the number is trimmed, and the
// extension follows a "#". Without an area code the dash goes too, and with no number at all the
// text is empty.
TEST(LoanLists, PhoneTexts) {
    struct Case {
        Fields fields;
        QString text;
    };
    const Case cases[] = {
        {{{"a10", "02"}, {"a11", "2222333"}}, "02 -2222333"},
        {{{"a10", "037"}, {"a11", " 123456 "}, {"a12", "12"}}, "037-123456#12"},
        {{{"a11", "123456"}, {"a12", "9"}}, "123456#9"},
        {{{"a11", "123456"}}, "123456"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        const engine::Record r = application(c.fields);
        EXPECT_EQ(phoneText(r.view(), "a10", "a11", "a12"), c.text);
    }
    // Three for the padded area code, one for the dash and seven for the number make 11, so
    // nothing trails the text.
    EXPECT_EQ(phoneText(application(cases[0].fields).view(), "a10", "a11", "a12").size(), 11);
}

// Row 7 holds the main columns, row 8 the address and graduation month, row 9 both guarantors. The
// closing rows therefore start on row 10 for a single application.
TEST(LoanLists, DetailedListTakesThreeRowsAnApplication) {
    const std::vector<ListLine> one = {{"F1", 5000,
                                        application({{"a3", "A1"},
                                                     {"a31", "115001"},
                                                     {"a5", "台北市1號"},
                                                     {"a13", "11506"},
                                                     {"a17", "G1"},
                                                     {"a18", "王大"},
                                                     {"a22", "父子"},
                                                     {"a19", "02"},
                                                     {"a20", "22223333"},
                                                     {"a23", "G2"},
                                                     {"a24", "李二"},
                                                     {"a28", "姑姪"}})}};
    const auto cells = byCell(listCells(3, one, kTerm, kToday));
    EXPECT_EQ(cells.at({7, 15}), QStringLiteral("115001"));
    EXPECT_TRUE(cells.at({8, 1}).startsWith(QStringLiteral("戶籍地址：台北市1號 ")));
    EXPECT_EQ(cells.at({8, 8}), QStringLiteral("畢業年月：11506"));
    EXPECT_EQ(cells.at({9, 1}),
              QStringLiteral("保證人一：G1           王大           父親   02 -22223333"));
    EXPECT_EQ(cells.at({9, 8}), QStringLiteral("保證人二：G2           李二           ??   "));
    EXPECT_EQ(cells.at({10, 17}), QStringLiteral("人數總計："));
    EXPECT_EQ(cells.at({2, 17}), QStringLiteral("115(上學期)"));
}

// The records of one ID number become one entry. Its first row has room for three terms, each a
// term and an amount, from column 4 to 9; the fourth and fifth go on the next row, again from
// column 4.
TEST(LoanLists, CumulativeListTakesASecondRowFromTheFourthTerm) {
    std::vector<engine::Record> all;
    const char* terms[][2] = {{"113", "1"}, {"113", "2"}, {"114", "1"}, {"114", "2"}, {"115", "1"}};
    int amount = 1000;
    for (const auto& t : terms) {
        all.push_back(application({{"a3", "A1"},
                                   {"a4", "王小明"},
                                   {"a33", t[0]},
                                   {"a34", t[1]},
                                   {"a14", QString::number(amount)},
                                   {"a13", "11506"},
                                   {"a7", "02"},
                                   {"a8", "22223333"}}));
        amount += 1000;
    }
    all.push_back(application(
        {{"a3", "B1"}, {"a4", "林美玲"}, {"a33", "115"}, {"a34", "1"}, {"a14", "500"}}));
    const auto cells = byCell(cumulativeCells(all, kToday));
    EXPECT_EQ(cells.at({2, 14}), QStringLiteral("115/10/07"));
    EXPECT_EQ(cells.at({3, 14}), QStringLiteral("1"));
    EXPECT_EQ(cells.at({6, 1}), QStringLiteral("A1"));
    EXPECT_EQ(cells.at({6, 4}), QStringLiteral("113.1"));
    EXPECT_EQ(cells.at({6, 8}), QStringLiteral("114.1"));
    EXPECT_EQ(cells.at({6, 9}), QStringLiteral("3000"));
    EXPECT_EQ(cells.at({7, 4}), QStringLiteral("114.2"));
    EXPECT_EQ(cells.at({7, 6}), QStringLiteral("115.1"));
    EXPECT_EQ(cells.at({7, 7}), QStringLiteral("5000"));
    // The total of both rows, 1000 + 2000 + 3000 + 4000 + 5000, stands on the entry's first row.
    EXPECT_EQ(cells.at({6, 10}), QStringLiteral("15000"));
    EXPECT_EQ(cells.at({6, 11}), QStringLiteral("11506"));
    EXPECT_EQ(cells.at({6, 13}), QStringLiteral("02 -22223333"));
    // The next student on the row after the two-row entry.
    EXPECT_EQ(cells.at({8, 1}), QStringLiteral("B1"));
    EXPECT_EQ(cells.at({8, 10}), QStringLiteral("500"));
}

}  // namespace
}  // namespace lumhold::services
