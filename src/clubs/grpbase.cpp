// The club registry (see grpbase.h).
#include "clubs/grpbase.h"

#include "data/catalog.h"
#include "data/cursor_state.h"
#include "data/grpbase.h"
#include "data/seat.h"

#include <QHash>

#include <algorithm>
#include <cstdint>
#include <map>
#include <unordered_map>

namespace lumhold::clubs {

using engine::Cursor;
using engine::RecNo;
using text::Result;
using text::Status;

namespace {

// The stored bytes of field `name` of a record.
QByteArray fieldOf(const engine::RecordView& row, QStringView name) {
    return row.field(name).toByteArray();
}

QByteArray fitted(QByteArrayView bytes, int width) {
    return QByteArray(bytes.data(), bytes.size()).leftJustified(width, ' ', true);
}

bool allDigits(const QByteArray& number) {
    return !number.isEmpty() &&
           std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

QString registryTitle(const lib::TermKeys& term) {
    return grpbaseText::kTitleStart + term.gvaryear + term.gvarul + QStringLiteral(">");
}

QByteArray termKey(const lib::TermKeys& term) {
    return fitted((term.gvaryear + term.gvarul).toLatin1(), data::grpbase::kTermWidth);
}

QByteArray previousTermKey(const lib::TermKeys& term) {
    if (term.semester == 2) {
        return fitted((term.gvaryear + QStringLiteral("1")).toLatin1(), 3);
    }
    Result<lib::TermKeys> before = lib::makeTermKeys(term.year - 1, 2, 0);
    if (!before) {
        return {};
    }
    return fitted((before->gvaryear + QStringLiteral("2")).toLatin1(), 3);
}

bool ofTerm(QByteArrayView classCode, const lib::TermKeys& term) {
    const QByteArray year = term.gvaryear.toLatin1();
    const QByteArray semester = term.gvarul.toLatin1();
    return classCode.size() >= 8 && year.size() == 2 && semester.size() == 1 &&
           classCode.first(2) == QByteArrayView(year) && classCode[7] == semester[0];
}

Result<Cursor*> openTermClubs(engine::Workspace& ws, const lib::TermKeys& term) {
    LUMHOLD_TRY_ASSIGN(Cursor * clubs,
                       data::use(ws, data::grpbase::table(), data::grpbase::kTagNumber));
    const QByteArray key = termKey(term);
    clubs->setFilter(
        [key](const engine::RecordView& row) { return row.field(u"gp_yrul") == key; });
    LUMHOLD_TRY(clubs->first());
    return clubs;
}

QByteArray numberAfter(int last) {
    if (last >= 999) {
        return {};
    }
    return QByteArray::number(std::max(last, 0) + 1).rightJustified(3, '0');
}

Result<QByteArray> addClub(engine::Workspace& ws, const lib::TermKeys& term, Cursor& clubs) {
    // The highest number is read and the next appended under one lock, so two
    // workstations adding at once never get the same number.
    LUMHOLD_TRY_ASSIGN(engine::Table::WholeLock lock, clubs.source().lockWhole());
    LUMHOLD_TRY(clubs.refresh());
    const QByteArray key = termKey(term);
    const engine::Table& table = clubs.table();
    int last = 0;
    for (RecNo n = 1; n <= table.recordCount(); ++n) {
        const engine::RecordView row = table.record(n);
        if (row.isDeleted() || fieldOf(row, u"gp_yrul") != key) {
            continue;
        }
        const QByteArray number = fieldOf(row, u"gp_no").trimmed();
        if (allDigits(number)) {
            last = std::max(last, number.toInt());
        }
    }
    const QByteArray next = numberAfter(last);
    if (next.isEmpty()) {
        return Status::invalidArgument(grpbaseText::kNumbersFull);
    }
    engine::Record r = clubs.blankRecord();
    LUMHOLD_TRY(r.setText(u"gp_yrul", key));
    LUMHOLD_TRY(r.setText(u"gp_no", next));
    LUMHOLD_TRY_ASSIGN(RecNo made, clubs.append(r));
    LUMHOLD_TRY(clubs.goTo(made));
    LUMHOLD_TRY(ws.flush());
    return next;
}

Result<bool> numberTaken(Cursor& clubs, const lib::TermKeys& term, QByteArrayView number,
                         RecNo self) {
    LUMHOLD_TRY(clubs.refresh());
    const QByteArray key = termKey(term);
    const QByteArray wanted = fitted(number, data::grpbase::kNumberWidth);
    const engine::Table& table = clubs.table();
    for (RecNo n = 1; n <= table.recordCount(); ++n) {
        const engine::RecordView row = table.record(n);
        if (n != self && !row.isDeleted() && fieldOf(row, u"gp_yrul") == key &&
            fieldOf(row, u"gp_no") == wanted) {
            return true;
        }
    }
    return false;
}

Status stampMark(Cursor& clubs, const std::vector<RecNo>& rows, QStringView mark) {
    const QByteArray stamp = fitted(mark.left(1).toString().toUpper().toLatin1(), 1);
    data::KeepCursorState keep(clubs);
    for (RecNo n : rows) {
        LUMHOLD_TRY(clubs.goTo(n));
        if (!clubs.eof()) {
            LUMHOLD_TRY(clubs.replaceText(u"gp_mark", stamp));
        }
    }
    return {};
}

Status deleteClubs(Cursor& clubs, const std::vector<RecNo>& rows) {
    for (RecNo n : rows) {
        LUMHOLD_TRY(clubs.goTo(n));
        if (!clubs.eof()) {
            LUMHOLD_TRY(clubs.deleteCurrent());
        }
    }
    return clubs.first();
}

Result<MemberCounts> memberCounts(engine::Workspace& ws, const lib::TermKeys& term) {
    Cursor* before = ws.current();
    Result<Cursor*> opened = data::use(ws, data::seatTableFor(term.gvarul));
    if (before != nullptr) {
        (void)ws.select(before->alias());
    }
    LUMHOLD_TRY_ASSIGN(Cursor * seats, std::move(opened));
    LUMHOLD_TRY(seats->refresh());
    // Counted under the three bytes packed into one number, so the pass over the seat
    // rows makes no copies; the texts are made once per club number at the end.
    std::unordered_map<std::uint32_t, int> packed;
    const engine::Table& table = seats->table();
    const int no = seats->fieldIndex(u"sc_no");
    const int club = seats->fieldIndex(u"sc_grpno");
    const QByteArray year = term.gvaryear.toLatin1();
    const QByteArray semester = term.gvarul.toLatin1();
    if (year.size() != 2 || semester.size() != 1) {
        return MemberCounts{};
    }
    for (RecNo n = 1; n <= table.recordCount(); ++n) {
        const engine::RecordView row = table.record(n);
        const QByteArrayView code = row.field(no);
        if (row.isDeleted() || code.size() < 8 || code[0] != year[0] || code[1] != year[1] ||
            code[7] != semester[0]) {
            continue;
        }
        const QByteArrayView value = row.field(club);
        std::uint32_t key = 0;
        for (qsizetype i = 0; i < 3; ++i) {
            key = key << 8 | static_cast<unsigned char>(i < value.size() ? value[i] : ' ');
        }
        ++packed[key];
    }
    MemberCounts counts;
    for (const auto& [key, count] : packed) {
        const char bytes[3] = {static_cast<char>(key >> 16), static_cast<char>(key >> 8),
                               static_cast<char>(key)};
        counts.insert(QByteArray(bytes, 3), count);
    }
    return counts;
}

Status recount(engine::Workspace& ws, const lib::TermKeys& term, Cursor& clubs) {
    LUMHOLD_TRY_ASSIGN(MemberCounts counts, memberCounts(ws, term));
    const Cursor::Position was = clubs.position();
    LUMHOLD_TRY_ASSIGN(std::vector<RecNo> rows, clubs.rows());
    for (RecNo n : rows) {
        LUMHOLD_TRY(clubs.goTo(n));
        const int count = counts.value(clubs.current().field(u"gp_no").toByteArray());
        const QByteArray shown = data::grpbase::memberCountText(count);
        // A count that stands already is not written again.
        if (clubs.current().field(u"gp_num") != shown) {
            LUMHOLD_TRY(clubs.replaceText(u"gp_num", shown));
        }
    }
    clubs.restore(was);
    return ws.flush();
}

Result<int> copyPreviousTerm(engine::Workspace& ws, const lib::TermKeys& term, Cursor& clubs) {
    const QByteArray previous = previousTermKey(term);
    if (previous.isEmpty()) {
        return 0;
    }
    LUMHOLD_TRY(clubs.refresh());
    struct Copied {
        QByteArray name, sir, lead;
    };
    // The work rows: the previous term's clubs by number.
    std::map<QByteArray, Copied> tmp;
    const QByteArray key = termKey(term);
    std::map<QByteArray, RecNo> current;
    const engine::Table& table = clubs.table();
    for (RecNo n = 1; n <= table.recordCount(); ++n) {
        const engine::RecordView row = table.record(n);
        if (row.isDeleted()) {
            continue;
        }
        const QByteArray yrul = fieldOf(row, u"gp_yrul");
        if (yrul == previous) {
            tmp.emplace(fieldOf(row, u"gp_no"), Copied{fieldOf(row, u"gp_name"),
                                                       fieldOf(row, u"gp_sir"),
                                                       fieldOf(row, u"gp_lead")});
        } else if (yrul == key) {
            current.emplace(fieldOf(row, u"gp_no"), n);
        }
    }
    int appended = 0;
    for (const auto& [number, club] : tmp) {
        const auto found = current.find(number);
        if (found != current.end()) {
            LUMHOLD_TRY(clubs.goTo(found->second));
            LUMHOLD_TRY(clubs.replaceText(u"gp_name", club.name));
            LUMHOLD_TRY(clubs.replaceText(u"gp_sir", club.sir));
            LUMHOLD_TRY(clubs.replaceText(u"gp_lead", club.lead));
            continue;
        }
        engine::Record r = clubs.blankRecord();
        LUMHOLD_TRY(r.setText(u"gp_yrul", key));
        LUMHOLD_TRY(r.setText(u"gp_no", number));
        LUMHOLD_TRY(r.setText(u"gp_name", club.name));
        LUMHOLD_TRY(r.setText(u"gp_sir", club.sir));
        LUMHOLD_TRY(r.setText(u"gp_lead", club.lead));
        LUMHOLD_TRY(clubs.append(r));
        ++appended;
    }
    LUMHOLD_TRY(clubs.first());
    LUMHOLD_TRY(ws.flush());
    return appended;
}

}  // namespace lumhold::clubs
