#include "conduct/ndsco.h"

#include "text/big5.h"

#include <algorithm>

namespace lumhold::conduct {

using text::Result;
using text::Status;

std::vector<RankedRow> topRows(std::vector<engine::Record> rows, int n) {
    // The run's own ordering: stored order first, so equal scores keep it.
    std::stable_sort(rows.begin(), rows.end(), [](const engine::Record& a, const engine::Record& b) {
        return fieldValue(a.view(), u"ds_dsco") > fieldValue(b.view(), u"ds_dsco");
    });
    std::vector<RankedRow> out;
    int rank = 1;
    for (std::size_t i = 0; i < rows.size() && rank <= n; ++i) {
        out.push_back({rows[i], rank});
        if (i + 1 < rows.size() &&
            fieldValue(rows[i + 1].view(), u"ds_dsco") < fieldValue(rows[i].view(), u"ds_dsco")) {
            ++rank;
        }
    }
    return out;
}

Status fillTopList(engine::Workspace& ws, output::Spreadsheet& xl,
                   const std::vector<RunClass>& classes, int n, const lib::TermKeys& term) {
    basedata::lists::CellWriter out(xl);
    out.put(1, 1, QString::number(term.year) + QStringLiteral("學年度第") + term.gvarul +
                      QStringLiteral("學期德行成績前Ｎ名一覽表"));
    const QString table = data::dscou::tableFor(term.gvarul);
    int row = 3;
    for (const RunClass& c : classes) {
        Result<QString> name = text::decodeBig5(c.name);
        if (!name) {
            return Status::invalidArgument(QStringLiteral("cl_name：") + name.status().message());
        }
        LUMHOLD_TRY_ASSIGN(auto rows, classRows(ws, table, c.clNo, RowOrder::Stored));
        for (const RankedRow& r : topRows(std::move(rows), n)) {
            const engine::RecordView ds = r.row.view();
            out.put(row, 1, QString::fromLatin1(c.clNo));
            out.put(row, 2, *name);
            out.put(row, 3, stored(ds, u"ds_stno"));
            out.put(row, 4, stored(ds, u"ds_clno"));
            LUMHOLD_TRY_ASSIGN(const Person p, personOf(ws, ds.field(u"ds_stno")));
            if (p.found) {
                out.put(row, 5, p.name);
            }
            if (std::optional<output::CellValue> v = storedCell(ds, u"ds_dsco")) {
                if (const double* d = std::get_if<double>(&*v)) {
                    out.put(row, 6, *d);
                } else {
                    out.put(row, 6, std::get<QString>(*v));
                }
            }
            out.put(row, 7, static_cast<double>(r.rank));
            ++row;
            if (!out.ok()) {
                return out.status();
            }
        }
    }
    out.fit(QStringLiteral("a:g"));
    return out.status();
}

lib::PrintEnd printTopList(engine::Workspace& ws, const std::vector<RunClass>& classes, int n) {
    const lib::Session& session = lib::session();
    const lib::TermKeys term = session.term;
    return lib::runTemplatePrint(
        {session.rootFolder, ndscoText::kTemplate, lib::TemplateLookup::Dialog},
        [&](output::Spreadsheet& xl) { return fillTopList(ws, xl, classes, n, term); });
}

}  // namespace lumhold::conduct
