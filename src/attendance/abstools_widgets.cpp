#include "attendance/abstools_widgets.h"

#include "lib/inputmask.h"
#include "lib/window_parts.h"
#include "lib/workspace.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace lumhold::attendance {

// --- delabs -------------------------------------------------------------------------

std::unique_ptr<QWidget> DeleteByDateWindow::create() {
    return std::make_unique<DeleteByDateWindow>();
}

DeleteByDateWindow::DeleteByDateWindow(QWidget* parent) : QWidget(parent) {
    setWindowTitle(delabsText::kTitle);
    lib::centreInArea(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(delabsText::kPrompt));
    auto* row = new QHBoxLayout;
    date_ = new QLineEdit;
    date_->setPlaceholderText(QStringLiteral("115/02/01"));
    date_->setMaxLength(9);
    date_->setAttribute(Qt::WA_InputMethodEnabled, false);
    row->addWidget(date_);
    before_ = new QRadioButton(delabsText::kBefore);
    after_ = new QRadioButton(delabsText::kAfter);
    before_->setChecked(true);
    auto* group = new QButtonGroup(this);
    group->addButton(before_);
    group->addButton(after_);
    row->addWidget(before_);
    row->addWidget(after_);
    row->addStretch();
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    start_ = new QPushButton(delabsText::kStart);
    exit_ = new QPushButton(delabsText::kExit);
    buttons->addStretch();
    buttons->addWidget(start_);
    buttons->addWidget(exit_);
    layout->addLayout(buttons);
    connect(start_, &QPushButton::clicked, this, &DeleteByDateWindow::start);
    connect(exit_, &QPushButton::clicked, this, &QWidget::close);
}

void DeleteByDateWindow::start() {
    const DateSide side = after_->isChecked() ? DateSide::OnOrAfter : DateSide::OnOrBefore;
    text::Result<DeletionRun> run =
        deleteAbsenceByDate(lib::workspace(), lib::ui(), date_->text(), side);
    if (run && run->closes) {
        close();
    }
}

// --- chgabs -------------------------------------------------------------------------

std::unique_ptr<QWidget> AbsenceTransferWindow::create() {
    text::Result<std::unique_ptr<AbsenceTransfer>> logic =
        AbsenceTransfer::open(lib::workspace(), lib::ui());
    if (!logic) {
        lib::showFailure(logic.status());
        return nullptr;
    }
    return std::make_unique<AbsenceTransferWindow>(std::move(*logic));
}

AbsenceTransferWindow::AbsenceTransferWindow(std::unique_ptr<AbsenceTransfer> logic,
                                             QWidget* parent)
    : QWidget(parent), logic_(std::move(logic)) {
    setWindowTitle(chgabsText::kTitle);
    lib::centreInArea(this);
    auto* grid = new QGridLayout(this);
    auto makeClassList = [this] {
        auto* box = new QComboBox;
        for (const GridClass& k : logic_->classes()) {
            box->addItem(QString::fromLatin1(k.clNo) + QLatin1Char(' ') + k.name);
        }
        box->setCurrentIndex(-1);
        box->setMinimumContentsLength(20);
        return box;
    };
    fromClass_ = makeClassList();
    toClass_ = makeClassList();
    fromStudent_ = new QComboBox;
    toStudent_ = new QComboBox;
    for (QComboBox* b : {fromStudent_, toStudent_}) {
        b->setMinimumContentsLength(24);
    }
    grid->addWidget(new QLabel(chgabsText::kSourceClass), 0, 0);
    grid->addWidget(fromClass_, 1, 0);
    grid->addWidget(new QLabel(chgabsText::kSourceStudent), 0, 1);
    grid->addWidget(fromStudent_, 1, 1);
    grid->addWidget(new QLabel(chgabsText::kTargetClass), 2, 0);
    grid->addWidget(toClass_, 3, 0);
    grid->addWidget(new QLabel(chgabsText::kTargetStudent), 2, 1);
    grid->addWidget(toStudent_, 3, 1);
    auto* buttons = new QHBoxLayout;
    start_ = new QPushButton(chgabsText::kStart);
    auto* exit = new QPushButton(chgabsText::kExit);
    buttons->addStretch();
    buttons->addWidget(start_);
    buttons->addWidget(exit);
    grid->addLayout(buttons, 4, 0, 1, 2);
    fillStudents();

    auto onClass = [this](Side side) {
        return [this, side](int index) {
            if (logic_->chooseClass(side, index).ok()) {
                fillStudents();
            }
        };
    };
    connect(fromClass_, &QComboBox::activated, this, onClass(Side::Source));
    connect(toClass_, &QComboBox::activated, this, onClass(Side::Target));
    connect(fromStudent_, &QComboBox::activated, this,
            [this](int i) { logic_->chooseStudent(Side::Source, i); });
    connect(toStudent_, &QComboBox::activated, this,
            [this](int i) { logic_->chooseStudent(Side::Target, i); });
    connect(start_, &QPushButton::clicked, this, [this] { (void)logic_->transfer(); });
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
}

AbsenceTransferWindow::~AbsenceTransferWindow() = default;

void AbsenceTransferWindow::fillStudents() {
    for (QComboBox* b : {fromStudent_, toStudent_}) {
        const QSignalBlocker hold(b);
        b->clear();
        for (const ListedStudent& s : logic_->students()) {
            b->addItem(s.shown());
        }
        b->setCurrentIndex(-1);
    }
}

// --- chgaw --------------------------------------------------------------------------

std::unique_ptr<QWidget> RewardTransferWindow::create() {
    text::Result<std::unique_ptr<RewardTransfer>> logic =
        RewardTransfer::open(lib::workspace(), lib::ui());
    if (!logic) {
        lib::showFailure(logic.status());
        return nullptr;
    }
    return std::make_unique<RewardTransferWindow>(std::move(*logic));
}

RewardTransferWindow::RewardTransferWindow(std::unique_ptr<RewardTransfer> logic, QWidget* parent)
    : QWidget(parent), logic_(std::move(logic)) {
    setWindowTitle(chgawText::kTitle);
    lib::centreInArea(this);
    auto* grid = new QGridLayout(this);
    auto numberBox = [this] {
        auto* b = new QLineEdit;
        b->setInputMask(lib::qtInputMask(chgawText::kNumberMask, lib::MaskPositions::Optional));
        b->setAttribute(Qt::WA_InputMethodEnabled, false);
        b->installEventFilter(this);
        return b;
    };
    auto nameBox = [] {
        auto* b = new QLineEdit;
        b->setReadOnly(true);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    source_ = numberBox();
    target_ = numberBox();
    sourceName_ = nameBox();
    targetName_ = nameBox();
    grid->addWidget(new QLabel(chgawText::kSourceNumber), 0, 0);
    grid->addWidget(source_, 0, 1);
    grid->addWidget(new QLabel(chgawText::kSourceName), 1, 0);
    grid->addWidget(sourceName_, 1, 1);
    grid->addWidget(new QLabel(chgawText::kTargetNumber), 2, 0);
    grid->addWidget(target_, 2, 1);
    grid->addWidget(new QLabel(chgawText::kTargetName), 3, 0);
    grid->addWidget(targetName_, 3, 1);
    auto* buttons = new QHBoxLayout;
    start_ = new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton), chgawText::kStart);
    auto* exit = new QPushButton(chgawText::kExit);
    buttons->addStretch();
    buttons->addWidget(start_);
    buttons->addWidget(exit);
    grid->addLayout(buttons, 4, 0, 1, 2);
    connect(start_, &QPushButton::clicked, this, [this] { (void)logic_->transfer(); });
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
}

RewardTransferWindow::~RewardTransferWindow() = default;

bool RewardTransferWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && lib::leftByPerson(event) &&
        (watched == source_ || watched == target_)) {
        auto* box = static_cast<QLineEdit*>(watched);
        const QString typed = box->text().trimmed();
        if (box == source_) {
            (void)logic_->leaveSource(typed);
            sourceName_->setText(logic_->sourceName());
        } else {
            (void)logic_->leaveTarget(typed);
            targetName_->setText(logic_->targetName());
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace lumhold::attendance
