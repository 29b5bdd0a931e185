// The general browse window: a grid over the rows of a table in the order the person
// sees them, one column per field, every cell editable in place. The export dialog
// shows it over the current table and over a chosen table file; later forms show it
// over any cursor. A changed cell reaches the table when the person leaves it.
//
//     showBrowse(*workspace.current());  // returns when the person closes the window
//
// The window shows the rows the cursor lets through (its filter, its order, deleted
// rows never) as they were when it opened, and follows the cursor's record: the row
// the person is on is the cursor's current record, as it stays after the window
// closes. A change is written through the cursor, so its tags stay current and a
// view passes it on to its source table.
//
// What a cell shows and takes, by field type:
//   text      the Big5 text with its trailing blanks; at most the field's width in bytes,
//             and only characters Big5 holds
//   number    the stored digits without the blanks before them; a number that fits
//   date      the ROC date 115/03/15 (typed also as 15/3/15); blanks for none
//   logical   T or F (typed T, Y, F or N in either case; blank is F)
//   memo      "memo" when empty, "Memo" when it holds something (not edited here)
// A value the field cannot take is refused in a stop box (title "訊息視窗") and the
// cell keeps what it held.
#pragma once

#include "engine/cursor.h"
#include "lib/cursor_model.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QStyledItemDelegate>

class QLineEdit;
class QValidator;

#include <functional>
#include <memory>
#include <vector>

class QTableView;

namespace lumhold::lib {

// The text a cell shows for field `field` of record n (the rules above). A stored value
// that cannot be read (bytes that are no Big5 character, a damaged number) shows as
// its bytes in Latin-1 so the person still sees something to mend.
QString browseText(const engine::Table& table, engine::RecNo n, int field);
// True for the fields a cell edits: every type but the memo types.
bool browseEditable(const engine::Table& table, int field);
// Stores the typed text into field `field` of record n through the cursor, which goes to
// that record; written at once and flushed. InvalidArgument, in words for the person,
// for text the field cannot take, naming the box by `caption` (its label or column
// heading as the person reads it; the field's name when empty); the engine's own error
// when the write fails.
text::Status browseWrite(engine::Cursor& cursor, engine::RecNo n, int field, const QString& typed,
                         const QString& caption = {});

// What a box or cell over a field of `def` takes as it is typed: text at most the
// field's width in Big5 bytes and only characters Big5 holds; a number its digits, one
// point and a leading sign within the field's width; a date digits, "/" and blanks;
// a logical one of T, F, Y and N. Owned by `parent`.
QValidator* fieldValidator(const engine::FieldDef& def, QObject* parent);
// Gives `box` the field's validator and holds it to it for what the input method hands
// over too (which a validator does not see): the part of an entry the field cannot hold
// is cut off, the text already in the box kept.
void limitTyping(QLineEdit* box, const engine::FieldDef& def);

// The grid's model: the grid forms' model over the cursor (cursor_model.h) with one
// text column per field, headers the field names in lower case; logical fields show
// as T or F. The rows are those read at construction (or the last reload()); setData
// stores through browseWrite and shows a refusal in a stop box.
class BrowseModel : public CursorModel {
    Q_OBJECT
  public:
    explicit BrowseModel(engine::Cursor& cursor, QObject* parent = nullptr);

    engine::Cursor& cursor() const { return *CursorModel::cursor(); }
    const engine::Table& table() const { return cursor().table(); }
    // The record shown in a row.
    engine::RecNo recordAt(int row) const { return cache().recordAt(row); }
    // The row that shows record n, or -1.
    int rowOf(engine::RecNo n) const { return cache().rowOf(n); }
};

// Limits typing in a cell to what its field takes (fieldValidator), under the column's
// input mask when it has one (GridColumn::mask).
class BrowseDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    // A masked box shows the field without its trailing blanks, all of it selected, so
    // what is typed takes its place: the blanks of an empty field would fill every
    // position of the mask and the box would take no key.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
};

// The window: modal, the grid filling it, the alias as its caption.
class BrowseWindow : public QDialog {
    Q_OBJECT
  public:
    explicit BrowseWindow(engine::Cursor& cursor, QWidget* parent = nullptr);
    QTableView* grid() const { return grid_; }
    BrowseModel* model() const { return model_; }

  private:
    BrowseModel* model_;
    QTableView* grid_;
};

// Shows the browse window over the cursor and returns when the person closes it. A
// cursor whose rows cannot be read gives a stop box instead.
void showBrowse(engine::Cursor& cursor);

// For tests: while it lives, showBrowse() calls `onShow` instead of showing a window,
// and the alias and the rows of every browse are kept in `shown`.
class ScopedBrowseRecorder {
  public:
    struct Shown {
        QString alias;
        std::vector<engine::RecNo> records;
    };
    explicit ScopedBrowseRecorder(std::function<void(engine::Cursor&)> onShow = {});
    ~ScopedBrowseRecorder();
    ScopedBrowseRecorder(const ScopedBrowseRecorder&) = delete;
    ScopedBrowseRecorder& operator=(const ScopedBrowseRecorder&) = delete;

    std::function<void(engine::Cursor&)> onShow;
    std::vector<Shown> shown;
};

}  // namespace lumhold::lib
