#include "attendance/tables.h"

#include "data/catalog.h"
#include "data/seat.h"

namespace lumhold::attendance {

const engine::TableDef& classTableDef() {
    return *data::findTable(QString::fromLatin1(data::classes::kTable));
}

const engine::TableDef& seatTableDef(QStringView semester) {
    return *data::findTable(data::seatTableFor(semester));
}

}  // namespace lumhold::attendance
