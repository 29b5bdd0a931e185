// The conduct worksheet form `dsco` ("德育成績處理視窗"), without its widgets: one class
// of the term at a time, its worksheet rows created from the seat list and shown
// through the semester's view (`dscou_view` or `dscol_view`) in a grid of 31 columns,
// the comment codes, the club score copy, the send to the registrar's score table
// `stusco`, the left-school remarks, the deletions and the two recounts.
//
// The semester's trio (seat list, worksheet, view) follows `gvarul` at every load.
// Worksheet and seat rows are found by class code and student number whatever filter a
// form left on their tables. Every action that writes ends with one flush.
//
// Two rules kept on purpose:
//   - "退(休)" clears only a remark that is "退(休)"; another remark ("留察", or text a
//     person typed) of a student who has not left stays;
//   - comment codes build the comment afresh from the codes found, so a stale comment
//     never stays in front of a new phrase; when no code is found the comment stays.
#pragma once

#include "conduct/recount.h"
#include "data/term.h"
#include "engine/workspace.h"
#include "lib/ui.h"
#include "text/result.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lumhold::conduct {

namespace dscoText {
inline const QString kCaption = QStringLiteral("德育成績處理視窗");
inline const QString kFindTip = QStringLiteral("找出指定的班級德育成績資料(右鍵:重新載入)");
inline const QString kPreviousTip = QStringLiteral("向前一個班級");
inline const QString kNextTip = QStringLiteral("向後一個班級");
inline const QString kMarked = QStringLiteral("記號");
inline const QString kMarkedTip = QStringLiteral("僅顯示作上記號的班級");
inline const QString kDown = QStringLiteral("縱向移動");
inline const QString kCompute = QStringLiteral("計算>C");
inline const QString kComputeTip = QStringLiteral("重新計算成績");
inline const QString kPrint = QStringLiteral("列印>P");
inline const QString kPrintTip = QStringLiteral("列印德育成績表");
inline const QString kClub = QStringLiteral("社團>G");
inline const QString kClubTip = QStringLiteral("(左鍵:社團/右鍵:特殊群育)成績轉入群育成績【本班】");
inline const QString kSend = QStringLiteral("學籍>S");
inline const QString kSendTip = QStringLiteral(
    "將目前的德行成績送回學籍成績表中!(左鍵:本班/右鍵:全校<本學期>)");
inline const QString kLeft = QStringLiteral("退(休)");
inline const QString kLeftTip = QStringLiteral("重新找出班級學生的退(休)狀況(左鍵:本班/右鍵:全校)");
inline const QString kDelete = QStringLiteral("刪除>D");
inline const QString kDeleteTip = QStringLiteral("左鍵:刪除游標所在記錄/右鍵:刪除全班");
inline const QString kWebTip = QStringLiteral("指定網站位置將指定加減分、評語、群育成績載入");
inline const QString kOther = QStringLiteral("其他>O");
inline const QString kOtherTip = QStringLiteral("其他加扣分(班級競賽)");
inline const QString kGroup = QStringLiteral("群育>E");
inline const QString kGroupTip = QStringLiteral("群育成績累加功能");
inline const QString kExit = QStringLiteral("離開>X");
inline const QString kExitTip = QStringLiteral("離開德育(行)成績處理");

inline const QString kChooseClass = QStringLiteral("請先選擇班級");
inline const QString kAskEmptyRoster = QStringLiteral("空資料庫，請問是否要載入編班資料");
inline const QString kAskRoster = QStringLiteral("請問是否要載入編班資料?");
inline const QString kFirst = QStringLiteral("第一筆哦!");
inline const QString kLast = QStringLiteral("最後一筆哦!");
inline const QString kAskDeleteRow = QStringLiteral("您確定要刪除此筆資料?");
inline const QString kAskDeleteClass = QStringLiteral("您確定要刪除全班資料?");
inline const QString kUpdateTitle = QStringLiteral("更新訊息");
inline const QString kPrintLater = QStringLiteral("學期德行(育)成績表尚未提供");
QString classNotFound(const QString& clNo);   // 找不到班級資料<...>
QString codeNotFound(const QString& code);    // 查不到代碼<...>
QString clubCopied(int count);                // 共更新...筆資料
QString sent(int count);                      // 共更正(新)...筆!
QString noScoreRow(const QString& stno, bool conduct);  // 查無學籍成績<...-A2(德育)>
QString leftFound(int count);                 // 共找出...筆退(休)!

// The grid's headers, columns 1 to 31.
const QStringList& gridHeaders();
}  // namespace dscoText

// A class of the form's list.
struct WorksheetClass {
    QByteArray clNo;
    QString name;
    // The class box's text: the class5, a blank and the name.
    QString shown() const;
};

// Which classes the list holds.
enum class WorksheetList {
    Opening,  // the term's marked classes that run this semester (at open, after a
              // right-click recount)
    Marked,   // "記號" ticked: the term's classes that carry a mark
    All,      // "記號" unticked: every class of the term
};

class ConductWorksheet {
  public:
    ConductWorksheet(engine::Workspace& ws, lib::Ui& ui,
                     std::function<data::Term()> term = {});

    engine::Workspace& workspace() const { return ws_; }
    data::Term term() const { return term_(); }

    // The list of classes, in `gradept` order.
    text::Result<std::vector<WorksheetClass>> classes(WorksheetList which) const;

    // Loading a class from the class box's text (its first five characters are the
    // class5): the class code is made with the term, the class looked up (a box for one
    // that is not listed, the load going on), the view asked again; an empty worksheet
    // asks to load the roster (with `askRosterAlways`, the question is asked whatever the
    // view holds, as the find button's right-click does). False when the box was empty.
    text::Result<bool> load(const QString& boxText, bool askRosterAlways = false);
    // Steps 1 to 5 of a load: the class looked up and the view asked again, without the
    // roster question (the left-school remarks start so).
    text::Result<bool> loadWithoutRoster(const QString& boxText);
    // The view asked again for the class in use.
    text::Status requery();
    // The class in use (cl_no), empty before a load; the box text the load showed.
    const QByteArray& classNo() const { return clNo_; }
    const QString& shownClass() const { return shown_; }
    // The view of the semester; nullptr before a load.
    engine::Cursor* view() const;
    QString viewAlias() const;

    // The roster load: a worksheet row for every student of the class's seat list that
    // has none. The number of rows added.
    text::Result<int> loadRoster();

    // The comment of typed codes (the value of column 代碼): the new `ds_cmt`, or nothing
    // when it does not change. A code that is not found gets its stop box.
    text::Result<std::optional<QByteArray>> commentOfCodes(const QString& typed);

    // "社團": the seat list's club score (special: the special group-education score)
    // into `ds_gp` of every row of the class where it is not 0 and differs; the view
    // asked again on the same student, and the count in its box. The count.
    text::Result<int> copyClubScores(bool special);

    // "學籍": the 德行 and 群育 scores into the registrar's rows, of the class (wholeTerm
    // false, with a stop box for each missing registrar row) or of every worksheet row
    // of the term. The count of values written, shown in its box.
    text::Result<int> sendToRegistrar(bool wholeTerm);

    // "退(休)": the left-school remarks from the seat list's withdrawn flag, for the class
    // (after loading it from `boxText`) or the whole term (with its box). The number of
    // rows marked "退(休)".
    text::Result<int> markLeft(bool wholeTerm, const QString& boxText);

    // "刪除": the row of the view's current student (wholeClass false) or every row of the
    // class, after its question. Whether anything was deleted.
    text::Result<bool> remove(bool wholeClass);

    // The recounts, for the class in use or the marked classes. `askWeek` shows the week
    // dialog (0: cancelled). The class is loaded again after a run; false when the person
    // cancelled.
    text::Result<bool> recountAttendance(bool markedClasses, const std::function<int()>& askWeek);
    text::Result<bool> recountAwards(bool markedClasses);
    // The two recount options: "降旗不計" is the setting `s_nabs_d` (written at once);
    // "不含改過遷善" lives on the form.
    text::Result<bool> flagLoweringLeftOut() const;
    text::Status setFlagLoweringLeftOut(bool on);
    bool leaveOutReformed = true;

    // "離開": the filters on the semester's seat list and worksheet lifted.
    void exit();

  private:
    text::Result<engine::Cursor*> sheet() const;
    text::Result<std::vector<engine::RecNo>> classRows(engine::Cursor& sheet) const;
    text::Status reload();
    text::Result<bool> loadClass(const QString& boxText, bool askRosterAlways, bool offerRoster);

    engine::Workspace& ws_;
    lib::Ui& ui_;
    std::function<data::Term()> term_;
    QByteArray clNo_;
    QString shown_;
    QString boxText_;
};

// A setting as a number, read from the settings file afresh: the file's value, else the
// catalog's default, else `fallback` (a missing file reads as an empty set).
double settingNumber(const QString& name, double fallback);

}  // namespace lumhold::conduct
