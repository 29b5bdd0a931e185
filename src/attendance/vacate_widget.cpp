#include "attendance/vacate_widget.h"

#include "attendance/gridform_parts.h"
#include "attendance/pedit_dialog.h"
#include "lib/inputmask.h"
#include "lib/workspace.h"
#include "text/big5.h"
#include "text/rocdate.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace lumhold::attendance {

namespace T = vacateText;

std::unique_ptr<QWidget> VacateWindow::create() {
    engine::Workspace& ws = lib::workspace();
    lib::Ui& ui = lib::ui();
    text::Result<std::unique_ptr<LeaveForm>> logic = LeaveForm::open(ws, ui);
    if (!logic) {
        lib::showFailure(logic.status());
        return nullptr;
    }
    return std::make_unique<VacateWindow>(
        std::move(*logic), [&ws, &ui](const EditorStudent& s, QWidget* parent) {
            PersonalEditorDialog::run(ws, ui, s, parent);
        });
}

VacateWindow::VacateWindow(std::unique_ptr<LeaveForm> logic, EditorOpener editor, QWidget* parent)
    : QWidget(parent), logic_(std::move(logic)), openEditor_(std::move(editor)) {
    setWindowTitle(T::kTitle);
    lib::centreInArea(this);
    build();
    refresh();
}

VacateWindow::~VacateWindow() = default;

void VacateWindow::build() {
    auto* outer = new QHBoxLayout(this);
    auto* entry = new QVBoxLayout;
    outer->addLayout(entry);

    // The class and the student.
    auto* who = new QGridLayout;
    classList_ = gridform::classList(logic_->classes());
    classList_->setCurrentIndex(-1);
    connect(classList_, &QComboBox::activated, this, [this](int i) {
        (void)logic_->chooseClass(i);
        fillStudents();
        refresh();
    });
    who->addWidget(classList_, 0, 0);
    classText_ = new QLineEdit;
    classText_->setReadOnly(true);
    classText_->setFocusPolicy(Qt::NoFocus);
    who->addWidget(classText_, 0, 1, 1, 3);
    studentList_ = new QComboBox;
    studentList_->setMinimumContentsLength(22);
    studentList_->setFocusPolicy(Qt::ClickFocus);
    connect(studentList_, &QComboBox::activated, this, [this](int i) {
        (void)logic_->chooseStudent(i);
        refresh();
        focusAfter(LeaveForm::Focus::StartYear);
    });
    who->addWidget(studentList_, 1, 0);
    studentText_ = new QLineEdit;
    studentText_->setReadOnly(true);
    studentText_->setFocusPolicy(Qt::NoFocus);
    who->addWidget(studentText_, 1, 1, 1, 3);
    who->addWidget(new QLabel(T::kClassBoxLabel), 2, 0, Qt::AlignRight);
    classBox_ = gridform::classBox(this, this);
    classBox_->setToolTip(T::kClassBoxTip);
    who->addWidget(classBox_, 2, 1);
    who->addWidget(new QLabel(T::kSeatLabel), 2, 2, Qt::AlignRight);
    seatBox_ = new QLineEdit;
    seatBox_->setInputMask(lib::qtInputMask(u"!99", lib::MaskPositions::Optional));
    seatBox_->setAttribute(Qt::WA_InputMethodEnabled, false);
    seatBox_->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("W000")) + 12);
    seatBox_->installEventFilter(this);
    who->addWidget(seatBox_, 2, 3);
    who->addWidget(new QLabel(T::kNumberLabel), 3, 0, Qt::AlignRight);
    numberBox_ = new QLineEdit;
    numberBox_->setMaxLength(8);
    numberBox_->setAttribute(Qt::WA_InputMethodEnabled, false);
    numberBox_->installEventFilter(this);
    who->addWidget(numberBox_, 3, 1);
    entry->addLayout(who);

    // The dates.
    auto* dates = new QGridLayout;
    auto* startRow = new QHBoxLayout;
    start_ = lib::addRocDateBoxes(startRow, this, {QStringLiteral("[起始年]"), QStringLiteral("[月]"),
                                                   QStringLiteral("[日]")},
                                  Qt::StrongFocus, [this] {
                                      logic_->setStart({start_.year->value(), start_.month->value(),
                                                        start_.day->value()});
                                      refresh();
                                  });
    startRow->addStretch();
    auto* endRow = new QHBoxLayout;
    end_ = lib::addRocDateBoxes(endRow, this, {QStringLiteral("[結束年]"), QStringLiteral("[月]"),
                                               QStringLiteral("[日]")},
                                Qt::StrongFocus, [this] {
                                    logic_->setEnd({end_.year->value(), end_.month->value(),
                                                    end_.day->value()});
                                });
    endRow->addStretch();
    dates->addLayout(startRow, 0, 0);
    dates->addLayout(endRow, 1, 0);
    entry->addLayout(dates);

    // The periods.
    auto* periods = new QHBoxLayout;
    periods->addWidget(new QLabel(QStringLiteral("[節次]")));
    p1_ = new QSpinBox;
    p2_ = new QSpinBox;
    for (QSpinBox* b : {p1_, p2_}) {
        b->setRange(0, 9);
        connect(b, &QSpinBox::valueChanged, this,
                [this] { logic_->setPeriods(p1_->value(), p2_->value()); });
    }
    periods->addWidget(p1_);
    periods->addWidget(new QLabel(QStringLiteral("～")));
    periods->addWidget(p2_);
    wholeDay_ = new QCheckBox(T::kWholeDay);
    wholeDay_->setToolTip(T::kWholeDayTip);
    connect(wholeDay_, &QCheckBox::toggled, this, [this](bool on) {
        logic_->setWholeDay(on);
        refresh();
    });
    periods->addWidget(wholeDay_);
    periods->addStretch();
    entry->addLayout(periods);

    // The kind.
    auto* kindGroup = new QGroupBox;
    auto* kindRow = new QHBoxLayout(kindGroup);
    auto* group = new QButtonGroup(this);
    for (int k = 1; k <= kLeaveKinds; ++k) {
        auto* option = new QRadioButton(kindCaption(static_cast<LeaveKind>(k)));
        group->addButton(option, k);
        kinds_[static_cast<std::size_t>(k - 1)] = option;
        kindRow->addWidget(option);
        connect(option, &QRadioButton::clicked, this, [this, k] {
            logic_->chooseKind(static_cast<LeaveKind>(k));
            refresh();
        });
    }
    kindBox_ = new QLineEdit;
    kindBox_->setReadOnly(true);
    kindBox_->setFocusPolicy(Qt::NoFocus);
    kindBox_->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("事假事")) + 12);
    kindRow->addWidget(kindBox_);
    kindNumber_ = new QLineEdit(QStringLiteral("1"));
    kindNumber_->setInputMask(lib::qtInputMask(u"9", lib::MaskPositions::Optional));
    kindNumber_->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00")) + 12);
    kindNumber_->installEventFilter(this);
    kindRow->addWidget(kindNumber_);
    entry->addWidget(kindGroup);

    // The options.
    auto* options = new QHBoxLayout;
    fillSpan_ = new QCheckBox(T::kFillSpan);
    fillSpan_->setToolTip(T::kFillSpanTip);
    connect(fillSpan_, &QCheckBox::toggled, this, [this](bool on) { (void)logic_->setFillSpan(on); });
    options->addWidget(fillSpan_);
    cancelMarks_ = new QCheckBox(T::kCancelMarks);
    cancelMarks_->setToolTip(T::kCancelMarksTip);
    connect(cancelMarks_, &QCheckBox::toggled, this,
            [this](bool on) { (void)logic_->setCancelMarks(on); });
    options->addWidget(cancelMarks_);
    for (int i = 0; i < 4; ++i) {
        auto* box = new QCheckBox(T::slotCaptions()[static_cast<std::size_t>(i)]);
        box->setToolTip(T::slotTips()[static_cast<std::size_t>(i)]);
        connect(box, &QCheckBox::toggled, this, [this, i](bool on) { (void)logic_->setSlot(i, on); });
        slotBoxes_[static_cast<std::size_t>(i)] = box;
        options->addWidget(box);
    }
    options->addStretch();
    entry->addLayout(options);

    auto* more = new QHBoxLayout;
    reset_ = new QCheckBox(T::kReset);
    reset_->setToolTip(T::kResetTip);
    connect(reset_, &QCheckBox::toggled, this, [this](bool on) { logic_->setReset(on); });
    more->addWidget(reset_);
    autoShow_ = new QCheckBox(T::kAutoShow);
    connect(autoShow_, &QCheckBox::toggled, this, [this](bool on) {
        logic_->setAutoShow(on);
        listPanel_->setVisible(on);
        adjustSize();
    });
    more->addWidget(autoShow_);
    more->addStretch();
    entry->addLayout(more);

    auto* buttons = new QHBoxLayout;
    editor_ = new QToolButton;
    editor_->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    editor_->setToolTip(T::kEditorTip);
    connect(editor_, &QToolButton::clicked, this, &VacateWindow::openEditor);
    buttons->addWidget(editor_);
    buttons->addStretch();
    run_ = new QPushButton(T::kRun);
    connect(run_, &QPushButton::clicked, this, &VacateWindow::runNow);
    buttons->addWidget(run_);
    exit_ = new QPushButton(T::kExit);
    connect(exit_, &QPushButton::clicked, this, &QWidget::close);
    buttons->addWidget(exit_);
    entry->addLayout(buttons);
    entry->addStretch();

    // The record list and its tallies.
    listPanel_ = new QWidget;
    auto* listBox = new QVBoxLayout(listPanel_);
    listBox->setContentsMargins(0, 0, 0, 0);
    list_ = new QTableWidget(0, 14);
    QStringList headings;
    for (const QString& h : T::listHeadings()) {
        headings << h;
    }
    list_->setHorizontalHeaderLabels(headings);
    list_->verticalHeader()->hide();
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setFocusPolicy(Qt::NoFocus);
    const int cell = fontMetrics().horizontalAdvance(QStringLiteral("曠")) + 12;
    list_->horizontalHeader()->setMinimumSectionSize(cell);
    list_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    list_->setColumnWidth(0, fontMetrics().horizontalAdvance(QStringLiteral("115/10/05")) + 14);
    int width = list_->columnWidth(0);
    for (int c = 1; c < 14; ++c) {
        list_->setColumnWidth(c, cell);
        width += list_->columnWidth(c);
    }
    // Every column in sight, with room for the vertical scroll bar.
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list_->setMinimumWidth(width + list_->verticalScrollBar()->sizeHint().width() +
                           2 * list_->frameWidth() + 2);
    listBox->addWidget(list_, 1);
    auto* tallyGrid = new QGridLayout;
    for (int i = 0; i < 10; ++i) {
        auto* label = new QLabel;
        tallies_[static_cast<std::size_t>(i)] = label;
        tallyGrid->addWidget(label, i / 6, i % 6);
    }
    listBox->addLayout(tallyGrid);
    outer->addWidget(listPanel_, 1);

    {
        const QSignalBlocker a(fillSpan_), b(cancelMarks_), c(wholeDay_), d(autoShow_);
        fillSpan_->setChecked(logic_->fillSpan());
        cancelMarks_->setChecked(logic_->cancelMarks());
        wholeDay_->setChecked(logic_->wholeDay());
        autoShow_->setChecked(logic_->autoShow());
        for (int i = 0; i < 4; ++i) {
            const QSignalBlocker s(slotBoxes_[static_cast<std::size_t>(i)]);
            slotBoxes_[static_cast<std::size_t>(i)]->setChecked(
                logic_->slotBoxes()[static_cast<std::size_t>(i)]);
        }
    }
    fillStudents();
}

void VacateWindow::fillStudents() {
    const QSignalBlocker hold(studentList_);
    studentList_->clear();
    for (const ListedStudent& s : logic_->students()) {
        studentList_->addItem(s.shown());
    }
    studentList_->setCurrentIndex(-1);
}

void VacateWindow::refresh() {
    {
        const QSignalBlocker hold(classList_);
        classList_->setCurrentIndex(logic_->classIndex());
    }
    classText_->setText(logic_->classText());
    studentText_->setText(logic_->studentText());
    start_.show(logic_->start().year, logic_->start().month, logic_->start().day);
    end_.show(logic_->end().year, logic_->end().month, logic_->end().day);
    {
        const QSignalBlocker a(p1_), b(p2_);
        p1_->setValue(logic_->firstPeriod());
        p2_->setValue(logic_->lastPeriod());
    }
    p1_->setEnabled(!logic_->wholeDay());
    p2_->setEnabled(!logic_->wholeDay());
    kindBox_->setText(logic_->kindText());
    if (logic_->kind()) {
        QRadioButton* option = kindOption(*logic_->kind());
        const QSignalBlocker hold(option);
        option->setChecked(true);
    }
    const auto& rows = logic_->rows();
    list_->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const DspabsRow& row = rows[static_cast<std::size_t>(r)];
        list_->setItem(r, 0, new QTableWidgetItem(text::dateDisplayText(row.date)));
        for (int c = 0; c < 13; ++c) {
            auto* item = new QTableWidgetItem(row.words[static_cast<std::size_t>(c)].trimmed());
            item->setTextAlignment(Qt::AlignCenter);
            list_->setItem(r, c + 1, item);
        }
    }
    const LeaveTallies& t = logic_->tallies();
    const int counts[10] = {t.absent,         t.late,           t.sick,           t.personal,
                            t.bereavement,    t.official,       t.slotsAbsent[0], t.slotsAbsent[1],
                            t.slotsAbsent[2], t.slotsAbsent[3]};
    for (int i = 0; i < 10; ++i) {
        tallies_[static_cast<std::size_t>(i)]->setText(T::tallyLabels()[static_cast<std::size_t>(i)] +
                                                        QString::number(counts[i]));
    }
}

void VacateWindow::focusAfter(LeaveForm::Focus f) {
    switch (f) {
    case LeaveForm::Focus::ClassBox: classBox_->setFocus(); break;
    case LeaveForm::Focus::SeatBox: seatBox_->setFocus(); break;
    case LeaveForm::Focus::KindBox: kindNumber_->setFocus(); break;
    case LeaveForm::Focus::StartYear: start_.year->setFocus(); break;
    case LeaveForm::Focus::None: break;
    }
}

void VacateWindow::boxLeft(QObject* box) {
    if (box == classBox_) {
        if (!classBox_->text().trimmed().isEmpty()) {
            (void)logic_->leaveClassBox(classBox_->text());
            fillStudents();
            refresh();
        }
    } else if (box == seatBox_) {
        if (!seatBox_->text().trimmed().isEmpty()) {
            (void)logic_->leaveSeatBox(seatBox_->text());
            fillStudents();
            refresh();
            focusAfter(LeaveForm::Focus::StartYear);
        }
    } else if (box == numberBox_) {
        if (!numberBox_->text().trimmed().isEmpty()) {
            (void)logic_->leaveNumberBox(numberBox_->text());
            fillStudents();
            refresh();
            focusAfter(LeaveForm::Focus::StartYear);
        }
    } else if (box == kindNumber_) {
        logic_->leaveKindNumber(kindNumber_->text().trimmed().toInt());
        refresh();
    }
}

bool VacateWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && lib::leftByPerson(event)) {
        boxLeft(watched);
    } else if (event->type() == QEvent::FocusIn) {
        // A box's text is selected on entry, so that typing replaces it from its first
        // place wherever the click landed.
        if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
            QMetaObject::invokeMethod(edit, &QLineEdit::selectAll, Qt::QueuedConnection);
        }
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
            (watched == classBox_ || watched == seatBox_ || watched == numberBox_ ||
             watched == kindNumber_)) {
            focusNextChild();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void VacateWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void VacateWindow::runNow() {
    text::Result<LeaveForm::RunResult> r = logic_->run();
    if (r && r->wrote && logic_->reset()) {
        numberBox_->clear();
        fillStudents();
    }
    refresh();
    if (r) {
        focusAfter(r->focus);
    }
}

void VacateWindow::openEditor() {
    EditorStudent s;
    if (logic_->classIndex() >= 0) {
        s.class5 = logic_->classes()[static_cast<std::size_t>(logic_->classIndex())].class5;
    }
    if (logic_->student()) {
        const QByteArray text = logic_->student()->text();
        s.student = text::midBytes(text, 0, 8);
        s.seat = text::midBytes(text, 8, 3);
        const QByteArray name = text::midBytes(text, 11, 10);
        s.name = text::decodeBig5(name).valueOr(QString::fromLatin1(name));
    }
    openEditor_(s, this);
    (void)logic_->reread();
    refresh();
}

}  // namespace lumhold::attendance
