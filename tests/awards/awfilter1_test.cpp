// The filtered award window's logic on the small school: its condition's rows in edit
// mode, the look-ups with the row's own sheet number, the sheet box, the number query,
// the delete, and the condition taken again after a nested window.
#include "award_school.h"

#include "awards/awfilter1.h"
#include "data/award.h"

#include <gtest/gtest.h>

using namespace lumhold;
using namespace lumhold::awards;
using namespace lumhold::awards::testing;
using lib::Answer;

namespace {

int col(AwardColumn::Id id) {
    const auto& cols = awardFilterColumns();
    for (std::size_t i = 0; i < cols.size(); ++i) {
        if (cols[i].id == id) {
            return int(i);
        }
    }
    return -1;
}

class AwardFilterTest : public AwardSchool {
  protected:
    void SetUp() override {
        AwardSchool::SetUp();
        ASSERT_TRUE(data::award::createIfMissing(data_).ok());
    }

    void addRow(const QByteArray& sheet, const QByteArray& stno, const QByteArray& class5 = {}) {
        auto t = table("award");
        ASSERT_NE(t, nullptr);
        engine::Record r = t->blankRecord();
        ASSERT_TRUE(r.setText(u"aw_no", sheet).ok());
        ASSERT_TRUE(r.setText(u"aw_stno", stno).ok());
        ASSERT_TRUE(r.setText(u"aw_cl_no", class5).ok());
        ASSERT_TRUE(t->append(r).ok());
    }

    std::unique_ptr<AwardFilter> open(const AwardQuery& q) {
        auto f = AwardFilter::open(*ws_, ui_, q);
        EXPECT_TRUE(f.ok()) << f.status().toString().toStdString();
        return f.ok() ? std::move(*f) : nullptr;
    }

    std::vector<engine::RecNo> shown(AwardFilter& f) { return f.rows().valueOr({}); }
    std::vector<engine::Record> stored() { return school_->rows("award"); }
};

TEST_F(AwardFilterTest, OpensOnItsConditionInEditMode) {
    addRow("151001", student(kClassA, 1), kClassA);
    addRow("142003", student(kClassA, 1), kClassA);
    addRow("151002", student(kClassA, 2), kClassA);
    auto f = open(AwardQuery::classOfTerm(kClassA));
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->editMode());
    EXPECT_EQ(shown(*f), (std::vector<engine::RecNo>{1, 3}));
    EXPECT_EQ(f->sheetBox(), QStringLiteral("151001"));
    EXPECT_EQ(awardFilterColumns().size(), 12u) << "no place column";
    EXPECT_EQ(awardFilterColumns().back().heading, QStringLiteral("備註說明"));

    // A nested window leaves its own rows; the condition is taken again afterwards.
    {
        auto inner = open(AwardQuery::student(student(kClassA, 1)));
        ASSERT_NE(inner, nullptr);
        EXPECT_EQ(shown(*inner), (std::vector<engine::RecNo>{1, 2}));
    }
    ASSERT_TRUE(f->apply().ok());
    EXPECT_EQ(shown(*f), (std::vector<engine::RecNo>{1, 3}));

    // Adding is refused with its box.
    f->add();
    EXPECT_EQ(ui_.messageTexts(), QStringList{awardFilterText::kNoAdding});
}

TEST_F(AwardFilterTest, NumberQueryReplacesTheRowsOnlyWhenTheSheetExists) {
    addRow("151001", student(kClassA, 1));
    addRow("151002", student(kClassA, 2));
    addRow("151002", student(kClassA, 3));
    auto f = open(AwardQuery::student(student(kClassA, 1)));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->findSheet(QStringLiteral("151009")).valueOr(true), false);
    EXPECT_EQ(shown(*f), (std::vector<engine::RecNo>{1})) << "a sheet without rows changes nothing";
    EXPECT_TRUE(ui_.messageTexts().isEmpty());
    EXPECT_EQ(f->findSheet(QStringLiteral("151002")).valueOr(false), true);
    EXPECT_EQ(shown(*f), (std::vector<engine::RecNo>{2, 3}));
    ASSERT_TRUE(f->apply().ok());
    EXPECT_EQ(shown(*f), (std::vector<engine::RecNo>{1}));
}

TEST_F(AwardFilterTest, LookUpsUseTheRowsOwnSheet) {
    // A row of a second-semester sheet: the seat look-up goes to that semester's list.
    school_->addSeat("15301112", 7, "15S11777", u"2");
    addRow("152004", student(kClassA, 1), kClassA);
    addRow("151007", student(kClassA, 1), kClassA);
    auto f = open(AwardQuery::student(student(kClassA, 1)));
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->leaveCell(col(AwardColumn::Seat), QStringLiteral("7")), Leave::MoveOn);
    EXPECT_EQ(fieldText(stored()[0], "aw_stno"), QStringLiteral("15S11777"));
    EXPECT_EQ(fieldText(stored()[0], "aw_clno"), QStringLiteral("07"));
    // The number look-up keeps the row on its sheet, and its class and name follow the
    // student found.
    ASSERT_TRUE(f->award().goTo(2).ok());
    ASSERT_EQ(f->leaveCell(col(AwardColumn::StudentNo), QString::fromLatin1(student(kClassB, 2))),
              Leave::MoveOn);
    const engine::Record r = stored()[1];
    EXPECT_EQ(fieldText(r, "aw_no"), QStringLiteral("151007"));
    EXPECT_EQ(fieldText(r, "aw_cl_no"), QString::fromLatin1(kClassB));
    EXPECT_EQ(fieldText(r, "aw_name"), nameOf(kClassB, 2));
    // A class code the term does not have: the stop box, and the cursor stays.
    ASSERT_EQ(f->leaveCell(col(AwardColumn::ClassCode), QStringLiteral("99999")), Leave::Stay);
    EXPECT_EQ(ui_.messageTexts().last(), sheetText::kClassCodeWrong);
}

TEST_F(AwardFilterTest, SheetBoxAndDelete) {
    addRow("151001", student(kClassA, 1));
    addRow("151002", student(kClassA, 1));
    addRow("151003", student(kClassA, 1));
    auto f = open(AwardQuery::studentContaining("S11001"));
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->setSheetBox(QStringLiteral("151005")).ok());
    EXPECT_EQ(fieldText(stored()[0], "aw_no"), QStringLiteral("151005"));
    // Browse mode: the box writes nothing.
    f->setEditMode(false);
    ASSERT_TRUE(f->setSheetBox(QStringLiteral("151006")).ok());
    EXPECT_EQ(fieldText(stored()[0], "aw_no"), QStringLiteral("151005"));
    // Delete: asks; the next row becomes current, or the new last one after the last.
    ui_.answers = {Answer::No};
    ASSERT_TRUE(f->deleteRow().ok());
    EXPECT_EQ(stored().size(), 3u);
    ui_.answers = {Answer::Yes};
    ASSERT_TRUE(f->deleteRow().ok());
    EXPECT_EQ(f->award().recno(), 2u);
    ASSERT_TRUE(f->award().goTo(3).ok());
    ui_.answers = {Answer::Yes};
    ASSERT_TRUE(f->deleteRow().ok());
    EXPECT_EQ(f->award().recno(), 2u);
    EXPECT_EQ(stored().size(), 1u);
}

}  // namespace
