#include "clubs/grpmag_window.h"

#include "basedata/classroster_form.h"
#include "clubs/clubmarks.h"
#include "clubs/clubmarks_widgets.h"
#include "clubs/grpbase.h"
#include "clubs/grpmag.h"
#include "data/catalog.h"
#include "data/clubmemberview.h"
#include "data/grpbase.h"
#include "data/grptask.h"
#include "lib/grid.h"
#include "lib/templates.h"
#include "lib/ui.h"
#include "lib/window_parts.h"
#include "text/big5.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumhold::clubs {

using engine::Cursor;
using engine::RecNo;

namespace {

QString shownText(QByteArrayView bytes) {
    return text::decodeBig5(bytes).valueOr(QString::fromLatin1(bytes));
}

// The cadre posts of `grptask` in code order: code, title.
std::vector<QStringList> cadrePosts(engine::Workspace& ws) {
    std::vector<QStringList> out;
    Cursor* before = ws.current();
    text::Result<Cursor*> posts = data::use(ws, data::grptask::table(), data::grptask::kTag);
    if (before != nullptr) {
        (void)ws.select(before->alias());
    }
    if (!lib::showFailure(posts.status()).ok()) {
        return out;
    }
    text::Result<std::vector<RecNo>> rows = (*posts)->rows();
    for (RecNo n : rows ? *rows : std::vector<RecNo>{}) {
        const engine::RecordView r = (*posts)->table().record(n);
        out.push_back({shownText(r.field(u"grp_no")).trimmed(),
                       text::trimBlanks(shownText(r.field(u"grp_name")))});
    }
    return out;
}

}  // namespace

GrpmagWindow::GrpmagWindow(engine::Workspace& ws, lib::TermKeys term, QWidget* parent)
    : QWidget(parent), ws_(ws), term_(std::move(term)) {
    setObjectName(QStringLiteral("grpmag"));
    setWindowTitle(registryTitle(term_));
    clubs_ = new ClubMarkPanel(ws_, clubListColumns(), this);
    using lib::GridColumn;
    members_ = new lib::Grid(
        ws_, viewAlias(),
        {{QStringLiteral("sc_mark1"), QStringLiteral("記"), GridColumn::Text, false},
         {QStringLiteral("exp_2"), QStringLiteral("原班級"), GridColumn::Text, false},
         {QStringLiteral("sc_clno"), QStringLiteral("原座號"), GridColumn::Text, false},
         {QStringLiteral("sc_stno"), QStringLiteral("學號"), GridColumn::Text, false},
         {QStringLiteral("exp_5"), QStringLiteral("姓名"), GridColumn::Text, false},
         {QStringLiteral("exp_6"), QStringLiteral("退"), GridColumn::Text, false},
         {QStringLiteral("sc_grpclno"), QStringLiteral(" 幹部"), GridColumn::Text, false},
         {QStringLiteral("sc_grpsco"), QStringLiteral("成績"), GridColumn::Text, true,
          QStringLiteral("999")}},
        this);
    members_->setObjectName(QStringLiteral("members"));
    members_->setEnterMove(lib::EnterMove::Down);

    cadre_ = lib::codeDropDown(cadrePosts(ws_), 0, this);
    cadre_->setObjectName(QStringLiteral("cadre"));
    cadre_->setToolTip(grpmagText::kCadreTip);
    cadre_->setCurrentIndex(-1);
    cadre_->setMinimumWidth(140);

    auto* actions = new QHBoxLayout;
    auto push = [&](const char* name, const QString& caption, const QString& tip) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(tip);
        b->setAutoDefault(false);
        actions->addWidget(b);
        return b;
    };
    push("recount", QStringLiteral("清點人數(&C)"), grpmagText::kRecountTip);
    actions->addWidget(cadre_);
    push("clearCadre", QStringLiteral("C"), grpmagText::kClearCadreTip);
    push("cadreTable", QStringLiteral("幹部"), grpmagText::kCadreTableTip);
    push("rollCall", grpmagText::kRollCall, grpmagText::kRollCallTip);
    push("scoring", grpmagText::kScoring, grpmagText::kScoringTip);
    actions->addStretch();
    push("exit", QStringLiteral("離開(&X)"), QString());

    auto* lists = new QHBoxLayout;
    lists->addWidget(clubs_, 3);
    lists->addWidget(members_, 5);
    auto* page = new QVBoxLayout(this);
    page->addLayout(lists);
    page->addLayout(actions);

    connect(clubs_->list(), &lib::Grid::rowPicked, this, &GrpmagWindow::showMembers);
    connect(button("recount"), &QPushButton::clicked, this, &GrpmagWindow::recountClubs);
    connect(cadre_, &QComboBox::activated, this, &GrpmagWindow::pickCadre);
    connect(button("clearCadre"), &QPushButton::clicked, this, &GrpmagWindow::clearCadre);
    connect(button("cadreTable"), &QPushButton::clicked, this, [this] {
        basedata::openOtherForm(QStringLiteral("grptask_ph"), QStringLiteral("社團幹部片語視窗"),
                                this);
    });
    connect(button("rollCall"), &QPushButton::clicked, this, [this] { printSheets(false); });
    connect(button("scoring"), &QPushButton::clicked, this, [this] { printSheets(true); });
    connect(button("exit"), &QPushButton::clicked, this, [this] {
        if (Cursor* c = ws_.cursor(QString::fromLatin1(data::grpbase::kTable))) {
            c->clearFilter();
            (void)c->first();
        }
        close();
    });
    clubs_->list()->redraw();
    showMembers();
    setMinimumSize(1000, 520);
    resize(1100, 600);
    lib::centreInArea(this);
}

std::unique_ptr<QWidget> GrpmagWindow::create(engine::Workspace& ws) {
    const lib::TermKeys term = lib::session().term;
    if (!lib::showFailure(openTermClubs(ws, term).status()).ok()) {
        return nullptr;
    }
    return std::make_unique<GrpmagWindow>(ws, term);
}

QPushButton* GrpmagWindow::button(const char* name) const {
    return findChild<QPushButton*>(QString::fromLatin1(name));
}

QString GrpmagWindow::viewAlias() const {
    return data::clubMemberViewFor(term_.gvarul);
}

void GrpmagWindow::showMembers() {
    Cursor* clubs = ws_.cursor(QString::fromLatin1(data::grpbase::kTable));
    const QByteArray club = clubs != nullptr && !clubs->eof()
                                ? clubs->current().field(u"gp_no").toByteArray()
                                : QByteArray();
    lib::showFailure(data::refreshClubMemberView(ws_, term_.gvarul, club, term_.gvaryear).status());
    lib::showFailure(members_->model()->reload());
    members_->syncToCursor();
    members_->resizeColumnsToContents();
}

void GrpmagWindow::recountClubs() {
    if (Cursor* c = ws_.cursor(QString::fromLatin1(data::grpbase::kTable))) {
        lib::showFailure(recount(ws_, term_, *c));
    }
    clubs_->list()->redraw();
}

void GrpmagWindow::setCadreOfCurrent(const QString& entry) {
    Cursor* view = ws_.cursor(viewAlias());
    const int row = members_->currentIndex().row();
    const RecNo n = members_->model()->cache().recordAt(row);
    if (view == nullptr || n == 0) {
        return;
    }
    const engine::RecordView r = view->table().record(n);
    const QByteArray student = r.field(u"sc_stno").toByteArray();
    lib::showFailure(setMemberCadre(ws_, term_, r.field(u"sc_no").toByteArray(), student, entry));
    showMembers();
    // Back on the same student.
    if (Cursor* again = ws_.cursor(viewAlias())) {
        for (int i = 0; i < members_->model()->rowCount(); ++i) {
            const RecNo m = members_->model()->cache().recordAt(i);
            if (again->table().record(m).field(u"sc_stno") == student) {
                members_->setCurrentIndex(members_->model()->index(i, 0));
                break;
            }
        }
    }
    members_->setFocus();
}

void GrpmagWindow::pickCadre(int index) {
    if (index >= 0) {
        setCadreOfCurrent(cadre_->itemText(index));
    }
}

void GrpmagWindow::clearCadre() {
    setCadreOfCurrent(QString());
}

void GrpmagWindow::printSheets(bool scoring) {
    const QString fileName = scoring ? grpmagText::kScoringTemplate : grpmagText::kRollCallTemplate;
    const QString titleEnd = scoring ? grpmagText::kScoringTitle : grpmagText::kRollCallTitle;
    lib::runTemplatePrint({lib::session().rootFolder, fileName, lib::TemplateLookup::Dialog},
                          [&](output::Spreadsheet& xl) -> text::Status {
                              LUMHOLD_TRY_ASSIGN(std::vector<ClubSheet> sheets,
                                                 markedClubSheets(ws_, term_));
                              return fillClubSheets(xl, term_, titleEnd, sheets);
                          });
    // The list back on the term's clubs, the first current, its members shown.
    if (Cursor* c = ws_.cursor(QString::fromLatin1(data::grpbase::kTable))) {
        (void)c->first();
    }
    clubs_->list()->redraw();
    showMembers();
}

}  // namespace lumhold::clubs
