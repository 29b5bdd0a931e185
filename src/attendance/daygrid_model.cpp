#include "attendance/daygrid_model.h"

#include <QLineEdit>

namespace lumhold::attendance {

DayGridModel::DayGridModel(DayGridSource& source, QObject* parent, const DayLayout& layout)
    : QAbstractTableModel(parent), source_(source), layout_(layout) {}

int DayGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : source_.rowCount();
}

int DayGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : source_.leadColumns() + layout_.cellCount();
}

int DayGridModel::cellOfColumn(int column) const {
    const int c = column - source_.leadColumns();
    return c >= 0 && c < layout_.cellCount() ? c : -1;
}

QVariant DayGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    const int cell = cellOfColumn(index.column());
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        return cell < 0 ? source_.leadText(index.row(), index.column())
                        : source_.cellText(index.row(), cell);
    }
    if (role == Qt::ToolTipRole && cell < 0) {
        const QString tip = source_.leadTooltip(index.column());
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    if (role == Qt::TextAlignmentRole && cell >= 0) {
        return int(Qt::AlignCenter);
    }
    if (role == Qt::BackgroundRole && cell >= 0) {
        const QColor c = source_.cellBackground(cell);
        return c.isValid() ? QVariant(c) : QVariant();
    }
    return {};
}

QVariant DayGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    const int cell = cellOfColumn(section);
    return cell < 0 ? source_.leadHeading(section)
                    : layout_.heading(cell);
}

Qt::ItemFlags DayGridModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    const int cell = cellOfColumn(index.column());
    if (cell >= 0 || source_.leadEditable(index.column())) {
        f |= Qt::ItemIsEditable;
    }
    return f;
}

bool DayGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole) {
        return false;
    }
    const int cell = cellOfColumn(index.column());
    if (cell < 0) {
        if (!source_.setLead(index.row(), index.column(), value.toString())) {
            return false;
        }
    } else {
        source_.setCell(index.row(), cell, value.toString());
    }
    emit dataChanged(index, index);
    if (cell >= 0) {
        source_.leaveCell(index.row(), cell);
    }
    return true;
}

void DayGridModel::reload() {
    beginResetModel();
    endResetModel();
}

void DayGridModel::valuesChanged() {
    if (rowCount() > 0) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
}

QWidget* CodeCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
    QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setMaxLength(data::absence::kCodeWidth);
        // Codes are letters: no Chinese input method in a code cell.
        e->setAttribute(Qt::WA_InputMethodEnabled, false);
        QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            const int at = e->cursorPosition();
            e->setText(t.toUpper());
            e->setCursorPosition(at);
        });
    }
    return w;
}

}  // namespace lumhold::attendance
