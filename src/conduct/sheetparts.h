// What the conduct prints share: the numeric reading of the worksheet's count and score
// texts, the heading, class, date and weights lines of the grade sheets and lists, the
// worksheet rows of a class in the listing order, the first-semester 德行 of a student,
// the student's name and sex, and the walk over the template's sheets "sheet1",
// "sheet2", ... that a print renames as it fills them.
//
// Nothing here keeps a table's order, filter or position: every read that orders or
// filters a shared table puts it back as it found it.
#pragma once

#include "basedata/classlists_common.h"
#include "data/dscou.h"
#include "engine/workspace.h"
#include "lib/session.h"
#include "lib/settings.h"
#include "output/spreadsheet.h"
#include "text/result.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace lumhold::conduct {

// The numeric value of a worksheet field of a row, by the worksheet's codec (empty
// text 0; 0 when the row has no such field).
double fieldValue(const engine::RecordView& row, QStringView field);
// Whether the field holds anything but blanks.
bool filled(const engine::RecordView& row, QStringView field);

// The counting weights every grade sheet and list shows on its last line.
struct PrintedWeights {
    // s_abs1, s_abs2, s_abs3, s_abs4, s_abs7, s_abs8: occurrences of 曠, 遲, 病, 事,
    // 早午修 and 升降旗 that cost one point.
    std::array<double, 6> absences{};
    // s_awpu1 to s_awpu3: points of a 大功/大過, 小功/小過, 嘉獎/警告.
    std::array<double, 3> items{};
};
// From the settings; a missing setting counts 0.
PrintedWeights weightsFrom(const lib::Settings& s);
// "( 曠:6  遲:2 ... 次扣一分 )  大功過:9  小功過:3  嘉獎警告:1 分": each absence weight a
// whole number of up to three digits, each item weight one digit, without blanks.
QString weightsLine(const PrintedWeights& w);

// `s_ttl` trimmed, two blanks, the full school year, "學年度 ", 上 or 下, then `tail`.
QString termHeading(const QString& fullTitle, const lib::TermKeys& term, const QString& tail);
// "列印日期:" and the date as people read it (115/12/26).
QString dateLine(const QDate& today);
// The grade sheet's class line: "班級：" + the class name with its trailing blanks, ten
// blanks, "導師：" + the teacher's name with its trailing blanks, " 老師 ", 37 blanks and
// the date line. The names as stored; an error naming the field for bytes that are no
// Big5.
text::Result<QString> classLine(QByteArrayView clName, QByteArrayView teacher,
                                const QDate& today);

// A class of a run, as stored.
struct RunClass {
    QByteArray clNo;
    QByteArray name;     // `cl_name`, eight bytes with their blanks
    QByteArray teacher;  // `cl_sir`
};
// The classes of the session's term whose mark is exactly the mark box's, in `gradept`
// order. The shared class table is left as it was.
text::Result<std::vector<RunClass>> markedClasses(engine::Workspace& ws, const QString& markBox);
// The class rows of these record numbers of the shared class table, in that order.
text::Result<std::vector<RunClass>> classesAt(engine::Workspace& ws,
                                              const std::vector<engine::RecNo>& rows);

// The worksheet rows whose `ds_no` is the class code, in the listing order `dscoul`
// (student number) or in stored order, as copies. The table's order, filter and
// position are put back.
enum class RowOrder { Listing, Stored };
text::Result<std::vector<engine::Record>> classRows(engine::Workspace& ws, QStringView table,
                                                    QByteArrayView clNo,
                                                    RowOrder order = RowOrder::Listing);
// Every live row of a worksheet table whose `ds_stno` is the student's, in `dscoul`
// order, as copies.
text::Result<std::vector<engine::Record>> studentRows(engine::Workspace& ws, QStringView table,
                                                      QByteArrayView studentNumber);

// The first-semester 德行 of a student, as stored: the `ds_dsco` of the student's first
// `dscou` row (in `dscoul` order) of the school year's first semester, in whatever
// class, also when it is empty; without one, the first-semester column of the grade
// (`d_scoU1` to `d_scoU3`) of the student's "A2" row in `stusco`; empty when neither is
// there.
text::Result<QByteArray> firstSemesterConduct(engine::Workspace& ws, const data::Term& term,
                                              QByteArrayView studentNumber, char grade);

// A student's personal data as the prints show it.
struct Person {
    bool found = false;
    QString name;  // `p_name` without surrounding blanks
    int sex = 0;   // `p_sex`: 1 男, 2 女, 0 when not recorded
};
text::Result<Person> personOf(engine::Workspace& ws, QByteArrayView studentNumber);

// The template's sheets, used in turn: next() selects "sheet" + the next number and
// renames it. A template without that sheet ends the print with the writer's failure.
class SheetWalk {
  public:
    explicit SheetWalk(basedata::lists::CellWriter& out) : out_(out) {}
    // Selects the next sheet and gives it `name`; returns its number (from 1).
    int next(const QString& name);
    // The number of the sheet last selected; 0 before the first.
    int current() const { return n_; }

  private:
    basedata::lists::CellWriter& out_;
    int n_ = 0;
};

// A stored text as written to a cell: the bytes decoded, an error naming the field for
// bytes that are no Big5.
text::Result<QString> stored(const engine::RecordView& row, QStringView field);
// The same without the surrounding blanks.
text::Result<QString> storedTrimmed(const engine::RecordView& row, QStringView field);

// What a cell of a student line receives from a stored field: nothing for blank text,
// the number for text that is a whole signed number ("  5", " 85", "-3"), else the
// text without its surrounding blanks.
std::optional<output::CellValue> storedCell(const engine::RecordView& row, QStringView field);

// The layouts of a student line from column 21 on (德育 and after).
enum class LineKind {
    FirstSemester,    // 德育, 群育, 德行, 評語, 備註
    SecondSemester,   // 德育, 學年德育, 群育, 德行, 學年德行, 評語, 備註
    WithFirstConduct  // 德育, 學年德育, 群育, 上學期德行, 德行, 學年德行, 評語, 備註
};
// The number of columns a line of that kind fills, from its seat column on.
int lineWidth(LineKind kind);

// What a student line shows besides the worksheet row.
struct LineExtras {
    QString name;                  // the student's name; empty when not in `perdata`
    QByteArray firstConduct;       // WithFirstConduct: the first-semester 德行 as stored
    QString memoSuffix;            // after the trimmed remark, such as "( 3- 2)"
};
// Writes the worksheet row as a student line of `kind` at `row`, its seat in column
// `firstColumn`: seat, name, 基本, 加減, 其他, the eight counts, 全勤, the six items, then
// the columns of the kind; the comment and the remark trimmed.
void writeStudentLine(basedata::lists::CellWriter& out, int row, int firstColumn,
                      const engine::RecordView& ds, LineKind kind, const LineExtras& extras);

// --- the lists of 60 lines a page (the excellent and the failing list) ---

// How a list takes a student.
enum class ListScope {
    Term,        // the row of the semester's worksheet meets the condition
    SinceEntry,  // "入學至今": judged over every row of the student in both worksheets
};
// Under SinceEntry: whether every row of the student must meet the condition (the
// excellent list) or one is enough (the failing list); the counts after the remark are
// then of all the student's rows or of those that meet it.
enum class SinceEntryRule { EveryRow, AnyRow };

struct ConductList {
    QString headingTail;  // after the semester word, such as " 學期    <德行(優等)成績表列印>"
    LineKind kind = LineKind::FirstSemester;
    ListScope scope = ListScope::Term;
    SinceEntryRule rule = SinceEntryRule::EveryRow;
    std::function<bool(const engine::RecordView&)> meets;
};

// The remark's suffix under "入學至今": "(", u and "-", l and ")", each count two
// characters right-aligned: "( 3- 2)".
QString sinceEntrySuffix(int firstSemesterRows, int secondSemesterRows);

// Fills the list: the classes' rows of the semester's worksheet in listing order, the
// kept ones as lines from row 5 of page sheets "第1頁", "第2頁", ... of 60 lines each
// (a new class does not start a page); each page with the heading, the date line and the
// weights line; after the last class the weights line on the active sheet, so a list
// without a line leaves it on the sheet the workbook opens with.
text::Status fillConductList(engine::Workspace& ws, output::Spreadsheet& xl,
                             const std::vector<RunClass>& classes, const ConductList& list,
                             const lib::Settings& settings, const lib::TermKeys& term,
                             const QDate& today);

}  // namespace lumhold::conduct
