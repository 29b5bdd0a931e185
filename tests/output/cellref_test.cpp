// Cell addresses, column ranges, the relative R1C1 sum formula turned into A1 form,
// and the sheet-name rules both spreadsheet outputs share.
#include "output/cellref.h"
#include "output/spreadsheet.h"

#include <gtest/gtest.h>

using namespace lumhold::output;

namespace {

// Turns a QString into a std::string, which gtest compares with a char literal and prints readably
// when a check fails.
std::string S(const QString& s) {
    return s.toStdString();
}

// Columns count from 1 in a base 26 that has no zero digit: Z is 26, AA is 1*26+1 = 27, ZZ is
// 26*26+26 = 702, and XFD is 24*676+6*26+4 = 16384, the last column. The cases sit on both sides
// of each change in length, where an off-by-one would show.
TEST(ColumnLetters, RoundTripAtTheEdgesOfEachLetterCount) {
    const struct {
        int number;
        const char* letters;
    } cases[] = {{1, "A"},    {26, "Z"},    {27, "AA"},    {52, "AZ"},
                 {702, "ZZ"}, {703, "AAA"}, {16384, "XFD"}};
    for (const auto& c : cases) {
        EXPECT_EQ(S(columnLetters(c.number)), c.letters);
        EXPECT_EQ(columnNumber(QString::fromLatin1(c.letters)), c.number) << c.letters;
        EXPECT_EQ(columnNumber(QString::fromLatin1(c.letters).toLower()), c.number) << c.letters;
    }
    // Numbers outside 1 to 16384 give an empty text, and texts that are no column give 0, so
    // neither failure can be mistaken for a real column.
    EXPECT_TRUE(columnLetters(0).isEmpty());
    EXPECT_TRUE(columnLetters(16385).isEmpty());
    // XFE is 16385, one past the last column. The last entry is a letter to Unicode but lies
    // outside A to Z, and it is why this loop reads its texts as UTF-8.
    for (const char* bad : {"", "XFE", "AAAA", "A1", "甲"}) {
        EXPECT_EQ(columnNumber(QString::fromUtf8(bad)), 0) << bad;
    }
}

// CellRef holds the row first and the column second, both counted from 1, so B3 is {3, 2}. Dollar
// signs and lower case are accepted but leave no trace in the result.
TEST(CellName, ParsesWhatPrintsWriteAndRefusesTheRest) {
    EXPECT_EQ(*parseCellName(u"B3"), (CellRef{3, 2}));
    EXPECT_EQ(*parseCellName(u"a60"), (CellRef{60, 1}));
    EXPECT_EQ(*parseCellName(u"$R$5"), (CellRef{5, 18}));
    EXPECT_EQ(*parseCellName(u"XFD1048576"), (CellRef{1048576, 16384}));
    // A1048577 and XFE1 each lie one step past the sheet, in row and in column. The others have a
    // part missing, in the wrong order or left over, since the whole text must be one cell.
    for (const char* bad : {"", "3B", "A0", "A", "XFE1", "A1048577", "A1:B2", "A 1", "R1C1x"}) {
        Result<CellRef> r = parseCellName(QString::fromLatin1(bad));
        EXPECT_FALSE(r.ok()) << bad;
    }
    EXPECT_EQ(S(cellName(56, 1)), "A56");
    EXPECT_TRUE(cellName(0, 1).isEmpty());
}

// Both ends of a range are included and a single column stands for itself, so "e" is {5, 5}.
TEST(ColumnRange, TakesTheFormsPrintsUse) {
    EXPECT_EQ(*parseColumnRange(u"c:c"), (ColumnRange{3, 3}));
    EXPECT_EQ(*parseColumnRange(u"a:g"), (ColumnRange{1, 7}));
    EXPECT_EQ(*parseColumnRange(u"A:C"), (ColumnRange{1, 3}));
    EXPECT_EQ(*parseColumnRange(u"e"), (ColumnRange{5, 5}));
    // A reversed range such as g:a is refused, not swapped, and digits are refused because 1:2
    // would mean rows.
    for (const char* bad : {"", "g:a", "1:2", "a:", ":c", "a:b:c"}) {
        Result<ColumnRange> r = parseColumnRange(QString::fromLatin1(bad));
        EXPECT_FALSE(r.ok()) << bad;
    }
}

// The argument is the number of rows to add up, ending just above the formula's own cell. The text
// doesn't depend on where it is written, so neighbouring totals can share it.
TEST(SumFormula, IsTheRelativeFormOverTheRowsAbove) {
    EXPECT_EQ(S(sumFormulaR1C1(3)), "=SUM(R[-3]C:R[-1]C)");
    EXPECT_EQ(S(sumFormulaR1C1(12)), "=SUM(R[-12]C:R[-1]C)");
}

TEST(R1C1ToA1, TurnsEveryReferenceFormIntoItsCellName) {
    const struct {
        const char* formula;
        // The cell the formula stands in. Bracketed numbers are offsets from it, while plain
        // numbers are fixed and come out with a dollar sign: in B2, RC[2] is D2, and in C4,
        // R2C[-1] is B$2.
        int row, column;
        // The expected text has no leading equals sign, because r1c1ToA1 drops it.
        const char* a1;
    } cases[] = {
        // Three classes in rows 3 to 5: the totals in E6 and F6.
        {"=SUM(R[-3]C:R[-1]C)", 6, 5, "SUM(E3:E5)"},
        {"=SUM(R[-3]C:R[-1]C)", 6, 6, "SUM(F3:F5)"},
        {"=SUM(R[-1]C:R[-1]C)", 2, 1, "SUM(A1:A1)"},
        {"=R5C1", 9, 9, "$A$5"},
        {"=RC[2]+R[1]C[-1]", 2, 2, "D2+A3"},
        {"=R[-1]C1", 4, 3, "$A3"},
        {"=R2C[-1]", 4, 3, "B$2"},
        {"=RC", 7, 4, "D7"},
        // Names that merely start with R or C stay as they are.
        {"=ROUND(R[-1]C,0)+COUNT(RC[-1])", 3, 2, "ROUND(B2,0)+COUNT(A3)"},
        // Text and quoted sheet names are not references.
        {"=\"R1C1\"&R[-1]C", 2, 1, "\"R1C1\"&A1"},
        {"='R1C1'!R1C1", 5, 5, "'R1C1'!$A$1"},
    };
    for (const auto& c : cases) {
        Result<QString> r = r1c1ToA1(QString::fromLatin1(c.formula), c.row, c.column);
        ASSERT_TRUE(r.ok()) << c.formula << ": " << S(r.status().message());
        EXPECT_EQ(S(*r), c.a1) << c.formula;
    }
}

TEST(R1C1ToA1, RefusesAReferenceAboveTheFirstRow) {
    // The sum of 5 rows written into row 5 would start at row 0.
    Result<QString> r = r1c1ToA1(sumFormulaR1C1(5), 5, 5);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.status().kind(), Status::Kind::InvalidArgument);
    // E5 is the cell that was to hold the formula (row 5, column 5), so the message tells which
    // write went wrong.
    EXPECT_TRUE(r.status().message().contains(QStringLiteral("E5")));
    // The left edge counts as well: one column to the left of A would be column 0.
    EXPECT_FALSE(r1c1ToA1(u"=RC[-1]", 1, 1).ok());
}

// Each cell given by name becomes an offset from the formula's cell: seen from Q60, Q27 is 27-60 =
// -33 rows away in the same column. A part marked with a dollar sign stays fixed, so from column
// 18 the name Q$56 becomes R56C[-1].
TEST(SumOfCells, TakesA1NamesAndR1C1ReferencesAndReadsBackAsTheCells) {
    const struct {
        QStringList cells;
        int row, column;
        const char* r1c1;
        const char* a1;
    } cases[] = {
        {{"Q27", "Q56"}, 60, 17, "=SUM(R[-33]C,R[-4]C)", "SUM(Q27,Q56)"},
        {{"q27", "P27"}, 27, 17, "=SUM(RC,RC[-1])", "SUM(Q27,P27)"},
        {{"$Q$27", "Q$56", "$Q56"}, 60, 18, "=SUM(R27C17,R56C[-1],R[-4]C17)",
         "SUM($Q$27,Q$56,$Q56)"},
        {{"R27C17", "r[-3]c", "RC[-2]"}, 40, 5, "=SUM(R27C17,R[-3]C,RC[-2])",
         "SUM($Q$27,E37,C40)"},
        // A name in column R is a cell name, not an R1C1 reference.
        {{"R5"}, 9, 1, "=SUM(R[-4]C[17])", "SUM(R5)"},
    };
    for (const auto& c : cases) {
        Result<QString> r = sumOfCellsR1C1(c.cells, c.row, c.column);
        ASSERT_TRUE(r.ok()) << c.r1c1 << ": " << S(r.status().message());
        EXPECT_EQ(S(*r), c.r1c1);
        // Converting back at the same position must give the cells that were asked for, in upper
        // case and with their dollar signs. R1C1 inputs come back as names too: r[-3]c in E40
        // reads E37.
        Result<QString> a1 = r1c1ToA1(*r, c.row, c.column);
        ASSERT_TRUE(a1.ok()) << c.r1c1;
        EXPECT_EQ(S(*a1), c.a1);
    }
}

// A spreadsheet function takes at most 255 arguments, so 300 cells are split into inner sums of
// 255 and 45 that an outer SUM adds up.
TEST(SumOfCells, GroupsMoreCellsThanAFunctionTakes) {
    QStringList cells;
    for (int i = 1; i <= 300; ++i) {
        cells << cellName(i, 1);
    }
    // The formula stands in B1, beside the list in column A, so it doesn't include its own cell.
    Result<QString> r = sumOfCellsR1C1(cells, 1, 2);
    ASSERT_TRUE(r.ok());
    Result<QString> a1 = r1c1ToA1(*r, 1, 2);
    ASSERT_TRUE(a1.ok());
    EXPECT_TRUE(a1->startsWith(QStringLiteral("SUM(SUM(A1,A2,"))) << S(*a1);
    // The seam between the groups: A255 closes the first and A256 opens the second, with no cell
    // lost or taken twice.
    EXPECT_TRUE(a1->contains(QStringLiteral("A255),SUM(A256,"))) << S(*a1);
    EXPECT_TRUE(a1->endsWith(QStringLiteral("A300))"))) << S(*a1);
}

TEST(SumOfCells, RefusesAnEmptyListAndWhatIsNoCell) {
    const struct {
        QStringList cells;
        // The text the error message must name. For the empty list there is nothing to name, and
        // since any text contains the empty one, that case checks just the kind of the error.
        const char* named;
    } cases[] = {
        {{}, ""}, {{"Q27", "ZZZZ1"}, "ZZZZ1"}, {{"Q0"}, "Q0"}, {{"Q27:Q28"}, "Q27:Q28"},
        {{"R[x]C"}, "R[x]C"},
    };
    for (const auto& c : cases) {
        Result<QString> r = sumOfCellsR1C1(c.cells, 30, 17);
        ASSERT_FALSE(r.ok()) << c.named;
        EXPECT_EQ(r.status().kind(), Status::Kind::InvalidArgument);
        EXPECT_TRUE(r.status().message().contains(QString::fromLatin1(c.named)));
    }
}

// A row number without a dollar sign grows by the offset: B7:B26 moved by 29 is B36:B55. Columns
// stay put. LOG10 and ATAN2 look like cells but are functions, A:A has no row to move, and XFE1 is
// past the last column and so is no cell.
TEST(MoveA1Rows, MovesRelativeRowsAndKeepsTheRest) {
    const struct {
        const char* formula;
        int offset;
        const char* moved;
    } cases[] = {
        {"COUNTA(B7:B26)", 29, "COUNTA(B36:B55)"},
        {"SUM(K7:K26)", 58, "SUM(K65:K84)"},
        {"$B$2+B$3+$B4+b5", 10, "$B$2+B$3+$B14+b15"},
        {"LOG10(A1)+ATAN2(1,2)", 5, "LOG10(A6)+ATAN2(1,2)"},
        {"\"A1\"&'Sheet A1'!A1", 3, "\"A1\"&'Sheet A1'!A4"},
        {"Sheet2!C3*2", 1, "Sheet2!C4*2"},
        {"SUM(A:A)+XFD1+XFE1", 2, "SUM(A:A)+XFD3+XFE1"},
        {"A1", -0, "A1"},
    };
    for (const auto& c : cases) {
        Result<QString> r = moveA1Rows(QString::fromLatin1(c.formula), c.offset);
        ASSERT_TRUE(r.ok()) << c.formula << ": " << S(r.status().message());
        EXPECT_EQ(S(*r), c.moved) << c.formula;
    }
}

// The first reference would still fit at row 1048571, but the second would land on 1048577. One
// reference off the sheet refuses the whole formula.
TEST(MoveA1Rows, RefusesAReferenceThatLeavesTheSheet) {
    Result<QString> r = moveA1Rows(u"SUM(A1048570:A1048576)", 1);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.status().kind(), Status::Kind::InvalidArgument);
    // The dollar sign fixes the row, so even a reference to the last row survives the move.
    EXPECT_TRUE(moveA1Rows(u"A$1048576", 1).ok());
}

// findSheet gives the position counted from 0, or -1 when no sheet matches. unitSheetName writes a
// small s, so finding "Sheet1" with it depends on ignoring case.
TEST(SheetNames, AreMatchedWithoutRegardToCase) {
    const QStringList sheets{QStringLiteral("Sheet1"), QStringLiteral("Sheet2"),
                             QStringLiteral("資一甲")};
    EXPECT_EQ(findSheet(sheets, unitSheetName(1)), 0);
    EXPECT_EQ(findSheet(sheets, QStringLiteral("SHEET2")), 1);
    EXPECT_EQ(findSheet(sheets, QStringLiteral("資一甲")), 2);
    EXPECT_EQ(findSheet(sheets, unitSheetName(3)), -1);
    EXPECT_EQ(S(unitSheetName(12)), "sheet12");
}

// The second argument is the position of the sheet being renamed. That sheet is left out of the
// comparison, so changing just the case of its own name is no clash.
TEST(SheetNames, NewNameRules) {
    const QStringList sheets{QStringLiteral("資一甲"), QStringLiteral("Sheet2")};
    EXPECT_TRUE(checkSheetName(sheets, 1, QStringLiteral("資一乙")).ok());
    // Its own name in another case, and class names kept with their blanks.
    EXPECT_TRUE(checkSheetName(sheets, 1, QStringLiteral("sheet2")).ok());
    EXPECT_TRUE(checkSheetName(sheets, 1, QStringLiteral("資一乙  ")).ok());
    EXPECT_EQ(checkSheetName(sheets, 1, QStringLiteral("資一甲")).kind(), Status::Kind::Exists);
    EXPECT_EQ(checkSheetName(sheets, 1, QStringLiteral("SHEET2")).kind(), Status::Kind::Ok);
    // These are characters a sheet name can't hold, a quote at either end, and a name of 32
    // characters, one more than the 31 allowed.
    for (const char* bad : {"", "a/b", "a\\b", "a?", "a*", "[a]", "a:b", "'ab", "ab'",
                            "0123456789012345678901234567890x"}) {
        EXPECT_EQ(checkSheetName(sheets, 1, QString::fromLatin1(bad)).kind(),
                  Status::Kind::InvalidArgument)
            << bad;
    }
}

}  // namespace
