/*
 * Builds the cadre form on top of the shared roster window and connects its buttons and post
 * drop-down to the table work. A pick in the drop-down is remembered for printing and written to
 * the selected seat rows, after which the class is shown again and the seat list redrawn. Printing
 * and recounting use the same shared cursors, so the class list is redrawn after them. Table work
 * mostly goes through run, which takes the Status it returns.
 */
#include "basedata/classcadre_form.h"

#include "basedata/codeforms.h"
#include "data/catalog.h"
#include "data/seatview.h"
#include "data/stutask.h"
#include "lib/session.h"
#include "lib/templates.h"
#include "lib/window_parts.h"
#include "shell/formhost.h"
#include "text/big5.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

namespace lumhold::basedata {

namespace {

// A local static is built on first use, so the opener can be set at any point of start-up. It is
// empty until then, which the double click handler tests.
StudentFormOpener& registrarFormOpener() {
    static StudentFormOpener opener;
    return opener;
}

// The seat list's six columns: the roster's five, "退" for the withdrawn flag, and the
// post.
std::vector<lib::GridColumn> cadreSeatColumns() {
    std::vector<lib::GridColumn> columns = seatListColumns();
    // The roster's last column is renamed before the post column is appended; afterwards back()
    // would be the post column.
    columns.back().header = QStringLiteral("退");
    columns.push_back(
        {QStringLiteral("sc_task"), QStringLiteral("幹部"), lib::GridColumn::Text, false});
    return columns;
}

}  // namespace

void setRegistrarFormOpener(StudentFormOpener opener) {
    registrarFormOpener() = std::move(opener);
}

ClassCadreWindow::ClassCadreWindow(std::unique_ptr<ClassRoster> roster, QWidget* parent)
    : ClassRosterBase(std::move(roster), cadreSeatColumns(), {&classText::kStudentClear}, parent) {
    using namespace classText;
    using namespace cadreFormText;
    setObjectName(QStringLiteral("stutask"));

    // The cadre drop-down: code and title of every post, in code order.
    auto* postLabel = new QLabel(kPostLabel, this);
    posts_ = new QComboBox(this);
    posts_->setObjectName(QStringLiteral("posts"));
    posts_->setToolTip(kPostTip);
    lib::setUpCodeDropDown(posts_, new QStandardItemModel(0, 2, posts_));
    // The cast holds only because setUpCodeDropDown has given the box a table view, so it has to
    // follow that call.
    static_cast<QTableView*>(posts_->view())->horizontalHeader()->setStretchLastSection(true);
    posts_->setMinimumContentsLength(2);
    postLabel->setBuddy(posts_);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(addButton(kAdd, this));
    buttons->addWidget(addButton(kDelete, this));
    buttons->addWidget(addButton(kRecount, this));
    buttons->addWidget(postLabel);
    buttons->addWidget(posts_);
    buttons->addWidget(addButton(kClearPost, this));
    buttons->addWidget(addButton(kPostTitles, this));
    buttons->addWidget(addButton(kPrint, this));
    buttons->addWidget(addButton(kExit, this));
    buttons->addStretch();
    addButtonRow(buttons);

    // Without a registered opener the student number goes unused and the general route for another
    // form is taken.
    connect(seats_, &StudentMarkList::studentActivated, this, [this](const QString& number) {
        if (registrarFormOpener()) {
            registrarFormOpener()(number, this);
        } else {
            openOtherForm(QStringLiteral("perdata"), QStringLiteral("學生基本資料"), this);
        }
    });
    // Buttons are looked up by name, so these connections come after the row is built. The student
    // clear button is not in that row; it was named to the base constructor.
    connect(button(kAdd.name), &QPushButton::clicked, this, &ClassCadreWindow::addClass);
    connect(button(kStudentClear.name), &QPushButton::clicked, this,
            &ClassCadreWindow::clearStudentMarks);
    connect(button(kDelete.name), &QPushButton::clicked, this, &ClassCadreWindow::deleteClass);
    connect(button(kRecount.name), &QPushButton::clicked, this, [this] {
        run([this]() -> text::Status {
            text::Result<engine::Cursor*> classes = roster_->selector().classes();
            if (!classes) {
                return classes.status();
            }
            return recountWithWithdrawn(roster_->workspace(), lib::session().term, **classes);
        });
        // Redrawn whether or not the recount succeeded, since the recount moves the class cursor
        // and may have replaced some counts.
        redraw();
    });
    // The activated signal comes only from a user's choice, so setCurrentIndex in reloadPosts or
    // pickPost writes no posts. It also comes when the same entry is chosen again, which lets one
    // post be given to one selection after another.
    connect(posts_, &QComboBox::activated, this, [this](int index) { pickPost(index); });
    connect(button(kClearPost.name), &QPushButton::clicked, this, [this] { clearPost(); });
    connect(button(kPostTitles.name), &QPushButton::clicked, this, [this] { editPostTitles(); });
    connect(button(kPrint.name), &QPushButton::clicked, this, [this] { print(); });
    connect(button(kExit.name), &QPushButton::clicked, this, &QWidget::close);

    reloadPosts();
    // No entry is shown at the start, in step with picked_, whose blank makes the print list
    // students with any post.
    posts_->setCurrentIndex(-1);
    redraw();
    resize(960, 560);
}

ClassCadreWindow::~ClassCadreWindow() = default;

std::unique_ptr<QWidget> ClassCadreWindow::create(engine::Workspace& ws) {
    // The post table is opened before the roster, as the constructor fills the drop-down from it.
    if (!lib::showFailure(
             data::use(ws, data::stutask::kTable, data::stutask::kTag, data::At::First).status())
             .ok()) {
        return nullptr;
    }
    std::unique_ptr<ClassRoster> roster = openRoster(ws);
    if (!roster) {
        return nullptr;
    }
    return std::make_unique<ClassCadreWindow>(std::move(roster));
}

QByteArray ClassCadreWindow::post() const {
    return picked_;
}

void ClassCadreWindow::reloadPosts() {
    auto* model = static_cast<QStandardItemModel*>(posts_->model());
    // The index is read before the rows are removed, because emptying the model resets it.
    const int shown = posts_->currentIndex();
    model->removeRows(0, model->rowCount());
    text::Result<std::vector<Post>> posts = postList(roster_->workspace());
    if (!posts) {
        lib::showFailure(posts.status());
        // The old rows are already gone, so after a failure the drop-down stays empty.
        return;
    }
    for (const Post& p : *posts) {
        model->appendRow({new QStandardItem(p.code), new QStandardItem(p.title)});
    }
    // Filling an empty box can select its first entry, so the index is set explicitly. If entry 4
    // was shown and only four posts remain, none is shown.
    posts_->setCurrentIndex(shown < model->rowCount() ? shown : -1);
}

void ClassCadreWindow::setPost(QByteArrayView code) {
    engine::Cursor* view = roster_->seatView();
    if (view == nullptr) {
        return;
    }
    // The selection is passed as record numbers of the seat view, which basedata::setPost uses to
    // find the rows of the seat table.
    run([&] {
        return basedata::setPost(roster_->workspace(), lib::session().term, *view,
                                 seats_->selectedRecords(), code);
    });
    // The seat view is asked again even if giving the post failed, because earlier rows of the
    // selection may already have changed.
    run([this] { return roster_->showClass(); });
    seats_->redraw();
}

void ClassCadreWindow::pickPost(int index) {
    if (index < 0) {
        return;
    }
    // Needed when the call does not come from the box itself; after a user's pick the index is
    // already this one.
    posts_->setCurrentIndex(index);
    // The post is the first character of the code shown.
    const text::Result<QByteArray> code = text::encodeBig5(posts_->itemText(index));
    // An empty code, or one that Big5 cannot encode, becomes a blank, and the call below then
    // takes the post away from the selected students.
    picked_ = code && !code->isEmpty() ? code->left(1) : QByteArray(" ");
    setPost(picked_);
}

void ClassCadreWindow::clearPost() {
    // picked_ is left alone, so a later print still lists the post last picked in the drop-down.
    setPost(" ");
}

void ClassCadreWindow::print() {
    if (printCadreList(roster_->workspace(), lib::session().term, picked_) ==
        lib::PrintEnd::Cancelled) {
        return;  // the template look-up ended it before anything was touched
    }
    // The seat table is left unlimited by the print; the class list gets its opening
    // limitation and shows its first class.
    run([this] { return roster_->selector().setLimit(ClassLimit::Opening); });
    redraw();
}

void ClassCadreWindow::editPostTitles() {
    shell::WindowFormHost().runModal(
        CadreCodeWindow::create(roster_->workspace(), CadreCodeWindow::Kind::Class));
    // The titles form is modal, so this runs after it has closed and picks up the edited codes and
    // titles. picked_ does not change.
    reloadPosts();
}

}  // namespace lumhold::basedata
