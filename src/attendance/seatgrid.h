// The seat-number grid entry forms `absence1`, `absence9` and `absence5` ("缺曠課登錄作業"),
// without their widgets: a class's attendance of one day typed as seat numbers, a row of
// boxes per period and (but for the evening form) per extra slot (早修, 升旗, 午修, 降旗).
// The three forms are one engine over a SeatGridShape: eight periods of 20 boxes, nine
// periods of 20 boxes, five periods of 40 boxes and no extra rows. Saving turns the boxes into the
// codes of the class-day's `absence` records, one record per student; loading shows
// what is stored, each row's seats in seat order from box 1.
//
// A box's text is a seat ("5", "05", "105"), or "B" and a seat (late), or "D" and a
// seat (the period's mark was written in error). In the extra-slot rows a letter is
// ignored: the slot is marked by the 早升午降 rule, every non-blank period code
// counting as a mark. An empty box never changes a stored code.
//
// The form works on the shared open tables of the workspace given to it: `class` (tag
// `gradept`), `absence` (tag `dateclnono`) and the term's seat list `scou` or `scol`
// (tag `sc_noclno`). The term keys are read from the session at each use, the periods
// a day `s_pind` from the settings file at each use. Every action that writes ends
// with one flush of the workspace.
#pragma once

#include "data/absence.h"
#include "engine/workspace.h"
#include "lib/ui.h"
#include "text/result.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lumhold::attendance {

// The form's own words, in one place.
namespace seatGridText {
inline const QString kWindowTitle = QStringLiteral("缺曠課登錄作業");
inline const QString kClassBoxLabel = QStringLiteral("[班級5碼]");
inline const QString kClassBoxTooltip = QStringLiteral("科別3碼+年級1碼+班級1碼");
inline const QString kLoadTooltip = QStringLiteral("找出右邊指定的資料");
inline const QString kPreviousTooltip = QStringLiteral("向前一個班級");
inline const QString kNextTooltip = QStringLiteral("向後一個班級");
inline const QString kYearLabel = QStringLiteral("[年]");
inline const QString kMonthLabel = QStringLiteral("[月]");
inline const QString kDayLabel = QStringLiteral("[日]");
inline const QString kAutoLoad = QStringLiteral("自動載入");
inline const QString kAutoSave = QStringLiteral("自動存檔");
inline const QString kFillTooltip = QStringLiteral("按我可以填滿整天");
inline const QString kAllSame = QStringLiteral("全部相同");
inline const QString kAllSameTooltip = QStringLiteral("將第一節的所有內容複製到其他各節");
inline const QString kSave = QStringLiteral("登錄(&P)");
inline const QString kSaveTooltip = QStringLiteral("將目前螢幕上的資料送回資料庫");
inline const QString kDelete = QStringLiteral("刪除(&D)");
inline const QString kDeleteTooltip = QStringLiteral("將螢幕上的這一張缺席單刪除");
inline const QString kExit = QStringLiteral("離開(&X)");
// The period buttons "一" .. "九".
const QStringList& periodButtons();
// The extra-slot rows' labels 早修, 升旗, 午修, 降旗.
const QStringList& extraRowLabels();
// "星期日" .. "星期六" by the weekday digit (Sunday 0).
QString weekdayName(const QDate& date);

inline const QString kNoClass = QStringLiteral("請先選擇班級");
inline const QString kSeatMissing = QStringLiteral("本班找不到座號：");
inline const QString kDuplicate = QStringLiteral("重覆輸入");
inline const QString kEighth = QStringLiteral("喂!按我作什麼?");
inline const QString kFirst = QStringLiteral("第一筆哦!");
inline const QString kLast = QStringLiteral("最後一筆哦!");
inline const QString kAskDelete = QStringLiteral("確定要進行刪除嗎");
inline const QString kDeleted = QStringLiteral("刪除完畢");
// "找不到班級代碼<" + typed + ">".
QString classNotFound(const QString& typed);
// Shown after a load that could not show every mark of a row (more than `boxes`).
QString rowOverflow(const QString& row, int boxes, const QStringList& seats);
}  // namespace seatGridText

// What tells the seat-number forms apart.
struct SeatGridShape {
    const char* form;        // the form's name: "absence1", "absence9", "absence5"
    int periodRows;          // rows of periods 1 .. periodRows
    int boxesPerRow;         // `t_maxP`: the boxes of a row the duplicate check covers
    bool extraRows;          // the rows 早修 升旗 午修 降旗 below the periods
    bool lastButtonIdle;     // the last period's button only shows "喂!按我作什麼?"
    bool everyBoxIsLast;     // every box records itself as the last box left (else the
                             // period rows and 早修 only)
    std::array<int, 2> flagLowering;  // the periods 降旗 is linked to
    int gridRows() const { return periodRows + (extraRows ? data::absence::kExtraSlotCount : 0); }
    int earlyStudyRow() const { return extraRows ? periodRows : -1; }
};
// The six-to-eight-period form `absence1`.
const SeatGridShape& eightPeriodSeats();
// The nine-period form `absence9`.
const SeatGridShape& ninePeriodSeats();
// The evening division's form `absence5`.
const SeatGridShape& eveningSeats();

// The eight-period grid's shape.
inline constexpr int kPeriodRows = 8;
inline constexpr int kGridRows = kPeriodRows + data::absence::kExtraSlotCount;  // 12
inline constexpr int kEarlyStudyRow = kPeriodRows;                              // 早修
// `t_maxP`: the boxes in a row.
inline constexpr int kBoxesPerRow = 20;
// A box holds four characters.
inline constexpr int kBoxWidth = 4;
// The box masks as written in the platform's mask language (see lib/inputmask.h): any
// character, letters capitalised, in the first two places, digits in the last two.
inline constexpr char16_t kBoxMask[] = u"!!99";
inline constexpr char16_t kClassBoxMask[] = u"!!!!!";

// The seat part of a box's text as the save reads it: what follows a first letter B or
// D, else the whole text; blanks trimmed, one character given a leading "0". "B5" gives
// "05", "105" stays "105", "" gives "". A text of four digits ("1050") stays whole: it
// is no seat, and the save tells so rather than marking seat 105.
QString seatPartForSave(const QString& boxText);
// The seat part as the duplicate check compares it: a text containing B or D from its
// second character on (at most three), any other text whole; blanks trimmed.
QString seatPartForCheck(const QString& boxText);

// `t_maxP` of the seat-number grid form opened last and still open; nothing when none is.
// Each open form keeps its own (SeatGrid::tMaxP).
std::optional<int> tMaxP();

// A class of the form's list.
struct GridClass {
    QByteArray clNo;    // `cl_no` as stored
    QByteArray class5;  // positions 3 to 7
    QString name;       // `cl_name`, trimmed
    // What the list shows for it: `class5`, a blank and the name.
    QString shown() const;
};

// The periods a day, `s_pind`, read afresh at each call.
using PeriodsSource = std::function<text::Result<int>()>;
// The one of the running installation: the settings file of the session's root.
PeriodsSource settingsPeriods();

class SeatGrid {
  public:
    // Opens the form: its tables on `ws` (which must outlive it), the class list of the
    // current term's running classes in `gradept` order, yesterday by the clock, the
    // first class loaded (an empty list shows "請先選擇班級"), both check boxes ticked.
    // An error opening a table is returned (and nothing is shown).
    static text::Result<std::unique_ptr<SeatGrid>> open(engine::Workspace& ws, lib::Ui& ui,
                                                        PeriodsSource periods = settingsPeriods());
    // The same for the form of `shape`.
    static text::Result<std::unique_ptr<SeatGrid>> open(const SeatGridShape& shape,
                                                        engine::Workspace& ws, lib::Ui& ui,
                                                        PeriodsSource periods = settingsPeriods());
    ~SeatGrid();
    SeatGrid(const SeatGrid&) = delete;
    SeatGrid& operator=(const SeatGrid&) = delete;

    // --- state ---
    const SeatGridShape& shape() const { return shape_; }
    // This form's `t_maxP`.
    int tMaxP() const { return shape_.boxesPerRow; }
    const std::vector<GridClass>& classes() const { return classes_; }
    // The shown class's index in classes(), or -1.
    int shownClass() const { return shown_; }
    const GridClass* shownClassRow() const;
    const QDate& date() const { return date_; }
    int rocYear() const;
    bool autoLoad() const { return autoLoad_; }
    bool autoSave() const { return autoSave_; }
    void setAutoLoad(bool on) { autoLoad_ = on; }
    void setAutoSave(bool on) { autoSave_ = on; }

    // The boxes: rows 0 .. periodRows-1 the periods, then 早修 升旗 午修 降旗 where the
    // form has them; box 0 .. boxesPerRow-1.
    const QString& box(int row, int box) const;
    // Typing into a box: letters are capitalised and the text cut to four characters.
    void setBox(int row, int box, const QString& text);
    const QString& classBox() const { return classBox_; }
    void setClassBox(const QString& text);
    // The last box left among the rows that record it, as {row, box}.
    std::optional<std::pair<int, int>> lastBoxLeft() const { return lastLeft_; }

    // Counts every change of what the form shows (boxes, class, date), so the widget
    // knows when to show it again.
    std::uint64_t version() const { return version_; }

    // --- actions (each returns an engine or settings error after showing it) ---
    text::Status load();
    text::Status save();
    // Leaving a box: the duplicate check.
    void leaveBox(int row, int box);
    // The period buttons, k 1 .. periodRows: copies the last box left into the same box
    // of periods k+1 .. `s_pind`; an idle last button shows its stop box only.
    text::Status fill(int k);
    // "全部相同".
    text::Status allSame();
    // "刪除(D)".
    text::Status deleteDay();
    // "維護".
    text::Status cleanUp();

    // Class change: by the list, by the class box when it is left, by the arrows.
    text::Status chooseClass(int index);
    text::Status leaveClassBox();
    text::Status previousClass();
    text::Status nextClass();
    // Date change: the spinners' year (full ROC), month and day. A day past the end of
    // the month gives the month's last day.
    text::Status changeDate(int rocYear, int month, int day);
    // "離開(X)": saves when "自動存檔" is ticked. The widget closes after it.
    text::Status exit();

  private:
    SeatGrid(const SeatGridShape& shape, engine::Workspace& ws, lib::Ui& ui,
             PeriodsSource periods);
    // The period rows in use: `s_pind` within the form's rows.
    int periodsInUse(int sPind) const { return std::clamp(sPind, 0, shape_.periodRows); }
    text::Status openTables();
    text::Status buildClassList();
    text::Result<int> periods();
    text::Result<engine::Cursor*> absenceCursor();
    // The absence cursor in date-class-seat order, at the first record of a day key (or
    // where it would stand).
    text::Result<engine::Cursor*> seekDay(const QByteArray& day);
    text::Result<engine::Cursor*> seatCursor();
    void clearBoxes();
    text::Status moveTo(int index);
    void changed() { ++version_; }

    const SeatGridShape& shape_;
    engine::Workspace& ws_;
    lib::Ui& ui_;
    PeriodsSource periods_;
    std::vector<GridClass> classes_;
    int shown_ = -1;
    QDate date_;
    bool autoLoad_ = true;
    bool autoSave_ = true;
    std::vector<std::vector<QString>> boxes_;
    QString classBox_;
    std::optional<std::pair<int, int>> lastLeft_;
    std::uint64_t version_ = 0;
};

}  // namespace lumhold::attendance
