// The term keys and the application title for the years the system lives through:
// ROC 89 (two digits) and ROC 115 (three digits, held in two characters).
#include "lib/session.h"
#include "lib/settings.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

namespace lumhold::lib {
namespace {

using text::Status;

// The year key keeps the last two digits, padded with a zero: 115 gives "15", 100 gives "00" and 5
// gives "05". Semester and exam take one character each.
TEST(TermKeys, TwoCharacterYearOneCharacterSemesterAndExam) {
    struct Case {
        int year, semester, exam;
        const char* gvaryear;
        const char* gvarul;
        const char* gvarexam;
    };
    const Case cases[] = {
        {89, 2, 1, "89", "2", "1"},  {115, 1, 3, "15", "1", "3"}, {100, 1, 0, "00", "1", "0"},
        {105, 2, 9, "05", "2", "9"}, {5, 1, 1, "05", "1", "1"},   {199, 2, 2, "99", "2", "2"},
    };
    for (const Case& c : cases) {
        const Result<TermKeys> t = makeTermKeys(c.year, c.semester, c.exam);
        ASSERT_TRUE(t.ok()) << c.year;
        EXPECT_EQ(t->gvaryear, QLatin1String(c.gvaryear)) << c.year;
        EXPECT_EQ(t->gvarul, QLatin1String(c.gvarul)) << c.year;
        EXPECT_EQ(t->gvarexam, QLatin1String(c.gvarexam)) << c.year;
        // The two-character key cannot tell 100 from 200 or 15 from 115, so the full year has to
        // travel beside it.
        EXPECT_EQ(t->year, c.year);
    }
}

// Each row breaks one range and leaves the other two values good. Years 0 and 200 lie just outside
// 1 to 199, semesters 0 and 3 outside 1 to 2, and exams 10 and -1 outside the single digit 0 to 9.
TEST(TermKeys, ATermTheKeysCannotHoldIsRefused) {
    const int bad[][3] = {{0, 1, 1},   {200, 1, 1},  {115, 0, 1},
                          {115, 3, 1}, {115, 1, 10}, {115, 1, -1}};
    for (const auto& b : bad) {
        EXPECT_EQ(makeTermKeys(b[0], b[1], b[2]).status().kind(), Status::Kind::InvalidArgument)
            << b[0] << " " << b[1] << " " << b[2];
    }
}

// Text and number may be mixed within one file: the year is text with blanks around it, the
// semester a number, the exam plain text. All three must still give keys.
TEST(TermKeys, FromTheSettingsAlsoWhenOlderFilesHoldThemAsText) {
    Settings s;
    s.set(QStringLiteral("s_year"), QStringLiteral(" 89 "));
    s.set(QStringLiteral("s_ul"), 2.0);
    s.set(QStringLiteral("s_exam"), QStringLiteral("1"));
    Result<TermKeys> t = termKeysFromSettings(s);
    ASSERT_TRUE(t.ok()) << qPrintable(t.status().message());
    EXPECT_EQ(t->gvaryear, QStringLiteral("89"));

    // A year with a fraction is refused rather than rounded to 115.
    s.set(QStringLiteral("s_year"), 115.5);
    EXPECT_FALSE(termKeysFromSettings(s).ok());
    // Chinese numerals are not read as digits, so this is an error and not the year 115.
    s.set(QStringLiteral("s_year"), QStringLiteral("一一五"));
    EXPECT_FALSE(termKeysFromSettings(s).ok());
    // The year is made good again first, so that the missing exam is the only fault left and the
    // message has to name it.
    s.set(QStringLiteral("s_year"), 115.0);
    s.remove(QStringLiteral("s_exam"));
    t = termKeysFromSettings(s);
    ASSERT_FALSE(t.ok());
    EXPECT_TRUE(t.status().message().contains(QStringLiteral("s_exam")));
}

// The school name loses its ASCII blanks at both ends, but an ideographic space (U+3000) stays.
// The year is padded with a blank to two places, so 5 becomes " 5" while 115 keeps its three
// digits. The provisional title differs only in a blank and a pair of parentheses around the
// school and term.
TEST(ApplicationTitle, TheTitleRule) {
    struct Case {
        const char* name;
        int year, semester, exam;
        const char* fullTitle;
        const char* title;
        const char* provisional;
    };
    const Case cases[] = {
        {"ROC 89", 89, 2, 1, "  臺灣省立桐林高級工業職業學校 ",
         "Tamrel生活輔導管理系統(學年學分版)臺灣省立桐林高級工業職業學校<89學年度第2學期第1考次>",
         "Tamrel生活輔導管理系統(學年學分版) "
         "(臺灣省立桐林高級工業職業學校<89學年度第2學期第1考次>)"},
        {"ROC 115", 115, 1, 1, "國立桐林高級工商職業學校",
         "Tamrel生活輔導管理系統(學年學分版)國立桐林高級工商職業學校<115學年度第1學期第1考次>",
         "Tamrel生活輔導管理系統(學年學分版) (國立桐林高級工商職業學校<115學年度第1學期第1考次>)"},
        {"one-digit year", 5, 1, 2, "校",
         "Tamrel生活輔導管理系統(學年學分版)校< 5學年度第1學期第2考次>",
         "Tamrel生活輔導管理系統(學年學分版) (校< 5學年度第1學期第2考次>)"},
        {"only ASCII blanks are trimmed", 115, 2, 0, "\u3000校 ",
         "Tamrel生活輔導管理系統(學年學分版)\u3000校<115學年度第2學期第0考次>",
         "Tamrel生活輔導管理系統(學年學分版) (\u3000校<115學年度第2學期第0考次>)"},
    };
    for (const Case& c : cases) {
        const Result<TermKeys> t = makeTermKeys(c.year, c.semester, c.exam);
        ASSERT_TRUE(t.ok());
        EXPECT_EQ(applicationTitle(QString::fromUtf8(c.fullTitle), *t), QString::fromUtf8(c.title))
            << c.name;
        EXPECT_EQ(provisionalApplicationTitle(QString::fromUtf8(c.fullTitle), *t),
                  QString::fromUtf8(c.provisional))
            << c.name;
    }
}

TEST(Session, FindsTheDataFolderWithoutRegardToCase) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("DATA")));
    Session s;
    s.rootFolder = dir.path();
    ScopedSession scoped(s);
    // The path must carry the spelling found on disk, not the one the program asks for.
    EXPECT_EQ(session().dataFolder(), QDir(dir.path()).filePath(QStringLiteral("DATA")));
    // No settings file exists yet, so the path falls back to the lower-case name, which is where a
    // first save would go.
    EXPECT_EQ(settingsPath(), QDir(dir.path()).filePath(QStringLiteral("sch")));

    // An installation whose settings file is spelled in capitals.
    QFile upper(QDir(dir.path()).filePath(QStringLiteral("SCH")));
    ASSERT_TRUE(upper.open(QIODevice::WriteOnly));
    upper.write("lumhold-settings 1\ns_year\tN\t115\n");
    // Closing flushes the buffered bytes; without it the read below could find an empty file.
    upper.close();
    // The same session gave "sch" a moment ago, so the path is looked up on each call and not kept
    // from the first one.
    EXPECT_EQ(settingsPath(), upper.fileName());
    const Result<Settings> read = readSettings();
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read->number(QStringLiteral("s_year")), 115.0);
}

}  // namespace
}  // namespace lumhold::lib
