/*
 * Holds the parts of the spreadsheet output that are the same for every implementation: writing to
 * a cell given by name, and the rules for the names of sheets.
 */
#include "output/spreadsheet.h"

namespace lumhold::output {

QString unitSheetName(int n) {
    return QStringLiteral("sheet%1").arg(n);
}

Status Spreadsheet::writeCell(const QString& cell, const CellValue& value) {
    Result<CellRef> ref = parseCellName(cell);
    if (!ref) {
        return ref.status();
    }
    // The call by row and column is virtual, so the value takes the same path as a write that gave
    // the numbers itself.
    return writeCell(ref->row, ref->column, value);
}

int findSheet(const QStringList& sheets, const QString& name) {
    for (int i = 0; i < sheets.size(); ++i) {
        if (sheets[i].compare(name, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

Status checkSheetName(const QStringList& sheets, int index, const QString& newName) {
    static const QString forbidden = QStringLiteral(":\\/?*[]");
    // The length is counted in UTF-16 units, so a common Chinese character counts as one: 31 of
    // them pass, 32 do not.
    bool bad = newName.isEmpty() || newName.size() > 31 || newName.startsWith(u'\'') ||
               newName.endsWith(u'\'');
    for (QChar ch : newName) {
        bad = bad || forbidden.contains(ch) || ch.unicode() < 0x20;
    }
    if (bad) {
        return Status::invalidArgument(
            QStringLiteral("工作表名稱「%1」不合規定（1 至 31 個字，不可含 : \\ / ? * [ ]）")
                .arg(newName));
    }
    const int other = findSheet(sheets, newName);
    if (other >= 0 && other != index) {
        return Status::exists(
            QStringLiteral("工作表名稱「%1」已被其他工作表使用，無法更名").arg(newName));
    }
    return {};
}

}  // namespace lumhold::output
