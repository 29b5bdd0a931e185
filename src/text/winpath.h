// Windows-style paths. Settings and defaults keep the paths of the original platform
// ("C:\OXBAK\", "h:", "j:\dscoU.dbf") so that an existing settings file still means
// what it meant; the drive map turns them into Linux paths when a file is opened.
// File names are matched without regard to case, as on the original platform.
//
// The drive map file `drives` lies in the suite root folder. It is UTF-8 text, one
// drive per line:
//
//     # comment
//     H=/srv/school/share
//     c = /home/office/c-drive
//
// a drive letter (either case, a ":" after it allowed), "=", and the absolute Linux
// folder the drive stands for. Blanks around the letter and the folder are ignored; empty lines and
// lines starting with "#" are skipped. A letter given twice, a line without "=", or a folder that
// is not absolute makes the file corrupt. A drive stands for its folder also as its current folder,
// so "h:" and "h:x" name the same as "h:\" and "h:\x".
#pragma once

#include "text/result.h"

#include <QMap>
#include <QString>
#include <QStringView>

#include <optional>

namespace lumhold::text {

inline constexpr char kDriveMapFileName[] = "drives";

// The suite root folder of a Windows-style program path: its text from the drive
// letter up to and including the second backslash. "X:\A\B\prog.exe" gives "X:\A\".
// A path that does not start with a drive letter, ":" and "\", or has no second
// backslash, or an empty first folder ("X:\\"), has none.
std::optional<QString> suiteRoot(QStringView windowsPath);

// The full path of the entry of `folder` named `name` without regard to case
// ("scoL.dbf" finds scol.dbf). An entry spelled exactly as asked wins; among several
// that differ only in case the first in sorted order is taken. Nothing when the folder
// has no such entry (or cannot be read).
std::optional<QString> findNoCase(const QString& folder, QStringView name);

// The Linux path of `relative` (components separated by "\" or "/") below `base`, each
// component that exists taken with its case on disk. "." is skipped, ".." goes up
// (not above "/"). From the first component that does not exist on, the rest is kept
// as given, so the result may name a file still to be created.
QString resolveNoCase(const QString& base, QStringView relative);

class DriveMap {
  public:
    DriveMap() = default;

    // Reads a drive map file. NotFound when the file is not there, IOError when it
    // cannot be read, Corruption (naming the file and line) for a bad line.
    static Result<DriveMap> load(const QString& filePath);
    // Parses the text of a drive map file; `source` names it in messages.
    static Result<DriveMap> parse(QStringView text, const QString& source);

    // Maps a drive letter (either case) to a Linux folder; false for a non-letter.
    bool set(QChar letter, const QString& linuxFolder);
    // The Linux folder of a drive letter (either case), or nothing.
    std::optional<QString> folder(QChar letter) const;
    bool isEmpty() const { return drives_.isEmpty(); }

    // The Linux path of a path as the settings hold it:
    // - a Linux absolute path ("/...") is returned unchanged;
    // - "X:", "X:rest" and "X:\rest" go through the map (NotFound for an unmapped
    //   drive), ".." never leaving the drive's folder, as on Windows;
    // - a relative path is taken below `relativeBase` (a Linux folder);
    // - "\rest" (root of the current drive) and "\\server\share" paths are Unsupported;
    // - blanks around a path that is not a Linux absolute path are ignored (as Windows
    //   ignores them); an empty path is InvalidArgument.
    // Components are matched without regard to case as in resolveNoCase().
    Result<QString> toLinuxPath(QStringView path, const QString& relativeBase) const;

  private:
    QMap<QChar, QString> drives_;  // upper-case letter -> folder
};

}  // namespace lumhold::text
