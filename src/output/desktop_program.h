// The desktop programs that show what the output leaves for the person: the
// spreadsheet program for workbooks and the word processor for documents. Which one
// is used is a setting; these are its defaults and the check that it is installed.
#pragma once

#include "text/result.h"

#include <QString>
#include <QStringList>

namespace lumhold::output {

// A program and the arguments that go before the file it is to open.
struct DesktopProgram {
    QString program;  // a name looked up on PATH, or a path
    QStringList arguments;
    bool operator==(const DesktopProgram&) const = default;
};

// The environment variables that choose the programs, each holding the program and its
// first arguments as a command line ("soffice --calc", "gnumeric"); never run through
// a shell, only split into words.
inline constexpr char kSpreadsheetVariable[] = "LUMHOLD_SPREADSHEET";
inline constexpr char kWordProcessorVariable[] = "LUMHOLD_WORDPROCESSOR";

// The program LUMHOLD_SPREADSHEET names; unset or empty, "soffice --calc" when
// LibreOffice is installed, otherwise "xdg-open".
DesktopProgram defaultSpreadsheetProgram();
// The same for documents: LUMHOLD_WORDPROCESSOR, else "soffice --writer" or "xdg-open".
DesktopProgram defaultWordProcessor();

// True when starting the program without a file shows it empty, as a word processor
// does; false for a launcher such as xdg-open, which needs a file.
bool startsWithoutFile(const DesktopProgram& program);

// The executable the program names: found on PATH, or the path itself when it is an
// executable file. NotFound, naming the program, when there is none.
text::Result<QString> findProgram(const DesktopProgram& program);

// How a finished workbook reaches the person. The spreadsheet output calls view() once
// the file is written; the file stays whatever view() answers, so a machine without a
// spreadsheet program still gets its workbook (the viewer says where it is).
class WorkbookViewer {
  public:
    virtual ~WorkbookViewer() = default;
    // Opens the saved workbook for the person; the program keeps running on its own.
    // Ok as well when the viewer told the person where the file is instead.
    virtual text::Status view(const QString& path) = 0;
};

}  // namespace lumhold::output
