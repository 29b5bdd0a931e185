#include "basedata/markedprint.h"

#include "data/catalog.h"
#include "data/seat.h"
#include "text/big5.h"
#include "text/rocdate.h"

#include <algorithm>

namespace lumhold::basedata {

using engine::Cursor;
using engine::RecNo;
using engine::RecordView;
using text::Result;
using text::Status;

Result<std::vector<RecNo>> classesOfRun(ClassMarkSelector& selector,
                                        const QString& classMarkBox, BlankClassMark blank) {
    LUMHOLD_TRY_ASSIGN(Cursor* classes, selector.classes());
    LUMHOLD_TRY_ASSIGN(std::vector<RecNo> shown, selector.rows());
    const engine::Table& t = classes->table();
    const int no = t.fieldIndex(u"cl_no");
    const int mark = t.fieldIndex(u"cl_mark2");
    const QByteArray want = storedMarkOf(classMarkBox);
    const bool all = blank == BlankClassMark::TakesAll && want.trimmed().isEmpty();
    std::vector<std::pair<QByteArray, RecNo>> taken;
    for (RecNo n : shown) {
        const RecordView r = t.record(n);
        if (all || r.field(mark) == want) {
            taken.emplace_back(r.field(no).toByteArray(), n);
        }
    }
    std::stable_sort(taken.begin(), taken.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<RecNo> out;
    for (const auto& [code, n] : taken) {
        out.push_back(n);
    }
    return out;
}

Result<std::vector<ChosenStudent>> chosenStudents(engine::Workspace& ws, const QString& semester,
                                                  QByteArrayView clNo,
                                                  const QString& studentMarkBox,
                                                  const QString& markField) {
    LUMHOLD_TRY_ASSIGN(Cursor* seats, data::use(ws, data::seatTableFor(semester)));
    LUMHOLD_TRY(seats->refresh());
    const engine::Table& t = seats->table();
    const int no = t.fieldIndex(u"sc_no");
    const int stno = t.fieldIndex(u"sc_stno");
    const int seat = t.fieldIndex(u"sc_clno");
    const int quit = t.fieldIndex(u"sc_quit");
    const int mark = t.fieldIndex(markField);
    if (no < 0 || stno < 0 || seat < 0 || quit < 0 || mark < 0) {
        return Status::invalidArgument(QStringLiteral("%1: missing field").arg(t.path()));
    }
    const QByteArray code = text::fitBytes(clNo, 8);
    const QByteArray want = markBoxText(studentMarkBox).toLatin1();
    std::vector<ChosenStudent> out;
    for (RecNo n = 1; n <= t.recordCount(); ++n) {
        const RecordView r = t.record(n);
        if (r.isDeleted() || r.field(no) != code || r.field(quit) == "Y") {
            continue;
        }
        if (!want.isEmpty() && text::trimBlankBytes(r.field(mark)) != want) {
            continue;
        }
        out.push_back({n, r.field(stno).toByteArray(), r.field(seat).toByteArray()});
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const ChosenStudent& a, const ChosenStudent& b) { return a.number < b.number; });
    return out;
}

Status writeSeatField(engine::Workspace& ws, const QString& semester, QByteArrayView clNo,
                      const std::vector<QByteArray>& numbers, const QString& field,
                      QByteArrayView value) {
    LUMHOLD_TRY_ASSIGN(Cursor* seats, data::use(ws, data::seatTableFor(semester)));
    LUMHOLD_TRY(seats->refresh());
    const engine::Table& t = seats->table();
    const int no = t.fieldIndex(u"sc_no");
    const int stno = t.fieldIndex(u"sc_stno");
    const int f = t.fieldIndex(field);
    if (f < 0) {
        return Status::invalidArgument(QStringLiteral("%1: no field %2").arg(t.path(), field));
    }
    const QByteArray code = text::fitBytes(clNo, 8);
    const QByteArray stored = text::fitBytes(value, t.layout().field(f).def.width);
    const RecNo here = seats->recno();
    for (const QByteArray& number : numbers) {
        const QByteArray key = text::fitBytes(number, 8);
        for (RecNo n = 1; n <= t.recordCount(); ++n) {
            const RecordView r = t.record(n);
            if (r.isDeleted() || r.field(no) != code || r.field(stno) != key) {
                continue;
            }
            if (r.field(f) != stored) {
                LUMHOLD_TRY(seats->goTo(n));
                LUMHOLD_TRY(seats->replaceText(field, stored));
            }
            break;
        }
    }
    if (here != 0) {
        (void)seats->goTo(here);
    }
    return ws.flush();
}

QString termWords(const QString& twoDigitYear, const QString& semester) {
    bool ok = false;
    const int year = twoDigitYear.trimmed().toInt(&ok);
    if (!ok) {
        return {};
    }
    return QStringLiteral("%1學年度第%2學期").arg(text::fullRocYear(year)).arg(semester.trimmed());
}

QByteArray markOfBox(const QString& box) {
    const QString m = markBoxText(box);
    return m.isEmpty() ? QByteArray(" ") : m.toLatin1();
}

}  // namespace lumhold::basedata
