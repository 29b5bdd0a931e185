// The absence and dismissal notices: who gets a letter, the carry-over mark "@", the
// letters' rows and their mail-merge copy, the layouts each choice takes.
#include "attendreports/abspost.h"

#include "data/absreport.h"
#include "output/report_writer.h"
#include "report_school.h"
#include "support/office.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace lumhold::attendreports {
namespace {

using testing::kClassA;
using testing::kClassB;
using testing::kClassC;

TEST(NoticeRules, WhoGetsALetterAndWhoTheMark) {
    struct Case {
        const char* name;
        int total, window;
        bool carried, heldBack;
        int windowLimit, totalLimit;
        NoticeDecision expected;
    };
    const Case cases[] = {
        {"window reaches the limit exactly", 3, 3, false, false, 3, 21, {true, 1, false, false}},
        {"total reaches the limit", 21, 0, false, false, 3, 21, {true, 2, false, false}},
        {"below both, absences in the window", 2, 2, false, false, 3, 21, {false, 0, true, false}},
        {"below both, none in the window", 5, 0, false, false, 3, 21, {false, 0, false, false}},
        {"window limit 0: everybody", 0, 0, false, false, 0, 21, {true, 1, false, false}},
        {"total limit 0: everybody dismissed", 0, 0, false, false, 3, 0, {true, 2, false, false}},
        {"held back, printed with the box", 0, 0, true, true, 3, 21, {true, 1, false, true}},
        {"held back, box unticked", 0, 1, true, false, 3, 21, {false, 0, true, false}},
        {"held back, letter anyway: mark kept", 4, 4, true, false, 3, 21, {true, 1, false, false}},
    };
    for (const Case& c : cases) {
        NoticeOptions o;
        o.heldBack = c.heldBack;
        o.windowLimit = c.windowLimit;
        o.totalLimit = c.totalLimit;
        const NoticeDecision d = decideNotice(c.total, c.window, c.carried, o);
        EXPECT_EQ(d.letter, c.expected.letter) << c.name;
        EXPECT_EQ(d.kind, c.expected.kind) << c.name;
        EXPECT_EQ(d.setMark, c.expected.setMark) << c.name;
        EXPECT_EQ(d.clearMark, c.expected.clearMark) << c.name;
    }
}

TEST(NoticeRules, FormOfAddressByTheGuardianRelation) {
    const std::pair<QString, int> cases[] = {
        {QStringLiteral("母女"), 0},  {QStringLiteral("姊弟"), 0},
        {QStringLiteral("姑姪"), 0},  {QStringLiteral("婆孫"), 0},
        {QStringLiteral("父子"), 1},  {QStringLiteral("祖孫"), 1},
        {QStringLiteral("叔姪"), 1},  {QString(), 1},
        {QStringLiteral(" 母子"), 0},
    };
    for (const auto& [relation, form] : cases) {
        EXPECT_EQ(addressForm(relation), form) << relation.toStdString();
    }
}

TEST(NoticeRules, LayoutsByPaperAndPostalMark) {
    using P = NoticePaper;
    using M = PostalMark;
    EXPECT_EQ(letterLayout(P::Continuous9x11, M::Registered), "abspost");
    EXPECT_EQ(letterLayout(P::Continuous9x11, M::Printed), "abspost");
    EXPECT_EQ(letterLayout(P::Continuous9x11, M::None), "abspost_n");
    EXPECT_EQ(letterLayout(P::A4, M::Registered), "abspst_L");
    EXPECT_EQ(letterLayout(P::A4, M::Printed), "abspst_L");
    EXPECT_EQ(letterLayout(P::A4, M::None), "abspst_nL");
    EXPECT_EQ(mailingListLayout(P::Continuous9x11), "absptlst");
    EXPECT_EQ(mailingListLayout(P::A4), "abspstl_L");
}

AbsenceDay absentIn(QDate date, std::initializer_list<int> periods) {
    AbsenceDay d;
    d.date = date;
    for (int p : periods) {
        d.periods[static_cast<std::size_t>(p - 1)] = "A ";
    }
    return d;
}

// A day stored twice was listed twice with its periods doubled, past what the one-digit
// count holds.
TEST(NoticeRules, ADayStoredTwiceIsListedOnceWithEachPeriodOnce) {
    const std::vector<AbsenceDay> days = {
        absentIn({2026, 10, 5}, {1, 2}), absentIn({2026, 10, 5}, {2, 6}),
        absentIn({2026, 10, 6}, {}), absentIn({2026, 10, 7}, {9}), absentIn({2026, 10, 8}, {3})};
    std::vector<const AbsenceDay*> ptrs;
    for (const AbsenceDay& d : days) {
        ptrs.push_back(&d);
    }
    const std::vector<AbsenceDate> expected = {{{2026, 10, 5}, 3}, {{2026, 10, 8}, 1}};
    EXPECT_EQ(absenceDates(noticeRule(8), ptrs, std::nullopt), expected);
    EXPECT_EQ(absenceDates(noticeRule(8), ptrs, QDate(2026, 10, 6)),
              (std::vector<AbsenceDate>{{{2026, 10, 8}, 1}}));
}

TEST(NoticeRules, NoMoreThanNineDaysTheEarliest) {
    std::vector<AbsenceDay> days;
    for (int i = 0; i < 12; ++i) {
        days.push_back(absentIn(QDate(2026, 10, 1).addDays(i), {1}));
    }
    std::vector<const AbsenceDay*> ptrs;
    for (const AbsenceDay& d : days) {
        ptrs.push_back(&d);
    }
    const auto listed = absenceDates(noticeRule(8), ptrs, std::nullopt);
    ASSERT_EQ(listed.size(), 9u);
    EXPECT_EQ(listed.back().date, QDate(2026, 10, 9));
}

// Class 機一甲 and 機一乙 marked "1", 機二甲 not; the window is week 06, letters at 3 in
// the window or 6 in all.
class NoticePrint : public testing::ReportSchool {
  protected:
    void SetUp() override {
        ReportSchool::SetUp();
        const QDate mon = testing::kWeek6Monday;
        // 王小美: five periods in the window, one of them stored twice on Monday.
        addSeat({kClassA, 1, "15S11001"});
        addPerson({"15S11001",
                   u"王小美"_s,
                   u"王大明"_s,
                   u"母女"_s,
                   "",
                   "100",
                   {},
                   u"臺北市中正區重慶南路一段122號"_s});
        addDay(mon, kClassA, 1, "15S11001",
               {{"ab_seg1", "A "}, {"ab_seg2", "A "}, {"ab_sega", "A "}});
        addDay(mon, kClassA, 1, "15S11001", {{"ab_seg2", "A "}, {"ab_seg6", "A "}});
        addDay(mon.addDays(1), kClassA, 1, "15S11001",
               {{"ab_seg3", "A "}, {"ab_seg4", "AC"}, {"ab_seg5", "B "}});
        // 李大同: one period in the window: held back.
        addSeat({kClassA, 2, "15S11002"});
        addPerson({"15S11002", u"李大同"_s, u"李四"_s, u"父子"_s, "300", "", u"新竹市東區"_s, {}});
        addDay(mon.addDays(2), kClassA, 2, "15S11002", {{"ab_seg1", "A "}});
        // 陳一心: held back by an earlier print, nothing since.
        addSeat({kClassA, 3, "15S11003", " ", "@"});
        addPerson({"15S11003", u"陳一心"_s, u"陳阿嬤"_s, u"祖孫"_s, "400", "", u"臺中市"_s, {}});
        // Withdrawn, with absences and the mark.
        addSeat({kClassA, 4, "15S11004", " ", "@", true});
        addDay(mon, kClassA, 4, "15S11004",
               {{"ab_seg1", "A "}, {"ab_seg2", "A "}, {"ab_seg3", "A "}});
        // No personal record; six periods in week 05, none in the window.
        addSeat({kClassA, 5, "15S11005"});
        addDay(testing::kWeek5Monday, kClassA, 5, "15S11005",
               {{"ab_seg1", "A "},
                {"ab_seg2", "A "},
                {"ab_seg3", "A "},
                {"ab_seg4", "A "},
                {"ab_seg5", "A "},
                {"ab_seg6", "A "}});
        // Absences filed under another class count for that class only.
        addSeat({kClassA, 6, "15S11006"});
        addPerson({"15S11006", u"林六"_s, u"林父"_s, u"父子"_s, "500", "", u"臺南市"_s, {}});
        addDay(mon.addDays(3), kClassB, 6, "15S11006",
               {{"ab_seg1", "A "}, {"ab_seg2", "A "}, {"ab_seg3", "A "}});
        // 機一乙: three periods in the window.
        addSeat({kClassB, 1, "15S12001"});
        addPerson({"15S12001", u"張三"_s, u"張父"_s, QString(), "600", "", u"高雄市"_s, {}});
        addDay(mon.addDays(4), kClassB, 1, "15S12001",
               {{"ab_seg7", "A "}, {"ab_seg8", "A "}, {"ab_seg1", "A "}});
        // 機二甲 carries no mark.
        addSeat({kClassC, 1, "15S21001"});
        addPerson({"15S21001", u"趙七"_s, u"趙父"_s, u"父子"_s, "700", "", u"屏東縣"_s, {}});
        addDay(mon, kClassC, 1, "15S21001",
               {{"ab_seg1", "A "}, {"ab_seg2", "A "}, {"ab_seg3", "A "}});
    }

    NoticeOptions options() const {
        NoticeOptions o;
        o.classMark = QStringLiteral("1");
        o.startWeek = QStringLiteral("6");
        o.startDate = QStringLiteral("115/10/05");
        o.endWeek = QStringLiteral("6");
        o.endDate = QStringLiteral("115/10/10");
        o.totalLimit = 6;
        return o;
    }

    QStringList letterStudents() const {
        QStringList out;
        if (!reports_->runs.empty()) {
            const auto& r = reports_->runs.front();
            for (std::size_t i = 0; i < r.rows.size(); ++i) {
                out << field(r, i, "sc_stno");
            }
        }
        return out;
    }
};

TEST_F(NoticePrint, LettersInClassAndNumberOrderWithTheMarksAfter) {
    Abspost form(*ws_, ui_);
    auto run = form.print(options());
    ASSERT_TRUE(run.ok()) << run.status().toString().toStdString();
    EXPECT_EQ(reports_->layouts(), (QStringList{"abspst_nL", "abspstl_L"}));
    EXPECT_EQ(letterStudents(), (QStringList{"15S11001", "15S11005", "15S12001"}));
    // Held back now; the earlier mark and the withdrawn student's stay.
    EXPECT_EQ(carryOf("15S11002"), "@");
    EXPECT_EQ(carryOf("15S11003"), "@");
    EXPECT_EQ(carryOf("15S11004"), "@");
    EXPECT_EQ(carryOf("15S11001"), " ");
    EXPECT_EQ(carryOf("15S11006"), " ");

    const auto& letters = reports_->runs.front();
    EXPECT_EQ(letters.fields.mid(0, 11),
              (QStringList{"zip", "p_add", "p_pname", "p_psex", "sc_stno", "cl_no", "sc_clno",
                           "p_name", "t_case", "date1", "acnt1"}));
    EXPECT_EQ(field(letters, 0, "zip"), "100");
    EXPECT_EQ(field(letters, 0, "p_add"), u"臺北市中正區重慶南路一段122號"_s);
    EXPECT_EQ(field(letters, 0, "p_psex"), "0");
    EXPECT_EQ(field(letters, 0, "t_case"), "1");
    EXPECT_EQ(field(letters, 0, "cl_no"), "15301111");
    EXPECT_EQ(field(letters, 0, "date1"), "115/10/05");
    EXPECT_EQ(field(letters, 0, "acnt1"), "3");
    EXPECT_EQ(field(letters, 0, "date2"), "115/10/06");
    EXPECT_EQ(field(letters, 0, "acnt2"), "1");
    EXPECT_EQ(field(letters, 0, "date3"), "");
    for (auto [name, value] :
         {std::pair{"a", "5"}, {"b", "1"}, {"ac", "1"}, {"ad", "0"}, {"abcd", "1"}}) {
        EXPECT_EQ(field(letters, 0, name), QString::fromLatin1(value)) << name;
    }
    // The student without a personal record: the run's own fields, the dismissal, no days.
    EXPECT_EQ(field(letters, 1, "t_case"), "2");
    EXPECT_EQ(field(letters, 1, "p_name"), "");
    EXPECT_EQ(field(letters, 1, "sc_clno"), "05");
    EXPECT_EQ(field(letters, 1, "a"), "6");
    EXPECT_EQ(field(letters, 1, "date1"), "");
    EXPECT_EQ(field(letters, 2, "p_psex"), "1");
    EXPECT_EQ(letters.values.value("end"), "115/10/10");
    EXPECT_EQ(letters.values.value("dated"), u"115年10月10日"_s);
    EXPECT_EQ(letters.values.value("dismissal"), u"退學"_s);
    // The letters are laid out: one page each.
    EXPECT_EQ(letters.pages.size(), 3u);
    ASSERT_FALSE(letters.pages.empty());
    EXPECT_TRUE(letters.pages[0].join(' ').contains(u"王大明"_s));
    EXPECT_TRUE(letters.pages[0].join(' ').contains(u"女士"_s));
    EXPECT_TRUE(letters.pages[1].join(' ').contains(u"學生退學通知單"_s));

    EXPECT_EQ(ui_.messageTexts(), (QStringList{abspostText::missingStudents({"15S11005"})}));
}

TEST_F(NoticePrint, HeldBackLettersAreSentAndTheirMarksCleared) {
    NoticeOptions o = options();
    o.heldBack = true;
    o.mailingList = false;
    o.paper = NoticePaper::Continuous9x11;
    o.postal = PostalMark::Registered;
    Abspost form(*ws_, ui_);
    ASSERT_TRUE(form.print(o).ok());
    EXPECT_EQ(reports_->layouts(), (QStringList{"abspost"}));
    EXPECT_EQ(letterStudents(), (QStringList{"15S11001", "15S11003", "15S11005", "15S12001"}));
    EXPECT_EQ(field(reports_->runs.front(), 1, "t_case"), "1");
    EXPECT_EQ(field(reports_->runs.front(), 1, "a"), "0");
    EXPECT_EQ(carryOf("15S11003"), " ");
    EXPECT_EQ(carryOf("15S11004"), "@");
    EXPECT_EQ(carryOf("15S11002"), "@");
    EXPECT_EQ(reports_->runs.front().values.value("postal"), u"掛號"_s);
}

TEST_F(NoticePrint, TheMailMergeTableReadsBackWithItsFieldsAndRows) {
    Abspost form(*ws_, ui_);
    ASSERT_TRUE(form.print(options()).ok());
    const QString path = QDir(school_->dataFolder()).filePath(u"曠課通知清單.dbf"_s);
    const QJsonObject read = QJsonDocument::fromJson(readDbf(path)).object();
    ASSERT_FALSE(read.isEmpty()) << readDbf(path).toStdString();
    const QJsonArray fields = read["fields"].toArray();
    const std::vector<engine::FieldDef> defs = data::absreport::noticeFields();
    ASSERT_EQ(fields.size(), static_cast<qsizetype>(defs.size()));
    for (std::size_t i = 0; i < defs.size(); ++i) {
        const QJsonObject f = fields[static_cast<qsizetype>(i)].toObject();
        EXPECT_EQ(f["name"].toString().toLower(), defs[i].name);
        EXPECT_EQ(f["length"].toInt(), defs[i].width) << defs[i].name.toStdString();
    }
    const QJsonArray records = read["records"].toArray();
    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(records[0].toObject()["P_NAME"].toString(), u"王小美"_s);
    EXPECT_EQ(records[0].toObject()["DATE1"].toString(), "2026-10-05");
    EXPECT_EQ(records[1].toObject()["SC_STNO"].toString(), "15S11005");
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".tmp")));
}

TEST_F(NoticePrint, RefusalsChangeNothing) {
    struct Case {
        const char* name;
        QString startWeek, startDate, endWeek, endDate;
        QString box;
    };
    const Case cases[] = {
        {"no start week", "", "115/10/05", "6", "115/10/10", abspostText::kNoStartWeek},
        {"no end week", "6", "115/10/05", "", "115/10/10", abspostText::kNoEndWeek},
        {"end date cleared", "6", "115/10/05", "6", "", abspostText::kNoEndWeek},
        {"end date no date", "6", "115/10/05", "6", "115/13/40",
         abspostText::badDate(false, "115/13/40")},
        {"start date no date", "6", "10/5", "6", "115/10/10", abspostText::badDate(true, "10/5")},
    };
    for (const Case& c : cases) {
        lib::ScriptedUi ui;
        NoticeOptions o = options();
        o.startWeek = c.startWeek;
        o.startDate = c.startDate;
        o.endWeek = c.endWeek;
        o.endDate = c.endDate;
        Abspost form(*ws_, ui);
        ASSERT_TRUE(form.print(o).ok()) << c.name;
        EXPECT_EQ(ui.messageTexts(), QStringList{c.box}) << c.name;
        EXPECT_TRUE(reports_->runs.empty()) << c.name;
        EXPECT_EQ(carryOf("15S11002"), " ") << c.name;
    }
}

TEST_F(NoticePrint, AnEmptyStartDateOpensTheWindowAtTheEarliestRecord) {
    NoticeOptions o = options();
    o.startDate.clear();
    Abspost form(*ws_, ui_);
    ASSERT_TRUE(form.print(o).ok());
    // Week 05's six periods are in the window now: a letter with its day listed.
    ASSERT_EQ(letterStudents().size(), 3);
    EXPECT_EQ(field(reports_->runs.front(), 1, "date1"), "115/09/28");
    EXPECT_EQ(field(reports_->runs.front(), 1, "acnt1"), "6");
}

TEST_F(NoticePrint, ASecondWorkstationPrintingIsToldTheTableIsInUse) {
    engine::Workspace other(school_->dataFolder());
    ASSERT_TRUE(other.createWorkTable("abstmp", data::absreport::noticeFields()).ok());
    Abspost form(*ws_, ui_);
    ASSERT_TRUE(form.print(options()).ok());
    EXPECT_EQ(ui_.messageTexts(), QStringList{abspostText::tableInUse("abstmp")});
    EXPECT_TRUE(reports_->runs.empty());
    EXPECT_EQ(carryOf("15S11002"), " ");
}

TEST_F(NoticePrint, TheTableIsFreeAgainOnceThePreviewsClosed) {
    Abspost form(*ws_, ui_);
    ASSERT_TRUE(form.print(options()).ok());
    engine::Workspace other(school_->dataFolder());
    EXPECT_TRUE(other.createWorkTable("abstmp", data::absreport::noticeFields()).ok());
}

TEST_F(NoticePrint, WeekBoxesFillTheDates) {
    Abspost form(*ws_, ui_);
    EXPECT_EQ(form.weekLeft("6", true), std::optional<QString>("115/10/05"));
    EXPECT_EQ(form.weekLeft(" 05", false), std::optional<QString>("115/10/03"));
    EXPECT_EQ(form.weekLeft("", true), std::nullopt);
    EXPECT_TRUE(ui_.messageTexts().isEmpty());
    EXPECT_EQ(form.weekLeft("7", true), std::optional<QString>(QString()));
    EXPECT_EQ(form.weekLeft("12", false), std::optional<QString>(QString()));
    EXPECT_EQ(ui_.messageTexts(), (QStringList{abspostText::kStartWeekMissing + "15107",
                                               abspostText::kEndWeekMissing + "15112"}));
}

// Every letter layout and both mailing lists once to PDF, read back.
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

TEST_F(NoticePrint, EveryLayoutPrintsToPdf) {
    QTemporaryDir out;
    PdfWriter pdf(out.path());
    for (NoticePaper paper : {NoticePaper::A4, NoticePaper::Continuous9x11}) {
        for (PostalMark postal : {PostalMark::Printed, PostalMark::None}) {
            NoticeOptions o = options();
            o.paper = paper;
            o.postal = postal;
            o.mailingList = postal == PostalMark::None;
            Abspost form(*ws_, ui_);
            ASSERT_TRUE(form.print(o).ok());
        }
    }
    ASSERT_EQ(pdf.paths.size(), 6);
    for (const QString& path : pdf.paths) {
        const QString text = testsupport::pdfText(path);
        EXPECT_TRUE(text.contains(u"張三"_s)) << path.toStdString() << text.toStdString();
        if (!path.contains(QStringLiteral("lst")) && !path.contains(QStringLiteral("stl"))) {
            EXPECT_TRUE(text.contains(u"學生缺曠通知單"_s)) << path.toStdString();
            EXPECT_TRUE(text.contains(u"115/10/05"_s)) << path.toStdString();
        } else {
            EXPECT_TRUE(text.contains(u"郵寄清單"_s)) << path.toStdString();
        }
    }
    EXPECT_TRUE(testsupport::pdfText(pdf.paths[0]).contains(u"印刷"_s));
}

}  // namespace
}  // namespace lumhold::attendreports

namespace lumhold::attendreports {
namespace {

TEST_F(NoticePrint, TheLetterheadTakesTheFullTitleWithoutAShortName) {
    for (auto [shortName, expected] :
         {std::pair{QString(), u"國立示範高級中學"_s}, {u"示範高中"_s, u"示範高中"_s}}) {
        reports_->runs.clear();
        writeSettings(
            {{"s_pind", 8}},
            {{"s_ttl", u"國立示範高級中學"_s}, {"s_ttle3c", shortName}, {"s_tel", "02-1234"}});
        Abspost form(*ws_, ui_);
        ASSERT_TRUE(form.print(options()).ok());
        ASSERT_FALSE(reports_->runs.empty());
        EXPECT_EQ(reports_->runs[0].values.value("school"), expected);
        EXPECT_EQ(reports_->runs[0].values.value("tel"), "02-1234");
    }
}

}  // namespace
}  // namespace lumhold::attendreports
