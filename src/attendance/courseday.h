// The attendance entry by course offering `abs_scotab` ("開課課程缺曠課登錄作業"),
// without its widgets: one course's attendance of one date. The person picks the class
// that offers the course, the course (`scotab`) and the date; the grid lists the
// students enrolled in the offering (`sltcor`), who may come from several classes, with
// each student's codes of that day from his own record (`absence` by `dateclnost`:
// date + his own `class5` + student number), in the twelve cells 早修 升旗 一 .. 四 午修
// 五 .. 八 降旗. Period 9 is never written here.
//
// The course's periods of the day come from the class timetable in the work table
// `clcrtmp` (courseWalk(): every period holding the course, wherever it falls, and the
// last period holding any lesson as the period count), when "判定節數" is ticked;
// otherwise the period count is `s_pind` and the period boxes "1" .. "8" say which
// columns to light. A load with no course period and no period box ticked is refused
// with "您一定搞錯了，今天沒有" + the course + "課" and empties the grid.
//
// The grid is written only by the automatic save ("自動存檔"), just before the class,
// the course or the date changes and on "離開", through the day writer (daywrite.h):
// an emptied row deletes its record unless its period 9 holds a code, a code outside
// `AbCode` is refused in a stop box and the period keeps what it held, and the slots
// follow the 早升午降 box as in the roster grid. The rows always carry the date they
// were loaded for and are written under it; a change of date without "載入" empties
// the grid once it is saved, so nothing of one day is shown as another's. A date that
// does not exist is neither loaded nor written.
//
// Tables on the shared workspace: `class` (`gradept`), `scotab` (`table`), `sltcor`
// (`sltcor`), `perdata` (`p_no`), `absence` (`dateclnost` for the look-ups) and the
// work table `clcrtmp`, held exclusively for as long as the form is open (WorkTableHold,
// shared with the roster grids). Settings: `s_pind` read at each load; "判定節數" starts
// from `s_autopind` and is written back to it on "離開".
#pragma once

#include "attendance/entrycodes.h"
#include "attendance/seatgrid.h"
#include "attendance/timetable.h"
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

namespace courseDayText {
inline const QString kWindowTitle = QStringLiteral("開課課程缺曠課登錄作業");
inline const QString kCourseBoxLabel = QStringLiteral("[課程5碼]");
inline const QString kCourseBoxTooltip = QStringLiteral("科別3碼+年級1碼+班級1碼");
// "找不到課程代碼<" + typed + ">".
QString courseNotFound(const QString& typed);
// "您一定搞錯了，今天沒有" + the course as the list shows it + "課".
QString noLessonToday(const QString& shownCourse);
// The period boxes' captions "1" .. "8".
QString periodBox(int period);
}  // namespace courseDayText

// A course the offering class offers.
struct OfferedCourse {
    QByteArray code;  // `ta_clno`, five bytes
    QString name;     // `ta_clna`, trimmed
    // What the course list shows: code, a blank and the name, without trailing blanks.
    QString shown() const;
};

// A row of the grid: a student of the offering.
struct CourseRow {
    QByteArray seat;     // `sc_clno` of the roster, three bytes
    QByteArray name;     // `p_name`, ten bytes ("??????" padded without a `perdata` row)
    QByteArray student;  // `sc_stno`
    QByteArray class5;   // the student's own class, characters 3 to 7 of `ocl_no`
    std::array<QString, kDayCells> cells;
    QString shownName() const;
};

// The yellow of a course period's column.
inline constexpr unsigned kCoursePeriodColour = 0xFFFF80;

class CourseDay {
  public:
    // Opens the form on `ws` (which must outlive it): the hold of the work table, the
    // tables and the settings first; a failure is shown and returned, and nothing opens.
    static text::Result<std::unique_ptr<CourseDay>> open(engine::Workspace& ws, lib::Ui& ui,
                                                         PeriodsSource periods = settingsPeriods());
    ~CourseDay();
    CourseDay(const CourseDay&) = delete;
    CourseDay& operator=(const CourseDay&) = delete;

    // --- state ---
    const std::vector<GridClass>& classes() const { return classes_; }
    int currentClass() const { return class_; }
    QString shownClass() const;
    const QString& classBox() const { return classBox_; }
    void setClassBox(const QString& text);
    const std::vector<OfferedCourse>& courses() const { return courses_; }
    // The chosen course's place in courses() (-1 when none, or when the class does not
    // offer the course code kept from the former class) and its code.
    int currentCourse() const;
    const QByteArray& courseCode() const { return course_; }
    const QString& courseBox() const { return courseBox_; }
    void setCourseBox(const QString& text);

    const QDate& date() const { return date_; }
    int spinYear() const { return spinYear_; }
    int spinMonth() const { return spinMonth_; }
    int spinDay() const { return spinDay_; }
    QString weekday() const;
    // The date the grid's rows were loaded for (invalid for an empty grid).
    const QDate& loadedDate() const { return loaded_; }

    bool judgePeriods() const { return judge_; }
    bool autoAbcd() const { return abcd_; }
    bool autoSave() const { return autoSave_; }
    bool autoLoad() const { return autoLoad_; }
    void setAutoAbcd(bool on) { abcd_ = on; }
    void setAutoSave(bool on) { autoSave_ = on; }
    void setAutoLoad(bool on) { autoLoad_ = on; }
    // "判定節數" changed: the grid is loaded again.
    text::Status setJudgePeriods(bool on);
    bool periodBox(int period) const;
    void setPeriodBox(int period, bool on);

    int periodCount() const { return periodCount_; }
    // Whether the grid's column of period 1 .. 8 is lit.
    bool periodLit(int period) const;
    const QString& chosenCode() const { return chosen_; }
    void setChosenCode(const QString& code) { chosen_ = typedCell(code); }

    const std::vector<CourseRow>& rows() const { return rows_; }
    int currentRow() const { return currentRow_; }
    void setCurrentRow(int row);
    std::uint64_t version() const { return version_; }

    // --- the grid ---
    void setCell(int row, int cell, const QString& text);
    void leaveCell(int row, int cell);
    void rightClick(int row, int cell);
    void wholeDay(WholeDay action);

    // --- actions ---
    text::Status load();
    text::Status save();
    text::Status chooseClass(int index);
    text::Status leaveClassBox();
    text::Status previousClass();
    text::Status nextClass();
    text::Status chooseCourse(int index);
    text::Status leaveCourseBox();
    text::Status previousCourse();
    text::Status nextCourse();
    text::Status changeDate(int rocYear, int month, int day);
    text::Status cleanUp();
    text::Status rebuildTimetable();
    text::Status checkTimetable();
    // "離開": saves when "自動存檔" is ticked, writes "判定節數" to `s_autopind`; the hold
    // on the work table ends with it.
    text::Status exit();

  private:
    CourseDay(engine::Workspace& ws, lib::Ui& ui, PeriodsSource periods);
    text::Status openTables();
    text::Status readCourses();
    text::Status moveToClass(int index);
    text::Status takeCourse(int index);
    text::Status autoSaveFirst();
    void emptyGrid();
    data::Term term() const;
    const GridClass* current() const;
    void changed() { ++version_; }

    engine::Workspace& ws_;
    lib::Ui& ui_;
    PeriodsSource periods_;
    std::unique_ptr<WorkTableHold> hold_;
    std::vector<GridClass> classes_;
    int listPos_ = -1;
    int class_ = -1;
    QString classBox_;
    std::vector<OfferedCourse> courses_;
    int coursePos_ = -1;
    QByteArray course_;
    QString courseBox_;
    QDate date_;
    QDate loaded_;
    int spinYear_ = 0;
    int spinMonth_ = 0;
    int spinDay_ = 0;
    bool judge_ = true;
    bool abcd_ = true;
    bool autoSave_ = true;
    bool autoLoad_ = true;
    std::array<bool, kCoursePeriods> boxes_{};
    std::array<bool, kCoursePeriods> lit_{};
    int periodCount_ = 0;
    QString chosen_ = QStringLiteral("A ");
    std::vector<CourseRow> rows_;
    int currentRow_ = -1;
    std::uint64_t version_ = 0;
};

}  // namespace lumhold::attendance
