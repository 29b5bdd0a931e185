// The list of an installation's tables is kept here, in one place: the accounts table,
// the free tables below (which the catalog does not hold because no form makes them),
// and every table of the data layer's catalog, whose definitions hold where it comes to
// define one of the others as well.
#include "shell/suite_tables.h"

#include "data/accounts.h"
#include "data/catalog.h"
#include "engine/table.h"
#include "text/winpath.h"

#include <QDir>

#include <set>

namespace lumhold::shell {

namespace {

using engine::FieldDef;

// The command window's lines, one row each, run in stored order.
SuiteTable commandTable() {
    return {QStringLiteral("command"), {FieldDef::text(QStringLiteral("fld"), 254)}};
}

// The class album's rows, filled afresh by each run and read by "stupict.doc". Each
// field holds a copy of the field it is named after, at that field's width.
SuiteTable stupictTable() {
    return {QStringLiteral("stupict"),
            {
                FieldDef::text(QStringLiteral("tp_clna"), 8),     // cl_name
                FieldDef::text(QStringLiteral("tp_snum"), 8),     // sc_stno
                FieldDef::text(QStringLiteral("tp_num"), 3),      // sc_clno
                FieldDef::text(QStringLiteral("tp_name"), 10),    // p_name
                FieldDef::date(QStringLiteral("tp_birth")),       // p_birth
                FieldDef::text(QStringLiteral("tp_parent"), 10),  // p_pname
                FieldDef::text(QStringLiteral("tp_voca"), 4),     // p_task
                FieldDef::text(QStringLiteral("tp_tel"), 15),     // p_tel
                FieldDef::text(QStringLiteral("tp_zip"), 5),      // zip1
                FieldDef::text(QStringLiteral("tp_add"), 60),     // p_add
                FieldDef::text(QStringLiteral("tp_id"), 10),      // p_id
                FieldDef::text(QStringLiteral("tp_pg"), 4),       // page in the class
            }};
}

}  // namespace

std::vector<SuiteTable> joinSuiteTables(std::vector<SuiteTable> own,
                                        const std::vector<engine::TableDef>& catalog) {
    const auto inCatalog = [&catalog](const QString& name) -> const engine::TableDef* {
        for (const engine::TableDef& t : catalog) {
            if (t.name.compare(name, Qt::CaseInsensitive) == 0) {
                return &t;
            }
        }
        return nullptr;
    };
    std::set<QString> seen;  // lower-case names
    std::vector<SuiteTable> tables;
    for (SuiteTable& t : own) {
        if (!seen.insert(t.name.toLower()).second) {
            continue;
        }
        if (const engine::TableDef* def = inCatalog(t.name)) {
            t.fields = def->fields;
        }
        tables.push_back(std::move(t));
    }
    for (const engine::TableDef& t : catalog) {
        if (seen.insert(t.name.toLower()).second) {
            tables.push_back({t.name, t.fields});
        }
    }
    return tables;
}

namespace {

std::vector<SuiteTable> build() {
    return joinSuiteTables(
        {
            {data::accounts::kTable, data::accounts::fields()},
            commandTable(),
            stupictTable(),
        },
        data::catalog());
}

}  // namespace

const std::vector<SuiteTable>& suiteTables() {
    static const std::vector<SuiteTable> tables = build();
    return tables;
}

text::Status createSuiteTables(const QString& dataFolder) {
    for (const SuiteTable& t : suiteTables()) {
        const QString file = t.name + QStringLiteral(".dbf");
        if (text::findNoCase(dataFolder, file)) {
            continue;
        }
        text::Result<std::unique_ptr<engine::Table>> made =
            engine::Table::create(QDir(dataFolder).filePath(file), t.fields);
        if (!made) {
            return made.status();
        }
    }
    return {};
}

}  // namespace lumhold::shell
