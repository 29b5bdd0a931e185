/*
 * Turns Windows-style paths into Linux paths by way of a drive table. load() reads and decodes the
 * file, parse() fills the table through set(), and toLinuxPath() picks a start folder, then lets
 * walk() step through the components while findNoCase() looks names up on disk. The result
 * therefore depends on what exists at the time of the call.
 */
#include "text/winpath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

namespace lumhold::text {

namespace {

bool isDriveLetter(QChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool isSeparator(QChar c) {
    return c == u'\\' || c == u'/';
}

// The root folder "/" already ends in a slash; adding another would give "//name".
QString joined(const QString& folder, const QString& name) {
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// Works on the text alone: "/a/b" gives "/a", and both "/a" and "/" give "/".
QString parentOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

// Walks the components of `relative` down from `root`. With `stayBelowRoot`, ".."
// stops at the root, as it stops at a drive's root on Windows.
QString walk(const QString& root, QStringView relative, bool stayBelowRoot) {
    // cleanPath() drops a trailing slash; with "/srv/" left as it is, parentOf() would only remove
    // the slash and not the folder.
    QString path = QDir::cleanPath(root);
    int depth = 0;  // components below root
    for (QStringView part : relative.split(u'\\')) {
        for (QStringView component : part.split(u'/')) {
            if (component.isEmpty() || component == u".") {
                continue;
            }
            if (component == u"..") {
                // At depth 0 a drive path ignores "..", so "H:\..\x" ends as x in the drive's
                // folder; a relative path climbs on, up to "/".
                if (depth > 0 || !stayBelowRoot) {
                    path = parentOf(path);
                    depth = std::max(depth - 1, 0);
                }
                continue;
            }
            const std::optional<QString> found = findNoCase(path, component);
            // A missing component is kept as typed. Lookups below it find nothing either, so the
            // remaining names are appended unchanged.
            path = found ? *found : joined(path, component.toString());
            ++depth;
        }
    }
    return path;
}

QStringView trimAscii(QStringView s) {
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && s[b] == u' ') {
        ++b;
    }
    while (e > b && s[e - 1] == u' ') {
        --e;
    }
    return s.sliced(b, e - b);
}

}  // namespace

std::optional<QString> suiteRoot(QStringView windowsPath) {
    // The length test comes first because it makes the reads of characters 0 to 2 valid.
    if (windowsPath.size() < 4 || !isDriveLetter(windowsPath[0]) || windowsPath[1] != u':' ||
        windowsPath[2] != u'\\') {
        return std::nullopt;
    }
    // The search starts after "X:\": in "X:\A\B\prog.exe" it finds index 4, and the first five
    // characters are the root.
    const qsizetype second = windowsPath.indexOf(u'\\', 3);
    if (second <= 3) {  // none, or an empty first folder
        return std::nullopt;
    }
    return windowsPath.left(second + 1).toString();
}

std::optional<QString> findNoCase(const QString& folder, QStringView name) {
    // A name with "/" or one of the dot names would reach outside this folder's own entries.
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'/') ||
        name.contains(QChar(0))) {
        return std::nullopt;
    }
    const QString exact = joined(folder, name.toString());
    const QFileInfo exactInfo(exact);
    // exists() follows links and is false for a dangling one, so isSymLink() is needed to count
    // that entry as present.
    if (exactInfo.exists() || exactInfo.isSymLink()) {
        return exact;
    }
    // System makes the listing include dangling links, in step with the exact test above.
    const QStringList entries = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries) {
        if (name.compare(entry, Qt::CaseInsensitive) == 0) {
            return joined(folder, entry);
        }
    }
    return std::nullopt;
}

QString resolveNoCase(const QString& base, QStringView relative) {
    return walk(base, relative, false);
}

Result<DriveMap> DriveMap::parse(QStringView text, const QString& source) {
    DriveMap map;
    int lineNo = 0;
    for (QStringView line : text.split(u'\n')) {
        // Counted before blank and comment lines are skipped, so messages give the line as an
        // editor shows it.
        ++lineNo;
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) {
            continue;
        }
        const auto bad = [&](const QString& why) {
            return Status::corruption(
                QStringLiteral("%1 第 %2 行：%3").arg(source).arg(lineNo).arg(why));
        };
        // Only the first "=" separates, so a folder name may contain more of them.
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) {
            return bad(QStringLiteral("應為「磁碟代號=資料夾」"));
        }
        QStringView letter = line.left(eq).trimmed();
        if (letter.endsWith(u':')) {
            letter.chop(1);
        }
        const QString folder = line.sliced(eq + 1).trimmed().toString();
        if (letter.size() != 1 || !isDriveLetter(letter[0])) {
            return bad(QStringLiteral("「%1」不是磁碟代號").arg(letter.toString()));
        }
        if (!folder.startsWith(u'/')) {
            return bad(QStringLiteral("資料夾「%1」不是完整路徑").arg(folder));
        }
        // Must come before set(), which would silently replace the earlier folder; "h" and "H"
        // count as the same drive.
        if (map.folder(letter[0])) {
            return bad(QStringLiteral("磁碟 %1: 重複出現").arg(letter[0].toUpper()));
        }
        map.set(letter[0], folder);
    }
    return map;
}

Result<DriveMap> DriveMap::load(const QString& filePath) {
    QFile file(filePath);
    if (!file.exists()) {
        return Status::notFound(QStringLiteral("找不到磁碟對應檔 %1").arg(filePath));
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return Status::ioError(
            QStringLiteral("無法讀取磁碟對應檔 %1：%2").arg(filePath, file.errorString()));
    }
    const QByteArray bytes = file.readAll();
    // Stateless makes a character cut off at the end of the file an error instead of input held
    // back for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion runs when the result becomes a QString, so hasError() has to be asked after
    // this line.
    const QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        return Status::corruption(QStringLiteral("磁碟對應檔 %1 不是 UTF-8 文字").arg(filePath));
    }
    return parse(text, filePath);
}

bool DriveMap::set(QChar letter, const QString& linuxFolder) {
    if (!isDriveLetter(letter)) {
        return false;
    }
    // folder() looks letters up in upper case too, so both must convert alike.
    drives_.insert(letter.toUpper(), QDir::cleanPath(linuxFolder));
    return true;
}

std::optional<QString> DriveMap::folder(QChar letter) const {
    const auto it = drives_.constFind(letter.toUpper());
    if (it == drives_.constEnd()) {
        return std::nullopt;
    }
    return *it;
}

Result<QString> DriveMap::toLinuxPath(QStringView path, const QString& relativeBase) const {
    // Tested before trimming, so a Linux path keeps blanks at its end, which may belong to the
    // file name.
    if (path.startsWith(u'/')) {
        return path.toString();
    }
    const QStringView p = trimAscii(path);
    if (p.isEmpty()) {
        return Status::invalidArgument(QStringLiteral("路徑是空的"));
    }
    if (p.size() >= 2 && isDriveLetter(p[0]) && p[1] == u':') {
        const std::optional<QString> root = folder(p[0]);
        if (!root) {
            return Status::notFound(QStringLiteral("磁碟 %1: 沒有對應的資料夾（路徑 %2）")
                                        .arg(p[0].toUpper())
                                        .arg(p.toString()));
        }
        // Dropping "X:" leaves "x" or "\x"; walk() skips the empty component before the backslash,
        // so both name the same file.
        return walk(*root, p.sliced(2), true);
    }
    // Covers "\rest" and "\\server\share" alike; p[0] exists because empty text was refused above.
    if (isSeparator(p[0])) {
        return Status::unsupported(
            QStringLiteral("路徑 %1 沒有磁碟代號，無法對應").arg(p.toString()));
    }
    // Unlike a drive path, ".." here may leave relativeBase.
    return walk(relativeBase, p, false);
}

}  // namespace lumhold::text
