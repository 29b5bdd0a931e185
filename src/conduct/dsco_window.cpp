#include "conduct/dsco_window.h"

#include "conduct/additions_window.h"
#include "conduct/dnwebdsco_window.h"
#include "conduct/dscocal_window.h"
#include "conduct/wkcnt_window.h"
#include "data/dscou.h"
#include "data/catalog.h"
#include "lib/caption.h"
#include "lib/grid.h"
#include "lib/session.h"
#include "lib/ui.h"
#include "lib/window_parts.h"
#include "lib/workspace.h"
#include "shell/formregistry.h"
#include "text/big5.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

namespace lumhold::conduct {

namespace {

using lib::GridColumn;
namespace ds = data::dscou;

// The grid's columns over the view, in its order; the number, seat and names are shown
// only.
std::vector<GridColumn> gridColumns(const engine::ViewDef& view) {
    std::vector<GridColumn> out;
    const QStringList& headers = dscoText::gridHeaders();
    for (int i = 0; i < ds::kViewColumnCount && i < int(view.fields.size()); ++i) {
        const QString& field = view.fields[size_t(i)].name;
        const bool shownOnly = field == u"ds_stno" || field == u"ds_clno" || field == u"p_name" ||
                               field == ds::kViewSeatNameColumn;
        GridColumn c{field, headers.value(i), GridColumn::Text, !shownOnly};
        if (field == u"ds_mark") {
            c.mask = QStringLiteral("!");
        }
        out.push_back(c);
    }
    return out;
}

constexpr int kCodeColumn = 22;     // 代碼
constexpr int kCommentColumn = 23;  // 評語

}  // namespace

std::unique_ptr<QWidget> ConductWorksheetWindow::create() {
    engine::Workspace& ws = lib::workspace();
    auto logic = std::make_unique<ConductWorksheet>(ws, lib::ui());
    // The view is opened empty first, so the grid has its columns before a class loads.
    if (!lib::showFailure(ds::refreshView(ws, logic->term().semester, QByteArray()).status()).ok()) {
        return nullptr;
    }
    return std::make_unique<ConductWorksheetWindow>(ws, std::move(logic));
}

ConductWorksheetWindow::ConductWorksheetWindow(engine::Workspace& ws,
                                               std::unique_ptr<ConductWorksheet> logic,
                                               QWidget* parent)
    : QWidget(parent), ws_(ws), logic_(std::move(logic)) {
    setObjectName(QStringLiteral("dsco"));
    const data::Term t = logic_->term();
    lib::setUpEntryWindow(this, dscoText::kCaption + t.year + t.semester);
    askWeek = [this] { return WeekDialog::ask(this); };
    build();
    fillClassList(WorksheetList::Opening);
    if (!listed_.empty()) {
        chooseListed(0);
    }
}

ConductWorksheetWindow::~ConductWorksheetWindow() = default;

QPushButton* ConductWorksheetWindow::button(const QString& caption) const {
    for (QPushButton* b : buttons_) {
        if (b->objectName() == caption) {
            return b;
        }
    }
    return nullptr;
}

void ConductWorksheetWindow::build() {
    auto* top = new QHBoxLayout;
    classBox_ = lib::classList({});
    classBox_->setParent(this);
    classBox_->setObjectName(QStringLiteral("classBox"));
    classBox_->setMinimumWidth(200);
    top->addWidget(classBox_);
    auto* findButton = new QToolButton(this);
    findButton->setObjectName(QStringLiteral("find"));
    findButton->setText(QStringLiteral("找"));
    findButton->setToolTip(dscoText::kFindTip);
    findButton->setContextMenuPolicy(Qt::CustomContextMenu);
    top->addWidget(findButton);
    lib::addClassSteps(top, this, dscoText::kPreviousTip, dscoText::kNextTip, [this] { step(-1); },
                       [this] { step(1); });
    marked_ = new QCheckBox(dscoText::kMarked, this);
    marked_->setObjectName(QStringLiteral("marked"));
    marked_->setToolTip(dscoText::kMarkedTip);
    marked_->setChecked(true);
    top->addWidget(marked_);
    top->addStretch();

    const std::shared_ptr<const engine::ViewDef> view = data::findView(logic_->viewAlias());
    grid_ = new lib::Grid(ws_, logic_->viewAlias(),
                          view ? gridColumns(*view) : std::vector<GridColumn>{}, this);
    grid_->setObjectName(QStringLiteral("grid"));
    // Counts and scores are narrow; the number, names, comment and remark take room.
    for (int c = 0; c < grid_->model()->columnCount(); ++c) {
        const int width = c == 0 || c == 2 ? 28
                          : c == 1 || c == 3 ? 84
                          : c == 23          ? 220
                          : c == 29          ? 90
                          : c == 30          ? 110
                          : c == 22          ? 60
                                             : 40;
        grid_->setColumnWidth(c, width);
    }
    grid_->setEnterMove(lib::EnterMove::Down);
    grid_->setCellCheck(
        [this](int row, int column, const QString& typed) { return checkCell(row, column, typed); });

    down_ = new QCheckBox(dscoText::kDown, this);
    down_->setObjectName(QStringLiteral("down"));
    down_->setChecked(true);

    auto* commands = new QHBoxLayout;
    auto add = [&](const QString& caption, const QString& tip, std::function<void()> left,
                   std::function<void()> right = {}) {
        auto* b = new QPushButton(lib::accessCaption(caption), this);
        b->setObjectName(caption);
        b->setToolTip(tip);
        connect(b, &QPushButton::clicked, this, [left] { left(); });
        if (right) {
            b->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(b, &QPushButton::customContextMenuRequested, this, [right] { right(); });
        }
        commands->addWidget(b);
        buttons_.push_back(b);
        return b;
    };
    add(dscoText::kCompute, dscoText::kComputeTip, [this] { compute(); });
    add(dscoText::kPrint, dscoText::kPrintTip, [this] { print(); });
    add(recountText::kAttendanceButton, recountText::kAttendanceTip,
        [this] { recountAttendance(false); }, [this] { recountAttendance(true); });
    add(recountText::kAwardButton, recountText::kAwardTip, [this] { recountAwards(false); },
        [this] { recountAwards(true); });
    auto* options = new QVBoxLayout;
    reformed_ = new QCheckBox(recountText::kReformed, this);
    reformed_->setObjectName(QStringLiteral("reformed"));
    reformed_->setToolTip(recountText::kReformedTip);
    reformed_->setChecked(true);
    flagLowering_ = new QCheckBox(recountText::kFlagLowering, this);
    flagLowering_->setObjectName(QStringLiteral("flagLowering"));
    flagLowering_->setToolTip(recountText::kFlagLoweringTip);
    if (text::Result<bool> on = logic_->flagLoweringLeftOut(); lib::showFailure(on.status()).ok()) {
        flagLowering_->setChecked(*on);
    }
    options->addWidget(reformed_);
    options->addWidget(flagLowering_);
    commands->addLayout(options);
    add(dscoText::kClub, dscoText::kClubTip, [this] { copyClub(false); }, [this] { copyClub(true); });
    add(dscoText::kSend, dscoText::kSendTip, [this] { send(false); }, [this] { send(true); });
    add(dscoText::kLeft, dscoText::kLeftTip, [this] { markLeft(false); }, [this] { markLeft(true); });
    add(dscoText::kDelete, dscoText::kDeleteTip, [this] { remove(false); }, [this] { remove(true); });
    auto* web = new QToolButton(this);
    web->setObjectName(QStringLiteral("web"));
    web->setText(QStringLiteral("網"));
    web->setToolTip(dscoText::kWebTip);
    commands->addWidget(web);
    add(dscoText::kOther, dscoText::kOtherTip, [this] { addOther(); });
    add(dscoText::kGroup, dscoText::kGroupTip, [this] { addGroup(); });
    add(dscoText::kExit, dscoText::kExitTip, [this] { exit(); });

    auto* page = new QVBoxLayout(this);
    page->addLayout(top);
    page->addWidget(grid_, 1);
    page->addWidget(down_);
    page->addLayout(commands);

    connect(classBox_, &QComboBox::activated, this, [this](int i) { chooseListed(i); });
    connect(findButton, &QToolButton::clicked, this, [this] { find(false); });
    connect(findButton, &QToolButton::customContextMenuRequested, this, [this] { find(true); });
    connect(marked_, &QCheckBox::toggled, this, [this](bool on) {
        fillClassList(on ? WorksheetList::Marked : WorksheetList::All);
    });
    connect(down_, &QCheckBox::toggled, this, [this](bool on) {
        grid_->setEnterMove(on ? lib::EnterMove::Down : lib::EnterMove::Right);
    });
    connect(reformed_, &QCheckBox::toggled, this, [this](bool on) { logic_->leaveOutReformed = on; });
    connect(flagLowering_, &QCheckBox::toggled, this,
            [this](bool on) { lib::showFailure(logic_->setFlagLoweringLeftOut(on)); });
    connect(web, &QToolButton::clicked, this, [this] { importTeachers(); });
    setMinimumSize(1100, 560);
    resize(1400, 680);
}

void ConductWorksheetWindow::fillClassList(WorksheetList which) {
    text::Result<std::vector<WorksheetClass>> classes = logic_->classes(which);
    if (!lib::showFailure(classes.status()).ok()) {
        return;
    }
    listed_ = std::move(*classes);
    QSignalBlocker hold(classBox_);
    auto* model = new QStandardItemModel(classBox_);
    for (const WorksheetClass& c : listed_) {
        model->appendRow({new QStandardItem(QString::fromLatin1(c.clNo)), new QStandardItem(c.name),
                          new QStandardItem(c.shown())});
    }
    // The combo box deletes the model it held.
    lib::setUpCodeDropDown(classBox_, model, 2);
    int at = -1;
    for (std::size_t i = 0; i < listed_.size(); ++i) {
        if (listed_[i].clNo == logic_->classNo()) {
            at = int(i);
        }
    }
    classBox_->setCurrentIndex(at);
    if (at < 0) {
        classBox_->setEditText(logic_->shownClass());
    }
}

void ConductWorksheetWindow::chooseListed(int index) {
    if (index < 0 || index >= int(listed_.size())) {
        return;
    }
    {
        QSignalBlocker hold(classBox_);
        classBox_->setCurrentIndex(index);
    }
    lib::showFailure(logic_->load(listed_[size_t(index)].shown()).status());
    redraw();
}

void ConductWorksheetWindow::redraw() {
    lib::showFailure(grid_->model()->reload());
    grid_->syncToCursor();
}

void ConductWorksheetWindow::commitRow() {
    if (grid_->editing()) {
        setFocus();
    }
    lib::showFailure(ws_.flush());
}

bool ConductWorksheetWindow::checkCell(int row, int column, const QString& typed) {
    if (column != kCodeColumn) {
        return true;
    }
    text::Result<std::optional<QByteArray>> comment = logic_->commentOfCodes(typed);
    if (!lib::showFailure(comment.status()).ok() || !comment->has_value()) {
        return true;
    }
    const QString text = text::decodeBig5(**comment).valueOr(QString());
    lib::showFailure(grid_->model()->write(row, kCommentColumn, text));
    return true;
}

void ConductWorksheetWindow::find(bool right) {
    commitRow();
    lib::showFailure(logic_->load(classBox_->currentText(), right).status());
    redraw();
}

void ConductWorksheetWindow::step(int by) {
    const int at = classBox_->currentIndex() + by;
    if (at < 0) {
        lib::ui().message({lib::kBoxTitle, lib::Icon::Information, lib::Buttons::Ok, dscoText::kFirst});
        return;
    }
    if (at >= int(listed_.size())) {
        lib::ui().message({lib::kBoxTitle, lib::Icon::Information, lib::Buttons::Ok, dscoText::kLast});
        return;
    }
    commitRow();
    chooseListed(at);
}

void ConductWorksheetWindow::recountAttendance(bool right) {
    commitRow();
    text::Result<bool> ran = logic_->recountAttendance(right, askWeek);
    lib::showFailure(ran.status());
    if (right && ran.ok() && *ran) {
        QSignalBlocker hold(marked_);
        marked_->setChecked(true);
        fillClassList(WorksheetList::Opening);
    }
    redraw();
}

void ConductWorksheetWindow::recountAwards(bool right) {
    commitRow();
    text::Result<bool> ran = logic_->recountAwards(right);
    lib::showFailure(ran.status());
    if (right && ran.ok() && *ran) {
        QSignalBlocker hold(marked_);
        marked_->setChecked(true);
        fillClassList(WorksheetList::Opening);
    }
    redraw();
}

void ConductWorksheetWindow::copyClub(bool right) {
    commitRow();
    lib::showFailure(logic_->copyClubScores(right).status());
    redraw();
}

void ConductWorksheetWindow::send(bool right) {
    commitRow();
    lib::showFailure(logic_->sendToRegistrar(right).status());
}

void ConductWorksheetWindow::markLeft(bool right) {
    commitRow();
    lib::showFailure(logic_->markLeft(right, classBox_->currentText()).status());
    redraw();
}

void ConductWorksheetWindow::remove(bool right) {
    commitRow();
    lib::showFailure(logic_->remove(right).status());
    redraw();
}

void ConductWorksheetWindow::compute() {
    commitRow();
    ComputationDialog d(ws_, logic_->classNo(), this);
    d.exec();
    find(false);
}

void ConductWorksheetWindow::print() {
    commitRow();
    const QString form = QStringLiteral("dscoprn");
    if (!shell::formRegistry().contains(form)) {
        lib::ui().info(lib::kBoxTitle, dscoText::kPrintLater);
        return;
    }
    if (std::unique_ptr<QWidget> w = shell::formRegistry().create(form)) {
        QWidget* shown = w.release();
        shown->setAttribute(Qt::WA_DeleteOnClose);
        shown->show();
    }
    find(false);
}

void ConductWorksheetWindow::importTeachers() {
    commitRow();
    {
        ImportDialog d(ws_, logic_->term(), this);
        d.exec();
    }
    // The import is the end of the form's work: it closes as its exit button does.
    exit();
}

void ConductWorksheetWindow::addOther() {
    commitRow();
    if (logic_->classNo().isEmpty()) {
        return;
    }
    AdditionDialog d(AdditionDialog::Kind::Other, ws_, logic_->term(), logic_->classNo(), this);
    d.exec();
    find(false);
}

void ConductWorksheetWindow::addGroup() {
    commitRow();
    if (logic_->classNo().isEmpty()) {
        return;
    }
    AdditionDialog d(AdditionDialog::Kind::Group, ws_, logic_->term(), logic_->classNo(), this);
    d.exec();
    find(false);
}

void ConductWorksheetWindow::exit() {
    commitRow();
    logic_->exit();
    closing_ = true;
    close();
}

void ConductWorksheetWindow::closeEvent(QCloseEvent* event) {
    if (closing_) {
        event->accept();
        return;
    }
    if (lib::allowClose(event, closing_, [this] { logic_->exit(); })) {
        event->accept();
    }
}

}  // namespace lumhold::conduct
