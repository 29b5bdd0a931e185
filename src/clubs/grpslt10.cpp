// The club wishes (see grpslt10.h).
#include "clubs/grpslt10.h"

#include "clubs/grpbase.h"
#include "data/catalog.h"
#include "data/cursor_state.h"
#include "data/grpbase.h"
#include "data/grpslt10.h"
#include "data/seat.h"
#include "engine/indexed.h"
#include "text/big5.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <algorithm>

namespace lumhold::clubs {

using engine::Cursor;
using engine::RecNo;
using text::Result;
using text::Status;

namespace {

QByteArray fitted(QByteArrayView bytes, int width) {
    return QByteArray(bytes.data(), bytes.size()).leftJustified(width, ' ', true);
}

Result<Cursor*> seatTable(engine::Workspace& ws, const lib::TermKeys& term) {
    Cursor* before = ws.current();
    Result<Cursor*> c = data::use(ws, data::seatTableFor(term.gvarul));
    if (before != nullptr) {
        (void)ws.select(before->alias());
    }
    return c;
}

QByteArray wishKey(QByteArrayView classCode, QByteArrayView student) {
    return fitted(classCode, 8) + fitted(student, 8);
}

}  // namespace

WishStudent splitWishArgument(const QString& argument) {
    return {argument.left(8).toLatin1(), argument.mid(8, 8).toLatin1(),
            argument.mid(16, 3).toLatin1(), argument.mid(19)};
}

Result<Cursor*> openWishes(engine::Workspace& ws) {
    const engine::TableDef def = data::grpslt10::table();
    Result<Cursor*> c = data::use(ws, def, data::grpslt10::kTagClassStudent);
    if (c || c.status().kind() != Status::Kind::NotFound) {
        return c;
    }
    // A data folder without the wish table gets an empty one with its tags.
    const QString path = QDir(ws.folder()).filePath(def.fileName());
    if (!QFile::exists(path)) {
        LUMHOLD_TRY(engine::IndexedTable::create(path, def.fields, def.tags));
    }
    return data::use(ws, def, data::grpslt10::kTagClassStudent);
}

Result<RecNo> wishRow(engine::Workspace& ws, const WishStudent& who) {
    LUMHOLD_TRY_ASSIGN(Cursor * wishes, openWishes(ws));
    const QByteArray seat2 = fitted(who.seat.left(2), 2);
    LUMHOLD_TRY_ASSIGN(
        engine::IndexedTable::Found found,
        wishes->findOrCreate(QString::fromLatin1(data::grpslt10::kTagClassStudent),
                             wishKey(who.classCode, who.student), [&](engine::Record& r) {
                                 LUMHOLD_TRY(r.setText(u"cl_no", fitted(who.classCode, 8)));
                                 LUMHOLD_TRY(r.setText(u"sc_stno", fitted(who.student, 8)));
                                 return r.setText(u"sc_clno", seat2);
                             }));
    LUMHOLD_TRY(ws.flush());
    return found.record;
}

Status setWish(engine::Workspace& ws, RecNo row, int wish, QStringView typed) {
    if (wish < 1 || wish > data::grpslt10::kWishCount) {
        return Status::invalidArgument(QStringLiteral("wish %1 out of range").arg(wish));
    }
    LUMHOLD_TRY_ASSIGN(Cursor * wishes, openWishes(ws));
    LUMHOLD_TRY_ASSIGN(QByteArray bytes, text::encodeBig5(typed.toString().toUpper()));
    LUMHOLD_TRY(wishes->goTo(row));
    if (wishes->eof()) {
        return Status::notFound(QStringLiteral("grpslt10: no row %1").arg(row));
    }
    LUMHOLD_TRY(wishes->replaceText(data::grpslt10::wishField(wish),
                                    text::fitBytes(bytes, data::grpslt10::kWishWidth)));
    return ws.flush();
}

Result<bool> applyFirstWish(engine::Workspace& ws, const lib::TermKeys& term,
                            QByteArrayView classCode, QByteArrayView student,
                            QByteArrayView firstWish) {
    LUMHOLD_TRY_ASSIGN(Cursor * seats, seatTable(ws, term));
    data::KeepCursorState keep(*seats);
    seats->clearFilter();
    LUMHOLD_TRY(seats->setOrder(QString::fromLatin1(data::seats::kTagClassStudent)));
    LUMHOLD_TRY_ASSIGN(bool found, seats->seek(data::scoulKey(classCode, student)));
    if (!found) {
        return false;
    }
    const QByteArray club = seats->current().field(u"sc_grpno").toByteArray();
    const bool hasWish = !QByteArray(firstWish.data(), firstWish.size()).trimmed().isEmpty();
    if (hasWish && club.trimmed().isEmpty()) {
        LUMHOLD_TRY(seats->replaceText(u"sc_grpno", "***"));
    } else if (!hasWish && club == "***") {
        LUMHOLD_TRY(seats->replaceText(u"sc_grpno", "   "));
    }
    LUMHOLD_TRY(ws.flush());
    return true;
}

Result<int> rebuildMarks(engine::Workspace& ws, const lib::TermKeys& term) {
    LUMHOLD_TRY_ASSIGN(Cursor * wishes, openWishes(ws));
    LUMHOLD_TRY(wishes->refresh());
    QHash<QByteArray, bool> firstWish;
    {
        const engine::Table& t = wishes->table();
        for (RecNo n = 1; n <= t.recordCount(); ++n) {
            const engine::RecordView r = t.record(n);
            if (r.isDeleted()) {
                continue;
            }
            const QByteArray key = wishKey(r.field(u"cl_no"), r.field(u"sc_stno"));
            // The first row of a key answers, as a look-up by the tag would.
            if (!firstWish.contains(key)) {
                firstWish.insert(key, !r.field(u"grp01").toByteArray().trimmed().isEmpty());
            }
        }
    }
    LUMHOLD_TRY_ASSIGN(Cursor * seats, seatTable(ws, term));
    seats->clearFilter();
    LUMHOLD_TRY_ASSIGN(std::vector<RecNo> rows, seats->rows());
    int marked = 0;
    for (RecNo n : rows) {
        const engine::RecordView r = seats->table().record(n);
        if (!ofTerm(r.field(u"sc_no"), term) ||
            !r.field(u"sc_grpno").toByteArray().trimmed().isEmpty() ||
            !firstWish.value(wishKey(r.field(u"sc_no"), r.field(u"sc_stno")))) {
            continue;
        }
        LUMHOLD_TRY(seats->goTo(n));
        LUMHOLD_TRY(seats->replaceText(u"sc_grpno", "***"));
        ++marked;
    }
    LUMHOLD_TRY(seats->first());
    LUMHOLD_TRY(ws.flush());
    return marked;
}

Result<LotteryOutcome> runAssignment(engine::Workspace& ws, const lib::TermKeys& term,
                                     const Draw& draw) {
    Cursor* before = ws.current();
    const QString callerAlias = before != nullptr ? before->alias() : QString();
    // The clubs of the term in number order.
    LUMHOLD_TRY_ASSIGN(Cursor * clubs,
                       data::use(ws, data::grpbase::table(), data::grpbase::kTag));
    const QByteArray yrul = termKey(term);
    clubs->setFilter([yrul](const engine::RecordView& r) { return r.field(u"gp_yrul") == yrul; });
    LUMHOLD_TRY(clubs->refresh());
    LUMHOLD_TRY_ASSIGN(std::vector<RecNo> clubRows, clubs->rows());
    std::vector<LotteryClub> clubList;
    for (RecNo n : clubRows) {
        const engine::RecordView r = clubs->table().record(n);
        Result<QString> name = text::decodeBig5(r.field(u"gp_name"));
        clubList.push_back({r.field(u"gp_no").toByteArray(), name ? *name : QString(),
                            data::grpbase::capacity(r.field(u"gp_memo"))});
    }
    // The term's seat rows.
    LUMHOLD_TRY_ASSIGN(Cursor * seats, data::use(ws, data::seatTableFor(term.gvarul)));
    LUMHOLD_TRY(seats->refresh());
    seats->clearFilter();
    LUMHOLD_TRY(seats->setOrder(QString::fromLatin1(data::seats::kTagClassStudent)));
    std::vector<LotterySeat> seatList;
    std::vector<RecNo> seatRecords;
    {
        const engine::Table& t = seats->table();
        for (RecNo n = 1; n <= t.recordCount(); ++n) {
            const engine::RecordView r = t.record(n);
            if (r.isDeleted() || !ofTerm(r.field(u"sc_no"), term)) {
                continue;
            }
            seatList.push_back({r.field(u"sc_no").toByteArray(), r.field(u"sc_stno").toByteArray(),
                                r.field(u"sc_grpno").toByteArray()});
            seatRecords.push_back(n);
        }
    }
    // The term's wish rows in table row order.
    LUMHOLD_TRY_ASSIGN(Cursor * wishes, openWishes(ws));
    wishes->clearFilter();
    LUMHOLD_TRY(wishes->refresh());
    std::vector<LotteryWish> wishList;
    std::vector<RecNo> wishRecords;
    {
        const engine::Table& t = wishes->table();
        for (RecNo n = 1; n <= t.recordCount(); ++n) {
            const engine::RecordView r = t.record(n);
            if (r.isDeleted() || !ofTerm(r.field(u"cl_no"), term)) {
                continue;
            }
            LotteryWish w;
            w.classCode = r.field(u"cl_no").toByteArray();
            w.student = r.field(u"sc_stno").toByteArray();
            for (int k = 0; k < kWishCount; ++k) {
                w.wishes[static_cast<std::size_t>(k)] =
                    r.field(data::grpslt10::wishField(k + 1)).toByteArray();
            }
            const Result<double> pio = r.number(t.layout().indexOf(u"pio"));
            w.pio = pio ? static_cast<int>(*pio) : 0;
            w.gpNo = r.field(u"gp_no").toByteArray();
            wishList.push_back(w);
            wishRecords.push_back(n);
        }
    }

    LotteryOutcome out = runLottery(clubList, seatList, wishList, draw);

    for (const auto& [seat, club] : out.placements) {
        LUMHOLD_TRY(seats->goTo(seatRecords[static_cast<std::size_t>(seat)]));
        LUMHOLD_TRY(seats->replaceText(u"sc_grpno", club));
    }
    for (std::size_t w = 0; w < wishList.size(); ++w) {
        if (!out.pioDrawn[w] && !out.gpNoSet[w]) {
            continue;
        }
        LUMHOLD_TRY(wishes->goTo(wishRecords[w]));
        if (out.pioDrawn[w]) {
            LUMHOLD_TRY(wishes->replaceNumber(u"pio", out.pio[w]));
        }
        if (out.gpNoSet[w]) {
            LUMHOLD_TRY(wishes->replaceText(u"gp_no", fitted(out.gpNo[w], 3)));
        }
    }
    for (int w : out.deleted) {
        LUMHOLD_TRY(wishes->goTo(wishRecords[static_cast<std::size_t>(w)]));
        LUMHOLD_TRY(wishes->deleteCurrent());
    }
    for (std::size_t c = 0; c < clubRows.size(); ++c) {
        LUMHOLD_TRY(clubs->goTo(clubRows[c]));
        LUMHOLD_TRY(
            clubs->replaceText(u"gp_num", data::grpbase::memberCountText(out.members[c])));
    }
    // What the run leaves: the term's restrictions, the wish table at its start.
    seats->setFilter(
        [keys = term](const engine::RecordView& r) { return ofTerm(r.field(u"sc_no"), keys); });
    LUMHOLD_TRY(seats->first());
    LUMHOLD_TRY(clubs->first());
    LUMHOLD_TRY(wishes->first());
    LUMHOLD_TRY(ws.flush());
    if (!callerAlias.isEmpty()) {
        (void)ws.select(callerAlias);
    }
    return out;
}

namespace {
// The assignment's byte of the wish table's file: apart from the bytes the table engine
// locks (its open, header, whole-table and record locks).
constexpr std::uint64_t kAssignmentLock = 0x4000000000000200ULL;
}  // namespace

Result<std::unique_ptr<AssignmentHold>> AssignmentHold::take(engine::Workspace& ws) {
    Cursor* before = ws.current();
    Result<Cursor*> wishes = openWishes(ws);
    if (before != nullptr) {
        (void)ws.select(before->alias());
    }
    LUMHOLD_TRY(wishes.status());
    engine::Env* env = ws.env() != nullptr ? ws.env() : engine::Env::posix();
    LUMHOLD_TRY_ASSIGN(std::unique_ptr<engine::File> file,
                       env->open((*wishes)->table().path(), engine::OpenMode::ReadWrite));
    const Status locked = file->lock(kAssignmentLock, 1, engine::LockKind::Exclusive, false);
    if (locked.kind() == Status::Kind::Locked) {
        return Status::busy(wishText::kAssignmentBusy);
    }
    LUMHOLD_TRY(locked);
    return std::unique_ptr<AssignmentHold>(new AssignmentHold(std::move(file)));
}

AssignmentHold::~AssignmentHold() {
    (void)file_->lock(kAssignmentLock, 1, engine::LockKind::Unlock, false);
}

}  // namespace lumhold::clubs
