// The code checks of the roster grid and the personal attendance editor, the two forms
// on which codes are typed into cells, and the rows of cells they share.
//
// A cell's two characters are checked twice. When the person leaves a cell, its text
// without blanks must be one of the codes the forms' buttons put there (A, B, AC .. AG);
// anything else is warned about in a bare box and stays. When the form saves, a period's
// code is written only when it is a code of `AbCode` with a leave kind or none: blank,
// "A ", "B ", or A, B or D followed by a leave letter C .. G ("BC", "DG"). "D " and
// codes of no kind ("ZC", "1E", " A") are refused with the form's stop box and the
// period keeps what it held.
#pragma once

#include "data/absence.h"
#include "lib/ui.h"
#include "text/result.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <iterator>
#include <span>
#include <vector>

namespace lumhold::attendance {

namespace entryText {
inline const QString kStampLabel = QStringLiteral("[右鍵點取單節]");
inline const QString kWholeDayLabel = QStringLiteral("[全天相同]");
// "代碼有誤!無法辨識<" + text + ">", shown in a box without icon or title.
QString unknownCode(const QString& text);
// "<" + seat + ">" + name + "代碼：<" + code + ">不正確".
QString refusedCode(const QString& seat, const QString& name, const QString& code);
}  // namespace entryText

// The twelve code cells of a day, in the order the grids show them.
inline constexpr int kDayCells = 12;
enum class DayCell {
    EarlyStudy,
    FlagRaising,
    P1,
    P2,
    P3,
    P4,
    NoonStudy,
    P5,
    P6,
    P7,
    P8,
    FlagLowering
};
// The code cells a roster form shows, in the order it shows them: the six-to-eight-period
// forms' twelve above, the nine-period form's thirteen (早修 升旗 一 二 三 四 午修 五 六 七 八
// 九 降旗) and the evening form's five (一 .. 五). A save writes only the fields its form
// shows; a record holding a code in a field the form does not show is never deleted by
// it, only its shown fields are emptied.
struct DayLayout {
    struct Cell {
        int period;                      // 1 .. 9, or 0 for an extra slot
        data::absence::ExtraSlot slot;   // where period is 0
    };
    // How the form keeps its option boxes. The six-to-eight-period form stores 判定節數,
    // 早升午降 and the four slot boxes 早 升 午 降 whenever one is changed, and the change
    // of 判定節數 counts from the next load. The nine-period and evening forms have no slot
    // boxes (their whole-day buttons never touch an extra slot), tick 早升午降 at every
    // opening without storing it, load again at once when 判定節數 is changed, and store
    // 判定節數 when they are left.
    enum class Options { StoredOnChange, JudgeStoredOnExit };
    const char* form;                    // "dayabs", "dayabs9", "dayabs5"
    std::vector<Cell> cells;
    std::array<int, 2> flagLowering;     // the periods 降旗 is linked to
    Options options = Options::StoredOnChange;
    // The periods "殺" clears: a fixed count, or 0 for `s_pind` (at most 9). The period
    // count of 判定節數 stops at the same bound, or at the last period shown when fixed.
    int checkedPeriods = 8;
    // The evening form's class list starts where the class table stands instead of on
    // its first class: the arrows step from there.
    bool startsOnTableRecord = false;
    int cellCount() const { return static_cast<int>(cells.size()); }
    // The period of a cell, or 0 for an extra-slot cell (or no cell).
    int periodOfCell(int cell) const;
    // The cell of a period or slot; -1 when the form does not show it.
    int cellOfPeriod(int period) const;
    int cellOfSlot(data::absence::ExtraSlot slot) const;
    QString fieldOfCell(int cell) const;
    QString heading(int cell) const;
    // The last period shown.
    int lastPeriod() const;
    bool hasSlots() const;
    // Whether the form shows the `absence` field `field`.
    bool shows(const QString& field) const;
};
const DayLayout& eightPeriodDay();
const DayLayout& ninePeriodDay();
const DayLayout& eveningDay();

// The column headings: 早修 升旗 一 二 三 四 午修 五 六 七 八 降旗.
const std::array<QString, kDayCells>& dayCellHeadings();
// The period of a cell (1 .. 8), or 0 for an extra-slot cell.
int periodOfCell(int cell);
// The cell of period 1 .. 8.
int cellOfPeriod(int period);
// The extra slot of a cell; only for cells whose period is 0.
data::absence::ExtraSlot slotOfCell(int cell);
int cellOfSlot(data::absence::ExtraSlot slot);
// The `absence` field a cell is stored in.
QString fieldOfCell(int cell);

// A typed cell: upper-cased and cut to two characters.
QString typedCell(const QString& text);
// The leave check: the trimmed text is A, B, AC, AD, AE, AF or AG.
bool isButtonCode(const QString& cellText);
// The leave check as a box: a cell left with an unknown code is warned about in a bare
// box and keeps its text.
void warnUnknownCode(lib::Ui& ui, const QString& cellText);
// The code cell `cell` of grid row `row` (rows with `cells`), or null when either is
// out of range.
template <class Rows>
auto dayCellAt(Rows& rows, int row, int cell) -> decltype(&rows[0].cells[0]) {
    if (row < 0 || row >= static_cast<int>(rows.size()) || cell < 0 ||
        cell >= static_cast<int>(std::size(rows[static_cast<std::size_t>(row)].cells))) {
        return nullptr;
    }
    return &rows[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(cell)];
}
// The save check of a period's code (the cell padded with blanks to two characters).
bool isSavablePeriodCode(const QString& cellText);
// The cell as the two bytes a record stores ("A" gives "A ").
QByteArray storedCode(const QString& cellText);
// A stored code as a cell shows it (blanks give an empty cell).
QString cellOf(QByteArrayView stored);

// The stamp buttons: captions and the codes they set.
struct StampButton {
    QString caption;
    QString code;
};
const std::array<StampButton, 7>& stampButtons();

// The whole-day buttons "曠" "遲" "病" "事" "喪" "公" "其" "消除".
enum class WholeDay { Absent, Late, Sick, Personal, Bereavement, Official, Other, Clear };
struct WholeDayButton {
    QString caption;
    WholeDay action;
};
const std::array<WholeDayButton, 8>& wholeDayButtons();
// What a whole-day button makes of one cell it covers: Absent and Late set "A " and
// "B ", the leave buttons set their code in the cells that hold something, Clear
// empties.
QString wholeDayCell(WholeDay action, const QString& cell);
// A whole-day button on a day's cells: the cells of periods 1 .. `periods` (at most the
// eight shown) and those of the extra slots whose box is ticked (早 升 午 降).
void applyWholeDay(std::array<QString, kDayCells>& cells, WholeDay action, int periods,
                   const std::array<bool, 4>& ticked);
// The same on the cells of `layout`: periods 1 .. `periods`, at most its last one.
void applyWholeDay(std::span<QString> cells, const DayLayout& layout, WholeDay action,
                   int periods, const std::array<bool, 4>& ticked);

// The settings of the four extra-slot boxes (早 升 午 降): s_abs_a .. s_abs_d.
const std::array<QString, 4>& slotOptions();
// Reads the four boxes in turn into `ticked`; the first settings error stops it.
text::Status readSlotOptions(std::array<bool, 4>& ticked);

}  // namespace lumhold::attendance
