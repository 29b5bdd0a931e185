#include "attendance/gridform_parts.h"

#include "attendance/cleanup.h"
#include "attendance/daygrid_model.h"
#include "attendance/timetable.h"
#include "lib/window_parts.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>

namespace lumhold::attendance::gridform {

QComboBox* classList(const std::vector<GridClass>& classes) {
    std::vector<lib::ListedClass> listed;
    listed.reserve(classes.size());
    for (const GridClass& k : classes) {
        listed.push_back({QString::fromLatin1(k.clNo), k.name, k.shown()});
    }
    return lib::classList(listed);
}

QLineEdit* classBox(QWidget* form, QObject* watcher) {
    return lib::classBox(form, kClassBoxMask, seatGridText::kClassBoxTooltip, watcher);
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

void addToolButtons(QBoxLayout* row, QWidget* context, const ToolActions& actions) {
    const auto add = [&](const QString& caption, const QString& tip,
                         const std::function<void()>& action) {
        auto* b = new QPushButton(caption);
        b->setToolTip(tip);
        QObject::connect(b, &QPushButton::clicked, context, action);
        row->addWidget(b);
        return b;
    };
    add(cleanupText::kButton, cleanupText::kTooltip, actions.cleanUp)
        ->setIcon(context->style()->standardIcon(QStyle::SP_TrashIcon));
    add(timetableText::kRebuildButton, timetableText::kRebuildTooltip, actions.rebuildTimetable);
    add(timetableText::kCheckButton, timetableText::kCheckTooltip, actions.checkTimetable);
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

}  // namespace lumhold::attendance::gridform
