/*
 * Turns loan applications into positioned sheet cells and then puts those cells into a
 * spreadsheet. listCells lays out its lines at a fixed row pitch, while cumulativeCells gathers
 * neighbouring records with the same ID into entries of one or two rows. Both read the record
 * fields through the small helpers at the top and return a ListSheet with the page length, the
 * page count and the cells. writeCells comes last and repeats the first page before it writes a
 * cell. The layout functions do not touch the spreadsheet, so only writeCells reports failures.
 */
#include "services/loan_lists.h"

#include "engine/errors.h"
#include "text/big5.h"
#include "text/rocdate.h"

#include <algorithm>

namespace lumhold::services {

using text::Status;

namespace {

// A field the layout does not have gives an empty array, so a misspelt field name shows up as a
// blank value and not as an error.
QByteArray raw(const engine::RecordView& a, const char* field) {
    const int i = a.layout().indexOf(QString::fromLatin1(field));
    return i < 0 ? QByteArray() : a.field(i).toByteArray();
}

// As stored (trailing blanks kept).
QString stored(const engine::RecordView& a, const char* field) {
    const QByteArray b = raw(a, field);
    // Bytes that do not decode as Big5 are taken one by one as Latin-1, so a damaged field still
    // gives some text.
    return text::decodeBig5(b).valueOr(QString::fromLatin1(b));
}

QString trimmed(const engine::RecordView& a, const char* field) {
    return text::trimBlanks(stored(a, field));
}

// Row arithmetic of lists 1 to 3, which must agree with the templates. The page-total rows follow
// from it: firstRow + perPage * rowsEach is the count row, 7 + 20 * 1 = 27 for the one-row lists
// and 7 + 10 * 3 = 37 for list 3, with the amount one row below.
struct Layout {
    int pageLength;
    int firstRow;
    int perPage;
    int rowsEach;
    int headerColumn;
    int labelColumn;  // the closing rows' label column; the value column follows
};

Layout layoutOf(int list) {
    if (list == 3) {
        return {39, 7, 10, 3, 17, 17};
    }
    return {29, 7, 20, 1, 16, 16};
}

// A parent's ID (column E or H) and word or name (F or I).
std::pair<QString, QString> parent(const engine::RecordView& a, const char* idField,
                                   QChar relation) {
    // The ID field may carry a status word in place of a number. The word then goes to the name
    // column, the ID column stays blank and no name is looked up.
    const QString id = stored(a, idField);
    if (id.contains(u'離')) {
        return {QString(), QStringLiteral("離婚")};
    }
    if (id.contains(u'歿')) {
        return {QString(), QStringLiteral("歿")};
    }
    QString name;
    // The name is borrowed from the guarantor whose relation contains the wanted character: a18
    // goes with a22, a24 with a28. The first guarantor wins, and a parent who is neither gets no
    // name.
    if (trimmed(a, "a22").contains(relation)) {
        name = trimmed(a, "a18");
    } else if (trimmed(a, "a28").contains(relation)) {
        name = trimmed(a, "a24");
    }
    return {trimmed(a, idField), name};
}

QString relationWord(const QString& relation) {
    if (relation.contains(u'父')) {
        return QStringLiteral("父親");
    }
    if (relation.contains(u'母')) {
        return QStringLiteral("母親");
    }
    return QStringLiteral("??");
}

}  // namespace

// For example area "02", number "1234567 " and extension "12" give "02-1234567#12"; with area and
// extension blank, "1234567" remains.
QString phoneText(const engine::RecordView& a, const char* area, const char* number,
                  const char* extension) {
    QString out;
    if (!trimmed(a, area).isEmpty()) {
        out += stored(a, area) + QLatin1Char('-');
    }
    out += trimmed(a, number);
    if (!trimmed(a, extension).isEmpty()) {
        out += QLatin1Char('#') + trimmed(a, extension);
    }
    return out;
}

ListSheet listCells(int list, const std::vector<ListLine>& lines, const lib::TermKeys& term,
                    const QDate& today) {
    const Layout l = layoutOf(list);
    ListSheet sheet;
    sheet.pageLength = l.pageLength;
    // Rounds up, with one page for an empty list: 20 lines give 39 / 20 = 1, 21 lines give 40 / 20
    // = 2.
    sheet.pages = std::max<int>(1, int((lines.size() + size_t(l.perPage) - 1) / size_t(l.perPage)));
    std::vector<ListCell>& cells = sheet.cells;
    const auto put = [&](int row, int column, const output::CellValue& v) {
        // An empty string leaves the template's cell as it is. A number is written even when it is
        // 0.
        if (const QString* s = std::get_if<QString>(&v); s && s->isEmpty()) {
            return;
        }
        cells.push_back({row, column, v, {}});
    };
    const QString termText = QString::number(term.year) + QLatin1Char('(') +
                             (term.semester == 1 ? QStringLiteral("上") : QStringLiteral("下")) +
                             QStringLiteral("學期)");
    int last = 0;  // the last row written
    for (size_t i = 0; i < lines.size(); ++i) {
        const int page = int(i) / l.perPage;
        const int base = page * l.pageLength;
        // The header is written with a page's first line, so an empty list gets closing rows but
        // no header.
        if (int(i) % l.perPage == 0) {
            put(base + 2, l.headerColumn, termText);
            put(base + 3, l.headerColumn,
                QStringLiteral("列印日期：") + text::dateDisplayText(today));
            put(base + 4, l.headerColumn, QString::number(page + 1));
        }
        // In list 1, index 20 opens the second page at 29 + 7 + 0 = 36. In list 3, index 11 stands
        // at 39 + 7 + 1 * 3 = 49.
        const int row = base + l.firstRow + (int(i) % l.perPage) * l.rowsEach;
        const engine::RecordView a = lines[i].application.view();
        const auto [fatherId, father] = parent(a, "fid", u'父');
        const auto [motherId, mother] = parent(a, "mid", u'母');
        put(row, 1, QString::fromLatin1(lines[i].serial));
        put(row, 2, trimmed(a, "a3"));
        put(row, 3, trimmed(a, "a4"));
        put(row, 4, trimmed(a, "a16"));
        put(row, 5, fatherId);
        put(row, 6, father);
        put(row, 8, motherId);
        put(row, 9, mother);
        if (list == 1) {
            const QString fid = stored(a, "fid");
            const QString mid = stored(a, "mid");
            const QString g1 = stored(a, "a17");
            const QString g2 = stored(a, "a23");
            const auto word = [](const QString& s) {
                return s.contains(u'離') || s.contains(u'歿');
            };
            if (!(word(fid) && word(mid))) {
                const auto guards = [&](const QString& id) {
                    // The IDs are compared as stored, trailing blanks included. The blank test
                    // keeps an empty parent ID from matching an empty guarantor ID.
                    return !text::trimBlanks(id).isEmpty() && (id == g1 || id == g2);
                };
                // The father is tried first, so a line gets at most one mark.
                if (guards(fid)) {
                    put(row, 7, QStringLiteral("(監)"));
                } else if (guards(mid)) {
                    put(row, 10, QStringLiteral("(監)"));
                }
            }
        }
        put(row, 11, lines[i].amount);
        put(row, 12, trimmed(a, "a30"));
        // Any value but "2" counts as day division, and below any semester but "1" as the second,
        // blanks included.
        put(row, 13, raw(a, "a2") == "2" ? QStringLiteral("夜") : QStringLiteral("日"));
        put(row, 14, raw(a, "a34") == "1" ? QStringLiteral("上") : QStringLiteral("下"));
        if (list == 3) {
            put(row, 15, trimmed(a, "a31"));
            put(row, 16, phoneText(a, "a10", "a11", "a12"));
            put(row, 17, trimmed(a, "a29"));
            put(row + 1, 1, QStringLiteral("戶籍地址：") + stored(a, "a5"));
            put(row + 1, 8, QStringLiteral("畢業年月：") + stored(a, "a13"));
            const QString gap = QStringLiteral("   ");
            put(row + 2, 1,
                QStringLiteral("保證人一：") + stored(a, "a17") + gap + stored(a, "a18") + gap +
                    relationWord(stored(a, "a22")) + gap + phoneText(a, "a19", "a20", "a21"));
            put(row + 2, 8,
                QStringLiteral("保證人二：") + stored(a, "a23") + gap + stored(a, "a24") + gap +
                    relationWord(stored(a, "a28")) + gap + phoneText(a, "a25", "a26", "a27"));
            last = row + 2;
        } else {
            put(row, 15, phoneText(a, "a10", "a11", "a12"));
            put(row, 16, trimmed(a, "a29"));
            last = row;
        }
    }
    // The closing rows. Without applications they stand where the first would have. On
    // an exactly full last page they go below the page-total rows, never over the last
    // applications.
    int t = lines.empty() ? l.firstRow - 1 : last;
    if (!lines.empty() && lines.size() % size_t(l.perPage) == 0) {
        // Twenty lines of list 1 end on row 26, so t becomes 28 and the closing rows are 29 and
        // 30, past the totals on 27 and 28.
        t += 2;
    }
    put(t + 1, 1, QStringLiteral("主辦人員簽章"));
    put(t + 1, 6, QStringLiteral("主管簽章"));
    put(t + 1, l.labelColumn, QStringLiteral("人數總計："));
    put(t + 2, l.labelColumn, QStringLiteral("金額總計："));
    // The page totals stand on the two rows after a page's last application row.
    const int valueColumn = l.labelColumn + 1;
    const int countRow = l.firstRow + l.perPage * l.rowsEach;
    QStringList counts;
    QStringList amounts;
    for (int p = 0; p < sheet.pages; ++p) {
        counts << output::cellName(p * l.pageLength + countRow, valueColumn);
        amounts << output::cellName(p * l.pageLength + countRow + 1, valueColumn);
    }
    // Pushed directly because put would drop the empty value. With two pages of list 1 the count
    // sums Q27 and Q56, the amount Q28 and Q57.
    cells.push_back({t + 1, valueColumn, QString(), counts});
    cells.push_back({t + 2, valueColumn, QString(), amounts});
    return sheet;
}

// The input must already be in ID order: only neighbours with the same a3 bytes are joined, so a
// student whose records lie apart would get several entries and split totals.
ListSheet cumulativeCells(const std::vector<engine::Record>& applications,
                          const QDate& today) {
    constexpr int kPageLength = 26;
    ListSheet sheet;
    sheet.pageLength = kPageLength;
    std::vector<ListCell>& cells = sheet.cells;
    const auto put = [&](int row, int column, const output::CellValue& v) {
        if (const QString* s = std::get_if<QString>(&v); s && s->isEmpty()) {
            return;
        }
        cells.push_back({row, column, v, {}});
    };
    constexpr int kFirstRow = 6;
    constexpr int kPerPage = 20;
    int counted = 0;  // rows of the list so far
    int headed = -1;  // the last page whose header is written
    size_t i = 0;
    while (i < applications.size()) {
        const QByteArray id = raw(applications[i].view(), "a3");
        size_t end = i;
        while (end < applications.size() && raw(applications[end].view(), "a3") == id) {
            ++end;
        }
        const size_t count = end - i;
        // A row holds three loans, in columns 4-5, 6-7 and 8-9. The fourth starts the second row
        // at column 4 again.
        const int rows = count >= 4 ? 2 : 1;
        // An entry of two rows never starts on a page's last row: it goes to the next page.
        if (rows == 2 && counted % kPerPage == kPerPage - 1) {
            // With 19 rows used, row 25 stays blank and the entry starts on the next page at 26 +
            // 6 + 0 = 32.
            ++counted;
        }
        const int page = counted / kPerPage;
        const int row = page * kPageLength + kFirstRow + counted % kPerPage;
        if (page != headed) {
            headed = page;
            sheet.pages = page + 1;
            put(page * kPageLength + 2, 14, text::dateDisplayText(today));
            put(page * kPageLength + 3, 14, QString::number(page + 1));
        }
        const engine::RecordView first = applications[i].view();
        // Graduation, address and phone come from the last record of the group, name and
        // department from the first, so the order within one ID decides what is shown.
        const engine::RecordView lastOne = applications[end - 1].view();
        put(row, 1, trimmed(first, "a3"));
        put(row, 2, trimmed(first, "a4"));
        put(row, 3, stored(first, "a30"));
        double total = 0;
        for (size_t k = 0; k < count; ++k) {
            const engine::RecordView a = applications[i + k].view();
            const int r = k < 3 ? row : row + 1;
            const int column = k < 3 ? 4 + 2 * int(k) : 4 + 2 * int(k - 3);
            const int field = a.layout().indexOf(u"a14");
            // A missing or unreadable amount counts as 0 in the total and is written as 0.
            const double amount = field < 0 ? 0 : a.number(field).valueOr(0);
            total += amount;
            put(r, column, trimmed(a, "a33") + QLatin1Char('.') + stored(a, "a34"));
            put(r, column + 1, amount);
        }
        put(row, 10, total);
        put(row, 11, stored(lastOne, "a13"));
        put(row, 12, stored(lastOne, "a5"));
        put(row, 13, phoneText(lastOne, "a7", "a8", "a9"));
        counted += rows;
        i = end;
    }
    return sheet;
}

Status writeCells(output::Spreadsheet& xl, const ListSheet& sheet) {
    // The copies must come before the cells: made later, they would carry the first page's
    // applications onto the other pages and overwrite what was written there.
    for (int p = 1; p < sheet.pages; ++p) {
        LUMHOLD_TRY(xl.copyRows(1, sheet.pageLength, p * sheet.pageLength + 1));
    }
    for (const ListCell& c : sheet.cells) {
        // sumOf is tested first because a sum cell also has a value, an empty string that must not
        // be written.
        if (!c.sumOf.isEmpty()) {
            LUMHOLD_TRY(xl.writeSumOfCells(c.row, c.column, c.sumOf));
        } else {
            LUMHOLD_TRY(xl.writeCell(c.row, c.column, c.value));
        }
    }
    return {};
}

}  // namespace lumhold::services
