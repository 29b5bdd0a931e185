#include "awards/sheet_window.h"

#include "awards/awpulst_window.h"
#include "awards/awpupost_window.h"
#include "awards/query_windows.h"
#include "basedata/codeforms.h"
#include "lib/browse.h"
#include "lib/inputmask.h"
#include "lib/workspace.h"
#include "shell/app_window.h"
#include "shell/formhost.h"
#include "shell/formregistry.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

namespace lumhold::awards {

using lib::SltBtn;

std::unique_ptr<QWidget> SheetEntryWindow::create() {
    engine::Workspace& ws = lib::workspace();
    text::Result<std::unique_ptr<SheetEntry>> logic = SheetEntry::open(ws, lib::ui());
    if (!logic) {
        return nullptr;
    }
    return std::make_unique<SheetEntryWindow>(ws, std::move(*logic));
}

SheetEntryWindow::SheetEntryWindow(engine::Workspace& ws, std::unique_ptr<SheetEntry> logic)
    : BasForm1(ws, QStringLiteral("awrec")), logic_(std::move(logic)) {
    setObjectName(QStringLiteral("awrec"));
    setWindowTitle(sheetText::kCaption);
    setTitle(sheetText::kTitle);
    build();
    refreshForm();
    syncStates();
}

SheetEntryWindow::~SheetEntryWindow() {
    // A box still open is left as the window goes: no check of it on a logic already gone.
    grid_->onLeft = nullptr;
    grid_->onDoubleClick = nullptr;
}

QPushButton* SheetEntryWindow::button(const QString& caption) const {
    for (QPushButton* b : buttons_) {
        if (b->text() == caption) {
            return b;
        }
    }
    return nullptr;
}

void SheetEntryWindow::build() {
    SheetEntry& f = *logic_;
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(sheetText::kNumberLabel, body()));
    number_ = new QLineEdit(body());
    number_->setObjectName(QStringLiteral("number"));
    number_->setReadOnly(true);
    number_->setToolTip(sheetText::kNumberTip);
    number_->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000000000")));
    top->addWidget(number_);
    probation_ = new QCheckBox(sheetText::kProbationOption, body());
    probation_->setChecked(f.probationWarning());
    connect(probation_, &QCheckBox::toggled, this, [this](bool on) {
        (void)logic_->setProbationWarning(on);
    });
    top->addWidget(probation_);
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

    grid_ = new SheetGrid(workspace(), entryColumns(), body());
    grid_->setToolTip(sheetText::kGridTip);
    grid_->onLeft = [this](int column, const QString& typed) {
        return logic_->leaveCell(column, typed) == Leave::MoveOn;
    };
    grid_->onDoubleClick = [this](int column) {
        if (std::optional<AwQuery> q = logic_->doubleClickQuery(column)) {
            openFilter(*q);
        }
    };
    body()->layout()->addWidget(grid_);
    connect(grid_, &lib::CursorGrid::rowPicked, this, [this] { number_->setText(QString::fromLatin1(logic_->sheet())); });
    const int widths[] = {3, 6, 9, 3, 9, 9, 10, 4, 4, 4, 4, 4, 4, 2, 10, 24, 10, 10};
    for (int c = 0; c < int(std::size(widths)); ++c) {
        grid_->setColumnWidth(c, fontMetrics().horizontalAdvance(QLatin1Char('0')) * widths[c] + 12);
    }

    // The command buttons.
    auto* commands = new QGridLayout;
    const auto add = [&](const QString& caption, const QString& tip, int row, int col,
                         std::function<void()> action) {
        auto* b = new QPushButton(caption, body());
        b->setToolTip(tip);
        connect(b, &QPushButton::clicked, this, std::move(action));
        commands->addWidget(b, row, col);
        buttons_.push_back(b);
        return b;
    };
    const auto after = [this](const text::Status&) { refreshForm(); };
    add(sheetText::kNewSheet, sheetText::kNewSheetTip, 0, 0, [=, this] { after(logic_->newSheet()); });
    add(sheetText::kDeleteSheet, sheetText::kDeleteSheetTip, 0, 1,
        [=, this] { after(logic_->deleteSheet()); grid_->setFocus(); });
    add(sheetText::kClearBlank, sheetText::kClearBlankTip, 0, 2,
        [=, this] { after(logic_->clearBlank()); });
    add(sheetText::kFillClass, sheetText::kFillClassTip, 0, 3, [=, this] {
        after(logic_->fillClass());
        grid_->setFocus();
    });
    add(sheetText::kCopyDown, sheetText::kCopyDownTip, 0, 4, [=, this] {
        after(logic_->copyDown());
        grid_->setFocus();
    });
    add(sheetText::kPersonal, sheetText::kPersonalTip, 0, 5, [this] {
        const std::optional<QString> number = askStudent(workspace());
        if (number && !number->isEmpty()) {
            openFilter(AwQuery::studentContaining(number->toLatin1()));
        }
    });
    add(sheetText::kFilter, sheetText::kFilterTip, 1, 0, [this] {
        runQueryDialog(workspace());
        reshow();
    });
    add(sheetText::kNotices, sheetText::kNoticesTip, 1, 1,
        [this] { openPrint(AwPuPostWindow::create(QString::fromLatin1(logic_->sheet()))); });
    add(sheetText::kAnnouncement, sheetText::kAnnouncementTip, 1, 2,
        [this] { openPrint(AwPuLstWindow::create(QString::fromLatin1(logic_->sheet()))); });
    add(sheetText::kMarkSorter, sheetText::kMarkSorterTip, 1, 3, [this] { openMarkSorter(); });
    add(QStringLiteral("消除記號"), sheetText::kClearMarksTip, 1, 4,
        [=, this] { after(logic_->clearMarks()); });
    add(QStringLiteral("獎勵片語"), sheetText::kRewardPhraseTip, 1, 5, [=, this] {
        const QByteArray phrase = basedata::pickPhrase(workspace(), basedata::PhraseKind::Reward, this);
        after(logic_->appendPhrase(phrase));
    });
    add(QStringLiteral("懲罰片語"), sheetText::kPunishmentPhraseTip, 1, 6, [=, this] {
        const QByteArray phrase =
            basedata::pickPhrase(workspace(), basedata::PhraseKind::Punishment, this);
        after(logic_->appendPhrase(phrase));
    });
    add(QStringLiteral("流覽"), sheetText::kBrowseTip, 0, 6, [this] {
        lib::showBrowse(logic_->awrec());
        reshow();
    });
    static_cast<QVBoxLayout*>(body()->layout())->addLayout(commands);

    // Sheet to sheet.
    lib::RecordBtnGroup* moves = addNavigationGroup(QStringLiteral("awrec"));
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

    // Finding a sheet by number.
    lib::QryFuncBox* search = addSearchBox(QStringLiteral("awrec"));
    search->logic().prompt = sheetText::kQueryPrompt;
    search->logic().inputMask = lib::qtInputMask(u"999999", lib::MaskPositions::Optional);
    search->logic().setStartAction([this, search] {
        if (logic_->findSheet(search->logic().text).valueOr(false)) {
            search->logic().hide();
        }
        refreshForm();
        syncStates();
    });

    // The action group.
    SltBtn& actions = *frame().actions();
    actions.setAction(SltBtn::New, [this] {
        (void)logic_->addRow();
        if (frame().actions()->mode == 0) {
            toggleMode();
        }
        refreshForm();
        const int row = grid_->model()->currentRow();
        if (row >= 0) {
            grid_->reenter(row, columnIndex(entryColumns(), SheetColumn::ClassCode));
        }
    });
    actions.setAction(SltBtn::Edit, [this] { toggleMode(); });
    actions.setAction(SltBtn::Delete, [=, this] { after(logic_->deleteRow()); });
    actions.setAction(SltBtn::Query, [search] { search->logic().showBox(); });
    actions.setAction(SltBtn::Print, [this] { (void)logic_->print(); });
    const QString groupTips[] = {sheetText::kAddTip, sheetText::kModeTip, sheetText::kDeleteTip,
                                 sheetText::kQueryTip, sheetText::kPrintTip, sheetText::kExitTip};
    for (int i = 0; i < SltBtn::kCount; ++i) {
        sltbtn1()->button(SltBtn::Id(i))->setToolTip(groupTips[i]);
    }
    showDirection();
    resize(1180, 640);
}

void SheetEntryWindow::toggleMode() {
    frame().actions()->toggleMode();
    const bool edit = frame().actions()->mode == 1;
    logic_->setEditMode(edit);
    grid_->setEditable(edit);
    if (edit) {
        frame().actions()->setEnabled(SltBtn::New, true);
    }
    // The command buttons, the moves, the check box and the direction act in both modes.
    for (QPushButton* b : buttons_) {
        b->setEnabled(true);
    }
    probation_->setEnabled(true);
    syncStates();
}

void SheetEntryWindow::showDirection() {
    const bool down = logic_->enterDown();
    grid_->setEnterDown(down);
    arrow_->setText(down ? QStringLiteral("↓") : QStringLiteral("→"));
    arrow_->setToolTip(down ? sheetText::kDownTip : sheetText::kRightTip);
}

void SheetEntryWindow::refreshForm() {
    number_->setText(QString::fromLatin1(logic_->sheet()));
    BasForm1::refreshForm();
    grid_->viewport()->update();
}

void SheetEntryWindow::reshow() {
    (void)logic_->reshow();
    refreshForm();
}

void SheetEntryWindow::openFilter(const AwQuery& query) {
    runFilterWindow(workspace(), query);
    reshow();
}

void SheetEntryWindow::openPrint(std::unique_ptr<QWidget> form) {
    if (form) {
        shell::WindowFormHost(shell::appWindow()).runModal(std::move(form));
    }
    reshow();
}

void SheetEntryWindow::openMarkSorter() {
    auto w = std::make_unique<MarkSorterWindow>(workspace());
    QPointer<SheetEntryWindow> self(this);
    w->onRun = [self] {
        if (self) {
            self->reshow();
        }
    };
    // Beside the entry form, which goes on taking input meanwhile.
    shell::WindowFormHost(shell::appWindow()).showModeless(std::move(w));
    reshow();
}

// --- the mark sorter ---------------------------------------------------------------------

MarkSorterWindow::MarkSorterWindow(engine::Workspace& ws, QWidget* parent)
    : QWidget(parent), ws_(ws) {
    setObjectName(QStringLiteral("awmark"));
    setWindowTitle(MarkSorter::kCaption);
    auto* form = new QFormLayout(this);
    const auto box = [&](const QString& label, QString* value, const QString& mask) {
        auto* e = new QLineEdit(*value, this);
        e->setInputMask(lib::qtInputMask(mask, lib::MaskPositions::Optional));
        e->setText(*value);
        connect(e, &QLineEdit::textChanged, this, [value](const QString& t) { *value = t; });
        form->addRow(label, e);
        return e;
    };
    box(QStringLiteral("功"), &boxes_.reward, QStringLiteral("!"));
    box(QStringLiteral("過"), &boxes_.punishment, QStringLiteral("!"));
    box(QStringLiteral("過別"), &boxes_.level, QStringLiteral("!9"))->setToolTip(MarkSorter::kLevelTip);
    box(QStringLiteral("以上"), &boxes_.heavier, QStringLiteral("!"));
    auto* go = new QPushButton(MarkSorter::kRun, this);
    connect(go, &QPushButton::clicked, this, [this] { run(); });
    form->addRow(go);
}

void MarkSorterWindow::run() {
    if (const std::optional<QByteArray> sheet = tANo()) {
        if (text::Status s = boxes_.run(ws_, *sheet); !s.ok()) {
            lib::showFailure(s);
        }
    }
    if (onRun) {
        onRun();
    }
    close();
}

}  // namespace lumhold::awards
