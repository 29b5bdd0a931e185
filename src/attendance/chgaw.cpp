#include "attendance/chgaw.h"

#include "attendance/chgabs.h"
#include "data/awrec.h"
#include "data/catalog.h"
#include "data/student.h"
#include "text/big5.h"

#include <vector>

namespace lumhold::attendance {

using engine::Cursor;
using text::Result;
using text::Status;

QString chgawText::notFound(const QString& typed) {
    return QStringLiteral("查無此學號(%1)").arg(typed);
}

Result<std::unique_ptr<RewardTransfer>> RewardTransfer::open(engine::Workspace& ws, lib::Ui& ui) {
    std::unique_ptr<RewardTransfer> t(new RewardTransfer(ws, ui));
    LUMHOLD_TRY(data::use(ws, data::awrec::table()).status());
    LUMHOLD_TRY(data::use(ws, data::perdata::kTable, data::perdata::kTagNumber).status());
    return t;
}

Result<bool> RewardTransfer::lookUp(int box, const QString& typed) {
    numbers_[box].clear();
    names_[box].clear();
    nameBytes_[box].clear();
    const QByteArray number = text::encodeBig5(typed).valueOr(QByteArray());
    bool found = false;
    if (!text::trimBlankBytes(number).isEmpty()) {
        Result<Cursor*> c = data::use(ws_, data::perdata::kTable, data::perdata::kTagNumber);
        if (!c) {
            return lib::showFailure(ui_, c.status());
        }
        Result<bool> hit = (*c)->seek(text::fitBytes(number, 8));
        if (!hit) {
            return lib::showFailure(ui_, hit.status());
        }
        if (*hit) {
            found = true;
            numbers_[box] = text::fitBytes(number, 8);
            nameBytes_[box] = (*c)->current().field(u"p_name").toByteArray();
            names_[box] = text::trimBlanks(
                text::decodeBig5(nameBytes_[box]).valueOr(QString::fromLatin1(nameBytes_[box])));
        }
    }
    if (!found) {
        ui_.stop(lib::kBoxTitle, chgawText::notFound(typed));
    }
    return found;
}

Result<std::optional<std::size_t>> RewardTransfer::transfer() {
    if (!ui_.askYesNo(lib::kBoxTitle, chgabsText::kAsk, lib::Icon::Information)) {
        return std::optional<std::size_t>{};
    }
    if (names_[0].isEmpty()) {
        ui_.stop(lib::kBoxTitle, chgawText::kNoSource);
        return std::optional<std::size_t>{};
    }
    if (names_[1].isEmpty()) {
        ui_.stop(lib::kBoxTitle, chgawText::kNoTarget);
        return std::optional<std::size_t>{};
    }
    Result<Cursor*> opened = data::use(ws_, data::awrec::table());
    if (!opened) {
        return lib::showFailure(ui_, opened.status());
    }
    Cursor& c = **opened;
    const int numberField = c.fieldIndex(u"a_stno");
    const engine::RecordPredicate filter = c.filter();
    const Cursor::Position position = c.position();
    c.clearFilter();
    std::size_t moved = 0;
    Status s;
    Result<std::vector<engine::RecNo>> rows = c.rows();
    if (!rows) {
        s = rows.status();
    } else {
        for (engine::RecNo n : *rows) {
            if (c.table().record(n).field(numberField) != numbers_[0]) {
                continue;
            }
            s = c.goTo(n);
            if (s.ok()) {
                Result<engine::Record> rec = c.edit();
                s = rec.status();
                if (s.ok()) {
                    s = rec->setText(u"a_stno", numbers_[1]);
                }
                if (s.ok()) {
                    s = rec->setText(u"a_name", text::fitBytes(nameBytes_[1], 10));
                }
                if (s.ok()) {
                    s = c.replace(*rec);
                }
            }
            if (!s.ok()) {
                break;
            }
            ++moved;
        }
    }
    const Status flushed = ws_.flush();
    if (s.ok()) {
        s = flushed;
    }
    c.setFilter(filter);
    c.restore(position);
    if (!s.ok()) {
        return lib::showFailure(ui_, s);
    }
    ui_.message({lib::kBoxTitle, lib::Icon::Question, lib::Buttons::Ok,
                 chgabsText::countReport(moved)});
    return std::optional<std::size_t>(moved);
}

}  // namespace lumhold::attendance
