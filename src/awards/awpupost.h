// The notices to parents `awpupost` ("學生獎懲通知單列印"), without its widgets: the
// letters for the rows of a range of sheets, optionally followed by the mailing list, and
// the same rows left in the data folder as the mail-merge table `獎懲通知清單`.
//
// Each print builds the work cursor `awtmp` afresh (noticerows.h) from `awrec` in the
// order of its tag `a_nonano`, with the student's class and seat of the current term's
// seat list; a student missing from it is named in a stop box and gets no letter, a
// withdrawn one is passed over without a word. The shared tables keep their order,
// filter and position.
//
// Layouts by paper and mailing class:
//   9x11 continuous  awpost (掛號, 印刷)  awpost_n (空)   mailing list awptlst
//   A4-SIZE          awpost_L           awpost_nL      mailing list awptlst_L
#pragma once

#include "awards/noticerows.h"
#include "engine/workspace.h"
#include "lib/ui.h"
#include "text/result.h"

#include <QString>

#include <memory>

namespace lumhold::awards {

namespace awpupostText {
inline const QString kCaption = QStringLiteral("學生獎懲通知單列印");
inline const QString kStartTip = QStringLiteral("起始單號");
inline const QString kEndTip = QStringLiteral("終止單號");
inline const QString kStartLabel = QStringLiteral("[起]");
inline const QString kEndLabel = QStringLiteral("[迄]");
inline const QString kMarkLabel = QStringLiteral("[獎懲紀錄記號]");
inline const QString kMarkTip = QStringLiteral("未指定記號即全部記錄");
inline const QString kReformed = QStringLiteral("包含改過遷善");
inline const QString kReformedTip = QStringLiteral("打勾表示所有的紀錄皆出現");
inline const QString kPaperLabel = QStringLiteral("[輸出格式]");
inline const QString kContinuous = QStringLiteral("9x11\"(連續報表)");
inline const QString kA4 = QStringLiteral("A4-SIZE");
inline const QString kA4Tip = QStringLiteral("請選用A4尺寸(雷射專用)");
inline const QString kRegistered = QStringLiteral("掛號");
inline const QString kPrinted = QStringLiteral("印刷");
inline const QString kNoClass = QStringLiteral("空");
inline const QString kMailingList = QStringLiteral("加印郵寄清單");
inline const QString kOfficeLabel = QStringLiteral("[處室名稱]");
inline const QString kOffice = QStringLiteral("生活輔導組");
inline const QString kSpecial = QStringLiteral("使用特殊字詞");
inline const QString kSpecialText = QStringLiteral(
    "因操行成績不及格  於   /  /    "
    "經訓導會議決議，依本校學生成績考查實施要點第十八條規定無法准其畢業，"
    "但可向教務處申請核發修業證明書，特此通知。");
inline const QString kPrint = QStringLiteral("列印(&P)");
inline const QString kPrintTip = QStringLiteral("已休(退)學的學生，系統會自動刪除不會印出");
inline const QString kExit = QStringLiteral("離開(&X)");
inline const QString kNoStart = QStringLiteral("請先填入啟始單號");
// The stop box of a student missing from the current term's seat list.
QString noSeat(const QString& studentNumber);
// The mail-merge table left in the data folder.
inline const QString kMergeTable = QStringLiteral("獎懲通知清單");
}  // namespace awpupostText

enum class NoticePaper { Continuous, A4 };
enum class MailClass { Registered, Printed, None };

// The layouts of a paper and mailing class, and the mailing list of a paper.
QString letterLayout(NoticePaper paper, MailClass mail);
QString mailingListLayout(NoticePaper paper);
// The mailing class's words handed to the layouts ("掛號", "印刷" or empty).
QString mailClassWords(MailClass mail);

// The form's controls, as they stand when it opens.
struct NoticeOptions {
    QString start;
    QString end;
    QString mark;
    bool reformed = true;
    NoticePaper paper = NoticePaper::A4;
    MailClass mail = MailClass::None;
    bool mailingList = true;
    QString office = awpupostText::kOffice;
    bool special = false;
    QString specialText = awpupostText::kSpecialText;
};

class AwPuPost {
  public:
    // Opens the form's tables on `ws`; the start sheet is the argument (the sheet entry
    // form's current sheet) or empty. An error opening a table is shown and returned.
    static text::Result<std::unique_ptr<AwPuPost>> open(engine::Workspace& ws, lib::Ui& ui,
                                                        const QString& startSheet = {});

    NoticeOptions options;

    // "列印": builds the letters, leaves `獎懲通知清單`, and shows the letters' layout,
    // then the mailing list when asked. False when the print stopped (the empty start
    // box, a failure shown in a stop box).
    bool print();
    // The print's first part without the layouts: the work cursor built and copied to
    // `獎懲通知清單`. False after a stop box.
    bool build();
    // The work cursor of the last print (nullptr before the first).
    engine::Cursor* workCursor() const { return work_.get(); }
    // What the layouts are handed besides the rows.
    output::ReportValues values() const { return values_; }

  private:
    AwPuPost(engine::Workspace& ws, lib::Ui& ui) : ws_(ws), ui_(ui) {}

    engine::Workspace& ws_;
    lib::Ui& ui_;
    std::unique_ptr<engine::Cursor> work_;
    output::ReportValues values_;
    prints::ClassNames names_;
};

// The filtered window's letters: one letter per shown row (withdrawn students and those
// without a seat in the current term included, the latter without class and seat), the
// layouts `awpost` and, when `mailingList`, `awptlst`. `registered` hands the mailing
// class 掛號 to them.
struct FilterNotices {
    std::unique_ptr<engine::Cursor> work;
    output::ReportValues values;
    prints::ClassNames names;
};
text::Result<FilterNotices> buildFilterNotices(engine::Workspace& ws,
                                               const std::vector<engine::RecNo>& awrecRows,
                                               bool registered);
// Builds and shows them; false after a stop box.
bool printFilterNotices(engine::Workspace& ws, lib::Ui& ui,
                        const std::vector<engine::RecNo>& awrecRows, bool registered,
                        bool mailingList);

}  // namespace lumhold::awards
