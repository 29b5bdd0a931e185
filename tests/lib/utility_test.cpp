// Numerals, attendance code words and reward sentences: tables of cases with the exact
// texts the prints put in their titles and columns.
#include "lib/utility.h"

#include "text/big5.h"

#include <gtest/gtest.h>

using namespace lumhold::lib;

namespace {

std::string U(const QString& s) {
    return s.toStdString();
}

QString T(const char16_t* s) {
    return QString::fromUtf16(s);
}

}  // namespace

// --- numerals ---

struct NumeralCase {
    int number;
    const char16_t* ordinary;  // NTCONVERT2
    const char16_t* widened;   // NTCONVERT1
    const char16_t* formal;    // NtConvert
};

TEST(Numerals, WorkedResults) {
    const NumeralCase cases[] = {
        {0, u"", u"\u3000", u""},
        {1, u"一", u"\u3000一", u"壹"},
        {2, u"二", u"\u3000二", u"貳"},
        {10, u"十", u"\u3000十", u"拾"},
        {15, u"十五", u"十五", u"拾伍"},
        {20, u"二十", u"二十", u"貳拾"},
        {89, u"八十九", u"八十九", u"捌拾玖"},
        {90, u"九十", u"九十", u"玖拾"},
        {105, u"一佰五", u"一佰五", u"壹佰伍"},
        {110, u"一佰十", u"一佰十", u"壹佰拾"},
        {115, u"一佰十五", u"一佰十五", u"壹佰拾伍"},
        {1000, u"一仟", u"一仟", u"壹仟"},
        {10000, u"一萬", u"一萬", u"壹萬"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(U(NTCONVERT2(c.number)), U(T(c.ordinary)));
        EXPECT_EQ(U(NTCONVERT1(c.number)), U(T(c.widened)));
        EXPECT_EQ(U(NtConvert(c.number)), U(T(c.formal)));
    }
}

TEST(Numerals, EveryPlaceAndDigit) {
    const NumeralCase cases[] = {
        {3, u"三", u"\u3000三", u"參"},
        {4, u"四", u"\u3000四", u"肆"},
        {6, u"六", u"\u3000六", u"陸"},
        {7, u"七", u"\u3000七", u"柒"},
        {8, u"八", u"\u3000八", u"捌"},
        {9, u"九", u"\u3000九", u"玖"},
        {11, u"十一", u"十一", u"拾壹"},
        {19, u"十九", u"十九", u"拾玖"},
        {99, u"九十九", u"九十九", u"玖拾玖"},
        {100, u"一佰", u"一佰", u"壹佰"},
        {101, u"一佰一", u"一佰一", u"壹佰壹"},
        {120, u"一佰二十", u"一佰二十", u"壹佰貳拾"},
        {199, u"一佰九十九", u"一佰九十九", u"壹佰玖拾玖"},
        {1010, u"一仟十", u"一仟十", u"壹仟拾"},
        {2005, u"二仟五", u"二仟五", u"貳仟伍"},
        {9999, u"九仟九佰九十九", u"九仟九佰九十九", u"玖仟玖佰玖拾玖"},
        {10001, u"一萬一", u"一萬一", u"壹萬壹"},
        {10010, u"一萬十", u"一萬十", u"壹萬拾"},
        {99999, u"九萬九仟九佰九十九", u"九萬九仟九佰九十九", u"玖萬玖仟玖佰玖拾玖"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(U(NTCONVERT2(c.number)), U(T(c.ordinary)));
        EXPECT_EQ(U(NTCONVERT1(c.number)), U(T(c.widened)));
        EXPECT_EQ(U(NtConvert(c.number)), U(T(c.formal)));
    }
}

// No caller passes these; they must still read as numbers, not as the cut-off
// place units of a five-place writer.
TEST(Numerals, BeyondFivePlacesAndNegative) {
    const NumeralCase cases[] = {
        {100000, u"十萬", u"十萬", u"拾萬"},
        {115000, u"十一萬五仟", u"十一萬五仟", u"拾壹萬伍仟"},
        {1000000, u"一佰萬", u"一佰萬", u"壹佰萬"},
        {100010000, u"一億一萬", u"一億一萬", u"壹億壹萬"},
        {-5, u"負五", u"負五", u"負伍"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(U(NTCONVERT2(c.number)), U(T(c.ordinary)));
        EXPECT_EQ(U(NTCONVERT1(c.number)), U(T(c.widened)));
        EXPECT_EQ(U(NtConvert(c.number)), U(T(c.formal)));
    }
}

TEST(Numerals, TitleOfYearAndSemester) {
    const QString title = NTCONVERT1(89) + T(u"學年度第") + NTCONVERT1(1) + T(u"學期");
    EXPECT_EQ(U(title), U(T(u"八十九學年度第\u3000一學期")));
}

// --- code words ---

struct CodeWordCase {
    const char* code;
    const char16_t* abdsp1;
    const char16_t* abdsp2;
};

TEST(CodeWords, ComparesTheWholeCode) {
    const CodeWordCase cases[] = {
        {"A ", u"曠", u"缺"}, {"B ", u"遲", u"缺"}, {"AC", u"病", u"病"}, {"AD", u"事", u"事"},
        {"AE", u"喪", u"喪"}, {"AF", u"公", u"公"}, {"AG", u"其", u"其"}, {"BC", u"", u""},
        {"BD", u"", u""},     {"BG", u"", u""},     {"  ", u"", u""},     {"", u"", u""},
        {"A", u"", u""},      {" A", u"", u""},     {"AA", u"", u""},     {"DA", u"", u""},
        {"a ", u"", u""},     {"ac", u"", u""},     {"AH", u"", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(U(ABdsp1(QByteArrayView(c.code))), U(T(c.abdsp1)));
        EXPECT_EQ(U(ABdsp2(QByteArrayView(c.code))), U(T(c.abdsp2)));
        const QString code = QString::fromLatin1(c.code);
        EXPECT_EQ(U(ABdsp1(QStringView(code))), U(T(c.abdsp1)));
        EXPECT_EQ(U(ABdsp2(QStringView(code))), U(T(c.abdsp2)));
    }
}

struct SlotWordCase {
    int slot;
    const char* value;
    const char16_t* word;
};

TEST(SlotWords, OneLetterTwoLettersAndBlank) {
    const SlotWordCase cases[] = {
        {3, "A ", u"曠"}, {10, "A ", u"×"},  {13, "A ", u"×"},  {9, "A ", u"曠"},  {1, " A", u"曠"},
        {1, "B ", u"遲"}, {11, "B ", u"遲"}, {1, "C ", u"早"},  {12, "C ", u"早"}, {1, "D ", u"D"},
        {1, "X ", u"X"},  {1, "1 ", u"1"},   {1, "AC", u"病"},  {1, "BC", u"病"},  {1, "AD", u"事"},
        {1, "BE", u"喪"}, {1, "AF", u"公"},  {10, "AG", u"其"}, {1, "DA", u"DA"},  {1, "DB", u"DB"},
        {1, "AA", u"AA"}, {1, "AZ", u"AZ"},  {1, "  ", u"  "},  {10, "  ", u"  "}, {1, "", u"  "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.slot) + " [" + c.value + "]");
        EXPECT_EQ(U(ABdspWord(c.slot, QByteArrayView(c.value))), U(T(c.word)));
    }
}

TEST(SlotWords, SlotsOutOfRangeGiveNothing) {
    EXPECT_EQ(U(ABdspWord(0, "A ")), "");
    EXPECT_EQ(U(ABdspWord(14, "A ")), "");
    EXPECT_EQ(U(ABdspWord(-1, "  ")), "");
}

TEST(SlotWords, FieldOfEverySlot) {
    const char* fields[] = {"ab_seg1", "ab_seg2", "ab_seg3", "ab_seg4", "ab_seg5",
                            "ab_seg6", "ab_seg7", "ab_seg8", "ab_seg9", "ab_sega",
                            "ab_segb", "ab_segc", "ab_segd"};
    for (int slot = 1; slot <= 13; ++slot) {
        EXPECT_EQ(U(absenceSlotField(slot)), fields[slot - 1]) << slot;
    }
    EXPECT_TRUE(absenceSlotField(0).isEmpty());
    EXPECT_TRUE(absenceSlotField(14).isEmpty());
}

TEST(SlotWords, ChineseValueIsOneCharacter) {
    // A value typed into the field by another program: one character, shown as itself.
    EXPECT_EQ(U(ABdspWord(1, lumhold::text::encodeBig5(u"病").value())), U(T(u"病")));
    // Half a character is shown, not dropped.
    EXPECT_EQ(U(ABdspWord(1, QByteArray::fromHex("41af"))), "A?");
}

// --- sentences ---

struct SentenceCase {
    const char* name;
    AwPuCounts counts;
    const char16_t* full;   // AwPuWD
    const char16_t* brief;  // AwPuWD1
};

AwPuCounts C(const char* a1, const char* a2, const char* a3, const char* b1, const char* b2,
             const char* b3) {
    return {{QString::fromLatin1(a1), QString::fromLatin1(a2), QString::fromLatin1(a3)},
            {QString::fromLatin1(b1), QString::fromLatin1(b2), QString::fromLatin1(b3)}};
}

TEST(Sentences, RewardsFirstThenPunishments) {
    const SentenceCase cases[] = {
        {"merit and commendations", C("1", " ", "2", " ", " ", " "), u"大功壹次嘉獎貳次",
         u"大功1嘉獎2"},
        {"demerit and warnings", C(" ", " ", " ", " ", "1", "3"), u"小過壹次警告參次",
         u"小過1警告3"},
        {"both kinds: rewards only", C(" ", " ", "1", " ", " ", "1"), u"嘉獎壹次", u"嘉獎1"},
        {"every reward", C("1", "2", "3", "4", "5", "6"), u"大功壹次小功貳次嘉獎參次",
         u"大功1小功2嘉獎3"},
        {"every punishment", C(" ", " ", " ", "7", "8", "9"), u"大過柒次小過捌次警告玖次",
         u"大過7小過8警告9"},
        {"minor merit alone", C(" ", "4", " ", " ", " ", " "), u"小功肆次", u"小功4"},
        {"major demerit alone", C(" ", " ", " ", "2", " ", " "), u"大過貳次", u"大過2"},
        {"nothing given", C(" ", " ", " ", " ", " ", " "), u"", u""},
        {"empty texts are blank", C("", "", "", "", "", ""), u"", u""},
        {"zero count is named", C("0", " ", " ", " ", " ", " "), u"大功零次", u"大功0"},
        {"zero reward hides the punishment", C(" ", " ", "0", " ", " ", "2"), u"嘉獎零次",
         u"嘉獎0"},
        {"non-digit counts as zero", C(" ", " ", " ", " ", "x", " "), u"小過零次", u"小過x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(U(AwPuWD(c.counts)), U(T(c.full)));
        EXPECT_EQ(U(AwPuWD1(c.counts)), U(T(c.brief)));
    }
}
