#include "awards/sheetform_window.h"

#include "awards/sheet.h"
#include "lib/inputmask.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace lumhold::awards {

using lib::SltBtn;

SheetFormWindow::SheetFormWindow(engine::Workspace& ws, const QString& alias,
                                 std::unique_ptr<SheetForm> form)
    : BasForm1(ws, alias), form_(std::move(form)) {}

SheetFormWindow::~SheetFormWindow() {
    // A box still open is left as the window goes: no check of it on a logic already gone.
    if (grid_ != nullptr) {
        grid_->onLeft = nullptr;
        grid_->onDoubleClick = nullptr;
    }
}

QPushButton* SheetFormWindow::button(const QString& caption) const {
    for (QPushButton* b : buttons_) {
        if (b->text() == caption) {
            return b;
        }
    }
    return nullptr;
}

void SheetFormWindow::addNumberRow(const std::function<void(QHBoxLayout*)>& extras) {
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(sheetText::kNumberLabel, body()));
    number_ = new QLineEdit(body());
    number_->setObjectName(QStringLiteral("number"));
    number_->setReadOnly(true);
    number_->setToolTip(sheetText::kNumberTip);
    number_->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000000000")));
    top->addWidget(number_);
    if (extras) {
        extras(top);
    }
    direction_ = new QToolButton(body());
    direction_->setText(QStringLiteral("⏎"));
    direction_->setToolTip(sheetText::kDirectionTip);
    arrow_ = new QToolButton(body());
    arrow_->setAutoRaise(true);
    const auto flip = [this] {
        form_->toggleDirection();
        showDirection();
    };
    connect(direction_, &QToolButton::clicked, this, flip);
    connect(arrow_, &QToolButton::clicked, this, flip);
    top->addWidget(direction_);
    top->addWidget(arrow_);
    top->addStretch(1);
    static_cast<QVBoxLayout*>(body()->layout())->addLayout(top);
}

void SheetFormWindow::addGrid(SheetGrid* grid, const std::vector<int>& widths) {
    grid_ = grid;
    grid_->setToolTip(sheetText::kGridTip);
    body()->layout()->addWidget(grid_);
    connect(grid_, &lib::CursorGrid::rowPicked, this,
            [this] { number_->setText(QString::fromLatin1(form_->sheet())); });
    for (int c = 0; c < int(widths.size()); ++c) {
        grid_->setColumnWidth(c, fontMetrics().horizontalAdvance(QLatin1Char('0')) * widths[size_t(c)] + 12);
    }
    commands_ = new QGridLayout;
}

QPushButton* SheetFormWindow::addCommand(const QString& caption, const QString& tip, int row,
                                         int column, std::function<void()> action) {
    auto* b = new QPushButton(caption, body());
    b->setToolTip(tip);
    connect(b, &QPushButton::clicked, this, std::move(action));
    commands_->addWidget(b, row, column);
    buttons_.push_back(b);
    return b;
}

void SheetFormWindow::endCommands() {
    static_cast<QVBoxLayout*>(body()->layout())->addLayout(commands_);
}

void SheetFormWindow::addMoves(const QString& name, std::function<bool(const QString&)> find) {
    const auto after = [this](const text::Status&) { refreshForm(); };
    lib::RecordBtnGroup* moves = addNavigationGroup(name);
    lib::RecordBtn& nav = moves->logic();
    nav.setAction(lib::RecordBtn::First, [=, this] { after(form_->first()); });
    nav.setAction(lib::RecordBtn::Previous, [=, this] { after(form_->previous()); });
    nav.setAction(lib::RecordBtn::Next, [=, this] { after(form_->next()); });
    nav.setAction(lib::RecordBtn::Last, [=, this] { after(form_->last()); });
    const QString tips[] = {sheetText::kFirstTip, sheetText::kPreviousTip, sheetText::kNextTip,
                            sheetText::kLastTip};
    for (int i = 0; i < lib::RecordBtn::kCount; ++i) {
        moves->button(lib::RecordBtn::Id(i))->setToolTip(tips[i]);
    }

    search_ = addSearchBox(name);
    search_->logic().prompt = sheetText::kQueryPrompt;
    search_->logic().inputMask = lib::qtInputMask(u"999999", lib::MaskPositions::Optional);
    search_->logic().setStartAction([this, find = std::move(find)] {
        if (find(search_->logic().text)) {
            search_->logic().hide();
        }
        refreshForm();
        syncStates();
    });
}

void SheetFormWindow::addActions(std::function<void()> addRow, int firstColumn,
                                 std::function<void()> deleteRow, std::function<void()> print) {
    SltBtn& actions = *frame().actions();
    actions.setAction(SltBtn::New, [this, addRow = std::move(addRow), firstColumn] {
        addRow();
        if (frame().actions()->mode == 0) {
            toggleMode();
        }
        refreshForm();
        const int row = grid_->model()->currentRow();
        if (row >= 0) {
            grid_->reenter(row, firstColumn);
        }
    });
    actions.setAction(SltBtn::Edit, [this] { toggleMode(); });
    actions.setAction(SltBtn::Delete, [this, deleteRow = std::move(deleteRow)] {
        deleteRow();
        refreshForm();
    });
    actions.setAction(SltBtn::Query, [this] { search_->logic().showBox(); });
    actions.setAction(SltBtn::Print, std::move(print));
    sltbtn1()->button(SltBtn::Query)->setToolTip(sheetText::kQueryTip);
    sltbtn1()->button(SltBtn::Print)->setToolTip(sheetText::kPrintTip);
}

void SheetFormWindow::toggleMode() {
    frame().actions()->toggleMode();
    const bool edit = frame().actions()->mode == 1;
    form_->setEditMode(edit);
    grid_->setEditable(edit);
    if (edit) {
        frame().actions()->setEnabled(SltBtn::New, true);
    }
    for (QPushButton* b : buttons_) {
        b->setEnabled(true);
    }
    syncStates();
}

void SheetFormWindow::showDirection() {
    const bool down = form_->enterDown();
    grid_->setEnterDown(down);
    arrow_->setText(down ? QStringLiteral("↓") : QStringLiteral("→"));
    arrow_->setToolTip(down ? sheetText::kDownTip : sheetText::kRightTip);
}

void SheetFormWindow::refreshForm() {
    if (number_ == nullptr || grid_ == nullptr) {
        return;  // still being built
    }
    number_->setText(QString::fromLatin1(form_->sheet()));
    BasForm1::refreshForm();
    grid_->viewport()->update();
}

void SheetFormWindow::reshow() {
    (void)form_->reshow();
    refreshForm();
}

}  // namespace lumhold::awards
