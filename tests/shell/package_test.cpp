// The backup form: its defaults and date stamp, the archiver's argument list as a
// stand-in archiver on the PATH records it, the failures the form now reports, the
// folder button, and one run of the real arj whose archive lists the data files.
#include "shell/package.h"
#include "shell/package_widget.h"

#include "lib/qt_ui.h"
#include "lib/session.h"
#include "lib/settings.h"
#include "lib/ui.h"
#include "message_print.h"
#include "text/clock.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>

namespace lumhold::shell {
namespace {

// Boxes and dialogs answer from the script; programs really run.
class RunningUi : public lib::ScopedScriptedUi {
  public:
    lib::ProgramResult runProgram(const lib::ProgramRequest& r) override {
        // Noted before the run, so a request is on record even when the program cannot be started.
        calls.emplace_back(r);
        return lib::qtUi().runProgram(r);
    }
};

// Records each run's arguments, one a line, then "--"; makes the archive (its third
// argument) unless told not to; ends with the exit status it is told.
const QByteArray kStandInArchiver =
    "#!/bin/sh\n"
    "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$STANDIN_LOG\"; done\n"
    "echo -- >> \"$STANDIN_LOG\"\n"
    "[ -n \"$STANDIN_NOFILE\" ] || echo \"archive of $4\" > \"$3\"\n"
    "exit ${STANDIN_EXIT:-0}\n";

QByteArray readAll(const QString& path) {
    QFile f(path);
    // A missing file and an empty one both read as empty bytes, so a log that was never written
    // counts as no runs.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    // Creates the missing parent folders, so a test that writes an archive this way has its backup
    // folder too.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// A suite root with a data folder of three table files, drives C and H mapped to its
// own folders, and a school's settings without `s_wdir`; today is 115/07/10.
class PackageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid() && bin.isValid());
        lib::Session s;
        s.rootFolder = root.path();
        session = std::make_unique<lib::ScopedSession>(s);
        writeFile(root.filePath("data/class.dbf"), "class table");
        writeFile(root.filePath("data/class.fpt"), "class memos");
        writeFile(root.filePath("data/scou.dbf"), "seat lists");
        // One drive a line, as letter, equals sign and folder: a path on C: lands in disk/c below
        // the root, and one on H: in disk/h.
        writeFile(root.filePath("drives"), "C=" + root.filePath("disk/c").toUtf8() +
                                               "\nH=" + root.filePath("disk/h").toUtf8() + "\n");
        // Only the folder for H is made. Drive C's is left out, so a test that wants a backup
        // folder must create it, and one that wants it missing need do nothing.
        QDir().mkpath(root.filePath("disk/h"));
        lib::Settings school;
        school.set("s_year", 115.0);
        school.set("s_ul", 1.0);
        school.set("s_exam", 1.0);
        ASSERT_TRUE(school.write(lib::settingsPath()).ok());
        savedPath = qgetenv("PATH");
    }

    void TearDown() override {
        // The environment belongs to the whole process, so a changed PATH or a leftover STANDIN
        // variable would reach the tests that follow.
        qputenv("PATH", savedPath);
        for (const char* name : {"STANDIN_LOG", "STANDIN_EXIT", "STANDIN_NOFILE"}) {
            qunsetenv(name);
        }
    }

    // Puts the stand-in archiver first on the PATH.
    void useStandIn() {
        writeFile(bin.filePath("arj"), kStandInArchiver);
        // A newly written file has no execute permission, and without it the script could not be
        // started as a program.
        QFile::setPermissions(bin.filePath("arj"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Being first on the PATH hides an installed arj. The log's place goes through the
        // environment, which the script inherits.
        qputenv("PATH", bin.path().toUtf8() + ":" + savedPath);
        qputenv("STANDIN_LOG", log().toUtf8());
    }
    QString log() const { return bin.filePath("args.log"); }
    QStringList recordedRuns() const {
        // The script ends each run with a line \"--\", so splitting there gives one string a run,
        // such as \"a\\n-je\\nARCHIVE\\nSOURCE\\n\". An argument that itself ended in \"--\" would
        // break a run in two.
        QStringList runs = QString::fromUtf8(readAll(log())).split("--\n", Qt::SkipEmptyParts);
        return runs;
    }

    QString backupFolder() const { return root.filePath("disk/c/OXBAK"); }
    // The name comes from the pinned day: 2026 less 1911 is 115, whose last two digits are 15,
    // followed by month 07 and day 10.
    QString archive() const { return root.filePath("disk/c/OXBAK/150710.EXE"); }
    lib::Settings settings() const { return *lib::Settings::read(lib::settingsPath()); }

    QTemporaryDir root;
    QTemporaryDir bin;
    // A pointer because the session needs the root's path and is made in SetUp. Declared after
    // `root`, it is destroyed before the folder is removed.
    std::unique_ptr<lib::ScopedSession> session;
    text::PinnedClock clock{QDate(2026, 7, 10)};
    QByteArray savedPath;
};

TEST(PackageDateStamp, IsTheKeyDateWithoutItsSlashes) {
    const struct {
        QDate date;
        const char* stamp;
    } cases[] = {
        {QDate(2000, 7, 10), "890710"},   // ROC 89
        {QDate(2026, 7, 10), "150710"},   // ROC 115: the year modulo 100
        {QDate(2011, 1, 5), "000105"},    // ROC 100
        {QDate(2010, 12, 31), "991231"},  // ROC 99
    };
    for (const auto& c : cases) {
        // Always six digits: two each for year, month and day, padded with zeros. ROC 100 becomes
        // \"00\", so 2011/1/5 gives \"000105\", which sorts before the \"991231\" of five days
        // earlier.
        EXPECT_EQ(dateStamp(c.date), QLatin1String(c.stamp)) << c.date.toString().toStdString();
    }
}

TEST_F(PackageTest, OpensWithTodaysDefaultsAndSavesTheMissingWebSource) {
    lib::ScopedScriptedUi ui;
    const text::Result<Package> f = Package::open();
    ASSERT_TRUE(f) << f.status().toString().toStdString();
    // The output box keeps the drive-letter form, while the source below is already the real
    // folder; the letter is mapped when the backup runs.
    EXPECT_EQ(f->output, "C:\\OXBAK\\150710.EXE");
    EXPECT_EQ(f->source, root.filePath("data/*.*"));
    EXPECT_FALSE(f->velunor);
    EXPECT_EQ(f->webOutput, "C:\\IRBAK\\150710.EXE");
    EXPECT_EQ(f->webSource, "h:\\sltcor.dbf");
    // Opening the form has a lasting effect: the default for the missing setting is written to the
    // settings file at once, without a box.
    EXPECT_EQ(settings().text("s_wdir"), "h:\\sltcor.dbf");
    EXPECT_TRUE(ui.calls.empty());
}

TEST_F(PackageTest, KeepsAStoredWebFolderAndReplacesOneThatIsNotText) {
    ASSERT_TRUE(lib::setOption("s_wdir", QStringLiteral("D:\\web\\")).ok());
    EXPECT_EQ(Package::open()->webSource, "D:\\web\\");
    // A number under `s_wdir` is treated like a missing value: the default replaces it both in the
    // form and in the file.
    ASSERT_TRUE(lib::setOption("s_wdir", 3.0).ok());
    EXPECT_EQ(Package::open()->webSource, "h:\\sltcor.dbf");
    EXPECT_EQ(settings().text("s_wdir"), "h:\\sltcor.dbf");
}

TEST_F(PackageTest, StartsTheArchiverWithItsFourArgumentsEachWhole) {
    useStandIn();
    // Both target folders are made beforehand, since a run does not create a missing one but
    // reports it.
    QDir().mkpath(backupFolder());
    QDir().mkpath(root.filePath("disk/c/IRBAK"));
    QDir().mkpath(root.filePath("disk/h/web data"));
    RunningUi ui;
    Package f = *Package::open();
    f.velunor = true;
    f.webSource = QStringLiteral("  h:\\web data\\*.* ");  // typed, with blanks around it
    ASSERT_TRUE(f.run()) << ui.messageTexts().join('\n').toStdString();

    const QString webArchive = root.filePath("disk/c/IRBAK/150710.EXE");
    // The blanks around the typed source are gone, the one inside \"web data\" is kept, and the
    // lower-case h: finds drive H. Each argument has its own line, which shows that the blank did
    // not split it. The data archive is made before the web archive.
    EXPECT_EQ(recordedRuns(),
              QStringList(
                  {"a\n-je\n" + archive() + "\n" + root.filePath("data/*.*") + "\n",
                   "a\n-je\n" + webArchive + "\n" + root.filePath("disk/h/web data") + "/*.*\n"}));
    const std::vector<lib::ProgramRequest> runs = ui.callsOf<lib::ProgramRequest>();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].program, "arj");
    EXPECT_TRUE(runs[0].wait);
    EXPECT_TRUE(QFile::exists(archive()));
    EXPECT_TRUE(QFile::exists(webArchive));
    EXPECT_TRUE(ui.messages().empty());
    // Text typed into the second source box is for this run only.
    EXPECT_EQ(settings().text("s_wdir"), "h:\\sltcor.dbf");
}

TEST_F(PackageTest, IgnoresTheSecondPairWhenVelunorIsNotTicked) {
    useStandIn();
    QDir().mkpath(backupFolder());
    RunningUi ui;
    Package f = *Package::open();
    // An unmapped drive and an empty source would each refuse the run if this pair were looked at;
    // success shows that it is skipped entirely.
    f.webOutput = QStringLiteral("Q:\\nowhere.EXE");
    f.webSource.clear();
    EXPECT_TRUE(f.run());
    EXPECT_EQ(recordedRuns().size(), 1);
}

TEST_F(PackageTest, ASecondBackupOfTheDayAsksAndReplacesTheFirstArchive) {
    useStandIn();
    writeFile(archive(), "this morning's backup");
    {
        RunningUi ui;
        ui.answers = {lib::Answer::No};
        Package f = *Package::open();
        // Answering No is not a failure: run() returns true, yet no archiver is started and the
        // old archive keeps its bytes.
        EXPECT_TRUE(f.run());
        EXPECT_EQ(ui.messageTexts(),
                  QStringList{"C:\\OXBAK\\150710.EXE 已經存在，要更新這個備份檔嗎?"});
        EXPECT_TRUE(recordedRuns().isEmpty());
        EXPECT_EQ(readAll(archive()), "this morning's backup");
    }
    RunningUi ui;
    ui.answers = {lib::Answer::Yes};
    Package f = *Package::open();
    EXPECT_TRUE(f.run());
    EXPECT_EQ(recordedRuns().size(), 1);
    EXPECT_EQ(readAll(archive()), "archive of " + root.filePath("data/*.*").toUtf8() + "\n");
    // The folder holds the one archive and nothing else, so an update may leave no working copy or
    // renamed old file beside it.
    EXPECT_EQ(QDir(backupFolder()).entryList(QDir::Files), QStringList{"150710.EXE"});
}

// Before, the form closed as after a good run whatever the archiver did.
TEST_F(PackageTest, ReportsAFailedBackupAndStaysOpen) {
    useStandIn();
    struct Case {
        const char* name;
        const char* exit;
        bool noFile;
        bool makeFolder;
        QString text;
    };
    // Any exit status but 0 counts as a failure, 1 as well as 2. Status 0 is not enough either:
    // the archive must exist. When the folder is missing, the message speaks of the folder and not
    // of the exit status 6.
    const Case cases[] = {
        {"archiver error", "2", false, true,
         "打包失敗：壓縮程式 arj 的結束碼是 2，沒有做出完整的 C:\\OXBAK\\150710.EXE。"},
        {"archiver warning", "1", false, true,
         "打包失敗：壓縮程式 arj 的結束碼是 1，沒有做出完整的 C:\\OXBAK\\150710.EXE。"},
        {"no archive left", "0", true, true,
         "打包失敗：壓縮程式結束了，卻找不到 C:\\OXBAK\\150710.EXE。"},
        {"no backup folder", "6", true, false,
         "打包失敗：C:\\OXBAK\\150710.EXE 的資料夾 " + backupFolder() +
             " 不存在，請先建立它或改用其他檔名。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's folder, so that no old archive can bring up the question
        // about replacing it and each case sees one box.
        QDir(root.filePath("disk/c")).removeRecursively();
        if (c.makeFolder) {
            QDir().mkpath(backupFolder());
        }
        qputenv("STANDIN_EXIT", c.exit);
        if (c.noFile) {
            qputenv("STANDIN_NOFILE", "1");
        } else {
            // The script tests whether this variable has a value, so it must be removed again or
            // the next case would make no archive either.
            qunsetenv("STANDIN_NOFILE");
        }
        RunningUi ui;
        Package f = *Package::open();
        EXPECT_FALSE(f.run());
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(ui.messages()[0],
                  (lib::Message{"訊息視窗", lib::Icon::Stop, lib::Buttons::Ok, c.text}));
        // Nothing that looks like a backup is left behind.
        EXPECT_FALSE(QFile::exists(archive()));
    }
}

TEST_F(PackageTest, AFailedUpdateKeepsTheDaysFirstArchive) {
    useStandIn();
    writeFile(archive(), "this morning's backup");
    qputenv("STANDIN_EXIT", "2");
    RunningUi ui;
    Package f = *Package::open();
    EXPECT_FALSE(f.run());
    EXPECT_EQ(readAll(archive()), "this morning's backup");
    EXPECT_EQ(QDir(backupFolder()).entryList(QDir::Files), QStringList{"150710.EXE"});
}

TEST_F(PackageTest, ReportsAnArchiverThatCannotStart) {
    qputenv("PATH", bin.path().toUtf8());  // no arj there
    QDir().mkpath(backupFolder());
    RunningUi ui;
    Package f = *Package::open();
    EXPECT_FALSE(f.run());
    ASSERT_EQ(ui.messages().size(), 1u);
    // Only the start of the message is fixed; whatever follows it is left open.
    EXPECT_TRUE(ui.messages()[0].text.startsWith("無法啟動壓縮程式 arj，資料沒有打包。"))
        << ui.messages()[0].text.toStdString();
}

TEST_F(PackageTest, RefusesEmptyBoxesAndUnmappedDrivesBeforeStartingAnything) {
    useStandIn();
    const struct {
        QString output;
        QString source;
        QString text;
    } cases[] = {
        {"  ", "x", "輸出檔名不可以是空白"},
        {"C:\\OXBAK\\1.EXE", " ", "來源目錄與檔案不可以是空白"},
        {"Q:\\1.EXE", "x", "無法使用路徑 Q:\\1.EXE：磁碟 Q: 沒有對應的資料夾（路徑 Q:\\1.EXE）"},
    };
    // Each case spoils one box, so the single message shows which check spoke. Blanks alone count
    // as empty, and a drive letter without a mapping stops the run before a program is requested.
    for (const auto& c : cases) {
        lib::ScopedScriptedUi ui;
        Package f = *Package::open();
        f.output = c.output;
        f.source = c.source;
        EXPECT_FALSE(f.run());
        EXPECT_EQ(ui.messageTexts(), QStringList{c.text});
        EXPECT_TRUE(ui.callsOf<lib::ProgramRequest>().empty());
    }
}

TEST_F(PackageTest, TheFolderButtonStoresAChosenFolderAndACancelEmptiesTheBox) {
    lib::ScopedScriptedUi ui;
    // Two answers in order: a chosen folder, then a cancelled dialog, which is an absent value.
    ui.folders = {root.filePath("disk/h"), std::nullopt};
    Package f = *Package::open();
    EXPECT_TRUE(f.pickFolder());
    EXPECT_EQ(ui.callsOf<lib::FolderRequest>()[0].prompt, "請選擇網站資料庫的磁碟目錄");
    // A slash is added to the chosen folder, and the same text goes into the box and the settings.
    EXPECT_EQ(f.webSource, root.filePath("disk/h") + "/");
    EXPECT_EQ(settings().text("s_wdir"), root.filePath("disk/h") + "/");

    // Cancelling still returns true. It empties the box for this form but leaves the stored folder
    // as it was, so the two differ from here on.
    EXPECT_TRUE(f.pickFolder());
    EXPECT_EQ(f.webSource, "");
    EXPECT_EQ(settings().text("s_wdir"), root.filePath("disk/h") + "/");
}

TEST_F(PackageTest, TheWindowEnablesTheSecondArchiveByTheCheckBoxAndClosesAfterARun) {
    useStandIn();
    QDir().mkpath(backupFolder());
    RunningUi ui;
    std::unique_ptr<QWidget> w = PackageWindow::create();
    ASSERT_NE(w, nullptr);
    // create() returns a plain QWidget; the cast relies on it having built a PackageWindow, and
    // the null check above must come first.
    auto* form = static_cast<PackageWindow*>(w.get());
    EXPECT_EQ(form->windowTitle(), "資料打包視窗");
    EXPECT_EQ(form->runButton()->text(), "開始打包(&G)");
    EXPECT_EQ(form->folderButton()->toolTip(), "選擇檔案後自動開啟");
    EXPECT_EQ(form->webSourceBox()->text(), "h:\\sltcor.dbf");
    // The casts give the three different controls one common type, which the braced list needs.
    for (QWidget* c :
         {static_cast<QWidget*>(form->webOutputBox()), static_cast<QWidget*>(form->webSourceBox()),
          static_cast<QWidget*>(form->folderButton())}) {
        EXPECT_FALSE(c->isEnabled());
    }
    form->velunorBox()->setChecked(true);
    EXPECT_TRUE(form->webSourceBox()->isEnabled());
    EXPECT_TRUE(form->folderButton()->isEnabled());
    form->velunorBox()->setChecked(false);
    EXPECT_FALSE(form->webOutputBox()->isEnabled());

    // Shown first, so that being invisible after the click means the successful run closed the
    // window.
    form->show();
    form->runButton()->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(recordedRuns().size(), 1);
}

TEST_F(PackageTest, TheRealArchiverPacksEveryDataFile) {
    if (QStandardPaths::findExecutable("arj").isEmpty()) {
        GTEST_SKIP() << "arj is not installed";
    }
    QDir().mkpath(backupFolder());
    RunningUi ui;
    Package f = *Package::open();
    ASSERT_TRUE(f.run()) << ui.messageTexts().join('\n').toStdString();
    ASSERT_TRUE(QFile::exists(archive()));

    QProcess list;
    list.start("arj", {"l", archive()});
    // Closing its input keeps the listing from waiting for a key or an answer that nobody would
    // give.
    list.closeWriteChannel();
    ASSERT_TRUE(list.waitForFinished(10000));
    EXPECT_EQ(list.exitCode(), 0);
    const QString listing = QString::fromLocal8Bit(list.readAllStandardOutput());
    for (const char* name : {"class.dbf", "class.fpt", "scou.dbf"}) {
        EXPECT_TRUE(listing.contains(QLatin1String(name))) << name << "\n" << listing.toStdString();
    }
    // The count matters beside the names: the archive holds the three files of the data folder and
    // no others.
    EXPECT_TRUE(listing.contains("3 files")) << listing.toStdString();
}

TEST_F(PackageTest, TheRealArchiverWithoutItsFolderIsReported) {
    if (QStandardPaths::findExecutable("arj").isEmpty()) {
        GTEST_SKIP() << "arj is not installed";
    }
    RunningUi ui;
    Package f = *Package::open();
    EXPECT_FALSE(f.run());
    EXPECT_EQ(ui.messageTexts(),
              QStringList{"打包失敗：C:\\OXBAK\\150710.EXE 的資料夾 " + backupFolder() +
                          " 不存在，請先建立它或改用其他檔名。"});
}

}  // namespace
}  // namespace lumhold::shell
