// The club activities form (see grpmag.h).
#include "clubs/grpmag.h"

#include "clubs/clsltgrp.h"
#include "clubs/grpbase.h"
#include "data/catalog.h"
#include "data/clubmemberview.h"
#include "data/cursor_state.h"
#include "data/grpbase.h"
#include "lib/utility.h"
#include "text/big5.h"

#include <algorithm>

namespace lumhold::clubs {

using engine::Cursor;
using engine::RecNo;
using text::Result;
using text::Status;

namespace {
QString shownText(QByteArrayView bytes) {
    return text::decodeBig5(bytes).valueOr(QString::fromLatin1(bytes));
}
}  // namespace

QString sheetTitle(const lib::TermKeys& term, const QString& titleEnd) {
    return lib::NTCONVERT1(term.year) + QStringLiteral("學年度第") + lib::NTCONVERT1(term.semester) +
           titleEnd;
}

QString totalsLine(const std::vector<SheetMember>& members) {
    const auto girls = std::count_if(members.begin(), members.end(), [](const SheetMember& m) {
        return m.name.contains(QLatin1Char('*'));
    });
    const auto total = static_cast<qsizetype>(members.size());
    auto n = [](qsizetype v) { return QString::number(v).rightJustified(3, QLatin1Char(' ')); };
    return QStringLiteral("合計人數：") + n(total) + QStringLiteral(" 男：") + n(total - girls) +
           QStringLiteral(" 女：") + n(girls);
}

Result<std::vector<ClubSheet>> markedClubSheets(engine::Workspace& ws, const lib::TermKeys& term) {
    Cursor* before = ws.current();
    Result<std::vector<ClubSheet>> out = [&]() -> Result<std::vector<ClubSheet>> {
        LUMHOLD_TRY_ASSIGN(Cursor * clubs, data::use(ws, data::grpbase::table()));
        LUMHOLD_TRY(clubs->refresh());
        const QByteArray yrul = termKey(term);
        struct Club {
            QByteArray number;
            QString name;
        };
        std::vector<Club> marked;
        const engine::Table& t = clubs->table();
        for (RecNo n = 1; n <= t.recordCount(); ++n) {
            const engine::RecordView r = t.record(n);
            if (!r.isDeleted() && r.field(u"gp_yrul") == yrul &&
                !r.field(u"gp_mark").toByteArray().trimmed().isEmpty()) {
                marked.push_back({r.field(u"gp_no").toByteArray(),
                                  text::trimBlanks(shownText(r.field(u"gp_name")))});
            }
        }
        std::stable_sort(marked.begin(), marked.end(),
                         [](const Club& a, const Club& b) { return a.number < b.number; });
        std::vector<ClubSheet> sheets;
        for (const Club& c : marked) {
            LUMHOLD_TRY_ASSIGN(Cursor * view,
                               data::refreshClubMemberView(ws, term.gvarul, c.number, term.gvaryear));
            ClubSheet sheet{c.name, {}};
            LUMHOLD_TRY_ASSIGN(std::vector<RecNo> rows, view->rows());
            for (RecNo n : rows) {
                const engine::RecordView r = view->table().record(n);
                sheet.members.push_back(
                    {text::trimBlanks(shownText(r.field(u"exp_2")), text::TrimSide::Right),
                     shownText(r.field(u"sc_clno")), shownText(r.field(u"sc_stno")).trimmed(),
                     text::trimBlanks(shownText(r.field(u"exp_5")), text::TrimSide::Right),
                     !r.field(u"exp_6").toByteArray().trimmed().isEmpty()});
            }
            sheets.push_back(std::move(sheet));
        }
        return sheets;
    }();
    if (before != nullptr) {
        (void)ws.select(before->alias());
    }
    return out;
}

Status fillClubSheets(output::Spreadsheet& xl, const lib::TermKeys& term, const QString& titleEnd,
                      const std::vector<ClubSheet>& sheets) {
    int n = 0;
    for (const ClubSheet& sheet : sheets) {
        ++n;
        LUMHOLD_TRY(xl.selectSheet(output::unitSheetName(n)));
        // A name that no sheet can have (or one that another club's sheet took) leaves
        // the sheet under its number; the title cell still names the club.
        if (!xl.renameSheet(sheet.clubName).ok()) {
            (void)xl.renameSheet(sheet.clubName.left(26) + QStringLiteral("(%1)").arg(n));
        }
        LUMHOLD_TRY(xl.writeCell(1, 1, sheetTitle(term, titleEnd)));
        LUMHOLD_TRY(xl.writeCell(2, 1, QStringLiteral("社團名稱：<") + sheet.clubName +
                                           QStringLiteral(">")));
        int row = 5;
        for (const SheetMember& m : sheet.members) {
            LUMHOLD_TRY(xl.writeCell(row, 1, m.className));
            LUMHOLD_TRY(xl.writeCell(row, 2, m.seat));
            LUMHOLD_TRY(xl.writeCell(row, 3, m.student));
            LUMHOLD_TRY(xl.writeCell(row, 4, m.name));
            if (m.withdrawn) {
                LUMHOLD_TRY(xl.writeCell(row, 5, QStringLiteral("退學")));
            }
            ++row;
        }
        LUMHOLD_TRY(xl.writeCell(row, 3, totalsLine(sheet.members)));
    }
    return {};
}

Status setMemberCadre(engine::Workspace& ws, const lib::TermKeys& term, const QByteArray& classCode,
                      const QByteArray& student, QStringView entry) {
    ChosenStudent s;
    s.classCode = classCode;
    s.student = student;
    return setCadre(ws, term, {s}, entry);
}

}  // namespace lumhold::clubs
