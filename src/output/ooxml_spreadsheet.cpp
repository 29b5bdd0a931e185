/*
 * Fills one workbook and hands it to the viewer. The calls run from start() through addWorkbook()
 * and the writes to show(), which saves the file before the viewer opens it. The changing methods
 * pass their result through written(), which records either that there is something to save or
 * that a write failed. A recorded failure is not cleared by any method here, so from then on
 * show() refuses to save.
 */
#include "output/ooxml_spreadsheet.h"

#include "text/clock.h"

#include <QFileInfo>

namespace lumhold::output {

// The viewer is held by reference and must outlive this object.
OoxmlSpreadsheet::OoxmlSpreadsheet(QString outputFolder, WorkbookViewer& viewer)
    : outputFolder_(std::move(outputFolder)), viewer_(viewer) {}

// Nothing is refused here when no spreadsheet program is installed: the filled
// workbook is still written, and the viewer says where.
Status OoxmlSpreadsheet::start() {
    started_ = true;
    return {};
}

Status OoxmlSpreadsheet::needWorkbook() const {
    if (!book_) {
        return Status::invalidArgument(QStringLiteral("尚未開啟活頁簿"));
    }
    return {};
}

// A failed write keeps the workbook from being published: the person must not be
// shown a list with holes as if it were complete.
Status OoxmlSpreadsheet::written(Status s) {
    if (s.ok()) {
        unsaved_ = true;
    } else {
        writeFailed_ = true;
    }
    return s;
}

Status OoxmlSpreadsheet::addWorkbook(const std::optional<QString>& templatePath) {
    if (!started_) {
        return Status::invalidArgument(QStringLiteral("試算表程式尚未啟動"));
    }
    if (book_) {
        return Status::invalidArgument(QStringLiteral("已開啟一個活頁簿"));
    }
    if (templatePath) {
        // A template that cannot be loaded leaves book_ empty, so addWorkbook() can be called
        // again.
        Result<std::unique_ptr<OoxmlWorkbook>> loaded = OoxmlWorkbook::load(*templatePath);
        if (!loaded) {
            return loaded.status();
        }
        book_ = std::move(*loaded);
        stem_ = QFileInfo(*templatePath).completeBaseName();
    } else {
        book_ = OoxmlWorkbook::blank();
        stem_ = QStringLiteral("活頁簿");
    }
    // A template named list.xlsx gives the stem list_ followed by date and time, so the output is
    // not named after the template alone.
    stem_ += u'_' + text::Clock::now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // Lets show() save a new workbook even when nothing has been written into it.
    unsaved_ = true;
    return {};
}

Status OoxmlSpreadsheet::show() {
    if (!started_) {
        return Status::invalidArgument(QStringLiteral("試算表程式尚未啟動"));
    }
    // Without a workbook, or with no change since the last save, show() succeeds without calling
    // the viewer.
    if (!book_ || !unsaved_) {
        return {};
    }
    if (writeFailed_) {
        return Status::invalidArgument(QStringLiteral("活頁簿有儲存格未能寫入，未存檔"));
    }
    Result<QString> path = book_->saveNew(outputFolder_, stem_);
    if (!path) {
        return path.status();
    }
    savedPath_ = *path;
    // Cleared before the viewer runs because the file is already written. If the viewer fails, a
    // second show() returns Ok and neither saves nor opens again until another change is made.
    unsaved_ = false;
    if (Status s = viewer_.view(savedPath_); !s.ok()) {
        return Status(
            s.kind(),
            QStringLiteral("活頁簿已存為 %1，但無法開啟：%2").arg(savedPath_, s.message()));
    }
    return {};
}

// Does not go through written(): choosing a sheet is no change to save, and a failure does not
// block show(). The returned status is the only sign that the sheet was not selected.
Status OoxmlSpreadsheet::selectSheet(const QString& name) {
    if (Status s = needWorkbook(); !s.ok()) {
        return s;
    }
    return book_->selectSheet(name);
}

Status OoxmlSpreadsheet::renameSheet(const QString& newName) {
    if (Status s = needWorkbook(); !s.ok()) {
        return s;
    }
    return written(book_->renameSheet(newName));
}

Status OoxmlSpreadsheet::writeCell(int row, int column, const CellValue& value) {
    if (Status s = needWorkbook(); !s.ok()) {
        // Even a write without a workbook counts as failed, so a workbook added afterwards would
        // not be saved by show().
        return written(s);
    }
    if (const QString* t = std::get_if<QString>(&value)) {
        return written(book_->writeText(row, column, *t));
    }
    return written(book_->writeNumber(row, column, std::get<double>(value)));
}

Status OoxmlSpreadsheet::writeSumFormula(int row, int column, int rows) {
    if (Status s = needWorkbook(); !s.ok()) {
        return written(s);
    }
    // The summed rows must all lie above the cell. Three rows fit above row 4 (4 - 3 = 1) but not
    // above row 3, where the difference is 0.
    if (rows < 1 || row - rows < 1) {
        return written(Status::invalidArgument(QStringLiteral("加總公式的範圍不正確：%1 上方 %2 列")
                                                   .arg(cellName(row, column))
                                                   .arg(rows)));
    }
    return written(book_->writeFormulaR1C1(row, column, sumFormulaR1C1(rows)));
}

Status OoxmlSpreadsheet::writeSumOfCells(int row, int column, const QStringList& cells) {
    if (Status s = needWorkbook(); !s.ok()) {
        return written(s);
    }
    Result<QString> formula = sumOfCellsR1C1(cells, row, column);
    if (!formula) {
        return written(formula.status());
    }
    // Must be the same row and column that sumOfCellsR1C1() was given, since its offsets count
    // from that cell.
    return written(book_->writeFormulaR1C1(row, column, *formula));
}

Status OoxmlSpreadsheet::copyRows(int firstRow, int lastRow, int toRow) {
    if (Status s = needWorkbook(); !s.ok()) {
        return written(s);
    }
    return written(book_->copyRows(firstRow, lastRow, toRow));
}

Status OoxmlSpreadsheet::setFont(const QString& fontName, double size) {
    if (Status s = needWorkbook(); !s.ok()) {
        return written(s);
    }
    return written(book_->setFont(fontName, size));
}

Status OoxmlSpreadsheet::fitColumns(const QString& columnLetters) {
    if (Status s = needWorkbook(); !s.ok()) {
        return written(s);
    }
    // The parameter hides the function columnLetters() here; it holds text such as "a:g". A range
    // that cannot be read counts as a failed write and keeps the workbook from being saved.
    Result<ColumnRange> range = parseColumnRange(columnLetters);
    if (!range) {
        return written(range.status());
    }
    return written(book_->fitColumns(*range));
}

}  // namespace lumhold::output
