// The club split and merge (see grpmerge.h).
#include "clubs/grpmerge.h"

#include "clubs/grpbase.h"
#include "data/catalog.h"
#include "data/grpbase.h"
#include "data/seat.h"
#include "text/big5.h"

namespace lumhold::clubs {

using engine::Cursor;
using engine::RecNo;
using text::Result;
using text::Status;

namespace grpmergeText {
QString boxLabel(int box) { return QStringLiteral("第%1社團").arg(box); }
QString noRightClub(const lib::TermKeys& term, const QByteArray& code) {
    return QStringLiteral("查無右側【社團代碼") + term.gvaryear + term.gvarul +
           QStringLiteral("-") + QString::fromLatin1(code) + QStringLiteral("】，請重新輸入");
}
QString askAddRightClub(const lib::TermKeys& term, const QByteArray& code) {
    return QStringLiteral("查無右側【社團代碼") + term.gvaryear + term.gvarul +
           QStringLiteral("-") + QString::fromLatin1(code) +
           QStringLiteral("】，系統自動增加代碼?");
}
}  // namespace grpmergeText

namespace {

bool blank(const QByteArray& code) { return code.trimmed().isEmpty(); }

// The record of the term's live club `code`, or 0.
RecNo termClub(const Cursor& clubs, const QByteArray& yrul, const QByteArray& code) {
    const engine::Table& t = clubs.table();
    for (RecNo n = 1; n <= t.recordCount(); ++n) {
        const engine::RecordView r = t.record(n);
        if (!r.isDeleted() && r.field(u"gp_yrul") == yrul && r.field(u"gp_no") == code) {
            return n;
        }
    }
    return 0;
}

// Appends the club `code` of the term with `name` unless the term has it (looked at
// under the table's lock, so two workstations never add one club twice). True when added.
Result<bool> addClubIfMissing(Cursor& clubs, const QByteArray& yrul, const QByteArray& code,
                              const QByteArray& name) {
    LUMHOLD_TRY_ASSIGN(engine::Table::WholeLock lock, clubs.source().lockWhole());
    LUMHOLD_TRY(clubs.refresh());
    if (termClub(clubs, yrul, code) != 0) {
        return false;
    }
    engine::Record r = clubs.blankRecord();
    LUMHOLD_TRY(r.setText(u"gp_yrul", yrul));
    LUMHOLD_TRY(r.setText(u"gp_no", code));
    LUMHOLD_TRY(r.setText(u"gp_name", text::fitBytes(name, data::grpbase::kNameWidth)));
    LUMHOLD_TRY(clubs.append(r));
    return true;
}

// The term's seat rows whose club is `code`, in class and student order.
Result<std::vector<RecNo>> membersOf(Cursor& seats, const lib::TermKeys& term,
                                     const QByteArray& code) {
    LUMHOLD_TRY_ASSIGN(std::vector<RecNo> rows, seats.rows());
    std::vector<RecNo> out;
    for (RecNo n : rows) {
        const engine::RecordView r = seats.table().record(n);
        if (ofTerm(r.field(u"sc_no"), term) && r.field(u"sc_grpno") == code) {
            out.push_back(n);
        }
    }
    return out;
}

// The seat table without a filter in order `scoul`, as both operations leave it.
Result<Cursor*> openSeats(engine::Workspace& ws, const lib::TermKeys& term) {
    LUMHOLD_TRY_ASSIGN(Cursor * seats, data::use(ws, data::seatTableFor(term.gvarul),
                                                 data::seats::kTagClassStudent));
    seats->clearFilter();
    LUMHOLD_TRY(seats->refresh());
    return seats;
}

Result<Cursor*> openClubs(engine::Workspace& ws) {
    Cursor* before = ws.current();
    Result<Cursor*> clubs = data::use(ws, data::grpbase::table());
    if (before != nullptr) {
        (void)ws.select(before->alias());
    }
    return clubs;
}

}  // namespace

QByteArray boxCode(const QString& typed) {
    const QByteArray code = typed.trimmed().toUpper().toLatin1();
    return code.isEmpty() ? QByteArray(3, ' ') : code.leftJustified(3, ' ', true);
}

Result<SplitOutcome> split(engine::Workspace& ws, const lib::TermKeys& term,
                           const MergeBoxes& boxes) {
    SplitOutcome out;
    if (boxes.headCount <= 0) {
        out.refusal = grpmergeText::kNeedCount;
        return out;
    }
    if (blank(boxes.left[0])) {
        out.refusal = grpmergeText::kNeedLeft;
        return out;
    }
    if (blank(boxes.right)) {
        out.refusal = grpmergeText::kNeedRight;
        return out;
    }
    const QByteArray yrul = termKey(term);
    LUMHOLD_TRY_ASSIGN(Cursor * clubs, openClubs(ws));
    LUMHOLD_TRY(clubs->refresh());
    const RecNo right = termClub(*clubs, yrul, boxes.right);
    if (right == 0) {
        out.refusal = grpmergeText::noRightClub(term, boxes.right);
        out.focusRight = true;
        return out;
    }
    const QByteArray name =
        text::trimBlankBytes(clubs->table().record(right).field(u"gp_name"));

    LUMHOLD_TRY_ASSIGN(Cursor * seats, openSeats(ws, term));
    {
        LUMHOLD_TRY_ASSIGN(engine::Table::BatchLock lock, seats->source().lockBatch());
        LUMHOLD_TRY_ASSIGN(std::vector<RecNo> members, membersOf(*seats, term, boxes.right));
        // Each filled box takes one group of the head count, in box order; an empty box
        // is passed over. Past the last filled box the rest stay in the split club.
        std::size_t box = 0;
        int inGroup = 0;
        for (std::size_t i = 0; i < members.size(); ++i) {
            while (box < boxes.left.size() && blank(boxes.left[box])) {
                ++box;
            }
            if (box >= boxes.left.size()) {
                out.left = static_cast<int>(members.size() - i);
                const bool lastFilled = !blank(boxes.left.back());
                out.warning = lastFilled ? grpmergeText::kPastTen : grpmergeText::kBoxesUsedUp;
                break;
            }
            LUMHOLD_TRY(seats->goTo(members[i]));
            if (boxes.left[box] != boxes.right) {
                LUMHOLD_TRY(seats->replaceText(u"sc_grpno", boxes.left[box]));
            }
            ++out.moved;
            if (++inGroup == boxes.headCount) {
                inGroup = 0;
                ++box;
            }
        }
    }
    // Every filled box gets its club, named after the split club with the box's letter.
    for (std::size_t b = 0; b < boxes.left.size(); ++b) {
        if (blank(boxes.left[b])) {
            continue;
        }
        const QByteArray clubName = name + QByteArray(1, static_cast<char>('A' + b));
        LUMHOLD_TRY_ASSIGN(bool added, addClubIfMissing(*clubs, yrul, boxes.left[b], clubName));
        if (added) {
            out.added.push_back(boxes.left[b]);
        }
    }
    LUMHOLD_TRY(seats->first());
    LUMHOLD_TRY(ws.flush());
    return out;
}

Result<MergeOutcome> merge(engine::Workspace& ws, const lib::TermKeys& term,
                           const MergeBoxes& boxes,
                           const std::function<bool(const QString&)>& askAdd) {
    MergeOutcome out;
    if (blank(boxes.left[0])) {
        out.refusal = grpmergeText::kNeedLeft;
        return out;
    }
    if (blank(boxes.right)) {
        out.refusal = grpmergeText::kNeedRight;
        return out;
    }
    const QByteArray yrul = termKey(term);
    LUMHOLD_TRY_ASSIGN(Cursor * clubs, openClubs(ws));
    LUMHOLD_TRY(clubs->refresh());
    if (termClub(*clubs, yrul, boxes.right) == 0) {
        if (!askAdd(grpmergeText::askAddRightClub(term, boxes.right))) {
            out.cancelled = true;
            return out;
        }
        LUMHOLD_TRY_ASSIGN(QByteArray name, text::encodeBig5(grpmergeText::kNewClubName));
        LUMHOLD_TRY_ASSIGN(out.addedRight, addClubIfMissing(*clubs, yrul, boxes.right, name));
    }
    LUMHOLD_TRY_ASSIGN(Cursor * seats, openSeats(ws, term));
    {
        LUMHOLD_TRY_ASSIGN(engine::Table::BatchLock lock, seats->source().lockBatch());
        for (const QByteArray& code : boxes.left) {
            if (blank(code) || code == boxes.right) {
                continue;
            }
            LUMHOLD_TRY_ASSIGN(std::vector<RecNo> members, membersOf(*seats, term, code));
            for (RecNo n : members) {
                LUMHOLD_TRY(seats->goTo(n));
                LUMHOLD_TRY(seats->replaceText(u"sc_grpno", boxes.right));
                ++out.moved;
            }
        }
    }
    LUMHOLD_TRY(seats->first());
    LUMHOLD_TRY(ws.flush());
    return out;
}

}  // namespace lumhold::clubs
