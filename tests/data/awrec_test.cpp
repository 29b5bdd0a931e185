// The reward and punishment table's vocabularies: counts, weights, row classes and the
// status words the two writers store.
#include "data/awrec.h"

#include "engine/record.h"
#include "text/big5.h"

#include <gtest/gtest.h>

using namespace lumhold;
using namespace lumhold::data;

namespace {

// Checks the awrec helpers against tables of literal values, with no data folder or workspace; the
// one stored row is a record built in memory. The count tests go from single characters through
// weights and row classes to a record's fields, and the later ones cover status words, terms,
// sheet numbers and dates. Chinese text passes through U on both sides of a comparison, so that a
// failure prints readable UTF-8.
std::string U(const QString& s) {
    return s.toStdString();
}

// Builds the counts in field order: three rewards, then three punishments, the heaviest of each
// first. Each argument is the text of a one-character field, where a blank means that no count was
// entered.
awrec::Counts C(const char* a1, const char* a2, const char* a3, const char* b1, const char* b2,
                const char* b3) {
    return {{QByteArray(a1), QByteArray(a2), QByteArray(a3)},
            {QByteArray(b1), QByteArray(b2), QByteArray(b3)}};
}

}  // namespace

TEST(AwrecTable, FieldsAndWidths) {
    struct F {
        const char* name;
        engine::FieldType type;
        int width;
    };
    const F expected[] = {
        {"A_NO", engine::FieldType::Char, 6},     {"A_STNO", engine::FieldType::Char, 8},
        {"A_NAME", engine::FieldType::Char, 10},  {"A_CLNANO", engine::FieldType::Char, 5},
        {"A_CLNA", engine::FieldType::Char, 8},   {"A_CLNO", engine::FieldType::Char, 2},
        {"A_DATE", engine::FieldType::Date, 8},   {"A_DDATE", engine::FieldType::Date, 8},
        {"A_ITEMA1", engine::FieldType::Char, 1}, {"A_ITEMA2", engine::FieldType::Char, 1},
        {"A_ITEMA3", engine::FieldType::Char, 1}, {"A_ITEMB1", engine::FieldType::Char, 1},
        {"A_ITEMB2", engine::FieldType::Char, 1}, {"A_ITEMB3", engine::FieldType::Char, 1},
        {"A_ITEMA4", engine::FieldType::Char, 1}, {"A_ITEMB4", engine::FieldType::Char, 1},
        {"A_LSCH", engine::FieldType::Char, 1},   {"A_MEMO", engine::FieldType::Char, 10},
        {"A_BECA", engine::FieldType::Char, 120}, {"A_CANCEL", engine::FieldType::Date, 8},
        {"A_MARK", engine::FieldType::Char, 1},
    };
    const auto fields = awrec::fields();
    ASSERT_TRUE(engine::validateFields(fields).ok());
    // Has to stop the test on a mismatch, since the loop below indexes both lists with the same i.
    // Order is therefore checked too: moving a field fails even if its name and width are right.
    ASSERT_EQ(fields.size(), std::size(expected));
    for (std::size_t i = 0; i < fields.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(fields[i].name.toUpper().toStdString(), expected[i].name);
        EXPECT_EQ(fields[i].type, expected[i].type);
        EXPECT_EQ(fields[i].width, expected[i].width);
    }
}

// Value and presence are separate questions. Only a blank or empty text counts as not given; "0"
// is given with value 0, and so are "x" and "-", which are not digits.
TEST(AwrecCounts, ValueAndGiven) {
    struct Case {
        const char* count;
        int value;
        bool given;
    } cases[] = {
        {" ", 0, false}, {"", 0, false}, {"0", 0, true}, {"1", 1, true},
        {"9", 9, true},  {"x", 0, true}, {"-", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(awrec::countValue(c.count), c.value);
        EXPECT_EQ(awrec::countGiven(c.count), c.given);
    }
}

// A major demerit weighs 9, a minor one 3 and a warning 1, so one of each makes 13, and two minor
// demerits with three warnings make 2 * 3 + 3 = 9. The class depends on which counts are given,
// not on their values. Any given reward makes a reward row, even beside a warning; a punishment
// row has a given punishment and no given reward; a row with nothing given is neither.
TEST(AwrecCounts, WeightAndRowClass) {
    struct Case {
        const char* name;
        awrec::Counts counts;
        int weight;
        bool reward;
        bool punishment;
    } cases[] = {
        {"nothing", C(" ", " ", " ", " ", " ", " "), 0, false, false},
        {"one of each punishment", C(" ", " ", " ", "1", "1", "1"), 13, false, true},
        {"major demerit weighs as three minor", C(" ", " ", " ", "1", " ", " "), 9, false, true},
        {"minor demerit weighs as three warnings", C(" ", " ", " ", " ", "2", "3"), 9, false, true},
        {"commendation and warning is a reward row", C(" ", " ", "1", " ", " ", "1"), 1, true,
         false},
        {"all zero adds nothing but is a reward row", C("0", "0", "0", "0", "0", "0"), 0, true,
         false},
        {"zero warning is a punishment row", C(" ", " ", " ", " ", " ", "0"), 0, false, true},
        {"letters weigh nothing", C(" ", " ", " ", "a", "b", "c"), 0, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(awrec::punishmentWeight(c.counts), c.weight);
        EXPECT_EQ(awrec::isRewardRow(c.counts), c.reward);
        EXPECT_EQ(awrec::isPunishmentRow(c.counts), c.punishment);
    }
}

TEST(AwrecCounts, ReadFromAStoredRow) {
    // A record can be made from the layout alone, so this test needs no table file. Fields that
    // are not set hold blanks, which is why rewards[0] reads as " ".
    engine::Record row(engine::Layout::of(awrec::fields()));
    ASSERT_TRUE(row.setText(u"a_itema2", "2").ok());
    ASSERT_TRUE(row.setText(u"a_itemb3", "3").ok());
    const awrec::Counts c = awrec::counts(row.view());
    EXPECT_EQ(c.rewards[0], " ");
    EXPECT_EQ(c.rewards[1], "2");
    EXPECT_EQ(c.punishments[2], "3");
    // Three warnings weigh 3, and the row is still a reward row, because a_itema2 is given as
    // well.
    EXPECT_EQ(awrec::punishmentWeight(c), 3);
    EXPECT_TRUE(awrec::isRewardRow(c));
}

TEST(AwrecItems, WordsKindsAndWeights) {
    const auto& items = awrec::items();
    // In the same order as the counts: three rewards, then three punishments. The loop takes its
    // length from items(), so a further item needs an entry in both arrays here.
    const char16_t* words[] = {u"大功", u"小功", u"嘉獎", u"大過", u"小過", u"警告"};
    const int weights[] = {0, 0, 0, 9, 3, 1};
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(U(QString::fromUtf16(items[i].word)), U(QString::fromUtf16(words[i])));
        EXPECT_EQ(items[i].punishmentWeight, weights[i]);
        EXPECT_EQ(items[i].kind, i < 3 ? awrec::Kind::Reward : awrec::Kind::Punishment);
    }
}

// The two writers differ only for codes 3, 4 and 6, where the entry words start with 應予 and the
// window words with 勒令. A blank or a code without a meaning gives empty text in all three forms,
// not an error.
TEST(AwrecStatus, WordsOfEachWriter) {
    struct Case {
        const char* code;
        const char16_t* entry;
        const char16_t* window;
        const char16_t* brief;
    } cases[] = {
        {" ", u"", u"", u""},
        {"1", u"留校察看", u"留校察看", u"留察"},
        {"2", u"退    學", u"退    學", u"退學"},
        {"3", u"應予退學", u"勒令退學", u"勒退"},
        {"4", u"應予轉學", u"勒令轉學", u"勒轉"},
        {"5", u"勵新活動", u"勵新活動", u"勵新"},
        {"6", u"應予休學", u"勒令休學", u"勒休"},
        {"7", u"審核不通過", u"審核不通過", u"審退"},
        {"8", u"", u"", u""},
        {"9", u"", u"", u""},
        {"0", u"", u"", u""},
        {"A", u"", u"", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(U(awrec::entryWords(c.code)), U(QString::fromUtf16(c.entry)));
        EXPECT_EQ(U(awrec::windowWords(c.code)), U(QString::fromUtf16(c.window)));
        EXPECT_EQ(U(awrec::shortWord(c.code)), U(QString::fromUtf16(c.brief)));
    }
}

TEST(AwrecStatus, WordsFitTheMemoField) {
    // "退    學" is eight bytes with its four blanks; the longest words fill the field.
    EXPECT_EQ(text::encodeBig5(awrec::entryWords("2")).value().size(), 8);
    for (const auto& s : awrec::statuses()) {
        // Both writers' words go into the same field, so both must fit. The width counts Big5
        // bytes, not characters: 審核不通過 has five characters of two bytes each and takes all ten.
        for (const char16_t* w : {s.entryWords, s.windowWords}) {
            const auto bytes = text::encodeBig5(QString::fromUtf16(w));
            ASSERT_TRUE(bytes.ok());
            EXPECT_LE(bytes->size(), awrec::kMemoWidth) << s.code;
        }
    }
}

TEST(AwrecRows, TermAndProbation) {
    EXPECT_TRUE(awrec::isOfTerm("151001", "151"));
    EXPECT_FALSE(awrec::isOfTerm("152001", "151"));
    EXPECT_FALSE(awrec::isOfTerm("141001", "151"));
    EXPECT_FALSE(awrec::isOfTerm("15", "151"));
    // The term must be given in full: "15" is refused although the sheet begins with it. Matching
    // on a beginning is the job of matchesTermText.
    EXPECT_FALSE(awrec::isOfTerm("151001", "15"));

    const QDate none;
    const QDate lifted(2026, 5, 1);
    // Probation is open only with code "1" and no lifting date; a date closes it, and other codes
    // never open it. isReformed looks at the date alone.
    EXPECT_TRUE(awrec::isOpenProbation("1", none));
    EXPECT_FALSE(awrec::isOpenProbation("1", lifted));
    EXPECT_FALSE(awrec::isOpenProbation("2", none));
    EXPECT_FALSE(awrec::isOpenProbation(" ", none));
    EXPECT_TRUE(awrec::isReformed(lifted));
    EXPECT_FALSE(awrec::isReformed(none));
}

// Here a part of the term is enough: "91" finds sheets of both 911 and 912. Blanks before the text
// are ignored, and a text that is empty or all blanks matches nothing, so it does not select every
// sheet. "9110" fails although 911001 begins with it, because the text may not reach past the
// three characters of the term into the sequence.
TEST(AwrecRows, TermTextIsABeginning) {
    struct Case {
        const char* sheet;
        const char* text;
        bool match;
    } cases[] = {
        {"911001", "91", true},   {"912005", "91", true},   {"911001", "911", true},
        {"912001", "911", false}, {"891001", "91", false},  {"891001", " 91 ", false},
        {"911001", " 91", true},  {"911001", "", false},    {"911001", "   ", false},
        {"911001", "9110", false}, {"      ", "9", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.sheet) + " / " + c.text);
        EXPECT_EQ(awrec::matchesTermText(c.sheet, c.text), c.match);
    }
}

TEST(AwrecSheets, NumbersBeforeAndAfter) {
    struct Case {
        const char* from;
        const char* yrul;
        const char* following;  // "" for none
        const char* preceding;
    } cases[] = {
        {"", "151", "151001", ""},
        {"      ", "151", "151001", ""},
        {"151007", "151", "151008", "151006"},
        {"142007", "151", "151001", "142006"},  // an earlier term: the current term starts
        {"152007", "151", "152008", "152006"},  // a later term's numbering goes on
        {"151001", "151", "151002", ""},
        {"151998", "151", "151999", "151997"},
        {"151999", "151", "", "151998"},        // a term has at most 999 sheets
        {"152999", "151", "", "152998"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " in " + c.yrul);
        // The following sheet depends on the current term, the preceding one does not: from 142007
        // in term 151 the way forward is 151001, the way back 142006. Neither crosses a term's
        // limits by itself, so 151001 has nothing before it and 152999 nothing after it. An absent
        // result is turned into an empty array to compare with "".
        EXPECT_EQ(awrec::followingSheet(c.from, c.yrul).value_or(QByteArray()), c.following);
        EXPECT_EQ(awrec::precedingSheet(c.from).value_or(QByteArray()), c.preceding);
    }
    EXPECT_EQ(awrec::sequenceOf("151042"), 42);
    // A blank inside the last three characters makes the sequence unreadable, which gives 0 and
    // not 42. No real sheet has sequence 0, as the next checks show.
    EXPECT_EQ(awrec::sequenceOf("151 42"), 0);
    // The sequence must lie between 1 and 999. Within that range it is padded to three digits, so
    // 5 becomes 005 and the number keeps its six characters.
    EXPECT_EQ(awrec::sheetNumber("151", 0), std::nullopt);
    EXPECT_EQ(awrec::sheetNumber("151", 1000), std::nullopt);
    EXPECT_EQ(awrec::sheetNumber("151", 5).value(), "151005");
}

TEST(AwrecSheets, ListDates) {
    // Years are counted in the Republic of China calendar, the Gregorian year less 1911: 2026
    // gives 115 and 2000 gives 89. Month and day are padded to two digits, but the year 89 is not
    // padded to three.
    EXPECT_EQ(U(awrec::listDate(QDate(2026, 3, 5))), "115/03/05");
    EXPECT_EQ(U(awrec::listDate(QDate(2000, 7, 10))), "89/07/10");
    // A null date keeps the slashes and leaves blanks for the digits, with three places for the
    // year.
    EXPECT_EQ(U(awrec::listDate(QDate())), "   /  /  ");
}
