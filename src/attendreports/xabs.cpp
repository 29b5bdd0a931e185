// The perfect-attendance list (see xabs.h).
#include "attendreports/xabs.h"

#include "data/catalog.h"
#include "data/cursor_state.h"
#include "data/dscou.h"
#include "data/seat.h"
#include "lib/session.h"
#include "lib/ui.h"
#include "text/big5.h"

#include <QHash>

namespace lumhold::attendreports {

using text::Result;
using text::Status;

QString xabsText::thisSemester(int rocYear, int semester) {
    return QStringLiteral("%1學年度%2學期").arg(rocYear).arg(semester);
}

QString xabsText::semesterTitle(int rocYear, int semester) {
    return QStringLiteral("%1學年度第%2學期全勤學生一覽表").arg(rocYear).arg(semester);
}

bool fullAttendance(QByteArrayView xabsMark) {
    for (char c : xabsMark) {
        if (c != ' ') {
            return true;
        }
    }
    return false;
}

namespace {

QString decoded(QByteArrayView bytes) {
    return text::decodeBig5(bytes).valueOr(QString::fromLatin1(bytes)).trimmed();
}

// The worksheet rows of one student in both tables all carry the mark.
class SinceEntry {
  public:
    SinceEntry(engine::Cursor& first, engine::Cursor& second) : tables_{&first, &second} {}
    Result<bool> always(const QByteArray& student) {
        if (auto it = known_.constFind(student); it != known_.constEnd()) {
            return *it;
        }
        bool all = true;
        for (engine::Cursor* c : tables_) {
            LUMHOLD_TRY_ASSIGN(bool more, c->seek(text::fitBytes(student, 8)));
            while (all && more && !c->eof()) {
                const engine::RecordView r = c->current();
                if (r.field(u"ds_stno") != text::fitBytes(student, 8)) {
                    break;
                }
                all = fullAttendance(r.field(u"ds_xabs"));
                LUMHOLD_TRY(c->next());
            }
        }
        known_.insert(student, all);
        return all;
    }

  private:
    engine::Cursor* tables_[2];
    QHash<QByteArray, bool> known_;
};

}  // namespace

Result<std::vector<XabsRow>> perfectAttendance(engine::Workspace& ws, const data::Term& term,
                                               XabsWay way,
                                               const std::vector<engine::RecNo>& classes) {
    engine::Cursor* was = ws.current();
    LUMHOLD_TRY_ASSIGN(engine::Cursor * classTable,
                       data::use(ws, basedata::ClassMarkSelector::alias()));
    LUMHOLD_TRY_ASSIGN(engine::Cursor * first,
                       data::use(ws, QString::fromLatin1(data::dscou::kFirstTable)));
    LUMHOLD_TRY_ASSIGN(engine::Cursor * second,
                       data::use(ws, QString::fromLatin1(data::dscou::kSecondTable)));
    LUMHOLD_TRY_ASSIGN(engine::Cursor * people,
                       data::use(ws, QStringLiteral("perdata")));
    data::KeepCursorState keepFirst(*first);
    data::KeepCursorState keepSecond(*second);
    data::KeepCursorState keepPeople(*people);
    for (engine::Cursor* c : {first, second, people}) {
        c->clearFilter();
    }
    LUMHOLD_TRY(people->setOrder(u"p_no"));
    engine::Cursor* current = data::isFirstSemester(term.semester) ? first : second;
    // Two cursors over one worksheet would share their position: the class walk takes
    // the class's rows first, and the since-entry look-ups then move freely.
    LUMHOLD_TRY(current->setOrder(QString::fromLatin1(data::dscou::kTagClassStudent)));
    std::vector<std::vector<engine::RecNo>> rowsOfClass;
    for (engine::RecNo n : classes) {
        const QByteArray clNo = text::fitBytes(classTable->table().record(n).field(u"cl_no"), 8);
        std::vector<engine::RecNo> rows;
        LUMHOLD_TRY_ASSIGN(bool more, current->seek(clNo));
        while (more && !current->eof()) {
            const engine::RecordView r = current->current();
            if (r.field(u"ds_no") != clNo) {
                break;
            }
            if (fullAttendance(r.field(u"ds_xabs"))) {
                rows.push_back(current->recno());
            }
            LUMHOLD_TRY(current->next());
        }
        rowsOfClass.push_back(std::move(rows));
    }
    LUMHOLD_TRY(first->setOrder(QString::fromLatin1(data::dscou::kTagStudentClass)));
    LUMHOLD_TRY(second->setOrder(QString::fromLatin1(data::dscou::kTagStudentClass)));
    SinceEntry sinceEntry(*first, *second);

    std::vector<XabsRow> out;
    for (std::size_t i = 0; i < classes.size(); ++i) {
        const engine::RecordView cls = classTable->table().record(classes[i]);
        const QString clNo = decoded(cls.field(u"cl_no"));
        const QString clName = decoded(cls.field(u"cl_name"));
        for (engine::RecNo n : rowsOfClass[i]) {
            const engine::RecordView r = current->table().record(n);
            const QByteArray student = r.field(u"ds_stno").toByteArray();
            const QByteArray seat = r.field(u"ds_clno").toByteArray();
            if (way == XabsWay::SinceEntry) {
                LUMHOLD_TRY_ASSIGN(const bool always, sinceEntry.always(student));
                if (!always) {
                    continue;
                }
            }
            XabsRow row{clNo, clName, decoded(student), decoded(seat), {}};
            LUMHOLD_TRY_ASSIGN(const bool known, people->seek(text::fitBytes(student, 8)));
            if (known) {
                row.name = decoded(people->current().field(u"p_name"));
            }
            out.push_back(std::move(row));
        }
    }
    if (was != nullptr) {
        (void)ws.select(was->alias());
    }
    return out;
}

lib::PrintEnd printPerfectAttendance(engine::Workspace& ws, basedata::ClassMarkSelector& sel,
                                     XabsWay way) {
    lib::Ui& ui = lib::ui();
    const lib::Session& session = lib::session();
    const data::Term term{session.gvaryear(), session.gvarul()};
    const std::optional<QString> templatePath =
        lib::locateTemplate(session.rootFolder, xabsText::kTemplate, lib::TemplateLookup::Dialog);
    if (!templatePath) {
        return lib::PrintEnd::Cancelled;
    }
    const Result<std::vector<engine::RecNo>> classes = sel.rows();
    if (!classes) {
        lib::showFailure(ui, classes.status());
        return lib::PrintEnd::Failed;
    }
    const Result<std::vector<XabsRow>> rows = perfectAttendance(ws, term, way, *classes);
    if (!rows) {
        lib::showFailure(ui, rows.status());
        return lib::PrintEnd::Failed;
    }
    return lib::runWorkbookPrint(templatePath, [&](output::Spreadsheet& xl) -> Status {
        LUMHOLD_TRY(xl.writeCell(1, 1, way == XabsWay::ThisSemester
                                           ? xabsText::semesterTitle(session.term.year,
                                                                     session.term.semester)
                                           : xabsText::kSinceEntryTitle));
        int r = kXabsFirstRow;
        for (const XabsRow& row : *rows) {
            LUMHOLD_TRY(xl.writeCell(r, 1, row.clNo));
            LUMHOLD_TRY(xl.writeCell(r, 2, row.clName));
            LUMHOLD_TRY(xl.writeCell(r, 3, row.student));
            LUMHOLD_TRY(xl.writeCell(r, 4, row.seat));
            LUMHOLD_TRY(xl.writeCell(r, 5, row.name));
            ++r;
        }
        return xl.fitColumns(QStringLiteral("a:e"));
    });
}

}  // namespace lumhold::attendreports
