// The conduct worksheet form's logic: loading a class and its roster, comment codes, the
// club score copy, the send to the registrar's table (read back by python3-dbfread),
// the left-school remarks and the deletions.
#include "conduct/dsco.h"
#include "conduct_fixture.h"
#include "data/dscou.h"
#include "engine/support/engine_fixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace lumhold::conduct {
namespace {

using testsupport::big5;
using testsupport::fieldOf;
using testsupport::kClass;
using testsupport::kFirst;
using testsupport::kSecond;

class DscoTest : public testsupport::ConductFixture {
  protected:
    void SetUp() override {
        ConductFixture::SetUp();
        school_->addSeat(kClass, 1, kFirst);
        school_->addSeat(kClass, 2, kSecond);
        form_ = std::make_unique<ConductWorksheet>(*ws_, ui_);
    }
    void TearDown() override {
        form_.reset();
        ConductFixture::TearDown();
    }
    void setSeat(QByteArrayView stno, const char* field, QByteArrayView text, double number = -1) {
        auto t = school_->table("scou");
        for (engine::RecNo n = 1; n <= t->recordCount(); ++n) {
            engine::Record r = t->copyRecord(n);
            if (r.view().field(u"sc_stno") == stno) {
                if (number >= 0) {
                    ASSERT_TRUE(r.setNumber(QString::fromLatin1(field), number).ok());
                } else {
                    ASSERT_TRUE(r.setText(QString::fromLatin1(field), text.toByteArray()).ok());
                }
                ASSERT_TRUE(t->update(n, r).ok());
            }
        }
    }
    void addComment(const char* code, const char16_t* text) {
        auto t = school_->table("comment");
        engine::Record r = t->blankRecord();
        ASSERT_TRUE(r.setText(u"cm_no", code).ok());
        ASSERT_TRUE(r.setText(u"cm_txt", big5(text)).ok());
        ASSERT_TRUE(t->append(r).ok());
    }
    std::vector<lib::Message> boxes() const { return ui_.messages(); }

    std::unique_ptr<ConductWorksheet> form_;
};

TEST_F(DscoTest, EmptyClassAsksForTheRosterAndAReloadAddsOnlyTheMissing) {
    setSeat(kSecond, "sc_quit", "Y");
    ui_.answers = {lib::Answer::No};
    ASSERT_TRUE(*form_->load(QStringLiteral("30111 機一甲")));
    EXPECT_TRUE(form_->view()->eof());
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, dscoText::kAskEmptyRoster);

    ui_.answers = {lib::Answer::Yes};
    ASSERT_TRUE(*form_->load(QStringLiteral("30111 機一甲")));
    EXPECT_EQ(form_->classNo(), QByteArray(kClass));
    EXPECT_EQ(form_->shownClass(), QStringLiteral("30111 機一甲"));
    ASSERT_EQ(school_->rows("dscou").size(), 2u);
    engine::Record second = worksheetRow("dscou", kClass, kSecond);
    EXPECT_EQ(fieldOf(second, "ds_bas"), "80");
    EXPECT_EQ(fieldOf(second, "ds_clno"), "02 ");
    EXPECT_EQ(text::trimBlankBytes(fieldOf(second, "ds_memo")), big5(u"退(休)"));
    EXPECT_EQ(fieldOf(worksheetRow("dscou", kClass, kFirst), "ds_memo").trimmed(), "");

    // A third student joins; a reload with the right-click adds only that one.
    school_->addSeat(kClass, 3, "15S11003");
    ui_.calls.clear();
    ui_.answers = {lib::Answer::Yes};
    ASSERT_TRUE(*form_->load(QStringLiteral("30111"), true));
    EXPECT_EQ(boxes().back().text, dscoText::kAskRoster);
    EXPECT_EQ(school_->rows("dscou").size(), 3u);
    ASSERT_TRUE(form_->loadRoster().ok());
    EXPECT_EQ(*form_->loadRoster(), 0);
}

TEST_F(DscoTest, LoadMessages) {
    ASSERT_FALSE(*form_->load(QString()));
    EXPECT_EQ(boxes().back().text, dscoText::kChooseClass);
    ui_.answers = {lib::Answer::Ok, lib::Answer::No};
    ASSERT_TRUE(*form_->load(QStringLiteral("39999")));
    EXPECT_EQ(boxes()[1].text, dscoText::classNotFound(QStringLiteral("15399991")));
}

// Codes used to be appended to whatever comment the row held, so a stale comment stayed
// in front of the new phrase.
TEST_F(DscoTest, CommentCodesNeverKeepAStaleComment) {
    addComment("3", u"熱心服務");
    addComment("12", u"守規矩");
    struct Case {
        const char* typed;
        std::optional<QByteArray> comment;
        int stops;
    } const cases[] = {
        {"3.12", big5(u"熱心服務，守規矩"), 0},
        {"12", big5(u"守規矩"), 0},
        {".", QByteArray(), 0},
        {"  ", std::nullopt, 0},
        {"9", std::nullopt, 1},                   // nothing found: the comment stays
        {"9.12", big5(u"守規矩"), 1},             // the found code alone, no stale text
        {"3.99", big5(u"熱心服務"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ui_.calls.clear();
        text::Result<std::optional<QByteArray>> got = form_->commentOfCodes(QString::fromLatin1(c.typed));
        ASSERT_TRUE(got.ok());
        EXPECT_EQ(*got, c.comment);
        EXPECT_EQ(int(boxes().size()), c.stops);
    }
    ui_.calls.clear();
    ASSERT_TRUE(form_->commentOfCodes(QStringLiteral("9")).ok());
    EXPECT_EQ(boxes().at(0).text, dscoText::codeNotFound(QStringLiteral("9")));
}

TEST_F(DscoTest, ClubCopyLeavesZeroScoresAloneAndCountsChanges) {
    ui_.answers = {lib::Answer::Yes};
    ASSERT_TRUE(*form_->load(QStringLiteral("30111")));
    setSeat(kFirst, "sc_grpsco", {}, 88);
    setSeat(kSecond, "sc_grpsco", {}, 0);
    setSeat(kSecond, "sc_grpsco3", {}, 91);
    ui_.calls.clear();
    ASSERT_EQ(*form_->copyClubScores(false), 1);
    EXPECT_EQ(fieldOf(worksheetRow("dscou", kClass, kFirst), "ds_gp"), " 88");
    EXPECT_EQ(fieldOf(worksheetRow("dscou", kClass, kSecond), "ds_gp"), "   ");
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].title, dscoText::kUpdateTitle);
    EXPECT_EQ(boxes()[0].text, QStringLiteral("共更新     1筆資料"));
    EXPECT_EQ(*form_->copyClubScores(false), 0) << "unchanged rows are not counted";
    EXPECT_EQ(*form_->copyClubScores(true), 1);
    EXPECT_EQ(fieldOf(worksheetRow("dscou", kClass, kSecond), "ds_gp"), " 91");
}

TEST_F(DscoTest, SendWritesExistingRegistrarRowsReadBackByAnOutsideReader) {
    LUMHOLD_NEED_PYTHON_MODULE("dbfread");
    useTerm(2);
    form_ = std::make_unique<ConductWorksheet>(*ws_, ui_);
    testsupport::addWorksheetRow(*school_, "dscol", "15301112", kFirst,
                                 {{"ds_dsco", " 86"}, {"ds_dscot", " 84"}, {"ds_gp", " 90"}});
    testsupport::addWorksheetRow(*school_, "dscol", "15301112", kSecond, {{"ds_gp", " 75"}});
    testsupport::addScoreRow(*school_, kFirst, "A2   ", {{"d_scoL1", " 70"}});
    testsupport::addScoreRow(*school_, kFirst, "A4   ");
    testsupport::addScoreRow(*school_, kSecond, "A2   ", {{"d_scoL1", " 77"}});
    school_->addClass("15301112", u"機一甲", 40);
    ui_.answers = {lib::Answer::Ok};
    ASSERT_TRUE(*form_->load(QStringLiteral("30111")));
    ui_.calls.clear();
    text::Result<int> sent = form_->sendToRegistrar(false);
    ASSERT_TRUE(sent.ok()) << sent.status().toString().toStdString();
    EXPECT_EQ(*sent, 3);
    // The second student has no A4 row, and an empty 德行 is never sent over 77.
    std::vector<QString> texts;
    for (const lib::Message& m : boxes()) {
        texts.push_back(m.text);
    }
    EXPECT_EQ(texts, (std::vector<QString>{dscoText::noScoreRow(QString::fromLatin1(kSecond), false),
                                           QStringLiteral("共更正(新)    3筆!")}));

    const QByteArray out = engine::testing::runPython(QStringLiteral(R"PY(
import sys, json, dbfread
t = dbfread.DBF(sys.argv[1], encoding='cp950')
print(json.dumps([dict(r) for r in t]))
)PY"),
                                                      {QDir(school_->dataFolder()).filePath("stusco.dbf")});
    const QJsonArray rows = QJsonDocument::fromJson(out).array();
    ASSERT_EQ(rows.size(), 3);
    auto score = [&](const char* stno, const char* subject, const char* field) {
        for (const QJsonValue& v : rows) {
            const QJsonObject o = v.toObject();
            if (o["D_NO"].toString() == QLatin1String(stno) &&
                o["D_CLANO"].toString().trimmed() == QLatin1String(subject)) {
                return o[QString::fromLatin1(field)].toString().trimmed();
            }
        }
        return QStringLiteral("?");
    };
    EXPECT_EQ(score(kFirst, "A2", "D_SCOL1"), QStringLiteral("86"));
    EXPECT_EQ(score(kFirst, "A2", "D_SCOT1"), QStringLiteral("84"));
    EXPECT_EQ(score(kFirst, "A4", "D_SCOL1"), QStringLiteral("90"));
    EXPECT_EQ(score(kFirst, "A4", "D_SCOT1"), QString());
    EXPECT_EQ(score(kSecond, "A2", "D_SCOL1"), QStringLiteral("77"));

    // Sent again: nothing differs, nothing counts; the whole term reports no missing rows.
    ui_.calls.clear();
    EXPECT_EQ(*form_->sendToRegistrar(true), 0);
    EXPECT_EQ(boxes().size(), 1u);
}

// "退(休)" used to clear every remark of a student who had not left, "留察" included.
TEST_F(DscoTest, LeftSchoolButtonNeverClearsAnotherRemark) {
    const QByteArray probation = big5(u"留察");
    testsupport::addWorksheetRow(*school_, "dscou", kClass, kFirst, {{"ds_memo", big5(u"退(休)")}});
    testsupport::addWorksheetRow(*school_, "dscou", kClass, kSecond, {{"ds_memo", probation}});
    // Left-school remark of a student back in class is cleared; probation stays.
    ASSERT_EQ(*form_->markLeft(false, QStringLiteral("30111")), 0);
    EXPECT_EQ(fieldOf(worksheetRow("dscou", kClass, kFirst), "ds_memo").trimmed(), "");
    EXPECT_EQ(text::trimBlankBytes(fieldOf(worksheetRow("dscou", kClass, kSecond), "ds_memo")),
              probation);

    setSeat(kSecond, "sc_quit", "Y");
    ui_.calls.clear();
    ASSERT_EQ(*form_->markLeft(true, QString()), 1);
    EXPECT_EQ(text::trimBlankBytes(fieldOf(worksheetRow("dscou", kClass, kSecond), "ds_memo")),
              big5(u"退(休)"));
    EXPECT_EQ(boxes().back().text, QStringLiteral("共找出    1筆退(休)!"));
}

TEST_F(DscoTest, DeleteRowOrClassAfterTheQuestion) {
    testsupport::addWorksheetRow(*school_, "dscou", kClass, kFirst, {{"ds_clno", "01 "}});
    testsupport::addWorksheetRow(*school_, "dscou", kClass, kSecond, {{"ds_clno", "02 "}});
    testsupport::addWorksheetRow(*school_, "dscou", "14301111", kFirst);
    ASSERT_TRUE(*form_->load(QStringLiteral("30111")));
    ui_.answers = {lib::Answer::No};
    EXPECT_FALSE(*form_->remove(false));
    EXPECT_EQ(school_->rows("dscou").size(), 3u);
    ui_.answers = {lib::Answer::Yes};
    EXPECT_TRUE(*form_->remove(false));
    ASSERT_EQ(school_->rows("dscou").size(), 2u);
    EXPECT_EQ(fieldOf(worksheetRow("dscou", kClass, kSecond), "ds_clno"), "02 ");
    ui_.answers = {lib::Answer::Yes};
    EXPECT_TRUE(*form_->remove(true));
    ASSERT_EQ(school_->rows("dscou").size(), 1u);
    EXPECT_EQ(fieldOf(school_->rows("dscou")[0], "ds_no"), "14301111") << "earlier years stay";
}

TEST_F(DscoTest, RecountButtonsAskTheWeekAndStopWithoutACalendar) {
    ui_.answers = {lib::Answer::Yes};
    ASSERT_TRUE(*form_->load(QStringLiteral("30111")));
    school_->addAttendance({QDate(2026, 10, 5), "30111", "01 ", kFirst, {{"ab_seg1", "A "}}});
    // The week dialog closed: nothing happens.
    ui_.calls.clear();
    EXPECT_FALSE(*form_->recountAttendance(false, [] { return 0; }));
    EXPECT_TRUE(boxes().empty());
    // A week the calendar lacks.
    EXPECT_FALSE(*form_->recountAttendance(false, [] { return 6; }));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, recountText::kNoCalendar);
    EXPECT_EQ(fieldOf(worksheetRow("dscou", kClass, kFirst), "ds_abs1"), "   ");
    // The marked classes after the question; No changes nothing.
    testsupport::addWeek(*school_, "15", 1, 6, QDate(2026, 10, 10));
    ui_.answers = {lib::Answer::No};
    EXPECT_FALSE(*form_->recountAttendance(true, [] { return 6; }));
    ui_.answers = {lib::Answer::Yes};
    EXPECT_TRUE(*form_->recountAttendance(true, [] { return 6; }));
    EXPECT_EQ(fieldOf(worksheetRow("dscou", kClass, kFirst), "ds_abs1"), "  1");
    EXPECT_EQ(fieldOf(worksheetRow("dscou", kClass, kSecond), "ds_xabs"), "3");
    // "降旗不計" lives in the settings file.
    EXPECT_FALSE(*form_->flagLoweringLeftOut());
    ASSERT_TRUE(form_->setFlagLoweringLeftOut(true).ok());
    EXPECT_TRUE(*form_->flagLoweringLeftOut());
}

}  // namespace
}  // namespace lumhold::conduct
