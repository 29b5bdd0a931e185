#include "conduct/additions.h"

#include "data/catalog.h"
#include "data/dscou.h"
#include "engine/table.h"
#include "text/big5.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace lumhold::conduct {

namespace {

using engine::Cursor;
using engine::RecNo;
using text::Status;
namespace ds = data::dscou;

// Rewrites one field of every row of the class whose remark does not begin with "退".
text::Result<int> eachRowOfClass(engine::Workspace& ws, const data::Term& term,
                                 QByteArrayView clNo, const QString& field,
                                 const std::function<text::Result<QByteArray>(QByteArrayView)>& value) {
    LUMHOLD_TRY_ASSIGN(Cursor* const sheetCursor, data::use(ws, ds::tableFor(term.semester)));
    Cursor& sheet = *sheetCursor;
    sheet.clearFilter();
    LUMHOLD_TRY(sheet.setOrder(QString::fromLatin1(ds::kTagClassStudent)));
    LUMHOLD_TRY_ASSIGN(engine::Table::BatchLock held, sheet.source().lockBatch());
    const QByteArray key = text::fitBytes(clNo, 8);
    std::vector<RecNo> rows;
    LUMHOLD_TRY(sheet.seek(key));
    while (!sheet.eof() && sheet.current().field(u"ds_no") == key) {
        if (!ds::beginsWithLeft(sheet.current().field(u"ds_memo"))) {
            rows.push_back(sheet.recno());
        }
        LUMHOLD_TRY(sheet.next());
    }
    for (RecNo n : rows) {
        LUMHOLD_TRY(sheet.goTo(n));
        LUMHOLD_TRY_ASSIGN(const QByteArray text, value(sheet.current().field(field)));
        LUMHOLD_TRY(sheet.replaceText(field, text));
    }
    LUMHOLD_TRY(ws.flush());
    return static_cast<int>(rows.size());
}

}  // namespace

text::Result<int> addOther(engine::Workspace& ws, const data::Term& term, QByteArrayView clNo,
                           int points) {
    if (points < additionsText::kOtherLowest || points > additionsText::kOtherHighest) {
        return Status::invalidArgument(QStringLiteral("其他加扣分只能是 0 到 9"));
    }
    return eachRowOfClass(ws, term, clNo, QStringLiteral("ds_other"), [points](QByteArrayView) {
        return ds::numberText(points, ds::kCountWidth);
    });
}

text::Result<int> addGroup(engine::Workspace& ws, const data::Term& term, QByteArrayView clNo,
                           int points) {
    if (points < additionsText::kGroupLowest || points > additionsText::kGroupHighest) {
        return Status::invalidArgument(QStringLiteral("群育累加分數只能是 -9 到 9"));
    }
    return eachRowOfClass(ws, term, clNo, QStringLiteral("ds_gp"), [points](QByteArrayView gp) {
        const double raised = std::min<double>(ds::value(gp) + points, additionsText::kGroupCeiling);
        return ds::scoreText(raised);
    });
}

}  // namespace lumhold::conduct
