// The club attendance form `grpabs` (社團活動缺曠課登錄作業) without its widgets: one club of
// the term on one date, a row for each member of the club (from every class, withdrawn
// students included, in class and seat order) with the twelve cells of the day (早修, 升旗,
// periods 1 to 4, 午修, periods 5 to 8, 降旗), written into the members' own attendance
// records, the records the daily entry forms write.
//
// It is the roster grid's rules on a club's members: the cells are checked by the one code
// check of the entry forms (entrycodes.h), a save writes each row through the one day
// writer (daywrite.h) with the 早升午降 rule always on, so period 9 is never written and a
// record holding a period-9 mark is kept with its other slots emptied, and "維護" is the
// one clean-up of the attendance table (cleanup.h) with this form's own closing message.
// The form holds the timetable work table `clcrtmp` for its sole use, the one hold of the
// roster-grid forms (timetable.h), so it does not open on a second workstation.
//
// The grid is written only by the automatic save ("自動存檔"), before a club or date change
// and at "離開". It belongs to the club and date it was loaded for: with "載入" cleared a
// date change keeps the grid, the steps of the spinner on the way write nothing, and the
// next save asks before the grid is written under a date it was not loaded for.
#pragma once

#include "attendance/entrycodes.h"
#include "attendance/timetable.h"
#include "engine/workspace.h"
#include "lib/session.h"
#include "lib/ui.h"
#include "text/result.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <memory>
#include <vector>

namespace lumhold::clubs {

namespace grpabsText {
inline const QString kTitle = QStringLiteral("社團活動缺曠課登錄作業");
inline const QString kClubBoxLabel = QStringLiteral("[社團3碼]");
inline const QString kNameHeading = QStringLiteral("班    級-姓  名");
inline const QString kSeatHeading = QStringLiteral("座");
inline const QString kLoadTip = QStringLiteral("找出右邊指定的資料");
inline const QString kNoClub = QStringLiteral("請先選擇社團");
inline const QString kCleanDone = QStringLiteral("維護完畢");
inline const QString kStatistics = QStringLiteral("統計");
// "找不到社團代碼<" + yrul + "-" + typed + ">".
QString clubNotFound(const lib::TermKeys& term, const QString& typed);
// The save of a grid under a date it was not loaded for.
QString askOtherDate(const QDate& loaded, const QDate& now);
}  // namespace grpabsText

// A club of the term as the list shows it.
struct ListedClub {
    QByteArray number;  // gp_no
    QString name;       // gp_name, trimmed
    // The number, a blank and the name.
    QString shown() const;
};

// A member's row of the work list `dayabtmp`.
struct ClubDayRow {
    QByteArray name;     // ab_name: cl_name (8 bytes), "-", p_name; cut to 18 bytes
    QByteArray seat;     // ab_no
    QByteArray student;  // ab_stno
    QByteArray class5;   // ab_clno
    std::vector<QString> cells;  // the twelve cells
    QString shownName() const;
};

// ab_name of a member: the class name fitted to eight bytes, "-" and the student's name,
// cut to eighteen bytes at a character boundary.
QByteArray memberName(QByteArrayView className, QByteArrayView studentName);

class ClubAttendance {
  public:
    // Takes the hold of `clcrtmp` (a second workstation is told and refused), opens the
    // tables and lists the term's clubs; the date is yesterday's, no club chosen yet.
    static text::Result<std::unique_ptr<ClubAttendance>> open(engine::Workspace& ws, lib::Ui& ui);
    ~ClubAttendance();
    ClubAttendance(const ClubAttendance&) = delete;
    ClubAttendance& operator=(const ClubAttendance&) = delete;

    const std::vector<ListedClub>& clubs() const { return clubs_; }
    int currentClub() const { return current_; }
    QString shownClub() const;
    const QString& clubBox() const { return clubBox_; }
    void setClubBox(const QString& text) { clubBox_ = text.trimmed().toUpper().left(3); }
    const QDate& date() const { return date_; }
    int spinYear() const { return spinYear_; }
    int spinMonth() const { return spinMonth_; }
    int spinDay() const { return spinDay_; }
    QString weekday() const;
    bool autoSave() const { return autoSave_; }
    bool autoLoad() const { return autoLoad_; }
    void setAutoSave(bool on) { autoSave_ = on; }
    void setAutoLoad(bool on) { autoLoad_ = on; }
    const QString& chosenCode() const { return chosen_; }
    void setChosenCode(const QString& code) { chosen_ = attendance::typedCell(code); }
    const std::vector<ClubDayRow>& rows() const { return rows_; }
    // The date the rows were loaded for (invalid before the first load).
    const QDate& loadedDate() const { return loadedDate_; }
    std::uint64_t version() const { return version_; }

    void setCell(int row, int cell, const QString& text);
    void leaveCell(int row, int cell);
    void rightClick(int row, int cell);

    text::Status load();
    text::Status save();
    text::Status chooseClub(int index);
    text::Status leaveClubBox();
    text::Status previousClub();
    text::Status nextClub();
    text::Status changeDate(int rocYear, int month, int day);
    // "維護": the clean-up of the attendance table, closing with "維護完畢".
    text::Status cleanUp();
    // "離開": the automatic save; the hold ends with the form.
    text::Status exit();

  private:
    ClubAttendance(engine::Workspace& ws, lib::Ui& ui) : ws_(ws), ui_(ui) {}
    text::Status openTables();
    text::Status moveTo(int index);
    text::Status autoSaveFirst();
    void changed() { ++version_; }

    engine::Workspace& ws_;
    lib::Ui& ui_;
    lib::TermKeys term_;
    std::unique_ptr<attendance::WorkTableHold> hold_;
    std::vector<ListedClub> clubs_;
    int current_ = -1;
    int listPos_ = -1;  // where the list stands: its first club before one is chosen
    QString clubBox_;
    QDate date_;
    int spinYear_ = 0;
    int spinMonth_ = 0;
    int spinDay_ = 0;
    bool autoSave_ = true;
    bool autoLoad_ = true;
    QString chosen_ = QStringLiteral("A ");
    std::vector<ClubDayRow> rows_;
    QDate loadedDate_;
    std::uint64_t version_ = 0;
};

}  // namespace lumhold::clubs
