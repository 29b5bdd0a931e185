#include "attendance/gridform_parts.h"

#include "attendance/daygrid_model.h"
#include "lib/inputmask.h"
#include "shell/app_window.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>

namespace lumhold::attendance::gridform {

namespace {

// The class list's model columns: the code `cl_no`, the name, and what the closed list
// shows.
enum ClassColumn { CodeColumn, NameColumn, ShownColumn };

}  // namespace

void setUpEntryWindow(QWidget* form, const QString& title) {
    form->setWindowTitle(title);
    form->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowMinimizeButtonHint);
    form->setProperty(shell::kFormClosableProperty, false);
    form->setProperty(shell::kFormCentredProperty, true);
}

QComboBox* classList(const std::vector<GridClass>& classes) {
    auto* list = new QComboBox;
    auto* model = new QStandardItemModel(0, 3, list);
    for (const GridClass& k : classes) {
        model->appendRow({new QStandardItem(QString::fromLatin1(k.clNo)), new QStandardItem(k.name),
                          new QStandardItem(k.shown())});
    }
    auto* view = new QTableView;
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setShowGrid(false);
    list->setModel(model);
    list->setView(view);
    view->setColumnHidden(ShownColumn, true);
    view->resizeColumnsToContents();
    list->setModelColumn(ShownColumn);
    list->setFocusPolicy(Qt::ClickFocus);
    list->setMinimumContentsLength(14);
    return list;
}

QLineEdit* classBox(QWidget* form) {
    auto* box = new QLineEdit;
    box->setToolTip(seatGridText::kClassBoxTooltip);
    box->setInputMask(lib::qtInputMask(kClassBoxMask, lib::MaskPositions::Optional));
    box->setAttribute(Qt::WA_InputMethodEnabled, false);
    box->setFixedWidth(form->fontMetrics().horizontalAdvance(QStringLiteral("WWWWWW")) + 12);
    box->installEventFilter(form);
    return box;
}

void showClass(QComboBox* list, QLineEdit* box, int index, const QString& boxText) {
    {
        const QSignalBlocker block(list);
        list->setCurrentIndex(index);
    }
    if (box->text().trimmed() != boxText) {
        box->setText(boxText);
    }
}

void showDate(QSpinBox* year, QSpinBox* month, QSpinBox* day, int y, int m, int d) {
    for (QSpinBox* s : {year, month, day}) {
        s->blockSignals(true);
    }
    year->setValue(y);
    month->setValue(m);
    day->setValue(d);
    for (QSpinBox* s : {year, month, day}) {
        s->blockSignals(false);
    }
}

QLineEdit* stampBox(QWidget* form) {
    auto* box = new QLineEdit;
    box->setMaxLength(data::absence::kCodeWidth);
    box->setAttribute(Qt::WA_InputMethodEnabled, false);
    box->setFixedWidth(form->fontMetrics().horizontalAdvance(QStringLiteral("WWW")) + 12);
    return box;
}

void addStampButtons(QBoxLayout* row, QObject* context,
                     const std::function<void(const QString& code)>& chosen) {
    for (const StampButton& b : stampButtons()) {
        auto* button = new QPushButton(b.caption);
        QObject::connect(button, &QPushButton::clicked, context,
                         [chosen, code = b.code] { chosen(code); });
        row->addWidget(button);
    }
}

void addWholeDayButtons(QBoxLayout* row, QObject* context,
                        const std::function<void(WholeDay)>& pressed) {
    for (const WholeDayButton& b : wholeDayButtons()) {
        auto* button = new QPushButton(b.caption);
        QObject::connect(button, &QPushButton::clicked, context,
                         [pressed, action = b.action] { pressed(action); });
        row->addWidget(button);
    }
}

void setUpCodeGrid(QTableView* grid, DayGridModel* model, QObject* context,
                   const std::function<void(int row, int cell)>& rightClick,
                   const std::function<void(int row)>& rowChanged) {
    grid->setModel(model);
    grid->setItemDelegate(new CodeCellDelegate(grid));
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    QObject::connect(grid, &QTableView::customContextMenuRequested, context,
                     [grid, model, rightClick](const QPoint& at) {
                         const QModelIndex i = grid->indexAt(at);
                         const int cell = model->cellOfColumn(i.column());
                         if (i.isValid() && cell >= 0) {
                             rightClick(i.row(), cell);
                             model->valuesChanged();
                         }
                     });
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, context,
                     [rowChanged](const QModelIndex& now) { rowChanged(now.row()); });
}

bool leftByPerson(const QEvent* focusOut) {
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(focusOut)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

bool allowClose(QCloseEvent* event, bool& closing, const std::function<void()>& exit) {
    if (!closing) {
        if (event->spontaneous()) {
            event->ignore();
            return false;
        }
        closing = true;
        exit();
    }
    return true;
}

}  // namespace lumhold::attendance::gridform
