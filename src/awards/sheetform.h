// What the two numbered-sheet entry forms share, the reward and punishment sheets
// (`awrec`, sheet.h) and the activity award sheets (`award`, award.h): the shown sheet
// and its number, browse and edit mode, the Enter direction, the moves from sheet to
// sheet, copy-down, the whole-sheet delete, the clean-up of incomplete rows and the
// clearing of marks. Each form says how its table numbers and finds sheets, which of its
// fields are copied down and which rows are incomplete; everything else is done here
// once, for both.
//
// The form's table is a shared open cursor of the workspace given to it; its current
// record is the form's current row (the grid moves it). The term keys are read from the
// session at each use. Every action that writes ends with one flush of the workspace.
#pragma once

#include "engine/workspace.h"
#include "lib/ui.h"
#include "text/result.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <set>
#include <vector>

namespace lumhold::awards {

// What the grid does after a cell was left.
enum class Leave {
    MoveOn,  // the entry is accepted: the cursor goes on by the Enter direction
    Stay,    // refused: the cursor goes back to the cell
};

// The fields by which a sheet form reads its table.
struct SheetFields {
    const char* table;   // the workspace alias
    const char* number;  // the sheet number field
    const char* mark;    // the one-character mark cleared by 消除全部記號
    // The fields 全部相同 copies from the current row into the later rows of its sheet.
    std::vector<const char*> copied;
};

class SheetForm {
  public:
    virtual ~SheetForm();
    SheetForm(const SheetForm&) = delete;
    SheetForm& operator=(const SheetForm&) = delete;

    engine::Workspace& workspace() const { return ws_; }
    // The form's table, as the form limits it.
    engine::Cursor& table() const;

    // The number box: the shown sheet number, blank-trimmed (empty: blank).
    const QByteArray& sheet() const { return sheet_; }
    // The shown sheet's rows, in the order they were added.
    virtual text::Result<std::vector<engine::RecNo>> rows() const = 0;
    bool editMode() const { return edit_; }
    void setEditMode(bool on) { edit_ = on; }
    // The Enter direction: down, or right (at every opening).
    bool enterDown() const { return down_; }
    void toggleDirection() { down_ = !down_; }
    // Moves the current row (the grid does); false when the record is not shown.
    bool setCurrent(engine::RecNo n);
    engine::RecNo current() const;

    // Shows a sheet: the number box, the grid limited to its rows, from the first one.
    virtual text::Status showSheet(const QByteArray& number) = 0;
    // Shows the sheet of the number box again (after a dialog returned).
    text::Status reshow() { return showSheet(sheet_); }

    // --- sheet to sheet ---
    text::Status first();     // 第一筆: the current term's first sheet
    // 前一筆: the sequence lowered by one, the term kept; no row is made. From "001" a
    // note says so and the sheet stays.
    text::Status previous();
    // 下一筆: the current term's "001" from an earlier term, else the sequence raised by
    // one; the sheet's first row is made when it has none. Past "999" a box refuses it.
    text::Status next();
    text::Status last();      // 最後一筆
    // 開新單: a new number reserved under the table's lock; refused past "999".
    text::Status newSheet();

    // --- sheet tools ---
    // 全部相同: asks, then copies the copied fields of the current row into every later
    // row of the shown sheet; earlier rows and other sheets are not touched.
    text::Status copyDown();
    // 全部刪除: asks, deletes every row of the current row's sheet, shows the last sheet.
    text::Status deleteSheet();
    // 清除空白: asks, then deletes the incomplete rows (as the form says), but for rows
    // another workstation may be filling now; shows the last sheet.
    text::Status clearBlank();
    // 消除全部記號: blanks the mark of every row of the shown sheet and shows it again.
    text::Status clearMarks();

  protected:
    SheetForm(engine::Workspace& ws, lib::Ui& ui, SheetFields fields);

    // The form's numbering.
    virtual text::Result<QByteArray> firstSheet() = 0;
    virtual text::Result<QByteArray> lastSheet() = 0;
    // Makes the first row of a sheet moved to when it has none; true when made now (the
    // row is then current).
    virtual text::Result<bool> makeSheet(const QByteArray& number) = 0;
    // Reserves a new sheet; nothing when the term's numbers are used up (nothing written).
    // The reserved first row is current.
    virtual text::Result<std::optional<QByteArray>> reserveSheet() = 0;
    // The rows of a sheet, whatever the form shows.
    virtual text::Result<std::vector<engine::RecNo>> rowsOf(const QByteArray& number) const = 0;
    // The questions of the whole-sheet delete and the clean-up.
    virtual QString askDeleteSheet(const QString& number) const = 0;
    virtual QString askClearBlank() const = 0;
    // Whether a live stored row is one the clean-up removes.
    virtual bool incomplete(const engine::RecordView& row) const = 0;
    // Whether a row may be one another workstation is filling now (the clean-up spares
    // it); rows this form added are never spared.
    virtual bool mayBeFilling(engine::RecNo n, const engine::RecordView& row) const = 0;
    // The rows this form has added (first rows of new sheets, 新增).
    virtual std::set<engine::RecNo>& added() = 0;

    QByteArray field(const char* name) const;
    // Stores bytes into a field of the current row, cut to the field's width.
    text::Status put(const char* name, QByteArrayView bytes);
    text::Status flush();
    QByteArray yrul() const;

    engine::Workspace& ws_;
    lib::Ui& ui_;
    const SheetFields fields_;
    QByteArray sheet_;
    bool edit_ = false;
    bool down_ = false;

  private:
    text::Status deleteRows(const std::vector<engine::RecNo>& rows);
};

}  // namespace lumhold::awards
