// The delete-by-date tool `delabs` ("刪除缺曠記錄"), without its widgets: every
// attendance record dated on or before ("以前") or on or after ("以後") a typed date is
// shown in the browse window, and deleted after the question. The attendance table holds
// no term, so this is how the records of past terms leave it; deleted records stay in the
// file until the reorganisation packs it.
//
// The selection is a filter on the shared `absence` cursor, read again when the rows are
// deleted: a record whose date was changed in the browse window so that it leaves the
// selection is not deleted. The filter is lifted afterwards, after Yes and after No.
#pragma once

#include "engine/workspace.h"
#include "lib/ui.h"
#include "text/result.h"

#include <QDate>
#include <QString>

#include <cstddef>
#include <functional>

namespace lumhold::attendance {

namespace delabsText {
inline const QString kTitle = QStringLiteral("刪除缺曠記錄");
inline const QString kPrompt = QStringLiteral("請輸入日期(刪除指定日期以前或以後的缺曠記錄)");
inline const QString kBefore = QStringLiteral("以前");
inline const QString kAfter = QStringLiteral("以後");
inline const QString kStart = QStringLiteral("開始刪除(&E)");
inline const QString kExit = QStringLiteral("離開(&X)");
inline const QString kNoDate = QStringLiteral("請輸入日期!");
inline const QString kBadDate = QStringLiteral("日期不正確，請重新輸入!");
inline const QString kAsk = QStringLiteral("您確定要刪除嗎?");
inline const QString kDone = QStringLiteral(
    "已刪除指定日期的記錄\n如果要永久刪除記錄，請再執行\n「公用程式」、「資料重整」");
}  // namespace delabsText

enum class DateSide { OnOrBefore, OnOrAfter };

// What a run did.
struct DeletionRun {
    bool closes = false;      // the form closes (false when the date was refused)
    std::size_t deleted = 0;  // records deleted (0 after No)
};

// The browse window shown over the selection; returns when the person closes it.
using BrowseSelection = std::function<void(engine::Cursor&)>;

// "開始刪除" with the date box's text as typed (an ROC date such as 115/02/01; empty or
// blanks: no date). `browse` defaults to lib::showBrowse. Engine errors are shown in a
// stop box and returned; what was deleted before one stays deleted.
text::Result<DeletionRun> deleteAbsenceByDate(engine::Workspace& ws, lib::Ui& ui,
                                              const QString& dateText, DateSide side,
                                              const BrowseSelection& browse = {});

}  // namespace lumhold::attendance
