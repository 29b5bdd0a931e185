// The recording spreadsheet's copies of rows and sums over scattered cells: the cells
// a print's test reads afterwards, and the calls it refuses as the real output does.
#include "output/recording_spreadsheet.h"

#include <gtest/gtest.h>

#include <functional>

using namespace lumhold::output;

namespace {

// Rows 1 to 3 are the block the tests copy, and A5 stands outside it. ASSERT_TRUE returns from
// this helper alone, so a failed step marks the test as failed but does not stop the caller.
void fillPage(RecordingSpreadsheet& xl) {
    ASSERT_TRUE(xl.start().ok());
    ASSERT_TRUE(xl.addWorkbook(QStringLiteral("page.xltx")).ok());
    ASSERT_TRUE(xl.writeCell(1, 1, QStringLiteral("標題")).ok());
    ASSERT_TRUE(xl.writeCell(2, 2, 4.0).ok());
    ASSERT_TRUE(xl.writeSumFormula(3, 2, 1).ok());
    ASSERT_TRUE(xl.writeCell(5, 1, QStringLiteral("頁外")).ok());
}

TEST(RecordingCopyRows, CopiesTheBlockBelowAndReplacesWhatStoodThere) {
    RecordingSpreadsheet xl;
    fillPage(xl);
    // C6 lies in the target of the first copy while C3, its source, is empty, so the copy has to
    // clear it.
    ASSERT_TRUE(xl.writeCell(6, 3, QStringLiteral("被蓋過")).ok());
    // Three rows land on rows 4 to 6, and the next copy on rows 10 to 12. A7 and A13 below must
    // stay blank.
    ASSERT_TRUE(xl.copyRows(1, 3, 4).ok());
    ASSERT_TRUE(xl.copyRows(1, 3, 10).ok());
    const struct {
        const char* cell;
        const char* text;
        bool formula;
    } cases[] = {
        {"A1", "標題", false},  {"A4", "標題", false},
        {"B5", "4", false},     {"A5", "", false},  // row 5 is replaced as a whole
        {"B6", "=SUM(R[-1]C:R[-1]C)", true},         {"C6", "", false},
        {"A10", "標題", false}, {"B12", "=SUM(R[-1]C:R[-1]C)", true},
        {"A7", "", false},      {"A13", "", false},
    };
    // The sum in B3 is relative, so its text is the same in B6 and B12, where it points at B5 and
    // B11.
    for (const auto& c : cases) {
        EXPECT_EQ(xl.text(QStringLiteral("Sheet1"), QString::fromLatin1(c.cell)),
                  QString::fromUtf8(c.text))
            << c.cell;
        // A cell that does not exist counts as holding no formula, which is what the blank cases
        // expect.
        const auto cell = xl.cell(QStringLiteral("Sheet1"), QString::fromLatin1(c.cell));
        EXPECT_EQ(cell && cell->formula, c.formula) << c.cell;
    }
    EXPECT_EQ(xl.calls.mid(xl.calls.size() - 2),
              QStringList({QStringLiteral("copyRows 1 3 4"), QStringLiteral("copyRows 1 3 10")}));
    ASSERT_TRUE(xl.show().ok());
    EXPECT_TRUE(xl.published());
}

TEST(RecordingSumOfCells, KeepsTheR1C1FormOfTheListedCells) {
    RecordingSpreadsheet xl;
    fillPage(xl);
    // Column 17 is Q. Q27 seen from row 60 is 27 - 60 = -33 rows away in the same column, hence
    // R[-33]C, while R56C17 is absolute already and stays as given.
    ASSERT_TRUE(xl.writeSumOfCells(60, 17, {QStringLiteral("Q27"), QStringLiteral("R56C17")}).ok());
    const auto cell = xl.cell(QStringLiteral("Sheet1"), QStringLiteral("Q60"));
    ASSERT_TRUE(cell.has_value());
    EXPECT_TRUE(cell->formula);
    EXPECT_EQ(xl.text(QStringLiteral("Sheet1"), QStringLiteral("Q60")),
              QStringLiteral("=SUM(R[-33]C,R56C17)"));
    // The call log keeps the references as the caller wrote them, not in the converted form.
    EXPECT_EQ(xl.calls.last(), QStringLiteral("writeSumOfCells Q60 Q27,R56C17"));
}

TEST(RecordingCopyAndSum, RefuseWhatTheRealOutputRefusesAndKeepTheWorkbookHidden) {
    // Row 1048575 is the last but one, so three rows would not fit from there. R[-9]C from row 9
    // gives row 0, above the sheet. An empty list leaves two spaces in its log line.
    const struct {
        const char* what;
        std::function<Status(RecordingSpreadsheet&)> call;
        const char* line;
    } cases[] = {
        {"onto itself", [](auto& x) { return x.copyRows(1, 3, 3); }, "copyRows 1 3 3 -> failed"},
        {"upwards", [](auto& x) { return x.copyRows(4, 6, 1); }, "copyRows 4 6 1 -> failed"},
        {"reversed", [](auto& x) { return x.copyRows(3, 1, 9); }, "copyRows 3 1 9 -> failed"},
        {"past the last row", [](auto& x) { return x.copyRows(1, 3, kMaxRows - 1); },
         "copyRows 1 3 1048575 -> failed"},
        {"no cells", [](auto& x) { return x.writeSumOfCells(9, 2, {}); },
         "writeSumOfCells B9  -> failed"},
        {"no cell", [](auto& x) { return x.writeSumOfCells(9, 2, {QStringLiteral("B")}); },
         "writeSumOfCells B9 B -> failed"},
        {"above the sheet",
         [](auto& x) { return x.writeSumOfCells(9, 2, {QStringLiteral("R[-9]C")}); },
         "writeSumOfCells B9 R[-9]C -> failed"},
    };
    for (const auto& c : cases) {
        // A new spreadsheet for each case, because one refused call makes the later show() fail
        // and would spoil the next case.
        RecordingSpreadsheet xl;
        fillPage(xl);
        EXPECT_EQ(c.call(xl).kind(), Status::Kind::InvalidArgument) << c.what;
        EXPECT_EQ(xl.calls.last(), QString::fromLatin1(c.line)) << c.what;
        // The page itself was filled without fault, so the refused call alone keeps the workbook
        // from being published.
        EXPECT_FALSE(xl.show().ok()) << c.what;
        EXPECT_FALSE(xl.published()) << c.what;
    }
    // Started but without a workbook: calls with valid arguments must fail as well.
    RecordingSpreadsheet none;
    ASSERT_TRUE(none.start().ok());
    EXPECT_FALSE(none.copyRows(1, 2, 3).ok());
    EXPECT_FALSE(none.writeSumOfCells(1, 1, {QStringLiteral("A2")}).ok());
}

}  // namespace
