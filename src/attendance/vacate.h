// The leave form `vacate` ("請假作業"), without its widgets: one student's leave, or its
// taking back, over a span of dates and periods. A leave is only the second letter of the
// codes in the student's `absence` records, so giving leave rewrites those codes; when
// the student has no record in the span at all, the form first creates one record for
// every calendar day of it (weekends included), after a question.
//
// The run, for every record of the student dated in the span (under any class and seat):
// its periods from p1 on the start date (else 1) to p2 on the end date (else `s_pind`),
// and every extra slot whose box is ticked, rewritten by the cell rule leaveCell(). The
// form lists the student's records through the view `dspabs` with running tallies, and
// opens the personal attendance editor for the student.
//
// Options in the settings file: "區間補齊" `s_vac_ful`, "連同曠課" `s_a_cancel` and the
// four slot boxes "早" "升" "午" "降" `s_abs_a` .. `s_abs_d`, the one system-wide choice
// the personal editor and the roster grids read too. Each box reads its setting when the
// form opens and saves a change at once.
//
// Tables on the workspace: `absence`, `class` (`gradept`), the term's seat list
// (`sc_stno`) and its seat view, and the view `dspabs`. Each run that writes ends with
// one flush.
#pragma once

#include "attendance/dspabs.h"
#include "attendance/seatgrid.h"
#include "attendance/studentlist.h"
#include "engine/workspace.h"
#include "lib/ui.h"
#include "text/result.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace lumhold::attendance {

namespace vacateText {
inline const QString kTitle = QStringLiteral("請假作業");
inline const QString kClassBoxLabel = QStringLiteral("[班級5碼]");
inline const QString kClassBoxTip = QStringLiteral("科別3碼+年級1碼+班級1碼");
inline const QString kSeatLabel = QStringLiteral("[座號]");
inline const QString kNumberLabel = QStringLiteral("[學號查詢]");
inline const QString kWholeDay = QStringLiteral("整天");
inline const QString kWholeDayTip = QStringLiteral("整天的節數皆有效");
inline const QString kReset = QStringLiteral("歸零");
inline const QString kResetTip = QStringLiteral("輸入下一筆時日期會設為預設值");
inline const QString kAutoShow = QStringLiteral("自動顯示缺曠資料");
inline const QString kEditorTip = QStringLiteral("修改指定的學生缺曠資料");
inline const QString kRun = QStringLiteral("執行(&E)");
inline const QString kExit = QStringLiteral("離開(&X)");
inline const QString kFillSpan = QStringLiteral("區間補齊");
inline const QString kFillSpanTip = QStringLiteral("在指定期間的所有節數全部補上指定假別項目");
inline const QString kCancelMarks = QStringLiteral("連同曠課");
inline const QString kCancelMarksTip = QStringLiteral("取消假別時同時刪除曠課記錄!");
// 早 升 午 降 and their tips.
const std::array<QString, 4>& slotCaptions();
const std::array<QString, 4>& slotTips();
// The tallies' labels 曠： 遲： 病： 事： 喪： 公： 早： 升： 午： 降：
const std::array<QString, 10>& tallyLabels();
// The record list's headings: 日期, 一 .. 九, 早 升 午 降.
const std::array<QString, 14>& listHeadings();

inline const QString kNoClass = QStringLiteral("請先選擇班級");
inline const QString kNoStudent = QStringLiteral("請先選擇學生");
inline const QString kNoKind = QStringLiteral("請先選擇假別種類");
inline const QString kAskCreate = QStringLiteral("並無任何缺課紀錄，要補上缺席記錄嗎?");
inline const QString kDone = QStringLiteral("處理完畢");
inline const QString kBadStart = QStringLiteral("起始日期不正確，請重新輸入!");
inline const QString kBadEnd = QStringLiteral("結束日期不正確，請重新輸入!");
inline const QString kEndBeforeStart = QStringLiteral("結束日期不可早於起始日期!");
inline const QString kZeroPeriod = QStringLiteral("節數不可為0!");
QString classNotFound(const QString& code);   // "找不到班級代碼<" + code + ">"
QString seatNotFound(const QString& seat);    // "找不到座號<" + seat + ">"
QString numberNotFound(const QString& typed);  // "找不到學號<" + number + ">"
}  // namespace vacateText

// The six kinds, numbered as the kind number box takes them.
enum class LeaveKind { Sick = 1, Personal, Bereavement, Official, Other, Cancel };
inline constexpr int kLeaveKinds = 6;
// "病假" "事假" "喪假" "公假" "其他" "取消".
QString kindCaption(LeaveKind kind);
// C .. G; a blank for Cancel.
char kindLetter(LeaveKind kind);

// The cell rule; the first case that applies decides:
//   Cancel with `cancelMarks`: the cell becomes empty;
//   a cell holding a code: its first letter followed by the kind's letter (a blank for
//     Cancel);
//   an empty cell with `fillSpan`: "A" followed by the letter ("A " for Cancel);
//   otherwise the cell stays empty.
QByteArray leaveCell(QByteArrayView cell, LeaveKind kind, bool fillSpan, bool cancelMarks);

// The dates, periods and options of one run.
struct LeaveSpan {
    QDate start;
    QDate end;
    int firstPeriod = 1;
    int lastPeriod = 8;
    int periods = 8;  // `s_pind`
    LeaveKind kind = LeaveKind::Sick;
    bool fillSpan = true;
    bool cancelMarks = false;
    std::array<bool, 4> slotBoxes{true, true, true, true};
};

// The periods a record of `date` covers in the span (first, last; first > last: none).
std::pair<int, int> periodsOn(const LeaveSpan& span, const QDate& date);

// A date as the form's three boxes hold it: the full ROC year, month and day.
struct RocDay {
    int year = 0;
    int month = 0;
    int day = 0;
    // The date, or an invalid one when the three make no date.
    QDate date() const;
    static RocDay of(const QDate& date);
    bool operator==(const RocDay&) const = default;
};

class LeaveForm {
  public:
    // Opens the tables and reads the options (saving the missing ones the catalog saves
    // at once). Errors are returned; the caller shows them.
    static text::Result<std::unique_ptr<LeaveForm>> open(engine::Workspace& ws, lib::Ui& ui);
    // Closing the form releases the student of `dspabs`: the view is closed.
    ~LeaveForm();
    LeaveForm(const LeaveForm&) = delete;
    LeaveForm& operator=(const LeaveForm&) = delete;

    engine::Workspace& workspace() const { return ws_; }
    lib::Ui& ui() const { return ui_; }

    // --- the class and the student ---
    const std::vector<GridClass>& classes() const { return classes_; }
    int classIndex() const { return classIndex_; }
    // The class display: cl_no + " " + cl_name; empty when none is chosen.
    QString classText() const;
    const std::vector<ListedStudent>& students() const { return students_; }
    const std::optional<ListedStudent>& student() const { return student_; }
    // The student display: number, seat and name joined.
    QString studentText() const { return student_ ? student_->shown() : QString(); }

    text::Status chooseClass(int index);
    text::Status chooseStudent(int index);
    // Leaving the class5 box, the seat box and the number box with their text.
    text::Status leaveClassBox(const QString& typed);
    text::Status leaveSeatBox(const QString& typed);
    text::Status leaveNumberBox(const QString& typed);

    // --- dates, periods, kind and options ---
    RocDay start() const { return start_; }
    RocDay end() const { return end_; }
    // A start box left with a new value: that value is copied into the matching end box
    // (the other end boxes stay).
    void setStart(const RocDay& d);
    void setEnd(const RocDay& d) { end_ = d; }
    int firstPeriod() const { return p1_; }
    int lastPeriod() const { return p2_; }
    void setPeriods(int first, int last);
    bool wholeDay() const { return wholeDay_; }
    // Ticking puts 1 and `s_pind` back into the period boxes.
    void setWholeDay(bool on);
    std::optional<LeaveKind> kind() const { return kind_; }
    QString kindText() const { return kind_ ? kindCaption(*kind_) : QString(); }
    void chooseKind(LeaveKind kind) { kind_ = kind; }
    // Leaving the kind number box: 1 to 6 chooses that kind, anything else nothing.
    void leaveKindNumber(int number);
    bool reset() const { return reset_; }
    void setReset(bool on) { reset_ = on; }
    bool autoShow() const { return autoShow_; }
    void setAutoShow(bool on) { autoShow_ = on; }

    bool fillSpan() const { return fillSpan_; }
    bool cancelMarks() const { return cancelMarks_; }
    const std::array<bool, 4>& slotBoxes() const { return slots_; }
    // The option boxes: the setting saved at once.
    text::Status setFillSpan(bool on);
    text::Status setCancelMarks(bool on);
    text::Status setSlot(int slot, bool on);

    // --- the run ---
    enum class Focus { None, ClassBox, SeatBox, KindBox, StartYear };
    struct RunResult {
        bool wrote = false;
        std::size_t created = 0;
        std::size_t rewritten = 0;
        Focus focus = Focus::None;
    };
    // "執行": checks, selection, the question, the records, the rewrite, "處理完畢".
    text::Result<RunResult> run();

    // --- the record list ---
    const std::vector<DspabsRow>& rows() const { return rows_; }
    const LeaveTallies& tallies() const { return tallies_; }
    // Reads `dspabs` again for the student last shown and recomputes the tallies (the
    // return from the personal editor).
    text::Status reread();
    int periodsADay() const { return periods_; }

  private:
    LeaveForm(engine::Workspace& ws, lib::Ui& ui) : ws_(ws), ui_(ui) {}
    text::Status readOptions();
    text::Status readPeriods();
    text::Status showStudent(const std::optional<ListedStudent>& s);
    text::Status chooseClassByCode(const QByteArray& clNo, const QString& notFoundCode);
    text::Status studentBySeat(const QByteArray& seat);
    text::Status studentByNumber(const QByteArray& number);

    engine::Workspace& ws_;
    lib::Ui& ui_;
    std::vector<GridClass> classes_;
    int classIndex_ = -1;
    std::vector<ListedStudent> students_;
    std::optional<ListedStudent> student_;
    QByteArray listed_;  // the student number `dspabs` shows
    RocDay start_;
    RocDay end_;
    int p1_ = 1;
    int p2_ = 8;
    int periods_ = 8;
    bool wholeDay_ = true;
    std::optional<LeaveKind> kind_;
    bool reset_ = false;
    bool autoShow_ = true;
    bool fillSpan_ = true;
    bool cancelMarks_ = false;
    std::array<bool, 4> slots_{true, true, true, true};
    std::vector<DspabsRow> rows_;
    LeaveTallies tallies_;
};

}  // namespace lumhold::attendance
