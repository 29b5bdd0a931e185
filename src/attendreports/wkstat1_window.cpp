#include "attendreports/wkstat1_window.h"

#include "basedata/clmarksel_widgets.h"
#include "lib/inputmask.h"
#include "lib/ui.h"
#include "lib/window_parts.h"
#include "lib/workspace.h"
#include "text/clock.h"
#include "text/rocdate.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumhold::attendreports {

Wkstat1Window::Wkstat1Window(engine::Workspace& ws,
                             std::unique_ptr<basedata::ClassMarkSelector> selector, QWidget* parent)
    : QWidget(parent), ws_(ws), selector_(std::move(selector)) {
    setObjectName(QStringLiteral("wkstat1"));
    setWindowTitle(wkstat1Text::kCaption);
    lib::centreInArea(this);
    auto* layout = new QHBoxLayout(this);
    selectorWidget_ = new basedata::ClassMarkSelectorWindow(*selector_, {}, this);
    layout->addWidget(selectorWidget_, 1);

    auto* side = new QVBoxLayout();
    layout->addLayout(side);
    auto* weeks = new QGridLayout();
    side->addLayout(weeks);
    weeks->addWidget(new QLabel(wkstat1Text::kRange, this), 0, 0, 1, 4);
    w1_ = new QLineEdit(this);
    w1_->setObjectName(QStringLiteral("w1"));
    w1_->setToolTip(wkstat1Text::kFromTip);
    w1_->setInputMask(lib::qtInputMask(u"99", lib::MaskPositions::Optional));
    w1_->installEventFilter(this);
    w2_ = new QLineEdit(this);
    w2_->setObjectName(QStringLiteral("w2"));
    w2_->setToolTip(wkstat1Text::kToTip);
    w2_->setReadOnly(true);
    weeks->addWidget(new QLabel(wkstat1Text::kFrom, this), 1, 0);
    weeks->addWidget(w1_, 1, 1);
    weeks->addWidget(new QLabel(wkstat1Text::kTo, this), 1, 2);
    weeks->addWidget(w2_, 1, 3);
    date_ = new QLineEdit(text::dateDisplayText(text::Clock::today()), this);
    date_->setObjectName(QStringLiteral("t_pdate"));
    weeks->addWidget(new QLabel(wkstat1Text::kPrintDate, this), 2, 0, 1, 2);
    weeks->addWidget(date_, 2, 2, 1, 2);

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("t_msg"));
    side->addWidget(status_);
    side->addStretch();
    auto* buttons = new QHBoxLayout();
    print_ = new QPushButton(wkstat1Text::kPrint, this);
    print_->setObjectName(QStringLiteral("print"));
    auto* exit = new QPushButton(wkstat1Text::kExit, this);
    exit->setObjectName(QStringLiteral("exit"));
    buttons->addWidget(print_);
    buttons->addWidget(exit);
    side->addLayout(buttons);
    // The second box always shows the week of the first: the table covers one week.
    connect(w1_, &QLineEdit::textChanged, w2_, &QLineEdit::setText);
    connect(print_, &QPushButton::clicked, this, [this] { print(); });
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
}

Wkstat1Window::~Wkstat1Window() = default;

std::unique_ptr<QWidget> Wkstat1Window::create(engine::Workspace& ws) {
    auto sel = basedata::ClassMarkSelector::open(ws);
    if (!lib::showFailure(sel.status()).ok()) {
        return nullptr;
    }
    return std::make_unique<Wkstat1Window>(ws, std::move(*sel));
}

bool Wkstat1Window::eventFilter(QObject* watched, QEvent* event) {
    if (watched == w1_ && event->type() == QEvent::FocusOut) {
        w2_->setText(w1_->text());
    }
    return QWidget::eventFilter(watched, event);
}

lib::PrintEnd Wkstat1Window::print() {
    const lib::PrintEnd end =
        printAttendanceRates(ws_, *selector_, selectorWidget_->controls()->mark(), w1_->text(),
                             [this](const QString& t) {
                                 status_->setText(t);
                                 status_->repaint();
                             });
    selectorWidget_->list()->redraw();
    return end;
}

}  // namespace lumhold::attendreports
