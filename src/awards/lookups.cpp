#include "awards/lookups.h"

#include "data/catalog.h"
#include "data/classcode.h"
#include "data/seat.h"
#include "text/big5.h"

namespace lumhold::awards {

using engine::Cursor;
using engine::RecordView;
using text::Result;
using text::Status;

namespace {

SeatRow seatRowOf(const RecordView& r) {
    return {r.field(u"sc_no").toByteArray(), text::leftBytes(r.field(u"sc_clno"), 2),
            r.field(u"sc_stno").toByteArray(), text::trimBlankBytes(r.field(u"sc_quit")) == "Y"};
}

}  // namespace

Result<ClassRow> classRow(engine::Workspace& ws, QByteArrayView clNo) {
    LUMHOLD_TRY_ASSIGN(Cursor* k, data::use(ws, u"class", u"class"));
    const QByteArray key = text::fitBytes(clNo, data::kClNoWidth);
    LUMHOLD_TRY_ASSIGN(const bool found, k->seek(key));
    if (!found) {
        return Status::notFound(QString::fromLatin1(key));
    }
    return ClassRow{key, k->current().field(u"cl_name").toByteArray()};
}

Result<std::optional<SeatRow>> seatOfClass(engine::Workspace& ws, const QString& semester,
                                           QByteArrayView clNo, QByteArrayView seat) {
    LUMHOLD_TRY_ASSIGN(Cursor* sc, data::use(ws, data::seatTableFor(semester), u"sc_noclno"));
    const std::optional<QByteArray> key =
        data::seatOfClassKey(clNo, QString::fromLatin1(seat.toByteArray()));
    if (!key) {
        return std::optional<SeatRow>{};
    }
    LUMHOLD_TRY_ASSIGN(const bool found, sc->seek(*key));
    if (!found) {
        return std::optional<SeatRow>{};
    }
    return std::optional<SeatRow>{seatRowOf(sc->current())};
}

Result<std::optional<SeatRow>> seatOfStudent(engine::Workspace& ws, const QString& semester,
                                             const data::Term& term, QByteArrayView number) {
    LUMHOLD_TRY_ASSIGN(Cursor* sc, data::use(ws, data::seatTableFor(semester)));
    const QByteArray key = text::fitBytes(number, data::kStudentNumberWidth);
    const int noField = sc->fieldIndex(u"sc_no");
    LUMHOLD_TRY_ASSIGN(const bool found, sc->locate([&](const RecordView& r) {
        return r.field(u"sc_stno") == key &&
               data::isInTerm(QString::fromLatin1(r.field(noField)), term);
    }));
    if (!found) {
        return std::optional<SeatRow>{};
    }
    return std::optional<SeatRow>{seatRowOf(sc->current())};
}

Result<QByteArray> studentName(engine::Workspace& ws, QByteArrayView number) {
    LUMHOLD_TRY_ASSIGN(Cursor* p, data::use(ws, u"perdata", u"p_no"));
    LUMHOLD_TRY_ASSIGN(const bool found, p->seek(text::fitBytes(number, data::kStudentNumberWidth)));
    if (!found) {
        return Status::notFound(QString::fromLatin1(number.toByteArray()));
    }
    return p->current().field(u"p_name").toByteArray();
}

}  // namespace lumhold::awards
