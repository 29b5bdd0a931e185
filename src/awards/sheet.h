// The reward and punishment sheet entry form `awrec` ("獎懲作業視窗"), without its
// widgets: one numbered sheet at a time, its rows in a grid of eighteen columns
// (sheetgrid.h), the sheet numbering and the moves from sheet to sheet, the look-ups
// on leaving the class-code, seat and student-number cells, the probation warning, the
// status words, and the sheet tools: whole-class fill, copy-down, phrases, the list
// into the "awlst" workbook and the marks.
//
// The form works on the shared open tables of the workspace given to it: `awrec`
// (tag `a_no`, limited to the shown sheet), `class` (tag `class`), `scou` and `scol`
// (tag `sc_noclno`) and `perdata` (tag `p_no`). The current row is `awrec`'s current
// record: the grid moves it. The term keys are read from the session at each use.
// Every action that writes ends with one flush of the workspace.
//
// Sheet numbers are reserved under the table's lock (data/awrec.h): "開新單" on two
// workstations at once gives two sheets, and past "999" it is refused with a box.
//
// Where a look-up fails, the row never keeps one student's number beside another's
// name or class: the fields that would disagree are cleared, and a stop box names what
// was not found.
#pragma once

#include "awards/awquery.h"
#include "awards/sheetform.h"
#include "awards/sheetgrid.h"
#include "engine/workspace.h"
#include "lib/templates.h"
#include "lib/ui.h"
#include "text/result.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace lumhold::awards {

// The form's own words, in one place.
namespace sheetText {
inline const QString kCaption = QStringLiteral("獎懲作業視窗");
inline const QString kTitle = QStringLiteral("獎懲作業");
inline const QString kNumberLabel = QStringLiteral("單號：");
inline const QString kNumberTip = QStringLiteral("目前單號");
inline const QString kGridTip = QStringLiteral("按下<修改>的按鈕啟可編輯!");
inline const QString kNewSheet = QStringLiteral("開新單");
inline const QString kNewSheetTip = QStringLiteral("開啟一張新的單號的獎懲單");
inline const QString kAddTip = QStringLiteral("新增一筆獎懲");
inline const QString kDeleteTip = QStringLiteral("刪除一筆獎懲");
inline const QString kDeleteSheet = QStringLiteral("全部刪除");
inline const QString kDeleteSheetTip = QStringLiteral("清除整張的獎懲記錄");
inline const QString kClearBlank = QStringLiteral("清除空白");
inline const QString kClearBlankTip = QStringLiteral("清除所有不完整的資料");
inline const QString kQueryTip = QStringLiteral("以單號查詢");
inline const QString kQueryPrompt = QStringLiteral("請輸入您要查詢的單號");
inline const QString kPersonal = QStringLiteral("個人記錄");
inline const QString kPersonalTip = QStringLiteral("依學號或班級座號查詢個人獎懲資料");
inline const QString kFilter = QStringLiteral("資料篩選");
inline const QString kFilterTip = QStringLiteral("依指定的條件篩選出個人的獎懲資料");
inline const QString kNotices = QStringLiteral("列印通知");
inline const QString kNoticesTip = QStringLiteral("列印指定的獎懲通知單");
inline const QString kAnnouncement = QStringLiteral("列印公告");
inline const QString kAnnouncementTip = QStringLiteral("列印指定獎懲公告");
inline const QString kMarkSorter = QStringLiteral("記號分類");
inline const QString kMarkSorterTip = QStringLiteral("依指定的記號將獎懲項目分類");
inline const QString kClearMarksTip = QStringLiteral("消除全部記號");
inline const QString kFillClass = QStringLiteral("全班功過");
inline const QString kFillClassTip = QStringLiteral("找出游標指定的班級的所有學生");
inline const QString kCopyDown = QStringLiteral("全部相同");
inline const QString kCopyDownTip = QStringLiteral("會將目前游標所在記錄向下貼上");
inline const QString kRewardPhraseTip = QStringLiteral("開啟獎勵片語");
inline const QString kPunishmentPhraseTip = QStringLiteral("開啟懲罰片語");
inline const QString kPrintTip = QStringLiteral("列印獎懲資料");
inline const QString kExitTip = QStringLiteral("這樣會離開這個功能");
inline const QString kModeTip = QStringLiteral("修改和流覽模式切換");
inline const QString kBrowseTip = QStringLiteral("流覽資料庫");
inline const QString kProbationOption = QStringLiteral("留察警告");
inline const QString kDirectionTip = QStringLiteral("按<ENTER>後的方向");
inline const QString kRightTip = QStringLiteral("向右");
inline const QString kDownTip = QStringLiteral("向下");
inline const QString kFirstTip = QStringLiteral("跳到本學期第一筆單號");
inline const QString kPreviousTip = QStringLiteral("向前跳一筆單號");
inline const QString kNextTip = QStringLiteral("向下跳一筆單號");
inline const QString kLastTip = QStringLiteral("跳到本學期最後一筆單號");

inline const QString kClassCodeWrong = QStringLiteral("代碼錯誤，請重新輸入一次");
inline const QString kAtFirst = QStringLiteral("已經是第一筆資料了");
inline const QString kSheetNotFound = QStringLiteral("找不到輸入的單號");
inline const QString kAskFillClass = QStringLiteral("您確定要執行全班功過嗎");
inline const QString kAskCopyDown = QStringLiteral("您確定要執行全部相同嗎");
inline const QString kAskClearBlank = QStringLiteral("確定要清除所有不完整的獎懲資料嗎");
inline const QString kNoName = QStringLiteral("??????");
inline const QString kNoClassName = QStringLiteral("????????");
inline const QString kTemplate = QStringLiteral("awlst.xltx");
// "班級或座號錯誤" + class code + "-" + seat + "，請重新輸入一次".
QString seatWrong(const QString& clNo, const QString& seat);
// "學號" + number + "，請重新輸入一次".
QString numberWrong(const QString& number);
// "學籍資料檔中找不到這學號" + number + "，請重新輸入一次".
QString notInRegister(const QString& number);
// "該名學生：" + seat or number + "已經申辦休(退)學了，是否要繼續執行".
QString withdrawn(const QString& seatOrNumber);
// "學號：" + number + "姓名：" + name + "目前已處於留校察看!".
QString onProbation(const QString& number, const QString& name);
// "確定要全部整張獎懲單(" + number + ")的資料刪除嗎".
QString askDeleteSheet(const QString& number);
// The box of a new sheet past the term's 999th.
QString sheetsFull(const QString& yrul);
}  // namespace sheetText

// `t_a_no`: the sheet the entry form shows, held program-wide while a form is open (the
// mark sorter works on it); nothing when no entry form is open.
std::optional<QByteArray> tANo();

// The mark sorter `awmark` ("獎懲分類"): four boxes and the level box.
struct MarkSorter {
    QString reward = QStringLiteral("A");      // 功
    QString punishment = QStringLiteral("B");  // 過
    QString level = QStringLiteral("B2");      // 過別: the digit is the level
    QString heavier = QStringLiteral("C");     // 以上

    // The mark a row gets by its counts; nothing for a row without a count, which keeps
    // its mark. A level digit above 3 counts as 3, a level without a digit as 0.
    std::optional<QByteArray> markFor(const engine::RecordView& row) const;
    // "執行": marks every row of sheet `sheet`. Writes through the table, flushed.
    text::Status run(engine::Workspace& ws, QByteArrayView sheet) const;

    inline static const QString kCaption = QStringLiteral("獎懲分類");
    inline static const QString kRun = QStringLiteral("執行(&G)");
    inline static const QString kLevelTip = QStringLiteral("B1:大過 B2:小過 B3:警告");
};

// One row of the awlst list, as it is written into columns 1 to 15 of the workbook.
std::vector<QString> listRow(const engine::RecordView& row, bool withSheetNumber);
// Fills the list of the rows given from row 2 of the first sheet ("列印" of the entry form
// and of the filtered window, the latter with the sheet number in column 15).
lib::PrintEnd printRows(engine::Workspace& ws, const std::vector<engine::RecNo>& rows,
                        bool withSheetNumber);
// The lists of the reward and award forms: the template of that name looked for at the
// top of the suite root (a file dialog when missing), one line per row from row 2 of the
// first sheet, columns from 1; an empty text leaves its cell empty.
lib::PrintEnd printLines(const QString& templateName,
                         const std::vector<std::vector<QString>>& lines);

class SheetEntry : public SheetForm {
  public:
    // Opens the form: its tables on `ws` (which must outlive it), the current term's
    // highest sheet shown (a blank number when the term has none), browse mode, the Enter
    // direction right, the option 留察警告 read (created as 0 when missing). An error
    // opening a table is returned after a stop box.
    static text::Result<std::unique_ptr<SheetEntry>> open(engine::Workspace& ws, lib::Ui& ui);
    ~SheetEntry() override;

    // `awrec` as the form limits it (to the shown sheet).
    engine::Cursor& awrec() const { return table(); }

    // --- state ---
    // The shown sheet's rows, in the order they were added.
    text::Result<std::vector<engine::RecNo>> rows() const override;
    bool probationWarning() const { return probationWarning_; }
    // The check box: reads the settings file, sets s_lsch_wy and writes it back.
    text::Status setProbationWarning(bool on);

    // --- showing sheets ---
    text::Status showSheet(const QByteArray& number) override;
    // "查詢"'s "開始": true when found (the sheet is shown); false after the stop box.
    text::Result<bool> findSheet(const QString& typed);

    // --- rows ---
    // 新增: a row of the shown sheet with the day's entry date, current; edit mode.
    text::Status addRow();
    // 刪除: asks, then deletes the current row; the next (or previous) row current.
    text::Status deleteRow();

    // --- cells ---
    // Stores what was typed into a column of the current row, as leaving the cell
    // does, then runs the column's check: the look-ups, the probation warning, the
    // status words. A value the field cannot take is refused in a stop box (Stay).
    Leave leaveCell(int column, const QString& typed);
    // The check of a column alone, on what is stored now.
    Leave checkCell(int column);

    // --- the sheet tools ---
    text::Status fillClass();  // 全班功過
    // A phrase picked in a phrase picker, appended to the current row's reason.
    text::Status appendPhrase(const QByteArray& phrase);
    lib::PrintEnd print();      // 列印

    // --- the dialogs it opens ---
    // The selection of a double-click on a column of the current row (edit mode only):
    // the class's rows of this term on 代碼 and 班級名稱, the student's rows of every
    // term on 座, 學號 and 姓名; nothing elsewhere.
    std::optional<AwQuery> doubleClickQuery(int column) const;

  protected:
    // The current term's first sheet in order of number; the highest sheet of any term;
    // new and moved-to sheets reserved under the lock with the day's entry date.
    text::Result<QByteArray> firstSheet() override;
    text::Result<QByteArray> lastSheet() override;
    text::Result<bool> makeSheet(const QByteArray& number) override;
    text::Result<std::optional<QByteArray>> reserveSheet() override;
    text::Result<std::vector<engine::RecNo>> rowsOf(const QByteArray& number) const override;
    QString askDeleteSheet(const QString& number) const override;
    QString askClearBlank() const override;
    // 清除空白 takes the current term's rows without a student number or fact date, and
    // rows without a sheet number.
    bool incomplete(const engine::RecordView& row) const override;
    // A row entered today.
    bool mayBeFilling(engine::RecNo n, const engine::RecordView& row) const override;
    std::set<engine::RecNo>& added() override;

  private:
    SheetEntry(engine::Workspace& ws, lib::Ui& ui);
    text::Status openTables();
    text::Status putText(const char* name, const QString& text);
    text::Result<bool> seatRowBy(const QByteArray& tag, const QByteArray& key);
    text::Result<QByteArray> nameOf(const QByteArray& studentNumber);
    text::Result<QByteArray> classNameOf(const QByteArray& clNo);
    Leave classLookup();
    Leave seatLookup();
    Leave numberLookup();
    void probationCheck();
    void statusWords();

    bool probationWarning_ = false;
};

}  // namespace lumhold::awards
