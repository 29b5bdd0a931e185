#include "conduct/grpsco_window.h"

#include "basedata/clmarksel_widgets.h"
#include "conduct/scoxlst_grpsco_window.h"
#include "data/gscoview.h"
#include "lib/grid.h"
#include "lib/ui.h"
#include "lib/workspace.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumhold::conduct {

namespace {

std::vector<lib::GridColumn> gridColumns() {
    const char* const fields[] = {"sc_mark",    "sc_stno",    "sc_clno",
                                  "exp_4",      "sc_grpsco",  "sc_grpsco1",
                                  "sc_grpsco2", "sc_grpsco3", "sc_quit"};
    const bool typed[] = {true, false, false, false, true, true, true, true, false};
    std::vector<lib::GridColumn> c;
    for (int i = 0; i < 9; ++i) {
        c.push_back({QString::fromLatin1(fields[i]), grpscoText::kHeadings[i], lib::GridColumn::Text,
                     typed[i], i == 0 ? QStringLiteral("!") : QString()});
    }
    return c;
}

}  // namespace

std::unique_ptr<GroupScoreWindow> GroupScoreWindow::create(QWidget* parent) {
    text::Result<std::unique_ptr<basedata::ClassMarkSelector>> selector =
        basedata::ClassMarkSelector::open(lib::workspace());
    if (!selector) {
        lib::showFailure(selector.status());
        return nullptr;
    }
    text::Result<engine::Cursor*> view =
        data::refreshGroupScoreView(lib::workspace(), lib::session().gvarul());
    if (!view) {
        lib::showFailure(view.status());
        return nullptr;
    }
    return std::unique_ptr<GroupScoreWindow>(new GroupScoreWindow(std::move(*selector), parent));
}

GroupScoreWindow::GroupScoreWindow(std::unique_ptr<basedata::ClassMarkSelector> selector,
                                   QWidget* parent)
    : QWidget(parent), selector_(std::move(selector)) {
    setWindowTitle(grpscoText::kCaption);
    auto* top = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(grpscoText::kClassList, this));
    std::vector<lib::GridColumn> classColumns = basedata::classListColumns();
    classColumns.push_back({QStringLiteral("cl_sir"), basedata::clmarkselText::kTeacherHeading,
                            lib::GridColumn::Text, false});
    selectorWidget_ = new basedata::ClassMarkSelectorWindow(*selector_, {classColumns, false}, this);
    left->addWidget(selectorWidget_);
    top->addLayout(left, 2);

    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(grpscoText::kClasses, this));
    grid_ = new lib::Grid(lib::workspace(), data::groupScoreViewFor(lib::session().gvarul()),
                          gridColumns(), this);
    grid_->setEnterMove(lib::EnterMove::Down);
    right->addWidget(grid_);
    auto* boxes = new QHBoxLayout;
    const QString captions[] = {grpscoText::kClub, grpscoText::kTeacher, grpscoText::kInstructor,
                                grpscoText::kCap};
    const QString tips[] = {grpscoText::kClubTip, grpscoText::kTeacherTip,
                            grpscoText::kInstructorTip, grpscoText::kCapTip};
    const GroupBoxes start;
    const bool checked[] = {start.clubCorrection, start.teacherCorrection,
                            start.instructorCorrection, start.cap};
    for (int i = 0; i < 4; ++i) {
        boxes_[i] = new QCheckBox(captions[i], this);
        boxes_[i]->setToolTip(tips[i]);
        boxes_[i]->setChecked(checked[i]);
        boxes->addWidget(boxes_[i]);
    }
    right->addLayout(boxes);
    auto* buttons = new QHBoxLayout;
    compute_ = new QPushButton(grpscoText::kCompute, this);
    print_ = new QPushButton(grpscoText::kPrint, this);
    auto* exit = new QPushButton(grpscoText::kExit, this);
    exit->setToolTip(grpscoText::kExitTip);
    for (QPushButton* b : {compute_, print_, exit}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    right->addLayout(buttons);
    top->addLayout(right, 5);

    connect(selectorWidget_->list(), &basedata::ClassMarkList::classChanged, this,
            [this](engine::RecNo) { showClass(); });
    connect(selectorWidget_->controls(), &basedata::ClassMarkControls::limitChanged, this,
            [this] { showClass(); });
    connect(compute_, &QPushButton::clicked, this, [this] { compute(); });
    connect(print_, &QPushButton::clicked, this, [this] { print(); });
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    showClass();
    resize(1100, 600);
}

GroupScoreWindow::~GroupScoreWindow() = default;

GroupBoxes GroupScoreWindow::boxValues() const {
    return {boxes_[0]->isChecked(), boxes_[1]->isChecked(), boxes_[2]->isChecked(),
            boxes_[3]->isChecked()};
}

void GroupScoreWindow::commitRow() {
    if (grid_->editing()) {
        grid_->setFocus();
        setFocus();
    }
    lib::showFailure(lib::workspace().flush());
}

void GroupScoreWindow::showClass() {
    text::Result<engine::Cursor*> view =
        data::refreshGroupScoreView(lib::workspace(), lib::session().gvarul());
    if (!lib::showFailure(view.status()).ok()) {
        return;
    }
    grid_->syncToCursor();
    grid_->resizeColumnsToContents();
}

void GroupScoreWindow::compute() {
    commitRow();
    text::Result<engine::Cursor*> classes = selector_->classes();
    if (!lib::showFailure(classes.status()).ok() || (*classes)->eof()) {
        return;
    }
    const QByteArray clNo = (*classes)->current().field(u"cl_no").toByteArray();
    text::Result<int> n = computeGroupScores(lib::workspace(), clNo, boxValues());
    lib::showFailure(n.status());
    showClass();
}

void GroupScoreWindow::print() {
    commitRow();
    text::Result<std::unique_ptr<basedata::ClassMarkSelector>> selector =
        basedata::ClassMarkSelector::open(lib::workspace());
    if (!lib::showFailure(selector.status()).ok()) {
        return;
    }
    GroupScoreSheetDialog d(std::move(*selector), this);
    d.exec();
    // The sheet left the class table under the term's marked classes.
    if (text::Status s = selector_->setLimit(basedata::ClassLimit::Opening); !s.ok()) {
        lib::showFailure(s);
    }
    selectorWidget_->list()->redraw();
    showClass();
}

void GroupScoreWindow::closeEvent(QCloseEvent* event) {
    commitRow();
    lib::showFailure(selector_->lift());
    event->accept();
}

}  // namespace lumhold::conduct
