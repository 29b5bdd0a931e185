// The sheet entry form's logic on the small school: opening on the term's last sheet,
// the moves between sheets and the numbering, the look-ups on leaving a cell and the
// row they leave behind, the probation warning and status words, the deletions, and
// the sheet tools (whole-class fill, copy-down, phrases, marks, the list).
#include "award_school.h"

#include "awards/sheet.h"
#include "lib/mirel.h"
#include "lib/session.h"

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

int col(SheetColumn::Id id) {
    return columnIndex(entryColumns(), id);
}

struct LookupCase {
    const char* name;
    SheetColumn::Id column;
    QString typed;
    std::vector<Answer> answers;
    Leave leave;
    QStringList boxes;
    // The row afterwards: field -> text.
    std::map<QString, QString> row;
};

class SheetTest : public AwardSchool {
  protected:
    std::unique_ptr<SheetEntry> open() {
        auto f = SheetEntry::open(*ws_, ui_);
        EXPECT_TRUE(f.ok()) << f.status().toString().toStdString();
        return f.ok() ? std::move(*f) : nullptr;
    }

    // The shown sheet's rows, each as a record.
    std::vector<engine::Record> shownRows(SheetEntry& f) {
        std::vector<engine::Record> out;
        for (engine::RecNo n : f.rows().valueOr({})) {
            out.push_back(f.awrec().table().copyRecord(n));
        }
        return out;
    }

    QString cur(SheetEntry& f, const char* field) { return fieldText(f.awrec().current(), field); }

    void expectLookups(const std::vector<LookupCase>& cases) {
        for (const LookupCase& c : cases) {
            SCOPED_TRACE(c.name);
            addAw("151001", student(kClassA, 2));
            auto f = open();
            ASSERT_NE(f, nullptr);
            // The row holds student 02 of the first class, filled by the form.
            ASSERT_EQ(f->leaveCell(col(SheetColumn::ClassCode), QStringLiteral("30111")), Leave::MoveOn);
            ASSERT_EQ(f->leaveCell(col(SheetColumn::Seat), QStringLiteral("2")), Leave::MoveOn);
            ASSERT_EQ(cur(*f, "a_name"), QStringLiteral("甲生02"));
            ui_.calls.clear();
            ui_.answers.assign(c.answers.begin(), c.answers.end());
            EXPECT_EQ(f->leaveCell(col(c.column), c.typed), c.leave);
            EXPECT_EQ(ui_.messageTexts(), c.boxes);
            for (const auto& [field, value] : c.row) {
                EXPECT_EQ(cur(*f, field.toLatin1().constData()), value) << field.toStdString();
            }
            f.reset();
            clearAwrec();
        }
    }
};

TEST_F(SheetTest, OpensOnTheTermsLastSheet) {
    addAw("151002", student(kClassA, 1));
    addAw("151005", student(kClassA, 2));
    addAw("151003", student(kClassA, 3));
    addAw("142009", student(kClassA, 1));
    auto f = open();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->sheet(), "151005");
    EXPECT_EQ(f->rows().valueOr({}).size(), 1u);
    EXPECT_FALSE(f->editMode());
    EXPECT_FALSE(f->enterDown());
    EXPECT_EQ(tANo().value_or("none"), "151005");
    f.reset();
    EXPECT_FALSE(tANo().has_value()) << "t_a_no is released when the form closes";
}

TEST_F(SheetTest, TermWithoutSheetsStartsAtTheFirst) {
    addAw("142009", student(kClassA, 1));
    auto f = open();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->sheet(), "");
    EXPECT_TRUE(f->rows().valueOr({1}).empty());
    ASSERT_TRUE(f->next().ok());
    EXPECT_EQ(f->sheet(), "151001");
    const auto rows = shownRows(*f);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].view().date(rows[0].layout().indexOf(u"a_ddate")).valueOr({}), kToday);
}

TEST_F(SheetTest, MovesBetweenSheets) {
    addAw("151002", student(kClassA, 1));
    addAw("151004", student(kClassA, 2));
    addAw("152001", student(kClassA, 2));  // a later term: the settings went back
    auto f = open();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->sheet(), "151004");
    ASSERT_TRUE(f->first().ok());
    EXPECT_EQ(f->sheet(), "151002");
    ASSERT_TRUE(f->previous().ok());
    EXPECT_EQ(f->sheet(), "151001");
    EXPECT_TRUE(f->rows().valueOr({1}).empty()) << "a number without rows creates nothing";
    ui_.calls.clear();
    ASSERT_TRUE(f->previous().ok());
    EXPECT_EQ(f->sheet(), "151001");
    ASSERT_EQ(ui_.messages().size(), 1u);
    EXPECT_EQ(ui_.messages()[0].text, sheetText::kAtFirst);
    EXPECT_EQ(ui_.messages()[0].icon, lib::Icon::Question);
    ASSERT_TRUE(f->last().ok());
    EXPECT_EQ(f->sheet(), "152001") << "the highest sheet of any term";
    ASSERT_TRUE(f->newSheet().ok());
    EXPECT_EQ(f->sheet(), "152002") << "the later term's numbering goes on";
    // Found by number, of any term; a number not found keeps the sheet shown.
    EXPECT_TRUE(f->findSheet(QStringLiteral("151002")).valueOr(false));
    EXPECT_EQ(f->sheet(), "151002");
    ui_.calls.clear();
    EXPECT_FALSE(f->findSheet(QStringLiteral("151003")).valueOr(true));
    EXPECT_EQ(f->sheet(), "151002");
    EXPECT_EQ(ui_.messageTexts(), QStringList{sheetText::kSheetNotFound});
}

TEST_F(SheetTest, NextFromAnEarlierTermGoesToTheCurrentTerm) {
    addAw("142007", student(kClassA, 1));
    auto f = open();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->findSheet(QStringLiteral("142007")).valueOr(false));
    ASSERT_TRUE(f->next().ok());
    EXPECT_EQ(f->sheet(), "151001");
}

TEST_F(SheetTest, NewSheetPast999IsRefused) {
    addAw("151999", student(kClassA, 1));
    auto f = open();
    ASSERT_NE(f, nullptr);
    const std::size_t before = awRows().size();
    ASSERT_TRUE(f->newSheet().ok());
    EXPECT_EQ(f->sheet(), "151999");
    EXPECT_EQ(awRows().size(), before);
    ASSERT_EQ(ui_.messages().size(), 1u);
    EXPECT_EQ(ui_.messages()[0].icon, lib::Icon::Stop);
    ASSERT_TRUE(f->next().ok());
    EXPECT_EQ(f->sheet(), "151999");
    EXPECT_EQ(awRows().size(), before);
}

// --- look-ups ---


TEST_F(SheetTest, LookUpsOnLeavingACell) {
    const std::vector<LookupCase> cases = {
        {"class code found", SheetColumn::ClassCode, QStringLiteral("30112"), {}, Leave::MoveOn, {},
         {{"a_clnano", "30112"}, {"a_clna", QStringLiteral("機一乙")}, {"a_stno", "15S11002"}}},
        {"seat found", SheetColumn::Seat, QStringLiteral("3"), {}, Leave::MoveOn, {},
         {{"a_clno", "03"}, {"a_stno", "15S11003"}, {"a_name", QStringLiteral("甲生03")}}},
        {"empty seat clears the name", SheetColumn::Seat, QString(), {}, Leave::MoveOn, {},
         {{"a_name", ""}, {"a_stno", "15S11002"}}},
        {"number found", SheetColumn::StudentNo, QStringLiteral("15S12002"), {}, Leave::MoveOn, {},
         {{"a_clnano", "30112"}, {"a_clna", QStringLiteral("機一乙")}, {"a_clno", "02"},
          {"a_name", QStringLiteral("乙生02")}, {"a_no", "151001"}}},
        {"withdrawn number, go on", SheetColumn::StudentNo, QStringLiteral("15S12003"),
         {Answer::Yes}, Leave::MoveOn, {sheetText::withdrawn(QStringLiteral("15S12003"))},
         {{"a_name", QStringLiteral("乙生03")}, {"a_clnano", "30112"}}},
    };
    expectLookups(cases);
}

// A look-up that failed left the row with one student's number beside another's name,
// class or seat: what would disagree is cleared, with a stop box naming what was not found.
TEST_F(SheetTest, FailedLookUpLeavesNoOtherStudentOnTheRow) {
    const QString wrongSeat = sheetText::seatWrong(QStringLiteral("15301111"), QStringLiteral("09"));
    const std::vector<LookupCase> cases = {
        {"class code of no class of the term", SheetColumn::ClassCode, QStringLiteral("30119"), {},
         Leave::Stay, {sheetText::kClassCodeWrong},
         {{"a_clnano", "30119"}, {"a_clna", ""}}},
        {"seat not in the class", SheetColumn::Seat, QStringLiteral("9"), {}, Leave::Stay,
         {wrongSeat},
         {{"a_clno", "9"}, {"a_stno", ""}, {"a_name", ""}}},
        {"seat of a student missing from the register", SheetColumn::Seat, QStringLiteral("04"), {},
         Leave::MoveOn, {sheetText::notInRegister(QStringLiteral("15S11004"))},
         {{"a_clno", "04"}, {"a_stno", "15S11004"}, {"a_name", ""}}},
        {"number of no student of the term", SheetColumn::StudentNo, QStringLiteral("15S19001"), {},
         Leave::Stay, {sheetText::numberWrong(QStringLiteral("15S19001"))},
         {{"a_stno", "15S19001"}, {"a_name", ""}, {"a_clnano", ""}, {"a_clna", ""},
          {"a_clno", ""}}},
        {"number missing from the register", SheetColumn::StudentNo, QStringLiteral("15S11004"), {},
         Leave::Stay, {sheetText::notInRegister(QStringLiteral("15S11004"))},
         {{"a_stno", "15S11004"}, {"a_name", ""}, {"a_clnano", "30111"},
          {"a_clna", QStringLiteral("機一甲")}, {"a_clno", "04"}}},
        {"withdrawn number, stop", SheetColumn::StudentNo, QStringLiteral("15S12003"),
         {Answer::No}, Leave::MoveOn, {sheetText::withdrawn(QStringLiteral("15S12003"))},
         {{"a_stno", "15S12003"}, {"a_name", ""}, {"a_clnano", ""}, {"a_clna", ""}}},
    };
    expectLookups(cases);
}

TEST_F(SheetTest, SeatOfAWithdrawnStudentAsksEveryTime) {
    addAw("151001", student(kClassB, 1), "      ", ' ', QDate(2026, 10, 1), {}, kClassB);
    auto f = open();
    ASSERT_NE(f, nullptr);
    for (Answer a : {Answer::No, Answer::Yes}) {
        ui_.calls.clear();
        ui_.answers = {a};
        EXPECT_EQ(f->leaveCell(col(SheetColumn::Seat), QStringLiteral("3")), Leave::MoveOn);
        EXPECT_EQ(ui_.messageTexts(), QStringList{sheetText::withdrawn(QStringLiteral("03"))});
    }
    EXPECT_EQ(cur(*f, "a_stno"), "15S12003");
    EXPECT_EQ(cur(*f, "a_name"), QStringLiteral("乙生03"));
}

TEST_F(SheetTest, SeatLookUpTakesTheSheetsTerm) {
    // A class code is checked against the current term; the seat against the sheet's.
    addAw("142001", student(kClassA, 1));
    auto f = open();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->findSheet(QStringLiteral("142001")).valueOr(false));
    EXPECT_EQ(f->leaveCell(col(SheetColumn::Seat), QStringLiteral("1")), Leave::Stay);
    EXPECT_EQ(ui_.messageTexts(),
              QStringList{sheetText::seatWrong(QStringLiteral("14301112"), QStringLiteral("01"))});
}

TEST_F(SheetTest, ProbationWarningAndStatusWords) {
    addAw("142003", student(kClassA, 1), "      ", '1');             // open probation
    addAw("142004", student(kClassA, 2), "      ", '1', {}, QDate(2026, 5, 1));  // reformed
    addAw("151001", student(kClassA, 1));
    addAw("151001", student(kClassA, 2));
    auto f = open();
    ASSERT_NE(f, nullptr);
    const auto rows = f->rows().valueOr({});
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_TRUE(f->setCurrent(rows[0]));
    // Off: no search.
    EXPECT_EQ(f->leaveCell(col(SheetColumn::MajorDemerit), QStringLiteral("1")), Leave::MoveOn);
    EXPECT_TRUE(ui_.messages().empty());
    ASSERT_TRUE(f->setProbationWarning(true).ok());
    EXPECT_TRUE(lib::readFlag(QStringLiteral("s_lsch_wy")).valueOr(false));
    struct Case {
        int row;
        SheetColumn::Id column;
        const char* typed;
        bool warned;
    } cases[] = {
        {0, SheetColumn::MajorDemerit, "1", true},
        {0, SheetColumn::MinorDemerit, "0", true},  // a "0" counts as typed
        {0, SheetColumn::MinorDemerit, "", false},
        {0, SheetColumn::Warning, "1", false},      // 警告 is not checked
        {1, SheetColumn::MajorDemerit, "1", false}, // the probation was lifted
    };
    for (const Case& c : cases) {
        ui_.calls.clear();
        ASSERT_TRUE(f->setCurrent(rows[size_t(c.row)]));
        EXPECT_EQ(f->leaveCell(col(c.column), QString::fromLatin1(c.typed)), Leave::MoveOn);
        EXPECT_EQ(ui_.messageTexts(),
                  c.warned ? QStringList{sheetText::onProbation(QStringLiteral("15S11001"), QString())} : QStringList{})
            << c.typed;
    }
    // The status words of the entry form, replacing what 特殊 held.
    ASSERT_TRUE(f->setCurrent(rows[1]));
    ASSERT_EQ(f->leaveCell(col(SheetColumn::Memo), QStringLiteral("備註")), Leave::MoveOn);
    for (const auto& [code, words] : std::vector<std::pair<QString, QString>>{
             {"3", QStringLiteral("應予退學")}, {"2", QStringLiteral("退    學")},
             {"8", QString()}, {"", QString()}}) {
        EXPECT_EQ(f->leaveCell(col(SheetColumn::Status), code), Leave::MoveOn);
        EXPECT_EQ(text::decodeBig5(f->awrec().current().field(u"a_memo")).valueOr({}).trimmed(),
                  words.trimmed());
    }
}

TEST_F(SheetTest, MissingOptionIsCreatedOff) {
    attendance::testing::writeSettings({{"s_pind", 8}});
    auto f = open();
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->probationWarning());
    auto s = lib::readSettings();
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(s->number(QStringLiteral("s_lsch_wy")).value_or(-1), 0);
}

// --- rows ---

TEST_F(SheetTest, AddAndDeleteRows) {
    addAw("151001", student(kClassA, 1));
    addAw("151001", student(kClassA, 2));
    addAw("151001", student(kClassA, 3));
    addAw("151002", student(kClassA, 4));
    auto f = open();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->findSheet(QStringLiteral("151001")).valueOr(false));
    auto rows = f->rows().valueOr({});
    ASSERT_EQ(rows.size(), 3u);
    // The last row deleted: the one before is current.
    ASSERT_TRUE(f->setCurrent(rows[2]));
    ui_.answers = {Answer::Yes};
    ASSERT_TRUE(f->deleteRow().ok());
    EXPECT_EQ(f->current(), rows[1]);
    EXPECT_EQ(ui_.messages().back().title, lib::mirel::kDeleteTitle);
    // No keeps the row.
    ui_.answers = {Answer::No};
    ASSERT_TRUE(f->deleteRow().ok());
    EXPECT_EQ(f->rows().valueOr({}).size(), 2u);
    ASSERT_TRUE(f->addRow().ok());
    EXPECT_TRUE(f->editMode());
    EXPECT_EQ(f->rows().valueOr({}).size(), 3u);
    EXPECT_EQ(cur(*f, "a_no"), "151001");
    // The whole sheet, asked by its number; the last sheet shown afterwards.
    ui_.calls.clear();
    ui_.answers = {Answer::Yes};
    ASSERT_TRUE(f->deleteSheet().ok());
    EXPECT_EQ(ui_.messageTexts(), QStringList{sheetText::askDeleteSheet(QStringLiteral("151001"))});
    EXPECT_EQ(f->sheet(), "151002");
    EXPECT_EQ(awRows().size(), 1u);
}

TEST_F(SheetTest, ClearBlankLeavesAnotherWorkstationsNewRows) {
    addAw("151001", student(kClassA, 1));                                   // complete
    addAw("151001", "", "      ", ' ', QDate(2026, 9, 1), {}, kClassA, {}, QDate(2026, 9, 1));
    addAw("151002", student(kClassA, 2), "      ", ' ', QDate());            // no fact date
    addAw("", student(kClassA, 3));                                         // no sheet
    addAw("142001", "");                                                    // another term
    addAw("151003", "", "      ", ' ', QDate(), {}, kClassA, {}, kToday);   // being filled
    auto f = open();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->next().ok());  // this workstation's own new sheet 151004
    ui_.answers = {Answer::No};
    ASSERT_TRUE(f->clearBlank().ok());
    EXPECT_EQ(awRows().size(), 7u);
    ui_.answers = {Answer::Yes};
    ASSERT_TRUE(f->clearBlank().ok());
    QStringList left;
    for (const engine::Record& r : awRows()) {
        left << fieldText(r, "a_no") + u'/' + fieldText(r, "a_stno");
    }
    EXPECT_EQ(left, (QStringList{"151001/15S11001", "142001/", "151003/"}));
    EXPECT_EQ(f->sheet(), "151003");
}

// --- the tools ---

TEST_F(SheetTest, WholeClassFill) {
    addAw("151001", student(kClassB, 2), " 1  1 ", '1', QDate(2026, 9, 30), {}, kClassB,
           QStringLiteral("整潔比賽"), QDate(2026, 9, 29));
    addAw("151001", student(kClassA, 1));
    auto f = open();
    ASSERT_NE(f, nullptr);
    const auto before = f->rows().valueOr({});
    ASSERT_TRUE(f->setCurrent(before[0]));
    ui_.answers = {Answer::No};
    ASSERT_TRUE(f->fillClass().ok());
    EXPECT_EQ(f->rows().valueOr({}).size(), 2u);
    ui_.answers = {Answer::Yes};
    ASSERT_TRUE(f->fillClass().ok());
    const auto rows = shownRows(*f);
    // Seats 01 and 02 of the second class; 03 has withdrawn. The first student fills the
    // current row, the others follow at the end.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(fieldText(rows[0], "a_stno"), "15S12001");
    EXPECT_EQ(fieldText(rows[0], "a_lsch"), "1") << "the current row keeps its status";
    EXPECT_EQ(fieldText(rows[1], "a_stno"), "15S11001");
    EXPECT_EQ(fieldText(rows[2], "a_stno"), "15S12002");
    EXPECT_EQ(fieldText(rows[2], "a_name"), QStringLiteral("乙生02"));
    EXPECT_EQ(fieldText(rows[2], "a_clno"), "02");
    EXPECT_EQ(fieldText(rows[2], "a_clna"), fieldText(rows[0], "a_clna"));
    EXPECT_EQ(fieldText(rows[2], "a_beca"), QStringLiteral("整潔比賽"));
    EXPECT_EQ(fieldText(rows[2], "a_itema2"), "1");
    EXPECT_EQ(fieldText(rows[2], "a_itemb2"), "1");
    EXPECT_EQ(fieldText(rows[2], "a_lsch"), "");
    EXPECT_EQ(rows[2].view().date(rows[2].layout().indexOf(u"a_ddate")).valueOr({}),
              QDate(2026, 9, 29));
    EXPECT_EQ(f->current(), before[0]);
}

TEST_F(SheetTest, WholeClassFillOfAClassWithoutStudentsChangesNothing) {
    addAw("151001", student(kClassA, 1), "  1   ", ' ', QDate(2026, 9, 30), {}, "30113");
    auto f = open();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->fillClass().ok());
    const auto rows = shownRows(*f);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(fieldText(rows[0], "a_stno"), "15S11001");
}

TEST_F(SheetTest, CopyDown) {
    for (int seat : {1, 2, 3}) {
        addAw("151001", student(kClassA, seat), seat == 2 ? "  1   " : "      ", seat == 3 ? '5' : ' ',
               QDate(2026, 9, seat), {}, kClassA, QStringLiteral("原因%1").arg(seat));
    }
    auto f = open();
    ASSERT_NE(f, nullptr);
    const auto rows = f->rows().valueOr({});
    // From the last row nothing changes.
    ASSERT_TRUE(f->setCurrent(rows[2]));
    ASSERT_TRUE(f->copyDown().ok());
    EXPECT_EQ(fieldText(shownRows(*f)[1], "a_beca"), QStringLiteral("原因2"));
    ASSERT_TRUE(f->setCurrent(rows[1]));
    ASSERT_TRUE(f->copyDown().ok());
    const auto after = shownRows(*f);
    EXPECT_EQ(fieldText(after[0], "a_beca"), QStringLiteral("原因1"));
    EXPECT_EQ(fieldText(after[2], "a_beca"), QStringLiteral("原因2"));
    EXPECT_EQ(fieldText(after[2], "a_itema3"), "1");
    EXPECT_EQ(fieldText(after[2], "a_stno"), "15S11003");
    EXPECT_EQ(fieldText(after[2], "a_lsch"), "5");
    EXPECT_EQ(after[2].view().date(after[2].layout().indexOf(u"a_date")).valueOr({}),
              QDate(2026, 9, 2));
}

TEST_F(SheetTest, PhrasesAppendToTheReason) {
    addAw("151001", student(kClassA, 1));
    auto f = open();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->appendPhrase(big5(QStringLiteral("遲到")) + "   ").ok());
    EXPECT_EQ(cur(*f, "a_beca"), QStringLiteral("遲到"));
    ASSERT_TRUE(f->appendPhrase(big5(QStringLiteral("服裝不整"))).ok());
    EXPECT_EQ(cur(*f, "a_beca"), QStringLiteral("遲到，服裝不整"));
    ASSERT_TRUE(f->appendPhrase("    ").ok());
    EXPECT_EQ(cur(*f, "a_beca"), QStringLiteral("遲到，服裝不整"));
}

TEST_F(SheetTest, PhraseCutToTheReasonAtACharacterBoundary) {
    addAw("151001", student(kClassA, 1), "      ", ' ', QDate(2026, 10, 1), {}, kClassA,
           QString(59, u'甲') + u'a');  // 119 bytes
    auto f = open();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->appendPhrase(big5(QStringLiteral("遲到"))).ok());
    // "，" would take bytes 120 and 121: it goes, and no half character is stored.
    const QByteArray stored = f->awrec().current().field(u"a_beca").toByteArray();
    EXPECT_EQ(stored.size(), 120);
    EXPECT_TRUE(text::decodeBig5(stored).ok());
    EXPECT_EQ(stored.right(1), " ");
}

TEST_F(SheetTest, MarkSorter) {
    struct Case {
        const char* counts;
        const char* level;
        const char* mark;  // "" keeps the stored mark "Z"
    } cases[] = {
        {"    1 ", "B2", "C"}, {"     1", "B2", "B"}, {"   1  ", "B2", "C"},
        {"  1 1 ", "B2", "A"}, {"    1 ", "B1", "B"}, {"     1", "B3", "C"},
        {"   1  ", "B0", "B"}, {"000000", "B2", "A"}, {"      ", "B2", "Z"},
        {"     1", "B9", "C"},
    };
    int sheet = 0;
    for (const Case& c : cases) {
        addAw(*data::awrec::sheetNumber("151", ++sheet), student(kClassA, 1), c.counts);
    }
    // Every row starts marked Z.
    {
        auto t = table("awrec");
        for (engine::RecNo n = 1; n <= t->recordCount(); ++n) {
            engine::Record r = t->copyRecord(n);
            ASSERT_TRUE(r.setText(u"a_mark", "Z").ok());
            ASSERT_TRUE(t->update(n, r).ok());
        }
    }
    auto f = open();
    ASSERT_NE(f, nullptr);
    sheet = 0;
    for (const Case& c : cases) {
        const QByteArray number = *data::awrec::sheetNumber("151", ++sheet);
        ASSERT_TRUE(f->findSheet(QString::fromLatin1(number)).valueOr(false));
        MarkSorter m;
        m.level = QString::fromLatin1(c.level);
        ASSERT_TRUE(m.run(*ws_, tANo().value()).ok());
        EXPECT_EQ(cur(*f, "a_mark"), QString::fromLatin1(c.mark)) << c.counts << " " << c.level;
    }
    ASSERT_TRUE(f->clearMarks().ok());
    EXPECT_EQ(cur(*f, "a_mark"), "");
}

TEST_F(SheetTest, ListIntoTheWorkbook) {
    addAw("151001", student(kClassA, 1), "1    2", '3', QDate(2026, 9, 30), QDate(2026, 10, 5),
           kClassA, QStringLiteral("  見義勇為  "));
    addAw("151001", student(kClassA, 2));
    auto f = open();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->leaveCell(col(SheetColumn::Seat), QStringLiteral("1")), Leave::MoveOn);
    ASSERT_EQ(f->leaveCell(col(SheetColumn::ClassCode), QStringLiteral("30111")), Leave::MoveOn);
    lib::ScopedSpreadsheetRecorder rec;
    ASSERT_EQ(f->print(), lib::PrintEnd::Shown);
    ASSERT_NE(rec.last(), nullptr);
    const auto at = [&](int r, int c) {
        return rec.last()->text(QStringLiteral("Sheet1"), QChar(u'A' + c - 1) + QString::number(r));
    };
    EXPECT_EQ(at(2, 1), QStringLiteral("機一甲"));
    EXPECT_EQ(at(2, 2), "15S11001");
    EXPECT_EQ(at(2, 3), "01");
    EXPECT_EQ(at(2, 4), QStringLiteral("甲生01"));
    EXPECT_EQ(at(2, 5), "115/09/30");
    EXPECT_EQ(at(2, 6), "1");
    EXPECT_EQ(at(2, 11), "2");
    EXPECT_EQ(at(2, 12), QStringLiteral("勒退"));
    EXPECT_EQ(at(2, 13), QStringLiteral("見義勇為"));
    EXPECT_EQ(at(2, 14), "115/10/05");
    EXPECT_EQ(at(3, 2), "15S11002");
    EXPECT_EQ(at(3, 14), "   /  /  ");
    EXPECT_EQ(at(2, 15), "");
}

}  // namespace

namespace {

// Runs a reader script of the tests on a file; the JSON it printed, or {"error": ...}.
QJsonObject readXlsx(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral(LUMHOLD_SOURCE_DIR "/tests/output/read_xlsx.py"), path});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        return {{QStringLiteral("error"), QString::fromUtf8(p.readAllStandardError())}};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

TEST_F(SheetTest, ListReadBackFromTheWorkbook) {
    addAw("151001", student(kClassA, 1), "1    2", '3', QDate(2026, 9, 30), {}, kClassA,
          QStringLiteral("見義勇為"));
    QTemporaryDir out;
    const lib::OutputSettings saved = lib::outputSettings();
    lib::outputSettings().outputFolder = out.path();
    const QString calc = QDir(out.path()).filePath(QStringLiteral("calc"));
    {
        QFile f(calc);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nexit 0\n");
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    lib::outputSettings().spreadsheet = {calc, {}};
    auto f = open();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->leaveCell(col(SheetColumn::Seat), QStringLiteral("1")), Leave::MoveOn);
    const lib::PrintEnd end = f->print();
    lib::outputSettings() = saved;
    ASSERT_EQ(end, lib::PrintEnd::Shown) << ui_.messageTexts().join(u'|').toStdString();
    const QStringList files = QDir(out.path()).entryList({QStringLiteral("*.xlsx")}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const QJsonObject book = readXlsx(QDir(out.path()).filePath(files[0]));
    ASSERT_FALSE(book.contains(QStringLiteral("error")))
        << book[QStringLiteral("error")].toString().toStdString();
    const QJsonObject sheet = book[QStringLiteral("sheets")].toArray()[0].toObject();
    const auto at = [&](const char* cell) {
        return sheet[QStringLiteral("cells")][QString::fromLatin1(cell)][QStringLiteral("value")]
            .toString();
    };
    EXPECT_EQ(at("A1"), QStringLiteral("班級"));
    EXPECT_EQ(at("M1"), QStringLiteral("獎懲事項"));
    EXPECT_EQ(at("B2"), "15S11001");
    EXPECT_EQ(at("D2"), QStringLiteral("甲生01"));
    EXPECT_EQ(at("E2"), "115/09/30");
    EXPECT_EQ(at("F2"), "1");
    EXPECT_EQ(at("K2"), "2");
    EXPECT_EQ(at("L2"), QStringLiteral("勒退"));
    EXPECT_EQ(at("M2"), QStringLiteral("見義勇為"));
    EXPECT_EQ(sheet[QStringLiteral("printTitles")].toString(), "1:1");
}

}  // namespace
