#include "basedata/markedprint_window.h"

#include "lib/inputmask.h"
#include "text/big5.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumhold::basedata {

namespace {

QLineEdit* markEdit(QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setInputMask(lib::qtInputMask(u"!", lib::MaskPositions::Optional));
    e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("WW")) + 16);
    // Marks are letters and digits: no input method over them.
    e->setAttribute(Qt::WA_InputMethodEnabled, false);
    return e;
}

}  // namespace

MarkedPrintFrame::MarkedPrintFrame(ClassMarkSelector& selector,
                                   StudentMarks& marks, engine::Workspace& ws,
                                   Options options, Actions actions, QWidget* parent)
    : QWidget(parent), ws_(ws), actions_(std::move(actions)) {
    setWindowTitle(options.caption);
    selector_ = new ClassMarkSelectorWindow(selector, {classListColumns(), true}, this);
    if (QLineEdit* box = selector_->controls()->markBox()) {
        box->setAttribute(Qt::WA_InputMethodEnabled, false);
        if (!options.classMarkTip.isEmpty()) {
            box->setToolTip(options.classMarkTip);
        }
    }
    students_ = new StudentMarkList(marks, ws_, actions_.viewAlias,
                                              std::move(options.studentColumns), this);
    students_->setObjectName(QStringLiteral("students"));
    students_->setToolTip(clmarkselText::kStudentListTip);
    students_->setSelectionMode(QAbstractItemView::ExtendedSelection);

    auto* marksRow = new QHBoxLayout;
    marksRow->addWidget(new QLabel(markedPrintText::kMarkLabel, this));
    markBox_ = markEdit(this);
    markBox_->setObjectName(QStringLiteral("markBox"));
    marksRow->addWidget(markBox_);
    markButton_ = new QPushButton(markedPrintText::kMarkButton, this);
    markButton_->setToolTip(markedPrintText::kMarkButtonTip);
    markButton_->setContextMenuPolicy(Qt::CustomContextMenu);
    marksRow->addWidget(markButton_);
    clear_ = new QPushButton(clmarkselText::kClear, this);
    clear_->setToolTip(markedPrintText::kClearTip);
    marksRow->addWidget(clear_);
    marksRow->addSpacing(16);
    marksRow->addWidget(new QLabel(markedPrintText::kStudentMark, this));
    studentMark_ = markEdit(this);
    studentMark_->setObjectName(QStringLiteral("studentMark"));
    studentMark_->setToolTip(markedPrintText::kStudentMarkTip);
    marksRow->addWidget(studentMark_);
    marksRow->addStretch();

    formRow_ = new QHBoxLayout;
    progress_ = new QLabel(this);
    progress_->setObjectName(QStringLiteral("progress"));
    print_ = new QPushButton(markedPrintText::kPrint, this);
    exit_ = new QPushButton(markedPrintText::kExit, this);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(progress_, 1);
    bottom->addWidget(print_);
    bottom->addWidget(exit_);

    auto* lists = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    if (!options.classHeading.isEmpty()) {
        left->addWidget(new QLabel(options.classHeading, this));
    }
    left->addWidget(selector_);
    auto* right = new QVBoxLayout;
    if (!options.studentHeading.isEmpty()) {
        right->addWidget(new QLabel(options.studentHeading, this));
    }
    right->addWidget(students_);
    lists->addLayout(left, 2);
    lists->addLayout(right, 3);
    auto* page = new QVBoxLayout(this);
    page->addLayout(lists, 1);
    page->addLayout(marksRow);
    page->addLayout(formRow_);
    page->addLayout(bottom);

    connect(selector_->list(), &ClassMarkList::classChanged, this, [this](engine::RecNo) {
        showClass();
    });
    connect(selector_->controls(), &ClassMarkControls::limitChanged, this,
            [this] { showClass(); });
    connect(students_, &StudentMarkList::studentActivated, this,
            [this](const QString& number) {
                if (actions_.openStudent) {
                    actions_.openStudent(number);
                }
            });
    connect(markButton_, &QPushButton::clicked, this, [this] { markSelected(false); });
    connect(markButton_, &QWidget::customContextMenuRequested, this, [this] { markSelected(true); });
    connect(clear_, &QPushButton::clicked, this, [this] {
        if (actions_.clearAll && actions_.clearAll()) {
            showClass();
        }
    });
    connect(print_, &QPushButton::clicked, this, [this] {
        if (actions_.run) {
            actions_.run(selector_->controls()->mark(), studentMark_->text());
        }
        selector_->list()->redraw();
        showClass();
    });
    connect(exit_, &QPushButton::clicked, this, [this] { window()->close(); });
    showClass();
}

std::vector<QByteArray> MarkedPrintFrame::selectedNumbers() const {
    std::vector<QByteArray> out;
    engine::Cursor* view = ws_.cursor(actions_.viewAlias());
    if (view == nullptr) {
        return out;
    }
    const int stno = view->fieldIndex(u"sc_stno");
    for (engine::RecNo n : students_->selectedRecords()) {
        if (n >= 1 && n <= view->table().recordCount()) {
            out.push_back(view->table().record(n).field(stno).toByteArray());
        }
    }
    return out;
}

void MarkedPrintFrame::showClass() {
    if (actions_.showClass) {
        actions_.showClass();
    }
    students_->redraw();
}

void MarkedPrintFrame::markSelected(bool clear) {
    if (actions_.mark) {
        actions_.mark(selectedNumbers(), markBox_->text(), clear);
    }
    showClass();
}

void MarkedPrintFrame::say(const QString& text) {
    progress_->setText(text);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace lumhold::basedata
