// The class-code rules: the two forms and their conversions with the term keys, the
// current term, running classes, the grade, the listing key and the completion of a
// typed code in the add-a-class dialog.
#include "data/classcode.h"
#include "data/catalog.h"

#include <gtest/gtest.h>

#include <QString>

namespace lumhold::data {
namespace {

// Lets the case tables hold plain char pointers. Each byte becomes one QChar, so character
// positions in a code stay the same after conversion.
QString S(const char* latin1) {
    return QString::fromLatin1(latin1);
}

// A term is the two-digit year key and the semester digit, both kept as text because they are
// compared with characters of a class code.
const Term kTerm89u{QStringLiteral("89"), QStringLiteral("1")};
const Term kTerm115l{QStringLiteral("15"), QStringLiteral("2")};

// 115 modulo 100 gives "15" and 89 stays "89". yrul() joins year key and semester, so year 115,
// semester 2 reads "152".
TEST(TermTest, YearKeyIsTheRocYearModuloHundred) {
    EXPECT_EQ(Term::of(115, 1), (Term{QStringLiteral("15"), QStringLiteral("1")}));
    EXPECT_EQ(Term::of(89, 2), (Term{QStringLiteral("89"), QStringLiteral("2")}));
    EXPECT_EQ(Term::of(115, 2).yrul(), QStringLiteral("152"));
}

// One class code with the parts expected from it. Blanks in the expected texts count, since the
// comparisons are exact.
struct CodeCase {
    const char* name;
    const char* clNo;
    const char* class5;
    const char* year;
    const char* dept;
    const char* grade;
    // 0 when the grade character is not a digit, as with "A" or a blank.
    int gradeNumber;
    const char* semester;
    // The parts reordered for listing: grade, department, the class character, year, semester.
    // "89301121" splits into 89, 301, 1, 2, 1 and becomes "13012891".
    const char* gradept;
};

// Parts are cut by position: two characters of year, three of department, one of grade, one of
// class, one of semester. Positions past the end read as blanks, so "153" has year "15" and
// department "3" with two blanks.
TEST(ClassCodeTest, PartsOfAClassCode) {
    const CodeCase cases[] = {
        {"roc89 first semester", "89301121", "30112", "89", "301", "1", 1, "1", "13012891"},
        {"roc115 second semester", "15412332", "41233", "15", "412", "3", 3, "2", "34123152"},
        {"letter class", "15301A2B", "301A2", "15", "301", "A", 0, "B", "A301215B"},
        {"five typed characters", "30111   ", "111  ", "30", "111", " ", 0, " ", " 111 30 "},
        {"short code keeps its shape", "153", "3    ", "15", "3  ", " ", 0, " ", " 3   15 "},
    };
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString code = QString::fromLatin1(c.clNo);
        EXPECT_EQ(class5Of(code), QLatin1String(c.class5));
        EXPECT_EQ(yearOf(code), QLatin1String(c.year));
        EXPECT_EQ(departmentOf(code), QLatin1String(c.dept));
        EXPECT_EQ(gradeOf(code), QLatin1String(c.grade));
        EXPECT_EQ(gradeNumber(code), c.gradeNumber);
        EXPECT_EQ(semesterOf(code), QLatin1String(c.semester));
        EXPECT_EQ(gradeptKey(code), QLatin1String(c.gradept));
    }
}

// The result is year key, five characters of class, then semester. "301" is padded to five first,
// which keeps the semester digit in the eighth position: "15", "301  ", "2".
TEST(ClassCodeTest, Class5BecomesAClassCodeOfTheTerm) {
    struct Case {
        const char* class5;
        Term term;
        const char* clNo;
    } const cases[] = {
        {"30112", kTerm89u, "89301121"},         {"41233", kTerm115l, "15412332"},
        {"301", kTerm115l, "15301  2"},      // a short code names no real class
        {"3011234", kTerm115l, "15301122"},  // cut to five
        {"30112", Term::of(115, 1), "15301121"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.class5);
        EXPECT_EQ(clNoOf(S(c.class5), c.term), QLatin1String(c.clNo));
    }
    // Round trip.
    EXPECT_EQ(clNoOf(class5Of(u"15412332"), kTerm115l), QStringLiteral("15412332"));
}

// Only the first three characters of a sheet number matter here: "891003" gives year "89" and
// semester "1", and "003" is ignored.
TEST(ClassCodeTest, ARewardSheetCarriesItsOwnTerm) {
    EXPECT_EQ(termOfYrul(u"891003"), kTerm89u);
    EXPECT_EQ(termOfYrul(u"152017"), kTerm115l);
    EXPECT_EQ(clNoOf(u"30112", termOfYrul(u"891003")), QStringLiteral("89301121"));
}

// Both the year and the semester position must match the term. "89301122" has the right year but
// ends in 2, so it is outside year 89, semester 1.
TEST(ClassCodeTest, CurrentTerm) {
    struct Case {
        const char* clNo;
        Term term;
        bool in;
    } const cases[] = {
        {"89301121", kTerm89u, true},   {"89301122", kTerm89u, false},
        {"88301121", kTerm89u, false},  {"15412332", kTerm115l, true},
        {"15412331", kTerm115l, false}, {"05412332", kTerm115l, false},
        {"1541233", kTerm115l, false},  // no semester position
        {"", kTerm115l, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clNo);
        EXPECT_EQ(isInTerm(S(c.clNo), c.term), c.in);
    }
}

// Semester "1" looks at the first count and other values at the second; a zero count means the
// class does not run. headCountField names the table field for the same choice, so the two must
// stay in step.
TEST(ClassCodeTest, RunsInSemesterByThatSemestersHeadCount) {
    struct Case {
        double numu, numl;
        const char* semester;
        bool runs;
    } const cases[] = {
        {30, 0, "1", true}, {30, 0, "2", false}, {0, 28, "1", false},
        {0, 28, "2", true}, {0, 28, "3", true},  // any value but "1" is the second semester
        {0, 0, "1", false},                      // a class just added
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.numu << "/" << c.numl << " semester " << c.semester);
        EXPECT_EQ(runsInSemester(c.numu, c.numl, S(c.semester)), c.runs);
    }
    EXPECT_EQ(headCountField(u"1"), QStringLiteral("cl_numu"));
    EXPECT_EQ(headCountField(u"2"), QStringLiteral("cl_numl"));
}

// The same rules applied to a record instead of loose values. Being in the term depends on cl_no
// alone and running on the head counts alone, so either can hold without the other: the last row
// runs with 40 students but belongs to year 89.
TEST(ClassCodeTest, RulesOnClassRows) {
    // Taking the layout from the catalog gives the records the real field names and widths without
    // opening a table file.
    const auto layout = engine::Layout::of(findTable(u"class")->fields);
    struct Case {
        const char* clNo;
        double numu, numl;
        Term term;
        bool inTerm, runs;
    } const cases[] = {
        {"15301121", 32, 0, Term::of(115, 1), true, true},
        {"15301121", 32, 0, Term::of(115, 2), false, false},
        {"15301122", 32, 0, Term::of(115, 2), true, false},
        {"15301122", 0, 31, Term::of(115, 2), true, true},
        {"89301121", 40, 40, Term::of(89, 1), true, true},
        {"89301121", 40, 40, Term::of(115, 1), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clNo);
        engine::Record r(layout);
        ASSERT_TRUE(r.setText(u"cl_no", c.clNo).ok());
        ASSERT_TRUE(r.setNumber(u"cl_numu", c.numu).ok());
        ASSERT_TRUE(r.setNumber(u"cl_numl", c.numl).ok());
        EXPECT_EQ(classInTerm(r.view(), c.term), c.inTerm);
        EXPECT_EQ(classRuns(r.view(), c.term.semester), c.runs);
        // The combined rule must equal both separate answers joined, so it needs no expected
        // column of its own.
        EXPECT_EQ(classRunsInTerm(r.view(), c.term), c.inTerm && c.runs);
    }
}

// Grade moves to the front: "41233" gives 3, 412, 3. Missing characters become blanks, so the key
// keeps five characters even for empty input. Year and semester come last in the full key, which
// is why this one can match its beginning.
TEST(ClassCodeTest, GradeptSearchKeyOfATypedClass5) {
    struct Case {
        const char* class5;
        const char* key;
    } const cases[] = {
        {"30112", "13012"},
        {"41233", "34123"},
        {"301", " 301 "},
        {"", "     "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.class5);
        EXPECT_EQ(gradeptSearchKey(S(c.class5)), QLatin1String(c.key));
    }
    // The search key is the leading part of the class's full listing key.
    EXPECT_TRUE(gradeptKey(u"15412332").startsWith(gradeptSearchKey(u"41233")));
}

// The length is counted after trimming, but a text that is not completed comes back untouched:
// "30112" with three trailing blanks keeps them.
TEST(ClassCodeTest, TypedCodeIsCompletedWithTheSemesterDigit) {
    struct Case {
        const char* typed;
        const char* semester;
        const char* result;
    } const cases[] = {
        {"1530112", "1", "15301121"},    // seven characters get the digit
        {" 1530112 ", "2", "15301122"},  // blanks around are removed first
        {"15301122", "1", "15301122"},   // eight stay as typed, so leaving again changes nothing
        {"30112", "1", "30112"},         // any other length stays, with no message
        {"30112   ", "1", "30112   "},  {"", "1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(completeTypedClassCode(S(c.typed), S(c.semester)), QLatin1String(c.result));
    }
}

// Checks both ends of the range: 1 and 7 have a word, while their neighbours 0 and 8 give an empty
// string.
TEST(ClassCodeTest, ClassKindWords) {
    EXPECT_EQ(classKindWord(1), QStringLiteral("綜合日"));
    EXPECT_EQ(classKindWord(7), QStringLiteral("國中技藝"));
    EXPECT_EQ(classKindWord(0), QString());
    EXPECT_EQ(classKindWord(8), QString());
}

}  // namespace
}  // namespace lumhold::data
