#include "awards/award.h"

#include "awards/lookups.h"
#include "data/award.h"
#include "data/awrec.h"
#include "data/catalog.h"
#include "data/classcode.h"
#include "data/seat.h"
#include "lib/cursor_model.h"
#include "lib/session.h"
#include "text/big5.h"

#include <QDate>

#include <set>

namespace lumhold::awards {

using engine::Cursor;
using engine::RecNo;
using engine::RecordView;
using text::Result;
using text::Status;

namespace awardText {
QString askDeleteSheet(const QString& number) {
    return QStringLiteral("確定要全部整張獲獎單(") + number + QStringLiteral(")的資料刪除嗎");
}
}  // namespace awardText

const std::vector<AwardColumn>& awardColumns() {
    static const std::vector<AwardColumn> cols = {
        {AwardColumn::Mark, QStringLiteral("aw_mark"), QStringLiteral("記"), QStringLiteral("!")},
        {AwardColumn::ClassCode, QStringLiteral("aw_cl_no"), QStringLiteral("代碼"), {}},
        {AwardColumn::ClassName, QStringLiteral("aw_cl_na"), QStringLiteral("班級名稱"), {}, true},
        {AwardColumn::Seat, QStringLiteral("aw_clno"), QStringLiteral("座"), {}},
        {AwardColumn::StudentNo, QStringLiteral("aw_stno"), QStringLiteral("學號"), QStringLiteral("99!99999")},
        {AwardColumn::Name, QStringLiteral("aw_name"), QStringLiteral("姓名"), {}, true},
        {AwardColumn::StartDate, QStringLiteral("aw_sdate"), QStringLiteral("起始日期"), {}},
        {AwardColumn::EndDate, QStringLiteral("aw_edate"), QStringLiteral("截止日期"), {}},
        {AwardColumn::Item, QStringLiteral("aw_item"), QStringLiteral("活動參賽項目"), {}},
        {AwardColumn::Organiser, QStringLiteral("aw_mast"), QStringLiteral("主辦單位"), {}},
        {AwardColumn::Prize, QStringLiteral("aw_order"), QStringLiteral("獎項名次"), {}},
        {AwardColumn::Place, QStringLiteral("aw_place"), QStringLiteral("地點"), {}},
        {AwardColumn::Memo, QStringLiteral("aw_memo"), QStringLiteral("備註"), {}},
    };
    return cols;
}

namespace {

namespace aw = data::award;

QString shown(QByteArrayView bytes) {
    const QByteArray t = text::trimBlankBytes(bytes);
    return text::decodeBig5(t).valueOr(QString::fromLatin1(t));
}

QByteArray trimmed(QByteArrayView bytes) {
    return text::trimBlankBytes(bytes);
}

QByteArray twoDigitSeat(QByteArrayView typed) {
    QByteArray s = trimmed(typed);
    while (s.size() < 2) {
        s.prepend('0');
    }
    return s;
}

}  // namespace

bool AwardQuery::takes(const RecordView& row, QByteArrayView yrul) const {
    const QByteArray want = trimmed(value);
    switch (kind) {
        case Kind::StudentContains:
            return !want.isEmpty() && row.field(u"aw_stno").toByteArray().contains(want);
        case Kind::StudentEquals:
            return trimmed(row.field(u"aw_stno")) == want;
        case Kind::ClassOfTerm:
            return trimmed(row.field(u"aw_cl_no")) == want &&
                   trimmed(row.field(u"aw_no")).startsWith(yrul);
    }
    return false;
}

std::vector<QString> awardListRow(const Cursor& award, RecNo n) {
    const RecordView r = award.table().record(n);
    const auto text = [&](const char16_t* f) { return text::trimBlanks(shown(r.field(f))); };
    const auto date = [&](const char16_t* f) {
        return data::awrec::listDate(r.date(award.fieldIndex(f)).valueOr(QDate()));
    };
    QString memo = text::trimBlanks(
        text::decodeBig5(award.table().memo(n, award.fieldIndex(u"aw_memo")).valueOr({}))
            .valueOr(QString()));
    while (memo.endsWith(u'\n') || memo.endsWith(u'\r')) {
        memo.chop(1);
    }
    return {text(u"aw_cl_na"), text(u"aw_stno"), text(u"aw_clno"), text(u"aw_name"),
            date(u"aw_sdate"), date(u"aw_edate"), text(u"aw_item"), text(u"aw_mast"),
            text(u"aw_order"), text::trimBlanks(memo)};
}

lib::PrintEnd printAwards(engine::Workspace& ws, const std::vector<RecNo>& rows) {
    Cursor* c = ws.cursor(QString::fromLatin1(aw::kTable));
    std::vector<std::vector<QString>> lines;
    if (c != nullptr) {
        for (RecNo n : rows) {
            lines.push_back(awardListRow(*c, n));
        }
    }
    return printLines(kAwardTemplate, lines);
}

AwardEntry::AwardEntry(engine::Workspace& ws, lib::Ui& ui)
    : SheetForm(ws, ui,
                {aw::kTable, "aw_no", "aw_mark",
                 {"aw_item", "aw_mast", "aw_sdate", "aw_edate", "aw_order", "aw_memo"}}) {}

AwardEntry::~AwardEntry() {
    if (Cursor* c = ws_.cursor(QString::fromLatin1(aw::kTable))) {
        c->clearFilter();
    }
}

Result<std::unique_ptr<AwardEntry>> AwardEntry::open(engine::Workspace& ws, lib::Ui& ui) {
    std::unique_ptr<AwardEntry> form(new AwardEntry(ws, ui));
    LUMHOLD_TRY(lib::showFailure(ui, aw::createIfMissing(ws.folder())));
    LUMHOLD_TRY(lib::showFailure(ui, form->openTables()));
    Result<QByteArray> last = aw::lastSheet(form->award(), form->yrul());
    LUMHOLD_TRY(lib::showFailure(ui, last.status()));
    LUMHOLD_TRY(form->showSheet(*last));
    return form;
}

Status AwardEntry::openTables() {
    const std::pair<const char*, const char*> tables[] = {
        {"class", "class"}, {"scou", "sc_noclno"}, {"scol", "sc_noclno"},
        {"perdata", "p_no"}, {aw::kTable, ""},
    };
    for (const auto& [name, tag] : tables) {
        LUMHOLD_TRY(data::use(ws_, QString::fromLatin1(name), QString::fromLatin1(tag)));
    }
    return {};
}

void AwardEntry::remember() {
    seenCount_ = award().table().recordCount();
}

Result<std::vector<RecNo>> AwardEntry::rows() const {
    return aw::rowsOfSheet(award(), sheet_);
}

Status AwardEntry::showSheet(const QByteArray& number) {
    sheet_ = trimmed(number);
    Cursor& c = award();
    const QByteArray key = text::fitBytes(sheet_, aw::kSheetWidth);
    const int no = c.fieldIndex(u"aw_no");
    c.clearFilter();
    c.setFilter([no, key](const RecordView& r) { return r.field(no) == key; });
    LUMHOLD_TRY(lib::showFailure(ui_, c.refresh()));
    remember();
    return lib::showFailure(ui_, c.first());
}

Result<QByteArray> AwardEntry::firstSheet() {
    return aw::firstSheet(award(), yrul());
}

Result<QByteArray> AwardEntry::lastSheet() {
    return aw::lastSheet(award(), {});
}

Result<bool> AwardEntry::makeSheet(const QByteArray& number) {
    return aw::ensureSheet(award(), number);
}

Result<std::optional<QByteArray>> AwardEntry::reserveSheet() {
    LUMHOLD_TRY_ASSIGN(aw::NewSheet made, aw::reserveNewSheet(award(), yrul()));
    if (made.refused) {
        return std::optional<QByteArray>();
    }
    return std::optional<QByteArray>(made.number);
}

Result<std::vector<RecNo>> AwardEntry::rowsOf(const QByteArray& number) const {
    return aw::rowsOfSheet(award(), number);
}

QString AwardEntry::askDeleteSheet(const QString& number) const {
    return awardText::askDeleteSheet(number);
}

QString AwardEntry::askClearBlank() const {
    return awardText::kAskClearBlank;
}

bool AwardEntry::incomplete(const RecordView& row) const {
    return trimmed(row.field(u"aw_no")).startsWith(yrul()) &&
           trimmed(row.field(u"aw_stno")).isEmpty();
}

bool AwardEntry::mayBeFilling(RecNo n, const RecordView&) const {
    return n > seenCount_;
}

Status AwardEntry::findSheet(const QString& typed) {
    return showSheet(trimmed(typed.toLatin1()));
}

Status AwardEntry::addRow() {
    Cursor& c = award();
    engine::Record r = c.blankRecord();
    LUMHOLD_TRY(lib::showFailure(ui_, r.setText(u"aw_no", text::fitBytes(sheet_, aw::kSheetWidth))));
    Result<RecNo> n = c.append(r);
    LUMHOLD_TRY(lib::showFailure(ui_, n.status()));
    added_.insert(*n);
    edit_ = true;
    LUMHOLD_TRY(flush());
    return lib::showFailure(ui_, c.goTo(*n));
}

Status AwardEntry::deleteRow() {
    Cursor& c = award();
    if (c.eof() || !ui_.askYesNo(lib::kBoxTitle, awardText::kAskDeleteRow)) {
        return {};
    }
    LUMHOLD_TRY(lib::showFailure(ui_, c.deleteCurrent()));
    LUMHOLD_TRY(flush());
    const Result<std::vector<RecNo>> left = rows();
    if (left && !left->empty()) {
        (void)c.goTo(left->back());
    }
    return {};
}

lib::PrintEnd AwardEntry::print() {
    Result<std::vector<RecNo>> shownRows = award().rows();
    if (!lib::showFailure(ui_, shownRows.status()).ok()) {
        return lib::PrintEnd::Failed;
    }
    return printAwards(ws_, *shownRows);
}

std::optional<AwardQuery> AwardEntry::doubleClickQuery(int column) const {
    const std::vector<AwardColumn>& cols = awardColumns();
    if (!edit_ || column < 0 || column >= int(cols.size()) || award().eof()) {
        return std::nullopt;
    }
    switch (cols[size_t(column)].id) {
        case AwardColumn::ClassCode:
        case AwardColumn::ClassName:
            return AwardQuery::classOfTerm(trimmed(field("aw_cl_no")));
        case AwardColumn::Seat:
        case AwardColumn::StudentNo:
        case AwardColumn::Name:
            return AwardQuery::student(trimmed(field("aw_stno")));
        default:
            return std::nullopt;
    }
}

// --- cells ---------------------------------------------------------------------------

// The look-ups of the award grids' cells, over the current row of `award`, with the
// sheet number that the row's form goes by.
class AwardCells {
  public:
    AwardCells(engine::Workspace& ws, lib::Ui& ui, const QByteArray& sheetNumber)
        : ws_(ws), ui_(ui), c(*ws.cursor(QString::fromLatin1(aw::kTable))),
          sheet(trimmed(sheetNumber)) {}

    Leave leave(AwardColumn::Id id, const QString& typed);
    Leave check(AwardColumn::Id id);

  private:
    QByteArray field(const char* name) const {
        return c.current().field(QString::fromLatin1(name)).toByteArray();
    }
    Status put(const char* name, QByteArrayView bytes) {
        const int i = c.fieldIndex(QString::fromLatin1(name));
        if (i < 0) {
            return Status::invalidArgument(QStringLiteral("award: no field %1").arg(name));
        }
        return c.replaceText(QString::fromLatin1(name),
                             text::fitBytes(bytes, c.layout().field(i).def.width));
    }
    Status clear(std::initializer_list<const char*> names);
    Leave classLookup();
    Leave seatLookup();
    Leave numberLookup();

    engine::Workspace& ws_;
    lib::Ui& ui_;
    Cursor& c;
    const QByteArray sheet;
};

Leave AwardCells::leave(AwardColumn::Id id, const QString& typed) {
    if (c.eof()) {
        return Leave::MoveOn;
    }
    const AwardColumn* col = nullptr;
    for (const AwardColumn& k : awardColumns()) {
        if (k.id == id) {
            col = &k;
        }
    }
    const QString value = id == AwardColumn::Mark ? typed.toUpper() : typed;
    if (id == AwardColumn::Memo) {
        // The remark lives in the memo file: stored as typed, in Big5.
        Result<engine::Record> r = c.edit();
        Status s = r.status();
        if (s.ok()) {
            s = r->setMemo(c.fieldIndex(col->field), text::encodeBig5(value).valueOr(value.toLatin1()));
        }
        if (s.ok()) {
            s = c.replace(*r);
        }
        if (!lib::showFailure(ui_, s).ok()) {
            return Leave::Stay;
        }
        return check(id);
    }
    if (Status s = lib::writeField(&ws_, c, c.recno(), c.fieldIndex(col->field), value); !s.ok()) {
        (void)lib::showFailure(ui_, s);
        return Leave::Stay;
    }
    return check(id);
}

Leave AwardCells::check(AwardColumn::Id id) {
    if (c.eof()) {
        return Leave::MoveOn;
    }
    Leave out = Leave::MoveOn;
    switch (id) {
        case AwardColumn::ClassCode:
            out = classLookup();
            break;
        case AwardColumn::Seat:
            out = seatLookup();
            break;
        case AwardColumn::StudentNo:
            out = numberLookup();
            break;
        default:
            break;
    }
    (void)ws_.select(QString::fromLatin1(aw::kTable));
    (void)lib::showFailure(ui_, ws_.flush());
    return out;
}

Leave leaveAwardCell(engine::Workspace& ws, lib::Ui& ui, const QByteArray& sheet,
                     AwardColumn::Id column, const QString& typed) {
    return AwardCells(ws, ui, sheet).leave(column, typed);
}

Leave checkAwardCell(engine::Workspace& ws, lib::Ui& ui, const QByteArray& sheet,
                     AwardColumn::Id column) {
    return AwardCells(ws, ui, sheet).check(column);
}

Leave AwardEntry::leaveCell(int column, const QString& typed) {
    const std::vector<AwardColumn>& cols = awardColumns();
    if (column < 0 || column >= int(cols.size())) {
        return Leave::MoveOn;
    }
    return leaveAwardCell(ws_, ui_, sheet_, cols[size_t(column)].id, typed);
}

Leave AwardEntry::checkCell(int column) {
    const std::vector<AwardColumn>& cols = awardColumns();
    if (column < 0 || column >= int(cols.size())) {
        return Leave::MoveOn;
    }
    return checkAwardCell(ws_, ui_, sheet_, cols[size_t(column)].id);
}

Status AwardCells::clear(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        LUMHOLD_TRY(put(name, ""));
    }
    return {};
}

Leave AwardCells::classLookup() {
    const QByteArray code = trimmed(field("aw_cl_no"));
    if (code.isEmpty()) {
        return Leave::MoveOn;
    }
    const QByteArray class5 = text::fitBytes(code, data::kClass5Width);
    const lib::Session& ss = lib::session();
    Result<ClassRow> cls = classRow(ws_, ss.gvaryear().toLatin1() + class5 + ss.gvarul().toLatin1());
    if (!cls && cls.status().kind() != Status::Kind::NotFound) {
        (void)lib::showFailure(ui_, cls.status());
        return Leave::Stay;
    }
    if (!cls) {
        ui_.stop(lib::kBoxTitle, sheetText::kClassCodeWrong);
        // The typed code stays; a name of another class does not stay beside it.
        (void)lib::showFailure(ui_, put("aw_cl_na", ""));
        return Leave::Stay;
    }
    Status s = put("aw_cl_no", class5);
    if (s.ok()) {
        s = put("aw_cl_na", cls->name);
    }
    return lib::showFailure(ui_, s).ok() ? Leave::MoveOn : Leave::Stay;
}

Leave AwardCells::seatLookup() {
    const QByteArray typed = trimmed(field("aw_clno"));
    if (typed.isEmpty()) {
        (void)lib::showFailure(ui_, put("aw_name", ""));
        return Leave::MoveOn;
    }
    const QByteArray seat = twoDigitSeat(typed);
    const QByteArray clNo = sheet.left(2) + text::fitBytes(field("aw_cl_no"), data::kClass5Width) +
                            sheet.mid(2, 1);
    Result<std::optional<SeatRow>> found =
        seatOfClass(ws_, QString::fromLatin1(sheet.mid(2, 1)), clNo, seat);
    if (!found) {
        (void)lib::showFailure(ui_, found.status());
        return Leave::Stay;
    }
    if (!*found) {
        ui_.stop(lib::kBoxTitle, sheetText::seatWrong(shown(clNo), QString::fromLatin1(seat)));
        // The student of the seat typed before does not stay on a seat that has none.
        (void)lib::showFailure(ui_, clear({"aw_stno", "aw_name"}));
        return Leave::Stay;
    }
    const SeatRow& row = **found;
    if (row.withdrawn &&
        !ui_.askYesNo(lib::kBoxTitle, sheetText::withdrawn(QString::fromLatin1(seat)),
                      lib::Icon::Information)) {
        (void)lib::showFailure(ui_, clear({"aw_stno", "aw_name"}));
        return Leave::MoveOn;
    }
    Result<QByteArray> name = studentName(ws_, row.number);
    if (!name && name.status().kind() != Status::Kind::NotFound) {
        (void)lib::showFailure(ui_, name.status());
        return Leave::Stay;
    }
    Status s = put("aw_stno", row.number);
    if (s.ok()) {
        s = put("aw_clno", seat);
    }
    if (s.ok()) {
        // A student missing from the register keeps no name of the one typed before.
        s = put("aw_name", name.valueOr({}));
    }
    return lib::showFailure(ui_, s).ok() ? Leave::MoveOn : Leave::Stay;
}

Leave AwardCells::numberLookup() {
    const QByteArray number = trimmed(field("aw_stno"));
    if (number.isEmpty()) {
        (void)lib::showFailure(ui_, put("aw_name", ""));
        return Leave::MoveOn;
    }
    const lib::Session& ss = lib::session();
    Result<std::optional<SeatRow>> found =
        seatOfStudent(ws_, QString::fromLatin1(sheet.mid(2, 1)),
                      data::Term{ss.gvaryear(), ss.gvarul()}, number);
    if (!found) {
        (void)lib::showFailure(ui_, found.status());
        return Leave::Stay;
    }
    if (!*found) {
        ui_.stop(lib::kBoxTitle, sheetText::numberWrong(shown(number)));
        (void)lib::showFailure(ui_, clear({"aw_name", "aw_cl_no", "aw_cl_na", "aw_clno"}));
        return Leave::Stay;
    }
    const SeatRow& row = **found;
    if (row.withdrawn &&
        !ui_.askYesNo(lib::kBoxTitle, sheetText::withdrawn(shown(number)), lib::Icon::Information)) {
        (void)lib::showFailure(ui_, clear({"aw_stno", "aw_name", "aw_cl_no", "aw_cl_na", "aw_clno"}));
        return Leave::MoveOn;
    }
    Result<ClassRow> cls = classRow(ws_, row.clNo);
    const QByteArray className = cls ? cls->name : QByteArray("????????");
    Result<QByteArray> name = studentName(ws_, row.number);
    if (!name && name.status().kind() != Status::Kind::NotFound) {
        (void)lib::showFailure(ui_, name.status());
        return Leave::Stay;
    }
    Status s = put("aw_no", text::fitBytes(sheet, aw::kSheetWidth));
    if (s.ok()) {
        s = put("aw_clno", row.seat);
    }
    // The class and name always follow the number found, so no row pairs this student's
    // number with another student's class or name.
    if (s.ok()) {
        s = put("aw_cl_no", row.clNo.mid(2, data::kClass5Width));
    }
    if (s.ok()) {
        s = put("aw_cl_na", className);
    }
    if (s.ok()) {
        s = put("aw_name", name.valueOr({}));
    }
    if (!lib::showFailure(ui_, s).ok()) {
        return Leave::Stay;
    }
    if (!name) {
        ui_.stop(lib::kBoxTitle, sheetText::notInRegister(shown(number)));
        return Leave::Stay;
    }
    return Leave::MoveOn;
}

}  // namespace lumhold::awards
