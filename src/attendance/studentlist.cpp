#include "attendance/studentlist.h"

#include "attendance/tables.h"
#include "data/catalog.h"
#include "data/classcode.h"
#include "data/seat.h"
#include "data/seatview.h"
#include "text/big5.h"

namespace lumhold::attendance {

using engine::Cursor;
using text::Result;
using text::Status;

QString ListedStudent::shown() const {
    const QByteArray t = text();
    return text::decodeBig5(t).valueOr(QString::fromLatin1(t));
}

Result<std::vector<ListedStudent>> studentsOfClass(engine::Workspace& ws, QStringView semester,
                                                   const QByteArray& clNo) {
    LUMHOLD_TRY_ASSIGN(Cursor * classes, data::use(ws, classTableDef()));
    Cursor& c = *classes;
    // Found by its code in the table's own order; the limitation and order another form
    // set stay, and the table stands on the class (a move by number passes any filter).
    const QString order = c.order();
    const engine::RecordPredicate filter = c.filter();
    const Cursor::Position at = c.position();
    c.clearFilter();
    Status s = c.setOrder(QString::fromLatin1(data::classes::kTagClNo));
    Result<bool> found = s.ok() ? c.seek(text::fitBytes(clNo, 8)) : Result<bool>(s);
    const engine::RecNo n = (found && *found) ? c.recno() : 0;
    c.setFilter(filter);
    (void)c.setOrder(order);
    c.restore(at);
    if (!found) {
        return found.status();
    }
    if (n == 0) {
        return Status::notFound(QStringLiteral("找不到班級代碼<%1>").arg(QString::fromLatin1(clNo)));
    }
    LUMHOLD_TRY(c.goTo(n));
    LUMHOLD_TRY_ASSIGN(Cursor * view, data::refreshSeatView(ws, semester));
    std::vector<ListedStudent> out;
    const int numberField = view->fieldIndex(u"sc_stno");
    const int seatField = view->fieldIndex(u"sc_clno");
    const int nameField = view->fieldIndex(data::kSeatViewNameColumn);
    LUMHOLD_TRY_ASSIGN(std::vector<engine::RecNo> rows, view->rows());
    for (engine::RecNo r : rows) {
        const engine::RecordView row = view->table().record(r);
        out.push_back({text::fitBytes(row.field(numberField).toByteArray(), 8),
                       text::fitBytes(row.field(seatField).toByteArray(), 3),
                       row.field(nameField).toByteArray()});
    }
    LUMHOLD_TRY(view->first());
    return out;
}

}  // namespace lumhold::attendance
