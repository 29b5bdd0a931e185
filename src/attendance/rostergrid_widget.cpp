#include "attendance/rostergrid_widget.h"

#include "attendance/gridform_parts.h"
#include "attendance/pedit_dialog.h"
#include "data/classcode.h"
#include "lib/window_parts.h"
#include "lib/workspace.h"
#include "text/big5.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace lumhold::attendance {

namespace T = rosterText;

namespace {

enum LeadColumn { SeatColumn, NameColumn };

}  // namespace

std::unique_ptr<QWidget> RosterGridWindow::create() {
    return create(eightPeriodDay());
}

std::unique_ptr<QWidget> RosterGridWindow::create(const DayLayout& layout) {
    engine::Workspace& ws = lib::workspace();
    lib::Ui& ui = lib::ui();
    auto holder = std::make_shared<QWidget*>(nullptr);
    text::Result<std::unique_ptr<RosterGrid>> logic =
        RosterGrid::open(layout, ws, ui, [&ws, &ui, holder](const EditorStudent& s) {
            PersonalEditorDialog::run(ws, ui, s, *holder);
        });
    if (!logic) {
        return nullptr;
    }
    auto w = std::make_unique<RosterGridWindow>(std::move(*logic));
    *holder = w.get();
    return w;
}

RosterGridWindow::RosterGridWindow(std::unique_ptr<RosterGrid> logic, QWidget* parent)
    : DayEntryWindow(parent), logic_(std::move(logic)) {
    lib::setUpEntryWindow(this, T::kWindowTitle);
    build();
    refresh();
}

RosterGridWindow::~RosterGridWindow() = default;

void RosterGridWindow::build() {
    auto* top = new QHBoxLayout;
    DayNavigation::Actions actions =
        dayActions(*logic_, [this](const text::Status& s) { refresh(s); });
    // Enter leaves the class box, which loads the typed class, as in the seat grid.
    actions.enterInClassBox = [this] { focusNextChild(); };
    nav_ = new DayNavigation(
        this, logic_->classes(),
        {{seatGridText::kYearLabel, seatGridText::kMonthLabel, seatGridText::kDayLabel,
          T::kYearTooltip, T::kMonthTooltip, T::kDayTooltip},
         Qt::WheelFocus},
        std::move(actions), closing_);
    nav_->addClassPart(top);
    nav_->addSteps(top);
    nav_->addDate(top);
    nav_->addLoad(top);
    periods_ = new QLineEdit;
    periods_->setReadOnly(true);
    periods_->setToolTip(T::kPeriodCountTooltip);
    periods_->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("000")) + 12);
    top->addWidget(periods_);
    top->addStretch();

    auto* options = new QHBoxLayout;
    auto box = [&](const QString& caption, const QString& tip, auto action) {
        auto* b = new QCheckBox(caption);
        b->setToolTip(tip);
        connect(b, &QCheckBox::toggled, this, action);
        options->addWidget(b);
        return b;
    };
    judge_ =
        box(T::kJudge, T::kJudgeTooltip, [this](bool on) { refresh(logic_->setJudgePeriods(on)); });
    abcd_ = box(T::kAbcd, T::kAbcdTooltip, [this](bool on) { refresh(logic_->setAutoAbcd(on)); });
    autoSave_ =
        box(T::kAutoSave, T::kAutoSaveTooltip, [this](bool on) { logic_->setAutoSave(on); });
    autoLoad_ =
        box(T::kAutoLoad, T::kAutoLoadTooltip, [this](bool on) { logic_->setAutoLoad(on); });
    for (int i = 0; i < 4; ++i) {
        slots_[static_cast<std::size_t>(i)] =
            box(T::slotBoxes()[static_cast<std::size_t>(i)],
                T::slotBoxTooltips()[static_cast<std::size_t>(i)],
                [this, i](bool on) { refresh(logic_->setSlotBox(i, on)); });
    }
    // A form without extra-slot cells has nothing for these boxes to choose; the
    // nine-period form has 早升午降 but no slot boxes for its whole-day buttons.
    const DayLayout& shape = logic_->layout();
    if (!shape.hasSlots()) {
        abcd_->hide();
    }
    if (!shape.hasSlots() || shape.options == DayLayout::Options::JudgeStoredOnExit) {
        for (QCheckBox* b : slots_) {
            b->hide();
        }
    }
    options->addStretch();
    gridform::addToolButtons(options, this,
                             {[this] { refresh(logic_->cleanUp()); },
                              [this] { refresh(logic_->rebuildTimetable()); },
                              [this] { refresh(logic_->checkTimetable()); }});

    auto* codes = new QHBoxLayout;
    codes->addWidget(new QLabel(entryText::kStampLabel));
    chosen_ = gridform::stampBox(this);
    connect(chosen_, &QLineEdit::textEdited, this,
            [this](const QString& t) { logic_->setChosenCode(t); });
    codes->addWidget(chosen_);
    gridform::addStampButtons(codes, this, [this](const QString& code) {
        logic_->setChosenCode(code);
        refresh();
    });
    codes->addSpacing(12);
    codes->addWidget(new QLabel(entryText::kWholeDayLabel));
    gridform::addWholeDayButtons(codes, this, [this](WholeDay action) {
        logic_->wholeDay(action);
        refresh();
    });
    codes->addStretch();

    model_ = new DayGridModel(*this, this, logic_->layout());
    grid_ = new QTableView;
    gridform::setUpCodeGrid(
        grid_, model_, this, [this](int row, int cell) { logic_->rightClick(row, cell); },
        [this](int row) { logic_->setCurrentRow(row); });
    // A dozen seats in view at the opening size, whatever size the window is opened at.
    grid_->setMinimumHeight(grid_->horizontalHeader()->sizeHint().height() +
                            12 * grid_->verticalHeader()->defaultSectionSize() +
                            grid_->horizontalScrollBar()->sizeHint().height() +
                            2 * grid_->frameWidth());
    connect(grid_, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        if (model_->cellOfColumn(i.column()) < 0) {
            refresh(logic_->openEditor(i.row()));
        }
    });

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    exit_ = new QPushButton(T::kExit);
    exit_->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    connect(exit_, &QPushButton::clicked, this, [this] { pressExit(); });
    bottom->addWidget(exit_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(options);
    layout->addLayout(codes);
    layout->addWidget(grid_);
    layout->addLayout(bottom);
    resize(900, 560);
}

void RosterGridWindow::refresh(const text::Status&) {
    // Nothing shows in the list until a class is chosen.
    nav_->show(logic_->currentClass(), logic_->classBox(), logic_->spinYear(), logic_->spinMonth(),
               logic_->spinDay(), logic_->weekday());
    periods_->setText(QString::number(logic_->periodCount()));
    const std::pair<QCheckBox*, bool> boxes[] = {
        {judge_, logic_->judgePeriods()}, {abcd_, logic_->autoAbcd()},
        {autoSave_, logic_->autoSave()},  {autoLoad_, logic_->autoLoad()},
        {slots_[0], logic_->slotBox(0)},  {slots_[1], logic_->slotBox(1)},
        {slots_[2], logic_->slotBox(2)},  {slots_[3], logic_->slotBox(3)},
    };
    for (const auto& [b, on] : boxes) {
        const QSignalBlocker block(b);
        b->setChecked(on);
    }
    if (chosen_->text() != logic_->chosenCode()) {
        chosen_->setText(logic_->chosenCode());
    }
    if (shownVersion_ != logic_->version()) {
        shownVersion_ = logic_->version();
        const int row = logic_->currentRow();
        model_->reload();
        if (row >= 0) {
            grid_->setCurrentIndex(model_->index(row, model_->columnCount() > 2 ? 2 : 0));
        }
    }
}

int RosterGridWindow::rowCount() const {
    return static_cast<int>(logic_->rows().size());
}

QString RosterGridWindow::leadHeading(int column) const {
    return column == SeatColumn ? T::kSeatHeading : T::kNameHeading;
}

QString RosterGridWindow::leadText(int row, int column) const {
    const RosterRow& r = logic_->rows()[static_cast<std::size_t>(row)];
    return column == SeatColumn ? QString::fromLatin1(r.seat) : r.shownName();
}

QString RosterGridWindow::leadTooltip(int) const {
    return T::kEditorTooltip;
}

QString RosterGridWindow::cellText(int row, int cell) const {
    return logic_->rows()[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(cell)];
}

void RosterGridWindow::setCell(int row, int cell, const QString& text) {
    logic_->setCell(row, cell, text);
    shownVersion_ = logic_->version();
}

void RosterGridWindow::leaveCell(int row, int cell) {
    logic_->leaveCell(row, cell);
}

text::Status RosterGridWindow::exitForm() {
    return logic_->exit();
}

}  // namespace lumhold::attendance
