// The conduct worksheets `dscou` (上學期德行成績檔, semester 1) and `dscol`
// (下學期德行成績檔, semester 2): one row per student of a class of a term, keyed by class
// code and student number, with the base score, the additions, the attendance counts,
// the reward and punishment totals, the comment and the resulting scores. Rows of past
// years stay under their own class codes.
//
// Counts and scores are text. One codec reads and writes them (never parse them ad hoc):
//   - written right-aligned in the field's width as a whole number; a count of 0 is
//     empty text ("" for 0, "  5" for 5 in three characters);
//   - read as the number the text begins with: blanks before it skipped, an
//     optional sign, digits with an optional fraction, reading stopping at the first
//     character that is no part of the number; empty text is 0;
//   - a score holding "*" (the registrar's marker) is read as the two characters after
//     its first non-blank character, so "*85" reads 85.
//
// Remarks `ds_memo` are tested by content: one containing "退" is a student who has
// left (the computation passes the row over), one beginning with "退" is passed over by
// the class-wide additions, one containing "留" is on probation.
//
// Widths this system chose where the worksheet's users leave them open (Big5 bytes):
//   ds_clno 3 (the seat as sc_clno)  ds_add 3  ds_addp 3  ds_cmtno 9 (two codes of four
//   and the full stop)  ds_cmt 122 (two phrases of 60 and "，")  ds_memo 20
// Tag `dscoul`: ds_stno + ds_no, so the rows of one student lie together by class code.
//
// The views `dscou_view` and `dscol_view` (parameter "cl_no": the class code) list the
// rows of one class in seat order with the student's name from `perdata`; their 31
// columns, in the grid's order:
//   ds_mark ds_stno ds_clno p_name ds_bas ds_add ds_abs1..ds_abs8 ds_xabs ds_aw1..ds_aw3
//   ds_pu1..ds_pu3 ds_other ds_cmtno ds_cmt ds_sco ds_scot ds_gp ds_dsco ds_dscot ds_memo
//   seatname (seat, a blank and the name; read-only)
// Every column but the number, seat and names is written back to the worksheet row
// when it changes through the view.
#pragma once

#include "engine/record.h"
#include "engine/tabledef.h"
#include "engine/workspace.h"
#include "text/result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <vector>

namespace lumhold::data::dscou {

inline constexpr char kFirstTable[] = "dscou";
inline constexpr char kSecondTable[] = "dscol";
inline constexpr char kFirstView[] = "dscou_view";
inline constexpr char kSecondView[] = "dscol_view";
inline constexpr char16_t kFirstTitle[] = u"上學期德行成績檔";
inline constexpr char16_t kSecondTitle[] = u"下學期德行成績檔";

inline constexpr char kTagClassStudent[] = "ds_nostno";  // ds_no + ds_stno, 16 bytes
inline constexpr char kTagStudentClass[] = "dscoul";     // ds_stno + ds_no

// The view's one parameter: the class code (cl_no form).
inline const QString kViewClassParameter = QStringLiteral("cl_no");
inline const QString kViewSeatNameColumn = QStringLiteral("seatname");
inline constexpr int kViewColumnCount = 31;

// Widths in Big5 bytes.
inline constexpr int kCountWidth = 3;       // ds_abs1 .. ds_abs8, ds_other
inline constexpr int kTotalWidth = 2;       // ds_aw1 .. ds_pu3
inline constexpr int kScoreWidth = 3;       // ds_sco, ds_scot, ds_gp, ds_dsco, ds_dscot
inline constexpr int kBaseWidth = 2;        // ds_bas
inline constexpr int kAdditionWidth = 3;    // ds_add, ds_addp
inline constexpr int kCommentCodeWidth = 9; // ds_cmtno
inline constexpr int kCommentWidth = 122;   // ds_cmt
inline constexpr int kMemoWidth = 20;       // ds_memo
inline constexpr int kSeatNameWidth = 14;   // the view's last column

inline constexpr char kNewRowBase[] = "80";
inline constexpr char16_t kLeftRemark[] = u"退(休)";
inline constexpr char16_t kProbationRemark[] = u"留察";

// The worksheet table and view of a semester: `dscou`/`dscou_view` for "1", else
// `dscol`/`dscol_view` (the seat lists' rule).
struct Tables {
    QString table;
    QString view;
};
Tables tablesFor(QStringView semester);
QString tableFor(QStringView semester);

// The fields in table order (one layout for both tables).
std::vector<engine::FieldDef> fields();
engine::TableDef table(const QString& name);
// The view named `viewName` over the worksheet table `tableName`.
std::shared_ptr<const engine::ViewDef> makeView(const QString& viewName,
                                                const QString& tableName);
// The fields the view writes back to the worksheet.
const QStringList& updatableFields();

// `ds_nostno`: the class code and the student number, each fitted to eight bytes.
QByteArray key(QByteArrayView clNo, QByteArrayView studentNumber);

// The names of the eight attendance counts, the three reward and three punishment totals.
const std::vector<QString>& absenceFields();   // ds_abs1 .. ds_abs8
const std::vector<QString>& rewardFields();    // ds_aw1 .. ds_aw3
const std::vector<QString>& punishmentFields();// ds_pu1 .. ds_pu3

// --- the codec of counts and scores held as text ---

// The numeric value of a stored text (empty: 0).
double value(QByteArrayView text);
// The value of a score, with the "*" rule.
double scoreValue(QByteArrayView text);
// A count: empty for 0, else right-aligned in `width`. InvalidArgument when it does not
// fit (naming the value), so a count is never cut.
text::Result<QByteArray> countText(long long count, int width);
// A number that is written even when 0 (the other addition): right-aligned in `width`.
text::Result<QByteArray> numberText(long long number, int width);
// A score: the value rounded to a whole number, halves away from zero, right-aligned.
text::Result<QByteArray> scoreText(double score, int width = kScoreWidth);

// --- remarks ---

bool hasLeft(QByteArrayView memo);          // contains 退
bool beginsWithLeft(QByteArrayView memo);   // trimmed, begins with 退
bool onProbation(QByteArrayView memo);      // contains 留
bool isLeftRemark(QByteArrayView memo);     // trimmed, exactly 退(休)
QByteArray leftRemarkBytes();
QByteArray probationRemarkBytes();

// The view of the semester for the class code: opened under its own name the first
// time, asked again with the class code after that; it becomes current and stands on
// its first row. Errors of opening or reading the tables.
text::Result<engine::Cursor*> refreshView(engine::Workspace& ws, QStringView semester,
                                          QByteArrayView clNo);

}  // namespace lumhold::data::dscou

// The registrar's score table `stusco` (學籍成績檔), kept by the registrar's module: one
// row per student and subject. This system adds no rows; it writes the conduct (A2)
// and group (A4) scores into rows that exist and reads the first-semester conduct score.
//   d_no C8 student number   d_clano C5 subject code, left-aligned
//   d_scoU1..3, d_scoL1..3, d_scoT1..3 C3: semester 1, semester 2 and year score of
//   grade 1 to 3 (text; the registrar may mark a score with "*")
namespace lumhold::data::stusco {

inline constexpr char kTable[] = "stusco";
inline constexpr char16_t kTitle[] = u"學籍成績檔";
inline constexpr char kTag[] = "d_noclano";  // d_no + d_clano
inline constexpr char kConductSubject[] = "A2   ";
inline constexpr char kGroupSubject[] = "A4   ";
inline constexpr int kSubjectWidth = 5;
inline constexpr int kScoreWidth = 3;

enum class Column { FirstSemester, SecondSemester, Year };
// "d_scoU" / "d_scoL" / "d_scoT" followed by the grade digit (1 to 3).
QString scoreField(Column column, int grade);

std::vector<engine::FieldDef> fields();
engine::TableDef table();
// The key of `d_noclano`: the student number fitted to eight bytes and the subject.
QByteArray key(QByteArrayView studentNumber, QByteArrayView subject);

}  // namespace lumhold::data::stusco
