#include "clubs/grpabs_window.h"

#include "attendance/cleanup.h"
#include "attendance/gridform_parts.h"
#include "attendance/rostergrid.h"
#include "attendance/seatgrid.h"
#include "clubs/club_parts.h"
#include "lib/ui.h"
#include "lib/workspace.h"
#include "shell/app_window.h"
#include "shell/formhost.h"
#include "shell/formregistry.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace lumhold::clubs {

namespace T = grpabsText;

std::unique_ptr<QWidget> GrpabsWindow::create() {
    text::Result<std::unique_ptr<ClubAttendance>> logic =
        ClubAttendance::open(lib::workspace(), lib::ui());
    if (!logic) {
        return nullptr;
    }
    return std::make_unique<GrpabsWindow>(std::move(*logic));
}

GrpabsWindow::GrpabsWindow(std::unique_ptr<ClubAttendance> logic, QWidget* parent)
    : QWidget(parent), logic_(std::move(logic)) {
    setObjectName(QStringLiteral("grpabs"));
    lib::setUpEntryWindow(this, T::kTitle);
    statistics_ = [this] {
        const shell::FormFactory* factory = shell::formRegistry().factory(QStringLiteral("absstat1"));
        if (factory == nullptr) {
            lib::ui().message({lib::kBoxTitle, lib::Icon::Information, lib::Buttons::Ok,
                               QStringLiteral("「學生(社團)缺曠明細表列印」尚未提供")});
            return;
        }
        shell::WindowFormHost(shell::appWindow()).showModeless((*factory)());
    };
    build();
    refresh();
}

GrpabsWindow::~GrpabsWindow() = default;

QPushButton* GrpabsWindow::button(const char* name) const {
    return findChild<QPushButton*>(QString::fromLatin1(name));
}

void GrpabsWindow::build() {
    auto* top = new QHBoxLayout;
    std::vector<lib::ListedClass> listed;
    for (const ListedClub& c : logic_->clubs()) {
        listed.push_back({QString::fromLatin1(c.number), c.name, c.shown()});
    }
    clubList_ = lib::classList(listed);
    clubList_->setObjectName(QStringLiteral("clubList"));
    clubList_->setFocusPolicy(Qt::ClickFocus);
    connect(clubList_, &QComboBox::activated, this,
            [this](int index) { refresh(logic_->chooseClub(index)); });
    top->addWidget(clubList_);
    top->addWidget(new QLabel(T::kClubBoxLabel));
    clubBox_ = new QLineEdit;
    clubBox_->setObjectName(QStringLiteral("clubBox"));
    makeCodeBox(clubBox_);
    clubBox_->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("WWWW")) + 12);
    clubBox_->installEventFilter(this);
    connect(clubBox_, &QLineEdit::textEdited, this,
            [this](const QString& t) { logic_->setClubBox(t); });
    top->addWidget(clubBox_);
    steps_ = lib::addClassSteps(
        top, this, QString(), QString(), [this] { refresh(logic_->previousClub()); },
        [this] { refresh(logic_->nextClub()); });
    date_ = lib::addRocDateBoxes(
        top, this,
        {attendance::seatGridText::kYearLabel, attendance::seatGridText::kMonthLabel,
         attendance::seatGridText::kDayLabel, QStringLiteral("年"), QStringLiteral("月"),
         QStringLiteral("日")},
        Qt::ClickFocus, [this] {
            refresh(logic_->changeDate(date_.year->value(), date_.month->value(),
                                       date_.day->value()));
        });
    weekday_ = new QLabel;
    weekday_->setObjectName(QStringLiteral("weekday"));
    top->addWidget(weekday_);
    load_ = new QToolButton;
    load_->setObjectName(QStringLiteral("load"));
    load_->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    load_->setToolTip(T::kLoadTip);
    connect(load_, &QToolButton::clicked, this, [this] { refresh(logic_->load()); });
    top->addWidget(load_);
    autoLoad_ = new QCheckBox(attendance::rosterText::kAutoLoad);
    autoLoad_->setObjectName(QStringLiteral("autoLoad"));
    connect(autoLoad_, &QCheckBox::toggled, this, [this](bool on) { logic_->setAutoLoad(on); });
    autoSave_ = new QCheckBox(attendance::rosterText::kAutoSave);
    autoSave_->setObjectName(QStringLiteral("autoSave"));
    connect(autoSave_, &QCheckBox::toggled, this, [this](bool on) { logic_->setAutoSave(on); });
    top->addWidget(autoLoad_);
    top->addWidget(autoSave_);
    top->addStretch();

    auto* codes = new QHBoxLayout;
    chosen_ = attendance::gridform::stampBox(this);
    connect(chosen_, &QLineEdit::textEdited, this,
            [this](const QString& t) { logic_->setChosenCode(t); });
    codes->addWidget(chosen_);
    attendance::gridform::addStampButtons(codes, this, [this](const QString& code) {
        logic_->setChosenCode(code);
        refresh();
    });
    codes->addWidget(new QLabel(attendance::entryText::kStampLabel));
    codes->addStretch();
    auto tool = [&](const char* name, const QString& caption, const QString& tip,
                    QStyle::StandardPixmap icon, auto action) {
        auto* b = new QPushButton(caption);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(tip);
        b->setIcon(style()->standardIcon(icon));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, action);
        codes->addWidget(b);
        return b;
    };
    tool("cleanup", attendance::cleanupText::kButton, attendance::cleanupText::kTooltip,
         QStyle::SP_TrashIcon, [this] { refresh(logic_->cleanUp()); });
    tool("statistics", T::kStatistics, QString(), QStyle::SP_FileDialogDetailedView, [this] {
        if (statistics_) {
            statistics_();
        }
    });
    tool("exit", attendance::rosterText::kExit, QString(), QStyle::SP_DialogCloseButton,
         [this] { pressExit(); });

    model_ = new attendance::DayGridModel(*this, this);
    grid_ = new QTableView;
    grid_->setObjectName(QStringLiteral("grid"));
    attendance::gridform::setUpCodeGrid(
        grid_, model_, this, [this](int row, int cell) { logic_->rightClick(row, cell); },
        [](int) {});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(codes);
    layout->addWidget(grid_);
    setMinimumSize(960, 520);
    resize(1040, 600);
}

void GrpabsWindow::refresh(const text::Status&) {
    lib::showClass(clubList_, clubBox_, logic_->currentClub(), logic_->clubBox());
    date_.show(logic_->spinYear(), logic_->spinMonth(), logic_->spinDay());
    weekday_->setText(logic_->weekday());
    for (auto [box, on] : {std::pair{autoLoad_, logic_->autoLoad()},
                           std::pair{autoSave_, logic_->autoSave()}}) {
        const QSignalBlocker block(box);
        box->setChecked(on);
    }
    if (chosen_->text() != logic_->chosenCode()) {
        chosen_->setText(logic_->chosenCode());
    }
    if (shownVersion_ != logic_->version()) {
        shownVersion_ = logic_->version();
        model_->reload();
        if (!logic_->rows().empty()) {
            grid_->setCurrentIndex(model_->index(0, 2));
        }
    }
}

bool GrpabsWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == clubBox_) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                focusNextChild();
                return true;
            }
        } else if (event->type() == QEvent::FocusIn) {
            QMetaObject::invokeMethod(clubBox_, &QLineEdit::selectAll, Qt::QueuedConnection);
        } else if (event->type() == QEvent::FocusOut && !closing_ && lib::leftByPerson(event)) {
            logic_->setClubBox(clubBox_->text());
            refresh(logic_->leaveClubBox());
        }
    }
    return QWidget::eventFilter(watched, event);
}

void GrpabsWindow::pressExit() {
    if (!logic_->exit().ok()) {
        return;
    }
    closing_ = true;
    close();
}

void GrpabsWindow::closeEvent(QCloseEvent* event) {
    if (lib::allowClose(event, closing_, [this] { (void)logic_->exit(); })) {
        QWidget::closeEvent(event);
    }
}

int GrpabsWindow::rowCount() const {
    return static_cast<int>(logic_->rows().size());
}

QString GrpabsWindow::leadHeading(int column) const {
    return column == 0 ? T::kNameHeading : T::kSeatHeading;
}

QString GrpabsWindow::leadText(int row, int column) const {
    const ClubDayRow& r = logic_->rows()[static_cast<std::size_t>(row)];
    return column == 0 ? r.shownName() : QString::fromLatin1(r.seat);
}

QString GrpabsWindow::cellText(int row, int cell) const {
    return logic_->rows()[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(cell)];
}

void GrpabsWindow::setCell(int row, int cell, const QString& text) {
    logic_->setCell(row, cell, text);
    shownVersion_ = logic_->version();
}

void GrpabsWindow::leaveCell(int row, int cell) {
    logic_->leaveCell(row, cell);
}

}  // namespace lumhold::clubs
