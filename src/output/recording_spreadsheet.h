// The spreadsheet output for tests: keeps every call in order and the cells each
// sheet ends up with, and checks the calls as the real output does (sheet names
// without regard to case, taken names, cells on the sheet, the order of start, add
// workbook and writes), so a print's test sees the same failures a person would.
#pragma once

#include "output/spreadsheet.h"

#include <map>
#include <optional>
#include <vector>

namespace lumhold::output {

struct RecordedCell {
    CellValue value;  // for a sum formula: the R1C1 text
    bool formula = false;
    bool operator==(const RecordedCell&) const = default;
};

struct RecordedSheet {
    QString name;          // as renamed
    QString originalName;  // as the template had it
    std::map<CellRef, RecordedCell> cells;
    std::optional<QString> fontName;
    double fontSize = 0;
    std::vector<ColumnRange> fitted;  // in the order asked
};

class RecordingSpreadsheet : public Spreadsheet {
  public:
    struct Options {
        // The sheets every template workbook has, and the one it opens on.
        QStringList templateSheets{QStringLiteral("Sheet1"), QStringLiteral("Sheet2"),
                                   QStringLiteral("Sheet3")};
        int activeSheet = 0;
        // start() fails (the output cannot begin a workbook).
        bool programMissing = false;
        // addWorkbook() fails for these template paths as for an unreadable file.
        QStringList unreadableTemplates;
    };

    RecordingSpreadsheet() = default;
    explicit RecordingSpreadsheet(Options options) : options_(std::move(options)) {}

    using Spreadsheet::writeCell;
    Status start() override;
    Status show() override;
    Status addWorkbook(const std::optional<QString>& templatePath) override;
    Status selectSheet(const QString& name) override;
    Status renameSheet(const QString& newName) override;
    Status writeCell(int row, int column, const CellValue& value) override;
    Status writeSumFormula(int row, int column, int rows) override;
    Status writeSumOfCells(int row, int column, const QStringList& cells) override;
    Status copyRows(int firstRow, int lastRow, int toRow) override;
    Status setFont(const QString& fontName, double size) override;
    Status fitColumns(const QString& columnLetters) override;

    // Every call in order, one line each:
    //   start | show | addWorkbook <path> | addWorkbook (blank) | selectSheet <name> |
    //   renameSheet <name> | writeCell <A1> "<text>" | writeCell <A1> <number> |
    //   writeSumFormula <A1> <rows> | writeSumOfCells <A1> <cell>,<cell>... |
    //   copyRows <first> <last> <to> | setFont <name> <size> | fitColumns <letters>
    // Failed calls are kept too, followed by " -> failed".
    QStringList calls;

    bool started() const { return started_; }
    bool hasWorkbook() const { return workbook_.has_value(); }
    // The template path of the workbook; empty for a blank one.
    QString templatePath() const { return workbook_ ? workbook_->templatePath : QString(); }
    // True once show() was called with the workbook filled and no write had failed:
    // the person would now see it.
    bool published() const { return published_; }

    QStringList sheetNames() const;
    // The sheet of that name (as it is now, without regard to case), or nullptr.
    const RecordedSheet* sheet(const QString& name) const;
    const RecordedSheet* activeSheet() const;
    // The cell's content as text: the text, the number as the shortest text that gives
    // it back ("3", "2.5"), the R1C1 formula; empty for an empty cell or sheet.
    QString text(const QString& sheetName, const QString& cell) const;
    std::optional<RecordedCell> cell(const QString& sheetName, const QString& cell) const;

  private:
    struct Workbook {
        QString templatePath;
        std::vector<RecordedSheet> sheets;
        int active = 0;
    };

    Status record(const QString& line, Status result);
    Status needSheet() const;

    Options options_;
    bool started_ = false;
    bool published_ = false;
    bool writeFailed_ = false;
    std::optional<Workbook> workbook_;
};

// The shortest text that reads back as the number ("3", "2.5", "1e+20").
QString numberText(double value);

}  // namespace lumhold::output
