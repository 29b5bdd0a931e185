#include "attendance/studentday_window.h"

#include "basedata/classroster_form.h"
#include "lib/workspace.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace lumhold::attendance {

namespace T = studentDayText;

std::unique_ptr<QWidget> StudentDayWindow::create() {
    text::Result<std::unique_ptr<StudentDay>> logic = StudentDay::open(lib::workspace(), lib::ui());
    if (!logic) {
        return nullptr;
    }
    return std::make_unique<StudentDayWindow>(std::move(*logic));
}

StudentDayWindow::StudentDayWindow(std::unique_ptr<StudentDay> logic, QWidget* parent)
    : QWidget(parent), logic_(std::move(logic)) {
    setWindowTitle(T::kWindowTitle);
    setAttribute(Qt::WA_AlwaysShowToolTips);
    lib::centreInArea(this);
    build();
    refresh();
}

StudentDayWindow::~StudentDayWindow() = default;

void StudentDayWindow::build() {
    auto* title = new QLabel(T::kTitleLabel);
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    title->setFont(big);

    selector_ = new basedata::ClassMarkSelectorWindow(
        logic_->selector(), {basedata::classListColumns(), /*markBox=*/false}, this);
    selector_->list()->setToolTip(T::kClassListTip);
    connect(selector_->list(), &basedata::ClassMarkList::classChanged, this,
            [this](engine::RecNo) { classChanged(); });

    std::vector<lib::GridColumn> columns;
    const char* fields[] = {"sc_mark", "sc_stno", "sc_clno", "p_name", "sc_quit"};
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        columns.push_back({QString::fromLatin1(fields[i]), T::studentHeadings()[i],
                           lib::GridColumn::Text, false});
    }
    students_ = new basedata::StudentMarkList(
        logic_->studentMarks(), logic_->workspace(), [this] { return logic_->studentViewAlias(); },
        std::move(columns), this);
    students_->setToolTip(T::kStudentListTip);
    students_->setSelectionMode(QAbstractItemView::SingleSelection);
    students_->redraw();
    connect(students_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now) {
                if (now.isValid() && now.row() != logic_->currentStudent()) {
                    refresh(logic_->chooseStudent(now.row()));
                }
            });
    connect(students_, &basedata::StudentMarkList::studentActivated, this,
            [this](const QString& number) { basedata::openStudentForm(number, this); });

    auto* right = new QVBoxLayout;
    auto* dateRow = new QHBoxLayout;
    date_ =
        lib::addRocDateBoxes(dateRow, this, {T::kYear, T::kMonth, T::kDay}, Qt::WheelFocus, [this] {
            refresh(
                logic_->changeDate(date_.year->value(), date_.month->value(), date_.day->value()));
        });
    dateRow->addStretch();
    right->addLayout(dateRow);

    auto* codes = new QGridLayout;
    const QIcon toggleIcon = style()->standardIcon(QStyle::SP_BrowserReload);
    for (int box = 0; box < kCodeBoxes; ++box) {
        auto* label = new QLabel(codeBoxCaption(box));
        auto* edit = new QLineEdit;
        edit->setMaxLength(data::absence::kCodeWidth);
        edit->setAttribute(Qt::WA_InputMethodEnabled, false);
        edit->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("WWW")) + 12);
        edit->installEventFilter(this);
        label->setBuddy(edit);
        connect(edit, &QLineEdit::textEdited, this, [this, box](const QString& t) {
            logic_->typeBox(box, t);
            refresh();
        });
        auto* toggle = new QToolButton;
        toggle->setIcon(toggleIcon);
        toggle->setFocusPolicy(Qt::NoFocus);
        connect(toggle, &QToolButton::clicked, this, [this, box] { refresh(logic_->toggle(box)); });
        boxes_[static_cast<std::size_t>(box)] = edit;
        toggles_[static_cast<std::size_t>(box)] = toggle;
        // Periods in the first column, the four slots in the second.
        const int row = isSlotBox(box) ? box - data::absence::kPeriodCount : box;
        const int col = isSlotBox(box) ? 3 : 0;
        codes->addWidget(label, row, col);
        codes->addWidget(edit, row, col + 1);
        codes->addWidget(toggle, row, col + 2);
    }
    codes->setColumnMinimumWidth(3, 40);
    auto* fillBox = new QVBoxLayout;
    for (const DayFillButton& b : dayFillButtons()) {
        auto* button = new QPushButton(b.caption);
        connect(button, &QPushButton::clicked, this,
                [this, f = b.fill] { refresh(logic_->fill(f)); });
        fills_[static_cast<std::size_t>(b.fill)] = button;
        fillBox->addWidget(button);
    }
    fillBox->addStretch();
    auto* middle = new QHBoxLayout;
    middle->addLayout(codes);
    middle->addSpacing(12);
    middle->addLayout(fillBox);
    middle->addStretch();
    right->addLayout(middle);

    auto* buttons = new QHBoxLayout;
    add_ = new QPushButton(T::kAdd);
    clear_ = new QPushButton(T::kClear);
    exit_ = new QPushButton(T::kExit);
    exit_->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    connect(add_, &QPushButton::clicked, this, [this] { refresh(logic_->add()); });
    connect(clear_, &QPushButton::clicked, this, [this] { refresh(logic_->clear()); });
    connect(exit_, &QPushButton::clicked, this, [this] {
        if (logic_->exit().ok()) {
            closing_ = true;
            close();
        }
    });
    buttons->addWidget(add_);
    buttons->addWidget(clear_);
    buttons->addStretch();
    buttons->addWidget(exit_);
    right->addStretch();
    right->addLayout(buttons);

    auto* body = new QHBoxLayout;
    body->addWidget(selector_, 3);
    body->addWidget(students_, 4);
    body->addLayout(right, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title, 0, Qt::AlignHCenter);
    layout->addLayout(body);
    resize(1100, 560);
}

void StudentDayWindow::classChanged() {
    const text::Status s = logic_->classChanged();
    students_->redraw();
    refresh(s);
}

int StudentDayWindow::boxOf(const QObject* o) const {
    for (int box = 0; box < kCodeBoxes; ++box) {
        if (boxes_[static_cast<std::size_t>(box)] == o) {
            return box;
        }
    }
    return -1;
}

bool StudentDayWindow::eventFilter(QObject* watched, QEvent* event) {
    const int box = boxOf(watched);
    if (box >= 0 && event->type() == QEvent::FocusOut && !closing_ && !refusing_ &&
        lib::leftByPerson(event)) {
        text::Result<bool> accepted = logic_->leaveBox(box);
        if (accepted && !*accepted) {
            // Back into the refused box once the stop box has closed.
            refusing_ = true;
            QTimer::singleShot(0, this, [this, box] {
                boxes_[static_cast<std::size_t>(box)]->setFocus();
                boxes_[static_cast<std::size_t>(box)]->selectAll();
                refusing_ = false;
            });
        }
        refresh(accepted.status());
    }
    return QWidget::eventFilter(watched, event);
}

void StudentDayWindow::closeEvent(QCloseEvent* event) {
    if (!closing_) {
        // Closed by the program (the reorganisation) or the title bar: the form's exit runs
        // first, as "離開" does.
        closing_ = true;
        (void)logic_->exit();
    }
    QWidget::closeEvent(event);
}

void StudentDayWindow::refresh(const text::Status&) {
    date_.show(logic_->spinYear(), logic_->spinMonth(), logic_->spinDay());
    if (shownVersion_ == logic_->version()) {
        return;
    }
    shownVersion_ = logic_->version();
    for (int box = 0; box < kCodeBoxes; ++box) {
        QLineEdit* e = boxes_[static_cast<std::size_t>(box)];
        const QString text = logic_->boxText(box);
        if (e->text() != text) {
            e->setText(text);
        }
        // Without a record the boxes take nothing until "新增" has made one.
        e->setReadOnly(!logic_->hasRecord());
        toggles_[static_cast<std::size_t>(box)]->setEnabled(logic_->hasRecord());
    }
    if (logic_->currentStudent() >= 0 &&
        students_->currentIndex().row() != logic_->currentStudent()) {
        const QSignalBlocker block(students_->selectionModel());
        students_->setCurrentIndex(students_->model()->index(logic_->currentStudent(), 1));
    }
}

}  // namespace lumhold::attendance
