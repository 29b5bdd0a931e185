// The spreadsheet output of the running program: the workbook is an OoxmlWorkbook
// made from the template (or blank); the last show() saves it as a new file in the
// person's output folder and hands it to the desktop's spreadsheet program, where it
// stays for the person to print, save or close. The template is never written. With no
// spreadsheet program the file is written all the same and stays in the output folder.
//
// The file is named after the template and the moment of the print
// ("clstat_20260315-143012.xlsx"; a blank workbook "活頁簿_..."), so every run leaves
// its own workbook and earlier ones stay as the person left them.
#pragma once

#include "output/desktop_program.h"
#include "output/ooxml_workbook.h"
#include "output/spreadsheet.h"

#include <memory>

namespace lumhold::output {

class OoxmlSpreadsheet : public Spreadsheet {
  public:
    // `viewer` is not owned and must outlive this object.
    OoxmlSpreadsheet(QString outputFolder, WorkbookViewer& viewer);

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

    // The file the last show() wrote; empty before.
    QString savedPath() const { return savedPath_; }

  private:
    Status needWorkbook() const;
    Status written(Status s);

    QString outputFolder_;
    WorkbookViewer& viewer_;
    bool started_ = false;
    bool writeFailed_ = false;
    bool unsaved_ = false;
    QString stem_;
    QString savedPath_;
    std::unique_ptr<OoxmlWorkbook> book_;
};

}  // namespace lumhold::output
