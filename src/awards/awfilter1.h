// The filtered award window `awfilter1` ("學生獲獎篩選作業視窗"), without its widgets: the
// rows of `award` that an `AwardQuery` takes, across sheets, in stored order, to read,
// correct and list. The class-code, seat and student-number cells check and fill the row
// as the entry form does, with the row's own sheet number; the sheet box moves the
// current row to another sheet. The query dialog `p_query2` that leads here is the
// student query dialog of the reward forms (queries.h: studentByNumber, studentBySeat).
//
// The window leaves `award` limited to its own rows; whoever opened it applies its own
// restriction again when it closes.
#pragma once

#include "awards/award.h"
#include "engine/workspace.h"
#include "lib/templates.h"
#include "lib/ui.h"
#include "text/result.h"

#include <memory>
#include <optional>
#include <vector>

namespace lumhold::awards {

namespace awardFilterText {
inline const QString kCaption = QStringLiteral("學生獲獎篩選作業視窗");
inline const QString kAddTip = QStringLiteral("這項作業不能新增");
inline const QString kNoAdding = QStringLiteral("這個作業中不能新增!");
}  // namespace awardFilterText

// The window's twelve columns: the entry form's without 地點, the remark headed "備註說明".
const std::vector<AwardColumn>& awardFilterColumns();

class AwardFilter {
  public:
    // Opens the window's tables on `ws`, takes the condition's rows, the first current, in
    // edit mode. An error opening a table is returned after a stop box.
    static text::Result<std::unique_ptr<AwardFilter>> open(engine::Workspace& ws, lib::Ui& ui,
                                                           AwardQuery query);

    engine::Cursor& award() const;
    const AwardQuery& query() const { return query_; }
    // The rows shown, in stored order.
    text::Result<std::vector<engine::RecNo>> rows() const;
    bool editMode() const { return edit_; }
    void setEditMode(bool on) { edit_ = on; }

    // Restricts `award` to the condition's rows again (the term keys in force now), from
    // the first row; a sheet found by the number query is let go.
    text::Status apply();
    // The sheet box: the current row's aw_no; a number typed into it (edit mode) moves
    // the row to that sheet.
    QString sheetBox() const;
    text::Status setSheetBox(const QString& typed);

    // Stores what was typed into a column of the current row and runs its look-up, the
    // row's own aw_no being the sheet number.
    Leave leaveCell(int column, const QString& typed);
    Leave checkCell(int column);

    // 新增: only the stop box.
    void add();
    // 刪除: asks, deletes the current row; the next row current, or the new last one.
    text::Status deleteRow();
    // 查詢's 開始: when a stored row carries the number, that sheet's rows are shown in place
    // of the condition's; otherwise nothing changes, without a box. True when found.
    text::Result<bool> findSheet(const QString& typed);
    // 列印: the shown rows into the "awlst_aw" workbook, as the entry form lists.
    lib::PrintEnd print();
    // The condition of a double-click on a column of the current row (edit mode only),
    // as in the entry form.
    std::optional<AwardQuery> doubleClickQuery(int column) const;

  private:
    AwardFilter(engine::Workspace& ws, lib::Ui& ui, AwardQuery query)
        : ws_(ws), ui_(ui), query_(std::move(query)) {}
    QByteArray rowSheet() const;

    engine::Workspace& ws_;
    lib::Ui& ui_;
    AwardQuery query_;
    bool edit_ = true;
};

}  // namespace lumhold::awards
