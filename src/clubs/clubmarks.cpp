// The club marks (see clubmarks.h).
#include "clubs/clubmarks.h"

#include "basedata/clmarksel.h"
#include "clubs/grpbase.h"
#include "data/catalog.h"
#include "data/grpbase.h"

#include <algorithm>

namespace lumhold::clubs {

using engine::Cursor;
using engine::RecNo;
using text::Result;

Result<bool> typeClubMark(Cursor& clubs, RecNo n, const QString& keyText) {
    const std::optional<QByteArray> mark = basedata::markOfKey(keyText);
    if (!mark || n == 0) {
        return false;
    }
    const Cursor::Position was = clubs.position();
    LUMHOLD_TRY(clubs.goTo(n));
    LUMHOLD_TRY(clubs.replaceText(u"gp_mark", *mark));
    clubs.restore(was);
    return true;
}

Result<std::vector<RecNo>> clubsMarked(engine::Workspace& ws, const lib::TermKeys& term,
                                       const QString& markBox) {
    Cursor* before = ws.current();
    Result<Cursor*> opened = data::use(ws, data::grpbase::table());
    if (before != nullptr) {
        (void)ws.select(before->alias());
    }
    LUMHOLD_TRY_ASSIGN(Cursor * clubs, std::move(opened));
    LUMHOLD_TRY(clubs->refresh());
    const QByteArray yrul = termKey(term);
    const QByteArray mark = basedata::storedMarkOf(markBox);
    struct Club {
        QByteArray number;
        RecNo n;
    };
    std::vector<Club> found;
    const engine::Table& t = clubs->table();
    for (RecNo n = 1; n <= t.recordCount(); ++n) {
        const engine::RecordView r = t.record(n);
        if (!r.isDeleted() && r.field(u"gp_yrul") == yrul && r.field(u"gp_mark") == mark) {
            found.push_back({r.field(u"gp_no").toByteArray(), n});
        }
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Club& a, const Club& b) { return a.number < b.number; });
    std::vector<RecNo> out;
    for (const Club& c : found) {
        out.push_back(c.n);
    }
    return out;
}

std::vector<lib::GridColumn> clubListColumns() {
    using lib::GridColumn;
    return {{QStringLiteral("gp_mark"), QStringLiteral("記"), GridColumn::Text, false},
            {QStringLiteral("gp_no"), QStringLiteral("代碼"), GridColumn::Text, false},
            {QStringLiteral("gp_name"), QStringLiteral("社團名稱"), GridColumn::Text, false},
            {QStringLiteral("gp_num"), QStringLiteral("人數"), GridColumn::Text, false}};
}

}  // namespace lumhold::clubs
