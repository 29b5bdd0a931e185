// The list of an installation's tables: the catalog of the data layer, which grows as the
// subsystems define their tables, joined with the free tables below, which no form makes.
// Where the catalog comes to define one of them too, the catalog's definition holds.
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
using engine::TableDef;

// The command window's lines, one row each, run in stored order.
TableDef commandTable() {
    return {QStringLiteral("command"), {FieldDef::text(QStringLiteral("fld"), 254)}, {}};
}

// The class album's rows, filled afresh by each run and read by "stupict.doc". Each
// field holds a copy of the field it is named after, at that field's width.
TableDef stupictTable() {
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
            },
            {}};
}

// The timetable work table: one row per class of the term, one field "p" + weekday
// digit (0 Sunday .. 6 Saturday) + period digit (1..9) holding the offering taught
// then, its first five characters the course code.
TableDef clcrtmpTable() {
    TableDef t{QStringLiteral("clcrtmp"), {FieldDef::text(QStringLiteral("cl_no"), 8)}, {}};
    for (int day = 0; day <= 6; ++day) {
        for (int period = 1; period <= 9; ++period) {
            t.fields.push_back(FieldDef::text(QStringLiteral("p%1%2").arg(day).arg(period), 15));
        }
    }
    return t;
}

std::vector<TableDef> build() {
    std::vector<TableDef> tables = data::catalog();
    tables.push_back({data::accounts::kTable, data::accounts::fields(), {}});
    tables.push_back(commandTable());
    tables.push_back(stupictTable());
    tables.push_back(clcrtmpTable());
    std::set<QString> seen;
    std::vector<TableDef> unique;
    for (TableDef& t : tables) {
        if (seen.insert(t.name.toLower()).second) {
            unique.push_back(std::move(t));
        }
    }
    return unique;
}

}  // namespace

const std::vector<TableDef>& suiteTables() {
    static const std::vector<TableDef> tables = build();
    return tables;
}

text::Status createSuiteTables(const QString& dataFolder) {
    for (const TableDef& t : suiteTables()) {
        const QString file = t.fileName();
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
