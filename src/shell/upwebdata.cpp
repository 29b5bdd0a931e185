/*
 * Copies the files of the ticked tables from the session's data folder into the folder that the
 * text in `folder` stands for. open() fills that text from the settings, leaveFolderBox() and
 * pickFolder() change and store it, and run() turns it into a Linux path with uploadTargetFolder()
 * just before the first copy. For each ticked box run() then shows a progress text, pauses, lists
 * the files with filesOfTable() and copies them one by one with copyWhole(). The first failure
 * ends the run with a stop box, and files copied up to then stay in place.
 */
#include "shell/upwebdata.h"

#include "lib/session.h"
#include "lib/settings.h"
#include "lib/ui.h"
#include "shell/package_paths.h"
#include "text/big5.h"
#include "text/winpath.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTimer>

namespace lumhold::shell {

using text::Result;
using text::Status;

namespace upwebdatatext {

QString badFolder(const QString& typed, const QString& why) {
    return QStringLiteral("無法上傳到 %1：%2").arg(typed, why);
}

QString noFiles(const QString& table, const QString& sourceFolder) {
    return QStringLiteral("%1 中找不到 %2 的檔案，上傳停止。").arg(sourceFolder, table);
}

QString copyFailed(const QString& file, const QString& target, const QString& why) {
    return QStringLiteral("無法把 %1 複製到 %2：%3\n上傳停止。").arg(file, target, why);
}

}  // namespace upwebdatatext

namespace {

void stop(const QString& text) {
    lib::ui().stop(lib::kBoxTitle, text);
}

bool endsInSeparator(const QString& s) {
    return s.endsWith(QLatin1Char('\\')) || s.endsWith(QLatin1Char('/'));
}

// isLetter() alone would accept letters of other scripts, so the test below 128 limits the drive
// to A-Z and a-z: "h:" passes, "h:\" and a Chinese character before the colon do not.
bool isBareDrive(const QString& s) {
    return s.size() == 2 && s[0].isLetter() && s[0].unicode() < 128 && s[1] == QLatin1Char(':');
}

// Every file of `folder` whose name before its first dot is `table` (case does not
// matter), as "table.*" picks them, in name order.
QStringList filesOfTable(const QString& folder, const QString& table) {
    QStringList out;
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        // The name is cut at its first dot, not its last: "class.dbf" and "class.old.dbf" both
        // give "class", and so does a file named just "class". "class2.dbf" gives "class2" and is
        // left out.
        const QString base = name.section(QLatin1Char('.'), 0, 0);
        if (base.compare(table, Qt::CaseInsensitive) == 0) {
            out << name;
        }
    }
    return out;
}

// Copies `from` whole to `to`, through a new file renamed over the old one, so a failed
// copy leaves the web service's file as it was. The error text when it fails.
QString copyWhole(const QString& from, const QString& to) {
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) {
        return in.errorString();
    }
    // QSaveFile writes to a temporary file beside `to`; `to` itself changes only in commit(). Each
    // early return before that drops the temporary file when `out` goes out of scope.
    QSaveFile out(to);
    if (!out.open(QIODevice::WriteOnly)) {
        return out.errorString();
    }
    constexpr qint64 kChunk = 1 << 20;
    while (!in.atEnd()) {
        const QByteArray block = in.read(kChunk);
        // An empty block alone does not prove a failure, so the file's error state decides.
        // Without this test a read error would pass for an empty block and never be reported.
        if (block.isEmpty() && in.error() != QFileDevice::NoError) {
            out.cancelWriting();
            return in.errorString();
        }
        if (out.write(block) != block.size()) {
            out.cancelWriting();
            return out.errorString();
        }
    }
    if (!out.commit()) {
        return out.errorString();
    }
    // An empty text means success; run() tests for just that.
    return {};
}

// Ends the event loop it serves on the first key press anywhere in the program.
class KeyPressEnds : public QObject {
  public:
    // The loop is borrowed and must outlive this filter. waitASecondOrAKey() declares the loop
    // first, so it is destroyed last.
    explicit KeyPressEnds(QEventLoop* loop) : loop_(loop) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            loop_->quit();
            // True eats the key press, so the key that ends the pause does not also type into a
            // box or press a button.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QEventLoop* loop_;
};

}  // namespace

const std::array<UploadBox, kUploadBoxCount>& uploadBoxes() {
    // The position in this list is the shared index of Upwebdata::ticked and of the window's check
    // boxes, so an entry added or moved shifts all three together. The last four entries have no
    // table, which makes enabled() false; run() passes over them even if their tick is set.
    static const std::array<UploadBox, kUploadBoxCount> boxes = {{
        {QStringLiteral("班級代碼檔(class)"), QStringLiteral("class")},
        {QStringLiteral("上學期編班(scou)"), QStringLiteral("scou")},
        {QStringLiteral("下學期編班(scoL)"), QStringLiteral("scoL")},
        {QStringLiteral("個人基本資料檔(perdata)"), QStringLiteral("perdata")},
        {QStringLiteral("獎懲紀錄檔(awrec)"), QStringLiteral("awrec")},
        {QStringLiteral("缺曠紀錄檔(absence)"), QStringLiteral("absence")},
        {QStringLiteral("上學期德行成績檔(dscou)"), QStringLiteral("dscou")},
        {QStringLiteral("下學期德行成績檔(dscoL)"), QStringLiteral("dscoL")},
        {QStringLiteral("導師評語檔(comment)"), QStringLiteral("comment")},
        {QStringLiteral("教師代碼檔(sir)"), QStringLiteral("sir")},
        {QStringLiteral("專案資料庫(qorin)"), QStringLiteral("qorin")},
        {QStringLiteral("學籍成績檔(stusco)"), {}},
        {QStringLiteral("課程代碼檔(corse)"), {}},
        {QStringLiteral("學籍資料檔(studata)"), {}},
        {QStringLiteral("班級課表查詢檔(clsch)"), {}},
    }};
    return boxes;
}

QString folderBoxText(const QString& typed) {
    return withClosingSeparator(text::trimBlanks(typed));
}

Result<QString> uploadTargetFolder(const QString& typed) {
    const QString t = text::trimBlanks(typed);
    Result<QString> path = maintenanceLinuxPath(t);
    if (!path) {
        return path;
    }
    const QFileInfo info(*path);
    // What is on the disk goes before any guess from the text: a folder named "web.old" that
    // exists is taken as a folder in spite of its dot.
    if (info.isDir()) {
        return path;
    }
    if (info.exists()) {
        return info.path();  // a file: the folder it lies in
    }
    // Only a path that is not there is judged by its look. "h:\web" has no dot and stands for
    // itself, while "h:\sltcor.dbf" falls through to the folder above it. The result need not
    // exist, so callers check that themselves.
    if (endsInSeparator(t) || isBareDrive(t) || !info.fileName().contains(QLatin1Char('.'))) {
        return path;  // a folder that is not there (yet)
    }
    return info.path();
}

Result<Upwebdata> Upwebdata::open() {
    Result<lib::SettingValue> dir =
        lib::readOption(QStringLiteral("s_wdir"), upwebdatatext::kDefaultFolder);
    if (!dir) {
        return dir.status();
    }
    Upwebdata f;
    // std::get throws if the value holds another type; this relies on readOption() giving text
    // when its default is text.
    f.folder = std::get<QString>(*dir);
    // Only the pause is set here. `progress` stays empty until a window binds it, which is why
    // show() tests it first.
    f.wait = waitASecondOrAKey;
    return f;
}

void Upwebdata::show(const QString& text) const {
    if (progress) {
        progress(text);
    }
}

bool Upwebdata::leaveFolderBox() {
    // The box keeps the tidied text even when saving fails, so box and stored setting can then
    // differ.
    folder = folderBoxText(folder);
    const Status saved = lib::setOption(QStringLiteral("s_wdir"), folder);
    if (!saved.ok()) {
        lib::showFailure(saved);
        return false;
    }
    return true;
}

bool Upwebdata::pickFolder() {
    QString start;
    // The dialog gets a start folder only when the present text leads to one that exists;
    // otherwise `start` stays empty.
    if (Result<QString> now = uploadTargetFolder(folder); now && QFileInfo(*now).isDir()) {
        start = *now;
    }
    const WebFolderChoice chosen = chooseWebFolder(upwebdatatext::kFolderPrompt, start);
    folder = chosen.folder;
    if (!chosen.saved.ok()) {
        lib::showFailure(chosen.saved);
        return false;
    }
    return true;
}

bool Upwebdata::run() {
    if (!lib::ui().askYesNo(lib::kBoxTitle, upwebdatatext::kAsk, lib::Icon::Information)) {
        return false;
    }
    // A copy of the folder text is taken once, so editing the box during a pause does not redirect
    // a run under way. The ticks, in contrast, are read as the loop reaches each box.
    const QString typed = text::trimBlanks(folder);
    if (typed.isEmpty()) {
        stop(upwebdatatext::kEmptyFolder);
        return false;
    }
    const QString source = lib::session().dataFolder();
    QString target;
    for (int i = 0; i < kUploadBoxCount; ++i) {
        const UploadBox& box = uploadBoxes()[static_cast<size_t>(i)];
        if (!ticked[static_cast<size_t>(i)] || !box.enabled()) {
            continue;
        }
        // The target is worked out at the first box that is really copied and then kept for the
        // rest. With nothing ticked the folder is never looked at.
        if (target.isEmpty()) {
            Result<QString> t = uploadTargetFolder(typed);
            if (!t) {
                stop(upwebdatatext::badFolder(typed, t.status().message()));
                return false;
            }
            // uploadTargetFolder() may give a folder that does not exist. The run creates none and
            // stops here, before any file is written.
            if (!QFileInfo(*t).isDir()) {
                stop(upwebdatatext::badFolder(
                    typed, QStringLiteral("資料夾 %1 不存在").arg(QDir::cleanPath(*t))));
                return false;
            }
            target = *t;
        }
        show(box.table + upwebdatatext::kUploading);
        // The copying below does not return to the event loop, so this pause is when the progress
        // text gets painted. An empty `wait` is allowed and skips it.
        if (wait) {
            wait();
        }
        const QStringList files = filesOfTable(source, box.table);
        if (files.isEmpty()) {
            stop(upwebdatatext::noFiles(box.table, source));
            return false;
        }
        for (const QString& name : files) {
            // A file already there under another spelling is the one replaced.
            const QString to = text::findNoCase(target, name).value_or(QDir(target).filePath(name));
            const QString why = copyWhole(QDir(source).filePath(name), to);
            if (!why.isEmpty()) {
                stop(upwebdatatext::copyFailed(name, to, why));
                return false;
            }
        }
    }
    show(upwebdatatext::kFinished);
    lib::ui().info(lib::kBoxTitle, upwebdatatext::kDone);
    return true;
}

void waitASecondOrAKey() {
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application object no event loop can run, so there is no pause at all.
    if (app == nullptr) {
        return;
    }
    QEventLoop loop;
    KeyPressEnds ends(&loop);
    app->installEventFilter(&ends);
    // The timer is tied to `loop`: if a key ends the pause early, the pending shot disappears with
    // the loop.
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    // Only socket events are held back. Mouse, keyboard and paint events still arrive, so a caller
    // must guard itself against being started again or closed meanwhile.
    loop.exec(QEventLoop::ExcludeSocketNotifiers);
    app->removeEventFilter(&ends);
}

}  // namespace lumhold::shell
