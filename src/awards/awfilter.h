// The filtered reward and punishment window `awfilter` ("獎懲作業視窗"), without its
// widgets: the rows of `awrec` that an `AwQuery` picks, across sheets and terms, in
// sheet-number order, to read, correct, list and print. The cells take what is typed,
// without look-ups, but for the status words written on leaving the N cell; the sheet
// box moves the current row to another sheet.
//
// The window leaves `awrec` limited to its own rows; whoever opened it applies its own
// selection again when it closes.
#pragma once

#include "awards/awquery.h"
#include "awards/sheetgrid.h"
#include "engine/workspace.h"
#include "lib/templates.h"
#include "lib/ui.h"
#include "text/result.h"

#include <memory>
#include <optional>
#include <vector>

namespace lumhold::awards {

namespace filterText {
inline const QString kCaption = QStringLiteral("獎懲作業視窗");
inline const QString kTitle = QStringLiteral("獎懲作業查詢作業");
inline const QString kAddTip = QStringLiteral("這項作業不能新增");
inline const QString kNoAdding = QStringLiteral("這個作業中不能新增!");
inline const QString kDeleteTip = QStringLiteral("刪除一筆獎懲");
inline const QString kRegistered = QStringLiteral("掛號");
inline const QString kMailingList = QStringLiteral("清單");
inline const QString kNotices = QStringLiteral("列印通知");
}  // namespace filterText

class AwFilter {
  public:
    // Opens the window's tables on `ws`, applies the selection, shows the first row and
    // switches to edit mode. An error opening a table is returned after a stop box.
    static text::Result<std::unique_ptr<AwFilter>> open(engine::Workspace& ws, lib::Ui& ui,
                                                        AwQuery query);
    ~AwFilter() = default;

    engine::Cursor& awrec() const;
    const AwQuery& query() const { return query_; }
    // The rows shown, in order.
    text::Result<std::vector<engine::RecNo>> rows() const;
    bool editMode() const { return edit_; }
    void setEditMode(bool on) { edit_ = on; }
    bool registered = true;   // 掛號
    bool mailingList = true;  // 清單

    // Applies the window's own selection again, from the first row.
    text::Status apply();
    // The sheet box: the current row's sheet number, and a number typed into it.
    QString sheetBox() const;
    text::Status setSheetBox(const QString& typed);

    // Stores what was typed into a column of the current row, as leaving the cell does;
    // on the N cell the status words follow. A value the field cannot take is refused in
    // a stop box (false).
    bool leaveCell(int column, const QString& typed);
    // The check of a left column alone, on what is stored now: the status words after N.
    void checkCell(int column);

    // 新增: only the stop box.
    void add();
    // 刪除: asks, then deletes the current row.
    text::Status deleteRow();
    // 查詢's 開始: the sheet of that number shown in place of the selection; a number
    // that is not found changes nothing, without a box. True when found.
    text::Result<bool> findSheet(const QString& typed);
    // A phrase picked in a phrase picker, appended to the current row's reason.
    text::Status appendPhrase(const QByteArray& phrase);
    // 列印: the shown rows into the "awlst" workbook, the sheet number in column 15.
    lib::PrintEnd print();
    // 列印通知: the letters of the shown rows (layouts `awpost`, then `awptlst` when
    // 清單 is ticked), the mailing class 掛號 when that box is ticked; the selection is
    // applied again afterwards. False after a stop box.
    bool printNotices();
    // The selection of a double-click on a column of the current row (edit mode only):
    // the student's rows by exact number on 座 and 姓名; nothing elsewhere.
    std::optional<AwQuery> doubleClickQuery(int column) const;

  private:
    AwFilter(engine::Workspace& ws, lib::Ui& ui, AwQuery query)
        : ws_(ws), ui_(ui), query_(std::move(query)) {}

    engine::Workspace& ws_;
    lib::Ui& ui_;
    AwQuery query_;
    bool edit_ = true;
};

}  // namespace lumhold::awards
