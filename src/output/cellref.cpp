/*
 * Converts between cell positions as numbers, A1 names and R1C1 references, and rewrites formulas
 * that contain them. A sum is built in R1C1 notation by sumFormulaR1C1() or sumOfCellsR1C1(), and
 * r1c1ToA1() resolves it against the cell that holds it. r1c1ToA1() and moveA1Rows() scan alike:
 * quoted runs and whole names are copied through, and a reference is recognised only where a name
 * could begin. Nothing is kept between calls, and bad input comes back as an empty string, 0 or a
 * Status.
 */
#include "output/cellref.h"

#include <QChar>

#include <optional>

namespace lumhold::output {

// The letters are digits of a base 26 that has no zero (A is 1, Z is 26), so 1 is taken off before
// each remainder and division. For 28 the remainder of 27 is 1, giving B, and 27 / 26 = 1 then
// gives A in front: AB.
QString columnLetters(int column) {
    if (column < 1 || column > kMaxColumns) {
        return {};
    }
    QString out;
    while (column > 0) {
        const int digit = (column - 1) % 26;
        out.prepend(QChar(u'A' + digit));
        column = (column - 1) / 26;
    }
    return out;
}

int columnNumber(QStringView letters) {
    // Three letters reach past XFD, and the cap keeps n from overflowing on long input: the
    // largest sum, ZZZ, is 18,278.
    if (letters.isEmpty() || letters.size() > 3) {
        return 0;
    }
    int n = 0;
    for (QChar ch : letters) {
        const char16_t u = ch.toUpper().unicode();
        if (u < u'A' || u > u'Z') {
            return 0;
        }
        // XFD adds up as (24 * 26 + 6) * 26 + 4 = 16384, the last column; XFE gives 16385 and
        // becomes 0 below.
        n = n * 26 + (u - u'A' + 1);
    }
    return n <= kMaxColumns ? n : 0;
}

bool onSheet(int row, int column) {
    return row >= 1 && row <= kMaxRows && column >= 1 && column <= kMaxColumns;
}

QString cellName(int row, int column) {
    if (!onSheet(row, column)) {
        return {};
    }
    return columnLetters(column) + QString::number(row);
}

Result<CellRef> parseCellName(QStringView name) {
    auto bad = [&] {
        return Status::invalidArgument(QStringLiteral("儲存格名稱不正確：%1").arg(name));
    };
    qsizetype i = 0;
    if (i < name.size() && name[i] == u'$') {
        ++i;
    }
    const qsizetype lettersStart = i;
    // isLetter() is also true for Chinese characters, so the test against 128 ends the run at the
    // first letter outside ASCII.
    while (i < name.size() && name[i].isLetter() && name[i].unicode() < 128) {
        ++i;
    }
    const int column = columnNumber(name.mid(lettersStart, i - lettersStart));
    if (i < name.size() && name[i] == u'$') {
        ++i;
    }
    const qsizetype digitsStart = i;
    while (i < name.size() && name[i] >= u'0' && name[i] <= u'9') {
        ++i;
    }
    // Column 0 covers missing letters as well as a column past XFD. Seven digits are enough for
    // the last row, 1048576, and at most 9999999 fits an int, so toInt() below cannot fail; row 0
    // is left for onSheet() to refuse.
    if (column == 0 || i != name.size() || i == digitsStart || i - digitsStart > 7) {
        return bad();
    }
    const int row = name.mid(digitsStart).toInt();
    if (!onSheet(row, column)) {
        return bad();
    }
    return CellRef{row, column};
}

Result<ColumnRange> parseColumnRange(QStringView letters) {
    const QStringView text = letters.trimmed();
    // Without a colon both ends are the same text, so "c" gives columns 3 to 3. With a second
    // colon, as in "a:b:c", the last part is "b:c", which columnNumber() turns into 0.
    const qsizetype colon = text.indexOf(u':');
    const QStringView first = colon < 0 ? text : text.left(colon);
    const QStringView last = colon < 0 ? text : text.mid(colon + 1);
    const int a = columnNumber(first.trimmed());
    const int b = columnNumber(last.trimmed());
    if (a == 0 || b == 0 || a > b) {
        return Status::invalidArgument(QStringLiteral("欄位範圍不正確：%1").arg(letters));
    }
    return ColumnRange{a, b};
}

// The count is not checked here, so the caller must pass at least 1. With 0 the range would run
// from R[-0]C and take in the formula's own cell.
QString sumFormulaR1C1(int rows) {
    return QStringLiteral("=SUM(R[-%1]C:R[-1]C)").arg(rows);
}

namespace {

// Decides where a name begins and ends for both formula scanners, so a change here alters what
// each of them takes for a reference.
bool isNameChar(QChar ch) {
    return ch.isLetterOrNumber() || ch == u'_' || ch == u'.';
}

// One part of an R1C1 reference, "R", "R[-2]", "R5", "C", "C[1]", "C3", read at pos.
// Holds the number and whether it is relative (bracketed or bare).
struct Part {
    int value = 0;
    bool relative = true;
};

// pos moves only when a part was read, so after a failure the caller still has its old position. A
// bare letter gives value 0 and relative, meaning the formula's own row or column; "[-2]" gives -2
// and relative; "5" gives 5 and fixed.
std::optional<Part> readPart(QStringView f, qsizetype& pos, char16_t letter) {
    if (pos >= f.size() || f[pos].toUpper() != QChar(letter)) {
        return std::nullopt;
    }
    qsizetype i = pos + 1;
    Part part;
    if (i < f.size() && f[i] == u'[') {
        const qsizetype close = f.indexOf(u']', i);
        if (close < 0) {
            return std::nullopt;
        }
        bool ok = false;
        part.value = f.mid(i + 1, close - i - 1).toInt(&ok);
        if (!ok) {
            return std::nullopt;
        }
        i = close + 1;
    } else {
        const qsizetype start = i;
        while (i < f.size() && f[i].isDigit() && f[i].unicode() < 128) {
            ++i;
        }
        if (i > start) {
            // Digits too many for an int read as 0, which r1c1ToA1() then refuses as off the
            // sheet.
            part.value = f.mid(start, i - start).toInt();
            part.relative = false;
        }
    }
    pos = i;
    return part;
}

}  // namespace

Result<QString> r1c1ToA1(QStringView formula, int row, int column) {
    QStringView f = formula;
    if (f.startsWith(u'=')) {
        f = f.mid(1);
    }
    auto outside = [&] {
        return Status::invalidArgument(QStringLiteral("公式的參照超出工作表：%1（於 %2）")
                                           .arg(formula, cellName(row, column)));
    };
    // Relative parts are counted from this cell, so it has to lie on the sheet before any of them
    // is resolved.
    if (!onSheet(row, column)) {
        return outside();
    }
    QString out;
    qsizetype i = 0;
    while (i < f.size()) {
        const QChar ch = f[i];
        if (ch == u'"' || ch == u'\'') {
            // A text or a quoted sheet name runs to its closing quote; a doubled quote
            // stands for one quote inside it.
            qsizetype j = i + 1;
            while (j < f.size()) {
                if (f[j] == ch) {
                    if (j + 1 < f.size() && f[j + 1] == ch) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // An unclosed quote leaves j at the end of the formula; qMin keeps it there, and the
            // rest is copied as it is.
            j = qMin(j + 1, f.size());
            out += f.mid(i, j - i);
            i = j;
            continue;
        }
        const bool atBoundary = i == 0 || !isNameChar(f[i - 1]);
        if (atBoundary && ch.toUpper() == QChar(u'R')) {
            qsizetype pos = i;
            const auto r = readPart(f, pos, u'R');
            const auto c = r ? readPart(f, pos, u'C') : std::nullopt;
            // Keeps longer names and function calls from being taken for references: in "RCX" or
            // "RC(" the character after the C rules it out, and the text is copied as a name.
            const bool ends = pos >= f.size() || !(isNameChar(f[pos]) || f[pos] == u'(');
            if (r && c && ends) {
                const int targetRow = r->relative ? row + r->value : r->value;
                const int targetColumn = c->relative ? column + c->value : c->value;
                if (!onSheet(targetRow, targetColumn)) {
                    return outside();
                }
                // A relative part has become a plain name and a fixed part gets its "$". In the
                // cell at row 10, column 2, R[-3]C becomes B7 and R5C1 becomes $A$5.
                out += (c->relative ? QString() : QStringLiteral("$")) +
                       columnLetters(targetColumn) +
                       (r->relative ? QString() : QStringLiteral("$")) + QString::number(targetRow);
                i = pos;
                continue;
            }
        }
        // Copy a whole name at once so that a reference is only seen at its start.
        if (isNameChar(ch)) {
            qsizetype j = i;
            while (j < f.size() && isNameChar(f[j])) {
                ++j;
            }
            out += f.mid(i, j - i);
            i = j;
            continue;
        }
        out += ch;
        ++i;
    }
    return out;
}

Result<QString> sumOfCellsR1C1(const QStringList& cells, int row, int column) {
    if (cells.isEmpty()) {
        return Status::invalidArgument(QStringLiteral("加總公式沒有儲存格"));
    }
    if (!onSheet(row, column)) {
        return Status::invalidArgument(
            QStringLiteral("儲存格超出工作表：第 %1 列第 %2 欄").arg(row).arg(column));
    }
    QStringList refs;
    for (const QString& cell : cells) {
        const QString name = cell.trimmed();
        // An R1C1 reference is known by r1c1ToA1 turning it into a single A1 name.
        if (Result<QString> a1 = r1c1ToA1(name, row, column);
            a1 && name.startsWith(u'R', Qt::CaseInsensitive) && parseCellName(*a1) &&
            !parseCellName(name)) {
            // Text that is also a valid A1 name, such as RC3 (column RC, row 3), does not come
            // here but is read as A1 below. An R1C1 reference needs no new offsets, since it
            // already counts from the formula's cell.
            refs << name.toUpper();
            continue;
        }
        Result<CellRef> ref = parseCellName(name);
        if (!ref) {
            return Status::invalidArgument(QStringLiteral("加總公式的儲存格不正確：%1").arg(cell));
        }
        // The search starts at 1 so that the "$" before the column is not taken for the one before
        // the row: "$Q27" fixes only the column, "Q$27" only the row.
        const int dollar = name.indexOf(u'$', 1);
        const bool fixedColumn = name.startsWith(u'$');
        const bool fixedRow = dollar > 0;
        // For the formula in row 60, column 17, the cell Q27 gives dr = -33 and dc = 0, so
        // R[-33]C.
        const int dr = ref->row - row;
        const int dc = ref->column - column;
        QString r = fixedRow ? QStringLiteral("R%1").arg(ref->row)
                             : (dr == 0 ? QStringLiteral("R") : QStringLiteral("R[%1]").arg(dr));
        QString c = fixedColumn
                        ? QStringLiteral("C%1").arg(ref->column)
                        : (dc == 0 ? QStringLiteral("C") : QStringLiteral("C[%1]").arg(dc));
        refs << r + c;
    }
    constexpr qsizetype kMostArguments = 255;
    if (refs.size() <= kMostArguments) {
        return QStringLiteral("=SUM(") + refs.join(u',') + u')';
    }
    QStringList groups;
    // 600 cells become three inner sums of 255, 255 and 90 cells inside one outer SUM; mid() stops
    // at the end of the list for the last group.
    for (qsizetype i = 0; i < refs.size(); i += kMostArguments) {
        groups << QStringLiteral("SUM(") + refs.mid(i, kMostArguments).join(u',') + u')';
    }
    return QStringLiteral("=SUM(") + groups.join(u',') + u')';
}

Result<QString> moveA1Rows(QStringView f, int offset) {
    QString out;
    qsizetype i = 0;
    while (i < f.size()) {
        const QChar ch = f[i];
        if (ch == u'"' || ch == u'\'') {
            qsizetype j = i + 1;
            while (j < f.size()) {
                if (f[j] == ch) {
                    if (j + 1 < f.size() && f[j + 1] == ch) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            j = qMin(j + 1, f.size());
            out += f.mid(i, j - i);
            i = j;
            continue;
        }
        // A "$" before this character also means that the scan is inside a reference or name, not
        // at its start.
        const bool atBoundary = i == 0 || !(isNameChar(f[i - 1]) || f[i - 1] == u'$');
        if (atBoundary && (ch == u'$' || (ch.isLetter() && ch.unicode() < 128))) {
            // [$]letters[$]digits, not followed by a name character or "(".
            qsizetype pos = i;
            if (f[pos] == u'$') {
                ++pos;
            }
            const qsizetype lettersAt = pos;
            while (pos < f.size() && f[pos].unicode() < 128 && f[pos].isLetter()) {
                ++pos;
            }
            const qsizetype letters = pos - lettersAt;
            bool fixedRow = false;
            if (pos < f.size() && f[pos] == u'$') {
                fixedRow = true;
                ++pos;
            }
            const qsizetype digitsAt = pos;
            while (pos < f.size() && f[pos].isDigit() && f[pos].unicode() < 128) {
                ++pos;
            }
            const bool ends = pos >= f.size() || !(isNameChar(f[pos]) || f[pos] == u'(');
            // The tests together leave other text alone: LOG10( fails on the bracket, the C of C:C
            // has no digits, and a name such as Total1 has too many letters for a column.
            if (letters >= 1 && letters <= 3 && pos > digitsAt && ends &&
                columnNumber(f.mid(lettersAt, letters)) > 0) {
                const int r = f.mid(digitsAt, pos - digitsAt).toInt();
                // The offset may be negative. Row 3 moved by -5 gives -2, which is refused, as is
                // a row pushed past the last one; a fixed row is held to the same limits.
                const int moved = fixedRow ? r : r + offset;
                if (moved < 1 || moved > kMaxRows) {
                    return Status::invalidArgument(
                        QStringLiteral("公式的參照超出工作表：%1").arg(f.toString()));
                }
                // Copies the column and the "$" signs as they were written, so only the row number
                // changes.
                out += f.mid(i, digitsAt - i);
                out += QString::number(moved);
                i = pos;
                continue;
            }
        }
        // Takes the whole run, "$" included, so that the next character looked at can start a new
        // reference. Starting j at i + 1 makes sure the scan moves on.
        if (isNameChar(ch) || ch == u'$') {
            qsizetype j = i + 1;
            while (j < f.size() && (isNameChar(f[j]) || f[j] == u'$')) {
                ++j;
            }
            out += f.mid(i, j - i);
            i = j;
            continue;
        }
        out += ch;
        ++i;
    }
    return out;
}

}  // namespace lumhold::output
