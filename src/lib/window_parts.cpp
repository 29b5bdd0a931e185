#include "lib/window_parts.h"

#include "lib/inputmask.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QToolButton>

#include <algorithm>

namespace lumhold::lib {

// --- windows ------------------------------------------------------------------------

void dropCloseBox(QWidget* form, MinimiseButton minimise) {
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (minimise == MinimiseButton::With) {
        flags |= Qt::WindowMinimizeButtonHint;
    }
    form->setWindowFlags(flags);
    form->setProperty(kFormClosableProperty, false);
}

void centreInArea(QWidget* form) {
    form->setProperty(kFormCentredProperty, true);
}

void setUpEntryWindow(QWidget* form, const QString& title) {
    form->setWindowTitle(title);
    dropCloseBox(form, MinimiseButton::With);
    centreInArea(form);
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

// --- the two-column code drop-down --------------------------------------------------

void setUpCodeDropDown(QComboBox* box, QStandardItemModel* model, int shownColumn) {
    auto* view = new QTableView(box);
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setShowGrid(false);
    box->setModel(model);
    box->setView(view);
    // Columns past code and name are the caller's (what the closed box shows, say). They
    // are kept at no width rather than hidden: the box measures its popup by the rows of
    // the column it shows, and a hidden column's rows measure nothing, which opened the
    // list as an empty strip.
    view->resizeColumnsToContents();
    view->horizontalHeader()->setMinimumSectionSize(0);
    for (int c = 2; c < model->columnCount(); ++c) {
        view->setColumnWidth(c, 0);
    }
    box->setModelColumn(shownColumn);
}

QComboBox* codeDropDown(const std::vector<QStringList>& rows, int shownColumn, QWidget* parent) {
    auto* box = new QComboBox(parent);
    int columns = 2;
    for (const QStringList& r : rows) {
        columns = std::max(columns, int(r.size()));
    }
    auto* model = new QStandardItemModel(0, columns, box);
    for (const QStringList& r : rows) {
        QList<QStandardItem*> cells;
        for (const QString& cell : r) {
            cells << new QStandardItem(cell);
        }
        model->appendRow(cells);
    }
    setUpCodeDropDown(box, model, shownColumn);
    return box;
}

// --- classes ------------------------------------------------------------------------

QComboBox* classList(const std::vector<ListedClass>& classes) {
    // The model's columns: the code `cl_no`, the name, and what the closed list shows.
    enum { ShownColumn = 2 };
    auto* list = new QComboBox;
    auto* model = new QStandardItemModel(0, 3, list);
    for (const ListedClass& k : classes) {
        model->appendRow(
            {new QStandardItem(k.code), new QStandardItem(k.name), new QStandardItem(k.shown)});
    }
    setUpCodeDropDown(list, model, ShownColumn);
    list->setFocusPolicy(Qt::ClickFocus);
    list->setMinimumContentsLength(14);
    return list;
}

QLineEdit* classBox(QWidget* form, QStringView mask, const QString& tooltip, QObject* watcher) {
    auto* box = new QLineEdit;
    box->setToolTip(tooltip);
    box->setInputMask(qtInputMask(mask, MaskPositions::Optional));
    box->setAttribute(Qt::WA_InputMethodEnabled, false);
    box->setFixedWidth(form->fontMetrics().horizontalAdvance(QStringLiteral("WWWWWW")) + 12);
    if (watcher != nullptr) {
        box->installEventFilter(watcher);
    }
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

ClassSteps addClassSteps(QBoxLayout* row, QObject* context, const QString& previousTip,
                         const QString& nextTip, const std::function<void()>& previous,
                         const std::function<void()>& next) {
    auto arrow = [&](QStyle::StandardPixmap icon, const QString& tip,
                     const std::function<void()>& action) {
        auto* b = new QToolButton;
        row->addWidget(b);
        b->setIcon(b->style()->standardIcon(icon));
        b->setToolTip(tip);
        QObject::connect(b, &QToolButton::clicked, context, [action] { action(); });
        return b;
    };
    ClassSteps steps;
    steps.previous = arrow(QStyle::SP_ArrowLeft, previousTip, previous);
    steps.next = arrow(QStyle::SP_ArrowRight, nextTip, next);
    return steps;
}

// --- ROC dates ----------------------------------------------------------------------

QSpinBox* fullYearSpinner(QWidget* parent) {
    auto* s = new QSpinBox(parent);
    s->setRange(text::kFirstFullRocYear, text::kLastFullRocYear);
    return s;
}

void RocDateBoxes::show(int y, int m, int d) const {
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

RocDateBoxes addRocDateBoxes(QBoxLayout* row, QObject* context, const RocDateTexts& texts,
                             Qt::FocusPolicy focus, const std::function<void()>& changed) {
    auto spinner = [&](const QString& label, const QString& tip, QSpinBox* s) {
        row->addWidget(new QLabel(label));
        if (!tip.isEmpty()) {
            s->setToolTip(tip);
        }
        s->setKeyboardTracking(false);
        s->setFocusPolicy(focus);
        QObject::connect(s, &QSpinBox::valueChanged, context, [changed] { changed(); });
        row->addWidget(s);
        return s;
    };
    RocDateBoxes boxes;
    boxes.year = spinner(texts.year, texts.yearTip, fullYearSpinner());
    auto* month = new QSpinBox;
    month->setRange(1, 12);
    boxes.month = spinner(texts.month, texts.monthTip, month);
    auto* day = new QSpinBox;
    day->setRange(1, 31);
    boxes.day = spinner(texts.day, texts.dayTip, day);
    return boxes;
}

}  // namespace lumhold::lib
