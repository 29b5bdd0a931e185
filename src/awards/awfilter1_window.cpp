#include "awards/awfilter1_window.h"

#include "awards/query_windows.h"
#include "awards/sheet.h"
#include "data/award.h"
#include "lib/browse.h"
#include "lib/inputmask.h"
#include "shell/app_window.h"
#include "shell/formhost.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace lumhold::awards {

using lib::SltBtn;

namespace {

std::vector<lib::GridColumn> gridColumns() {
    std::vector<lib::GridColumn> out;
    for (const AwardColumn& c : awardFilterColumns()) {
        out.push_back({c.field, c.heading, lib::GridColumn::Text, !c.readOnly, c.mask});
    }
    return out;
}

}  // namespace

void runAwardFilter(engine::Workspace& ws, const AwardQuery& query) {
    text::Result<std::unique_ptr<AwardFilter>> logic = AwardFilter::open(ws, lib::ui(), query);
    if (!logic) {
        return;
    }
    // Over the application window, modal to the whole program.
    shell::WindowFormHost(shell::appWindow())
        .runModal(std::make_unique<AwardFilterWindow>(ws, std::move(*logic)));
}

void runPersonalAwards(engine::Workspace& ws) {
    const std::optional<QString> number = askStudent(ws);
    if (number && !number->isEmpty()) {
        runAwardFilter(ws, AwardQuery::studentContaining(number->toLatin1()));
    }
}

AwardFilterWindow::AwardFilterWindow(engine::Workspace& ws, std::unique_ptr<AwardFilter> logic)
    : BasForm1(ws, QString::fromLatin1(data::award::kTable)), logic_(std::move(logic)) {
    setObjectName(QStringLiteral("awfilter1"));
    setWindowTitle(awardFilterText::kCaption);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(sheetText::kNumberLabel, body()));
    sheet_ = new QLineEdit(body());
    sheet_->setObjectName(QStringLiteral("sheet"));
    sheet_->setInputMask(lib::qtInputMask(u"999999", lib::MaskPositions::Optional));
    sheet_->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000000000")));
    connect(sheet_, &QLineEdit::editingFinished, this, [this] {
        if (sheet_->isModified()) {
            (void)logic_->setSheetBox(sheet_->text());
            sheet_->setModified(false);
            refreshForm();
        }
    });
    top->addWidget(sheet_);
    auto* browse = new QToolButton(body());
    browse->setText(QStringLiteral("流覽"));
    browse->setToolTip(sheetText::kBrowseTip);
    connect(browse, &QToolButton::clicked, this, [this] {
        lib::showBrowse(logic_->award());
        refreshForm();
    });
    top->addWidget(browse);
    top->addStretch(1);
    static_cast<QVBoxLayout*>(body()->layout())->addLayout(top);

    grid_ = new SheetGrid(ws, QString::fromLatin1(data::award::kTable), gridColumns(), body());
    grid_->setToolTip(sheetText::kGridTip);
    grid_->onLeft = [this](int column, const QString& typed) {
        return logic_->leaveCell(column, typed) == Leave::MoveOn;
    };
    grid_->onDoubleClick = [this](int column) {
        if (std::optional<AwardQuery> q = logic_->doubleClickQuery(column)) {
            runAwardFilter(workspace(), *q);
            (void)logic_->apply();
            refreshForm();
        }
    };
    connect(grid_, &lib::CursorGrid::rowPicked, this,
            [this] { sheet_->setText(logic_->sheetBox()); });
    body()->layout()->addWidget(grid_);
    const int widths[] = {3, 6, 9, 3, 9, 9, 10, 10, 24, 16, 10, 20};
    for (int c = 0; c < int(std::size(widths)); ++c) {
        grid_->setColumnWidth(c, fontMetrics().horizontalAdvance(QLatin1Char('0')) * widths[c] + 12);
    }

    lib::QryFuncBox* search = addSearchBox(QStringLiteral("awfilter1"));
    search->logic().prompt = sheetText::kQueryPrompt;
    search->logic().inputMask = lib::qtInputMask(u"999999", lib::MaskPositions::Optional);
    search->logic().setStartAction([this, search] {
        (void)logic_->findSheet(search->logic().text);
        search->logic().hide();
        refreshForm();
        syncStates();
    });

    SltBtn& actions = *frame().actions();
    actions.setAction(SltBtn::New, [this] { logic_->add(); });
    actions.setAction(SltBtn::Edit, [this] { setMode(frame().actions()->mode == 0); });
    actions.setAction(SltBtn::Delete, [this] {
        (void)logic_->deleteRow();
        refreshForm();
    });
    actions.setAction(SltBtn::Query, [search] { search->logic().showBox(); });
    actions.setAction(SltBtn::Print, [this] { (void)logic_->print(); });
    sltbtn1()->button(SltBtn::New)->setToolTip(awardFilterText::kAddTip);
    sltbtn1()->button(SltBtn::Query)->setToolTip(sheetText::kQueryTip);
    sltbtn1()->button(SltBtn::Print)->setToolTip(sheetText::kPrintTip);
    setMode(logic_->editMode());
    refreshForm();
    grid_->setFocus();
    resize(sizeHint());
}

AwardFilterWindow::~AwardFilterWindow() {
    grid_->onLeft = nullptr;
    grid_->onDoubleClick = nullptr;
}

void AwardFilterWindow::setMode(bool edit) {
    SltBtn& actions = *frame().actions();
    if ((actions.mode == 1) != edit) {
        actions.toggleMode();
    }
    logic_->setEditMode(edit);
    grid_->setEditable(edit);
    sheet_->setReadOnly(!edit);
    sheet_->setEnabled(edit);
    if (edit) {
        actions.setEnabled(SltBtn::New, true);
    }
    syncStates();
}

void AwardFilterWindow::refreshForm() {
    BasForm1::refreshForm();
    sheet_->setText(logic_->sheetBox());
    grid_->viewport()->update();
}

}  // namespace lumhold::awards
