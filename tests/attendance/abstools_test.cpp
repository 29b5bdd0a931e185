// The record maintenance tools on a small school: deleting attendance by date (the
// selection, the browse window's edits, the question), moving a class and seat's records
// to another class, seat and number, and moving reward rows between student numbers; what
// they leave is read back with python3-dbfread.
#include "attendance/chgabs.h"
#include "attendance/chgaw.h"
#include "attendance/delabs.h"

#include "dbf_reader.h"
#include "school_fixture.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <set>

namespace lumhold::attendance {
namespace {

using testing::kClassA;
using testing::kClassB;
using testing::studentOf;

const QDate kFeb1(2027, 2, 1);

class AbsToolsTest : public testing::SchoolFixture {
  protected:
    void add(const QDate& d, const QByteArray& klass, const QByteArray& seat,
             const QByteArray& number, const QByteArray& code = "A ") {
        addAbsence({d, klass, seat, number, {{"ab_seg1", code}}});
    }
    // The dates python3-dbfread reads in `absence`, sorted.
    std::multiset<QString> datesRead() {
        std::multiset<QString> out;
        for (const QJsonValue& v : testing::readDbf(data_, "absence")) {
            out.insert(v.toObject()["AB_DATE"].toString());
        }
        return out;
    }
};

TEST_F(AbsToolsTest, DeleteByDateTakesTheDateItselfOnEitherSide) {
    LUMHOLD_NEED_PYTHON_MODULE("dbfread");
    struct Case {
        const char* typed;
        DateSide side;
        lib::Answer answer;
        std::multiset<QString> left;
    };
    const Case cases[] = {
        {"116/02/01", DateSide::OnOrBefore, lib::Answer::Yes, {"2027-02-02"}},
        {"16/2/1", DateSide::OnOrAfter, lib::Answer::Yes, {"2027-01-20"}},
        {"116/02/01", DateSide::OnOrBefore, lib::Answer::No,
         {"2027-01-20", "2027-02-01", "2027-02-02"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        clearAbsence();
        add(QDate(2027, 1, 20), kClassA, "01 ", studentOf(kClassA, 1).toLatin1());
        add(kFeb1, kClassA, "02 ", studentOf(kClassA, 2).toLatin1());
        add(QDate(2027, 2, 2), kClassB, "01 ", studentOf(kClassB, 1).toLatin1());
        ui_.calls.clear();
        ui_.answers = {c.answer};
        std::size_t browsed = 0;
        auto r = deleteAbsenceByDate(*ws_, ui_, QString::fromLatin1(c.typed), c.side,
                                     [&](engine::Cursor& cur) { browsed = *cur.count(); });
        ASSERT_TRUE(r.ok()) << r.status().toString().toStdString();
        EXPECT_TRUE(r->closes);
        EXPECT_EQ(browsed, 2u);
        EXPECT_EQ(datesRead(), c.left);
        QStringList expected = {delabsText::kAsk};
        if (c.answer == lib::Answer::Yes) {
            expected << delabsText::kDone;
        }
        EXPECT_EQ(ui_.messageTexts(), expected);
        EXPECT_FALSE(ws_->cursor(u"absence")->hasFilter());
    }
}

TEST_F(AbsToolsTest, DeleteByDateRefusesAnEmptyOrImpossibleDateAndStaysOpen) {
    add(kFeb1, kClassA, "01 ", studentOf(kClassA, 1).toLatin1());
    for (const char* typed : {"", "   ", "116/02/30", "abc"}) {
        SCOPED_TRACE(typed);
        ui_.calls.clear();
        bool browsed = false;
        auto r = deleteAbsenceByDate(*ws_, ui_, QString::fromLatin1(typed), DateSide::OnOrBefore,
                                     [&](engine::Cursor&) { browsed = true; });
        ASSERT_TRUE(r.ok());
        EXPECT_FALSE(r->closes);
        EXPECT_FALSE(browsed);
        ASSERT_EQ(ui_.messages().size(), 1u);
        EXPECT_EQ(ui_.messages()[0].icon, lib::Icon::Stop);
        EXPECT_EQ(ui_.messageTexts()[0], QString::fromLatin1(typed).trimmed().isEmpty()
                                             ? delabsText::kNoDate
                                             : delabsText::kBadDate);
    }
    EXPECT_EQ(absenceRows().size(), 1u);
}

TEST_F(AbsToolsTest, ARecordMovedOutOfTheSelectionInTheBrowseWindowIsKept) {
    add(QDate(2027, 1, 20), kClassA, "01 ", studentOf(kClassA, 1).toLatin1());
    add(QDate(2027, 1, 21), kClassA, "01 ", studentOf(kClassA, 1).toLatin1());
    auto r = deleteAbsenceByDate(*ws_, ui_, "116/01/31", DateSide::OnOrBefore,
                                 [](engine::Cursor& c) {
                                     ASSERT_TRUE(c.first().ok());
                                     ASSERT_TRUE(c.replaceDate(u"ab_date", QDate(2027, 3, 1)).ok());
                                 });
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->deleted, 1u);
    ASSERT_EQ(absenceRows().size(), 1u);
    EXPECT_EQ(absenceRows()[0].view().date(0).valueOr(QDate()), QDate(2027, 3, 1));
}

class TransferTest : public AbsToolsTest {
  public:
    std::unique_ptr<AbsenceTransfer> open() {
        auto t = AbsenceTransfer::open(*ws_, ui_);
        EXPECT_TRUE(t.ok()) << t.status().toString().toStdString();
        return t.ok() ? std::move(*t) : nullptr;
    }
    int classIndex(const AbsenceTransfer& t, const QByteArray& class5) {
        for (std::size_t i = 0; i < t.classes().size(); ++i) {
            if (t.classes()[i].class5 == class5) {
                return static_cast<int>(i);
            }
        }
        ADD_FAILURE() << class5.toStdString();
        return -1;
    }
    int studentIndex(const AbsenceTransfer& t, const QByteArray& seat) {
        for (std::size_t i = 0; i < t.students().size(); ++i) {
            if (t.students()[i].seat == seat) {
                return static_cast<int>(i);
            }
        }
        ADD_FAILURE() << seat.toStdString();
        return -1;
    }
    void choose(AbsenceTransfer& t, Side side, const QByteArray& class5, const QByteArray& seat) {
        ASSERT_TRUE(t.chooseClass(side, classIndex(t, class5)).ok());
        t.chooseStudent(side, studentIndex(t, seat));
    }
};

TEST_F(TransferTest, ListsEveryClassOfTheTermAndTheStudentsOfTheClassChosenLast) {
    auto t = open();
    ASSERT_NE(t, nullptr);
    std::vector<QByteArray> codes;
    for (const GridClass& k : t->classes()) {
        codes.push_back(k.class5);
    }
    // Every class of term 115/1 in gradept order, the idle one too; none of last year.
    EXPECT_EQ(codes, (std::vector<QByteArray>{"30111", "30112", "30113", "30121"}));
    ASSERT_TRUE(t->chooseClass(Side::Source, 1).ok());
    ASSERT_EQ(t->students().size(), 3u);
    EXPECT_EQ(t->classText(Side::Source), QStringLiteral("15301121 機一乙"));
    t->chooseStudent(Side::Source, 1);
    EXPECT_EQ(t->studentText(Side::Source).left(11), studentOf(kClassB, 2).toLatin1() + "02 ");
    ASSERT_TRUE(t->chooseClass(Side::Target, 0).ok());
    EXPECT_EQ(t->students().size(), 6u);
}

TEST_F(TransferTest, MovesEveryRecordOfTheSeatWhateverNumberItCarries) {
    LUMHOLD_NEED_PYTHON_MODULE("dbfread");
    const QByteArray other = "99S99999";
    add(kFeb1, kClassA, "02 ", studentOf(kClassA, 2).toLatin1());
    add(QDate(2026, 9, 1), kClassA, "02 ", other);
    add(QDate(2026, 9, 2), kClassA, "02", studentOf(kClassA, 2).toLatin1());
    add(kFeb1, kClassA, "03 ", studentOf(kClassA, 3).toLatin1());
    auto t = open();
    ASSERT_NE(t, nullptr);
    choose(*t, Side::Source, kClassA, "02 ");
    choose(*t, Side::Target, kClassB, "03 ");
    ui_.answers = {lib::Answer::Yes};
    auto moved = t->transfer();
    ASSERT_TRUE(moved.ok());
    EXPECT_EQ(moved->value_or(99), 3u);
    EXPECT_EQ(ui_.messageTexts().last(), QStringLiteral("共轉帳   3筆資料"));
    int onTarget = 0;
    for (const QJsonValue& v : testing::readDbf(data_, "absence")) {
        const QJsonObject r = v.toObject();
        if (r["AB_CLNO"].toString() == QStringLiteral("30112")) {
            ++onTarget;
            EXPECT_EQ(r["AB_NO"].toString(), QStringLiteral("03"));
            EXPECT_EQ(r["AB_STNO"].toString(), studentOf(kClassB, 3));
        } else {
            EXPECT_EQ(r["AB_NO"].toString(), QStringLiteral("03"));  // seat 3 stays
        }
    }
    EXPECT_EQ(onTarget, 3);
}

TEST_F(TransferTest, ASeatMovedOntoItselfTakesTheNewNumber) {
    add(kFeb1, kClassA, "02 ", "99S99999");
    auto t = open();
    ASSERT_NE(t, nullptr);
    choose(*t, Side::Source, kClassA, "02 ");
    choose(*t, Side::Target, kClassA, "02 ");
    ASSERT_TRUE(t->transfer().ok());
    EXPECT_EQ(code(kFeb1, kClassA, "02 ", "ab_stno"), studentOf(kClassA, 2).toLatin1());
}

TEST_F(TransferTest, RefusalsComeAfterTheQuestionInOrderAndWriteNothing) {
    add(kFeb1, kClassA, "02 ", studentOf(kClassA, 2).toLatin1());
    struct Case {
        const char* name;
        std::function<void(TransferTest&, AbsenceTransfer&)> choose;
        QString message;
    };
    const Case cases[] = {
        {"nothing", [](TransferTest&, AbsenceTransfer&) {}, chgabsText::kNoSourceClass},
        {"class only",
         [](TransferTest& f, AbsenceTransfer& t) {
             ASSERT_TRUE(t.chooseClass(Side::Source, f.classIndex(t, kClassA)).ok());
         },
         chgabsText::kNoSourceSeat},
        {"source only",
         [](TransferTest& f, AbsenceTransfer& t) { f.choose(t, Side::Source, kClassA, "02 "); },
         chgabsText::kNoTargetClass},
        {"target class",
         [](TransferTest& f, AbsenceTransfer& t) {
             f.choose(t, Side::Source, kClassA, "02 ");
             ASSERT_TRUE(t.chooseClass(Side::Target, f.classIndex(t, kClassB)).ok());
         },
         chgabsText::kNoTargetSeat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto t = open();
        ASSERT_NE(t, nullptr);
        c.choose(*this, *t);
        ui_.calls.clear();
        auto moved = t->transfer();
        ASSERT_TRUE(moved.ok());
        EXPECT_FALSE(moved->has_value());
        EXPECT_EQ(ui_.messageTexts(), (QStringList{chgabsText::kAsk, c.message}));
        EXPECT_EQ(ui_.messages().back().icon, lib::Icon::Stop);
    }
    // No: not even the checks.
    auto t = open();
    ui_.calls.clear();
    ui_.answers = {lib::Answer::No};
    ASSERT_TRUE(t->transfer().ok());
    EXPECT_EQ(ui_.messageTexts(), QStringList{chgabsText::kAsk});
    EXPECT_EQ(code(kFeb1, kClassA, "02 ", "ab_stno"), studentOf(kClassA, 2).toLatin1());
}

TEST_F(TransferTest, ASourceWithoutRecordsReportsZero) {
    auto t = open();
    choose(*t, Side::Source, kClassA, "04 ");
    choose(*t, Side::Target, kClassB, "01 ");
    auto moved = t->transfer();
    ASSERT_TRUE(moved.ok());
    EXPECT_EQ(moved->value_or(99), 0u);
    EXPECT_EQ(ui_.messageTexts().last(), QStringLiteral("共轉帳   0筆資料"));
    EXPECT_EQ(ui_.messages().back().icon, lib::Icon::Question);
}

class RewardTransferTest : public AbsToolsTest {
  protected:
    void SetUp() override {
        AbsToolsTest::SetUp();
        person("15S11001", "王小明");
        person("15S11002", "李小華");
    }
    void person(const QByteArray& number, const char* name) {
        auto t = table("perdata");
        engine::Record r = t->blankRecord();
        ASSERT_TRUE(r.setText(u"p_no", number).ok());
        ASSERT_TRUE(r.setText(u"p_name", testsupport::big5(QString::fromUtf8(name))).ok());
        ASSERT_TRUE(t->append(r).ok());
    }
    void reward(const QByteArray& sheet, const QByteArray& number, const char* name,
                const QByteArray& klass) {
        auto t = table("awrec");
        engine::Record r = t->blankRecord();
        ASSERT_TRUE(r.setText(u"a_no", sheet).ok());
        ASSERT_TRUE(r.setText(u"a_stno", number).ok());
        ASSERT_TRUE(r.setText(u"a_name", testsupport::big5(QString::fromUtf8(name))).ok());
        ASSERT_TRUE(r.setText(u"a_clnano", klass).ok());
        ASSERT_TRUE(r.setText(u"a_clno", "05").ok());
        ASSERT_TRUE(r.setText(u"a_itema3", "1").ok());
        ASSERT_TRUE(t->append(r).ok());
    }
    std::unique_ptr<RewardTransfer> open() {
        auto t = RewardTransfer::open(*ws_, ui_);
        EXPECT_TRUE(t.ok());
        return t.ok() ? std::move(*t) : nullptr;
    }
};

TEST_F(RewardTransferTest, MovesEveryRowOfTheNumberKeepingClassAndSeat) {
    LUMHOLD_NEED_PYTHON_MODULE("dbfread");
    reward("151001", "15S11001", "王小明", "30111");
    reward("142003", "15S11001", "王舊名", "30111");
    reward("151002", "15S11003", "陳大同", "30111");
    auto t = open();
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(*t->leaveSource("15S11001"));
    EXPECT_TRUE(*t->leaveTarget("15S11002"));
    EXPECT_EQ(t->sourceName(), QStringLiteral("王小明"));
    EXPECT_EQ(t->targetName(), QStringLiteral("李小華"));
    auto moved = t->transfer();
    ASSERT_TRUE(moved.ok());
    EXPECT_EQ(moved->value_or(99), 2u);
    EXPECT_EQ(ui_.messageTexts(), (QStringList{chgabsText::kAsk, "共轉帳   2筆資料"}));
    int taken = 0;
    for (const QJsonValue& v : testing::readDbf(data_, "awrec")) {
        const QJsonObject r = v.toObject();
        if (r["A_STNO"].toString() == QStringLiteral("15S11002")) {
            ++taken;
            EXPECT_EQ(r["A_NAME"].toString(), QStringLiteral("李小華"));
        }
        EXPECT_EQ(r["A_CLNANO"].toString(), QStringLiteral("30111"));
        EXPECT_EQ(r["A_CLNO"].toString(), QStringLiteral("05"));
        EXPECT_EQ(r["A_ITEMA3"].toString(), QStringLiteral("1"));
    }
    EXPECT_EQ(taken, 2);
}

TEST_F(RewardTransferTest, MovingANumberOntoItselfRewritesTheNames) {
    reward("142003", "15S11001", "王舊名", "30111");
    auto t = open();
    ASSERT_TRUE(*t->leaveSource("15S11001"));
    ASSERT_TRUE(*t->leaveTarget("15S11001"));
    auto moved = t->transfer();
    EXPECT_EQ(moved->value_or(99), 1u);
    EXPECT_EQ(school_->rows("awrec")[0].view().field(u"a_name"),
              text::fitBytes(testsupport::big5(u"王小明"), 10));
}

TEST_F(RewardTransferTest, ANumberNotFoundEmptiesItsNameAndRefusesTheMove) {
    reward("151001", "15S11001", "王小明", "30111");
    auto t = open();
    ASSERT_TRUE(*t->leaveSource("15S11001"));
    ASSERT_TRUE(*t->leaveTarget("15S11002"));
    ui_.calls.clear();
    EXPECT_FALSE(*t->leaveTarget("15S19999"));
    EXPECT_EQ(t->targetName(), QString());
    EXPECT_FALSE(*t->leaveSource(""));
    EXPECT_EQ(ui_.messageTexts(),
              (QStringList{"查無此學號(15S19999)", "查無此學號()"}));
    ui_.calls.clear();
    auto moved = t->transfer();
    EXPECT_FALSE(moved->has_value());
    EXPECT_EQ(ui_.messageTexts(), (QStringList{chgabsText::kAsk, chgawText::kNoSource}));
    ASSERT_TRUE(*t->leaveSource("15S11001"));
    ui_.calls.clear();
    (void)t->transfer();
    EXPECT_EQ(ui_.messageTexts(), (QStringList{chgabsText::kAsk, chgawText::kNoTarget}));
    EXPECT_EQ(school_->rows("awrec")[0].view().field(u"a_stno"), QByteArrayView("15S11001"));
}

}  // namespace
}  // namespace lumhold::attendance
