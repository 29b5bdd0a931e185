// The weekly absence statistics: which students get a row for each choice of weeks and
// kinds, what the weekday, subtotal and running-total fields hold, the weeks refused.
#include "attendreports/wkstat.h"

#include "output/report_writer.h"
#include "report_school.h"
#include "support/office.h"

using namespace Qt::StringLiterals;

namespace lumhold::attendreports {
namespace {

using testing::kClassA;
using testing::kClassB;

TEST(WeeklyRules, CountsRightAlignedInThreeOrEmpty) {
    EXPECT_EQ(countText(0), "");
    EXPECT_EQ(countText(7), "  7");
    EXPECT_EQ(countText(42), " 42");
    EXPECT_EQ(countText(1234), "999");
    EXPECT_EQ(weeklyLayout(WeeklyPaper::UsStd), "weekstat");
    EXPECT_EQ(weeklyLayout(WeeklyPaper::B4), "weekstaL");
}

// Five days counted a week; week 05 is 115/09/28 to 10/03, week 06 10/05 to 10/10.
class WeeklyStatistics : public testing::ReportSchool {
  protected:
    void SetUp() override {
        ReportSchool::SetUp();
        writeSettings({{"s_pind", 8}, {"s_dinw", 5}, {"s_year", 115}});
        const QDate mon = testing::kWeek6Monday;
        addSeat({kClassA, 1, "15S11001"});
        addPerson({"15S11001", u"王小美"_s, {}, {}, {}, {}, {}, {}});
        addDay(mon, kClassA, 1, "15S11001",
               {{"ab_seg1", "A "}, {"ab_seg2", "BC"}, {"ab_sega", "A "}});
        addDay(mon.addDays(5), kClassA, 1, "15S11001", {{"ab_seg1", "A "}});
        addDay(mon.addDays(-1), kClassA, 1, "15S11001", {{"ab_seg1", "A "}});  // a Sunday
        addDay(mon.addDays(1), kClassB, 7, "15S11001", {{"ab_seg3", "DD"}, {"ab_segc", "AC"}});
        // Absent in week 05 only.
        addSeat({kClassA, 2, "15S11002"});
        addDay(testing::kWeek5Monday.addDays(2), kClassA, 2, "15S11002", {{"ab_seg1", "A "}});
        // Only codes that count in no kind while 升降 is ticked.
        addSeat({kClassA, 3, "15S11003"});
        addDay(mon.addDays(2), kClassA, 3, "15S11003",
               {{"ab_seg1", "AE"}, {"ab_seg2", "AG"}, {"ab_seg3", "AF"}});
        addSeat({kClassA, 4, "15S11004", " ", " ", true});
        addDay(mon, kClassA, 4, "15S11004", {{"ab_seg1", "A "}});
        addSeat({kClassA, 5, "15S11005"});
        // Only after the end of the range.
        addSeat({kClassA, 6, "15S11006"});
        addDay(QDate(2026, 10, 12), kClassA, 6, "15S11006", {{"ab_seg1", "A "}});
    }

    WeeklyOptions options() const {
        WeeklyOptions o;
        o.classMark = QStringLiteral("1");
        o.startWeek = QStringLiteral("6");
        return o;
    }

    QStringList rowsOf() const {
        QStringList out;
        if (!reports_->runs.empty()) {
            const auto& r = reports_->runs.back();
            for (std::size_t i = 0; i < r.rows.size(); ++i) {
                out << field(r, i, "sc_stno");
            }
        }
        return out;
    }
};

TEST_F(WeeklyStatistics, WhoGetsARow) {
    struct Case {
        const char* name;
        std::function<void(WeeklyOptions&)> set;
        QStringList expected;
    };
    const Case cases[] = {
        {"running totals decide", [](WeeklyOptions&) {}, {"15S11001", "15S11002"}},
        {"only this week", [](WeeklyOptions& o) { o.onlyRange = true; }, {"15S11001"}},
        {"official leave counts",
         [](WeeklyOptions& o) { o.official = true; },
         {"15S11001", "15S11002", "15S11003"}},
        {"end week before the start", [](WeeklyOptions& o) { o.endWeek = "5"; }, {"15S11002"}},
        {"two weeks",
         [](WeeklyOptions& o) {
             o.startWeek = "05";
             o.endWeek = "6";
         },
         {"15S11001", "15S11002"}},
        {"no class carries the mark", [](WeeklyOptions& o) { o.classMark = "9"; }, {}},
    };
    for (const Case& c : cases) {
        reports_->runs.clear();
        WeeklyOptions o = options();
        c.set(o);
        Wkstat form(*ws_, ui_);
        ASSERT_TRUE(form.print(o).ok()) << c.name;
        EXPECT_EQ(rowsOf(), c.expected) << c.name;
    }
    EXPECT_TRUE(ui_.messageTexts().isEmpty());
}

TEST_F(WeeklyStatistics, WeekdayFieldsSubtotalsAndRunningTotals) {
    Wkstat form(*ws_, ui_);
    ASSERT_TRUE(form.print(options()).ok());
    const auto& r = reports_->runs.back();
    EXPECT_EQ(r.layout, "weekstat");
    // 曠 Monday and Saturday, 病 by BC, 事 by DD under the other class, 早 in a slot; the
    // slot's AC counts nowhere; Saturday is past the five days counted.
    const std::pair<const char*, const char*> first[] = {
        {"abs11", "  1"},      {"abs12", ""},    {"abs13", "  1"},  {"abs15", "  1"},
        {"abs24", "  1"},      {"abs61", ""},    {"abst1", "  2"},  {"abst3", "  1"},
        {"abst4", "  1"},      {"abst5", "  1"}, {"abstt1", "  3"}, {"abst2", ""},
        {"cl_no", "15301111"}, {"sc_clno", "01"}};
    for (auto [name, value] : first) {
        EXPECT_EQ(field(r, 0, name), QString::fromLatin1(value)) << name;
    }
    // Absent earlier in the term only: empty subtotals and weekdays, a running total.
    EXPECT_EQ(field(r, 1, "abst1"), "");
    EXPECT_EQ(field(r, 1, "abs31"), "");
    EXPECT_EQ(field(r, 1, "abstt1"), "  1");
    EXPECT_EQ(r.values.value("w1"), "06");
    EXPECT_EQ(r.values.value("w2"), "06");
    EXPECT_EQ(r.values.value("from"), "115/10/05");
    EXPECT_EQ(r.values.value("to"), "115/10/10");
    ASSERT_FALSE(r.pages.empty());
    EXPECT_TRUE(r.pages[0].join(' ').contains(u"王小美"_s));

    // Two weeks: the Sunday between them counts in the subtotal and no weekday.
    reports_->runs.clear();
    WeeklyOptions o = options();
    o.startWeek = "5";
    o.endWeek = "6";
    o.paper = WeeklyPaper::B4;
    ASSERT_TRUE(form.print(o).ok());
    const auto& two = reports_->runs.back();
    EXPECT_EQ(two.layout, "weekstaL");
    EXPECT_EQ(field(two, 0, "abst1"), "  3");
    EXPECT_EQ(field(two, 0, "abs11"), "  1");
    EXPECT_EQ(field(two, 1, "abs31"), "  1");
}

TEST_F(WeeklyStatistics, AnExtraSlotAbsenceInEachOfTheFourCountsFour) {
    addSeat({kClassA, 7, "15S11007"});
    addDay(testing::kWeek6Monday, kClassA, 7, "15S11007",
           {{"ab_sega", "A "}, {"ab_segb", "A "}, {"ab_segc", "A "}, {"ab_segd", "A "}});
    Wkstat form(*ws_, ui_);
    ASSERT_TRUE(form.print(options()).ok());
    const auto& r = reports_->runs.back();
    ASSERT_EQ(r.rows.size(), 3u);
    EXPECT_EQ(field(r, 2, "abst5"), "  4");
    EXPECT_EQ(field(r, 2, "abs15"), "  4");
}

TEST_F(WeeklyStatistics, WeeksMissingFromTheCalendarAreRefused) {
    struct Case {
        QString start, end;
        QStringList boxes;
    };
    const Case cases[] = {
        {"9", "", {wkstatText::startWeekMissing("09"), wkstatText::endWeekMissing("09")}},
        {"6", "12", {wkstatText::endWeekMissing("12")}},
        {"", "", {wkstatText::startWeekMissing("00"), wkstatText::endWeekMissing("00")}},
    };
    for (const Case& c : cases) {
        lib::ScriptedUi ui;
        WeeklyOptions o = options();
        o.startWeek = c.start;
        o.endWeek = c.end;
        Wkstat form(*ws_, ui);
        ASSERT_TRUE(form.print(o).ok());
        EXPECT_EQ(ui.messageTexts(), c.boxes) << c.start.toStdString();
        EXPECT_TRUE(reports_->runs.empty());
    }
}

TEST_F(WeeklyStatistics, BothLayoutsPrintToPdf) {
    QTemporaryDir out;
    output::QtReportWriter writer(testing::installedForms());
    Wkstat form(*ws_, ui_);
    for (WeeklyPaper paper : {WeeklyPaper::UsStd, WeeklyPaper::B4}) {
        reports_->runs.clear();
        WeeklyOptions o = options();
        o.paper = paper;
        ASSERT_TRUE(form.print(o).ok());
        ASSERT_EQ(reports_->runs.size(), 1u);
        EXPECT_FALSE(reports_->runs[0].pages.empty()) << weeklyLayout(paper).toStdString();
    }
    // The real writer over the same rows: a cursor of the last run is still open.
    engine::Cursor* tmp = ws_->cursor(u"tmp");
    ASSERT_NE(tmp, nullptr);
    for (const QString& layout : {QStringLiteral("weekstat"), QStringLiteral("weekstaL")}) {
        auto rows = output::cursorRows(*tmp);
        ASSERT_TRUE(rows.ok());
        output::ReportValues values = reports_->runs.back().values;
        output::ReportFunctions functions;
        functions["pname"] = [](const QStringList&) -> text::Result<QString> {
            return u"王小美"_s;
        };
        functions["sirname"] = [](const QStringList&) -> text::Result<QString> {
            return u"林老師"_s;
        };
        const QString pdf = QDir(out.path()).filePath(layout + ".pdf");
        ASSERT_TRUE(writer.writePdf({layout, *rows, values, functions}, pdf).ok());
        const QString text = testsupport::pdfText(pdf);
        EXPECT_TRUE(text.contains(u"學生缺曠週統計表"_s)) << text.toStdString();
        EXPECT_TRUE(text.contains(u"機一甲"_s));
        EXPECT_TRUE(text.contains(u"115/10/05"_s));
    }
}

}  // namespace
}  // namespace lumhold::attendreports
