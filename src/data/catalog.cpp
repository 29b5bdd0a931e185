#include "data/catalog.h"

#include "engine/table.h"
#include "text/winpath.h"

#include <QDir>

namespace lumhold::data {

namespace {

template <typename T>
void join(std::vector<T>& all, std::vector<T> some) {
    all.insert(all.end(), std::make_move_iterator(some.begin()),
               std::make_move_iterator(some.end()));
}

}  // namespace

const std::vector<TableDef>& catalog() {
    static const std::vector<TableDef> all = [] {
        std::vector<TableDef> t;
        join(t, tables::schoolTables());
        join(t, tables::codeTables());
        join(t, tables::awardTables());
        join(t, tables::clubTables());
        join(t, tables::attendanceTables());
        join(t, tables::attendanceReportTables());
        join(t, tables::timetableTables());
        join(t, tables::serviceTables());
        join(t, tables::absOverTables());
        join(t, tables::conductTables());
        join(t, tables::conductPrintTables());
        return t;
    }();
    return all;
}

const std::vector<std::shared_ptr<const ViewDef>>& views() {
    static const std::vector<std::shared_ptr<const ViewDef>> all = [] {
        std::vector<std::shared_ptr<const ViewDef>> v;
        join(v, tables::schoolViews());
        join(v, tables::clubViews());
        join(v, tables::conductViews());
        join(v, tables::conductPrintViews());
        return v;
    }();
    return all;
}

const TableDef* findTable(QStringView name) {
    for (const TableDef& t : catalog()) {
        if (t.name.compare(name, Qt::CaseInsensitive) == 0) {
            return &t;
        }
    }
    return nullptr;
}

std::shared_ptr<const ViewDef> findView(QStringView name) {
    for (const auto& v : views()) {
        if (v->name.compare(name, Qt::CaseInsensitive) == 0) {
            return v;
        }
    }
    return nullptr;
}

text::Result<engine::Cursor*> use(engine::Workspace& ws, const TableDef& def, QAnyStringView order,
                                  At at) {
    engine::UseOptions options;
    options.order = order.toString();
    LUMHOLD_TRY_ASSIGN(engine::Cursor * c, ws.use(def, {}, options));
    if (!order.isEmpty()) {
        LUMHOLD_TRY(c->setOrder(options.order));
    }
    if (at == At::First) {
        LUMHOLD_TRY(c->first());
    }
    return c;
}

text::Result<engine::Cursor*> use(engine::Workspace& ws, QAnyStringView name, QAnyStringView order,
                                  At at) {
    const QString table = name.toString();
    const TableDef* def = findTable(table);
    if (def == nullptr) {
        return text::Status::invalidArgument(QStringLiteral("資料表 %1 不在資料目錄中").arg(table));
    }
    return use(ws, *def, order, at);
}

text::Status createMissingTables(const QString& dataFolder) {
    for (const TableDef& t : catalog()) {
        if (text::findNoCase(dataFolder, t.fileName())) {
            continue;
        }
        text::Result<std::unique_ptr<engine::Table>> made =
            engine::Table::create(QDir(dataFolder).filePath(t.fileName()), t.fields);
        if (!made) {
            return made.status();
        }
    }
    return {};
}

}  // namespace lumhold::data
