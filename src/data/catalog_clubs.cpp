// Clubs in the catalog: the clubs of every term `grpbase` (see grpbase.h), the wish table
// `grpslt10` (grpslt10.h), the club seat views (clubseatview.h) and the club member
// views (clubmemberview.h).
#include "data/catalog.h"
#include "data/clubmemberview.h"
#include "data/clubseatview.h"
#include "data/grpbase.h"
#include "data/grpslt10.h"

namespace lumhold::data::tables {

std::vector<TableDef> clubTables() {
    return {grpbase::table(), grpslt10::table()};
}

std::vector<std::shared_ptr<const ViewDef>> clubViews() {
    return {makeClubSeatView(QStringLiteral("scou_view2"), QStringLiteral("scou")),
            makeClubSeatView(QStringLiteral("scol_view2"), QStringLiteral("scol")),
            makeClubMemberView(QStringLiteral("scou_view_grp"), QStringLiteral("scou")),
            makeClubMemberView(QStringLiteral("scol_view_grp"), QStringLiteral("scol"))};
}

}  // namespace lumhold::data::tables
