#include "awards/award_window.h"

#include "data/award.h"
#include "lib/browse.h"
#include "lib/inputmask.h"
#include "lib/workspace.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace lumhold::awards {

using lib::SltBtn;

namespace {

std::vector<lib::GridColumn> gridColumns() {
    std::vector<lib::GridColumn> out;
    for (const AwardColumn& c : awardColumns()) {
        out.push_back({c.field, c.heading, lib::GridColumn::Text, !c.readOnly, c.mask});
    }
    return out;
}

}  // namespace

std::unique_ptr<QWidget> AwardWindow::create() {
    engine::Workspace& ws = lib::workspace();
    text::Result<std::unique_ptr<AwardEntry>> logic = AwardEntry::open(ws, lib::ui());
    if (!logic) {
        return nullptr;
    }
    return std::make_unique<AwardWindow>(ws, std::move(*logic));
}

AwardWindow::AwardWindow(engine::Workspace& ws, std::unique_ptr<AwardEntry> logic)
    : BasForm1(ws, QString::fromLatin1(data::award::kTable)), logic_(std::move(logic)) {
    setObjectName(QStringLiteral("award"));
    setWindowTitle(awardText::kCaption);
    build();
    refreshForm();
    syncStates();
}

AwardWindow::~AwardWindow() {
    grid_->onLeft = nullptr;
    grid_->onDoubleClick = nullptr;
}

QPushButton* AwardWindow::button(const QString& caption) const {
    for (QPushButton* b : buttons_) {
        if (b->text() == caption) {
            return b;
        }
    }
    return nullptr;
}

void AwardWindow::build() {
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(sheetText::kNumberLabel, body()));
    number_ = new QLineEdit(body());
    number_->setObjectName(QStringLiteral("number"));
    number_->setReadOnly(true);
    number_->setToolTip(sheetText::kNumberTip);
    number_->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000000000")));
    top->addWidget(number_);
    direction_ = new QToolButton(body());
    direction_->setText(QStringLiteral("⏎"));
    direction_->setToolTip(sheetText::kDirectionTip);
    arrow_ = new QToolButton(body());
    arrow_->setAutoRaise(true);
    const auto flip = [this] {
        logic_->toggleDirection();
        showDirection();
    };
    connect(direction_, &QToolButton::clicked, this, flip);
    connect(arrow_, &QToolButton::clicked, this, flip);
    top->addWidget(direction_);
    top->addWidget(arrow_);
    top->addStretch(1);
    static_cast<QVBoxLayout*>(body()->layout())->addLayout(top);

    grid_ = new SheetGrid(workspace(), QString::fromLatin1(data::award::kTable), gridColumns(), body());
    grid_->setToolTip(sheetText::kGridTip);
    grid_->onLeft = [this](int column, const QString& typed) {
        return logic_->leaveCell(column, typed) == Leave::MoveOn;
    };
    body()->layout()->addWidget(grid_);
    const int widths[] = {3, 6, 9, 3, 9, 9, 10, 10, 24, 16, 10, 16, 20};
    for (int c = 0; c < int(std::size(widths)); ++c) {
        grid_->setColumnWidth(c, fontMetrics().horizontalAdvance(QLatin1Char('0')) * widths[c] + 12);
    }

    auto* commands = new QGridLayout;
    const auto add = [&](const QString& caption, const QString& tip, int col,
                         std::function<void()> action) {
        auto* b = new QPushButton(caption, body());
        b->setToolTip(tip);
        connect(b, &QPushButton::clicked, this, std::move(action));
        commands->addWidget(b, 0, col);
        buttons_.push_back(b);
        return b;
    };
    const auto after = [this](const text::Status&) { refreshForm(); };
    add(sheetText::kNewSheet, awardText::kNewSheetTip, 0, [=, this] { after(logic_->newSheet()); });
    add(sheetText::kDeleteSheet, awardText::kDeleteSheetTip, 1, [=, this] {
        after(logic_->deleteSheet());
        grid_->setFocus();
    });
    add(sheetText::kClearBlank, awardText::kClearBlankTip, 2, [=, this] { after(logic_->clearBlank()); });
    add(sheetText::kCopyDown, sheetText::kCopyDownTip, 3, [=, this] {
        after(logic_->copyDown());
        grid_->setFocus();
    });
    add(QStringLiteral("消除記號"), sheetText::kClearMarksTip, 4, [=, this] { after(logic_->clearMarks()); });
    add(QStringLiteral("流覽"), sheetText::kBrowseTip, 5, [this] {
        lib::showBrowse(logic_->award());
        reshow();
    });
    static_cast<QVBoxLayout*>(body()->layout())->addLayout(commands);

    lib::RecordBtnGroup* moves = addNavigationGroup(QStringLiteral("award"));
    lib::RecordBtn& nav = moves->logic();
    nav.setAction(lib::RecordBtn::First, [=, this] { after(logic_->first()); });
    nav.setAction(lib::RecordBtn::Previous, [=, this] { after(logic_->previous()); });
    nav.setAction(lib::RecordBtn::Next, [=, this] { after(logic_->next()); });
    nav.setAction(lib::RecordBtn::Last, [=, this] { after(logic_->last()); });
    const QString tips[] = {sheetText::kFirstTip, sheetText::kPreviousTip, sheetText::kNextTip,
                            sheetText::kLastTip};
    for (int i = 0; i < lib::RecordBtn::kCount; ++i) {
        moves->button(lib::RecordBtn::Id(i))->setToolTip(tips[i]);
    }

    lib::QryFuncBox* search = addSearchBox(QStringLiteral("award"));
    search->logic().prompt = sheetText::kQueryPrompt;
    search->logic().inputMask = lib::qtInputMask(u"999999", lib::MaskPositions::Optional);
    search->logic().setStartAction([this, search] {
        (void)logic_->findSheet(search->logic().text);
        search->logic().hide();
        refreshForm();
        syncStates();
    });

    SltBtn& actions = *frame().actions();
    actions.setAction(SltBtn::New, [this] {
        (void)logic_->addRow();
        if (frame().actions()->mode == 0) {
            toggleMode();
        }
        refreshForm();
        const int row = grid_->model()->currentRow();
        if (row >= 0) {
            grid_->reenter(row, 1);  // 代碼
        }
    });
    actions.setAction(SltBtn::Edit, [this] { toggleMode(); });
    actions.setAction(SltBtn::Delete, [=, this] { after(logic_->deleteRow()); });
    actions.setAction(SltBtn::Query, [search] { search->logic().showBox(); });
    actions.setAction(SltBtn::Print, [this] { (void)logic_->print(); });
    sltbtn1()->button(SltBtn::Query)->setToolTip(sheetText::kQueryTip);
    sltbtn1()->button(SltBtn::Print)->setToolTip(sheetText::kPrintTip);
    showDirection();
    resize(sizeHint());
}

void AwardWindow::toggleMode() {
    frame().actions()->toggleMode();
    const bool edit = frame().actions()->mode == 1;
    logic_->setEditMode(edit);
    grid_->setEditable(edit);
    if (edit) {
        frame().actions()->setEnabled(SltBtn::New, true);
    }
    for (QPushButton* b : buttons_) {
        b->setEnabled(true);
    }
    syncStates();
}

void AwardWindow::showDirection() {
    const bool down = logic_->enterDown();
    grid_->setEnterDown(down);
    arrow_->setText(down ? QStringLiteral("↓") : QStringLiteral("→"));
    arrow_->setToolTip(down ? sheetText::kDownTip : sheetText::kRightTip);
}

void AwardWindow::refreshForm() {
    number_->setText(QString::fromLatin1(logic_->sheet()));
    BasForm1::refreshForm();
    grid_->viewport()->update();
}

void AwardWindow::reshow() {
    (void)logic_->reshow();
    refreshForm();
}

}  // namespace lumhold::awards
