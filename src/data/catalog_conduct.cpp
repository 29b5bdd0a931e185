// Conduct grades in the catalog: the worksheets `dscou` and `dscol` with their views
// `dscou_view` and `dscol_view`, and the registrar's score table `stusco` as far as the
// conduct forms use it (dscou.h).
#include "data/catalog.h"
#include "data/dscou.h"

namespace lumhold::data::tables {

std::vector<TableDef> conductTables() {
    return {dscou::table(QString::fromLatin1(dscou::kFirstTable)),
            dscou::table(QString::fromLatin1(dscou::kSecondTable)), stusco::table()};
}

std::vector<std::shared_ptr<const ViewDef>> conductViews() {
    return {dscou::makeView(QString::fromLatin1(dscou::kFirstView),
                            QString::fromLatin1(dscou::kFirstTable)),
            dscou::makeView(QString::fromLatin1(dscou::kSecondView),
                            QString::fromLatin1(dscou::kSecondTable))};
}

}  // namespace lumhold::data::tables
