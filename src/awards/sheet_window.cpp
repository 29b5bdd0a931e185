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
    : SheetFormWindow(ws, QStringLiteral("awrec"), std::move(logic)) {
    setObjectName(QStringLiteral("awrec"));
    setWindowTitle(sheetText::kCaption);
    setTitle(sheetText::kTitle);
    build();
    refreshForm();
    syncStates();
}

SheetEntryWindow::~SheetEntryWindow() = default;

void SheetEntryWindow::build() {
    SheetEntry& f = logic();
    addNumberRow([&, this](QHBoxLayout* top) {
        probation_ = new QCheckBox(sheetText::kProbationOption, body());
        probation_->setChecked(f.probationWarning());
        connect(probation_, &QCheckBox::toggled, this,
                [this](bool on) { (void)logic().setProbationWarning(on); });
        top->addWidget(probation_);
    });

    auto* g = new SheetGrid(workspace(), entryColumns(), body());
    g->onLeft = [this](int column, const QString& typed) {
        return logic().leaveCell(column, typed) == Leave::MoveOn;
    };
    g->onDoubleClick = [this](int column) {
        if (std::optional<AwQuery> q = logic().doubleClickQuery(column)) {
            openFilter(*q);
        }
    };
    addGrid(g, {3, 6, 9, 3, 9, 9, 10, 4, 4, 4, 4, 4, 4, 2, 10, 24, 10, 10});

    // The command buttons.
    const auto after = [this](const text::Status&) { refreshForm(); };
    addCommand(sheetText::kNewSheet, sheetText::kNewSheetTip, 0, 0, [=, this] { after(logic().newSheet()); });
    addCommand(sheetText::kDeleteSheet, sheetText::kDeleteSheetTip, 0, 1,
               [=, this] { after(logic().deleteSheet()); grid()->setFocus(); });
    addCommand(sheetText::kClearBlank, sheetText::kClearBlankTip, 0, 2,
               [=, this] { after(logic().clearBlank()); });
    addCommand(sheetText::kFillClass, sheetText::kFillClassTip, 0, 3, [=, this] {
        after(logic().fillClass());
        grid()->setFocus();
    });
    addCommand(sheetText::kCopyDown, sheetText::kCopyDownTip, 0, 4, [=, this] {
        after(logic().copyDown());
        grid()->setFocus();
    });
    addCommand(sheetText::kPersonal, sheetText::kPersonalTip, 0, 5, [this] {
        const std::optional<QString> number = askStudent(workspace());
        if (number && !number->isEmpty()) {
            openFilter(AwQuery::studentContaining(number->toLatin1()));
        }
    });
    addCommand(sheetText::kFilter, sheetText::kFilterTip, 1, 0, [this] {
        runQueryDialog(workspace());
        reshow();
    });
    addCommand(sheetText::kNotices, sheetText::kNoticesTip, 1, 1,
               [this] { openPrint(AwPuPostWindow::create(QString::fromLatin1(logic().sheet()))); });
    addCommand(sheetText::kAnnouncement, sheetText::kAnnouncementTip, 1, 2,
               [this] { openPrint(AwPuLstWindow::create(QString::fromLatin1(logic().sheet()))); });
    addCommand(sheetText::kMarkSorter, sheetText::kMarkSorterTip, 1, 3, [this] { openMarkSorter(); });
    addCommand(QStringLiteral("消除記號"), sheetText::kClearMarksTip, 1, 4,
               [=, this] { after(logic().clearMarks()); });
    addCommand(QStringLiteral("獎勵片語"), sheetText::kRewardPhraseTip, 1, 5, [=, this] {
        const QByteArray phrase = basedata::pickPhrase(workspace(), basedata::PhraseKind::Reward, this);
        after(logic().appendPhrase(phrase));
    });
    addCommand(QStringLiteral("懲罰片語"), sheetText::kPunishmentPhraseTip, 1, 6, [=, this] {
        const QByteArray phrase =
            basedata::pickPhrase(workspace(), basedata::PhraseKind::Punishment, this);
        after(logic().appendPhrase(phrase));
    });
    addCommand(QStringLiteral("流覽"), sheetText::kBrowseTip, 0, 6, [this] {
        lib::showBrowse(logic().awrec());
        reshow();
    });
    endCommands();

    // Sheet to sheet, and finding a sheet by number.
    addMoves(QStringLiteral("awrec"),
             [this](const QString& typed) { return logic().findSheet(typed).valueOr(false); });

    // The action group.
    addActions([this] { (void)logic().addRow(); },
               columnIndex(entryColumns(), SheetColumn::ClassCode),
               [this] { (void)logic().deleteRow(); }, [this] { (void)logic().print(); });
    const QString groupTips[] = {sheetText::kAddTip, sheetText::kModeTip, sheetText::kDeleteTip,
                                 sheetText::kQueryTip, sheetText::kPrintTip, sheetText::kExitTip};
    for (int i = 0; i < SltBtn::kCount; ++i) {
        sltbtn1()->button(SltBtn::Id(i))->setToolTip(groupTips[i]);
    }
    showDirection();
    resize(1180, 640);
}

void SheetEntryWindow::toggleMode() {
    SheetFormWindow::toggleMode();
    // The check box acts in both modes, as the command buttons and the moves do.
    probation_->setEnabled(true);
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
