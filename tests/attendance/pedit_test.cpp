// The personal attendance editor on a small school: its rows of one student, the
// write-back on leaving (creating, rewriting, deleting, period 9 kept), the code checks,
// the whole-day buttons, delete, and the switch of student through the number box.
#include "attendance/pedit.h"

#include "school_fixture.h"
#include "settings_file.h"

#include <gtest/gtest.h>

namespace lumhold::attendance {
namespace {

using testing::AbsenceRow;
using testing::kClassA;
using testing::kClassB;
using text::Result;

const QDate kDay1(2026, 10, 1);
const QDate kDay2(2026, 10, 2);
const QDate kDay3(2026, 10, 5);

int cellOf(const char* heading) {
    const auto& h = dayCellHeadings();
    for (int c = 0; c < kDayCells; ++c) {
        if (h[static_cast<std::size_t>(c)] == QString::fromUtf8(heading)) {
            return c;
        }
    }
    ADD_FAILURE() << heading;
    return 0;
}

class PeditTest : public testing::SchoolFixture {
  protected:
    void SetUp() override {
        SchoolFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        settings({});
        person(student1_, "王小明");
        person(testing::studentOf(kClassB, 2).toLatin1(), "李小華");
    }
    void settings(const std::map<QString, double>& extra) { testing::writeEntrySettings(1, extra); }
    void person(const QByteArray& number, const char* name) {
        auto t = table("perdata");
        engine::Record r = t->blankRecord();
        ASSERT_TRUE(r.setText(u"p_no", number).ok());
        ASSERT_TRUE(r.setText(u"p_name", *text::encodeBig5(QString::fromUtf8(name))).ok());
        ASSERT_TRUE(t->append(r).ok());
    }
    std::unique_ptr<PersonalEditor> open(const QByteArray& number = {}) {
        const QByteArray n = number.isEmpty() ? student1_ : number;
        auto e = PersonalEditor::open(*ws_, ui_, {kClassA, n, "01 ", QStringLiteral("王小明")});
        EXPECT_TRUE(e.ok()) << e.status().toString().toStdString();
        return e.ok() ? std::move(*e) : nullptr;
    }
    AbsenceRow stored(const QDate& d, std::map<QString, QByteArray> codes,
                      const QByteArray& klass = kClassA, const QByteArray& seat = "01 ") {
        return {d, klass, seat, student1_, std::move(codes)};
    }
    int rowOf(const PersonalEditor& e, const QDate& d) {
        for (std::size_t i = 0; i < e.rows().size(); ++i) {
            if (e.rows()[i].date == d) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    QByteArray student1_ = testing::studentOf(kClassA, 1).toLatin1();
};

TEST_F(PeditTest, ListsEveryRecordOfTheStudentByDateThenClass) {
    addAbsence(stored(kDay2, {{"ab_seg1", "A "}}));
    addAbsence(stored(kDay1, {{"ab_seg2", "B "}, {"ab_sega", "A "}}, kClassB, "07 "));
    addAbsence(stored(kDay1, {{"ab_seg8", "AC"}, {"ab_seg9", "A "}}));
    addAbsence(
        {kDay1, kClassA, "02 ", testing::studentOf(kClassA, 2).toLatin1(), {{"ab_seg1", "A "}}});
    auto e = open();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->caption(), QStringLiteral("個人缺曠課登錄作業(15S11001王小明)"));
    ASSERT_EQ(e->rows().size(), 3u);
    struct Expect {
        QDate date;
        QByteArray class5;
        QByteArray seat;
        const char* cell;
        QString text;
    };
    const Expect expected[] = {
        {kDay1, kClassA, "01 ", "八", "AC"},
        {kDay1, kClassB, "07 ", "二", "B "},
        {kDay2, kClassA, "01 ", "一", "A "},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        const EditorRow& r = e->rows()[i];
        EXPECT_EQ(r.date, expected[i].date);
        EXPECT_EQ(r.class5, expected[i].class5);
        EXPECT_EQ(r.seat, expected[i].seat);
        EXPECT_EQ(r.cells[static_cast<std::size_t>(cellOf(expected[i].cell))], expected[i].text);
    }
    EXPECT_EQ(e->rows()[1].cells[static_cast<std::size_t>(cellOf("早修"))], QStringLiteral("A "));
}

TEST_F(PeditTest, AnEmptyStudentNumberShowsNoRows) {
    addAbsence({kDay1, kClassA, "01 ", "        ", {{"ab_seg1", "A "}}});
    auto e = PersonalEditor::open(*ws_, ui_, {kClassA, "", "", ""});
    ASSERT_TRUE(e.ok());
    EXPECT_TRUE((*e)->rows().empty());
    (*e)->addRow();
    (*e)->setDate(0, kDay2);
    (*e)->setCell(0, cellOf("一"), "A");
    ASSERT_TRUE((*e)->exit().ok());
    EXPECT_EQ(absenceRows().size(), 1u);  // nothing written for nobody
}

// What leaving writes for one row typed over what the record held.
TEST_F(PeditTest, WriteBackOnLeaving) {
    struct Case {
        const char* name;
        std::map<QString, QByteArray> before;                    // empty: no record
        std::vector<std::pair<const char*, const char*>> typed;  // cell heading -> text
        double abcd;
        std::map<QString, QByteArray> after;  // empty: no record
        QStringList boxes;
    };
    const QString refusedX = QStringLiteral("<01 >王小明代碼：<X >不正確");
    const Case cases[] = {
        {"a new date's record",
         {},
         {{"一", "A"}, {"三", "BC"}},
         1,
         {{"ab_seg1", "A "}, {"ab_seg3", "BC"}, {"ab_sega", "  "}},
         {}},
        {"cleared cells delete", {{"ab_seg1", "A "}}, {{"一", ""}}, 1, {}, {}},
        {"period 9 keeps the record",
         {{"ab_seg1", "A "}, {"ab_seg9", "A "}},
         {{"一", ""}},
         1,
         {{"ab_seg1", "  "}, {"ab_seg9", "A "}},
         {}},
        {"DC is stored", {}, {{"二", "DC"}}, 1, {{"ab_seg2", "DC"}}, {}},
        {"X refused, stored code kept",
         {{"ab_seg2", "B "}},
         {{"二", "X"}, {"三", "A"}},
         1,
         {{"ab_seg2", "B "}, {"ab_seg3", "A "}},
         {refusedX}},
        {"D refused",
         {{"ab_seg2", "A "}},
         {{"二", "D"}},
         1,
         {{"ab_seg2", "A "}},
         {QStringLiteral("<01 >王小明代碼：<D >不正確")}},
        {"a code of no kind refused",
         {},
         {{"二", "ZC"}, {"三", "1E"}, {"四", "A"}},
         1,
         {{"ab_seg2", "  "}, {"ab_seg3", "  "}, {"ab_seg4", "A "}},
         {QStringLiteral("<01 >王小明代碼：<ZC>不正確"),
          QStringLiteral("<01 >王小明代碼：<1E>不正確")}},
        {"absent period 1 empties 早修 and 升旗",
         {{"ab_sega", "AC"}},
         {{"一", "A"}, {"早修", "A"}, {"升旗", "AD"}},
         1,
         {{"ab_seg1", "A "}, {"ab_sega", "  "}, {"ab_segb", "  "}},
         {}},
        {"a late period 1 keeps them, with the stored letter",
         {{"ab_sega", "AE"}},
         {{"一", "B"}, {"早修", "A"}, {"升旗", "AD"}},
         1,
         {{"ab_seg1", "B "}, {"ab_sega", "AE"}, {"ab_segb", "A "}},
         {}},
        {"without 早升午降 the cell's letter",
         {{"ab_sega", "AE"}},
         {{"一", "A"}, {"早修", "AC"}, {"降旗", "B"}},
         0,
         {{"ab_seg1", "A "}, {"ab_sega", "AC"}, {"ab_segd", "A "}},
         {}},
        {"午修 with period 5 absent",
         {},
         {{"五", "A"}, {"午修", "A"}, {"降旗", "A"}, {"六", "A"}},
         1,
         {{"ab_segc", "  "}, {"ab_segd", "A "}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearAbsence();
        settings({{"s_auto_abcd", c.abcd}});
        if (!c.before.empty()) {
            addAbsence(stored(kDay1, c.before));
        }
        auto e = open();
        ASSERT_NE(e, nullptr);
        int row = rowOf(*e, kDay1);
        if (row < 0) {
            e->addRow();
            row = e->currentRow();
            e->setDate(row, kDay1);
        }
        for (const auto& [cell, text] : c.typed) {
            e->setCell(row, cellOf(cell), QString::fromUtf8(text));
        }
        ui_.calls.clear();
        ASSERT_TRUE(e->exit().ok());
        EXPECT_EQ(ui_.messageTexts(), c.boxes);
        expectCodes(kDay1, kClassA, "01 ", c.after);
    }
}

TEST_F(PeditTest, TwoRowsOfOneKeyWriteOneRecordInTurn) {
    auto e = open();
    ASSERT_NE(e, nullptr);
    for (const char* p : {"一", "二"}) {
        e->addRow();
        e->setDate(e->currentRow(), kDay1);
        e->setCell(e->currentRow(), cellOf(p), "A");
    }
    ASSERT_TRUE(e->save().ok());
    EXPECT_EQ(code(kDay1, kClassA, "01 ", "ab_seg1"), "  ");  // the later row decides
    EXPECT_EQ(code(kDay1, kClassA, "01 ", "ab_seg2"), "A ");
    ASSERT_TRUE(e->load().ok());
    ASSERT_EQ(e->rows().size(), 1u);
    e->addRow();
    e->setDate(e->currentRow(), kDay1);  // a later row without codes
    ASSERT_TRUE(e->exit().ok());
    EXPECT_EQ(code(kDay1, kClassA, "01 ", "ab_seg2"), "none");
}

TEST_F(PeditTest, ARecordOfAnotherClassIsWrittenBackToItself) {
    addAbsence(stored(kDay1, {{"ab_seg1", "A "}}, kClassB, "07 "));
    // Another student's record at the editor's class, seat and date is not touched.
    addAbsence({kDay1, kClassA, "01 ", "15S99999", {{"ab_seg3", "B "}}});
    auto e = open();
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->rows().size(), 1u);
    e->setCell(0, cellOf("二"), "AD");
    e->addRow();
    e->setDate(1, kDay1);
    e->setCell(1, cellOf("四"), "A");
    ASSERT_TRUE(e->exit().ok());
    EXPECT_EQ(code(kDay1, kClassB, "07 ", "ab_seg2"), "AD");
    const auto ofKey = recordsOf(kDay1, kClassA, "01 ");
    ASSERT_EQ(ofKey.size(), 2u);
    EXPECT_EQ(ofKey[0].view().field(u"ab_seg3"), "B ");
    EXPECT_EQ(ofKey[0].view().field(u"ab_seg4"), "  ");
    EXPECT_EQ(ofKey[1].view().field(u"ab_stno"), student1_);
    EXPECT_EQ(ofKey[1].view().field(u"ab_seg4"), "A ");
}

TEST_F(PeditTest, LeavingACellWarnsOfCodesNoButtonGives) {
    auto e = open();
    ASSERT_NE(e, nullptr);
    e->addRow();
    struct Case {
        const char* text;
        bool warned;
    };
    const Case cases[] = {{"A", false}, {"ag", false}, {"B ", false}, {"", false},
                          {"DC", true}, {"BC", true},  {"X", true},   {"AB", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ui_.calls.clear();
        e->setCell(0, 2, QString::fromLatin1(c.text));
        e->leaveCell(0, 2);
        const auto boxes = ui_.messages();
        ASSERT_EQ(boxes.size(), c.warned ? 1u : 0u);
        if (c.warned) {
            EXPECT_EQ(boxes[0], (lib::Message{QString(), lib::Icon::None, lib::Buttons::Ok,
                                              QStringLiteral("代碼有誤!無法辨識<") +
                                                  QString::fromLatin1(c.text).trimmed().toUpper() +
                                                  QStringLiteral(">")}));
        }
    }
}

TEST_F(PeditTest, WholeDayButtonsAndStamp) {
    settings({{"s_pind", 9}, {"s_abs_b", 0}});
    addAbsence(stored(kDay1, {{"ab_seg2", "A "}, {"ab_seg3", "B "}, {"ab_sega", "A "}}));
    auto e = open();
    ASSERT_NE(e, nullptr);
    auto cells = [&] {
        QStringList out;
        for (const QString& c : e->rows()[0].cells) {
            out << c;
        }
        return out.join(u'|');
    };
    e->wholeDay(WholeDay::Sick);
    EXPECT_EQ(cells(), QStringLiteral("AC|||AC|AC|||||||"));
    e->wholeDay(WholeDay::Late);  // s_pind 9: periods 1 to 8; 升旗 not ticked
    EXPECT_EQ(cells(), QStringLiteral("B ||B |B |B |B |B |B |B |B |B |B "));
    e->wholeDay(WholeDay::Clear);
    EXPECT_EQ(cells(), QStringLiteral("|||||||||||"));
    e->setStamp(QStringLiteral("ae"));
    e->rightClick(0, cellOf("三"));
    EXPECT_EQ(e->rows()[0].cells[static_cast<std::size_t>(cellOf("三"))], QStringLiteral("AE"));
    ASSERT_TRUE(e->exit().ok());
    EXPECT_EQ(code(kDay1, kClassA, "01 ", "ab_seg3"), "AE");
    EXPECT_EQ(code(kDay1, kClassA, "01 ", "ab_sega"), "  ");
}

TEST_F(PeditTest, LateForTheWholeDayLeavesTheSlotsAbsent) {
    auto e = open();
    ASSERT_NE(e, nullptr);
    e->addRow();
    e->setDate(0, kDay2);
    e->wholeDay(WholeDay::Late);
    ASSERT_TRUE(e->exit().ok());
    expectLateAllDay(kDay2, kClassA, "01 ");
}

TEST_F(PeditTest, DeleteAsksAndRemovesOnlyASavedRecord) {
    addAbsence(stored(kDay1, {{"ab_seg1", "A "}}));
    addAbsence(stored(kDay2, {{"ab_seg1", "A "}, {"ab_seg9", "B "}}));
    auto e = open();
    ASSERT_NE(e, nullptr);
    e->setCurrentRow(0);
    ui_.answers = {lib::Answer::No};
    ASSERT_TRUE(e->deleteRow().ok());
    EXPECT_EQ(e->rows().size(), 2u);
    EXPECT_EQ(code(kDay1, kClassA, "01 ", "ab_seg1"), "A ");
    ui_.answers = {lib::Answer::Yes};
    ASSERT_TRUE(e->deleteRow().ok());
    EXPECT_EQ(e->rows().size(), 1u);
    EXPECT_EQ(code(kDay1, kClassA, "01 ", "ab_seg1"), "none");
    EXPECT_EQ(ui_.messages().back(),
              (lib::Message{QStringLiteral("訊息視窗"), lib::Icon::Question, lib::Buttons::YesNo,
                            QStringLiteral("您確定要刪除這筆資料嗎?")}));
    // A record holding period 9 keeps it.
    ui_.answers = {lib::Answer::Yes};
    ASSERT_TRUE(e->deleteRow().ok());
    EXPECT_EQ(code(kDay2, kClassA, "01 ", "ab_seg1"), "  ");
    EXPECT_EQ(code(kDay2, kClassA, "01 ", "ab_seg9"), "B ");
    // A row never saved: nothing, no question.
    e->addRow();
    e->setDate(e->currentRow(), kDay3);
    ui_.calls.clear();
    ASSERT_TRUE(e->deleteRow().ok());
    EXPECT_TRUE(ui_.calls.empty());
    EXPECT_EQ(e->rows().size(), 1u);
}

TEST_F(PeditTest, NumberBoxSavesThenSwitchesToAStudentOfTheTerm) {
    auto e = open();
    ASSERT_NE(e, nullptr);
    e->addRow();
    e->setDate(0, kDay1);
    e->setCell(0, cellOf("一"), "A");
    e->setNumberBox(QStringLiteral("15S99999"));
    ASSERT_TRUE(e->leaveNumberBox().ok());
    EXPECT_EQ(code(kDay1, kClassA, "01 ", "ab_seg1"), "A ");  // saved before the search
    EXPECT_EQ(ui_.messageTexts().back(), QStringLiteral("在編班表中找不到這個學號：15S99999"));
    EXPECT_EQ(e->student().student, student1_);

    addAbsence(
        {kDay2, kClassB, "02 ", testing::studentOf(kClassB, 2).toLatin1(), {{"ab_seg5", "B "}}});
    e->setNumberBox(testing::studentOf(kClassB, 2));
    ASSERT_TRUE(e->leaveNumberBox().ok());
    EXPECT_EQ(e->caption(), QStringLiteral("個人缺曠課登錄作業(李小華)"));
    EXPECT_EQ(e->student().class5, kClassB);
    EXPECT_EQ(e->student().seat, QByteArray("02 "));
    ASSERT_EQ(e->rows().size(), 1u);
    EXPECT_EQ(e->rows()[0].date, kDay2);
}

// The switch showed "?????" for a student whom a query or mark filter of the student
// forms hid on the shared `perdata`, as though the student had no personal record.
TEST_F(PeditTest, NumberBoxNamesTheStudentWhateverFilterPerdataHas) {
    const QString lee = testing::studentOf(kClassB, 2);
    const struct {
        const char* name;
        QString number;
        bool hideEveryone;
        QString caption;
    } cases[] = {
        {"no filter", lee, false, QStringLiteral("個人缺曠課登錄作業(李小華)")},
        {"a filter hiding the student", lee, true, QStringLiteral("個人缺曠課登錄作業(李小華)")},
        {"no personal record", testing::studentOf(kClassB, 3), false,
         peditText::kCaptionStart + peditText::kNoName + u')'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto e = open();
        ASSERT_NE(e, nullptr);
        engine::Cursor* per = ws_->cursor(u"perdata");
        ASSERT_NE(per, nullptr);
        if (c.hideEveryone) {
            per->setFilter([](const engine::RecordView&) { return false; });
        }
        e->setNumberBox(c.number);
        ASSERT_TRUE(e->leaveNumberBox().ok());
        EXPECT_EQ(e->caption(), c.caption);
        // The filter the other form set is still in force.
        EXPECT_EQ(static_cast<bool>(per->filter()), c.hideEveryone);
        per->clearFilter();
        ASSERT_TRUE(e->exit().ok());
    }
}

TEST_F(PeditTest, OpeningSavesAMissingSlotOptionAndLeavingRestoresTheOrders) {
    testing::writeSettings({{"s_pind", 8}});
    auto e = open();
    ASSERT_NE(e, nullptr);
    Result<lib::Settings> s = lib::readSettings();
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(s->number(QStringLiteral("s_abs_a")), 1.0);
    EXPECT_FALSE(s->contains(QStringLiteral("s_auto_abcd")));
    EXPECT_TRUE(e->autoAbcd());
    EXPECT_EQ(ws_->cursor(u"scou")->order(), QStringLiteral("sc_stno"));
    EXPECT_TRUE(ws_->isOpen(u"clcrtmp"));
    ASSERT_TRUE(e->exit().ok());
    EXPECT_EQ(ws_->cursor(u"scou")->order(), QStringLiteral("sc_noclno"));
    EXPECT_EQ(ws_->cursor(u"absence")->order(), QStringLiteral("dateclnono"));
    EXPECT_FALSE(ws_->isOpen(u"clcrtmp"));
}

}  // namespace
}  // namespace lumhold::attendance
