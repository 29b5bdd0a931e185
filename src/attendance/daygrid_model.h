// The grid model of the two forms that show days of codes in twelve cells (the roster
// grid and the personal attendance editor): a few leading columns of their own (seat and
// name, or the date), then the cells 早修 .. 降旗. The model holds nothing: it asks its
// source for every value and hands every edit to it, and a cell edited in place is
// "left" when its editor closes.
#pragma once

#include "attendance/entrycodes.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QStyledItemDelegate>

namespace lumhold::attendance {

class DayGridSource {
  public:
    virtual ~DayGridSource() = default;
    virtual int rowCount() const = 0;
    virtual int leadColumns() const = 0;
    virtual QString leadHeading(int column) const = 0;
    virtual QString leadText(int row, int column) const = 0;
    virtual QString leadTooltip(int /*column*/) const { return {}; }
    virtual bool leadEditable(int /*column*/) const { return false; }
    // Stores a typed lead value; false when it was refused (the source has said why).
    virtual bool setLead(int /*row*/, int /*column*/, const QString& /*text*/) { return false; }
    virtual QString cellText(int row, int cell) const = 0;
    virtual void setCell(int row, int cell, const QString& text) = 0;
    virtual void leaveCell(int row, int cell) = 0;
    // The background of a code cell's column; an invalid colour for the grid's own.
    virtual QColor cellBackground(int /*cell*/) const { return {}; }
};

class DayGridModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    // The code cells of `layout` follow the lead columns.
    explicit DayGridModel(DayGridSource& source, QObject* parent = nullptr,
                          const DayLayout& layout = eightPeriodDay());

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // The code cell a column shows, or -1 for a leading column.
    int cellOfColumn(int column) const;
    // Everything may have changed.
    void reload();
    // The values changed, the rows did not.
    void valuesChanged();

  private:
    DayGridSource& source_;
    const DayLayout& layout_;
};

// Code cells take two characters, turned to capitals as they are typed.
class CodeCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
};

}  // namespace lumhold::attendance
