/*
 * Keeps a workbook in memory and a log of the calls made, so that what was written can be read
 * back as plain values. Each call that changes something builds its log line, checks the state and
 * its arguments, changes the workbook only when they pass, and ends in record(), which logs the
 * outcome and hands it back. The order is start(), one addWorkbook(), then selecting, renaming and
 * writing on the active sheet. A failed cell write, row copy, font or column fit sets
 * writeFailed_, which is not cleared again and makes show() refuse the workbook.
 */
#include "output/recording_spreadsheet.h"

#include <QLocale>

#include <cmath>

namespace lumhold::output {

QString numberText(double value) {
    // FloatingPointShortest is a marker value, not a count of digits. A fixed precision such as 6
    // would turn 1234567 into "1.23457e+06".
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

Status RecordingSpreadsheet::record(const QString& line, Status result) {
    calls << (result.ok() ? line : line + QStringLiteral(" -> failed"));
    return result;
}

// The callers look at this result before their own checks, so a missing workbook is what gets
// reported even when the arguments are wrong too.
Status RecordingSpreadsheet::needSheet() const {
    if (!workbook_) {
        return Status::invalidArgument(QStringLiteral("尚未開啟活頁簿"));
    }
    return {};
}

Status RecordingSpreadsheet::start() {
    if (options_.programMissing) {
        // started_ is left as it was, so on a new object addWorkbook() and show() fail as well.
        return record(QStringLiteral("start"),
                      Status::notFound(QStringLiteral("找不到試算表程式")));
    }
    started_ = true;
    return record(QStringLiteral("start"), {});
}

Status RecordingSpreadsheet::show() {
    if (!started_) {
        return record(QStringLiteral("show"),
                      Status::invalidArgument(QStringLiteral("試算表程式尚未啟動")));
    }
    // One failed write is enough to be refused here, even when later writes succeeded.
    if (workbook_ && writeFailed_) {
        return record(QStringLiteral("show"),
                      Status::invalidArgument(QStringLiteral("活頁簿的寫入曾失敗，未顯示")));
    }
    // Without a workbook the call still succeeds but publishes nothing, so an ok status alone does
    // not mean published_ is set.
    if (workbook_) {
        published_ = true;
    }
    return record(QStringLiteral("show"), {});
}

Status RecordingSpreadsheet::addWorkbook(const std::optional<QString>& templatePath) {
    const QString line =
        QStringLiteral("addWorkbook ") + (templatePath ? *templatePath : QStringLiteral("(blank)"));
    if (!started_) {
        return record(line, Status::invalidArgument(QStringLiteral("試算表程式尚未啟動")));
    }
    if (workbook_) {
        return record(line, Status::invalidArgument(QStringLiteral("已開啟一個活頁簿")));
    }
    // The path must equal the listed one exactly, case included. workbook_ is still unset after
    // this failure, so the caller can go on with another template or a blank workbook.
    if (templatePath && options_.unreadableTemplates.contains(*templatePath)) {
        return record(line,
                      Status::corruption(QStringLiteral("無法讀取範本檔：%1").arg(*templatePath)));
    }
    Workbook book;
    const QStringList names =
        templatePath ? options_.templateSheets : QStringList{QStringLiteral("Sheet1")};
    for (const QString& n : names) {
        book.sheets.push_back(RecordedSheet{n, n, {}, {}, 0, {}});
    }
    book.templatePath = templatePath.value_or(QString());
    // Clamped to the sheets there are: with three sheets, an activeSheet of 7 gives 2 and one of
    // -1 gives 0.
    book.active = templatePath ? qBound(0, options_.activeSheet, int(names.size()) - 1) : 0;
    workbook_ = std::move(book);
    return record(line, {});
}

QStringList RecordingSpreadsheet::sheetNames() const {
    QStringList out;
    if (workbook_) {
        for (const RecordedSheet& s : workbook_->sheets) {
            out << s.name;
        }
    }
    return out;
}

Status RecordingSpreadsheet::selectSheet(const QString& name) {
    const QString line = QStringLiteral("selectSheet ") + name;
    if (Status s = needSheet(); !s.ok()) {
        return record(line, s);
    }
    const int i = findSheet(sheetNames(), name);
    if (i < 0) {
        return record(line,
                      Status::notFound(QStringLiteral("範本檔中找不到工作表「%1」").arg(name)));
    }
    workbook_->active = i;
    return record(line, {});
}

Status RecordingSpreadsheet::renameSheet(const QString& newName) {
    const QString line = QStringLiteral("renameSheet ") + newName;
    if (Status s = needSheet(); !s.ok()) {
        return record(line, s);
    }
    // A refused name leaves the old one in place. Like a failed selectSheet(), it does not set
    // writeFailed_, so show() can still publish afterwards.
    if (Status s = checkSheetName(sheetNames(), workbook_->active, newName); !s.ok()) {
        return record(line, s);
    }
    workbook_->sheets[workbook_->active].name = newName;
    return record(line, {});
}

Status RecordingSpreadsheet::writeCell(int row, int column, const CellValue& value) {
    // A position off the sheet is logged by its plain numbers, such as R0C5, so the refused call
    // still shows what was passed.
    QString line = QStringLiteral("writeCell ") +
                   (onSheet(row, column) ? cellName(row, column)
                                         : QStringLiteral("R%1C%2").arg(row).arg(column)) +
                   u' ';
    if (const QString* t = std::get_if<QString>(&value)) {
        line += u'"' + *t + u'"';
    } else {
        line += numberText(std::get<double>(value));
    }
    Status s = needSheet();
    if (s.ok() && !onSheet(row, column)) {
        s = Status::invalidArgument(
            QStringLiteral("儲存格超出工作表：第 %1 列第 %2 欄").arg(row).arg(column));
    }
    if (s.ok()) {
        // NaN and the infinities cannot stand in a cell as a number. Positions off the sheet were
        // refused above, so cellName() gets a valid one here.
        if (const double* d = std::get_if<double>(&value); d && !std::isfinite(*d)) {
            s = Status::invalidArgument(
                QStringLiteral("數值無法寫入儲存格 %1").arg(cellName(row, column)));
        }
    }
    if (s.ok()) {
        workbook_->sheets[workbook_->active].cells[{row, column}] = RecordedCell{value, false};
    } else {
        writeFailed_ = true;
    }
    return record(line, s);
}

Status RecordingSpreadsheet::writeSumFormula(int row, int column, int rows) {
    const QString line =
        QStringLiteral("writeSumFormula %1 %2")
            .arg(onSheet(row, column) ? cellName(row, column)
                                      : QStringLiteral("R%1C%2").arg(row).arg(column))
            .arg(rows);
    Status s = needSheet();
    // The sum takes in the `rows` cells just above, so the topmost, row - rows, must be 1 or more:
    // in row 5, rows = 4 reaches row 1 and passes, rows = 5 would need row 0.
    if (s.ok() && (!onSheet(row, column) || rows < 1 || row - rows < 1)) {
        s = Status::invalidArgument(QStringLiteral("加總公式的範圍不正確：%1 上方 %2 列")
                                        .arg(cellName(row, column))
                                        .arg(rows));
    }
    if (s.ok()) {
        workbook_->sheets[workbook_->active].cells[{row, column}] =
            RecordedCell{sumFormulaR1C1(rows), true};
    } else {
        writeFailed_ = true;
    }
    return record(line, s);
}

Status RecordingSpreadsheet::writeSumOfCells(int row, int column, const QStringList& cells) {
    const QString line =
        QStringLiteral("writeSumOfCells %1 %2")
            .arg(onSheet(row, column) ? cellName(row, column)
                                      : QStringLiteral("R%1C%2").arg(row).arg(column),
                 cells.join(u','));
    Status s = needSheet();
    Result<QString> formula = sumOfCellsR1C1(cells, row, column);
    if (s.ok() && !formula) {
        s = formula.status();
    }
    // The real output checks the references against the sheet when it writes them.
    if (s.ok()) {
        // The A1 text itself is thrown away; only a failure to convert matters.
        if (Result<QString> a1 = r1c1ToA1(*formula, row, column); !a1) {
            s = a1.status();
        }
    }
    if (s.ok()) {
        workbook_->sheets[workbook_->active].cells[{row, column}] = RecordedCell{*formula, true};
    } else {
        writeFailed_ = true;
    }
    return record(line, s);
}

Status RecordingSpreadsheet::copyRows(int firstRow, int lastRow, int toRow) {
    const QString line = QStringLiteral("copyRows %1 %2 %3").arg(firstRow).arg(lastRow).arg(toRow);
    Status s = needSheet();
    const int offset = toRow - firstRow;
    // The target must begin below the source, so the two never share a row: rows 3 to 5 may go to
    // 6 but not to 5. The last target row must fit too: copied to 10, the offset is 7 and row 12
    // is checked.
    if (s.ok() && (firstRow < 1 || lastRow < firstRow || toRow <= lastRow ||
                   lastRow + offset > kMaxRows)) {
        s = Status::invalidArgument(QStringLiteral("複製列的範圍不正確：第 %1 至 %2 列到第 %3 列")
                                        .arg(firstRow)
                                        .arg(lastRow)
                                        .arg(toRow));
    }
    if (s.ok()) {
        // The recorded formulas are R1C1 text: relative references need no moving.
        auto& cells = workbook_->sheets[workbook_->active].cells;
        // The target is emptied first; otherwise a cell would survive where the source row has
        // none.
        std::erase_if(cells, [&](const auto& c) {
            return c.first.row >= toRow && c.first.row <= lastRow + offset;
        });
        std::vector<std::pair<CellRef, RecordedCell>> copies;
        // Relies on the cells being ordered by row before column. Column 0 sorts ahead of the real
        // columns, so the walk starts at the first written cell of firstRow or below.
        for (auto it = cells.lower_bound({firstRow, 0});
             it != cells.end() && it->first.row <= lastRow; ++it) {
            copies.push_back({{it->first.row + offset, it->first.column}, it->second});
        }
        for (auto& [ref, cell] : copies) {
            cells[ref] = cell;
        }
    } else {
        writeFailed_ = true;
    }
    return record(line, s);
}

Status RecordingSpreadsheet::setFont(const QString& fontName, double size) {
    const QString line = QStringLiteral("setFont %1 %2").arg(fontName, numberText(size));
    Status s = needSheet();
    // Written as a negated range so that a NaN size is refused too; testing size < 1 || size > 409
    // would let it through.
    if (s.ok() && (fontName.trimmed().isEmpty() || !(size >= 1 && size <= 409))) {
        s = Status::invalidArgument(
            QStringLiteral("字型不正確：%1 %2").arg(fontName, numberText(size)));
    }
    if (s.ok()) {
        RecordedSheet& sheet = workbook_->sheets[workbook_->active];
        sheet.fontName = fontName;
        sheet.fontSize = size;
    } else {
        writeFailed_ = true;
    }
    return record(line, s);
}

Status RecordingSpreadsheet::fitColumns(const QString& columnLetters) {
    const QString line = QStringLiteral("fitColumns ") + columnLetters;
    Status s = needSheet();
    Result<ColumnRange> range = parseColumnRange(columnLetters);
    if (s.ok() && !range) {
        s = range.status();
    }
    if (s.ok()) {
        workbook_->sheets[workbook_->active].fitted.push_back(*range);
    } else {
        writeFailed_ = true;
    }
    return record(line, s);
}

const RecordedSheet* RecordingSpreadsheet::sheet(const QString& name) const {
    const int i = findSheet(sheetNames(), name);
    // The pointer leads into workbook_, whose list of sheets keeps its length once addWorkbook()
    // has set it, so later writes do not invalidate it.
    return i < 0 ? nullptr : &workbook_->sheets[i];
}

const RecordedSheet* RecordingSpreadsheet::activeSheet() const {
    return workbook_ ? &workbook_->sheets[workbook_->active] : nullptr;
}

std::optional<RecordedCell> RecordingSpreadsheet::cell(const QString& sheetName,
                                                       const QString& cellName) const {
    const RecordedSheet* s = sheet(sheetName);
    Result<CellRef> ref = parseCellName(cellName);
    // An unknown sheet, a cell name that does not parse and a cell never written all give nullopt.
    if (!s || !ref) {
        return std::nullopt;
    }
    auto it = s->cells.find(*ref);
    if (it == s->cells.end()) {
        return std::nullopt;
    }
    return it->second;
}

QString RecordingSpreadsheet::text(const QString& sheetName, const QString& cellName) const {
    const std::optional<RecordedCell> c = cell(sheetName, cellName);
    // A missing cell and one written with an empty text look the same here; cell() tells them
    // apart.
    if (!c) {
        return {};
    }
    if (const QString* t = std::get_if<QString>(&c->value)) {
        return *t;
    }
    return numberText(std::get<double>(c->value));
}

}  // namespace lumhold::output
