// The conduct prints' part of the catalog: the summary's work table `dprvtmp` (made by
// the installation, so the summary finds it) and the group-score seat views.
#include "data/catalog.h"
#include "data/dprvtmp.h"
#include "data/gscoview.h"

namespace lumhold::data::tables {

std::vector<TableDef> conductPrintTables() {
    return {dprvtmp::table()};
}

std::vector<std::shared_ptr<const ViewDef>> conductPrintViews() {
    return {makeGroupScoreView(QStringLiteral("scou_view_gsco"), QStringLiteral("scou")),
            makeGroupScoreView(QStringLiteral("scol_view_gsco"), QStringLiteral("scol"))};
}

}  // namespace lumhold::data::tables
