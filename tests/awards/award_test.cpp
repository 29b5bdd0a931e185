// The activity award entry form's logic on the small school: the table made when
// missing, opening on the term's last sheet, the moves between sheets and the numbering
// by term, the look-ups on leaving a cell and the row they leave behind, copy-down, the
// deletes, the clean-up and the marks.
#include "award_school.h"

#include "awards/award.h"
#include "data/award.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace lumhold;
using namespace lumhold::awards;
using namespace lumhold::awards::testing;
using lib::Answer;

namespace {

int col(AwardColumn::Id id) {
    const auto& cols = awardColumns();
    for (std::size_t i = 0; i < cols.size(); ++i) {
        if (cols[i].id == id) {
            return int(i);
        }
    }
    return -1;
}

class AwardTest : public AwardSchool {
  protected:
    std::unique_ptr<AwardEntry> open() {
        auto f = AwardEntry::open(*ws_, ui_);
        EXPECT_TRUE(f.ok()) << f.status().toString().toStdString();
        return f.ok() ? std::move(*f) : nullptr;
    }

    // A row of award as another workstation writes it.
    void addRow(const QByteArray& sheet, const QByteArray& stno = {}, const QString& item = {}) {
        auto t = table("award");
        ASSERT_NE(t, nullptr);
        engine::Record r = t->blankRecord();
        ASSERT_TRUE(r.setText(u"aw_no", sheet).ok());
        ASSERT_TRUE(r.setText(u"aw_stno", stno).ok());
        ASSERT_TRUE(r.setText(u"aw_item", big5(item)).ok());
        ASSERT_TRUE(t->append(r).ok());
    }

    std::vector<engine::Record> rows() { return school_->rows("award"); }
    QString cur(AwardEntry& f, const char* field) { return fieldText(f.award().current(), field); }
};

TEST_F(AwardTest, TableIsMadeWhenMissingAndTheFormOpensEmpty) {
    ws_->closeAll();
    QFile::remove(QDir(data_).filePath(QStringLiteral("award.dbf")));
    auto f = open();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(QFile::exists(QDir(data_).filePath(QStringLiteral("award.dbf"))));
    EXPECT_EQ(f->sheet(), "");
    EXPECT_TRUE(f->rows().valueOr({1}).empty());
    EXPECT_FALSE(f->editMode());
    EXPECT_FALSE(f->enterDown());
    ASSERT_TRUE(f->newSheet().ok());
    EXPECT_EQ(f->sheet(), "151001");
    EXPECT_EQ(f->rows().valueOr({}).size(), 1u) << "a new sheet's row is written at once";
}

TEST_F(AwardTest, MovesBetweenSheets) {
    addRow("151002", student(kClassA, 1));
    addRow("151005", student(kClassA, 2));
    addRow("151003", student(kClassA, 3));
    addRow("142009", student(kClassA, 1));
    auto f = open();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->sheet(), "151003") << "the term's last stored sheet";
    ASSERT_TRUE(f->first().ok());
    EXPECT_EQ(f->sheet(), "151002");
    ASSERT_TRUE(f->previous().ok());
    EXPECT_EQ(f->sheet(), "151001");
    EXPECT_TRUE(f->rows().valueOr({1}).empty()) << "Previous makes no row";
    ui_.calls.clear();
    ASSERT_TRUE(f->previous().ok());
    EXPECT_EQ(f->sheet(), "151001");
    EXPECT_EQ(ui_.messageTexts(), QStringList{sheetText::kAtFirst});
    ASSERT_TRUE(f->last().ok());
    EXPECT_EQ(f->sheet(), "142009") << "the last stored row, whatever its term";
    ASSERT_TRUE(f->next().ok());
    EXPECT_EQ(f->sheet(), "151001") << "from an earlier term, the current term's first";
    EXPECT_EQ(f->rows().valueOr({}).size(), 1u);
    ASSERT_TRUE(f->newSheet().ok());
    EXPECT_EQ(f->sheet(), "151002") << "after the last stored row 151001";
    EXPECT_EQ(f->rows().valueOr({}).size(), 1u) << "the sheet had a row: none is added";
    ASSERT_TRUE(f->findSheet(QStringLiteral("151777")).ok());
    EXPECT_EQ(f->sheet(), "151777");
    EXPECT_TRUE(f->rows().valueOr({1}).empty());
    ASSERT_TRUE(f->addRow().ok());
    EXPECT_TRUE(f->editMode());
    EXPECT_EQ(cur(*f, "aw_no"), QStringLiteral("151777"));
}

TEST_F(AwardTest, SheetsPast999AreRefused) {
    addRow("151999", student(kClassA, 1));
    auto f = open();
    ASSERT_NE(f, nullptr);
    const std::size_t before = rows().size();
    ASSERT_TRUE(f->newSheet().ok());
    ASSERT_TRUE(f->next().ok());
    EXPECT_EQ(f->sheet(), "151999");
    EXPECT_EQ(rows().size(), before);
    EXPECT_EQ(ui_.messages().size(), 2u);
}

struct LookupCase {
    const char* name;
    AwardColumn::Id column;
    QString typed;
    std::vector<Answer> answers;
    Leave leave;
    QStringList boxes;
    std::map<QString, QString> row;
};

TEST_F(AwardTest, LookUpsOnLeavingACell) {
    const std::vector<LookupCase> cases = {
        {"class code found", AwardColumn::ClassCode, QStringLiteral("30112"), {}, Leave::MoveOn, {},
         {{"aw_cl_no", "30112"}, {"aw_cl_na", QStringLiteral("機一乙")}}},
        {"class code of no class", AwardColumn::ClassCode, QStringLiteral("30119"), {}, Leave::Stay,
         {sheetText::kClassCodeWrong}, {{"aw_cl_no", "30119"}, {"aw_cl_na", ""}}},
        {"seat 5 is stored 05", AwardColumn::Seat, QStringLiteral("5"), {}, Leave::MoveOn, {},
         {{"aw_clno", "05"}, {"aw_stno", "15S11005"}, {"aw_name", QStringLiteral("甲生05")}}},
        {"empty seat blanks the name", AwardColumn::Seat, QString(), {}, Leave::MoveOn, {},
         {{"aw_name", ""}, {"aw_stno", "15S11002"}}},
        {"seat not in the class", AwardColumn::Seat, QStringLiteral("9"), {}, Leave::Stay,
         {sheetText::seatWrong(QStringLiteral("15301111"), QStringLiteral("09"))},
         {{"aw_stno", ""}, {"aw_name", ""}}},
        {"seat of a student missing from the register", AwardColumn::Seat, QStringLiteral("4"), {},
         Leave::MoveOn, {}, {{"aw_stno", "15S11004"}, {"aw_name", ""}}},
        {"number found", AwardColumn::StudentNo, QStringLiteral("15S12002"), {}, Leave::MoveOn, {},
         {{"aw_cl_no", "30112"}, {"aw_cl_na", QStringLiteral("機一乙")}, {"aw_clno", "02"},
          {"aw_name", QStringLiteral("乙生02")}, {"aw_no", "151001"}}},
        {"number not of the term", AwardColumn::StudentNo, QStringLiteral("15S19999"), {},
         Leave::Stay, {sheetText::numberWrong(QStringLiteral("15S19999"))},
         {{"aw_name", ""}, {"aw_cl_no", ""}, {"aw_cl_na", ""}}},
        {"withdrawn number, go on", AwardColumn::StudentNo, QStringLiteral("15S12003"),
         {Answer::Yes}, Leave::MoveOn, {sheetText::withdrawn(QStringLiteral("15S12003"))},
         {{"aw_name", QStringLiteral("乙生03")}, {"aw_cl_no", "30112"}}},
        {"withdrawn number, stop", AwardColumn::StudentNo, QStringLiteral("15S12003"), {Answer::No},
         Leave::MoveOn, {sheetText::withdrawn(QStringLiteral("15S12003"))},
         {{"aw_stno", ""}, {"aw_name", ""}, {"aw_cl_no", ""}}},
        {"number missing from the register", AwardColumn::StudentNo, QStringLiteral("15S11004"), {},
         Leave::Stay, {sheetText::notInRegister(QStringLiteral("15S11004"))},
         {{"aw_stno", "15S11004"}, {"aw_name", ""}, {"aw_cl_no", "30111"}}},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.name);
        addRow("151001");
        auto f = open();
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(f->leaveCell(col(AwardColumn::ClassCode), QStringLiteral("30111")), Leave::MoveOn);
        ASSERT_EQ(f->leaveCell(col(AwardColumn::Seat), QStringLiteral("2")), Leave::MoveOn);
        ASSERT_EQ(cur(*f, "aw_name"), QStringLiteral("甲生02"));
        ui_.calls.clear();
        ui_.answers.assign(c.answers.begin(), c.answers.end());
        EXPECT_EQ(f->leaveCell(col(c.column), c.typed), c.leave);
        EXPECT_EQ(ui_.messageTexts(), c.boxes);
        for (const auto& [field, value] : c.row) {
            EXPECT_EQ(cur(*f, field.toLatin1().constData()), value) << field.toStdString();
        }
        f.reset();
        ws_->closeAll();
        auto t = table("award", true);
        ASSERT_NE(t, nullptr);
        ASSERT_TRUE(t->zap().ok());
    }
}

TEST_F(AwardTest, CopyDownReachesOnlyLaterRowsOfTheSheet) {
    addRow("151001", student(kClassA, 1), QStringLiteral("校慶路跑"));
    addRow("151002", student(kClassA, 5));
    addRow("151001", student(kClassA, 2));
    addRow("151001", student(kClassA, 3));
    auto f = open();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->findSheet(QStringLiteral("151001")).ok());
    const auto sheetRows = f->rows().valueOr({});
    ASSERT_EQ(sheetRows.size(), 3u);
    ASSERT_TRUE(f->setCurrent(sheetRows[0]));
    ASSERT_EQ(f->leaveCell(col(AwardColumn::Place), QStringLiteral("操場")), Leave::MoveOn);
    ui_.answers = {Answer::Yes};
    ASSERT_TRUE(f->copyDown().ok()) << ui_.messageTexts().join(u'|').toStdString();
    const auto all = rows();
    EXPECT_EQ(fieldText(all[2], "aw_item"), QStringLiteral("校慶路跑"));
    EXPECT_EQ(fieldText(all[3], "aw_item"), QStringLiteral("校慶路跑"));
    EXPECT_EQ(fieldText(all[3], "aw_place"), QString()) << "the place is not copied";
    EXPECT_EQ(fieldText(all[3], "aw_stno"), QStringLiteral("15S11003"));
    EXPECT_EQ(fieldText(all[1], "aw_item"), QString()) << "another sheet is not touched";
    // From the last row nothing changes; No changes nothing.
    ASSERT_TRUE(f->setCurrent(sheetRows[2]));
    ASSERT_EQ(f->leaveCell(col(AwardColumn::Item), QStringLiteral("改")), Leave::MoveOn);
    ui_.answers = {Answer::Yes};
    ASSERT_TRUE(f->copyDown().ok());
    EXPECT_EQ(fieldText(rows()[2], "aw_item"), QStringLiteral("校慶路跑"));
}

TEST_F(AwardTest, DeletesAndClearBlank) {
    addRow("151001", student(kClassA, 1));
    addRow("151001");  // incomplete
    addRow("142001");  // an earlier term's incomplete row stays
    addRow("151002", student(kClassA, 2));
    auto f = open();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->sheet(), "151002");
    // Whole-sheet delete asks, names the sheet, and moves to the last stored row's sheet.
    ui_.answers = {Answer::No};
    ASSERT_TRUE(f->deleteSheet().ok());
    EXPECT_EQ(rows().size(), 4u);
    ui_.calls.clear();
    ui_.answers = {Answer::Yes};
    ASSERT_TRUE(f->deleteSheet().ok());
    EXPECT_EQ(ui_.messageTexts(), QStringList{awardText::askDeleteSheet(QStringLiteral("151002"))});
    EXPECT_EQ(rows().size(), 3u);
    EXPECT_EQ(f->sheet(), "142001");
    // A row another workstation appends now is spared by the clean-up.
    addRow("151003");
    ui_.answers = {Answer::Yes};
    ASSERT_TRUE(f->clearBlank().ok());
    const auto left = rows();
    ASSERT_EQ(left.size(), 3u);
    EXPECT_EQ(fieldText(left[0], "aw_stno"), QStringLiteral("15S11001"));
    EXPECT_EQ(fieldText(left[1], "aw_no"), QStringLiteral("142001"));
    EXPECT_EQ(fieldText(left[2], "aw_no"), QStringLiteral("151003"));
    // One row: asks, deletes only the current row.
    ASSERT_TRUE(f->findSheet(QStringLiteral("151001")).ok());
    ui_.answers = {Answer::Yes};
    ASSERT_TRUE(f->deleteRow().ok());
    EXPECT_EQ(rows().size(), 2u);
    EXPECT_EQ(f->sheet(), "151001");
}

TEST_F(AwardTest, ClearMarksActsOnTheSheetOnly) {
    addRow("151001", student(kClassA, 1));
    addRow("151002", student(kClassA, 2));
    auto f = open();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->leaveCell(col(AwardColumn::Mark), QStringLiteral("a")), Leave::MoveOn);
    EXPECT_EQ(cur(*f, "aw_mark"), QStringLiteral("A")) << "typed upper-case";
    ASSERT_TRUE(f->findSheet(QStringLiteral("151001")).ok());
    ASSERT_EQ(f->leaveCell(col(AwardColumn::Mark), QStringLiteral("b")), Leave::MoveOn);
    ASSERT_TRUE(f->clearMarks().ok());
    EXPECT_EQ(fieldText(rows()[0], "aw_mark"), QString());
    EXPECT_EQ(fieldText(rows()[1], "aw_mark"), QStringLiteral("A"));
}

}  // namespace
