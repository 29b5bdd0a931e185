#include "attendance/tables.h"

#include "data/catalog.h"
#include "data/seat.h"

namespace lumhold::attendance {

const engine::TableDef& classTableDef() {
    return *data::findTable(u"class");
}

const engine::TableDef& seatTableDef(QStringView semester) {
    return *data::findTable(data::seatTableFor(semester));
}

text::Result<engine::Cursor*> useTable(engine::Workspace& ws, const engine::TableDef& def,
                                       const QString& tag) {
    engine::UseOptions options;
    options.order = tag;
    text::Result<engine::Cursor*> c = ws.use(def, {}, options);
    if (!c) {
        return c;
    }
    if (text::Status s = (*c)->setOrder(tag); !s.ok()) {
        return s;
    }
    return c;
}

}  // namespace lumhold::attendance
