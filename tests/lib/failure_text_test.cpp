// The failure box in the person's words: the engine's and the file system's English
// reports become a sentence naming the table and what to do; the program's own Chinese
// messages pass unchanged.
#include "lib/failure_text.h"

#include "engine/table.h"
#include "lib/ui.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace lumhold::lib {
namespace {

using text::Status;

// Whether the engine's or the system's English came through.
bool hasEnglishWord(const QString& s) {
    for (const char* word : {"exist", "cannot", "record", "memo", "locked", "workstation",
                             "read-only", "current", "space", "folder", "open", "short"}) {
        if (s.contains(QLatin1String(word), Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

// The engine's errors reached a person in English ("…/nosuchtable.dbf: does not exist"):
// the box names the table and its file in Chinese and says what to do.
TEST(FailureText, EngineErrorsReachedAPersonInEnglish) {
    QTemporaryDir dir;
    const QString missing = QDir(dir.path()).filePath(QStringLiteral("nosuchtable.dbf"));
    const Status opened = engine::Table::open(missing).status();
    ASSERT_EQ(opened.kind(), Status::Kind::NotFound);
    ScriptedUi ui;
    showFailure(ui, opened);
    ASSERT_EQ(ui.messageTexts().size(), 1);
    const QString shown = ui.messageTexts()[0];
    EXPECT_TRUE(shown.startsWith(QStringLiteral("找不到資料表 nosuchtable（"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(missing)) << shown.toStdString();
    EXPECT_FALSE(hasEnglishWord(shown)) << shown.toStdString();

    const struct {
        Status status;
        const char* begins;
    } cases[] = {
        {Status::notFound(QStringLiteral("/srv/q/data/class.dbf: does not exist")),
         "找不到資料表 class（"},
        {Status::notFound(QStringLiteral("/srv/q/data: folder does not exist")),
         "找不到資料夾 /srv/q/data"},
        {Status::corruption(QStringLiteral("/srv/q/data/scou.dbf: record 3 is cut short")),
         "資料表 scou（/srv/q/data/scou.dbf）已損壞"},
        {Status::corruption(QStringLiteral("/srv/q/data/perdata.fpt: a memo has no end mark")),
         "資料表 perdata 的備註檔"},
        {Status::ioError(
             QStringLiteral("/srv/q/data/absence.dbf: cannot write (No space left on device)")),
         "無法讀寫資料表 absence（/srv/q/data/absence.dbf）：磁碟已滿"},
        {Status::ioError(QStringLiteral("/srv/q/data/absence.dbf: cannot open (Weird thing)")),
         "無法讀寫資料表 absence（/srv/q/data/absence.dbf）。"},
        {Status::locked(QStringLiteral("/srv/q/data/awrec.dbf: is locked by another user")),
         "資料表 awrec（/srv/q/data/awrec.dbf）正由其他使用者鎖定"},
        {Status::busy(QStringLiteral("/srv/q/data/clcrtmp.dbf: is open on another workstation")),
         "資料表 clcrtmp（/srv/q/data/clcrtmp.dbf）正由其他工作站"},
        {Status::invalidArgument(QStringLiteral("/srv/q/data/class.dbf: is open read-only")),
         "資料表 class（/srv/q/data/class.dbf）只能讀取"},
        {Status::invalidArgument(QStringLiteral("deptno has no current record")),
         "沒有目前的記錄"},
    };
    for (const auto& c : cases) {
        const QString t = failureText(c.status);
        EXPECT_TRUE(t.startsWith(QString::fromUtf8(c.begins))) << t.toStdString();
        EXPECT_FALSE(hasEnglishWord(t)) << t.toStdString();
    }
}

TEST(FailureText, TheProgramsOwnWordsPassUnchanged) {
    for (const QString& m : {QStringLiteral("找不到班級代碼<30199>"),
                             QStringLiteral("/srv/q/輸出/DATA1.dbf：檔案已存在"),
                             QStringLiteral("日期「115/13/01」不存在")}) {
        EXPECT_EQ(failureText(Status::invalidArgument(m)), m);
    }
    EXPECT_EQ(failureText(Status()), QString());
}

}  // namespace
}  // namespace lumhold::lib
