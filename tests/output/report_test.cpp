// Report layouts put over work cursors and written to PDF, read back by poppler's
// pdftotext and pdfinfo: a letter per row with the print's values and functions, a
// class list with a page per class, group and report totals and page numbers, every
// paper kind, and the faults of layouts that must stop a print before it draws.
#include "output/report_document.h"
#include "output/report_layout.h"
#include "output/report_writer.h"

#include "report_fixture.h"

#include <QFileInfo>
#include <QPrinter>

using namespace lumhold::output;
using lumhold::engine::FieldDef;
using lumhold::testing::pdfPageSizes;
using lumhold::testing::pdfPageTexts;
using lumhold::testing::ReportFixture;
using lumhold::testing::S;
using lumhold::text::Result;
using lumhold::text::Status;

namespace {

// A macro, so that a failure names the caller's line and ASSERT_TRUE returns from the test itself.
// It therefore works only in functions returning void. The expression is evaluated once, and its
// commas must stand inside parentheses.
#define ASSERT_OK(expr)                                            \
    do {                                                           \
        const Status s_ = (expr);                                  \
        ASSERT_TRUE(s_.ok()) << #expr << ": " << S(s_.toString()); \
    } while (0)

// The positions of the texts in `page`, in order; -1 for a text not found after the
// one before it.
std::vector<qsizetype> positions(const QString& page, const QStringList& texts) {
    std::vector<qsizetype> out;
    // The search for a text starts after the end of the last one found. In "a b a", the texts "a",
    // "a" give 0 and 4, and "b", "a", "b" give 2, 4 and -1. A missing text leaves the start where
    // it was, so the texts after it are still looked for.
    qsizetype from = 0;
    for (const QString& t : texts) {
        const qsizetype at = page.indexOf(t, from);
        out.push_back(at);
        if (at >= 0) {
            from = at + t.size();
        }
    }
    return out;
}

// Variadic because the wanted texts are separated by commas. EXPECT_GE lets the loop go on, so one
// run names every missing text. `page` is evaluated again for a failure message, so it should be
// an expression without side effects.
#define EXPECT_IN_ORDER(page, ...)                                                  \
    do {                                                                            \
        const QStringList wanted_{__VA_ARGS__};                                     \
        const auto at_ = positions(page, wanted_);                                  \
        for (size_t i_ = 0; i_ < at_.size(); ++i_) {                                \
            EXPECT_GE(at_[i_], 0) << "missing or out of order: "                    \
                                  << S(wanted_[static_cast<qsizetype>(i_)]) << "\n" \
                                  << S(page);                                       \
        }                                                                           \
    } while (0)

// Covers the three kinds of reference: {name} is a field of the row, {@name} a value passed in by
// the print, and {name(...)} a function whose arguments are fields or quoted text. The items are
// 170 mm wide at most, which is A4's 210 less two margins of 20.
const QString kLetter = QStringLiteral(R"(# A notice to parents, one letter a row.
paper A4-SIZE portrait
margins 20 20 20 20
font 新細明體 12
band detail 200 newpage
text 0 0 170 10 "{@s_ttle3c} 學生獎懲通知單" font=標楷體 size=18 align=center
text 0 20 170 8 "{p_pname} {salute(p_psex, '：')}"
text 10 30 160 30 "貴子弟 {p_name}（{cl_no} 班 {sc_clno} 號）於 {a_date} {awpu}，事由：{a_beca}。" wrap
text 0 70 170 8 "{@s_addc} 電話 {@s_tel}" align=right
line 0 80 170 80
text 0 82 170 8 "單號 {a_no}" size=10
)");

// Holds the letter data used by several tests. The cursor, the values and the functions are built
// anew on each call, so tests do not share them.
class Report : public ReportFixture {
  protected:
    // Rows list their texts in the order of the fields. p_psex is 0 in the second row alone, so
    // both results of the salute function are used. Dates are given in ISO form and come out in
    // the Republic of China calendar: 2026 - 1911 = 115, so 2026-10-05 prints as 115/10/05.
    std::shared_ptr<lumhold::engine::Cursor> letters() const {
        return cursor(
            {FieldDef::text(QStringLiteral("p_pname"), 10),
             FieldDef::number(QStringLiteral("p_psex"), 1),
             FieldDef::text(QStringLiteral("p_name"), 10),
             FieldDef::text(QStringLiteral("cl_no"), 8),
             FieldDef::text(QStringLiteral("sc_clno"), 3), FieldDef::date(QStringLiteral("a_date")),
             FieldDef::text(QStringLiteral("awpu"), 80),
             FieldDef::text(QStringLiteral("a_beca"), 40),
             FieldDef::text(QStringLiteral("a_no"), 6)},
            {{"王大明", "1", "王小明", "1531101", "05", "2026-10-05",
              "記 嘉獎壹次 特此通知家長 鼓勵慰勉", "熱心公務", "150001"},
             {"林美玉", "0", "陳志豪", "1531202", "12", "2026-10-06",
              "記 警告貳次 特此通知家長 管束輔導", "上課遲到", "150002"},
             {"張國強", "1", "張家瑜", "1532103", "31", "2026-10-07",
              "記 小功壹次 特此通知家長 鼓勵慰勉", "拾金不昧", "150003"}});
    }

    // S_TEL is in capitals while the layout asks for {@s_tel}, so the letter test also checks that
    // names of values match without regard to case.
    ReportValues schoolValues() const {
        return {{QStringLiteral("s_ttle3c"), QStringLiteral("市立高工")},
                {QStringLiteral("s_addc"), QStringLiteral("台北市中正區忠孝東路一段1號")},
                {QStringLiteral("S_TEL"), QStringLiteral("02-23456789")}};
    }

    // Registered as "Salute" and called as "salute", again to cover case. value() gives an empty
    // string for an argument that is not there, so a short argument list does not crash the
    // function.
    static ReportFunctions salute() {
        return {{QStringLiteral("Salute"), [](const QStringList& a) -> Result<QString> {
                     return (a.value(0) == u"0" ? QStringLiteral("女士") : QStringLiteral("先生")) +
                            a.value(1);
                 }}};
    }
};

TEST_F(Report, LettersGiveOnePageARowWithTheirValuesAndFunctionsInOrder) {
    layout(QStringLiteral("awpost_L"), kLetter);
    auto rows = letters();
    QtReportWriter writer(forms());
    const QString pdf = file(QStringLiteral("letters.pdf"));
    // The layout was stored as awpost_L and is asked for in capitals.
    ASSERT_OK(
        writer.writePdf(run(QStringLiteral("AWPOST_L"), *rows, schoolValues(), salute()), pdf));

    const QStringList pages = pdfPageTexts(pdf);
    ASSERT_EQ(pages.size(), 3);
    // The expected texts follow the layout from top to bottom, with the function's result and the
    // converted date in their places.
    EXPECT_IN_ORDER(pages[0], "市立高工 學生獎懲通知單", "王大明 先生：", "王小明",
                    "1531101 班 05 號", "115/10/05", "嘉獎壹次", "熱心公務",
                    "台北市中正區忠孝東路一段1號 電話 02-23456789", "單號 150001");
    EXPECT_IN_ORDER(pages[1], "林美玉 女士：", "陳志豪", "上課遲到", "單號 150002");
    EXPECT_IN_ORDER(pages[2], "張國強 先生：", "張家瑜", "拾金不昧", "單號 150003");
    // The second row's student must not appear on the first letter.
    EXPECT_FALSE(pages[0].contains(QStringLiteral("陳志豪")));
    EXPECT_EQ(pdfPageSizes(pdf).size(), 3u);
}

// The printable height is 297 - 30 = 267 mm. On a page that starts a class, the page header, group
// header and page footer take 10 + 8 + 8 mm, which leaves 241 mm, or 40 rows of 6 mm. {#count} and
// {#sum(abs1)} stand in both the group footer and the summary, where they cover the class and the
// whole report.
const QString kClassList = QStringLiteral(R"(paper A4-SIZE
margins 15 15 15 15
band title 12
text 0 0 180 10 "{@t_ttl} 缺曠統計表" size=16 align=center
band pageheader 10
text 0 0 180 8 "班級 學號 姓名 曠課"
band groupheader cl_no 8 newpage
text 0 0 180 8 "班級：{cl_name}" bold
band detail 6
text 0 0 30 6 "{sc_stno}"
text 30 0 40 6 "{p_name}"
text 70 0 20 6 "{abs1}" align=right
band groupfooter cl_no 8
text 0 0 180 8 "小計 {#count} 人 曠課 {#sum(abs1)} 節"
band summary 10
text 0 0 180 8 "總計 {#count} 人 曠課 {#sum(abs1)} 節"
band pagefooter 8
text 0 0 180 8 "第 {#page} 頁，共 {#pages} 頁" align=center
)");

TEST_F(Report, ClassListHasAPagePerClassGroupAndReportTotalsAndPageNumbers) {
    layout(QStringLiteral("absstat_L"), kClassList);
    std::vector<QStringList> rows;
    // Appends n students of one class. The student number is the last three digits of the class
    // and a three-digit index: class 1531101 and i = 1 give 101001. The absences are i % 3, so
    // they run 1, 2, 0, 1 and so on. Rows of one class must be added together, as the layout
    // groups by cl_no.
    const auto add = [&](const QString& cl, const QString& name, int n) {
        for (int i = 1; i <= n; ++i) {
            rows.push_back({cl, name,
                            QStringLiteral("%1%2").arg(cl.right(3)).arg(i, 3, 10, QChar(u'0')),
                            QStringLiteral("學生%1").arg(i), QString::number(i % 3)});
        }
    };
    add(QStringLiteral("1531101"), QStringLiteral("機一甲"), 3);   // sums 1+2+0 = 3
    add(QStringLiteral("1531102"), QStringLiteral("機一乙"), 50);  // more than a page
    add(QStringLiteral("1531201"), QStringLiteral("電一甲"), 2);   // 1+2 = 3
    auto c = cursor(
        {FieldDef::text(QStringLiteral("cl_no"), 8), FieldDef::text(QStringLiteral("cl_name"), 8),
         FieldDef::text(QStringLiteral("sc_stno"), 8), FieldDef::text(QStringLiteral("p_name"), 10),
         FieldDef::number(QStringLiteral("abs1"), 3)},
        rows);
    QtReportWriter writer(forms());
    const QString pdf = file(QStringLiteral("list.pdf"));
    // Kept in a variable because the PDF writer and the recorder below must work from the same
    // run.
    const ReportRun r = run(QStringLiteral("absstat_L"), *c,
                            {{QStringLiteral("t_ttl"), QStringLiteral("市立高工")}});
    ASSERT_OK(writer.writePdf(r, pdf));

    const QStringList pages = pdfPageTexts(pdf);
    // Class two needs two pages: 40 of its 50 rows fit on the first. The newpage of the group
    // header puts no empty page before the first class, which shares page 1 with the title.
    ASSERT_EQ(pages.size(), 4);  // 機一甲, 機一乙 on two pages, 電一甲
    EXPECT_IN_ORDER(pages[0], "市立高工 缺曠統計表", "班級 學號 姓名 曠課", "班級：機一甲",
                    "101001", "學生3", "0", "小計 3 人 曠課 3 節", "第 1 頁，共 4 頁");
    EXPECT_IN_ORDER(pages[1], "班級 學號 姓名 曠課", "班級：機一乙", "102001", "第 2 頁，共 4 頁");
    // The class goes on overleaf, so its subtotal must wait for the page with its last row.
    EXPECT_FALSE(pages[1].contains(QStringLiteral("小計")));
    EXPECT_FALSE(pages[1].contains(QStringLiteral("缺曠統計表")));  // the title prints once
    // 50 rows of 1, 2, 0, 1 ...: 17 ones and 17 twos.
    EXPECT_IN_ORDER(pages[2], "班級 學號 姓名 曠課", "102050", "小計 50 人 曠課 51 節",
                    "第 3 頁，共 4 頁");
    // The group totals start again with the class, 2 students and 1 + 2 absences, while the report
    // totals run through: 3 + 50 + 2 = 55 students and 3 + 51 + 3 = 57 absences.
    EXPECT_IN_ORDER(pages[3], "班級：電一甲", "201002", "小計 2 人 曠課 3 節",
                    "總計 55 人 曠課 57 節", "第 4 頁，共 4 頁");

    // The same pages as the recording writer lays them out.
    RecordingReportWriter recorder(forms());
    // Given a forms folder, the recorder lays the report out as well, so its pages can be compared
    // with those of the PDF.
    ASSERT_OK(recorder.preview(r));
    ASSERT_EQ(recorder.runs.size(), 1u);
    EXPECT_EQ(recorder.runs[0].pages.size(), 4u);
    // The footer's text comes last among the strings of its page.
    EXPECT_EQ(recorder.runs[0].pages[3].last(), QStringLiteral("第 4 頁，共 4 頁"));
}

TEST_F(Report, PagesBreakWhereTheBandsNoLongerFit) {
    // 100 mm between header and footer: ten rows of 10 mm a page; a group header stays
    // with its first row.
    layout(QStringLiteral("paging"),
           QStringLiteral("paper A4-SIZE\nmargins 10 10 10 157\n"
                          "band pageheader 20\nband groupheader g 10\n"
                          "text 0 0 50 10 \"G{g}\"\n"
                          "band detail 10\ntext 0 0 50 10 \"R{n}#{#row}\"\n"
                          "band pagefooter 10\n"));
    // Each size is the number of rows in one group. With a header of 10 mm, nine rows need 10 + 90
    // = 100 mm and just fit, ten need 110. Two groups of four need 2 x 50 = 100 and share the
    // page. After a group of eight, 10 mm are left, enough for the next header but not for its
    // first row, so both move on.
    struct Case {
        const char* name;
        std::vector<int> groupSizes;
        int pages;
    } cases[] = {
        {"no rows: one empty page", {}, 1},
        {"nine rows and a header fill one page", {9}, 1},
        {"ten rows and a header take two", {10}, 2},
        {"a header that would stand last on its page moves on", {8, 1}, 2},
        {"two groups that fit share a page", {4, 4}, 1},
    };
    for (const Case& k : cases) {
        std::vector<QStringList> rows;
        int n = 0;
        for (size_t g = 0; g < k.groupSizes.size(); ++g) {
            for (int i = 0; i < k.groupSizes[g]; ++i) {
                // n counts through all groups, unlike the group number, so a row can be recognised
                // whatever page it lands on.
                rows.push_back({QString::number(g), QString::number(++n)});
            }
        }
        auto c = cursor(
            {FieldDef::text(QStringLiteral("g"), 2), FieldDef::text(QStringLiteral("n"), 4)}, rows);
        // Builds the pages without writing a file, which is enough to test where they break.
        auto doc = prepareReport(forms(), run(QStringLiteral("paging"), *c));
        ASSERT_TRUE(doc.ok()) << S(doc.status().toString());
        EXPECT_EQ((*doc)->pageCount(), k.pages) << k.name;
        if (k.groupSizes == std::vector<int>{8, 1}) {
            // "R9#1" is the ninth row of the report and the first of its group: {#row} starts
            // again with the group.
            EXPECT_EQ(*(*doc)->pageStrings(1), (QStringList{"G1", "R9#1"})) << k.name;
            // Index 0 is the header "G0", so index 8 is the eighth row. It proves that the first
            // page was filled before the break.
            EXPECT_EQ((*doc)->pageStrings(0)->value(8), QStringLiteral("R8#8")) << k.name;
        }
    }
}

TEST_F(Report, TitleAndSummaryStandOnPagesOfTheirOwnWhenAsked) {
    // In the second case the title page carries a footer but no page header. The header's {n}
    // takes the first row of its page, so it reads H1 above the rows. Above the summary, where no
    // row follows, it reads H2 from the last row.
    struct Case {
        const char* name;
        const char* bands;
        std::vector<QStringList> pages;
    } cases[] = {
        {"title and summary on the rows' pages",
         "band title 10\ntext 0 0 50 10 \"T\"\nband pageheader 10\ntext 0 0 50 10 \"H\"\n"
         "band detail 10\ntext 0 0 50 10 \"{n}\"\nband summary 10\ntext 0 0 50 10 \"S{#count}\"\n",
         {{"T", "H", "1", "2", "S2"}}},
        {"title alone first, summary alone last",
         "band title 10 newpage\ntext 0 0 50 10 \"T\"\nband pageheader 10\ntext 0 0 50 10 "
         "\"H{n}\"\n"
         "band detail 10\ntext 0 0 50 10 \"{n}\"\nband summary 10 newpage\ntext 0 0 50 10 \"S\"\n"
         "band pagefooter 10\ntext 0 0 50 10 \"{#page}/{#pages}\"\n",
         {{"T", "1/3"}, {"H1", "1", "2", "2/3"}, {"H2", "S", "3/3"}}},
    };
    // Both layouts run over this one cursor, so the first run must leave the rows readable for the
    // second.
    auto c = cursor({FieldDef::text(QStringLiteral("n"), 2)}, {{"1"}, {"2"}});
    for (const Case& k : cases) {
        layout(QStringLiteral("ends"),
               QStringLiteral("paper A4-SIZE\n") + QString::fromUtf8(k.bands));
        auto doc = prepareReport(forms(), run(QStringLiteral("ends"), *c));
        ASSERT_TRUE(doc.ok()) << S(doc.status().toString());
        std::vector<QStringList> pages;
        // Collecting the strings page by page lets one comparison check the number of pages, their
        // texts and the order.
        for (int p = 0; p < (*doc)->pageCount(); ++p) {
            pages.push_back(*(*doc)->pageStrings(p));
        }
        EXPECT_EQ(pages, k.pages) << k.name;
    }
}

TEST_F(Report, EachPaperKindGivesItsPageSize) {
    // A point is 1/72 inch, so 210 mm / 25.4 x 72 = 595.3 and 14.875 in x 72 = 1071. landscape
    // swaps the two sides. The last case writes the paper name in small letters and must still be
    // recognised.
    struct Case {
        const char* paper;
        double width;  // points
        double height;
    } cases[] = {
        {"A4-SIZE", 595.3, 841.9},  {"A4-SIZE landscape", 841.9, 595.3},
        {"B4-SIZE", 728.5, 1031.8},                                       // JIS B4, 257 x 364 mm
        {"9x11", 648.0, 792.0},     {"US-STD landscape", 1071.0, 792.0},  // 14 7/8 x 11 in
        {"us-std", 792.0, 1071.0},
    };
    auto c = cursor({FieldDef::text(QStringLiteral("p_name"), 10)}, {{"李明德"}});
    QtReportWriter writer(forms());
    for (const Case& k : cases) {
        // The paper text may include the orientation, as both follow the word "paper" on the same
        // line. The layout and the PDF keep their names, so each case replaces the files of the
        // one before.
        layout(QStringLiteral("paper"), QStringLiteral("paper %1\nband detail 10\n"
                                                       "text 0 0 50 10 \"姓名：{p_name}\"\n")
                                            .arg(QLatin1StringView(k.paper)));
        const QString pdf = file(QStringLiteral("paper.pdf"));
        ASSERT_OK(writer.writePdf(run(QStringLiteral("paper"), *c), pdf));
        const auto sizes = pdfPageSizes(pdf);
        ASSERT_EQ(sizes.size(), 1u) << k.paper;
        // One point of tolerance allows for rounding between millimetres and points.
        EXPECT_NEAR(sizes[0].width(), k.width, 1.0) << k.paper;
        EXPECT_NEAR(sizes[0].height(), k.height, 1.0) << k.paper;
        // The size alone would also fit a blank page, so the text is checked too.
        EXPECT_IN_ORDER(pdfPageTexts(pdf).value(0), "姓名：李明德");
    }
}

TEST_F(Report, WrappedTextBreaksBetweenCharactersAndACutKeepsWholeCharacters) {
    // The same sentence goes through two boxes: the detail box wraps it, while the summary box has
    // no wrap and must cut it on one line.
    layout(QStringLiteral("wrap"), QStringLiteral("paper A4-SIZE\nband detail 20\n"
                                                  "text 0 0 30 20 \"{t}\" size=12 wrap\n"
                                                  "band summary 20\n"
                                                  "text 0 0 21 10 \"{t}\" size=12\n"));
    // 55 characters, or eight lines of seven. Eight lines need at least 8 x 4.23 = 33.9 mm, more
    // than the box's 20 mm, so the end of the sentence has to be left out. In Big5 it takes 110
    // bytes, which fits the field's 120.
    const QString sentence = QStringLiteral(
        "因操行成績不及格經訓導會議決議依本校學生成績考查實施要點規定無法准其畢業"
        "但可向教務處申請核發修業證明書特此通知");
    auto c = cursor({FieldDef::text(QStringLiteral("t"), 120)}, {{sentence}});
    const QString pdf = file(QStringLiteral("wrap.pdf"));
    ASSERT_OK(QtReportWriter(forms()).writePdf(run(QStringLiteral("wrap"), *c), pdf));
    const QStringList pages = pdfPageTexts(pdf);
    ASSERT_EQ(pages.size(), 1);
    QStringList lines = pages[0].split(u'\n', Qt::SkipEmptyParts);
    // pdftotext keeps the layout by indenting with spaces, which would upset the character counts
    // below.
    for (QString& l : lines) {
        l = l.trimmed();
    }
    lines.removeAll(QString());
    // 30 mm holds 7 characters of 12 points (4.23 mm each) a line; what does not fit
    // the box's 20 mm is left out, never half a line or half a character.
    ASSERT_GE(lines.size(), 4) << S(pages[0]);
    // The last line comes from the summary box. The lines before it, joined again, must be the
    // beginning of the sentence with nothing lost or repeated at the breaks.
    const QString wrapped = lines.mid(0, lines.size() - 1).join(QString());
    EXPECT_TRUE(sentence.startsWith(wrapped)) << S(pages[0]);
    // Proves that the text was really cut; otherwise the test would pass without covering the
    // overflow.
    EXPECT_LT(wrapped.size(), sentence.size());
    // Stops before the last line, which belongs to the other box and is shorter.
    for (int i = 0; i + 1 < lines.size(); ++i) {
        EXPECT_EQ(lines[i].size(), 7) << S(lines[i]);
    }
    // The one-line box of 21 mm keeps the first four whole characters.
    EXPECT_EQ(lines.last(), sentence.left(4));
}

TEST_F(Report, PrintingGoesThroughTheSamePages) {
    layout(QStringLiteral("awpost_L"), kLetter);
    auto rows = letters();
    // The document is prepared first and then handed to the printer, the step that writePdf() does
    // not show on its own.
    auto doc =
        prepareReport(forms(), run(QStringLiteral("awpost_L"), *rows, schoolValues(), salute()));
    ASSERT_TRUE(doc.ok()) << S(doc.status().toString());
    QPrinter printer(QPrinter::HighResolution);
    // A printer that writes PDF needs no device and gives a file the same reader can check.
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = file(QStringLiteral("printed.pdf"));
    printer.setOutputFileName(pdf);
    ASSERT_OK(printDocument(**doc, printer));
    const QStringList pages = pdfPageTexts(pdf);
    ASSERT_EQ(pages.size(), 3);
    EXPECT_IN_ORDER(pages[1], "林美玉 女士：", "陳志豪");
}

TEST_F(Report, FaultyLayoutsStopWithTheirLineAndWriteNoFile) {
    const QString head = QStringLiteral("paper A4-SIZE\nband detail 10\n");
    struct Case {
        const char* name;
        QString source;
        QString message;
    } cases[] = {
        {"no paper", QStringLiteral("band detail 10\n"),
         "報表格式 bad 第 1 行：paper 要寫在區段之前"},
        {"empty file", QString(), "報表格式 bad：沒有指定紙張（paper）"},
        {"no detail band", QStringLiteral("paper A4-SIZE\nband title 10\n"),
         "報表格式 bad：沒有明細區段（band detail）"},
        {"unknown paper", QStringLiteral("# letters\npaper A5-SIZE\n"),
         "報表格式 bad 第 2 行：不認得的紙張：A5-SIZE"},
        {"unknown statement", head + "txt 0 0 10 10 \"x\"\n",
         "報表格式 bad 第 3 行：不認得的敘述：txt"},
        {"unclosed quote", head + "text 0 0 10 10 \"{p_name}\n",
         "報表格式 bad 第 3 行：引號沒有結束"},
        {"unclosed brace", head + "text 0 0 10 10 \"{p_name\"\n",
         "報表格式 bad 第 3 行：{ 沒有對應的 }"},
        {"bad reference", head + "text 0 0 10 10 \"{#pg}\"\n",
         "報表格式 bad 第 3 行：不認得的參照：{#pg}"},
        {"unknown field", head + "text 0 0 10 10 \"{p_nme}\"\n",
         "報表格式 bad 第 3 行：欄位不存在：p_nme"},
        {"unknown value", head + "text 0 0 10 10 \"{@s_tel}\"\n",
         "報表格式 bad 第 3 行：沒有這個傳入值：s_tel"},
        {"unknown function", head + "text 0 0 10 10 \"{FdTask(p_name)}\"\n",
         "報表格式 bad 第 3 行：沒有這個函數：FdTask"},
        {"unknown function argument", head + "text 0 0 10 10 \"{salute(sex)}\"\n",
         "報表格式 bad 第 3 行：欄位不存在：sex"},
        {"unknown group field",
         QStringLiteral("paper A4-SIZE\nband groupheader cls 5\nband detail 10\n"),
         "報表格式 bad 第 2 行：群組的欄位不存在：cls"},
        {"sum of a text field", head + "text 0 0 10 10 \"{#sum(p_name)}\"\n",
         "報表格式 bad 第 3 行：加總的欄位不是數值：p_name"},
        {"footer without header", QStringLiteral("paper A4-SIZE\nband groupfooter p_name 5\n"),
         "報表格式 bad 第 2 行：群組尾沒有同一欄位的群組首：p_name"},
        {"item taller than its band", head + "text 0 5 10 10 \"x\"\n",
         "報表格式 bad 第 3 行：項目超出區段的高度"},
        {"item wider than the paper", head + "box 100 0 100 10\n",
         "報表格式 bad 第 3 行：項目超出紙張可印的寬度"},
        {"item before any band", QStringLiteral("paper A4-SIZE\nline 0 0 10 0\n"),
         "報表格式 bad 第 2 行：項目前面沒有區段"},
        {"band taller than the page",
         QStringLiteral("paper A4-SIZE\nband pageheader 100\nband detail 180\n"),
         "報表格式 bad 第 3 行：區段太高，頁首和頁尾之間放不下"},
        {"negative length", QStringLiteral("paper A4-SIZE\nband detail -5\n"),
         "報表格式 bad 第 2 行：長度不正確：-5"},
        {"font size out of range", head + "text 0 0 10 10 \"x\" size=900\n",
         "報表格式 bad 第 3 行：字型大小不正確：900"},
        {"unknown option", head + "text 0 0 10 10 \"x\" align=middle\n",
         "報表格式 bad 第 3 行：不認得的選項：align=middle"},
        {"two detail bands", head + "band detail 5\n", "報表格式 bad 第 3 行：區段重複：detail"},
        {"page break on a page header",
         QStringLiteral("paper A4-SIZE\nband pageheader 5 newpage\n"),
         "報表格式 bad 第 2 行：這種區段不能換頁：pageheader"},
    };
    auto c = cursor({FieldDef::text(QStringLiteral("p_name"), 10)}, {{"李明德"}});
    // salute must exist, so that the case with an unknown argument fails on the field and not on
    // the function. No values are passed, which makes {@s_tel} unknown.
    const ReportFunctions fns{{QStringLiteral("salute"),
                               [](const QStringList&) -> Result<QString> { return QString(); }}};
    const QString pdf = file(QStringLiteral("bad.pdf"));
    QtReportWriter writer(forms());
    RecordingReportWriter recorder(forms());
    for (const Case& k : cases) {
        layout(QStringLiteral("bad"), k.source);
        const ReportRun r = run(QStringLiteral("bad"), *c, {}, fns);
        const Status s = writer.writePdf(r, pdf);
        EXPECT_EQ(s.message(), k.message) << k.name;
        // Checked after each case, since a file left by one would hide which layout let it
        // through.
        EXPECT_FALSE(QFileInfo::exists(pdf)) << k.name;
        // The recorder must refuse the same layouts in the same words, so that a test using it
        // notices a faulty layout too.
        EXPECT_EQ(recorder.preview(r).message(), k.message) << k.name;
    }
    // A refused run is not recorded.
    EXPECT_TRUE(recorder.runs.empty());
    // The forms folder is all that may be left, so a temporary file from a stopped print would
    // fail here.
    EXPECT_EQ(lumhold::testing::folderEntries(dir->path()), QStringList{QStringLiteral("form")});
}

TEST_F(Report, AMissingLayoutIsNamedAndAnExistingPdfIsKept) {
    auto c = cursor({FieldDef::text(QStringLiteral("p_name"), 10)}, {{"李明德"}});
    const QString pdf = file(QStringLiteral("old.pdf"));
    {
        // The inner block closes the file, and so flushes it, before the writer gets the same
        // path.
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the earlier report");
    }
    const Status s = QtReportWriter(forms()).writePdf(run(QStringLiteral("awptlst_L"), *c), pdf);
    EXPECT_EQ(s.kind(), Status::Kind::NotFound);
    // Compares the beginning only, as the message may go on after the layout's name.
    EXPECT_TRUE(s.message().startsWith(QStringLiteral("找不到報表格式：awptlst_L")))
        << S(s.message());

    // A function that fails on the second letter: the PDF is not replaced.
    layout(QStringLiteral("fails"), QStringLiteral("paper A4-SIZE\nband detail 10 newpage\n"
                                                   "text 0 0 50 10 \"{check(p_name)}\"\n"));
    // The function accepts the first row and fails on the second, and newpage puts them on
    // separate pages. The fault therefore shows up after a good page, when a writer that wrote
    // straight to the target would already have spoiled it.
    auto two = cursor({FieldDef::text(QStringLiteral("p_name"), 10)}, {{"李明德"}, {"王小明"}});
    const ReportFunctions check{
        {QStringLiteral("check"), [](const QStringList& a) -> Result<QString> {
             if (a.value(0) == u"王小明") {
                 return Status::notFound(QStringLiteral("找不到學生：王小明"));
             }
             return a.value(0);
         }}};
    const Status f =
        QtReportWriter(forms()).writePdf(run(QStringLiteral("fails"), *two, {}, check), pdf);
    // The function's own message is kept and gets the layout's name and line in front, so the user
    // learns where the call stands.
    EXPECT_EQ(f.message(), QStringLiteral("報表格式 fails 第 3 行：找不到學生：王小明"));
    QFile kept(pdf);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // Covers both failures above, the missing layout and the failing function, since both were
    // given this path.
    EXPECT_EQ(kept.readAll(), QByteArray("the earlier report"));
    // Also shows that no partly written file stays beside the old one.
    EXPECT_EQ(lumhold::testing::folderEntries(dir->path()),
              (QStringList{QStringLiteral("form"), QStringLiteral("old.pdf")}));
}

TEST_F(Report, LayoutFilesAreFoundWithoutRegardToCase) {
    // Written through writeLayout() because layout() would add the extension in small letters.
    // File name, extension and requested name all differ in case, so opening the requested name
    // directly would fail on a case-sensitive file system.
    writeLayout(QStringLiteral("AwPtLst_L.LAYOUT"),
                QStringLiteral("paper A4-SIZE\nband detail 10\n"));
    auto c = cursor({FieldDef::text(QStringLiteral("p_name"), 10)}, {{"李明德"}});
    EXPECT_TRUE(prepareReport(forms(), run(QStringLiteral("awptlst_l"), *c)).ok());
}

TEST_F(Report, RowsFollowTheCursorsOrderAndFilterAndLeaveItWhereItWas) {
    layout(QStringLiteral("names"),
           QStringLiteral("paper A4-SIZE\nband detail 10\ntext 0 0 50 10 \"{p_name}\"\n"));
    // The records are numbered in this order: 陳志豪 1, 王小明 2, 林美玉 3, 張家瑜 4. The tag on p_name
    // supplies the order selected below.
    auto c =
        cursor({FieldDef::text(QStringLiteral("p_name"), 10),
                FieldDef::text(QStringLiteral("sc_quit"), 1)},
               {{"陳志豪", ""}, {"王小明", "Y"}, {"林美玉", ""}, {"張家瑜", ""}},
               {lumhold::engine::TagDef::on(QStringLiteral("p_name"), {QStringLiteral("p_name")})});
    ASSERT_OK(c->setOrder(u"p_name"));
    const int quit = c->fieldIndex(u"sc_quit");
    // Hides 王小明 alone. The field's index is looked up once and captured by value, so the filter
    // does not depend on a local variable.
    c->setFilter([quit](const lumhold::engine::RecordView& r) { return r.field(quit) != "Y"; });
    // Moves the cursor to a known record before the run, so that the check at the end has
    // something to compare.
    ASSERT_OK(c->goTo(3));
    auto doc = prepareReport(forms(), run(QStringLiteral("names"), *c));
    ASSERT_TRUE(doc.ok()) << S(doc.status().toString());
    // Big5 order: 林 AA4C, 張 B169, 陳 B3AF.
    EXPECT_EQ(*(*doc)->pageStrings(0), (QStringList{"林美玉", "張家瑜", "陳志豪"}));
    // Reading the rows moves through the cursor, so it has to be put back on the record it stood
    // on, 林美玉.
    EXPECT_EQ(c->recno(), 3u);
}

TEST_F(Report, TheRecorderKeepsEachRunsRowsValuesAndOrder) {
    auto rows = letters();
    // Without a forms folder the recorder accepts layout names for which no file exists, so a
    // print can be tested before its layouts are written.
    RecordingReportWriter recorder;
    ASSERT_OK(recorder.preview(run(QStringLiteral("awpost_L"), *rows, schoolValues(), salute())));
    auto list = cursor({FieldDef::text(QStringLiteral("zip"), 5)}, {{"100"}, {"235"}});
    ASSERT_OK(recorder.print(run(QStringLiteral("awptlst_L"), *list)));
    EXPECT_EQ(recorder.layouts(), (QStringList{"awpost_L", "awptlst_L"}));
    const RecordedReport& letter = recorder.runs[0];
    EXPECT_EQ(letter.output, ReportOutput::Preview);
    // The field names are kept in the cursor's order, which is also the order of the texts in each
    // recorded row.
    EXPECT_EQ(letter.fields.mid(0, 3), (QStringList{"p_pname", "p_psex", "p_name"}));
    ASSERT_EQ(letter.rows.size(), 3u);
    // Rows are kept as the texts a report would show: the number as "0" and the date already
    // converted to 115/10/06.
    EXPECT_EQ(letter.rows[1].mid(0, 6),
              (QStringList{"林美玉", "0", "陳志豪", "1531202", "12", "115/10/06"}));
    EXPECT_EQ(letter.values.value(QStringLiteral("s_ttle3c")), QStringLiteral("市立高工"));
    EXPECT_TRUE(letter.pages.empty());  // no forms folder: no layout read
    // print() and preview() record the same data and differ in the output kind, so a test can tell
    // which one a print chose.
    EXPECT_EQ(recorder.runs[1].output, ReportOutput::Printer);
    EXPECT_EQ(recorder.runs[1].rows, (std::vector<QStringList>{{"100"}, {"235"}}));
}

}  // namespace
