// The club choice form's actions (see clsltgrp.h).
#include "clubs/clsltgrp.h"

#include "clubs/grpbase.h"
#include "data/catalog.h"
#include "data/cursor_state.h"
#include "data/grpbase.h"
#include "data/seat.h"
#include "text/big5.h"

#include <algorithm>
#include <optional>

namespace lumhold::clubs {

using engine::Cursor;
using engine::RecNo;
using text::Result;
using text::Status;

const QStringList& cadreEntries() {
    static const QStringList entries = {
        QStringLiteral("1社長"),   QStringLiteral("2副社長"),   QStringLiteral("3總務股長"),
        QStringLiteral("4場務"),   QStringLiteral("5公關"),     QStringLiteral("6文書"),
        QStringLiteral("7文宣"),   QStringLiteral("8活動"),     QStringLiteral("9網路"),
        QStringLiteral("A攝影"),   QStringLiteral("B總編"),     QStringLiteral("C副總編"),
        QStringLiteral("D事務"),   QStringLiteral("E衛生"),     QStringLiteral("F器材"),
        QStringLiteral("G管理"),   QStringLiteral("H企劃"),     QStringLiteral("I美術指揮"),
        QStringLiteral("J譜務"),   QStringLiteral("K指揮"),     QStringLiteral("L副指揮"),
    };
    return entries;
}

Result<std::vector<ChosenStudent>> chosenStudents(Cursor& view, const std::vector<RecNo>& rows) {
    std::vector<ChosenStudent> out;
    data::KeepCursorState keep(view);
    for (RecNo n : rows) {
        LUMHOLD_TRY(view.goTo(n));
        if (view.eof()) {
            continue;
        }
        const engine::RecordView r = view.current();
        out.push_back({n, r.field(u"sc_no").toByteArray(), r.field(u"sc_stno").toByteArray(),
                       r.field(u"sc_clno").toByteArray(), r.field(u"exp_4").toByteArray()});
    }
    return out;
}

Status writeSeats(engine::Workspace& ws, const lib::TermKeys& term,
                  const std::vector<ChosenStudent>& students, QStringView field,
                  const std::function<QByteArray(const ChosenStudent&)>& value,
                  const std::function<void(const ChosenStudent&)>& missing) {
    if (students.empty()) {
        return {};
    }
    Cursor* before = ws.current();
    Result<Cursor*> opened = data::use(ws, data::seatTableFor(term.gvarul));
    if (before != nullptr) {
        (void)ws.select(before->alias());
    }
    LUMHOLD_TRY_ASSIGN(Cursor * seats, std::move(opened));
    data::KeepCursorState keep(*seats);
    seats->clearFilter();
    LUMHOLD_TRY(seats->setOrder(QString::fromLatin1(data::seats::kTagClassStudent)));
    for (const ChosenStudent& s : students) {
        const QByteArray v = value(s);
        if (v.isNull()) {
            continue;  // nothing to write for this student
        }
        LUMHOLD_TRY_ASSIGN(bool found, seats->seek(data::scoulKey(s.classCode, s.student)));
        if (!found) {
            if (missing) {
                missing(s);
            }
            continue;
        }
        LUMHOLD_TRY(seats->replaceText(field, v));
    }
    return ws.flush();
}

Status withdraw(engine::Workspace& ws, const lib::TermKeys& term,
                const std::vector<ChosenStudent>& students,
                const std::function<void(const QString&)>& missing) {
    return writeSeats(
        ws, term, students, u"sc_grpno", [](const ChosenStudent&) { return QByteArray("   "); },
        [&](const ChosenStudent& s) {
            missing(clsltgrpText::kNotFound + QString::fromLatin1(s.classCode) +
                    QString::fromLatin1(s.student));
        });
}

Status setCadre(engine::Workspace& ws, const lib::TermKeys& term,
                const std::vector<ChosenStudent>& students, QStringView entry) {
    const QByteArray code = entry.isEmpty() ? QByteArray(" ") : entry.left(1).toLatin1();
    return writeSeats(ws, term, students, u"sc_grpclno",
                      [&](const ChosenStudent&) { return code; });
}

Result<std::optional<QByteArray>> lookUpClub(engine::Workspace& ws, const lib::TermKeys& term,
                                             QStringView typed) {
    const QByteArray code = typed.trimmed().toString().toUpper().toLatin1();
    if (code.isEmpty()) {
        return std::optional<QByteArray>();
    }
    LUMHOLD_TRY_ASSIGN(std::vector<ClubEntry> clubs, termClubs(ws, term));
    const QByteArray stored = typed.toString().toUpper().toLatin1().leftJustified(3, ' ', true);
    for (const ClubEntry& c : clubs) {
        if (c.number == stored) {
            return std::optional<QByteArray>(c.number);
        }
    }
    return std::optional<QByteArray>();
}

Result<std::vector<ClubEntry>> termClubs(engine::Workspace& ws, const lib::TermKeys& term) {
    Cursor* before = ws.current();
    Result<Cursor*> opened = data::use(ws, data::grpbase::table());
    if (before != nullptr) {
        (void)ws.select(before->alias());
    }
    LUMHOLD_TRY_ASSIGN(Cursor * clubs, std::move(opened));
    LUMHOLD_TRY(clubs->refresh());
    const QByteArray key = termKey(term);
    std::vector<ClubEntry> out;
    const engine::Table& t = clubs->table();
    for (RecNo n = 1; n <= t.recordCount(); ++n) {
        const engine::RecordView r = t.record(n);
        if (r.isDeleted() || r.field(u"gp_yrul") != key) {
            continue;
        }
        Result<QString> name = text::decodeBig5(r.field(u"gp_name"));
        out.push_back({r.field(u"gp_no").toByteArray(),
                       name ? text::trimBlanks(*name, text::TrimSide::Right) : QString()});
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const ClubEntry& a, const ClubEntry& b) { return a.number < b.number; });
    return out;
}

}  // namespace lumhold::clubs
