// The gate-control form's own work, without its widgets: the look-up of a typed student
// number in the semester's seat list with the class-seat-status text, the once-a-day
// record of a late arrival, the in-place edit of a record, the two deletes, the date
// range of the prints, and the two prints into the templates "late_item.xltx" (every
// record of the range) and "late_stat.xltx" (a count per class of the term).
//
// It works on the shared tables of the workspace: `late` (created when missing; while
// the form is open it is limited to the current student's records), the semester's
// seat list (`scou` when gvarul is "1", else `scol`; limited to the term's rows, order
// `sc_stno`), `class`, `perdata` (order `p_no`) and `studata` (order `studata`). Every
// change is written and flushed at once. Boxes go through lib::ui().
#pragma once

#include "engine/workspace.h"
#include "lib/session.h"
#include "lib/templates.h"
#include "lib/ui.h"
#include "output/spreadsheet.h"
#include "text/result.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace lumhold::services {

namespace gateText {
inline const QString kNotFoundBegin = QStringLiteral("找不到學號：【");
inline const QString kNotFoundEnd = QStringLiteral("】");
inline const QString kTwice = QStringLiteral("今日已有記錄!");
inline const QString kTwiceOnEdit = QStringLiteral("此學生該日已有記錄!");
inline const QString kBadTime = QStringLiteral("時間請輸入「時:分」，如 07:45");
inline const QString kBadDate = QStringLiteral("日期不正確，請輸入如 115/09/01 的日期");
inline const QString kAskDeleteOne = QStringLiteral("您確定刪除此筆資料嗎?");
inline const QString kAskDeleteAll = QStringLiteral("您確定刪除此學生的所有資料嗎?");
inline const QString kNotEnrolled = QStringLiteral("(無學籍)");
inline const QString kEnrolled = QStringLiteral("(在學中)");
inline const QString kDetailTemplate = QStringLiteral("late_item.xltx");
inline const QString kCountTemplate = QStringLiteral("late_stat.xltx");
inline const QString kDetailTitleEnd = QStringLiteral("學期門禁管制統計人數表");
inline const QString kCountTitleEnd = QStringLiteral("學期門禁管制人數統計表");
}  // namespace gateText

// The student the form works on after a successful look-up.
struct GateStudent {
    QByteArray number;     // eight bytes: the typed characters, blanks to the right
    QByteArray classCode;  // `sc_no` of the seat row, trimmed of blanks
    QByteArray seat;       // `sc_clno`, trimmed of blanks
    bool operator==(const GateStudent&) const = default;
};

// The print range of both prints.
struct GateRange {
    bool everyDate = false;  // "不指定日期" ticked
    QDate start;             // a null date: the box is empty
    QDate end;
};

// The text of cell A2: "統計日期：<全部>", "統計日期：<115/09/30   以前>", "統計日期：<115/09/01
// 以後>" or "統計日期：<115/09/01  至  115/09/30>", dates with the full ROC year.
QString rangeText(const GateRange& range);
// Whether a record of `date` is taken by the range (a blank date only by "every date").
bool inRange(const GateRange& range, const QDate& date);

// A row of the detail print.
struct GateDetailLine {
    QString className;  // Fdcl_name of `sc_no`, trailing blanks removed
    QString number;     // `sc_stno`, trailing blanks removed
    QString name;       // Fd_Pname of `sc_stno`, trailing blanks removed
    QString date;       // `l_date` as the system shows dates (115/09/01)
    QString time;       // `intime`
    bool operator==(const GateDetailLine&) const = default;
};

// One class of the count print.
struct GateClassCount {
    int grade = 0;  // 1 to 3
    QString name;   // `cl_name`, trailing blanks removed
    int count = 0;
    bool operator==(const GateClassCount&) const = default;
};

// A1 of the prints: NTCONVERT1 of the school year, "學年度第", NTCONVERT2 of the
// semester and the print's own ending.
QString gateTitle(const lib::TermKeys& term, const QString& ending);

// The form's state over the shared tables.
class Gate {
  public:
    // Creates `late` when it is missing, then opens it and the other tables; its boxes go
    // to `ui`. The engine's error (naming the file) when one cannot be made or opened.
    static text::Result<std::unique_ptr<Gate>> open(engine::Workspace& ws, lib::Ui& ui);
    ~Gate();
    Gate(const Gate&) = delete;
    Gate& operator=(const Gate&) = delete;

    engine::Workspace& workspace() const { return ws_; }
    lib::Ui& ui() const { return ui_; }
    // The `late` cursor the record list shows.
    engine::Cursor& late() const;

    // Leaving the number box. Empty or blank text: nothing happens (false). Otherwise the
    // settings are read again and the number (the typed text, blanks to eight bytes) is
    // sought among the term's rows of the semester's seat list: found, the student
    // becomes current and the list shows the student's records (true); not found, the
    // stop box "找不到學號：【...】", no student is current and the list is empty (false).
    text::Result<bool> lookUp(const QString& typed);
    const std::optional<GateStudent>& student() const { return student_; }
    // The two lines of the status text; empty without a current student.
    const QString& status() const { return status_; }

    enum class Recorded { Written, AlreadyToday, NoStudent };
    // "登入": one record of the current student for `date` at the time `clock` (its first
    // five characters), made under the table's lock only when the student has no record
    // of that day (the stop box "今日已有記錄!" otherwise).
    text::Result<Recorded> record(const QDate& date, const QString& clock);

    // The in-place edit of the list's date (`l_date`) or time (`intime`) cell of record
    // n. A date the person typed that is no date, or a time that is no hh:mm, is
    // refused in a stop box; a date on which the student has another record is refused
    // with "此學生該日已有記錄!" (the test and the write under the table's lock). False
    // when refused; the engine's error when the write fails.
    text::Result<bool> edit(engine::RecNo n, const QString& field, const QString& typed);

    // "刪除" click: asks, and on Yes deletes record n (a record of the list). False when
    // nothing was deleted (no record, or No).
    text::Result<bool> deleteRecord(engine::RecNo n);
    // "刪除" right-click: asks, and on Yes deletes every record of the current student.
    // The number deleted.
    text::Result<int> deleteStudent();

    // The rows of the prints, computed from the tables.
    text::Result<std::vector<GateDetailLine>> detailLines(const GateRange& range);
    text::Result<std::vector<GateClassCount>> classCounts(const lib::TermKeys& term,
                                                          const GateRange& range);
    // "列印" click and right-click: the template looked up (a file dialog when missing;
    // cancelled, nothing starts), the sheet filled, the workbook left open; the list
    // shows the current student's records again.
    lib::PrintEnd printDetail(const GateRange& range);
    lib::PrintEnd printCounts(const GateRange& range);

    // Closing the form: `late` without the limitation to the current student.
    void close();

  private:
    Gate(engine::Workspace& ws, lib::Ui& ui) : ws_(ws), ui_(ui) {}
    text::Status showStudentRecords();
    text::Status tablesAgain();

    engine::Workspace& ws_;
    lib::Ui& ui_;
    std::optional<GateStudent> student_;
    QString status_;
};

// Writes the detail sheet: A1 the title, A2 the range, from row 4 one row per line
// (A class, B number, C name, D date, E time).
text::Status fillDetail(output::Spreadsheet& xl, const lib::TermKeys& term, const GateRange& range,
                        const std::vector<GateDetailLine>& lines);
// Writes the count sheet: A1 the title, A2 the range, and for grade g the class names in
// row 2g+1 and their counts (numbers) in row 2g+2, from column B.
text::Status fillCounts(output::Spreadsheet& xl, const lib::TermKeys& term, const GateRange& range,
                        const std::vector<GateClassCount>& counts);

}  // namespace lumhold::services
