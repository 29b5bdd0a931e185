// The settings file: its types, older files that hold numbers as text, defaults,
// settings this system does not know, whole-file saves and damaged or missing files.
#include "lib/settings.h"
#include "lib/session.h"
#include "lib/settings_catalog.h"
#include "text/clock.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace lumhold::lib {
namespace {

using text::Status;

// A suite root of its own for each test, with the session pointing at it.
class SettingsFile : public ::testing::Test {
  protected:
    // The session has to point at the folder before a test calls writeRaw or readRaw, because both
    // find the file through settingsPath.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        Session s;
        s.rootFolder = dir_.path();
        scoped_.emplace(std::move(s));
    }

    // Puts bytes on disk without going through Settings, so a test can set up content that the
    // program's own writer would not produce. The file is closed on return, so a following read
    // sees all of it.
    void writeRaw(const QByteArray& bytes) {
        QFile f(settingsPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    QByteArray readRaw() {
        QFile f(settingsPath());
        // EXPECT is used because ASSERT returns without a value and cannot compile in a function
        // that returns one.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    // Declared before the session so that it is destroyed after it, and the session never points
    // at a removed folder.
    QTemporaryDir dir_;
    std::optional<ScopedSession> scoped_;
};

// The values are chosen to strain the format: blanks at both ends, characters the file itself uses
// as separators, empty text, a fraction, a negative number and a null date.
TEST_F(SettingsFile, EveryTypeComesBackAsItWasWritten) {
    Settings s;
    s.set(QStringLiteral("s_ttl"), QStringLiteral("  國立桐林高級工商職業學校  "));
    s.set(QStringLiteral("s_wdir"), QStringLiteral("h:\\sltcor.dbf"));
    // This holds a tab, a line feed and a carriage return, then a backslash followed by the letter
    // n. The last pair must come back as two characters and not as a line feed, so the backslash
    // itself has to be escaped too.
    s.set(QStringLiteral("s_odd"), QStringLiteral("tab\there\nnew line\r\\n"));
    s.set(QStringLiteral("s_ttl_m"), QString(20, QLatin1Char(' ')));
    s.set(QStringLiteral("s_empty"), QString());
    s.set(QStringLiteral("s_year"), 115.0);
    s.set(QStringLiteral("s_awpu3"), 0.5);
    s.set(QStringLiteral("s_neg"), -3.0);
    s.set(QStringLiteral("s_awdate"), QDate(2026, 1, 20));
    s.set(QStringLiteral("s_nodate"), QDate());
    ASSERT_TRUE(s.write(settingsPath()).ok());

    const Result<Settings> back = readSettings();
    ASSERT_TRUE(back.ok()) << qPrintable(back.status().toString());
    // Comparing the whole set also catches a setting that was lost, added or given another type.
    EXPECT_EQ(*back, s);
    EXPECT_EQ(back->text(QStringLiteral("S_TTL")), QStringLiteral("  國立桐林高級工商職業學校  "))
        << "names are matched without regard to case";
    EXPECT_EQ(back->number(QStringLiteral("s_awpu3")), 0.5);
    EXPECT_EQ(back->date(QStringLiteral("s_nodate")), QDate());
    EXPECT_EQ(back->text(QStringLiteral("s_year")), std::nullopt) << "a number is no text";
    // The raw bytes are checked as well, since a round trip alone would pass with any format that
    // reads its own output. A whole number is written without a decimal point, and a date in ISO
    // order.
    EXPECT_TRUE(readRaw().contains("s_year\tN\t115\n"));
    EXPECT_TRUE(readRaw().contains("s_awdate\tD\t2026-01-20\n"));
}

TEST_F(SettingsFile, NumbersHeldAsTextAreReadAsTheNumberTheyBeginWith) {
    writeRaw(
        "lumhold-settings 1\n"
        "s_pind\tC\t8\n"
        "s_dinw\tC\t  6 days\n"
        "s_awpu1\tC\tnine\n"
        "s_abs1\tC\t-1.5x\n"
        "s_limit\tC\t25\n"
        "s_other\tC\t7\n");
    const Result<Settings> s = readSettings();
    ASSERT_TRUE(s.ok());
    struct Case {
        const char* name;
        std::optional<double> number;
        std::optional<double> orDefault;
    };
    // Where text is accepted for a number, the leading part counts: "  6 days" gives 6 and "-1.5x"
    // gives -1.5. Text without a leading number, such as "nine", gives 0 and not an absent value.
    // For s_other both calls come back empty, as it has no default either.
    const Case cases[] = {
        {"s_pind", 8, 8},
        {"s_dinw", 6, 6},
        {"s_awpu1", 0, 0},
        {"s_abs1", -1.5, -1.5},
        // s_limit is not one of the settings older files hold as text: its default.
        {"s_limit", std::nullopt, 21},
        {"s_other", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(s->number(QLatin1String(c.name)), c.number) << c.name;
        EXPECT_EQ(s->numberOrDefault(QLatin1String(c.name)), c.orDefault) << c.name;
    }
}

TEST(LeadingNumber, ReadsTheNumberATextBeginsWith) {
    struct Case {
        const char* text;
        double number;
    };
    // Only leading blanks are skipped, so a tab before the 7 gives 0, and a blank between sign and
    // digit does the same. Exponents are not read: "1e3" stops at the e and gives 1. A leading
    // zero does not mean octal, so "08" is 8.
    const Case cases[] = {{"8", 8},   {"  12abc", 12}, {"abc", 0},   {"", 0},
                          {"-3", -3}, {"+4", 4},       {"2.5", 2.5}, {".5", 0.5},
                          {"1e3", 1}, {"\t7", 0},      {"08", 8},    {"- 3", 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(leadingNumber(QString::fromUtf8(c.text)), c.number) << c.text;
    }
}

TEST_F(SettingsFile, MissingSettingsGetTheirDefaults) {
    // The default of s_awdate is the current day, so the clock is pinned to make the expected date
    // fixed.
    text::PinnedClock clock(QDate(2026, 3, 2));
    // Both settings are present but with the wrong type. They must be treated like missing ones:
    // the text 115/01/20 is not parsed as a date, and the number 3 is not turned into text.
    writeRaw("lumhold-settings 1\ns_ttl_m\tN\t3\ns_awdate\tC\t115/01/20\n");
    const Result<Settings> s = readSettings();
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(s->numberOrDefault(QStringLiteral("s_limit")), 21);
    EXPECT_EQ(s->numberOrDefault(QStringLiteral("s_dhsco")), 98);
    EXPECT_EQ(s->numberOrDefault(QStringLiteral("s_a2u_lim")), 55);
    EXPECT_EQ(s->numberOrDefault(QStringLiteral("s_abs9")), 0);
    EXPECT_EQ(s->numberOrDefault(QStringLiteral("s_a2p")), 80);
    EXPECT_EQ(s->numberOrDefault(QStringLiteral("s_a4p")), 20);
    EXPECT_EQ(s->numberOrDefault(QStringLiteral("s_vac_ful")), 1);
    EXPECT_EQ(s->textOrDefault(QStringLiteral("s_ttl_m")), QString(20, QLatin1Char(' ')))
        << "a number where text belongs";
    EXPECT_EQ(s->dateOrDefault(QStringLiteral("s_awdate")), QDate(2026, 3, 2))
        << "text where a date belongs";
    EXPECT_EQ(s->textOrDefault(QStringLiteral("s_ttl")), std::nullopt) << "no default";
    // A setting that is missing and has no default gives no value, so a caller cannot mistake it
    // for 0.
    EXPECT_EQ(s->numberOrDefault(QStringLiteral("s_year")), std::nullopt);
}

// Covers the outcomes of the conversion side by side: text read as a number (s_pind becomes 8),
// text without a number (s_xbas becomes 0), text replaced by the default (s_abs9 becomes 0
// although it held 4), and values of the right type left alone.
TEST_F(SettingsFile, TheSettingsFormsConversionOfAnOlderFile) {
    text::PinnedClock clock(QDate(2026, 3, 2));
    writeRaw(
        "lumhold-settings 1\n"
        "s_pind\tC\t8\n"
        "s_xbas\tC\tabc\n"
        "s_abs9\tC\t4\n"
        "s_dhsco\tN\t95\n"
        "s_ttl\tC\t 校名 \n"
        "s_sflog\tC\tkept\n");
    Result<Settings> s = readSettings();
    ASSERT_TRUE(s.ok());
    // Taken before the conversion, so that the comparison at the end can show that only the object
    // in memory changed.
    const QByteArray before = readRaw();
    convertOlderValues(*s);
    EXPECT_EQ(s->value(QStringLiteral("s_pind")), SettingValue(8.0));
    EXPECT_EQ(s->value(QStringLiteral("s_xbas")), SettingValue(0.0));
    EXPECT_EQ(s->value(QStringLiteral("s_abs1")), SettingValue(0.0)) << "missing";
    EXPECT_EQ(s->value(QStringLiteral("s_abs9")), SettingValue(0.0)) << "text: the default";
    EXPECT_EQ(s->value(QStringLiteral("s_dhsco")), SettingValue(95.0)) << "a number stays";
    EXPECT_EQ(s->value(QStringLiteral("s_limit")), SettingValue(21.0));
    EXPECT_EQ(s->value(QStringLiteral("s_a2u_lim")), SettingValue(55.0));
    EXPECT_EQ(s->value(QStringLiteral("s_ttl_m")), SettingValue(QString(20, QLatin1Char(' '))));
    EXPECT_EQ(s->value(QStringLiteral("s_awdate")), SettingValue(QDate(2026, 3, 2)));
    // Text that already has the right type keeps its outer blanks; the conversion does not tidy
    // it.
    EXPECT_EQ(s->value(QStringLiteral("s_ttl")), SettingValue(QStringLiteral(" 校名 ")));
    EXPECT_EQ(s->value(QStringLiteral("s_sflog")), SettingValue(QStringLiteral("kept")));
    EXPECT_FALSE(s->contains(QStringLiteral("s_abs_a")))
        << "the forms' own options stay as they are";
    EXPECT_FALSE(s->contains(QStringLiteral("s_exam"))) << "carried settings too";
    EXPECT_EQ(readRaw(), before) << "converting writes nothing";
}

TEST_F(SettingsFile, SettingsThisSystemDoesNotReadSurviveEverySaveUnchanged) {
    writeRaw(
        "lumhold-settings 1\n"
        "s_sttl\tC\t舊校名\n"
        "s_ttl\tC\t新校名\n"
        "s_e_new\tN\t3\n"
        "zz_other_module\tD\t2020-02-29\n"
        "s_sflog\tC\t\n");
    // The flag is not in the file yet, so it is added at the end, stored as the number 1.
    ASSERT_TRUE(setFlag(QStringLiteral("s_pcent"), true).ok());
    // An existing setting is changed where it stands, so s_ttl keeps its place between its
    // neighbours.
    ASSERT_TRUE(changeSettings([](Settings& s) {
                    s.set(QStringLiteral("s_ttl"), QStringLiteral("改"));
                }).ok());
    // The comparison covers the whole file byte for byte, so the order of the lines, settings of
    // other modules and the empty text of s_sflog must all pass through two saves unharmed.
    EXPECT_EQ(readRaw(),
              "lumhold-settings 1\n"
              "s_sttl\tC\t舊校名\n"
              "s_ttl\tC\t改\n"
              "s_e_new\tN\t3\n"
              "zz_other_module\tD\t2020-02-29\n"
              "s_sflog\tC\t\n"
              "s_pcent\tN\t1\n");
}

TEST_F(SettingsFile, OptionControlsSaveTheDefaultAtOnceOnlyWhereMarked) {
    writeRaw("lumhold-settings 1\ns_year\tN\t115\n");
    // The setting is missing. Its default, true, is returned and also written to the file by this
    // read.
    const Result<bool> early = readFlag(QStringLiteral("s_abs_a"));
    ASSERT_TRUE(early.ok());
    EXPECT_TRUE(*early);
    // This default is returned but not written, which is why s_vac_ful does not appear in the file
    // compared below.
    const Result<bool> fill = readFlag(QStringLiteral("s_vac_ful"));
    ASSERT_TRUE(fill.ok());
    EXPECT_TRUE(*fill);
    // Here the caller supplies the default. It is saved as text, the type of the value passed in.
    const Result<SettingValue> wdir =
        readOption(QStringLiteral("s_wdir"), SettingValue(QStringLiteral("h:")));
    ASSERT_TRUE(wdir.ok());
    EXPECT_EQ(*wdir, SettingValue(QStringLiteral("h:")));
    EXPECT_EQ(readRaw(), "lumhold-settings 1\ns_year\tN\t115\ns_abs_a\tN\t1\ns_wdir\tC\th:\n");

    // Once a value is stored it wins over the default, even when it is false.
    ASSERT_TRUE(setFlag(QStringLiteral("s_abs_a"), false).ok());
    const Result<bool> off = readFlag(QStringLiteral("s_abs_a"));
    ASSERT_TRUE(off.ok());
    EXPECT_FALSE(*off);

    // With neither a stored value nor a default from the catalog or the caller, there is nothing
    // to return, so the call is an error.
    const Result<SettingValue> none = readOption(QStringLiteral("s_ttl"));
    EXPECT_EQ(none.status().kind(), Status::Kind::InvalidArgument);
}

TEST_F(SettingsFile, ASaveReplacesTheWholeFile) {
    // The old file is far longer than the new one, so bytes left over from writing on top of it
    // would show in the comparison.
    writeRaw(QByteArray("lumhold-settings 1\ns_ttl\tC\t") + QByteArray(5000, 'x') + "\n");
    Settings s;
    s.set(QStringLiteral("s_ul"), 2.0);
    ASSERT_TRUE(saveSettings(s).ok());
    EXPECT_EQ(readRaw(), "lumhold-settings 1\ns_ul\tN\t2\n");
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{QStringLiteral("sch")})
        << "no temporary file is left beside it";
}

TEST_F(SettingsFile, ASaveThatCannotFinishLeavesTheOldFileWhole) {
    // A folder where the file should be: the new file cannot be renamed over it.
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("sch")));
    Settings s;
    s.set(QStringLiteral("s_ul"), 2.0);
    const Status blocked = saveSettings(s);
    EXPECT_EQ(blocked.kind(), Status::Kind::IOError);
    EXPECT_TRUE(blocked.message().contains(settingsPath())) << qPrintable(blocked.message());

    // The parent folders do not exist, and a save does not create them.
    const Status nowhere = s.write(dir_.filePath(QStringLiteral("no/such/folder/sch")));
    EXPECT_EQ(nowhere.kind(), Status::Kind::IOError);
    // The listing takes files only, so the folder named sch does not count. An empty list shows
    // that neither failed save left a partly written file in view.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList());
}

TEST_F(SettingsFile, AMissingFileIsNotFound) {
    const Result<Settings> s = readSettings();
    EXPECT_EQ(s.status().kind(), Status::Kind::NotFound);
    EXPECT_TRUE(s.status().message().contains(settingsPath()));
    // A change reads the file first and passes that failure on, so the program cannot replace a
    // missing file with one that holds a single setting.
    EXPECT_EQ(changeSettings([](Settings&) {}).kind(), Status::Kind::NotFound)
        << "a change never makes a file from nothing";
    EXPECT_FALSE(QFile::exists(settingsPath()));
}

TEST_F(SettingsFile, ADamagedFileIsAClearError) {
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* mentions;
    };
    const Case cases[] = {
        {"empty file", "", "第一行"},
        {"another format", "s_ttl = abc\n", "第一行"},
        {"cut in the middle of a line", "lumhold-settings 1\ns_ttl\tC", "第 2 行"},
        {"unknown type", "lumhold-settings 1\ns_ttl\tX\tabc\n", "第 2 行"},
        {"bad number", "lumhold-settings 1\n\ns_year\tN\t11五\n", "第 3 行"},
        {"not finite", "lumhold-settings 1\ns_year\tN\tinf\n", "第 2 行"},
        {"bad date", "lumhold-settings 1\ns_awdate\tD\t2026-02-30\n", "第 2 行"},
        {"bad escape", "lumhold-settings 1\ns_ttl\tC\ta\\qb\n", "第 2 行"},
        {"bad name", "lumhold-settings 1\ns ttl\tC\tabc\n", "第 2 行"},
        {"twice", "lumhold-settings 1\ns_ul\tN\t1\nS_UL\tN\t2\n", "第 3 行"},
        {"not UTF-8", "lumhold-settings 1\ns_ttl\tC\t\xae\xd5\n", "UTF-8"},
    };
    for (const Case& c : cases) {
        writeRaw(c.bytes);
        const Result<Settings> s = readSettings();
        ASSERT_FALSE(s.ok()) << c.name;
        EXPECT_EQ(s.status().kind(), Status::Kind::Corruption) << c.name;
        // The message has to name the file as well as the fault, since it is what a person gets to
        // find and mend it.
        EXPECT_TRUE(s.status().message().contains(settingsPath())) << c.name;
        EXPECT_TRUE(s.status().message().contains(QString::fromUtf8(c.mentions)))
            << c.name << ": " << qPrintable(s.status().message());
    }
}

TEST_F(SettingsFile, WindowsLineEndsAreRead) {
    // The carriage return belongs to the line end and is dropped, but the blank before it is part
    // of the value and must stay.
    writeRaw("lumhold-settings 1\r\ns_ttl\tC\t校名 \r\ns_ul\tN\t1\r\n");
    const Result<Settings> s = readSettings();
    ASSERT_TRUE(s.ok()) << qPrintable(s.status().toString());
    EXPECT_EQ(s->text(QStringLiteral("s_ttl")), QStringLiteral("校名 "));
}

TEST(SettingCatalog, EverySettingHasATypeItsDefaultHolds) {
    int count = 0;
    for (const SettingInfo& info : settingCatalog()) {
        ++count;
        EXPECT_TRUE(info.name.startsWith(QLatin1String("s_"))) << qPrintable(info.name);
        // The address is compared, not the content, so the look-up must return the catalog's own
        // entry. Two entries whose names differ only in case would fail here, because one search
        // can return only one of them.
        EXPECT_EQ(findSetting(info.name.toUpper()), &info);
        // An entry without a default may lack a type too, so both are looked into only when a
        // default is declared.
        if (info.defaultKind != DefaultKind::None) {
            ASSERT_TRUE(info.type.has_value()) << qPrintable(info.name);
            EXPECT_EQ(typeOf(*defaultOf(info)), *info.type) << qPrintable(info.name);
        }
    }
    // The fixed count makes adding or removing an entry a deliberate step: this number has to
    // change with the catalog.
    EXPECT_EQ(count, 50);
}

}  // namespace
}  // namespace lumhold::lib
