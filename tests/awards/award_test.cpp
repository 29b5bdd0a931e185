// The activity award entry form's logic on the small school: the table made when
// missing, opening on the term's last sheet, the moves between sheets and the numbering
// by term, the look-ups on leaving a cell and the row they leave behind, copy-down, the
// deletes, the clean-up and the marks.
#include "award_school.h"

#include "awards/award.h"
#include "data/award.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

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

TEST_F(AwardTest, QueriesTakeTheirRows) {
    addRow("151001", "15S11001");
    addRow("142003", "15S11001");
    addRow("151002", "15S11002");
    auto f = open();
    ASSERT_NE(f, nullptr);
    auto t = table("award");
    ASSERT_NE(t, nullptr);
    // The class codes as the look-ups store them.
    for (engine::RecNo n = 1; n <= t->recordCount(); ++n) {
        engine::Record r = t->copyRecord(n);
        ASSERT_TRUE(r.setText(u"aw_cl_no", "30111").ok());
        ASSERT_TRUE(t->update(n, r).ok());
    }
    struct Case {
        const char* name;
        AwardQuery query;
        std::vector<engine::RecNo> rows;
    };
    const std::vector<Case> cases = {
        {"number contains, every term", AwardQuery::studentContaining("15S11"), {1, 2, 3}},
        {"a partial number", AwardQuery::studentContaining(" 1002 "), {3}},
        {"contains is data, not a pattern", AwardQuery::studentContaining("15S1*"), {}},
        {"number equals, every term", AwardQuery::student("15S11001"), {1, 2}},
        {"class of the current term only", AwardQuery::classOfTerm("30111"), {1, 3}},
        {"another class", AwardQuery::classOfTerm("30112"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<engine::RecNo> got;
        for (engine::RecNo n = 1; n <= t->recordCount(); ++n) {
            if (c.query.takes(t->record(n), "151")) {
                got.push_back(n);
            }
        }
        EXPECT_EQ(got, c.rows);
    }
    // Double-clicks in edit mode only.
    EXPECT_FALSE(f->doubleClickQuery(col(AwardColumn::StudentNo)).has_value());
    f->setEditMode(true);
    ASSERT_TRUE(f->findSheet(QStringLiteral("151001")).ok());
    const auto q = f->doubleClickQuery(col(AwardColumn::Name));
    ASSERT_TRUE(q.has_value());
    EXPECT_EQ(q->kind, AwardQuery::Kind::StudentEquals);
    EXPECT_EQ(q->value, "15S11001");
    EXPECT_EQ(f->doubleClickQuery(col(AwardColumn::ClassName))->kind, AwardQuery::Kind::ClassOfTerm);
    EXPECT_FALSE(f->doubleClickQuery(col(AwardColumn::Item)).has_value());
}

// The remark lost its last character in the list: only a trailing line break is dropped.
TEST_F(AwardTest, ListKeepsTheRemarksLastCharacter) {
    ASSERT_TRUE(QFile::copy(QStringLiteral(LUMHOLD_SOURCE_DIR "/install/awlst_aw.xltx"),
                            QDir(root_).filePath(QStringLiteral("awlst_aw.xltx"))));
    addRow("151001");
    addRow("151001");
    QTemporaryDir out;
    const lib::OutputSettings saved = lib::outputSettings();
    lib::outputSettings().outputFolder = out.path();
    const QString calc = QDir(out.path()).filePath(QStringLiteral("calc"));
    {
        QFile file(calc);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\nexit 0\n");
        file.close();
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    }
    lib::outputSettings().spreadsheet = {calc, {}};
    auto f = open();
    ASSERT_NE(f, nullptr);
    const auto sheetRows = f->rows().valueOr({});
    ASSERT_EQ(sheetRows.size(), 2u);
    ASSERT_TRUE(f->setCurrent(sheetRows[0]));
    ASSERT_EQ(f->leaveCell(col(AwardColumn::ClassCode), QStringLiteral("30111")), Leave::MoveOn);
    ASSERT_EQ(f->leaveCell(col(AwardColumn::Seat), QStringLiteral("1")), Leave::MoveOn);
    ASSERT_EQ(f->leaveCell(col(AwardColumn::StartDate), QStringLiteral("115/09/30")), Leave::MoveOn);
    ASSERT_EQ(f->leaveCell(col(AwardColumn::Item), QStringLiteral("科展")), Leave::MoveOn);
    ASSERT_EQ(f->leaveCell(col(AwardColumn::Place), QStringLiteral("禮堂")), Leave::MoveOn);
    ASSERT_EQ(f->leaveCell(col(AwardColumn::Memo), QStringLiteral("表現優異")), Leave::MoveOn);
    ASSERT_TRUE(f->setCurrent(sheetRows[1]));
    ASSERT_EQ(f->leaveCell(col(AwardColumn::Memo), QStringLiteral("第一名\r\n")), Leave::MoveOn);
    const lib::PrintEnd end = f->print();
    lib::outputSettings() = saved;
    ASSERT_EQ(end, lib::PrintEnd::Shown) << ui_.messageTexts().join(u'|').toStdString();
    const QStringList files = QDir(out.path()).entryList({QStringLiteral("*.xlsx")}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral(LUMHOLD_SOURCE_DIR "/tests/output/read_xlsx.py"),
             QDir(out.path()).filePath(files[0])});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QJsonObject book = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    const QJsonObject sheet = book[QStringLiteral("sheets")].toArray()[0].toObject();
    const auto at = [&](const char* cell) {
        return sheet[QStringLiteral("cells")][QString::fromLatin1(cell)][QStringLiteral("value")]
            .toString();
    };
    EXPECT_EQ(at("A1"), QStringLiteral("班級"));
    EXPECT_EQ(at("G1"), QStringLiteral("活動參賽項目"));
    EXPECT_EQ(at("A2"), QStringLiteral("機一甲"));
    EXPECT_EQ(at("B2"), "15S11001");
    EXPECT_EQ(at("C2"), "01");
    EXPECT_EQ(at("D2"), QStringLiteral("甲生01"));
    EXPECT_EQ(at("E2"), "115/09/30");
    EXPECT_EQ(at("G2"), QStringLiteral("科展"));
    EXPECT_EQ(at("J2"), QStringLiteral("表現優異"));
    EXPECT_EQ(at("K2"), "") << "the place is not listed";
    EXPECT_EQ(at("J3"), QStringLiteral("第一名"));
}

}  // namespace
