// The attendance record's vocabulary and keys: what each code means to its readers, the
// 早升午降 rule, and the order of the three tags on a real file.
#include "data/absence.h"

#include "engine/workspace.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace lumhold::data::absence {
namespace {

TEST(AbCodeTest, KindLeaveAndWhatEachCodeCountsAs) {
    struct Case {
        const char* code;
        Mark mark;
        Leave leave;
        bool absence, lateness, leaveCounted;
        const char* word;
    };
    const Case cases[] = {
        {"  ", Mark::None, Leave::None, false, false, false, ""},
        {"A ", Mark::Absent, Leave::None, true, false, false, ""},
        {"B ", Mark::Late, Leave::None, false, true, false, ""},
        {"AC", Mark::Absent, Leave::Sick, false, false, true, "病"},
        {"AD", Mark::Absent, Leave::Personal, false, false, true, "事"},
        {"AE", Mark::Absent, Leave::Bereavement, false, false, true, "喪"},
        {"AF", Mark::Absent, Leave::Official, false, false, true, "公"},
        {"AG", Mark::Absent, Leave::Other, false, false, true, "其"},
        {"BC", Mark::Late, Leave::Sick, false, false, true, "病"},
        {"BG", Mark::Late, Leave::Other, false, false, true, "其"},
        {"D ", Mark::WrittenInError, Leave::None, false, false, false, ""},
        {"DC", Mark::WrittenInError, Leave::Sick, false, false, false, "病"},
        {"AX", Mark::Absent, Leave::Unknown, false, false, false, ""},
        {"C ", Mark::Unknown, Leave::None, false, false, false, ""},
        {" C", Mark::Unknown, Leave::Sick, false, false, false, "病"},
        {"", Mark::None, Leave::None, false, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(markOf(c.code), c.mark);
        EXPECT_EQ(leaveOf(c.code), c.leave);
        EXPECT_EQ(countsAsAbsence(c.code), c.absence);
        EXPECT_EQ(countsAsLateness(c.code), c.lateness);
        EXPECT_EQ(countsAsLeave(c.code), c.leaveCounted);
        EXPECT_EQ(leaveWord(leaveOf(c.code)), QString::fromUtf8(c.word));
    }
}

TEST(AbCodeTest, WithKindKeepsTheSecondCharacter) {
    EXPECT_EQ(withKind('B', "AC"), "BC");
    EXPECT_EQ(withKind('D', "BE"), "DE");
    EXPECT_EQ(withKind('A', "  "), "A ");
    EXPECT_EQ(withKind('A', ""), "A ");
    EXPECT_EQ(withKind('A', "D"), "A ");
}

TEST(EarlyNoonRuleTest, ExtraSlotsAreBlankWhenALinkedPeriodHoldsAMark) {
    struct Case {
        const char* name;
        ExtraSlot slot;
        std::map<int, QByteArray> periods;
        const char* stored;
        bool countLate;  // false: a plain "B " is no mark (the roster grid's test)
        const char* expected;
    };
    const Case cases[] = {
        {"早修, period 1 absent", ExtraSlot::EarlyStudy, {{1, "A "}}, "A ", true, "  "},
        {"早修, period 1 blank", ExtraSlot::EarlyStudy, {{2, "A "}}, "BC", true, "AC"},
        {"升旗, period 1 written in error", ExtraSlot::FlagRaising, {{1, "D "}}, "  ", true, "  "},
        {"升旗, period 1 late, late no mark",
         ExtraSlot::FlagRaising,
         {{1, "B "}},
         "  ",
         false,
         "A "},
        {"升旗, period 1 late on leave", ExtraSlot::FlagRaising, {{1, "BC"}}, "  ", false, "  "},
        {"午修, period 4", ExtraSlot::NoonStudy, {{4, "A "}}, "  ", true, "  "},
        {"午修, period 5", ExtraSlot::NoonStudy, {{5, "AD"}}, "AD", true, "  "},
        {"午修, periods 3 and 6 only",
         ExtraSlot::NoonStudy,
         {{3, "A "}, {6, "A "}},
         "AE",
         true,
         "AE"},
        {"降旗, period 7", ExtraSlot::FlagLowering, {{7, "A "}}, "  ", true, "  "},
        {"降旗, period 8", ExtraSlot::FlagLowering, {{8, "B "}}, "  ", true, "  "},
        {"降旗, period 9 is not linked", ExtraSlot::FlagLowering, {{9, "A "}}, "DF", true, "AF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto period = [&](int p) {
            const auto it = c.periods.find(p);
            return it == c.periods.end() ? QByteArray("  ") : it->second;
        };
        const MarkTest test = c.countLate ? MarkTest(anyCode) : MarkTest([](QByteArrayView code) {
            return !isBlank(code) && code != QByteArrayView("B ");
        });
        EXPECT_EQ(extraSlotCode(c.slot, c.stored, period, test), c.expected);
    }
}

TEST(AbsenceTableTest, FieldsAndKeys) {
    EXPECT_EQ(periodField(1), QStringLiteral("ab_seg1"));
    EXPECT_EQ(periodField(9), QStringLiteral("ab_seg9"));
    EXPECT_EQ(periodField(10), QString());
    EXPECT_EQ(extraSlotField(ExtraSlot::EarlyStudy), QStringLiteral("ab_sega"));
    EXPECT_EQ(extraSlotField(ExtraSlot::FlagLowering), QStringLiteral("ab_segd"));
    EXPECT_EQ(fields().size(), 17u);
    EXPECT_EQ(dayKey(QDate(2026, 10, 5), "30111"), "15/10/0530111");
    EXPECT_EQ(recordKey(QDate(2026, 10, 5), "30111", "05"), "15/10/053011105 ");
    EXPECT_EQ(recordKey(QDate(2000, 7, 10), "30111", "105"), "89/07/1030111105");
    EXPECT_EQ(recordKey(QDate(2026, 10, 5), "30111", "05").size(), kRecordKeyWidth);
}

TEST(AbsenceTableTest, TagsOrderARealFile) {
    QTemporaryDir dir;
    const engine::TableDef def = table();
    auto t = engine::Table::create(dir.filePath(def.fileName()), def.fields);
    ASSERT_TRUE(t.ok());
    struct Row {
        QDate date;
        const char* klass;
        const char* seat;
        const char* student;
    };
    const Row rows[] = {
        {QDate(2026, 10, 5), "30112", "01 ", "15S12001"},  // 1
        {QDate(2026, 10, 5), "30111", "10 ", "15S11010"},  // 2
        {QDate(2026, 9, 30), "30111", "02 ", "15S11002"},  // 3
        {QDate(2026, 10, 5), "30111", "02 ", "15S11002"},  // 4
        {QDate(2025, 10, 5), "30111", "02 ", "14S11002"},  // 5: last year
    };
    for (const Row& r : rows) {
        engine::Record rec = (*t)->blankRecord();
        ASSERT_TRUE(rec.setDate(u"ab_date", r.date).ok());
        ASSERT_TRUE(rec.setText(u"ab_clno", r.klass).ok());
        ASSERT_TRUE(rec.setText(u"ab_no", r.seat).ok());
        ASSERT_TRUE(rec.setText(u"ab_stno", r.student).ok());
        ASSERT_TRUE((*t)->append(rec).ok());
    }
    t->reset();
    engine::Workspace ws(dir.path());
    auto c = ws.use(def);
    ASSERT_TRUE(c.ok());
    auto order = [&](const char* tag) {
        EXPECT_TRUE((*c)->setOrder(QString::fromLatin1(tag)).ok());
        auto rows = (*c)->rows();
        return rows.ok() ? *rows : std::vector<engine::RecNo>{};
    };
    EXPECT_EQ(order(kTagDateClassSeat), (std::vector<engine::RecNo>{5, 3, 4, 2, 1}));
    EXPECT_EQ(order(kTagStudentDate), (std::vector<engine::RecNo>{5, 3, 4, 2, 1}));
    EXPECT_EQ(order(kTagDateClassStudent), (std::vector<engine::RecNo>{5, 3, 4, 2, 1}));
    ASSERT_TRUE((*c)->setOrder(QString::fromLatin1(kTagDateClassSeat)).ok());
    auto found = (*c)->seek(dayKey(QDate(2026, 10, 5), "30111"));
    ASSERT_TRUE(found.ok());
    EXPECT_TRUE(*found);
    EXPECT_EQ((*c)->recno(), 4u);
    EXPECT_EQ((*c)->orderTag()->keyLength(), kRecordKeyWidth);
    EXPECT_TRUE((*c)->setOrder(QString::fromLatin1(kTagDateClassStudent)).ok());
    EXPECT_EQ((*c)->orderTag()->keyLength(), 21);
}

}  // namespace
}  // namespace lumhold::data::absence
