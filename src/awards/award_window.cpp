#include "awards/award_window.h"

#include "awards/awfilter1_window.h"
#include "awards/awlst_awp_window.h"
#include "data/award.h"
#include "lib/browse.h"
#include "lib/workspace.h"

#include <QPushButton>

namespace lumhold::awards {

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
    : SheetFormWindow(ws, QString::fromLatin1(data::award::kTable), std::move(logic)) {
    setObjectName(QStringLiteral("award"));
    setWindowTitle(awardText::kCaption);
    build();
    refreshForm();
    syncStates();
}

AwardWindow::~AwardWindow() = default;

void AwardWindow::build() {
    addNumberRow();
    auto* g = new SheetGrid(workspace(), QString::fromLatin1(data::award::kTable), gridColumns(), body());
    g->onLeft = [this](int column, const QString& typed) {
        return logic().leaveCell(column, typed) == Leave::MoveOn;
    };
    g->onDoubleClick = [this](int column) {
        if (std::optional<AwardQuery> q = logic().doubleClickQuery(column)) {
            runAwardFilter(workspace(), *q);
            reshow();
        }
    };
    addGrid(g, {3, 6, 9, 3, 9, 9, 10, 10, 24, 16, 10, 16, 20});

    const auto after = [this](const text::Status&) { refreshForm(); };
    addCommand(sheetText::kNewSheet, awardText::kNewSheetTip, 0, 0, [=, this] { after(logic().newSheet()); });
    addCommand(sheetText::kDeleteSheet, awardText::kDeleteSheetTip, 0, 1, [=, this] {
        after(logic().deleteSheet());
        grid()->setFocus();
    });
    addCommand(sheetText::kClearBlank, awardText::kClearBlankTip, 0, 2,
               [=, this] { after(logic().clearBlank()); });
    addCommand(sheetText::kCopyDown, sheetText::kCopyDownTip, 0, 3, [=, this] {
        after(logic().copyDown());
        grid()->setFocus();
    });
    addCommand(QStringLiteral("消除記號"), sheetText::kClearMarksTip, 0, 4,
               [=, this] { after(logic().clearMarks()); });
    addCommand(QStringLiteral("流覽"), sheetText::kBrowseTip, 0, 5, [this] {
        lib::showBrowse(logic().award());
        reshow();
    });
    addCommand(sheetText::kPersonal, awardText::kPersonalTip, 1, 0, [this] {
        runPersonalAwards(workspace());
        reshow();
    });
    addCommand(awardText::kPrintProof, QString(), 1, 1, [this] {
        openAwardProofPrint(workspace());
        reshow();
    });
    endCommands();

    addMoves(QStringLiteral("award"), [this](const QString& typed) {
        (void)logic().findSheet(typed);
        return true;
    });
    addActions([this] { (void)logic().addRow(); },
               1,  // 代碼
               [this] { (void)logic().deleteRow(); }, [this] { (void)logic().print(); });
    showDirection();
    resize(sizeHint());
}

}  // namespace lumhold::awards
