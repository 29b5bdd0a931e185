// Windows-style paths: the suite root rule, the drive map file, and turning settings
// paths into Linux paths with file names matched without regard to case.
#include "text/winpath.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace lumhold::text;

namespace {

std::string S(const QString& s) {
    return s.toStdString();
}

// Opening for writing is enough to create the file; the tests that use it look at names, not
// contents.
void touch(const QString& path) {
    QFile f(path);
    // ASSERT_TRUE returns from this helper only, which is why it must return void; the calling
    // test carries on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << S(path);
}

// The bytes go out unchanged, line ends included. The QFile destructor closes the file, so it can
// be read as soon as this returns.
void writeText(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << S(path);
    f.write(text);
}

// A school's share as a drive: H: holds the data folder with a student table, J:
// holds an exported conduct table.
class SchoolDrives : public ::testing::Test {
  protected:
    // Runs before each TEST_F on a new folder, so a file added by one test is not seen by another.
    void SetUp() override {
        ASSERT_TRUE(tmp_.isValid());
        root = tmp_.path();
        ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("h/data")));
        ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("j")));
        touch(root + QStringLiteral("/h/data/scol.dbf"));
        touch(root + QStringLiteral("/h/Mixed.TXT"));
        touch(root + QStringLiteral("/j/dscou.dbf"));
        // One letter is set in upper case and the other in lower case, and J: gets a closing
        // slash, so the lookups below also prove that neither changes the result.
        map.set(u'H', root + QStringLiteral("/h"));
        map.set(u'j', root + QStringLiteral("/j/"));
    }

    // Owns the folder and deletes it with its contents when the fixture is destroyed; root is only
    // its path.
    QTemporaryDir tmp_;
    QString root;
    DriveMap map;
};

}  // namespace

// A root needs a letter, a colon, a backslash and a first folder closed by a backslash.
// "X:\A\B\C\D\prog.exe" gives "X:\A\", but "X:\A" gives nothing because its folder is not closed.
// The letter's case is kept.
TEST(SuiteRoot, IsDriveAndFirstFolder) {
    const struct {
        const char16_t* path;
        const char16_t* root;  // nullptr: none
    } cases[] = {
        {u"X:\\A\\B\\prog.exe", u"X:\\A\\"},
        {u"c:\\qorin\\prg\\main.exe", u"c:\\qorin\\"},
        {u"X:\\A\\B\\C\\D\\prog.exe", u"X:\\A\\"},
        {u"X:\\A\\", u"X:\\A\\"},
        {u"X:\\A", nullptr},
        {u"X:\\prog.exe", nullptr},
        {u"X:\\\\B\\prog.exe", nullptr},
        {u"X:A\\B\\prog.exe", nullptr},
        {u"\\\\server\\share\\a\\prog.exe", nullptr},
        {u"A\\B\\prog.exe", nullptr},
        {u"1:\\A\\B", nullptr},
        {u"/srv/qorin/prg/main", nullptr},
        {u"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(S(QString::fromUtf16(c.path)));
        const std::optional<QString> got = suiteRoot(c.path);
        if (c.root == nullptr) {
            // The value is read only when the check fails, and then there is one.
            EXPECT_FALSE(got.has_value()) << S(*got);
        } else {
            ASSERT_TRUE(got.has_value());
            EXPECT_EQ(S(*got), S(QString::fromUtf16(c.root)));
        }
    }
}

// The name must be a single entry of the folder: ".." and "data/scol.dbf" find nothing although
// both lead somewhere. Subfolders are not searched, and a missing folder gives no match rather
// than an error.
TEST_F(SchoolDrives, FindsNamesWithoutRegardToCase) {
    const struct {
        const char* folder;
        const char16_t* name;
        const char* found;  // nullptr: none
    } cases[] = {
        {"/h/data", u"scoL.dbf", "/h/data/scol.dbf"},
        {"/h/data", u"SCOL.DBF", "/h/data/scol.dbf"},
        {"/h", u"DATA", "/h/data"},
        {"/h", u"mixed.txt", "/h/Mixed.TXT"},
        {"/h", u"scol.dbf", nullptr},
        {"/h", u"..", nullptr},
        {"/h", u"data/scol.dbf", nullptr},
        {"/nowhere", u"x", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(S(QString::fromUtf16(c.name)));
        const std::optional<QString> got = findNoCase(root + QLatin1String(c.folder), c.name);
        if (c.found == nullptr) {
            EXPECT_FALSE(got.has_value()) << S(*got);
        } else {
            ASSERT_TRUE(got.has_value());
            // The path carries the spelling stored on disk, not the one asked for.
            EXPECT_EQ(S(*got), S(root + QLatin1String(c.found)));
        }
    }
}

TEST_F(SchoolDrives, ExactSpellingWinsOverOtherCase) {
    // Needs a file system that tells case apart, so that this makes a second file beside scol.dbf.
    touch(root + QStringLiteral("/h/data/SCOL.DBF"));
    EXPECT_EQ(findNoCase(root + QStringLiteral("/h/data"), u"SCOL.DBF").value(),
              root + QStringLiteral("/h/data/SCOL.DBF"));
    EXPECT_EQ(findNoCase(root + QStringLiteral("/h/data"), u"scol.dbf").value(),
              root + QStringLiteral("/h/data/scol.dbf"));
}

// Each part takes the spelling found on disk, and a part that does not exist keeps the one given,
// so a path for a new file can be built: "NEW\Sub\x.dbf" stays as typed. Here ".." may climb out
// of the start folder, as "..\J\DSCOU.DBF" does to reach /j.
TEST_F(SchoolDrives, ResolvesRelativePathsComponentWise) {
    const struct {
        const char16_t* relative;
        const char* expected;
    } cases[] = {
        {u"DATA\\SCOL.DBF", "/h/data/scol.dbf"},       {u"Data/Scol.Dbf", "/h/data/scol.dbf"},
        {u"data\\new.dbf", "/h/data/new.dbf"},         {u"NEW\\Sub\\x.dbf", "/h/NEW/Sub/x.dbf"},
        {u".\\data\\.\\scol.dbf", "/h/data/scol.dbf"}, {u"data\\..\\MIXED.txt", "/h/Mixed.TXT"},
        {u"..\\J\\DSCOU.DBF", "/j/dscou.dbf"},         {u"", "/h"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(S(QString::fromUtf16(c.relative)));
        EXPECT_EQ(S(resolveNoCase(root + QStringLiteral("/h"), c.relative)),
                  S(root + QLatin1String(c.expected)));
    }
}

// Either slash works after the drive, and "h:data" without one still starts at the drive's folder.
// Outer blanks and a closing backslash are dropped. In the row with two "..", both stop at /h, and
// since /h has no j folder the rest stays as typed.
TEST_F(SchoolDrives, TurnsSettingsPathsIntoLinuxPaths) {
    const struct {
        const char16_t* path;
        const char* expected;
    } cases[] = {
        {u"h:", "/h"},
        {u"H:\\", "/h"},
        {u"h:\\DATA\\SCOL.DBF", "/h/data/scol.dbf"},
        {u"h:data\\scol.dbf", "/h/data/scol.dbf"},
        {u"j:\\dscoU.dbf", "/j/dscou.dbf"},
        {u"J:/DSCOU.DBF", "/j/dscou.dbf"},
        {u"h:\\..\\..\\j\\dscou.dbf", "/h/j/dscou.dbf"},  // ".." stops at the drive
        {u"  h:\\data\\  ", "/h/data"},
        {u"data\\SCOL.dbf", "/h/data/scol.dbf"},  // relative to the base
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(S(QString::fromUtf16(c.path)));
        const Result<QString> got = map.toLinuxPath(c.path, root + QStringLiteral("/h"));
        ASSERT_TRUE(got.ok()) << S(got.status().toString());
        EXPECT_EQ(S(*got), S(root + QLatin1String(c.expected)));
    }
    // An absolute Linux path comes back untouched, with its blank and its closing slash; the base
    // plays no part.
    EXPECT_EQ(map.toLinuxPath(u"/etc/Some Dir/", root).value(), QStringLiteral("/etc/Some Dir/"));
}

// The kinds keep three cases apart: a drive letter with no entry is NotFound, a share or a rooted
// path without a drive is Unsupported, and an empty or blank text is InvalidArgument.
TEST_F(SchoolDrives, RefusesPathsItCannotMap) {
    const struct {
        const char16_t* path;
        Status::Kind kind;
    } cases[] = {
        {u"C:\\OXBAK\\", Status::Kind::NotFound},
        {u"a:", Status::Kind::NotFound},
        {u"\\\\server\\share\\x.dbf", Status::Kind::Unsupported},
        {u"\\data\\x.dbf", Status::Kind::Unsupported},
        {u"", Status::Kind::InvalidArgument},
        {u"   ", Status::Kind::InvalidArgument},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(S(QString::fromUtf16(c.path)));
        const Result<QString> got = map.toLinuxPath(c.path, root);
        ASSERT_FALSE(got.ok()) << S(*got);
        EXPECT_EQ(got.status().kind(), c.kind);
    }
    // The message has to name the drive, so that the user knows which entry the map lacks.
    EXPECT_TRUE(map.toLinuxPath(u"C:\\OXBAK\\", root).status().message().contains(u"C:"));
}

TEST_F(SchoolDrives, LoadsTheDriveMapFile) {
    const QString file = root + QLatin1Char('/') + QLatin1String(kDriveMapFileName);
    // Mixes a comment, an empty line, both kinds of line end and blanks around the letter and the
    // folder. A carriage return left on the folder of H: would fail the comparison below.
    writeText(file, "# school share\r\n\nh = " + (root + "/h").toUtf8() +
                        "\r\n  J:=" + (root + "/j").toUtf8() + "\n");
    const Result<DriveMap> loaded = DriveMap::load(file);
    ASSERT_TRUE(loaded.ok()) << S(loaded.status().toString());
    EXPECT_EQ(loaded->folder(u'H').value(), root + QStringLiteral("/h"));
    EXPECT_EQ(loaded->folder(u'j').value(), root + QStringLiteral("/j"));
    EXPECT_FALSE(loaded->folder(u'C').has_value());
    // Checks the loaded map end to end: the drive comes from the file, then the rest is matched
    // without regard to case.
    EXPECT_EQ(loaded->toLinuxPath(u"H:\\Data\\Scol.dbf", root).value(),
              root + QStringLiteral("/h/data/scol.dbf"));

    // A file that is absent is NotFound, unlike one with bad lines, which is Corruption in the
    // next test.
    const Result<DriveMap> missing = DriveMap::load(root + QStringLiteral("/none"));
    EXPECT_EQ(missing.status().kind(), Status::Kind::NotFound);
    EXPECT_TRUE(missing.status().message().contains(root + QStringLiteral("/none")));
}

TEST(DriveMapFile, RefusesBadLinesNamingFileAndLine) {
    const struct {
        const char* name;
        const char16_t* text;
        const char16_t* line;
    } cases[] = {
        {"no equals sign", u"H /srv/h", u"第 1 行"},
        {"two letters", u"\nHH=/srv/h", u"第 2 行"},
        {"digit", u"1=/srv/h", u"第 1 行"},
        {"relative folder", u"H=srv/h", u"第 1 行"},
        {"windows folder", u"H=C:\\x", u"第 1 行"},
        {"letter twice", u"h=/a\n# x\nH=/b", u"第 3 行"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The text is passed in directly; the path serves to name the file in the message.
        const Result<DriveMap> r = DriveMap::parse(c.text, QStringLiteral("/suite/drives"));
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.status().kind(), Status::Kind::Corruption);
        EXPECT_TRUE(r.status().message().contains(u"/suite/drives")) << S(r.status().message());
        EXPECT_TRUE(r.status().message().contains(QString::fromUtf16(c.line)))
            << S(r.status().message());
    }
    // An empty text is a valid map without drives, not an error.
    EXPECT_TRUE(DriveMap::parse(u"", QStringLiteral("x")).value().isEmpty());
}
