#include "awards/query_windows.h"

#include "awards/sheet.h"
#include "basedata/codeforms.h"
#include "data/awrec.h"
#include "lib/browse.h"
#include "lib/inputmask.h"
#include "lib/session.h"
#include "shell/app_window.h"
#include "shell/formhost.h"
#include "text/big5.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace lumhold::awards {

using lib::SltBtn;

namespace {

void runModal(std::unique_ptr<QWidget> w) {
    // Over the application window, modal to the whole program.
    shell::WindowFormHost(shell::appWindow()).runModal(std::move(w));
}

QLineEdit* maskedBox(const QString& platformMask, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setInputMask(lib::qtInputMask(platformMask, lib::MaskPositions::Optional));
    return e;
}

}  // namespace

void runFilterWindow(engine::Workspace& ws, const AwQuery& query) {
    text::Result<std::unique_ptr<AwFilter>> logic = AwFilter::open(ws, lib::ui(), query);
    if (!logic) {
        return;
    }
    runModal(std::make_unique<AwFilterWindow>(ws, std::move(*logic)));
}

void runQueryDialog(engine::Workspace& ws) {
    runModal(std::make_unique<QueryChoiceDialog>(ws));
}

void runTotals(engine::Workspace& ws, const TotalsRequest& request) {
    if (!fillTotals(ws, lib::ui(), request).ok()) {
        return;
    }
    runModal(std::make_unique<TotalsWindow>(ws));
    closeTotals(ws);
}

std::optional<QString> askStudent(engine::Workspace& ws) {
    auto dialog = std::make_unique<StudentQueryDialog>(ws);
    StudentQueryDialog* d = dialog.get();
    std::optional<QString> result;
    QObject::connect(d, &QDialog::finished, d, [d, &result] { result = d->result(); });
    runModal(std::move(dialog));
    return result;
}

// --- the filtered window -----------------------------------------------------------------

AwFilterWindow::AwFilterWindow(engine::Workspace& ws, std::unique_ptr<AwFilter> logic)
    : BasForm1(ws, QStringLiteral("awrec")), logic_(std::move(logic)) {
    setObjectName(QStringLiteral("awfilter"));
    setWindowTitle(filterText::kCaption);
    setTitle(filterText::kTitle);
    AwFilter& f = *logic_;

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
    registered_ = new QCheckBox(filterText::kRegistered, body());
    registered_->setChecked(true);
    list_ = new QCheckBox(filterText::kMailingList, body());
    list_->setChecked(true);
    connect(registered_, &QCheckBox::toggled, this, [this](bool on) { logic_->registered = on; });
    connect(list_, &QCheckBox::toggled, this, [this](bool on) { logic_->mailingList = on; });
    top->addWidget(registered_);
    top->addWidget(list_);
    auto* notices = new QPushButton(filterText::kNotices, body());
    connect(notices, &QPushButton::clicked, this, [this] {
        (void)logic_->printNotices();
        refreshForm();
    });
    top->addWidget(notices);
    const auto tool = [&](const QString& text, const QString& tip, std::function<void()> action) {
        auto* b = new QToolButton(body());
        b->setText(text);
        b->setToolTip(tip);
        connect(b, &QToolButton::clicked, this, std::move(action));
        top->addWidget(b);
    };
    tool(QStringLiteral("流覽"), sheetText::kBrowseTip, [this] {
        lib::showBrowse(logic_->awrec());
        refreshForm();
    });
    tool(QStringLiteral("獎勵片語"), sheetText::kRewardPhraseTip, [this] {
        (void)logic_->appendPhrase(
            basedata::pickPhrase(workspace(), basedata::PhraseKind::Reward, this));
        refreshForm();
    });
    tool(QStringLiteral("懲罰片語"), sheetText::kPunishmentPhraseTip, [this] {
        (void)logic_->appendPhrase(
            basedata::pickPhrase(workspace(), basedata::PhraseKind::Punishment, this));
        refreshForm();
    });
    top->addStretch(1);
    static_cast<QVBoxLayout*>(body()->layout())->addLayout(top);

    grid_ = new SheetGrid(ws, filterColumns(), body());
    grid_->onLeft = [this](int column, const QString& typed) {
        return logic_->leaveCell(column, typed);
    };
    grid_->onDoubleClick = [this](int column) {
        if (std::optional<AwQuery> q = logic_->doubleClickQuery(column)) {
            runFilterWindow(workspace(), *q);
            (void)logic_->apply();
            refreshForm();
        }
    };
    connect(grid_, &lib::CursorGrid::rowPicked, this,
            [this] { sheet_->setText(logic_->sheetBox()); });
    body()->layout()->addWidget(grid_);

    lib::QryFuncBox* search = addSearchBox(QStringLiteral("awrec"));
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
    const QString tips[] = {filterText::kAddTip,   sheetText::kModeTip,  filterText::kDeleteTip,
                            sheetText::kQueryTip,  sheetText::kPrintTip, sheetText::kExitTip};
    for (int i = 0; i < SltBtn::kCount; ++i) {
        sltbtn1()->button(SltBtn::Id(i))->setToolTip(tips[i]);
    }
    const int widths[] = {3, 6, 9, 3, 9, 10, 4, 4, 4, 4, 4, 4, 2, 10, 24, 10, 10};
    for (int c = 0; c < int(std::size(widths)); ++c) {
        grid_->setColumnWidth(c, fontMetrics().horizontalAdvance(QLatin1Char('0')) * widths[c] + 12);
    }
    setMode(f.editMode());
    refreshForm();
    resize(1100, 560);
}

AwFilterWindow::~AwFilterWindow() {
    grid_->onLeft = nullptr;
    grid_->onDoubleClick = nullptr;
}

void AwFilterWindow::setMode(bool edit) {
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

void AwFilterWindow::refreshForm() {
    BasForm1::refreshForm();
    sheet_->setText(logic_->sheetBox());
    grid_->viewport()->update();
}

// --- the query dialog --------------------------------------------------------------------

QueryChoiceDialog::QueryChoiceDialog(engine::Workspace& ws, QWidget* parent)
    : QDialog(parent), ws_(ws), boxes_(QueryChoice::opening()) {
    setObjectName(QStringLiteral("awfwin"));
    setWindowTitle(queryText::kCaption);
    auto* layout = new QVBoxLayout(this);
    auto* termRow = new QHBoxLayout;
    thisTerm_ = new QCheckBox(queryText::kThisTerm, this);
    thisTerm_->setChecked(boxes_.thisTerm);
    termRow->addWidget(thisTerm_);
    termRow->addWidget(new QLabel(queryText::kTermBox, this));
    term_ = maskedBox(QStringLiteral("!!!"), this);
    term_->setText(boxes_.termBox);
    termRow->addWidget(term_);
    termRow->addStretch(1);
    layout->addLayout(termRow);
    connect(thisTerm_, &QCheckBox::toggled, this, [this](bool on) {
        boxes_.thisTerm = on;
        sync();
    });
    connect(term_, &QLineEdit::textChanged, this, [this](const QString& t) { boxes_.termBox = t; });

    auto* kindsBox = new QGroupBox(this);
    auto* kindsLayout = new QGridLayout(kindsBox);
    kinds_ = new QButtonGroup(this);
    for (int k = 1; k <= 8; ++k) {
        auto* b = new QRadioButton(queryText::kindCaptions()[k - 1], kindsBox);
        b->setEnabled(QueryChoice::kindEnabled(k));
        if (k == 5) {
            b->setToolTip(queryText::kKind5Tip);
        }
        kinds_->addButton(b, k);
        kindsLayout->addWidget(b, (k - 1) % 4, (k - 1) / 4);
    }
    kinds_->button(boxes_.kind)->setChecked(true);
    connect(kinds_, &QButtonGroup::idClicked, this, [this](int k) {
        boxes_.kind = k;
        sync();
    });
    layout->addWidget(kindsBox);
    keyword_ = new QLineEdit(this);
    connect(keyword_, &QLineEdit::textChanged, this, [this](const QString& t) { boxes_.keyword = t; });
    layout->addWidget(keyword_);

    auto* items = new QHBoxLayout;
    items->addWidget(new QLabel(queryText::kItems, this));
    const auto digitBox = [&](const QString& label, QString* value) {
        items->addWidget(new QLabel(label, this));
        QLineEdit* e = maskedBox(QStringLiteral("9"), this);
        e->setText(*value);
        e->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("000")));
        connect(e, &QLineEdit::textChanged, this, [value](const QString& t) { *value = t; });
        items->addWidget(e);
    };
    digitBox(QStringLiteral("大過"), &boxes_.major);
    digitBox(QStringLiteral("小過"), &boxes_.minor);
    digitBox(QStringLiteral("警告"), &boxes_.warning);
    items->addStretch(1);
    layout->addLayout(items);
    auto* reformed = new QCheckBox(queryText::kIncludeReformed, this);
    reformed->setToolTip(queryText::kIncludeReformedTip);
    reformed->setChecked(boxes_.includeReformed);
    connect(reformed, &QCheckBox::toggled, this, [this](bool on) { boxes_.includeReformed = on; });
    layout->addWidget(reformed);

    auto* buttons = new QHBoxLayout;
    auto* go = new QPushButton(queryText::kRun, this);
    auto* cancel = new QPushButton(queryText::kCancel, this);
    connect(go, &QPushButton::clicked, this, [this] { run(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addStretch(1);
    buttons->addWidget(go);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    sync();
}

void QueryChoiceDialog::sync() {
    term_->setEnabled(!boxes_.thisTerm);
    keyword_->setVisible(boxes_.kind == 6);
}

void QueryChoiceDialog::run() {
    const auto chosen = boxes_.run();
    if (const AwQuery* q = std::get_if<AwQuery>(&chosen)) {
        runFilterWindow(ws_, *q);
    } else if (const TotalsRequest* r = std::get_if<TotalsRequest>(&chosen)) {
        runTotals(ws_, *r);
    }
}

// --- the totals list ---------------------------------------------------------------------

TotalsWindow::TotalsWindow(engine::Workspace& ws) : BasForm1(ws, QStringLiteral("awtattmp")) {
    setObjectName(QStringLiteral("awtatlst"));
    setWindowTitle(queryText::kTotalsCaption);
    setTitle(queryText::kTotalsTitle);
    const char* const fields[] = {"a_clna",   "a_stno",   "a_clno",   "p_name",   "a_itema1",
                                  "a_itema2", "a_itema3", "a_itemb1", "a_itemb2", "a_itemb3"};
    const char* const headings[] = {"班級", "學號", "座號", "姓名", "大功",
                                    "小功", "嘉獎", "大過", "小過", "警告"};
    std::vector<lib::GridColumn> columns;
    for (int i = 0; i < 10; ++i) {
        columns.push_back({QString::fromLatin1(fields[i]), QString::fromUtf8(headings[i]),
                           lib::GridColumn::Text, false});
    }
    grid_ = addGrid(QStringLiteral("awtattmp"), std::move(columns));
    grid_->setToolTip(queryText::kTotalsPersonTip);
    connect(grid_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& at) {
        if (at.column() < 1 || at.column() > 4) {
            return;
        }
        if (const std::optional<AwQuery> q = totalsStudent(workspace())) {
            runFilterWindow(workspace(), *q);
            refreshForm();
        }
    });
    SltBtn& actions = *frame().actions();
    for (SltBtn::Id id : {SltBtn::New, SltBtn::Edit, SltBtn::Delete, SltBtn::Query}) {
        actions.setEnabled(id, false);
    }
    actions.setAction(SltBtn::Print, [this] { (void)printTotals(workspace()); });
    sltbtn1()->button(SltBtn::Print)->setToolTip(sheetText::kPrintTip);
    sltbtn1()->button(SltBtn::Exit)->setToolTip(sheetText::kExitTip);
    refreshForm();
    syncStates();
    resize(760, 520);
}

// --- the student query dialog ------------------------------------------------------------

StudentQueryDialog::StudentQueryDialog(engine::Workspace& ws, QWidget* parent)
    : QDialog(parent), ws_(ws) {
    setObjectName(QStringLiteral("p_query1"));
    setWindowTitle(queryText::kStudentCaption);
    auto* form = new QGridLayout(this);
    number_ = maskedBox(QStringLiteral("99!99999"), this);
    class_ = maskedBox(QStringLiteral("!!!!!"), this);
    seat_ = maskedBox(QStringLiteral("!99"), this);
    auto* byNumberButton = new QToolButton(this);
    byNumberButton->setText(QStringLiteral("→"));
    auto* bySeatButton = new QToolButton(this);
    bySeatButton->setText(QStringLiteral("→"));
    form->addWidget(new QLabel(QStringLiteral("學號"), this), 0, 0);
    form->addWidget(number_, 0, 1);
    form->addWidget(byNumberButton, 0, 2);
    form->addWidget(new QLabel(QStringLiteral("班級"), this), 1, 0);
    form->addWidget(class_, 1, 1);
    form->addWidget(new QLabel(QStringLiteral("座號"), this), 2, 0);
    form->addWidget(seat_, 2, 1);
    form->addWidget(bySeatButton, 1, 2, 2, 1);
    connect(byNumberButton, &QToolButton::clicked, this, [this] { byNumber(); });
    connect(bySeatButton, &QToolButton::clicked, this, [this] { bySeat(); });
}

void StudentQueryDialog::byNumber() {
    result_ = studentByNumber(number_->text());
    accept();
}

void StudentQueryDialog::bySeat() {
    text::Result<std::optional<QString>> found = studentBySeat(ws_, class_->text(), seat_->text());
    if (!found) {
        lib::showFailure(found.status());
    } else if (found->has_value()) {
        number_->setText(**found);
        result_ = *found;
    }
    accept();
}

}  // namespace lumhold::awards
