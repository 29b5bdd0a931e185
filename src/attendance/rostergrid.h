// The roster grid entry forms `dayabs`, `dayabs9` and `dayabs5` ("缺曠課登錄作業"),
// without their widgets: one class's attendance of one date on its roster, one row per
// seat of the term's seat list, withdrawn students included, with the day's codes in the
// cells of the form's DayLayout (entrycodes.h): twelve (早修, 升旗, periods 1 to 4, 午修,
// periods 5 to 8, 降旗), thirteen with period 9, or the evening form's periods 1 to 5.
//
// The grid is written only by the automatic save ("自動存檔", ticked at opening), which
// runs just before a class is chosen, the class box is left with a value, the previous
// or next class is taken, the date changes, and on "離開". The grid always belongs to
// the class and date it was loaded for: both change only after that save. The save
// writes every row through the day writer (daywrite.h): an emptied row deletes its
// record, a period code outside `AbCode` is refused with a stop box, and the slots
// follow the form's 早升午降 box. A double-click on a seat or name opens the personal
// editor (not saved first) and the class-day is loaded again when it closes.
//
// Tables on the shared workspace: `class` (`gradept`), `absence` (`dateclnono`), `scou`
// and `scol` (`sc_noclno`), `perdata` (`p_no`), the lessons `table`, and the work table
// `clcrtmp` held exclusively for as long as the form is open: on a second workstation
// the form does not open. Settings: `s_pind` read at each load; the boxes "判定節數"
// (`s_autopind`), "早升午降" (`s_auto_abcd`) and "早" "升" "午" "降" (`s_abs_a` ..
// `s_abs_d`) start from theirs and write them when changed. The nine-period and evening
// forms keep their boxes as DayLayout::Options says (判定節數 written on leaving), "殺"
// clears periods 1 to `s_pind` on the nine-period form and 1 to 8 on the evening one, and
// the evening form's list starts where the class table stands.
#pragma once

#include "attendance/entrycodes.h"
#include "attendance/pedit.h"
#include "attendance/seatgrid.h"
#include "attendance/timetable.h"
#include "engine/workspace.h"
#include "lib/ui.h"
#include "text/result.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lumhold::attendance {

namespace rosterText {
inline const QString kWindowTitle = QStringLiteral("缺曠課登錄作業");
inline const QString kSeatHeading = QStringLiteral("座號");
inline const QString kNameHeading = QStringLiteral("姓名");
inline const QString kEditorTooltip = QStringLiteral("快按兩下可以修改個人缺曠資料");
inline const QString kYearTooltip = QStringLiteral("年");
inline const QString kMonthTooltip = QStringLiteral("月");
inline const QString kDayTooltip = QStringLiteral("日");
inline const QString kPeriodCountTooltip = QStringLiteral("本班今日最多上課節數");
inline const QString kJudge = QStringLiteral("判定節數");
inline const QString kJudgeTooltip = QStringLiteral("這個選項會自判斷當天最多有少課程");
inline const QString kAbcd = QStringLiteral("早升午降");
inline const QString kAbcdTooltip = QStringLiteral("早升午降會因相關節數自動消除");
inline const QString kAutoSave = QStringLiteral("自動存檔");
inline const QString kAutoSaveTooltip = QStringLiteral("更動班級、日期時自動存檔");
inline const QString kAutoLoad = QStringLiteral("載入");
inline const QString kAutoLoadTooltip = QStringLiteral("自動載入各班缺曠資料");
// "早" "升" "午" "降" and their tips.
const std::array<QString, 4>& slotBoxes();
const std::array<QString, 4>& slotBoxTooltips();
inline const QString kExit = QStringLiteral("離開(&X)");
inline const QString kNoClass = QStringLiteral("請先選擇班級");
inline const QString kFirst = QStringLiteral("第一筆哦!");
inline const QString kLast = QStringLiteral("最後一筆哦!");
inline const QString kNoName = QStringLiteral("??????");
// The spinners name a date that does not exist.
QString impossibleDate(int rocYear, int month, int day);
}  // namespace rosterText

// A row of the roster.
struct RosterRow {
    QByteArray seat;     // `sc_clno`, three bytes
    QByteArray name;     // `p_name`, ten bytes as held ("??????" padded without a record)
    QByteArray student;  // `sc_stno`
    std::vector<QString> cells;  // one for each cell of the form's layout
    // The name as the grid shows it.
    QString shownName() const;
};

// Opens the personal editor for a student and returns when it has closed.
using EditorLauncher = std::function<void(const EditorStudent&)>;

class RosterGrid {
  public:
    // Opens the form on `ws` (which must outlive it). The exclusive hold of the work
    // table, the tables and the settings are taken first; a failure is shown and
    // returned, and nothing opens.
    static text::Result<std::unique_ptr<RosterGrid>> open(engine::Workspace& ws, lib::Ui& ui,
                                                          EditorLauncher editor);
    static text::Result<std::unique_ptr<RosterGrid>> open(const DayLayout& layout,
                                                          engine::Workspace& ws, lib::Ui& ui,
                                                          EditorLauncher editor);
    ~RosterGrid();
    RosterGrid(const RosterGrid&) = delete;
    RosterGrid& operator=(const RosterGrid&) = delete;

    // --- state ---
    const DayLayout& layout() const { return layout_; }
    const std::vector<GridClass>& classes() const { return classes_; }
    // The class list's position (0 at opening) and the chosen class (-1 until one is).
    int listPosition() const { return listPos_; }
    int currentClass() const { return current_; }
    // What the list shows: `class5` + " " + `cl_name`, empty before a class is chosen.
    QString shownClass() const;
    // The current date; invalid while the spinners name a date that does not exist.
    const QDate& date() const { return date_; }
    int spinYear() const { return spinYear_; }
    int spinMonth() const { return spinMonth_; }
    int spinDay() const { return spinDay_; }
    // "星期日" .. "星期六", empty for no date.
    QString weekday() const;
    int periodCount() const { return periodCount_; }
    const QString& chosenCode() const { return chosen_; }
    void setChosenCode(const QString& code) { chosen_ = typedCell(code); }
    const QString& classBox() const { return classBox_; }
    void setClassBox(const QString& text);

    bool judgePeriods() const { return judge_; }
    bool autoAbcd() const { return abcd_; }
    bool autoSave() const { return autoSave_; }
    bool autoLoad() const { return autoLoad_; }
    bool slotBox(int i) const { return slots_[static_cast<std::size_t>(i)]; }
    text::Status setJudgePeriods(bool on);
    text::Status setAutoAbcd(bool on);
    void setAutoSave(bool on) { autoSave_ = on; }
    void setAutoLoad(bool on) { autoLoad_ = on; }
    text::Status setSlotBox(int i, bool on);

    const std::vector<RosterRow>& rows() const { return rows_; }
    int currentRow() const { return currentRow_; }
    void setCurrentRow(int row);

    // Counts every change of what the form shows, so the widget knows when to show it.
    std::uint64_t version() const { return version_; }

    // --- the grid ---
    void setCell(int row, int cell, const QString& text);
    void leaveCell(int row, int cell);
    void rightClick(int row, int cell);
    // The whole-day buttons, on the current row.
    void wholeDay(WholeDay action);
    // A double-click on a row's seat or name.
    text::Status openEditor(int row);

    // --- actions ---
    text::Status load();
    text::Status save();
    text::Status chooseClass(int index);
    text::Status leaveClassBox();
    text::Status previousClass();
    text::Status nextClass();
    // A spinner changed: the full ROC year, the month and the day they show now.
    text::Status changeDate(int rocYear, int month, int day);
    text::Status cleanUp();
    text::Status rebuildTimetable();
    text::Status checkTimetable();
    // "離開": saves when "自動存檔" is ticked; the hold on the work table ends with it.
    text::Status exit();

  private:
    RosterGrid(const DayLayout& layout, engine::Workspace& ws, lib::Ui& ui, EditorLauncher editor);
    text::Status openTables();
    text::Status readOptions();
    text::Status moveTo(int index);
    text::Status autoSaveFirst();
    data::Term term() const;
    const GridClass* current() const;
    // The last period the period count reaches (`forCount`) or "殺" clears, given s_pind.
    int checkedPeriods(int settingPeriods, bool forCount) const;
    void changed() { ++version_; }

    const DayLayout& layout_;
    engine::Workspace& ws_;
    lib::Ui& ui_;
    EditorLauncher editor_;
    std::unique_ptr<WorkTableHold> hold_;
    std::vector<GridClass> classes_;
    int listPos_ = -1;
    // The list stands before the class at listPos_ rather than on it (the evening form
    // before its first choice, when the class table stood on no listed class).
    bool betweenClasses_ = false;
    int current_ = -1;
    QDate date_;
    int spinYear_ = 0;
    int spinMonth_ = 0;
    int spinDay_ = 0;
    int periodCount_ = 0;
    QString chosen_ = QStringLiteral("A ");
    QString classBox_;
    bool judge_ = true;
    bool abcd_ = true;
    bool autoSave_ = true;
    bool autoLoad_ = true;
    std::array<bool, 4> slots_{true, true, true, true};
    std::vector<RosterRow> rows_;
    int currentRow_ = -1;
    std::uint64_t version_ = 0;
};

}  // namespace lumhold::attendance
