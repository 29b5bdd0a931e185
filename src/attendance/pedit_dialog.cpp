#include "attendance/pedit_dialog.h"

#include "attendance/gridform_parts.h"
#include "lib/window_parts.h"
#include "data/student.h"
#include "lib/inputmask.h"
#include "text/rocdate.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace lumhold::attendance {

namespace T = peditText;

void PersonalEditorDialog::run(engine::Workspace& ws, lib::Ui& ui, const EditorStudent& student,
                               QWidget* parent) {
    text::Result<std::unique_ptr<PersonalEditor>> logic = PersonalEditor::open(ws, ui, student);
    if (!logic) {
        return;
    }
    PersonalEditorDialog dialog(std::move(*logic), parent);
    dialog.exec();
}

PersonalEditorDialog::PersonalEditorDialog(std::unique_ptr<PersonalEditor> logic, QWidget* parent)
    : QDialog(parent), logic_(std::move(logic)) {
    setModal(true);
    // No close box: only "離開" leaves, after saving.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    build();
    refresh();
    // The grid has the focus first: leaving the number box saves the rows.
    grid_->setFocus();
}

PersonalEditorDialog::~PersonalEditorDialog() = default;

void PersonalEditorDialog::build() {
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(T::kNumberLabel));
    number_ = new QLineEdit;
    number_->setInputMask(lib::qtInputMask(data::kStudentNumberMask, lib::MaskPositions::Optional));
    number_->setAttribute(Qt::WA_InputMethodEnabled, false);
    number_->installEventFilter(this);
    top->addWidget(number_);
    top->addStretch();
    layout->addLayout(top);

    model_ = new DayGridModel(*this, this);
    grid_ = new QTableView;
    gridform::setUpCodeGrid(
        grid_, model_, this, [this](int row, int cell) { logic_->rightClick(row, cell); },
        [this](int row) { logic_->setCurrentRow(row); });
    grid_->setItemDelegateForColumn(0, new QStyledItemDelegate(grid_));
    layout->addWidget(grid_);

    auto* stamps = new QHBoxLayout;
    stamps->addWidget(new QLabel(entryText::kStampLabel));
    stamp_ = gridform::stampBox(this);
    connect(stamp_, &QLineEdit::textEdited, this,
            [this](const QString& t) { logic_->setStamp(t); });
    stamps->addWidget(stamp_);
    gridform::addStampButtons(stamps, this, [this](const QString& code) {
        logic_->setStamp(code);
        refresh();
    });
    stamps->addStretch();
    layout->addLayout(stamps);

    auto* days = new QHBoxLayout;
    days->addWidget(new QLabel(entryText::kWholeDayLabel));
    gridform::addWholeDayButtons(days, this, [this](WholeDay action) {
        logic_->wholeDay(action);
        model_->valuesChanged();
    });
    days->addStretch();
    add_ = new QPushButton(T::kAdd);
    connect(add_, &QPushButton::clicked, this, [this] {
        logic_->addRow();
        refresh();
        grid_->setFocus();
        grid_->edit(model_->index(logic_->currentRow(), 0));
    });
    days->addWidget(add_);
    delete_ = new QPushButton(T::kDelete);
    connect(delete_, &QPushButton::clicked, this, [this] {
        (void)logic_->deleteRow();
        refresh();
    });
    days->addWidget(delete_);
    exit_ = new QPushButton(T::kExit);
    connect(exit_, &QPushButton::clicked, this, [this] {
        if (!logic_->exit().ok()) {
            return;
        }
        closing_ = true;
        accept();
    });
    days->addWidget(exit_);
    layout->addLayout(days);
    resize(760, 420);
}

void PersonalEditorDialog::refresh() {
    setWindowTitle(logic_->caption());
    model_->reload();
    if (stamp_->text() != logic_->stamp()) {
        stamp_->setText(logic_->stamp());
    }
    if (logic_->currentRow() >= 0) {
        grid_->setCurrentIndex(model_->index(logic_->currentRow(), 1));
    }
}

int PersonalEditorDialog::rowCount() const {
    return static_cast<int>(logic_->rows().size());
}

QString PersonalEditorDialog::leadHeading(int) const {
    return T::kDateHeading;
}

QString PersonalEditorDialog::leadText(int row, int) const {
    return text::dateDisplayText(logic_->rows()[static_cast<std::size_t>(row)].date);
}

bool PersonalEditorDialog::setLead(int row, int, const QString& typed) {
    const text::Result<QDate> d = text::parseDate(typed);
    if (!d) {
        lib::showFailure(logic_->ui(), d.status());
        return false;
    }
    logic_->setDate(row, *d);
    return true;
}

QString PersonalEditorDialog::cellText(int row, int cell) const {
    return logic_->rows()[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(cell)];
}

void PersonalEditorDialog::setCell(int row, int cell, const QString& text) {
    logic_->setCell(row, cell, text);
}

void PersonalEditorDialog::leaveCell(int row, int cell) {
    logic_->leaveCell(row, cell);
}

void PersonalEditorDialog::reject() {
    // Esc does not close the editor.
    if (closing_) {
        QDialog::reject();
    }
}

bool PersonalEditorDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == number_ && event->type() == QEvent::FocusOut && lib::leftByPerson(event) &&
        !closing_) {
        logic_->setNumberBox(number_->text().trimmed());
        (void)logic_->leaveNumberBox();
        refresh();
    }
    return QDialog::eventFilter(watched, event);
}

void PersonalEditorDialog::closeEvent(QCloseEvent* event) {
    if (!closing_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

}  // namespace lumhold::attendance
