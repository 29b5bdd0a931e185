// The reward and punishment announcement `awpulst` ("學生獎懲公告列印"), without its
// widgets: the rows of a range of sheets or of fact dates, for the whole school or for
// the classes the class list shows, in one of nine layouts by paper and paging; or,
// instead of a layout, the same rows as sentences in the mail-merge table `aw_merge`.
//
// Layouts:
//                     per class, a page each   per class, running on   whole school
//   9x11 continuous   awpulst1                 awpulst2                awpulst
//   B4-SIZE           awlst1_L                 awlst2_L                awlst_L
//   A4 (blank)        awlst1a4_L               awlst2a4_L              awlsta4_L
// The whole-school layouts start a page at each sheet number.
#pragma once

#include "awards/noticerows.h"
#include "basedata/clmarksel.h"
#include "engine/workspace.h"
#include "lib/ui.h"
#include "text/result.h"

#include <QDate>
#include <QString>

#include <memory>

namespace lumhold::awards {

namespace awpulstText {
inline const QString kCaption = QStringLiteral("學生獎懲公告列印");
inline const QString kDateMode = QStringLiteral("統計日期");
inline const QString kDateModeTip = QStringLiteral("勾選表示以獎懲日期篩選");
inline const QString kFromLabel = QStringLiteral("[起日]");
inline const QString kToLabel = QStringLiteral("[迄日]");
inline const QString kPerClass = QStringLiteral("分班列印");
inline const QString kPerClassTip = QStringLiteral("僅處理已選取的班級");
inline const QString kPagePerClass = QStringLiteral("分頁");
inline const QString kPagePerClassTip = QStringLiteral("以班級為分頁單位");
inline const QString kContinuous = QStringLiteral("9x11\"(連續報表)");
inline const QString kB4 = QStringLiteral("B4-SIZE(雷射)");
inline const QString kB4Tip = QStringLiteral("請選用B4尺寸");
inline const QString kA4 = QStringLiteral("A4(空白)");
inline const QString kMergeOnly = QStringLiteral("僅輸出合併列印檔案");
inline const QString kMergeOnlyTip = QStringLiteral("會輸出\\qorin\\data\\aw_merge.dbf");
inline const QString kNoStartDate = QStringLiteral("請先填入啟始日期");
inline const QString kMergeTable = QStringLiteral("aw_merge");
}  // namespace awpulstText

enum class AnnouncementPaper { Continuous, B4, A4 };

QString announcementLayout(AnnouncementPaper paper, bool perClass, bool pagePerClass);

// The sentence of a merge row: the reason without blanks around it, "，記", the words
// likewise, "。", cut to 80 Big5 bytes at a character boundary.
QByteArray mergeSentence(QByteArrayView reason, const QString& words);

struct AnnouncementOptions {
    QString start;
    QString end;
    QString mark;
    bool dateMode = false;
    QDate from;
    QDate to;
    bool perClass = false;
    bool pagePerClass = false;
    bool reformed = true;
    AnnouncementPaper paper = AnnouncementPaper::B4;
    bool mergeOnly = false;
};

class AwPuLst {
  public:
    // Opens the form's tables on `ws` and its class list (the term's marked classes); the
    // start sheet is the argument or empty. An error is shown and returned.
    static text::Result<std::unique_ptr<AwPuLst>> open(engine::Workspace& ws, lib::Ui& ui,
                                                       const QString& startSheet = {});

    AnnouncementOptions options;
    basedata::ClassMarkSelector& selector() const { return *selector_; }

    // "列印": builds the rows and shows the layout, or writes `aw_merge` when asked. False
    // when the run stopped (an empty start box, a failure shown in a stop box).
    bool run();
    // The rows alone, in the order of the selection (the merge table's order). False
    // after a stop box.
    bool build();
    // The work cursor of the last run, in the order the layout got it.
    engine::Cursor* workCursor() const { return work_.get(); }

  private:
    AwPuLst(engine::Workspace& ws, lib::Ui& ui) : ws_(ws), ui_(ui) {}
    bool writeMerge();

    engine::Workspace& ws_;
    lib::Ui& ui_;
    std::unique_ptr<basedata::ClassMarkSelector> selector_;
    std::vector<prints::WorkRow> rows_;
    std::unique_ptr<engine::Cursor> work_;
    prints::ClassNames names_;
};

// The order of the per-class layouts: grade (character 6 of cl_no), department
// (characters 3 to 5), class (character 7), seat; with `bySheet` the sheet number first.
void sortForLayout(std::vector<prints::WorkRow>& rows, bool bySheet);

}  // namespace lumhold::awards
