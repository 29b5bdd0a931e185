/*
 * Keeps the rules of the class grid: which rows are cleared on opening, how a cell is shown and
 * written, how rows are added and deleted, and what is printed. A ClassBase comes only from open,
 * which makes the selector that classes, rows and close work through; removeEmptyRows runs before
 * that and so fetches its own cursor. Edits name their row by record number and a column's
 * GridEdit decides how its cell is treated. Errors are returned to the caller, except that print
 * shows them itself.
 */
#include "basedata/classbase.h"

#include "data/catalog.h"
#include "data/classcode.h"
#include "lib/browse.h"
#include "lib/cursor_model.h"
#include "lib/session.h"
#include "lib/settings.h"
#include "text/big5.h"
#include "text/result.h"

#include <cmath>

namespace lumhold::basedata {

using engine::Cursor;
using engine::RecNo;
using engine::RecordView;
using text::Result;
using text::Status;

namespace {

const char* const kMarkFields[] = {"cl_mark", "cl_mark1", "cl_mark2"};

// A row an add-a-class dialog made and is still filling: all three marks "A".
bool dialogRow(const RecordView& r) {
    // One differing mark is enough to make it an ordinary row. The bytes are compared as stored,
    // so a lower-case "a" does not count.
    for (const char* f : kMarkFields) {
        if (r.field(QString::fromLatin1(f)) != QByteArrayView("A")) {
            return false;
        }
    }
    return true;
}

// Bytes that do not decode as Big5 are taken as Latin-1, so a damaged name still gives some text
// instead of failing the whole print.
QString storedText(const engine::Table& t, RecNo n, const char* field) {
    const QByteArray b =
        text::trimBlankBytes(t.record(n).field(QString::fromLatin1(field)), text::TrimSide::Right);
    return text::decodeBig5(b).valueOr(QString::fromLatin1(b));
}

// Only the outcome of the read matters here; the settings themselves are dropped. open uses this
// when it is given no reader.
Status settingsReadable() {
    return lib::readSettings().status();
}

}  // namespace

// The model and the delegate look a column up by its position here, so this order is the order on
// screen. The list is built once and references to its entries stay valid.
const std::vector<GridColumn>& classbaseColumns() {
    static const std::vector<GridColumn> columns{
        {QStringLiteral("記"), QStringLiteral("cl_mark2"), GridEdit::Mark},
        {QStringLiteral("班號"), QStringLiteral("cl_no"), GridEdit::Text},
        {QStringLiteral("班級名稱"), QStringLiteral("cl_name"), GridEdit::Text},
        {QStringLiteral("導師姓名"), QStringLiteral("cl_sir"), GridEdit::ReadOnly},
        {QStringLiteral("碼"), QStringLiteral("cl_sirno"), GridEdit::Teacher},
        {QStringLiteral("(上)"), QStringLiteral("cl_numu"), GridEdit::Number},
        {QStringLiteral("(下)"), QStringLiteral("cl_numl"), GridEdit::Number},
        {QStringLiteral("種類"), QStringLiteral("cl_kind"), GridEdit::Kind},
        {QStringLiteral("鐘點費"), QStringLiteral("cl_fee"), GridEdit::Number},
        {QStringLiteral("教室代碼"), QStringLiteral("cl_rm"), GridEdit::Text},
    };
    return columns;
}

Status fillClassList(output::Spreadsheet& xl, const std::vector<ClassListRow>& rows) {
    using namespace classbaseText;
    LUMHOLD_TRY(xl.setFont(kPrintFont, kPrintFontSize));
    LUMHOLD_TRY(xl.writeCell(1, 1, kCodeHeading));
    LUMHOLD_TRY(xl.writeCell(1, 2, kNameHeading));
    LUMHOLD_TRY(xl.writeCell(1, 3, kPageHeading));
    // Row 1 holds the headings, so three classes fill rows 2 to 4. A failed write ends the fill at
    // once and leaves the earlier cells as written.
    int row = 2;
    for (const ClassListRow& r : rows) {
        LUMHOLD_TRY(xl.writeCell(row, 1, r.code));
        LUMHOLD_TRY(xl.writeCell(row, 2, r.name));
        LUMHOLD_TRY(xl.writeCell(row, 3, static_cast<double>(r.page)));
        ++row;
    }
    return xl.fitColumns(QStringLiteral("a:c"));
}

Result<std::unique_ptr<ClassBase>> ClassBase::open(engine::Workspace& ws, TermSource term,
                                                   std::function<Status()> readSettings) {
    // Checked before any table is touched, so unreadable settings leave the class rows as they
    // were.
    LUMHOLD_TRY(readSettings ? readSettings() : settingsReadable());
    std::unique_ptr<ClassBase> b(new ClassBase(ws));
    // The rows go before the selector reads the table, so the grid never shows them.
    Result<Cursor*> c = data::use(ws, u"class");
    if (!c) {
        return c.status();
    }
    LUMHOLD_TRY(b->removeEmptyRows());
    // The deletions are flushed by now, so a failure here does not bring the rows back. An empty
    // term source means runningTerm.
    Result<std::unique_ptr<ClassMarkSelector>> sel =
        ClassMarkSelector::open(ws, SelectorVariant::Current, term ? std::move(term) : runningTerm);
    if (!sel) {
        return sel.status();
    }
    b->selector_ = std::move(*sel);
    return b;
}

Status ClassBase::removeEmptyRows() {
    Result<Cursor*> c = data::use(ws_, u"class");
    if (!c) {
        return c.status();
    }
    engine::IndexedTable& t = (*c)->source();
    Result<int> clNo = refreshedField(t, u"cl_no");
    if (!clNo) {
        return clNo.status();
    }
    // Goes through the table by record number, not through the cursor, so rows of every term are
    // looked at. A deletion only marks the row, so the numbers do not shift during the loop.
    for (RecNo n = 1; n <= t.table().recordCount(); ++n) {
        const RecordView r = t.table().record(n);
        // A `cl_no` of nothing but blanks counts as empty. With marks "A", "A" and blank such a
        // row is deleted; with "A" in all three it stays.
        if (!r.isDeleted() && r.field(*clNo).trimmed().isEmpty() && !dialogRow(r)) {
            LUMHOLD_TRY(t.setDeleted(n, true));
        }
    }
    return ws_.flush();
}

// A missing cursor, a record number outside the table or an unknown field gives an empty text, not
// an error.
QString ClassBase::cellText(RecNo n, const GridColumn& column) {
    Result<Cursor*> c = classes();
    if (!c || n == 0 || n > (*c)->table().recordCount()) {
        return {};
    }
    const engine::Table& t = (*c)->table();
    const int field = t.fieldIndex(column.field);
    if (field < 0) {
        return {};
    }
    if (column.edit == GridEdit::Kind) {
        // The finite test comes before the cast, because casting a NaN or an infinite number to
        // int is undefined.
        const Result<double> kind = t.record(n).number(field);
        return kind && std::isfinite(*kind) ? data::classKindWord(static_cast<int>(*kind))
                                            : QString();
    }
    return text::trimBlanks(lib::browseText(t, n, field), text::TrimSide::Right);
}

// Only Mark, Text and Number cells can be written here. The teacher columns go through
// pickTeacher, which writes code and name together, and the kind through setKind.
Status ClassBase::setCell(RecNo n, const GridColumn& column, const QString& typed) {
    Result<Cursor*> c = classes();
    if (!c) {
        return c.status();
    }
    const int field = (*c)->fieldIndex(column.field);
    if (field < 0) {
        return Status::invalidArgument(QStringLiteral("沒有欄位 %1").arg(column.field));
    }
    switch (column.edit) {
        case GridEdit::Mark:
            // One character; a letter upper-cased, as the column's format makes it.
            return lib::writeField(&ws_, **c, n, field, typed.left(1).toUpper(), column.heading);
        case GridEdit::Text:
        case GridEdit::Number:
            return lib::writeField(&ws_, **c, n, field, typed, column.heading);
        case GridEdit::ReadOnly:
        case GridEdit::Teacher:
        case GridEdit::Kind:
            break;
    }
    return Status::invalidArgument(QStringLiteral("欄位 %1 不能在此輸入").arg(column.heading));
}

Status ClassBase::pickTeacher(RecNo n, const Teacher& teacher) {
    Result<Cursor*> c = classes();
    if (!c) {
        return c.status();
    }
    const engine::Table& t = (*c)->table();
    // The code is written first, and a failure returns before the name is touched, so the old pair
    // stays together.
    LUMHOLD_TRY(lib::writeField(&ws_, **c, n, t.fieldIndex(u"cl_sirno"), teacher.no));
    return lib::writeField(&ws_, **c, n, t.fieldIndex(u"cl_sir"), teacher.name);
}

Status ClassBase::setKind(RecNo n, int kind) {
    // Kinds count from 1: with seven words, 1 to 7 pass while 0 and 8 are refused.
    if (kind < 1 || kind > static_cast<int>(data::classKindWords().size())) {
        return Status::invalidArgument(QStringLiteral("沒有第 %1 種班級種類").arg(kind));
    }
    Result<Cursor*> c = classes();
    if (!c) {
        return c.status();
    }
    return lib::writeField(&ws_, **c, n, (*c)->fieldIndex(u"cl_kind"), QString::number(kind));
}

Result<RecNo> ClassBase::appendBlankRow() {
    Result<Cursor*> c = classes();
    if (!c) {
        return c.status();
    }
    Result<RecNo> n = (*c)->appendBlank();
    if (n) {
        LUMHOLD_TRY(ws_.flush());
    }
    return n;
}

Result<bool> ClassBase::deleteRow(lib::Ui& ui, RecNo n, RecNo before) {
    Result<Cursor*> c = classes();
    if (!c) {
        return c.status();
    }
    // Record 0 means no row is current, so there is nothing to ask about. The false returned is
    // the same as for a No.
    if (n == 0) {
        return false;
    }
    if (!ui.askYesNo(lib::kBoxTitle, classbaseText::kDeleteAsk, lib::Icon::Information)) {
        return false;
    }
    LUMHOLD_TRY((*c)->goTo(n));
    LUMHOLD_TRY((*c)->deleteCurrent());
    // The cursor must not stay on the deleted row. The window reads this position afterwards to
    // place its current cell.
    if (before == 0 || !(*c)->goTo(before).ok()) {
        LUMHOLD_TRY((*c)->first());
    }
    LUMHOLD_TRY(ws_.flush());
    return true;
}

Result<std::vector<ClassListRow>> ClassBase::printRows(const std::vector<RecNo>& rows) {
    Result<Cursor*> c = classes();
    if (!c) {
        return c.status();
    }
    // The list of rows was taken earlier, so the table is refreshed before each row is checked.
    LUMHOLD_TRY((*c)->refresh());
    const engine::Table& t = (*c)->table();
    std::vector<ClassListRow> out;
    for (RecNo n : rows) {
        if (n == 0 || n > t.recordCount() || t.isDeleted(n)) {
            continue;
        }
        // The page comes from the rows kept so far, so a skipped row leaves no gap: records 4, 9
        // and 12 with 9 deleted give pages 1 and 2.
        out.push_back({storedText(t, n, "cl_no"), storedText(t, n, "cl_name"),
                       static_cast<int>(out.size()) + 1});
    }
    return out;
}

lib::PrintEnd ClassBase::print(const std::vector<RecNo>& rows) {
    Result<std::vector<ClassListRow>> list = printRows(rows);
    if (!list) {
        lib::showFailure(list.status());
        return lib::PrintEnd::Failed;
    }
    // The function holds the list by reference, so it has to run before print returns.
    return lib::runTemplatePrint({lib::session().rootFolder, QString(), lib::TemplateLookup::Blank},
                                 [&](output::Spreadsheet& xl) { return fillClassList(xl, *list); });
}

Status ClassBase::close() {
    return selector_->lift();
}

}  // namespace lumhold::basedata
