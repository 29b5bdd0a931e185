#include "conduct/grpsco.h"

#include "data/catalog.h"
#include "data/classcode.h"
#include "data/cursor_state.h"
#include "data/seat.h"
#include "lib/session.h"
#include "lib/settings.h"
#include "text/big5.h"

#include <cmath>

namespace lumhold::conduct {

using text::Result;
using text::Status;

double groupScore(const GroupParts& parts, const GroupBoxes& boxes, double cap) {
    double sum = 0;
    int averaged = 0;
    double corrections = 0;
    auto take = [&](const std::optional<double>& part, bool correction, bool emptyLeftOut) {
        if (correction) {
            corrections += part.value_or(0);
        } else if (part || !emptyLeftOut) {
            sum += part.value_or(0);
            ++averaged;
        }
    };
    take(parts.club, boxes.clubCorrection, true);
    take(parts.teacher, boxes.teacherCorrection, false);
    take(parts.instructor, boxes.instructorCorrection, false);
    double result = averaged == 0 ? 80 + corrections
                                  : std::floor(sum / averaged + 0.5) + corrections;
    if (boxes.cap && result > cap) {
        result = cap;
    }
    return result;
}

namespace {

std::optional<double> numberOf(const engine::RecordView& row, QStringView field) {
    const int i = row.layout().indexOf(field);
    if (i < 0 || text::trimBlankBytes(row.field(i)).isEmpty()) {
        return std::nullopt;
    }
    Result<double> v = row.number(i);
    return v ? std::optional<double>(*v) : std::optional<double>(0);
}

}  // namespace

GroupParts partsOf(const engine::RecordView& seat) {
    return {numberOf(seat, u"sc_grpsco"), numberOf(seat, u"sc_grpsco1"),
            numberOf(seat, u"sc_grpsco2")};
}

Result<int> computeGroupScores(engine::Workspace& ws, QByteArrayView clNo,
                               const GroupBoxes& boxes) {
    LUMHOLD_TRY_ASSIGN(const lib::Settings settings, lib::readSettings());
    const double cap = settings.numberOrDefault(QStringLiteral("s_dhsco")).value_or(98);
    LUMHOLD_TRY_ASSIGN(engine::Cursor * sc,
                       data::use(ws, data::seatTableFor(lib::session().gvarul())));
    data::KeepCursorState keep(*sc);
    sc->clearFilter();
    LUMHOLD_TRY(sc->setOrder(QString::fromLatin1(data::seats::kTagClassStudent)));
    const QByteArray code = text::fitBytes(clNo, data::kClNoWidth);
    LUMHOLD_TRY_ASSIGN(bool found, sc->seek(code));
    std::vector<engine::RecNo> rows;
    while (found && !sc->eof() && sc->current().field(u"sc_no") == code) {
        rows.push_back(sc->recno());
        LUMHOLD_TRY(sc->next());
    }
    int written = 0;
    for (engine::RecNo n : rows) {
        LUMHOLD_TRY(sc->goTo(n));
        const double score = groupScore(partsOf(sc->current()), boxes, cap);
        LUMHOLD_TRY(sc->replaceNumber(u"sc_grpsco3", score));
        ++written;
    }
    LUMHOLD_TRY(ws.flush());
    return written;
}

}  // namespace lumhold::conduct
