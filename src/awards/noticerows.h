// The work rows of the reward and punishment prints (`awpupost`, `awpulst`, `awpuwk` and
// the filtered window's letters): the wording of a row by its special status, the
// student's current class and seat, the letter address, and the private work cursor
// `awtmp` each print fills afresh and hands to the report writer.
//
// The cursor is the print's own: an in-memory table owned by the print, never an alias
// of the shared workspace, so it cannot meet another form's table of the same name.
// The prints read the shared tables without moving them: `awrec` through a private
// cursor of its own order and filter, the seat list and `perdata` by reading their rows.
//
// Work-row dates keep the key form yy/mm/dd (C8); the layouts print them with the full
// ROC year through the report function `fulldate`.
#pragma once

#include "engine/cursor.h"
#include "engine/workspace.h"
#include "lib/utility.h"
#include "output/report_document.h"
#include "text/result.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace lumhold::awards::prints {

// The name of the work cursor.
inline constexpr char kWorkCursor[] = "awtmp";

// --- wording ---

// The six counts of an `awrec` row as lib::AwPuWD takes them.
lib::AwPuCounts countsOf(const engine::RecordView& awrecRow);

// The wording of a letter to parents (`awpu` C80 of the notices): "特此通知家長 管束輔導"
// for status 1 to 3, "特此通知家長" for 4 and 6, blank for 5 and 7; for a blank status "記 "
// + the item words + " 特此通知家長 鼓勵慰勉" when the words name a reward (嘉 or 功), else
// " 特此通知家長 管束輔導". Any other status gives blank.
QString letterWording(QByteArrayView lsch, const lib::AwPuCounts& counts);

// The words of a list row (`awpu` C40). The announcement and the weekly list word the
// statuses 3, 4 and 6 differently; the filtered window's letters put "記 " before the
// item words.
enum class ListWords { Announcement, Weekly, FilterLetter };
QString listWords(ListWords style, QByteArrayView lsch, const lib::AwPuCounts& counts);

// Whether a guardian is addressed as a woman: the first character of `p_rela` is 母,
// 姊, 姑 or 婆.
bool femaleGuardian(QByteArrayView rela);

// --- the student's current class and seat ---

struct SeatRow {
    QByteArray clNo;    // sc_no
    QByteArray seat;    // sc_clno
    bool quit = false;  // sc_quit "Y"
};

// The current semester's seat list (`scou` in semester 1, else `scol`), limited to the
// classes of the current school year (sc_no beginning with gvaryear): each student's
// first row in `sc_stno` order. Read once per print.
class CurrentSeats {
  public:
    static text::Result<CurrentSeats> read(engine::Workspace& ws);
    const SeatRow* find(QByteArrayView studentNumber) const;

  private:
    QHash<QByteArray, SeatRow> rows_;
};

// `perdata` rows by student number (the first row of each number).
class Students {
  public:
    static text::Result<Students> read(engine::Workspace& ws);
    // The row, or an invalid view. Valid while the table is not written.
    std::optional<engine::RecordView> find(QByteArrayView studentNumber) const;

  private:
    std::shared_ptr<engine::IndexedTable> table_;
    QHash<QByteArray, engine::RecNo> rows_;
};

// --- the work cursors ---

// The letters' fields: zip C5, p_add C60, p_pname C10, p_psex N1, sc_stno C8, cl_no C8,
// sc_clno C3, p_name C10, t_case N1, a_no C6, awpu C(wordingWidth), a_beca C40,
// a_date C8. The notices take 80 for the wording, the filtered window 40.
std::vector<engine::FieldDef> letterFields(int wordingWidth);
// The list fields of the announcement and the weekly statistics: sc_stno C8, cl_no C8,
// sc_clno C3, p_name C10, a_no C6, awpu C40, a_beca C40, a_date C8.
std::vector<engine::FieldDef> listFields();

// One work row, as the prints fill it before it goes into the cursor.
struct WorkRow {
    // From perdata (blank without a row).
    QByteArray zip, address, guardian, studentNumber, name;
    int psex = 0;
    // From the seat list.
    QByteArray clNo, seat;
    // From awrec.
    QByteArray sheet, reason;
    QDate date;
    QString words;
};

// A row of the selection: sheet number, reason, fact date and the words.
WorkRow rowOf(const engine::RecordView& awrecRow, QString words);
// Fills the perdata fields of the row from the student's row.
void fillStudent(WorkRow& row, const engine::RecordView& perdataRow);

// A fresh private work cursor with the fields, holding the rows in the given order
// (texts cut at a character boundary to their widths). Errors of the engine.
text::Result<std::unique_ptr<engine::Cursor>> makeCursor(
    const std::vector<engine::FieldDef>& fields, const std::vector<WorkRow>& rows);

// The work cursor's rows copied, same fields and widths, to a dBase-form table of the
// data folder (name + ".dbf", the existing file found without regard to case), written
// through a temporary name so a reader never meets half a table.
text::Status copyToDataFolder(const engine::Cursor& cursor, const engine::Workspace& ws,
                              const QString& name);

// --- what the layouts are handed ---

// The letterhead settings s_ttle3c, s_addc, s_tel read afresh from the settings file, as
// the named values t_ttle3c, t_addc, t_tel, with t_ttl (s_ttl) and today's date in full
// as t_today ("中華民國115年12月26日"). Failure of reading the file.
text::Result<output::ReportValues> letterheadValues();
// The class names of every class row (`cl_no` -> `cl_name` without blanks), read
// without moving the shared class table.
using ClassNames = QHash<QByteArray, QString>;
text::Result<ClassNames> classNames(engine::Workspace& ws);
// The class name of a code, or the code itself when there is no such class.
QString classNameOf(const ClassNames& names, QByteArrayView clNo);

// The report functions of the prints: fulldate(a_date) gives a key date yy/mm/dd with the
// full ROC year (115/10/01); dear(p_psex) the form of address 女士 (0) or 先生 (else);
// clname(cl_no) the class name; seatno(sc_clno) the seat without blanks.
output::ReportFunctions reportFunctions(ClassNames names = {});

// The private cursor the prints select `awrec` rows with: the shared table's records in
// the order of `tag` under `filter`, the shared alias left as it is.
text::Result<std::vector<engine::RecNo>> selectAwrec(engine::Workspace& ws, QStringView tag,
                                                     engine::RecordPredicate filter);

}  // namespace lumhold::awards::prints
