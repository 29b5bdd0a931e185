#include "attendreports/wkstat_window.h"

#include "attendreports/formparts.h"
#include "basedata/clmarksel_widgets.h"
#include "lib/window_parts.h"
#include "text/clock.h"
#include "text/rocdate.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumhold::attendreports {

WkstatWindow::WkstatWindow(engine::Workspace& ws,
                           std::unique_ptr<basedata::ClassMarkSelector> selector, QWidget* parent)
    : QWidget(parent), ws_(ws), selector_(std::move(selector)), logic_(ws, lib::ui()) {
    setObjectName(QStringLiteral("wkstat"));
    setWindowTitle(wkstatText::kTitle);
    classes_ = new basedata::ClassMarkSelectorWindow(*selector_,
                                                     {basedata::classListColumns(), true}, this);
    if (QLineEdit* m = classes_->controls()->markBox()) {
        m->setAttribute(Qt::WA_InputMethodEnabled, false);
    }
    office_ = new QLineEdit(wkstatText::kOffice, this);
    office_->setObjectName(QStringLiteral("office"));
    printDate_ = new QLineEdit(text::dateDisplayText(text::Clock::today()), this);
    printDate_->setObjectName(QStringLiteral("printDate"));
    w1_ = shortBox(this, QStringLiteral("99"), 2, QStringLiteral("輸入起始週次"));
    w1_->setObjectName(QStringLiteral("w1"));
    w1_->installEventFilter(this);
    w2_ = shortBox(this, QStringLiteral("99"), 2, QStringLiteral("輸入終止週次(空白表示單週)"));
    w2_->setObjectName(QStringLiteral("w2"));
    only_ = new QCheckBox(QStringLiteral("僅當週缺席"), this);
    only_->setObjectName(QStringLiteral("t_only"));
    only_->setToolTip(QStringLiteral(
        "打勾表示僅顯示本週有缺曠記錄(曠遲病事..)的學生，否則會顯示出累計有缺曠紀錄的學生。"));
    auto* kinds = new QGroupBox(this);
    auto* kindRow = new QHBoxLayout(kinds);
    for (auto [caption, ticked] : {std::pair{"曠", true},
                                   {"遲", true},
                                   {"病", true},
                                   {"事", true},
                                   {"喪", false},
                                   {"早午", false}}) {
        auto* b = new QCheckBox(QString::fromUtf8(caption), kinds);
        b->setChecked(ticked);
        b->setEnabled(false);
        kindRow->addWidget(b);
    }
    official_ = new QCheckBox(QStringLiteral("公"), kinds);
    official_->setObjectName(QStringLiteral("a6"));
    flags_ = new QCheckBox(QStringLiteral("升降"), kinds);
    flags_->setObjectName(QStringLiteral("a8"));
    flags_->setToolTip(QStringLiteral("早自習、升旗、午休、降旗"));
    flags_->setChecked(true);
    kindRow->addWidget(official_);
    kindRow->addWidget(flags_);
    auto* paper = optionGroup(this, QStringLiteral("[輸出格式]"),
                              {QStringLiteral("US Std(連續報表)"), QStringLiteral("B4-SIZE")},
                              {QString(), QStringLiteral("請選用B4尺寸")}, 0, paper_);
    auto* print = new QPushButton(QStringLiteral("列印(&P)"), this);
    print->setObjectName(QStringLiteral("print"));
    print->setAutoDefault(false);
    auto* exit = new QPushButton(QStringLiteral("離開(&X)"), this);
    exit->setObjectName(QStringLiteral("exit"));
    exit->setAutoDefault(false);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("t_msg"));

    auto* options = new QVBoxLayout;
    options->addWidget(new QLabel(QStringLiteral("[輸出選項]"), this));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("[處室名稱]"), this), 0, 0);
    grid->addWidget(office_, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("[列印日期]"), this), 1, 0);
    grid->addWidget(printDate_, 1, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("[本週小計範圍]"), this), 2, 0);
    auto* weeks = new QHBoxLayout;
    weeks->addWidget(new QLabel(QStringLiteral("[起]"), this));
    weeks->addWidget(w1_);
    weeks->addWidget(new QLabel(QStringLiteral("[迄]"), this));
    weeks->addWidget(w2_);
    weeks->addStretch();
    grid->addLayout(weeks, 2, 1, 1, 3);
    options->addLayout(grid);
    options->addWidget(only_);
    options->addWidget(kinds);
    options->addWidget(paper);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(print);
    buttons->addWidget(exit);
    options->addLayout(buttons);
    options->addStretch();
    auto* lists = new QHBoxLayout;
    lists->addWidget(classes_, 3);
    lists->addLayout(options, 2);
    auto* page = new QVBoxLayout(this);
    page->addLayout(lists, 1);
    page->addWidget(status_);

    // Exactly one of "公" and "升降" is ticked.
    connect(official_, &QCheckBox::toggled, this, [this](bool on) { flags_->setChecked(!on); });
    connect(flags_, &QCheckBox::toggled, this, [this](bool on) { official_->setChecked(!on); });
    connect(print, &QPushButton::clicked, this, &WkstatWindow::print);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    logic_.setProgress([this](const QString& text) {
        status_->setText(text);
        status_->repaint();
    });
    resize(900, 560);
    lib::centreInArea(this);
}

WkstatWindow::~WkstatWindow() = default;

std::unique_ptr<QWidget> WkstatWindow::create(engine::Workspace& ws) {
    auto selector = basedata::ClassMarkSelector::open(ws);
    if (!lib::showFailure(selector.status()).ok()) {
        return nullptr;
    }
    return std::make_unique<WkstatWindow>(ws, std::move(*selector));
}

WeeklyOptions WkstatWindow::options() const {
    WeeklyOptions o;
    o.classMark = classes_->controls()->mark();
    o.office = office_->text();
    o.printDate = printDate_->text();
    o.startWeek = w1_->text();
    o.endWeek = w2_->text();
    o.onlyRange = only_->isChecked();
    o.official = official_->isChecked();
    o.paper = paper_->checkedId() == 1 ? WeeklyPaper::B4 : WeeklyPaper::UsStd;
    return o;
}

bool WkstatWindow::eventFilter(QObject* watched, QEvent* event) {
    // Leaving the start week copies it into the end week.
    if (watched == w1_ && event->type() == QEvent::FocusOut && lib::leftByPerson(event)) {
        w2_->setText(w1_->text());
    }
    return QWidget::eventFilter(watched, event);
}

void WkstatWindow::print() {
    lib::showFailure(logic_.print(options()).status());
    classes_->list()->redraw();
}

}  // namespace lumhold::attendreports
