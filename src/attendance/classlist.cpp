#include "attendance/classlist.h"

#include "attendance/tables.h"
#include "data/classcode.h"
#include "lib/ui.h"
#include "text/big5.h"

namespace lumhold::attendance {

using engine::Cursor;
using engine::RecNo;
using text::Result;

Result<std::vector<GridClass>> termClasses(engine::Workspace& ws, const data::Term& term,
                                           WhichClasses which) {
    Result<Cursor*> opened = data::use(ws, classTableDef(), data::classes::kTagGradept);
    if (!opened) {
        return opened.status();
    }
    Cursor& c = **opened;
    const engine::RecordPredicate filter = c.filter();
    const Cursor::Position at = c.position();
    c.clearFilter();
    Result<std::vector<RecNo>> rows = c.rows();
    c.setFilter(filter);
    c.restore(at);
    if (!rows) {
        return rows.status();
    }
    const int noField = c.fieldIndex(u"cl_no");
    const int nameField = c.fieldIndex(u"cl_name");
    std::vector<GridClass> out;
    QStringList unreadable;  // classes left out because their head count does not read
    for (RecNo n : *rows) {
        const engine::RecordView r = c.table().record(n);
        if (!data::classInTerm(r, term)) {
            continue;
        }
        if (which == WhichClasses::Running) {
            const Result<bool> runs = data::readClassRuns(r, term.semester);
            if (!runs) {
                unreadable << QStringLiteral("第 %1 筆記錄：%2").arg(n).arg(runs.status().message());
                continue;
            }
            if (!*runs) {
                continue;
            }
        }
        GridClass k;
        k.clNo = r.field(noField).toByteArray();
        k.class5 = text::midBytes(k.clNo, 2, data::kClass5Width);
        k.name = text::trimBlanks(text::decodeBig5(r.field(nameField)).valueOr(QString()));
        out.push_back(std::move(k));
    }
    if (!unreadable.isEmpty()) {
        (void)lib::showFailure(text::Status::corruption(
            QStringLiteral("資料表 %1 有 %2 個班級的人數讀不出來，沒有列在班級清單裡：\n")
                    .arg(c.source().path())
                    .arg(unreadable.size()) +
            unreadable.mid(0, 5).join(u'\n')));
    }
    return out;
}

Result<TablePlace> classTablePlace(engine::Workspace& ws, const std::vector<GridClass>& classes) {
    Result<Cursor*> opened = data::use(ws, classTableDef(), data::classes::kTagGradept);
    if (!opened) {
        return opened.status();
    }
    Cursor& c = **opened;
    const RecNo here = c.recno();
    const engine::RecordPredicate filter = c.filter();
    const Cursor::Position at = c.position();
    c.clearFilter();
    Result<std::vector<RecNo>> rows = c.rows();
    c.setFilter(filter);
    c.restore(at);
    if (!rows) {
        return rows.status();
    }
    // The listed classes come in the same order as the rows, so one walk pairs them.
    const int noField = c.fieldIndex(u"cl_no");
    TablePlace place;
    const auto listed = [&](RecNo n) {
        return place.index < static_cast<int>(classes.size()) &&
               c.table().record(n).field(noField).toByteArray() ==
                   classes[static_cast<std::size_t>(place.index)].clNo;
    };
    for (RecNo n : *rows) {
        if (n == here) {
            place.onClass = listed(n);
            return place;
        }
        if (listed(n)) {
            ++place.index;
        }
    }
    place.index = static_cast<int>(classes.size());
    return place;
}

int findTypedClass(const std::vector<GridClass>& classes, const QString& typed) {
    const QString sought = data::gradeptSearchKey(typed);
    for (std::size_t i = 0; i < classes.size(); ++i) {
        const QString clNo =
            text::decodeBig5(classes[i].clNo).valueOr(QString::fromLatin1(classes[i].clNo));
        if (data::gradeptKey(clNo).startsWith(sought)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace lumhold::attendance
