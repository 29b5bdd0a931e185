#include "clubs/grpbase_window.h"

#include "clubs/grpbase.h"
#include "data/grpbase.h"
#include "lib/export_dialog.h"
#include "lib/grid.h"
#include "lib/ui.h"
#include "lib/window_parts.h"
#include "text/big5.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumhold::clubs {

using engine::Cursor;
using engine::RecNo;

namespace {

struct ButtonText {
    const char* name;
    QString caption;
};
const ButtonText kButtons[] = {
    {"stamp", QStringLiteral("記")},         {"recount", QStringLiteral("清點人數(&C)")},
    {"copy", QStringLiteral("複製上期(&R)")}, {"add", QStringLiteral("新增>&A")},
    {"edit", QStringLiteral("修改>&E")},      {"delete", QStringLiteral("刪除>&D")},
    {"query", QStringLiteral("查詢>&Q")},     {"print", QStringLiteral("列印>&P")},
    {"exit", QStringLiteral("離開>&X")},
};

Cursor* clubsOf(engine::Workspace& ws) {
    return ws.cursor(QString::fromLatin1(data::grpbase::kTable));
}

}  // namespace

GrpbaseWindow::GrpbaseWindow(engine::Workspace& ws, lib::TermKeys term, QWidget* parent)
    : QWidget(parent), ws_(ws), term_(std::move(term)) {
    setObjectName(QStringLiteral("grpbase"));
    setWindowTitle(registryTitle(term_));
    using lib::GridColumn;
    grid_ = new lib::Grid(ws_, QString::fromLatin1(data::grpbase::kTable),
                          {{QStringLiteral("gp_mark"), QStringLiteral("記"), GridColumn::Text, false},
                           {QStringLiteral("gp_no"), QStringLiteral("代碼"), GridColumn::Text, false},
                           {QStringLiteral("gp_name"), QStringLiteral("社團名稱"), GridColumn::Text, false},
                           {QStringLiteral("gp_room"), QStringLiteral("社團教室"), GridColumn::Text, false},
                           {QStringLiteral("gp_sir"), QStringLiteral("指導老師"), GridColumn::Text, false},
                           {QStringLiteral("gp_lead"), QStringLiteral("社長"), GridColumn::Text, false},
                           {QStringLiteral("gp_num"), QStringLiteral("人數"), GridColumn::Text, false},
                           {QStringLiteral("gp_memo"), QStringLiteral("備註"), GridColumn::Text, false}},
                          this);
    grid_->setSeveralRows(true);
    mark_ = new QLineEdit(QStringLiteral("A"), this);
    mark_->setObjectName(QStringLiteral("mark"));
    mark_->setInputMask(QStringLiteral(">N;_"));
    mark_->setText(QStringLiteral("A"));
    mark_->setMaximumWidth(40);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(mark_);
    for (const ButtonText& b : kButtons) {
        auto* push = new QPushButton(b.caption, this);
        push->setObjectName(QString::fromLatin1(b.name));
        buttons->addWidget(push);
    }
    buttons->addStretch();
    auto* page = new QVBoxLayout(this);
    page->addWidget(grid_);
    page->addLayout(buttons);

    button("query")->setEnabled(false);
    connect(button("stamp"), &QPushButton::clicked, this, &GrpbaseWindow::stamp);
    connect(button("recount"), &QPushButton::clicked, this, &GrpbaseWindow::recountClubs);
    connect(button("copy"), &QPushButton::clicked, this, &GrpbaseWindow::copyPrevious);
    connect(button("add"), &QPushButton::clicked, this, &GrpbaseWindow::addClubAndEdit);
    connect(button("edit"), &QPushButton::clicked, this, &GrpbaseWindow::editCurrent);
    connect(button("delete"), &QPushButton::clicked, this, &GrpbaseWindow::deleteSelected);
    connect(button("print"), &QPushButton::clicked, this, &GrpbaseWindow::exportClubs);
    connect(button("exit"), &QPushButton::clicked, this, &QWidget::close);
    redraw();
    setMinimumSize(900, 480);
    resize(1040, 560);
    lib::centreInArea(this);
}

std::unique_ptr<QWidget> GrpbaseWindow::create(engine::Workspace& ws) {
    const lib::TermKeys term = lib::session().term;
    if (!lib::showFailure(openTermClubs(ws, term).status()).ok()) {
        return nullptr;
    }
    return std::make_unique<GrpbaseWindow>(ws, term);
}

QPushButton* GrpbaseWindow::button(const char* name) const {
    return findChild<QPushButton*>(QString::fromLatin1(name));
}

void GrpbaseWindow::redraw() {
    lib::showFailure(grid_->model()->reload());
    grid_->syncToCursor();
    grid_->setFocus();
}

void GrpbaseWindow::stamp() {
    if (Cursor* c = clubsOf(ws_)) {
        lib::showFailure(stampMark(*c, grid_->selectedRecords(), mark_->text().trimmed()));
    }
    redraw();
}

void GrpbaseWindow::exportClubs() {
    // The export dialog writes the current table under its filter: the term's clubs.
    if (!lib::showFailure(ws_.select(QString::fromLatin1(data::grpbase::kTable))).ok()) {
        return;
    }
    if (exportHook_) {
        exportHook_(ws_);
    } else {
        lib::showExportDialog(ws_, lib::exportPlacesFor(lib::session().rootFolder), this);
    }
    redraw();
}

void GrpbaseWindow::recountClubs() {
    if (Cursor* c = clubsOf(ws_)) {
        lib::showFailure(recount(ws_, term_, *c));
    }
    redraw();
}

void GrpbaseWindow::copyPrevious() {
    if (!lib::ui().askYesNo(lib::kBoxTitle, grpbaseText::kAskCopy, lib::Icon::Information)) {
        return;
    }
    if (Cursor* c = clubsOf(ws_)) {
        lib::showFailure(copyPreviousTerm(ws_, term_, *c).status());
    }
    redraw();
}

void GrpbaseWindow::addClubAndEdit() {
    Cursor* c = clubsOf(ws_);
    if (c == nullptr) {
        return;
    }
    text::Result<QByteArray> number = addClub(ws_, term_, *c);
    if (!number) {
        lib::ui().stop(lib::kBoxTitle, number.status().message());
        return;
    }
    GrpbeditDialog(ws_, term_, *number, this).exec();
    lib::showFailure(c->last());
    redraw();
}

void GrpbaseWindow::editCurrent() {
    Cursor* c = clubsOf(ws_);
    if (c == nullptr || c->eof()) {
        return;
    }
    GrpbeditDialog(ws_, term_, c->current().field(u"gp_no").toByteArray(), this).exec();
    redraw();
}

void GrpbaseWindow::deleteSelected() {
    if (!lib::ui().askYesNo(lib::kBoxTitle, grpbaseText::kAskDelete, lib::Icon::Information)) {
        return;
    }
    if (Cursor* c = clubsOf(ws_)) {
        lib::showFailure(deleteClubs(*c, grid_->selectedRecords()));
    }
    redraw();
}

// --- grpbedit ---

namespace {
const std::pair<const char*, QString> kEditorFields[] = {
    {"gp_yrul", QStringLiteral("年度期")},   {"gp_no", QStringLiteral("代碼")},
    {"gp_name", QStringLiteral("社團名稱")}, {"gp_room", QStringLiteral("社團教室")},
    {"gp_sir", QStringLiteral("指導教師")},  {"gp_lead", QStringLiteral("社長")},
    {"gp_memo", QStringLiteral("備註")},
};
}  // namespace

GrpbeditDialog::GrpbeditDialog(engine::Workspace& ws, lib::TermKeys term, QByteArray number,
                               QWidget* parent)
    : QDialog(parent), ws_(ws), term_(std::move(term)) {
    setObjectName(QStringLiteral("grpbedit"));
    setWindowTitle(grpbaseText::kEditorTitle);
    setModal(true);
    auto* form = new QFormLayout;
    const engine::TableDef def = data::grpbase::table();
    for (const auto& [field, label] : kEditorFields) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QString::fromLatin1(field));
        for (const engine::FieldDef& f : def.fields) {
            if (f.name == QLatin1String(field)) {
                box->setMaxLength(f.width);
            }
        }
        form->addRow(label, box);
        if (QLatin1String(field) == QLatin1String("gp_yrul")) {
            box->setReadOnly(true);
            box->setFocusPolicy(Qt::NoFocus);
            continue;
        }
        // Numbers and rooms are typed in ASCII; names in Chinese.
        const bool ascii = QLatin1String(field) == QLatin1String("gp_no") ||
                           QLatin1String(field) == QLatin1String("gp_room");
        box->setAttribute(Qt::WA_InputMethodEnabled, !ascii);
        if (QLatin1String(field) == QLatin1String("gp_no")) {
            box->setInputMask(QStringLiteral(">NNN;_"));
        }
        connect(box, &QLineEdit::editingFinished, this,
                [this, box, name = QString::fromLatin1(field)] { store(name, box); });
    }
    auto* more = new QPushButton(QStringLiteral("繼續新增"), this);
    more->setObjectName(QStringLiteral("more"));
    auto* done = new QPushButton(QStringLiteral("改好了!"), this);
    done->setObjectName(QStringLiteral("done"));
    done->setAutoDefault(false);
    more->setAutoDefault(false);
    connect(more, &QPushButton::clicked, this, &GrpbeditDialog::addAnother);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(more);
    row->addWidget(done);
    auto* page = new QVBoxLayout(this);
    page->addLayout(form);
    page->addLayout(row);

    if (Cursor* c = clubsOf(ws_)) {
        text::Result<std::vector<RecNo>> rows = c->rows();
        for (RecNo n : rows ? *rows : std::vector<RecNo>{}) {
            if (c->table().record(n).field(u"gp_no") == number) {
                row_ = n;
                break;
            }
        }
    }
    showClub();
}

QLineEdit* GrpbeditDialog::box(const char* field) const {
    return findChild<QLineEdit*>(QString::fromLatin1(field));
}

void GrpbeditDialog::showClub() {
    Cursor* c = clubsOf(ws_);
    if (c == nullptr || row_ == 0) {
        return;
    }
    const engine::RecordView r = c->table().record(row_);
    for (const auto& [field, label] : kEditorFields) {
        text::Result<QString> shown = text::decodeBig5(r.field(QString::fromLatin1(field)));
        box(field)->setText(
            shown ? text::trimBlanks(*shown, text::TrimSide::Right) : QString());
    }
}

void GrpbeditDialog::store(const QString& field, QLineEdit* box) {
    Cursor* c = clubsOf(ws_);
    if (c == nullptr || row_ == 0) {
        return;
    }
    text::Result<QByteArray> bytes = text::encodeBig5(box->text());
    if (!bytes) {
        lib::showFailure(bytes.status());
        return;
    }
    if (field == QLatin1String("gp_no")) {
        const QByteArray number = bytes->leftJustified(3, ' ', true);
        if (number == c->table().record(row_).field(u"gp_no")) {
            return;
        }
        text::Result<bool> taken = numberTaken(*c, term_, number, row_);
        if (!taken) {
            lib::showFailure(taken.status());
            return;
        }
        if (*taken &&
            !lib::ui().askYesNo(lib::kBoxTitle, grpbaseText::kAskDuplicate, lib::Icon::Question)) {
            showClub();
            return;
        }
    }
    if (!lib::showFailure(c->goTo(row_)).ok()) {
        return;
    }
    const int width = c->layout().field(c->fieldIndex(field)).def.width;
    lib::showFailure(c->replaceText(field, text::fitBytes(*bytes, width)));
    lib::showFailure(ws_.flush());
}

void GrpbeditDialog::addAnother() {
    Cursor* c = clubsOf(ws_);
    if (c == nullptr) {
        return;
    }
    text::Result<QByteArray> number = addClub(ws_, term_, *c);
    if (!number) {
        lib::ui().stop(lib::kBoxTitle, number.status().message());
        return;
    }
    row_ = c->recno();
    showClub();
    box("gp_name")->setFocus();
}

}  // namespace lumhold::clubs
