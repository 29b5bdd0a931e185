// What the class lists share inside this library: the classes a run takes, the walk over
// a class's seat rows with each student's personal data, the tables left as the forms
// after a list expect them, and a writer that keeps the first failed cell.
#pragma once

#include "data/term.h"
#include "engine/workspace.h"
#include "lib/templates.h"
#include "output/spreadsheet.h"
#include "text/result.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace lumhold::basedata::lists {

// The name cell of a student whose number has no personal data (written with escapes so
// that no compiler reads a trigraph in it).
inline const QString kNoPersonalData = QStringLiteral("?\?--?\?");

// The term keys of the running program.
data::Term currentTerm();

// A class of a run, as stored.
struct ListClass {
    QByteArray clNo;
    QByteArray name;  // `cl_name`, eight bytes with their blanks
};

// The classes of the term in `gradept` order: with `markBox`, those whose `cl_mark2` is
// exactly its mark (the selector's storedMarkOf); without, every class of the term.
text::Result<std::vector<ListClass>> termClasses(engine::Workspace& ws,
                                                 const std::optional<QString>& markBox);

// A seat row of a class with the student's `perdata` row, when there is one.
struct SeatStudent {
    engine::RecordView seat;
    std::optional<engine::RecordView> person;
    bool withdrawn = false;  // `sc_quit` is "Y"
};

// Calls `each` for every seat row of the class in seat order (the semester's seat list,
// tag `sc_noclno`), with the student looked up in `perdata` by `p_no`. The views are
// valid during the call only. Stops at the first failure `each` returns.
text::Status forEachSeat(engine::Workspace& ws, const QByteArray& clNo,
                         const std::function<text::Status(const SeatStudent&)>& each);

// After a list: the seat list without a filter on its first row, the class table under
// the selector's opening limitation (ClassLimit::Opening) on its first row.
text::Status leaveTables(engine::Workspace& ws);

// Runs a template print and, once its fill has begun, leaves the tables by leaveTables
// (and `afterwards`, when given) whatever the print's end; a failure of that step is
// shown and makes the end Failed. A print that ends before its fill (the template
// dialog cancelled, its template missing, no workbook made) has read no table and
// leaves every one as it was.
lib::PrintEnd printAndLeave(engine::Workspace& ws, const lib::TemplatePrint& print,
                            const lib::Fill& fill, const std::function<void()>& afterwards = {});

// The stored bytes as text; an error naming the field for bytes that are no Big5.
text::Result<QString> decoded(const engine::RecordView& row, const char* field);
// The same with the blanks at both ends removed.
text::Result<QString> trimmed(const engine::RecordView& row, const char* field);
// `p_sex` of a personal-data row; 0 for a damaged number.
int sexOf(const engine::RecordView& person);

// Writes cells until the first failure, which it keeps: a fill writes on and returns
// status() at its end.
class CellWriter {
  public:
    explicit CellWriter(output::Spreadsheet& xl) : xl_(xl) {}
    void put(int row, int column, const QString& value);
    void put(int row, int column, double value);
    // A text that may have failed to decode: the failure is kept.
    void put(int row, int column, const text::Result<QString>& value);
    void sum(int row, int column, int rows);
    void select(const QString& sheet);
    void rename(const QString& name);
    void fit(const QString& columns);
    void fail(const text::Status& s);
    bool ok() const { return status_.ok(); }
    const text::Status& status() const { return status_; }

  private:
    output::Spreadsheet& xl_;
    text::Status status_;
};

// The number right-aligned in `width` characters.
QString rightAligned(int number, int width);

}  // namespace lumhold::basedata::lists
