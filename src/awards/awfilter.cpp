#include "awards/awfilter.h"

#include "awards/awpupost.h"
#include "awards/sheet.h"
#include "data/awrec.h"
#include "data/catalog.h"
#include "lib/cursor_model.h"
#include "lib/mirel.h"
#include "lib/session.h"
#include "text/big5.h"

namespace lumhold::awards {

using engine::Cursor;
using engine::RecNo;
using engine::RecordView;
using text::Result;
using text::Status;

namespace aw = data::awrec;

Result<std::unique_ptr<AwFilter>> AwFilter::open(engine::Workspace& ws, lib::Ui& ui, AwQuery query) {
    std::unique_ptr<AwFilter> f(new AwFilter(ws, ui, std::move(query)));
    for (const char* name : {"class", "perdata", "scou", "scol", "awrec"}) {
        if (Result<Cursor*> c = data::use(ws, QString::fromLatin1(name)); !c) {
            return lib::showFailure(ui, c.status());
        }
    }
    if (Status s = f->awrec().setOrder(QString::fromLatin1(aw::kTagSheet)); !s.ok()) {
        return lib::showFailure(ui, s);
    }
    if (Status s = f->apply(); !s.ok()) {
        return s;
    }
    return f;
}


Cursor& AwFilter::awrec() const {
    return *ws_.cursor(QString::fromLatin1(aw::kTable));
}

Result<std::vector<RecNo>> AwFilter::rows() const {
    return awrec().rows();
}

Status AwFilter::apply() {
    Cursor& c = awrec();
    const QByteArray yrul = lib::session().yrul().toLatin1();
    c.setFilter([q = query_, yrul](const RecordView& r) { return q.matches(r, yrul); });
    (void)ws_.select(QString::fromLatin1(aw::kTable));
    return lib::showFailure(ui_, c.first());
}

QString AwFilter::sheetBox() const {
    const Cursor& c = awrec();
    if (c.eof()) {
        return QString();
    }
    return text::decodeBig5(c.current().field(u"a_no")).valueOr(QString());
}

Status AwFilter::setSheetBox(const QString& typed) {
    Cursor& c = awrec();
    if (c.eof() || !edit_) {
        return Status();
    }
    const int field = c.fieldIndex(u"a_no");
    if (Status s = lib::writeField(&ws_, c, c.recno(), field, typed); !s.ok()) {
        return lib::showFailure(ui_, s);
    }
    return Status();
}

bool AwFilter::leaveCell(int column, const QString& typed) {
    const std::vector<SheetColumn>& cols = filterColumns();
    Cursor& c = awrec();
    if (column < 0 || column >= int(cols.size()) || c.eof()) {
        return true;
    }
    const SheetColumn& col = cols[size_t(column)];
    const QString value = col.id == SheetColumn::Mark ? typed.toUpper() : typed;
    if (isCount(col.id) && !isCountText(value)) {
        ui_.stop(lib::kBoxTitle, kCountDigit);
        return false;
    }
    if (Status s = lib::writeField(&ws_, c, c.recno(), c.fieldIndex(col.field), value); !s.ok()) {
        lib::showFailure(ui_, s);
        return false;
    }
    checkCell(column);
    return true;
}

void AwFilter::checkCell(int column) {
    const std::vector<SheetColumn>& cols = filterColumns();
    Cursor& c = awrec();
    if (column < 0 || column >= int(cols.size()) || c.eof() ||
        cols[size_t(column)].id != SheetColumn::Status) {
        return;
    }
    const QByteArray words =
        text::encodeBig5(aw::windowWords(c.current().field(u"a_lsch"))).valueOr({});
    if (Status s = c.replaceText(u"a_memo", text::fitBytes(words, aw::kMemoWidth)); s.ok()) {
        (void)lib::showFailure(ui_, ws_.flush());
    } else {
        (void)lib::showFailure(ui_, s);
    }
}

void AwFilter::add() {
    ui_.stop(lib::kBoxTitle, filterText::kNoAdding);
}

Status AwFilter::deleteRow() {
    Cursor& c = awrec();
    if (c.eof() || !ui_.askYesNo(lib::mirel::kDeleteTitle, lib::mirel::kDeleteQuestion)) {
        return Status();
    }
    if (Status s = c.deleteCurrent(); !s.ok()) {
        return lib::showFailure(ui_, s);
    }
    if (Status s = c.next(); !s.ok()) {
        return lib::showFailure(ui_, s);
    }
    if (c.eof()) {
        (void)c.last();
    }
    return lib::showFailure(ui_, ws_.flush());
}

Result<bool> AwFilter::findSheet(const QString& typed) {
    const QByteArray number = text::encodeBig5(text::trimBlanks(typed)).valueOr({});
    if (number.size() != aw::kSheetWidth) {
        return false;
    }
    Cursor& c = awrec();
    const engine::RecordPredicate own = c.filter();
    c.setFilter([number](const RecordView& r) { return r.field(u"a_no") == number; });
    Result<std::size_t> found = c.count();
    if (!found) {
        c.setFilter(own);
        return lib::showFailure(ui_, found.status());
    }
    if (*found == 0) {
        c.setFilter(own);
        return false;
    }
    if (Status s = c.first(); !s.ok()) {
        return lib::showFailure(ui_, s);
    }
    return true;
}

Status AwFilter::appendPhrase(const QByteArray& phrase) {
    Cursor& c = awrec();
    const QByteArray add = text::trimBlankBytes(phrase, text::TrimSide::Right);
    if (c.eof() || add.isEmpty()) {
        return Status();
    }
    const QByteArray reason = text::trimBlankBytes(c.current().field(u"a_beca"), text::TrimSide::Right);
    const QByteArray joined =
        reason.isEmpty() ? add : reason + text::encodeBig5(QStringLiteral("，")).valueOr({}) + add;
    if (Status s = c.replaceText(u"a_beca", text::fitBytes(joined, aw::kReasonWidth)); !s.ok()) {
        return lib::showFailure(ui_, s);
    }
    return lib::showFailure(ui_, ws_.flush());
}

lib::PrintEnd AwFilter::print() {
    Result<std::vector<RecNo>> all = rows();
    if (!all) {
        (void)lib::showFailure(ui_, all.status());
        return lib::PrintEnd::Failed;
    }
    return printRows(ws_, *all, true);
}

bool AwFilter::printNotices() {
    Result<std::vector<RecNo>> all = rows();
    if (!all) {
        (void)lib::showFailure(ui_, all.status());
        return false;
    }
    const bool shown = printFilterNotices(ws_, ui_, *all, registered, mailingList);
    (void)apply();
    return shown;
}

std::optional<AwQuery> AwFilter::doubleClickQuery(int column) const {
    const std::vector<SheetColumn>& cols = filterColumns();
    if (!edit_ || column < 0 || column >= int(cols.size()) || awrec().eof()) {
        return std::nullopt;
    }
    const SheetColumn::Id id = cols[size_t(column)].id;
    if (id != SheetColumn::Seat && id != SheetColumn::Name) {
        return std::nullopt;
    }
    return AwQuery::student(awrec().current().field(u"a_stno"));
}

}  // namespace lumhold::awards
