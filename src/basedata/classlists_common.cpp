#include "basedata/classlists_common.h"

#include "basedata/classlists.h"
#include "basedata/clmarksel.h"
#include "data/catalog.h"
#include "data/classcode.h"
#include "data/seat.h"
#include "data/student.h"
#include "lib/session.h"
#include "lib/utility.h"
#include "text/big5.h"

namespace lumhold::basedata {

QString listTitle(int year, int semester, const QString& tail) {
    return lib::NTCONVERT1(year) + QStringLiteral("學年度第") + lib::NTCONVERT1(semester) +
           QStringLiteral("學期") + tail;
}

namespace lists {

using engine::Cursor;
using engine::RecordView;
using text::Result;
using text::Status;

data::Term currentTerm() {
    return {lib::session().gvaryear(), lib::session().gvarul()};
}

namespace {

Result<Cursor*> classTable(engine::Workspace& ws) {
    return data::use(ws, data::classes::kTable, data::classes::kTagGradept);
}

}  // namespace

Result<std::vector<ListClass>> termClasses(engine::Workspace& ws,
                                           const std::optional<QString>& markBox) {
    Result<Cursor*> c = classTable(ws);
    if (!c) {
        return c.status();
    }
    const data::Term term = currentTerm();
    const std::optional<QByteArray> mark =
        markBox ? std::optional<QByteArray>(storedMarkOf(*markBox)) : std::nullopt;
    // The run's own filter on the shared table, as the run leaves it until leaveTables.
    (*c)->setFilter([term, mark](const RecordView& row) {
        return data::classInTerm(row, term) && (!mark || row.field(u"cl_mark2") == *mark);
    });
    Result<std::vector<engine::RecNo>> rows = (*c)->rows();
    if (!rows) {
        return rows.status();
    }
    std::vector<ListClass> out;
    for (engine::RecNo n : *rows) {
        const RecordView row = (*c)->table().record(n);
        out.push_back({row.field(u"cl_no").toByteArray(), row.field(u"cl_name").toByteArray()});
    }
    return out;
}

Status forEachSeat(engine::Workspace& ws, const QByteArray& clNo,
                   const std::function<Status(const SeatStudent&)>& each) {
    Result<Cursor*> person = data::use(ws, data::perdata::kTable, data::perdata::kTagNumber);
    if (!person) {
        return person.status();
    }
    Result<Cursor*> seats =
        data::use(ws, data::seatTableFor(currentTerm().semester), data::seats::kTagClassSeat);
    if (!seats) {
        return seats.status();
    }
    Cursor& sc = **seats;
    const QByteArray code = text::fitBytes(clNo, data::kClNoWidth);
    sc.setFilter([code](const RecordView& row) { return row.field(u"sc_no") == code; });
    // The rows are read first: a look-up may move other cursors over the same file.
    Result<std::vector<engine::RecNo>> rows = sc.rows();
    if (!rows) {
        return rows.status();
    }
    for (engine::RecNo n : *rows) {
        const RecordView seat = sc.table().record(n);
        Result<bool> found = (*person)->seek(seat.field(u"sc_stno"));
        if (!found) {
            return found.status();
        }
        SeatStudent st;
        st.seat = sc.table().record(n);
        st.withdrawn = seat.field(u"sc_quit") == QByteArrayView("Y");
        if (*found) {
            st.person = (*person)->current();
        }
        if (Status s = each(st); !s.ok()) {
            return s;
        }
    }
    return {};
}

Status leaveTables(engine::Workspace& ws) {
    Result<Cursor*> seats = data::use(ws, data::seatTableFor(currentTerm().semester));
    if (!seats) {
        return seats.status();
    }
    (*seats)->clearFilter();
    if (Status s = (*seats)->first(); !s.ok()) {
        return s;
    }
    Result<Cursor*> c = classTable(ws);
    if (!c) {
        return c.status();
    }
    const data::Term term = currentTerm();
    (*c)->setFilter(
        [term](const RecordView& row) { return classShows(row, ClassLimit::Opening, term); });
    return (*c)->first();
}

lib::PrintEnd printAndLeave(engine::Workspace& ws, const lib::TemplatePrint& print,
                            const lib::Fill& fill, const std::function<void()>& afterwards) {
    bool filled = false;
    const lib::PrintEnd end = lib::runTemplatePrint(print, [&](output::Spreadsheet& xl) {
        filled = true;
        return fill(xl);
    });
    if (!filled) {
        return end;
    }
    const Status left = leaveTables(ws);
    if (afterwards) {
        afterwards();
    }
    if (!left.ok()) {
        lib::showFailure(left);
        return lib::PrintEnd::Failed;
    }
    return end;
}

Result<QString> decoded(const RecordView& row, const char* field) {
    const QByteArrayView bytes = row.field(QString::fromLatin1(field));
    Result<QString> s = text::decodeBig5(bytes);
    if (!s) {
        return Status::invalidArgument(
            QStringLiteral("%1：%2").arg(QString::fromLatin1(field), s.status().message()));
    }
    return s;
}

Result<QString> trimmed(const RecordView& row, const char* field) {
    Result<QString> s = decoded(row, field);
    if (!s) {
        return s;
    }
    return text::trimBlanks(*s);
}

int sexOf(const RecordView& person) {
    const int i = person.layout().indexOf(u"p_sex");
    if (i < 0) {
        return 0;
    }
    Result<double> n = person.number(i);
    return n ? static_cast<int>(*n) : 0;
}

void CellWriter::put(int row, int column, const QString& value) {
    if (status_.ok()) {
        status_ = xl_.writeCell(row, column, output::CellValue(value));
    }
}

void CellWriter::put(int row, int column, double value) {
    if (status_.ok()) {
        status_ = xl_.writeCell(row, column, output::CellValue(value));
    }
}

void CellWriter::put(int row, int column, const Result<QString>& value) {
    if (!value) {
        fail(value.status());
        return;
    }
    put(row, column, *value);
}

void CellWriter::sum(int row, int column, int rows) {
    if (status_.ok()) {
        status_ = xl_.writeSumFormula(row, column, rows);
    }
}

void CellWriter::select(const QString& sheet) {
    if (status_.ok()) {
        status_ = xl_.selectSheet(sheet);
    }
}

void CellWriter::rename(const QString& name) {
    if (status_.ok()) {
        status_ = xl_.renameSheet(name);
    }
}

void CellWriter::fit(const QString& columns) {
    if (status_.ok()) {
        status_ = xl_.fitColumns(columns);
    }
}

void CellWriter::fail(const Status& s) {
    if (status_.ok()) {
        status_ = s;
    }
}

QString rightAligned(int number, int width) {
    return QStringLiteral("%1").arg(number, width);
}

}  // namespace lists
}  // namespace lumhold::basedata
