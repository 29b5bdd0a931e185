#include "awards/awfilter1.h"

#include "data/award.h"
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

namespace aw = data::award;

const std::vector<AwardColumn>& awardFilterColumns() {
    static const std::vector<AwardColumn> cols = [] {
        std::vector<AwardColumn> out;
        for (AwardColumn c : awardColumns()) {
            if (c.id == AwardColumn::Place) {
                continue;
            }
            if (c.id == AwardColumn::Memo) {
                c.heading = QStringLiteral("備註說明");
            }
            out.push_back(c);
        }
        return out;
    }();
    return cols;
}

Result<std::unique_ptr<AwardFilter>> AwardFilter::open(engine::Workspace& ws, lib::Ui& ui,
                                                       AwardQuery query) {
    std::unique_ptr<AwardFilter> f(new AwardFilter(ws, ui, std::move(query)));
    LUMHOLD_TRY(lib::showFailure(ui, aw::createIfMissing(ws.folder())));
    const std::pair<const char*, const char*> tables[] = {
        {"class", "class"}, {"scou", "sc_noclno"}, {"scol", "sc_noclno"},
        {"perdata", "p_no"}, {aw::kTable, ""},
    };
    for (const auto& [name, tag] : tables) {
        LUMHOLD_TRY(lib::showFailure(
            ui, data::use(ws, QString::fromLatin1(name), QString::fromLatin1(tag)).status()));
    }
    LUMHOLD_TRY(f->apply());
    return f;
}

Cursor& AwardFilter::award() const {
    return *ws_.cursor(QString::fromLatin1(aw::kTable));
}

Result<std::vector<RecNo>> AwardFilter::rows() const {
    return award().rows();
}

Status AwardFilter::apply() {
    Cursor& c = award();
    const QByteArray yrul = lib::session().yrul().toLatin1();
    c.clearFilter();
    c.setFilter([q = query_, yrul](const RecordView& r) { return q.takes(r, yrul); });
    LUMHOLD_TRY(lib::showFailure(ui_, c.refresh()));
    (void)ws_.select(QString::fromLatin1(aw::kTable));
    return lib::showFailure(ui_, c.first());
}

QByteArray AwardFilter::rowSheet() const {
    const Cursor& c = award();
    return c.eof() ? QByteArray() : text::trimBlankBytes(c.current().field(u"aw_no"));
}

QString AwardFilter::sheetBox() const {
    return QString::fromLatin1(rowSheet());
}

Status AwardFilter::setSheetBox(const QString& typed) {
    Cursor& c = award();
    if (c.eof() || !edit_) {
        return {};
    }
    LUMHOLD_TRY(lib::showFailure(
        ui_, lib::writeField(&ws_, c, c.recno(), c.fieldIndex(u"aw_no"), text::trimBlanks(typed))));
    return lib::showFailure(ui_, ws_.flush());
}

Leave AwardFilter::leaveCell(int column, const QString& typed) {
    const std::vector<AwardColumn>& cols = awardFilterColumns();
    if (column < 0 || column >= int(cols.size())) {
        return Leave::MoveOn;
    }
    return leaveAwardCell(ws_, ui_, rowSheet(), cols[size_t(column)].id, typed);
}

Leave AwardFilter::checkCell(int column) {
    const std::vector<AwardColumn>& cols = awardFilterColumns();
    if (column < 0 || column >= int(cols.size())) {
        return Leave::MoveOn;
    }
    return checkAwardCell(ws_, ui_, rowSheet(), cols[size_t(column)].id);
}

void AwardFilter::add() {
    ui_.stop(lib::kBoxTitle, awardFilterText::kNoAdding);
}

Status AwardFilter::deleteRow() {
    Cursor& c = award();
    if (c.eof() || !ui_.askYesNo(lib::mirel::kDeleteTitle, lib::mirel::kDeleteQuestion)) {
        return {};
    }
    LUMHOLD_TRY(lib::showFailure(ui_, c.deleteCurrent()));
    LUMHOLD_TRY(lib::showFailure(ui_, c.next()));
    if (c.eof()) {
        (void)c.last();
    }
    return lib::showFailure(ui_, ws_.flush());
}

Result<bool> AwardFilter::findSheet(const QString& typed) {
    const QByteArray number = text::trimBlankBytes(typed.toLatin1());
    if (number.isEmpty()) {
        return false;
    }
    Cursor& c = award();
    Result<std::vector<RecNo>> found = aw::rowsOfSheet(c, number);
    LUMHOLD_TRY(lib::showFailure(ui_, found.status()));
    if (found->empty()) {
        return false;
    }
    const QByteArray key = text::fitBytes(number, aw::kSheetWidth);
    const int no = c.fieldIndex(u"aw_no");
    c.clearFilter();
    c.setFilter([no, key](const RecordView& r) { return r.field(no) == key; });
    LUMHOLD_TRY(lib::showFailure(ui_, c.refresh()));
    LUMHOLD_TRY(lib::showFailure(ui_, c.first()));
    return true;
}

lib::PrintEnd AwardFilter::print() {
    Result<std::vector<RecNo>> shown = rows();
    if (!lib::showFailure(ui_, shown.status()).ok()) {
        return lib::PrintEnd::Failed;
    }
    return printAwards(ws_, *shown);
}

std::optional<AwardQuery> AwardFilter::doubleClickQuery(int column) const {
    const std::vector<AwardColumn>& cols = awardFilterColumns();
    const Cursor& c = award();
    if (!edit_ || column < 0 || column >= int(cols.size()) || c.eof()) {
        return std::nullopt;
    }
    switch (cols[size_t(column)].id) {
        case AwardColumn::ClassCode:
        case AwardColumn::ClassName:
            return AwardQuery::classOfTerm(text::trimBlankBytes(c.current().field(u"aw_cl_no")));
        case AwardColumn::Seat:
        case AwardColumn::StudentNo:
        case AwardColumn::Name:
            return AwardQuery::student(text::trimBlankBytes(c.current().field(u"aw_stno")));
        default:
            return std::nullopt;
    }
}

}  // namespace lumhold::awards
