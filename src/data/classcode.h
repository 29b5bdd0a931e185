// Class codes and the rules every subsystem applies to classes.
//
// A class has two codes. `cl_no`, eight characters, keys the class table:
//
//     positions  1-2  school year, the term key `gvaryear` (115 is "15", 89 is "89")
//                3-5  department code, `dp_no` of `deptno`
//                6    grade, "1" to "3"
//                7    class within grade and department
//                8    semester, the term key `gvarul`
//
// `class5`, five characters, is positions 3 to 7: what users type and see, and what
// attendance, reward and award records store. It carries no term; it becomes a `cl_no`
// again with the current term keys, or with the year and semester a record carries
// itself (a reward sheet number begins with them).
//
// Positions are Big5 byte positions, as the stored fields count them. Codes are ASCII in
// practice; a two-byte character in a code is cut by the byte-safe rules of text/ and
// never split.
#pragma once

#include "data/term.h"
#include "engine/record.h"

#include <QString>
#include <QStringList>
#include <QStringView>

namespace lumhold::data {

inline constexpr int kClNoWidth = 8;
inline constexpr int kClass5Width = 5;
inline constexpr int kClassNameWidth = 8;  // `cl_name`, and every copy of it in work tables

// The class table and its tags.
namespace classes {
inline constexpr char kTable[] = "class";
inline constexpr char kTagClNo[] = "class";       // cl_no
inline constexpr char kTagGradept[] = "gradept";  // grade, department, class, year, semester
}  // namespace classes

// --- the two forms ---

// Positions 3 to 7 of a `cl_no`, five characters (blanks for what a short code lacks).
QString class5Of(QStringView clNo);
// year + `class5` + semester: the `cl_no` of a class in a term. The `class5` is fitted to
// five characters (a shorter one is padded with blanks, so it names no real class).
QString clNoOf(QStringView class5, const Term& term);

// The parts of a `cl_no`, each as stored (a short code gives blanks).
QString yearOf(QStringView clNo);         // positions 1-2
QString departmentOf(QStringView clNo);   // positions 3-5
QString gradeOf(QStringView clNo);        // position 6
QString classLetterOf(QStringView clNo);  // position 7
QString semesterOf(QStringView clNo);     // position 8
// The grade as a number, 1 to 3; 0 when position 6 is not one of "1", "2", "3".
int gradeNumber(QStringView clNo);

// The term a reward sheet number (or any text beginning with `yrul`) carries: its
// first two characters as the year and its third as the semester.
Term termOfYrul(QStringView yrulText);

// --- the current term and running classes ---

// The class belongs to the term: positions 1-2 equal the term's year and position 8 its
// semester.
bool isInTerm(QStringView clNo, const Term& term);

// The head-count field of the semester: `cl_numu` when `gvarul` is "1", `cl_numl` for
// any other value. Decided at each call from the semester passed in.
QString headCountField(QStringView semester);
// The class runs in the semester when that semester's head count is not zero (numu
// when `gvarul` is "1", numl otherwise).
bool runsInSemester(double numu, double numl, QStringView semester);
// The same rule on a row of `class` (a damaged count reads as zero: the class does not
// run).
bool classRuns(const engine::RecordView& classRow, QStringView semester);
// The same, or Corruption naming the record's field when the head count does not read
// (a damaged number): for lists, which say they left such a class out.
text::Result<bool> readClassRuns(const engine::RecordView& classRow, QStringView semester);
// The row's `cl_no` belongs to the term.
bool classInTerm(const engine::RecordView& classRow, const Term& term);
// The class of the term that runs in its semester: what class lists show.
inline bool classRunsInTerm(const engine::RecordView& classRow, const Term& term) {
    return classInTerm(classRow, term) && classRuns(classRow, term.semester);
}

// --- the listing order `gradept` ---

// The first five characters of a `gradept` key: grade, department, class letter.
inline constexpr int kGradeptSearchWidth = 5;
// The whole `gradept` key of a class: grade (6), department (3-5), class (7), then the
// year (1-2) and the semester (8), so rows that share grade, department and class list
// by term. Eight characters.
QString gradeptKey(QStringView clNo);
// The `gradept` search key of a typed `class5`: its 4th character, its 1st to 3rd, its
// 5th (the `class5` fitted to five characters first). Sought while the class table is
// limited to the current term, it finds the class of the term.
QString gradeptSearchKey(QStringView class5);

// --- the add-a-class dialog's completion of a typed code ---

// The code as it stands after the person leaves the code box: when the typed text, with
// surrounding blanks removed, is exactly seven characters, those seven followed by the
// semester digit; any other text stays exactly as typed.
QString completeTypedClassCode(QStringView typed, QStringView semesterDigit);

// --- class kinds (`cl_kind`) ---

// The words of the kinds in the order of the set-up form's list; the stored value is
// the position, 1 to 7.
const QStringList& classKindWords();
// The word of a stored kind; empty for a value outside 1 to 7.
QString classKindWord(int kind);

}  // namespace lumhold::data
