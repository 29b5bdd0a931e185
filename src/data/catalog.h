// The catalog: the definition of every table and view of the system, with its fields
// (widths in Big5 bytes) and index tags. The installation creates the tables from it,
// the demo school fills them, and every form opens its tables by these definitions
// through use() below, with the order it works in:
//
//     LUMHOLD_TRY_ASSIGN(Cursor* c, data::use(ws, absence::table(), absence::kTagDateClassSeat));
//
// Each subsystem adds its tables in a file of its own (catalog_<subject>.cpp) and one
// line in catalog.cpp.
#pragma once

#include "engine/tabledef.h"
#include "engine/workspace.h"
#include "text/result.h"

#include <QAnyStringView>
#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

namespace lumhold::data {

using engine::TableDef;
using engine::ViewDef;

// Every table of the system, in a fixed order.
const std::vector<TableDef>& catalog();
// The table of that name (case-insensitive), or nullptr.
const TableDef* findTable(QStringView name);

// Every view of the system.
const std::vector<std::shared_ptr<const ViewDef>>& views();
// The view of that name (case-insensitive), or nullptr.
std::shared_ptr<const ViewDef> findView(QStringView name);

// Where use() leaves a table that was open already: as it stands (a fresh open always
// stands on the first row in the order), or on its first row in the order.
enum class At { AsItStands, First };

// The one way a form opens a table of the catalog in the common workspace: under the
// table's own name (the alias open already is taken with its filter), made current and
// put in `order`, a tag of the table (empty: the order it has, the stored order on a
// fresh open). The current row stays current when the alias was open, unless `at` is
// First. NotFound naming the tag when the table has no such tag; InvalidArgument when
// the catalog has no table `name`; errors of the open as Workspace::use.
text::Result<engine::Cursor*> use(engine::Workspace& ws, const TableDef& def,
                                  QAnyStringView order = {}, At at = At::AsItStands);
text::Result<engine::Cursor*> use(engine::Workspace& ws, QAnyStringView name,
                                  QAnyStringView order = {}, At at = At::AsItStands);

// Creates in `dataFolder` every table of the catalog that is missing (name.dbf, found
// without regard to case). Tables already there are kept as they are. Errors name the
// file.
text::Status createMissingTables(const QString& dataFolder);

// The tables and views of one file each.
namespace tables {
// School base data: classes, teachers, seat lists, students and the register.
std::vector<TableDef> schoolTables();
std::vector<std::shared_ptr<const ViewDef>> schoolViews();
// Code tables: departments, phrases and comments, the school calendar, class and club
// cadre posts.
std::vector<TableDef> codeTables();
// Rewards and punishments: the reward and punishment record.
std::vector<TableDef> awardTables();
// Clubs: the clubs of every term, the wish table and the club seat views.
std::vector<TableDef> clubTables();
std::vector<std::shared_ptr<const ViewDef>> clubViews();
// Daily attendance: the attendance record `absence`.
std::vector<TableDef> attendanceTables();
// Attendance reports: the notices' work table `abstmp`.
std::vector<TableDef> attendanceReportTables();
// The timetable: the course office's lessons `table` and the work table `clcrtmp`.
std::vector<TableDef> timetableTables();
// Student loans and gate control: the gate record `late`, the loan applications
// `minbank`, their work table `minbanktmp` and the summary record `sumbank`.
std::vector<TableDef> serviceTables();
// Attendance reports: the work tables of the exam disqualification list `abs_over` and
// of the semester absence totals `abs_over1`.
std::vector<TableDef> absOverTables();
// Conduct grades: the worksheets `dscou` and `dscol`, their views and the registrar's
// score table `stusco`.
std::vector<TableDef> conductTables();
std::vector<std::shared_ptr<const ViewDef>> conductViews();
// Conduct prints: the summary's work table `dprvtmp` and the group-score seat views.
std::vector<TableDef> conductPrintTables();
std::vector<std::shared_ptr<const ViewDef>> conductPrintViews();
}  // namespace tables

}  // namespace lumhold::data
