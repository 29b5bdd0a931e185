// The absence detail list: who is listed for each kind and limit, the day rows' words,
// the probation flag, the class totals and the layout each choice takes.
#include "attendreports/absstat.h"

#include "output/report_writer.h"
#include "report_school.h"
#include "support/office.h"

using namespace Qt::StringLiterals;

namespace lumhold::attendreports {
namespace {

using testing::kClassA;
using testing::kClassB;

TEST(DetailRules, LayoutsByPeriodsAndOptions) {
    struct Case {
        int periods;
        bool withDays, byClass;
        DetailPaper paper;
        const char* layout;
    };
    using P = DetailPaper;
    const Case cases[] = {
        {6, true, true, P::Continuous9x11, "absstat1a"},
        {6, true, false, P::Continuous9x11, "absstat2a"},
        {6, false, true, P::Continuous9x11, "absstata"},
        {6, false, false, P::Continuous9x11, "absstata"},
        {7, true, true, P::Continuous9x11, "absstat1"},
        {8, true, false, P::Continuous9x11, "absstat2"},
        {9, false, true, P::Continuous9x11, "absstat"},
        {6, true, true, P::A4, "absstat1a_L"},
        {5, true, false, P::A4, "absstat2a_L"},
        {1, false, true, P::A4, "absstata_L"},
        {7, true, true, P::A4, "absstat1_L"},
        {8, true, false, P::A4, "absstat2_L"},
        {8, false, false, P::A4, "absstat_L"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(studentListLayout(c.periods, c.withDays, c.byClass, c.paper), c.layout)
            << c.periods << c.withDays << c.byClass;
    }
    EXPECT_EQ(classTotalsLayout(6), "absstatC");
    EXPECT_EQ(classTotalsLayout(9), "absstatC");
    EXPECT_EQ(classTotalsLayout(5), "absstatD");
}

TEST(DetailRules, TotalLines) {
    Counts c(kDetailKinds, 0);
    c[kAbsent] = 3;
    c[kSick] = 2;
    c[kFlagUp] = 12;
    EXPECT_EQ(abstatLine(c), u"<合計> 曠：3   遲：0   病：2   事：0   喪：0   公：0"_s);
    EXPECT_EQ(abstat1Line(c), u"    早：0   升：12   午：0   降：0"_s);
    const output::ReportFunctions f = totalLineFunctions({{"15S11001", c}});
    EXPECT_EQ(*f["abstat"]({"15S11001", "ignored"}), abstatLine(c));
    EXPECT_EQ(*f["abstat1"]({"15S11001"}), abstat1Line(c));
    EXPECT_EQ(*f["abstat"]({"15S99999"}), QString());
}

TEST(DetailRules, TheWholeCountLeavesOutLateAndOfficial) {
    Counts c(kDetailKinds, 0);
    c[kAbsent] = 1;
    c[kSick] = 1;
    c[kBereavement] = 1;
    c[kLate] = 5;
    c[kOfficial] = 5;
    c[kEarly] = 4;
    EXPECT_EQ(chosenCount(c, kAllKinds), 3);
    EXPECT_EQ(chosenCount(c, kLate), 5);
    EXPECT_EQ(kindChoices().at(kAllKinds), u"F.全"_s);
}

class DetailList : public testing::ReportSchool {
  protected:
    void SetUp() override {
        ReportSchool::SetUp();
        const QDate mon = testing::kWeek6Monday;
        // 曠 3 on Monday, 病 2 on Tuesday; on open probation since an earlier term.
        addSeat({kClassA, 1, "15S11001"});
        addPerson({"15S11001", u"王小美"_s, {}, {}, {}, {}, {}, {}});
        addDay(mon, kClassA, 1, "15S11001",
               {{"ab_seg1", "A "}, {"ab_seg2", "A "}, {"ab_seg3", "A "}});
        addDay(mon.addDays(1), kClassA, 1, "15S11001",
               {{"ab_seg1", "AC"}, {"ab_seg2", "AC"}, {"ab_sega", "A "}});
        addProbation("141001", "15S11001", {});
        // A day of codes that count for no kind.
        addSeat({kClassA, 2, "15S11002", "M"});
        addDay(mon.addDays(2), kClassA, 2, "15S11002",
               {{"ab_seg1", "AG"},
                {"ab_seg2", "BC"},
                {"ab_seg3", "DA"},
                {"ab_segb", "B "},
                {"ab_seg7", "AF"}});
        // Withdrawn.
        addSeat({kClassA, 3, "15S11003", " ", " ", true});
        addDay(mon, kClassA, 3, "15S11003",
               {{"ab_seg1", "A "}, {"ab_seg2", "A "}, {"ab_seg3", "A "}});
        // 曠 1, 病 1, 喪 1; a probation that has been reformed.
        addSeat({kClassA, 4, "15S11004", "M"});
        addDay(mon.addDays(1), kClassA, 4, "15S11004",
               {{"ab_seg1", "A "}, {"ab_seg2", "AC"}, {"ab_seg3", "AE"}});
        addProbation("151002", "15S11004", QDate(2026, 9, 30));
        // 遲 5 and 公 5 only, in another class's records after a move.
        addSeat({kClassA, 5, "15S11005"});
        addDay(mon, kClassB, 9, "15S11005",
               {{"ab_seg1", "B "},
                {"ab_seg2", "B "},
                {"ab_seg3", "B "},
                {"ab_seg4", "B "},
                {"ab_seg5", "B "},
                {"ab_seg6", "AF"},
                {"ab_seg7", "AF"},
                {"ab_seg8", "AF"},
                {"ab_seg9", "AF"},
                {"ab_segc", "AF"}});
        addDay(mon.addDays(1), kClassA, 5, "15S11005", {{"ab_seg8", "AF"}, {"ab_seg1", "AF"}});
        // No record in the range.
        addSeat({kClassA, 6, "15S11006"});
        addDay(testing::kWeek5Monday, kClassA, 6, "15S11006", {{"ab_seg1", "A "}});
        addSeat({kClassB, 1, "15S12001"});
    }

    void addProbation(const QByteArray& sheet, const QByteArray& student, const QDate& reformed) {
        auto t = school_->table("awrec");
        ASSERT_NE(t, nullptr);
        engine::Record rec = t->blankRecord();
        ASSERT_TRUE(rec.setText(u"a_no", sheet).ok());
        ASSERT_TRUE(rec.setText(u"a_stno", student).ok());
        ASSERT_TRUE(rec.setText(u"a_lsch", "1").ok());
        ASSERT_TRUE(rec.setDate(u"a_cancel", reformed).ok());
        ASSERT_TRUE(t->append(rec).ok());
    }

    DetailOptions options() const {
        DetailOptions o;
        o.classMark = QStringLiteral("1");
        o.startDate = QStringLiteral("115/10/05");
        o.endDate = QStringLiteral("115/10/10");
        o.withDays = false;
        return o;
    }

    QStringList listed() const {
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

TEST_F(DetailList, WhoIsListedForEachKindAndLimit) {
    struct Case {
        const char* name;
        std::function<void(DetailOptions&)> set;
        QStringList expected;
    };
    const Case cases[] = {
        {"曠 at 3", [](DetailOptions& o) { o.limit = 3; }, {"15S11001"}},
        {"曠 at 0: anyone with a day in the range",
         [](DetailOptions& o) { o.limit = 0; },
         {"15S11001", "15S11002", "15S11004", "15S11005"}},
        {"F.全 at 3",
         [](DetailOptions& o) {
             o.kind = kAllKinds;
             o.limit = 3;
         },
         {"15S11001", "15S11004"}},
        {"F.全 at 1 leaves out 遲 and 公",
         [](DetailOptions& o) {
             o.kind = kAllKinds;
             o.limit = 1;
         },
         {"15S11001", "15S11004"}},
        {"遲 at 5, records of the earlier class included",
         [](DetailOptions& o) {
             o.kind = kLate;
             o.limit = 5;
         },
         {"15S11005"}},
        {"公 at 5",
         [](DetailOptions& o) {
             o.kind = kOfficial;
             o.limit = 5;
         },
         {"15S11005"}},
        {"公 at 6: period 9 and the slot are not counted",
         [](DetailOptions& o) {
             o.kind = kOfficial;
             o.limit = 6;
         },
         {}},
        {"早 at 1",
         [](DetailOptions& o) {
             o.kind = kEarly;
             o.limit = 1;
         },
         {"15S11001"}},
        {"periods limited: no slot counts",
         [](DetailOptions& o) {
             o.periodsOn = true;
             o.kind = kEarly;
             o.limit = 1;
         },
         {}},
        {"periods 2 to 3",
         [](DetailOptions& o) {
             o.periodsOn = true;
             o.firstPeriod = 2;
             o.lastPeriod = 3;
             o.limit = 2;
         },
         {"15S11001"}},
        {"Tuesdays",
         [](DetailOptions& o) {
             o.weekdayOn = true;
             o.weekday = 2;
         },
         {"15S11001", "15S11004", "15S11005"}},
        {"one day, both ends included",
         [](DetailOptions& o) {
             o.startDate = "115/10/07";
             o.endDate = "115/10/07";
         },
         {"15S11002"}},
        {"student mark", [](DetailOptions& o) { o.studentMark = "M"; }, {"15S11002", "15S11004"}},
        {"every date",
         [](DetailOptions& o) {
             o.anyDate = true;
             o.startDate.clear();
         },
         {"15S11001", "15S11002", "15S11004", "15S11005", "15S11006"}},
        {"empty date boxes: nothing in the range",
         [](DetailOptions& o) {
             o.startDate.clear();
             o.endDate.clear();
         },
         {}},
        {"no class carries the mark", [](DetailOptions& o) { o.classMark = "2"; }, {}},
    };
    for (const Case& c : cases) {
        reports_->runs.clear();
        DetailOptions o = options();
        c.set(o);
        Absstat form(*ws_, ui_);
        auto run = form.printStudents(o);
        ASSERT_TRUE(run.ok()) << c.name << run.status().toString().toStdString();
        EXPECT_EQ(listed(), c.expected) << c.name;
        EXPECT_EQ(reports_->layouts(), QStringList{"absstat_L"}) << c.name;
    }
    EXPECT_TRUE(ui_.messageTexts().isEmpty());
}

TEST_F(DetailList, CountsAndProbationOfTheListedStudents) {
    Absstat form(*ws_, ui_);
    ASSERT_TRUE(form.printStudents(options()).ok());
    const auto& r = reports_->runs.back();
    ASSERT_EQ(r.rows.size(), 4u);
    const std::pair<const char*, const char*> first[] = {
        {"cl_no", "15301111"}, {"sc_clno", "01"}, {"abs1", "3"},  {"abs3", "2"},
        {"absa", "1"},         {"absb", "0"},     {"a_lsch", "1"}};
    for (auto [name, value] : first) {
        EXPECT_EQ(field(r, 0, name), QString::fromLatin1(value)) << name;
    }
    EXPECT_EQ(field(r, 0, "cl_name"), u"機一甲"_s);
    EXPECT_EQ(field(r, 2, "a_lsch"), "0") << "the reformed probation";
    EXPECT_EQ(field(r, 3, "abs2"), "5");
    EXPECT_EQ(field(r, 3, "abs6"), "5");
    EXPECT_EQ(field(r, 3, "absc"), "0") << "a leave code in a slot";
    // Laid out with the names and the flag.
    ASSERT_FALSE(r.pages.empty());
    EXPECT_TRUE(r.pages[0].join(' ').contains(u"王小美"_s));
    EXPECT_TRUE(r.pages[0].join(' ').contains(u"留校察看中"_s));
}

TEST_F(DetailList, DayRowsCarryTheWordsOfTheCountedPeriods) {
    DetailOptions o = options();
    o.withDays = true;
    o.startDate = "115/10/05";
    Absstat form(*ws_, ui_);
    ASSERT_TRUE(form.printStudents(o).ok());
    const auto& r = reports_->runs.back();
    EXPECT_EQ(r.layout, "absstat1_L");
    ASSERT_EQ(r.rows.size(), 6u);
    // Classes in list order, students by seat, days by date.
    EXPECT_EQ(field(r, 0, "sc_stno"), "15S11001");
    EXPECT_EQ(field(r, 0, "ab_date"), "115/10/05");
    EXPECT_EQ(field(r, 0, "ab_seg1"), u"曠"_s);
    EXPECT_EQ(field(r, 0, "a_lsch"), "1");
    EXPECT_EQ(field(r, 1, "ab_seg1"), u"病"_s);
    EXPECT_EQ(field(r, 1, "ab_sega"), u"缺"_s);
    EXPECT_EQ(field(r, 1, "a_lsch"), "0");
    // 其 shows, the late leave and the error entry stay blank, a late slot shows 缺.
    EXPECT_EQ(field(r, 2, "ab_seg1"), u"其"_s);
    EXPECT_EQ(field(r, 2, "ab_seg2"), "");
    EXPECT_EQ(field(r, 2, "ab_seg3"), "");
    EXPECT_EQ(field(r, 2, "ab_segb"), u"缺"_s);
    EXPECT_EQ(field(r, 2, "ab_seg7"), u"公"_s);
    // Period 9 lies beyond the eight counted.
    EXPECT_EQ(field(r, 4, "sc_stno"), "15S11005");
    EXPECT_EQ(field(r, 4, "ab_seg9"), "");
    // The total lines under each student.
    EXPECT_TRUE(r.pages.at(0).join('\n').contains(u"<合計> 曠：3   遲：0   病：2"_s));

    // Periods limited: the words of the range only, no slot words.
    reports_->runs.clear();
    o.periodsOn = true;
    o.firstPeriod = 1;
    o.lastPeriod = 1;
    o.byClass = false;
    ASSERT_TRUE(form.printStudents(o).ok());
    const auto& limited = reports_->runs.back();
    EXPECT_EQ(limited.layout, "absstat2_L");
    EXPECT_EQ(field(limited, 0, "ab_seg2"), "");
    EXPECT_EQ(field(limited, 1, "ab_sega"), "");
}

TEST_F(DetailList, ClassTotalsGiveEveryPickedClassALine) {
    DetailOptions o = options();
    o.weekdayOn = true;  // ignored, as are the periods, kind and limit
    o.weekday = 5;
    o.periodsOn = true;
    o.limit = 99;
    Absstat form(*ws_, ui_);
    ASSERT_TRUE(form.printClasses(o).ok());
    const auto& r = reports_->runs.back();
    EXPECT_EQ(r.layout, "absstatC");
    ASSERT_EQ(r.rows.size(), 2u);
    EXPECT_EQ(field(r, 0, "cl_no"), "15301111");
    EXPECT_EQ(field(r, 0, "sc_stno"), "");
    // 曠 3 + 1 (the withdrawn student's left out), 遲 5, 病 2 + 1, 公 1 + 5 (period 9 not).
    const std::pair<const char*, const char*> sums[] = {
        {"abs1", "4"}, {"abs2", "5"}, {"abs3", "3"}, {"abs5", "1"}, {"abs6", "6"}, {"absa", "1"}};
    for (auto [name, value] : sums) {
        EXPECT_EQ(field(r, 0, name), QString::fromLatin1(value)) << name;
    }
    EXPECT_EQ(field(r, 1, "cl_no"), "15301121");
    EXPECT_EQ(field(r, 1, "abs1"), "0");

    writeSettings({{"s_pind", 5}});
    reports_->runs.clear();
    ASSERT_TRUE(form.printClasses(o).ok());
    EXPECT_EQ(reports_->layouts(), QStringList{"absstatD"});
}

TEST_F(DetailList, ADateBoxHoldingNoDateIsRefused) {
    DetailOptions o = options();
    o.endDate = "115/02/30";
    Absstat form(*ws_, ui_);
    ASSERT_TRUE(form.printStudents(o).ok());
    EXPECT_EQ(ui_.messageTexts(), QStringList{absstatText::badDate(false, "115/02/30")});
    EXPECT_TRUE(reports_->runs.empty());
}

// Every layout of the detail list once to PDF, read back.
class PdfWriter : public output::ReportWriter {
  public:
    explicit PdfWriter(QString folder)
        : folder_(std::move(folder)), writer_(testing::installedForms()) {
        lib::setReportWriter(this);
    }
    ~PdfWriter() override { lib::setReportWriter(nullptr); }
    text::Status preview(const output::ReportRun& run) override {
        const QString path = QDir(folder_).filePath(run.layout + QStringLiteral(".pdf"));
        paths << path;
        return writer_.writePdf(run, path);
    }
    text::Status print(const output::ReportRun& run) override { return preview(run); }
    text::Status writePdf(const output::ReportRun& run, const QString&) override {
        return preview(run);
    }
    QStringList paths;

  private:
    QString folder_;
    output::QtReportWriter writer_;
};

TEST_F(DetailList, EveryLayoutPrintsToPdf) {
    QTemporaryDir out;
    PdfWriter pdf(out.path());
    for (int periods : {6, 8}) {
        writeSettings({{"s_pind", periods}});
        for (DetailPaper paper : {DetailPaper::A4, DetailPaper::Continuous9x11}) {
            for (auto [withDays, byClass] : {std::pair{true, true}, {true, false}, {false, true}}) {
                DetailOptions o = options();
                o.paper = paper;
                o.withDays = withDays;
                o.byClass = byClass;
                Absstat form(*ws_, ui_);
                ASSERT_TRUE(form.printStudents(o).ok());
            }
        }
    }
    for (int periods : {5, 8}) {
        writeSettings({{"s_pind", periods}});
        Absstat form(*ws_, ui_);
        ASSERT_TRUE(form.printClasses(options()).ok());
    }
    EXPECT_TRUE(ui_.messageTexts().isEmpty()) << ui_.messageTexts().join('\n').toStdString();
    ASSERT_EQ(pdf.paths.size(), 14);
    for (const QString& path : pdf.paths) {
        const QString text = testsupport::pdfText(path);
        EXPECT_TRUE(text.contains(u"機一甲"_s)) << path.toStdString() << text.toStdString();
    }
    EXPECT_TRUE(testsupport::pdfText(pdf.paths[0]).contains(u"王小美"_s));
}

}  // namespace
}  // namespace lumhold::attendreports
