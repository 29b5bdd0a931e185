// The single-student day entry `absence` ("班級選課作業"), without its widgets: one
// student's attendance of one date, code by code. The person picks a class from the
// class-mark selector's older variant (basedata/clmarksel.h), a student of that class
// from the class seat view (`scou_view1` or `scol_view1`, data/classseatview.h) and a
// date; the form finds the student's record of that date by the tag `absence` (student
// number + date text, whatever class it was stored under) and edits its thirteen codes in
// place: periods 1 to 9 and the four extra slots. Every change is written at once; there
// is no save.
//
//   - A code box is checked when it is left (refusalOf()); a refused code is told in a
//     stop box and the person stays in the box, the field keeping its code.
//   - Without a record the boxes are empty and take nothing; "新增(N)" creates the record
//     (one per student and date, also when pressed twice or by two workstations at once).
//   - The whole-day buttons act on periods 1 to `s_pind` (read at each press, at most 9)
//     and on the four slots (dayFill()); "清除(C)" clears periods 1 to 8 and the slots;
//     a toggle turns an empty box into "A " and any code into an empty box. None of them
//     runs the box check.
//   - A date the spinners name that does not exist is told in a stop box; nothing is
//     looked up or created until they name a real day.
//   - Choosing a class lists its students with the first current and looks that
//     student's record up, so the boxes never show one student's codes beside another
//     student chosen in the list.
//
// Tables on the shared workspace: `class` (order `gradept`, limited by the selector),
// the term's seat list and `perdata` through the view, and `absence` (order `absence`).
// Closing lifts the selector's limitation on `class`.
#pragma once

#include "attendance/seatgrid.h"
#include "attendance/studentlist.h"
#include "basedata/clmarksel.h"
#include "data/absence.h"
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

namespace studentDayText {
inline const QString kWindowTitle = QStringLiteral("班級選課作業");
inline const QString kTitleLabel = QStringLiteral("[出缺作業]");
inline const QString kClassListTip = QStringLiteral("選取班級右邊視窗會出現相對課程表");
inline const QString kStudentListTip = QStringLiteral("按兩下可以看見學生個人資料");
inline const QString kYear = QStringLiteral("年");
inline const QString kMonth = QStringLiteral("月");
inline const QString kDay = QStringLiteral("日");
inline const QString kAdd = QStringLiteral("新增(&N)");
inline const QString kClear = QStringLiteral("清除(&C)");
inline const QString kExit = QStringLiteral("離開(&X)");
inline const QString kFirstBlank = QStringLiteral("首碼不可為空白");
inline const QString kFirstAOrB = QStringLiteral("首碼必需為A或B");
inline const QString kFirstA = QStringLiteral("首碼必需為A");
inline const QString kSecondLeave = QStringLiteral("末碼必需為C,D,E,F,G");
// The student list's headings: 記, 學號, 座號, 姓    名, 退.
const std::array<QString, 5>& studentHeadings();
}  // namespace studentDayText

// The thirteen code boxes: periods 1 to 9 ("一" .. "九"), then 早修, 升旗, 午修, 降旗
// ("早" "升" "午" "降").
inline constexpr int kCodeBoxes = data::absence::kPeriodCount + data::absence::kExtraSlotCount;
using DayCodes = std::array<QByteArray, kCodeBoxes>;
// The box's caption, its `absence` field and whether it is an extra slot.
QString codeBoxCaption(int box);
QString codeBoxField(int box);
bool isSlotBox(int box);

// The check of a box when it is left: nothing when its text is accepted, else the
// message of the refusal. The text is trimmed of blanks first; a period takes "A", "B",
// "AC" .. "AG" and "BC" .. "BG", a slot "A" and "AC" .. "AG", and an empty box.
std::optional<QString> refusalOf(int box, const QString& typed);
// What an accepted box stores: two characters, "A" as "A ", empty as blanks.
QByteArray storedBoxCode(const QString& typed);

// The whole-day buttons "A:曠課" .. "G:其他".
enum class DayFill { Absent, Late, Sick, Personal, Bereavement, Official, Other };
struct DayFillButton {
    QString caption;
    DayFill fill;
};
const std::array<DayFillButton, 7>& dayFillButtons();
// A whole-day button on a record's codes: "A:曠課" and "B:遲到" set every period 1 ..
// `periods` to "A " or "B " and clear the slots; the leave buttons set their code in
// every period 1 .. `periods` and every slot whose first character is not blank.
// Periods above `periods` (at most 9) are not touched.
void applyDayFill(DayCodes& codes, DayFill fill, int periods);

class StudentDay {
  public:
    // Opens the form on `ws` (which must outlive it): the class table under the older
    // selector's opening limitation on its first class, that class's students with the
    // first current, yesterday's date, and the first student's record looked up. A
    // failure is shown and returned.
    static text::Result<std::unique_ptr<StudentDay>> open(
        engine::Workspace& ws, lib::Ui& ui, PeriodsSource periods = settingsPeriods());
    ~StudentDay();
    StudentDay(const StudentDay&) = delete;
    StudentDay& operator=(const StudentDay&) = delete;

    basedata::ClassMarkSelector& selector() { return *selector_; }
    basedata::StudentMarks& studentMarks() { return marks_; }
    engine::Workspace& workspace() const { return ws_; }
    // The alias of the class seat view of the session's semester.
    QString studentViewAlias() const;

    // --- state ---
    // The `class5` of the class whose students are listed; empty for none.
    const QByteArray& listedClass5() const { return class5_; }
    const std::vector<ListedStudent>& students() const { return students_; }
    int currentStudent() const { return student_; }
    int spinYear() const { return spinYear_; }
    int spinMonth() const { return spinMonth_; }
    int spinDay() const { return spinDay_; }
    // The chosen date; invalid while the spinners name a day that does not exist.
    const QDate& date() const { return date_; }
    // `t_a_date`: the date text yy/mm/dd of the look-up key; empty for no date.
    QString dateText() const;
    // Whether the boxes edit a record, and its number.
    bool hasRecord() const { return record_ != 0; }
    engine::RecNo record() const { return record_; }
    // What a box shows: the text typed and not yet accepted, else the record's code
    // without trailing blanks (empty without a record).
    QString boxText(int box) const;
    // The record's codes as stored (blanks without a record).
    const DayCodes& codes() const { return codes_; }
    std::uint64_t version() const { return version_; }

    // --- actions ---
    // The class table moved (a class chosen in the list, or the selector's buttons): the
    // students of the class it stands on, the first current, its record looked up.
    text::Status classChanged();
    // Moves the class table to record n and lists its students.
    text::Status chooseClass(engine::RecNo n);
    // A student chosen in the list (its row), its record looked up.
    text::Status chooseStudent(int row);
    // A spinner changed: the full ROC year, month and day they show now.
    text::Status changeDate(int rocYear, int month, int day);
    // Typing in a box (kept until the box is left; ignored without a record).
    void typeBox(int box, const QString& text);
    // Leaving a box: false when its code was refused (the stop box shown; the person
    // stays in the box), else the code written. An engine error is shown and returned.
    text::Result<bool> leaveBox(int box);
    // "新增(N)".
    text::Status add();
    // The whole-day buttons, "清除(C)" and the toggles beside the boxes.
    text::Status fill(DayFill fill);
    text::Status clear();
    text::Status toggle(int box);
    // "離開(X)": the class table's limitation lifted.
    text::Status exit();

  private:
    StudentDay(engine::Workspace& ws, lib::Ui& ui, PeriodsSource periods);
    text::Status lookUp();
    text::Result<engine::Cursor*> absence();
    // Reads the record again, lets `change` alter its codes and writes them back.
    text::Status writeCodes(const std::function<void(DayCodes&)>& change);
    void readCodes(const engine::RecordView& r);
    void changed() { ++version_; }

    engine::Workspace& ws_;
    lib::Ui& ui_;
    PeriodsSource periods_;
    std::unique_ptr<basedata::ClassMarkSelector> selector_;
    basedata::StudentMarks marks_;
    QByteArray class5_;
    std::vector<ListedStudent> students_;
    int student_ = -1;
    int spinYear_ = 0;
    int spinMonth_ = 0;
    int spinDay_ = 0;
    QDate date_;
    engine::RecNo record_ = 0;
    DayCodes codes_;
    std::array<std::optional<QString>, kCodeBoxes> typed_;
    std::uint64_t version_ = 0;
};

}  // namespace lumhold::attendance
