// The club table: its fields, the capacity a remark gives and the member count text.
#include "data/grpbase.h"

#include "text/big5.h"

#include <gtest/gtest.h>

using namespace lumhold;
using namespace lumhold::data;

// Compares position by position, so the order of the fields counts as well as their widths. Names
// are upper-cased first, so the table may spell them in either case.
TEST(GrpbaseTable, FieldsAndWidths) {
    const std::pair<const char*, int> expected[] = {
        {"GP_YRUL", 3},  {"GP_NO", 3},  {"GP_NAME", 20}, {"GP_ROOM", 20}, {"GP_SIR", 10},
        {"GP_LEAD", 10}, {"GP_NUM", 3}, {"GP_MEMO", 60}, {"GP_MARK", 1},
    };
    const auto fields = grpbase::fields();
    ASSERT_TRUE(engine::validateFields(fields).ok());
    // Asserted before the loop, because the index taken from `fields` also walks `expected`.
    ASSERT_EQ(fields.size(), std::size(expected));
    for (std::size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(fields[i].name.toUpper().toStdString(), expected[i].first);
        EXPECT_EQ(fields[i].type, engine::FieldType::Char);
        EXPECT_EQ(fields[i].width, expected[i].second);
    }
}

// Plain spaces before the digits are skipped and reading stops at the first non-digit, so "12 15"
// gives 12. A sign, an ideographic space or a word in front gives 0.
TEST(GrpbaseCapacity, LeadingNumberOfTheRemark) {
    struct Case {
        const char16_t* memo;
        int capacity;
    } cases[] = {
        {u"30人", 30},    {u"  30", 30},    {u"30", 30},    {u"", 0},
        {u"上限30人", 0}, {u"人數30", 0},   {u"0", 0},      {u"045 名", 45},
        {u"-5", 0},       {u"\u300030", 0}, {u"12 15", 12},
    };
    for (const auto& c : cases) {
        const QString memo = QString::fromUtf16(c.memo);
        SCOPED_TRACE(memo.toStdString());
        EXPECT_EQ(grpbase::capacity(QStringView(memo)), c.capacity);
        // The same remark as Big5 bytes must give the same number, so a memo added here has to be
        // encodable in Big5.
        EXPECT_EQ(grpbase::capacity(QByteArrayView(text::encodeBig5(memo).value())), c.capacity);
    }
}

TEST(GrpbaseCount, RightAlignedInThree) {
    EXPECT_EQ(grpbase::memberCountText(0), "  0");
    EXPECT_EQ(grpbase::memberCountText(12), " 12");
    EXPECT_EQ(grpbase::memberCountText(999), "999");
    // Four digits do not fit the three columns, and asterisks take their place rather than a cut
    // number.
    EXPECT_EQ(grpbase::memberCountText(1000), "***");
}
