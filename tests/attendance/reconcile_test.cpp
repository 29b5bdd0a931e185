// The roster reconciliation on a small school: the deletion of records stored under
// another class or seat (asked per student, or without questions), the student listed in
// two classes whom it leaves alone, and the two re-keying runs with their counts; the
// classes taken are those the class list shows.
#include "attendance/reconcile.h"

#include "dbf_reader.h"
#include "school_fixture.h"

#include <QJsonObject>

#include <gtest/gtest.h>

namespace lumhold::attendance {
namespace {

using testing::kClassA;
using testing::kClassB;
using testing::studentOf;

const QDate kDay1(2026, 9, 1);
const QDate kDay2(2026, 9, 2);
const QDate kDay3(2026, 9, 3);

class ReconcileTest : public testing::SchoolFixture {
  protected:
    // Marks the classes whose cl_no is given, before the form opens.
    void mark(std::initializer_list<const char*> clNos) {
        auto t = table("class");
        for (engine::RecNo n = 1; n <= t->recordCount(); ++n) {
            engine::Record r = t->copyRecord(n);
            const QByteArray clNo = r.view().field(u"cl_no").toByteArray();
            for (const char* wanted : clNos) {
                if (clNo == wanted) {
                    ASSERT_TRUE(r.setText(u"cl_mark2", "X").ok());
                    ASSERT_TRUE(t->update(n, r).ok());
                }
            }
        }
    }
    std::unique_ptr<RosterReconcile> open() {
        auto r = RosterReconcile::open(*ws_, ui_);
        EXPECT_TRUE(r.ok()) << r.status().toString().toStdString();
        return r.ok() ? std::move(*r) : nullptr;
    }
    QByteArray a(int seat) { return studentOf(kClassA, seat).toLatin1(); }
    void add(const QDate& d, const QByteArray& klass, const QByteArray& seat,
             const QByteArray& number) {
        addAbsence({d, klass, seat, number, {{"ab_seg1", "A "}}});
    }
    // The stored records as "class/seat/number" texts, in stored order.
    QStringList keys() {
        QStringList out;
        for (const engine::Record& r : absenceRows()) {
            out << QString::fromLatin1(r.view().field(u"ab_clno").toByteArray() + "/" +
                                       r.view().field(u"ab_no").toByteArray() + "/" +
                                       r.view().field(u"ab_stno").toByteArray());
        }
        return out;
    }
};

TEST_F(ReconcileTest, DeletionAsksPerStudentAndKeepsWhatIsAnsweredNo) {
    mark({"15301111"});
    add(kDay1, kClassA, "01 ", a(1));  // right
    add(kDay2, kClassB, "07 ", a(1));  // the old class
    add(kDay3, kClassA, "09 ", a(1));  // another seat
    add(kDay1, kClassB, "02 ", a(2));  // answered No
    auto r = open();
    ASSERT_NE(r, nullptr);
    ui_.answers = {lib::Answer::Yes, lib::Answer::No};
    auto students = r->deleteMismatches(Asking::PerStudent);
    ASSERT_TRUE(students.ok());
    EXPECT_EQ(*students, 1u);
    EXPECT_EQ(ui_.messageTexts(),
              (QStringList{"學號：15S11001有2筆學號和班級代碼(座號)不一致!\n是否要將這些錯誤刪除",
                           "學號：15S11002有1筆學號和班級代碼(座號)不一致!\n是否要將這些錯誤刪除"}));
    EXPECT_EQ(keys(), (QStringList{"30111/01 /15S11001", "30112/02 /15S11002"}));
}

TEST_F(ReconcileTest, RightClickDeletesWithoutQuestionsAndCountsTheStudents) {
    LUMHOLD_NEED_PYTHON_MODULE("dbfread");
    mark({"15301111"});
    add(kDay2, kClassB, "07 ", a(1));
    add(kDay3, kClassA, "09 ", a(1));
    add(kDay1, kClassB, "02 ", a(2));
    add(kDay1, kClassA, "03 ", a(3));
    auto r = open();
    auto students = r->deleteMismatches(Asking::Never);
    ASSERT_TRUE(students.ok());
    EXPECT_EQ(*students, 2u);
    EXPECT_EQ(ui_.messageTexts(), QStringList{"共處理    2位有錯誤資料的學生"});
    EXPECT_EQ(ui_.messages()[0].icon, lib::Icon::Question);
    const QJsonArray rows = testing::readDbf(data_, "absence");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].toObject()["AB_STNO"].toString(), QStringLiteral("15S11003"));
}

TEST_F(ReconcileTest, AStudentListedInTwoClassesIsLeftAloneByTheDeletion) {
    school_->addSeat("15301121", 9, a(1));
    mark({"15301111", "15301121"});
    add(kDay1, kClassA, "01 ", a(1));
    add(kDay2, kClassB, "09 ", a(1));
    auto r = open();
    auto students = r->deleteMismatches(Asking::Never);
    ASSERT_TRUE(students.ok());
    EXPECT_EQ(*students, 0u);
    EXPECT_EQ(absenceRows().size(), 2u);
    ASSERT_EQ(ui_.messageTexts().size(), 2);
    EXPECT_TRUE(ui_.messageTexts()[1].contains(QStringLiteral("15S11001")));
}

TEST_F(ReconcileTest, RekeyByStudentCountsEveryFieldChanged) {
    mark({"15301111"});
    add(kDay1, kClassB, "07 ", a(1));  // class and seat: 2
    add(kDay2, kClassA, "09 ", a(1));  // seat: 1
    add(kDay3, kClassA, "01 ", a(1));  // right: 0
    auto r = open();
    auto fields = r->rekeyByStudent();
    ASSERT_TRUE(fields.ok());
    EXPECT_EQ(*fields, 3u);
    EXPECT_EQ(ui_.messageTexts(), QStringList{"共更正   3筆資料"});
    EXPECT_EQ(keys(), (QStringList(3, "30111/01 /15S11001")));
}

TEST_F(ReconcileTest, RekeyBySeatGivesTheSeatsRecordsItsHoldersNumber) {
    mark({"15301111"});
    add(kDay1, kClassA, "02 ", "15S99999");  // an earlier holder
    add(kDay2, kClassA, "02 ", a(2));
    add(kDay3, kClassB, "02 ", "15S99999");  // another class: not listed
    auto r = open();
    auto fields = r->rekeyBySeat();
    ASSERT_TRUE(fields.ok());
    EXPECT_EQ(*fields, 1u);
    EXPECT_EQ(ui_.messageTexts(), QStringList{"共更正   1筆資料"});
    EXPECT_EQ(keys(), (QStringList{"30111/02 /15S11002", "30111/02 /15S11002",
                                   "30112/02 /15S99999"}));
}

TEST_F(ReconcileTest, TheRunTakesTheClassesTheListShows) {
    add(kDay1, kClassB, "07 ", a(1));
    add(kDay1, kClassA, "07 ", studentOf(kClassB, 1).toLatin1());
    auto r = open();
    // Nothing marked: the list is empty and nothing is taken.
    ASSERT_TRUE(r->rekeyByStudent().ok());
    EXPECT_EQ(ui_.messageTexts().last(), QStringLiteral("共更正   0筆資料"));
    // After "消記" every class of the term is taken.
    ASSERT_TRUE(r->selector().clearMarks().ok());
    ASSERT_TRUE(r->rekeyByStudent().ok());
    EXPECT_EQ(ui_.messageTexts().last(), QStringLiteral("共更正   4筆資料"));
    EXPECT_EQ(keys(), (QStringList{"30111/01 /15S11001", "30112/01 /15S12001"}));
    ASSERT_TRUE(r->close().ok());
    EXPECT_FALSE(ws_->cursor(u"class")->hasFilter());
}

}  // namespace
}  // namespace lumhold::attendance
