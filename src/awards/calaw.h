// The term head counts for the statistics office `calaw` ("學生獎懲人數統計表列印窗"),
// without its widgets: for one term, how many students and how many times for each of the
// six items, for probation, expulsion and status 6, by grade and sex, with the term's
// head count, written into a new workbook from the template "calaw" (vocational classes)
// or "calawp" (general classes).
//
// The counts take the rows whose fact date lies in the term (semester 1: August 1 to
// January 31; semester 2: February 1 to July 31 of the next calendar year), with a class
// code and a student number and without a reform date, and whose class of that term
// exists (and carries the class mark when one is given). A student counts under the
// grade of the first of the student's rows, and under `p_sex`, or, when that is not
// recorded, the sex the identity number tells (after a box saying so). Grades other
// than 1 to 3 and sexes other than 1 and 2 have no column and are not counted.
#pragma once

#include "engine/workspace.h"
#include "lib/templates.h"
#include "lib/ui.h"
#include "output/spreadsheet.h"
#include "text/result.h"

#include <QDate>
#include <QString>

#include <array>
#include <memory>

namespace lumhold::awards {

namespace calawText {
inline const QString kCaption = QStringLiteral("學生獎懲人數統計表列印窗");
inline const QString kYearLabel = QStringLiteral("[學年度]");
inline const QString kSemesterLabel = QStringLiteral("[學期]");
inline const QString kFirst = QStringLiteral("上學期");
inline const QString kSecond = QStringLiteral("下學期");
inline const QString kDateLabel = QStringLiteral("[報表日期]");
inline const QString kMarkLabel = QStringLiteral("[班級記號]");
inline const QString kKindLabel = QStringLiteral("[種類]");
inline const QString kVocational = QStringLiteral("職業類科");
inline const QString kGeneral = QStringLiteral("普通科");
inline const QString kCodeLabel = QStringLiteral("[學校代碼]");
inline const QString kNatureLabel = QStringLiteral("[性質]");
inline const QString kNameLabel = QStringLiteral("[學校名稱]");
inline const QString kVocationalTemplate = QStringLiteral("calaw.xltx");
inline const QString kGeneralTemplate = QStringLiteral("calawp.xltx");
QString noSex(const QString& studentNumber);  // "學號：" + number + "無法判定性別"
}  // namespace calawText

enum class SchoolKind { Vocational, General };

struct HeadCountOptions {
    int year = 0;      // full ROC school year
    int semester = 1;  // 1 or 2
    QDate reportDate;
    QString mark;
    SchoolKind kind = SchoolKind::Vocational;
    QString schoolCode;
    QString nature = QStringLiteral("B");
    QString schoolName;
    bool reformed = true;  // on the form; the counts leave reformed rows out either way
};

// The term window on the fact date.
struct TermWindow {
    QDate from;
    QDate to;
};
TermWindow termWindow(int year, int semester);

// The counters, by sheet row 8 to 25 and column 10 to 15 (grade 1 男, 1 女, 2 男 ...).
struct HeadCounts {
    std::array<std::array<int, 6>, 18> cells{};  // [row - 8][column - 10]
    int firstHeadCount = 0;
    int secondHeadCount = 0;
    int& at(int row, int column) { return cells[size_t(row - 8)][size_t(column - 10)]; }
    int at(int row, int column) const { return cells[size_t(row - 8)][size_t(column - 10)]; }
};

class CalAw {
  public:
    static text::Result<std::unique_ptr<CalAw>> open(engine::Workspace& ws, lib::Ui& ui);

    HeadCountOptions options;

    // The counts of the options' term (the sex boxes shown on the way).
    text::Result<HeadCounts> count();
    // "列印": the template looked up, the counts written into the new workbook.
    lib::PrintEnd print();
    // The cells of the sheet from the counts.
    text::Status fill(output::Spreadsheet& xl, const HeadCounts& counts) const;

  private:
    CalAw(engine::Workspace& ws, lib::Ui& ui) : ws_(ws), ui_(ui) {}

    engine::Workspace& ws_;
    lib::Ui& ui_;
};

}  // namespace lumhold::awards
