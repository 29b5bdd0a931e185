// Independent readers for the files the output writes: Debian's python3 with openpyxl
// (.xlsx) and xlrd (.xls), run as scripts beside these tests that print what they
// read as JSON. Also a fresh folder per test below the test binary's tmp folder.
#pragma once

#include <QJsonObject>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace lumhold::testing {

// Runs tests/output/<script> with the arguments; the JSON object it printed, or an
// object with "error" holding what went wrong.
QJsonObject runPythonReader(const QString& script, const QStringList& arguments);

// The text of each page of a PDF file as poppler's pdftotext reads it (UTF-8, with
// the page's layout: one line of text a printed line, left to right); empty when the
// file cannot be read.
QStringList pdfPageTexts(const QString& path);

// The size of each page of a PDF file in points, as poppler's pdfinfo reads it.
std::vector<QSizeF> pdfPageSizes(const QString& path);

// A fresh empty folder for one test, removed afterwards.
std::unique_ptr<QTemporaryDir> freshFolder();

// The names of the entries of a folder, hidden ones included, sorted.
QStringList folderEntries(const QString& folder);

inline std::string S(const QString& s) {
    return s.toStdString();
}

}  // namespace lumhold::testing

// Readable test output for Qt's strings.
void PrintTo(const QString& s, std::ostream* os);
void PrintTo(const QStringList& list, std::ostream* os);
