// The general browse window: a grid over the rows of a table in the order the person
// sees them, one column per field, every cell editable in place. The export dialog
// shows it over the current table and over a chosen table file; later forms show it
// over any cursor. A changed cell reaches the table when the person leaves it.
//
//     RowListBrowse rows(*table, engine::allLiveRows(*table), QStringLiteral("deptno"));
//     showBrowse(rows);  // returns when the person closes the window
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

#include "engine/table.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QStyledItemDelegate>

#include <functional>
#include <memory>
#include <vector>

class QTableView;

namespace lumhold::lib {

// The rows a browse window shows: a table and its records in the order seen.
class BrowseRows {
  public:
    virtual ~BrowseRows() = default;
    virtual engine::Table& table() = 0;
    virtual int count() const = 0;
    // The record shown in row i (0-based).
    virtual engine::RecNo recordAt(int i) const = 0;
    // The window's caption: the table's alias.
    virtual QString title() const = 0;
};

// Given records of a table, in the order given.
class RowListBrowse : public BrowseRows {
  public:
    RowListBrowse(engine::Table& table, std::vector<engine::RecNo> rows, QString title);
    engine::Table& table() override { return table_; }
    int count() const override { return int(rows_.size()); }
    engine::RecNo recordAt(int i) const override { return rows_[size_t(i)]; }
    QString title() const override { return title_; }

  private:
    engine::Table& table_;
    std::vector<engine::RecNo> rows_;
    QString title_;
};

// The text a cell shows for field `field` of record n (the rules above). A stored value
// that cannot be read (bytes that are no Big5 character, a damaged number) shows as
// its bytes in Latin-1 so the person still sees something to mend.
QString browseText(const engine::Table& table, engine::RecNo n, int field);
// True for the fields a cell edits: every type but the memo types.
bool browseEditable(const engine::Table& table, int field);
// Puts the typed text into field `field` of `record` by the rules above (the record is
// not written). InvalidArgument, in words for the person, for text the field cannot take.
text::Status browseSetField(engine::Record& record, int field, const QString& typed);
// Stores the typed text into field `field` of record n, at once and flushed.
// InvalidArgument, in words for the person, for text the field cannot take; the table's
// own error when the write fails.
text::Status browseWrite(engine::Table& table, engine::RecNo n, int field, const QString& typed);

// The grid's model: rows of BrowseRows, columns the fields, headers the field names in
// lower case. setData stores through browseWrite and shows a refusal in a stop box.
class BrowseModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit BrowseModel(BrowseRows& rows, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    engine::Table& table() const { return rows_.table(); }
    // The table field shown in a column.
    int fieldOf(int column) const { return fields_[size_t(column)]; }

  private:
    BrowseRows& rows_;
    std::vector<int> fields_;
};

// Limits typing in a text cell to the field's width in Big5 bytes.
class BrowseDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
};

// The window: modal, the grid filling it, the alias as its caption.
class BrowseWindow : public QDialog {
    Q_OBJECT
  public:
    explicit BrowseWindow(BrowseRows& rows, QWidget* parent = nullptr);
    QTableView* grid() const { return grid_; }
    BrowseModel* model() const { return model_; }

  private:
    BrowseModel* model_;
    QTableView* grid_;
};

// Shows the browse window over `rows` and returns when the person closes it.
void showBrowse(BrowseRows& rows);

// For tests: while it lives, showBrowse() calls `onShow` instead of showing a window,
// and the caption and records of every browse are kept in `shown`.
class ScopedBrowseRecorder {
  public:
    struct Shown {
        QString title;
        std::vector<engine::RecNo> records;
    };
    explicit ScopedBrowseRecorder(std::function<void(BrowseRows&)> onShow = {});
    ~ScopedBrowseRecorder();
    ScopedBrowseRecorder(const ScopedBrowseRecorder&) = delete;
    ScopedBrowseRecorder& operator=(const ScopedBrowseRecorder&) = delete;

    std::function<void(BrowseRows&)> onShow;
    std::vector<Shown> shown;
};

}  // namespace lumhold::lib
