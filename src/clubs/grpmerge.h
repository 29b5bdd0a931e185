// The club split and merge `grpmerge` (社團合併(分組)作業) without its widgets: "分解" puts
// the members of one club, in class and student order, into groups of a fixed size, one
// group for each club named in the ten left-hand boxes, and adds the clubs the term lacks
// (named after the split club with the letter of the box); "結合" moves the members of the
// clubs in the left-hand boxes into the right-hand club, adding that club when the person
// agrees.
//
// Only `sc_grpno` of the term's seat rows (the semester's seat table) is written, withdrawn
// students moved like the others; clubs are added to `grpbase` with term, number and name
// alone. Member counts stay as they were until the next recount. Both leave the seat table
// without a filter in order `scoul`.
#pragma once

#include "engine/workspace.h"
#include "lib/session.h"
#include "text/result.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <functional>
#include <vector>

namespace lumhold::clubs {

namespace grpmergeText {
inline const QString kTitle = QStringLiteral("社團合併(分組)作業視窗");
inline const QString kSplit = QStringLiteral("分解");
inline const QString kSplitTip =
    QStringLiteral("將右側指定的代碼依指定人數分散在左側指定的社團代碼");
inline const QString kMerge = QStringLiteral("結合");
inline const QString kMergeTip =
    QStringLiteral("將左側指定的社團代碼成員合併在右側指定的社團代碼中");
inline const QString kRightLabel = QStringLiteral("社團代碼");
inline const QString kCountLabel = QStringLiteral("指定人數");
inline const QString kNeedCount = QStringLiteral("請鍵入分組【指定人數】");
inline const QString kNeedLeft = QStringLiteral("請鍵入左側分組【社團代碼】(至少一組)");
inline const QString kNeedRight = QStringLiteral("請鍵入右側【社團代碼】");
inline const QString kPastTen = QStringLiteral("超過10個社團!");
// The filled boxes ran out before the tenth while members remained.
inline const QString kBoxesUsedUp = QStringLiteral("左側社團代碼已用完，其餘成員留在原社團!");
inline const QString kSplitDone = QStringLiteral("指定社團分組作業完畢!");
inline const QString kMergeDone = QStringLiteral("指定社團合併作業完畢!");
inline const QString kNewClubName = QStringLiteral("新增社團");
// "第1社團" .. "第10社團".
QString boxLabel(int box);
// "查無右側【社團代碼" + yrul + "-" + code + "】，請重新輸入".
QString noRightClub(const lib::TermKeys& term, const QByteArray& code);
// "查無右側【社團代碼" + yrul + "-" + code + "】，系統自動增加代碼?".
QString askAddRightClub(const lib::TermKeys& term, const QByteArray& code);
}  // namespace grpmergeText

inline constexpr int kMergeBoxes = 10;

// The dialog's boxes: codes as typed (upper-cased, fitted to three bytes here; blank for an
// empty box) and the head count of one group.
struct MergeBoxes {
    std::array<QByteArray, kMergeBoxes> left;
    QByteArray right;
    int headCount = 0;
};

// The code of a box as stored in gp_no: upper-cased, three bytes; blank for an empty box.
QByteArray boxCode(const QString& typed);

struct SplitOutcome {
    // Not empty: the split was refused with this stop box and nothing changed.
    QString refusal;
    bool focusRight = false;  // the refusal sends the focus back to the right-hand box
    int moved = 0;            // seat rows given another box's code
    int left = 0;             // members that stayed in the split club for want of a box
    // Stop box shown after moving (kPastTen or kBoxesUsedUp), empty when every member
    // found a group.
    QString warning;
    std::vector<QByteArray> added;  // clubs added, in box order
};

// "分解".
text::Result<SplitOutcome> split(engine::Workspace& ws, const lib::TermKeys& term,
                                 const MergeBoxes& boxes);

struct MergeOutcome {
    QString refusal;            // not empty: refused (stop box), nothing changed
    bool cancelled = false;     // the person declined to add the right-hand club
    bool addedRight = false;
    int moved = 0;
};

// "結合": `askAdd` is asked (Yes/No) when the term has no right-hand club.
text::Result<MergeOutcome> merge(engine::Workspace& ws, const lib::TermKeys& term,
                                 const MergeBoxes& boxes,
                                 const std::function<bool(const QString&)>& askAdd);

}  // namespace lumhold::clubs
