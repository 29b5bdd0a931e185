/*
 * Shows the command lines in a one-column grid and passes every edit and button press on to the
 * Command that the window owns. The model keeps no text of its own: it reads the form's lines on
 * demand, so after the form changes them it has to be told to refresh. An edited cell goes through
 * setData to Command::setLine. Running, clearing, adding a line and closing first commit the open
 * editor, because text still being typed is not yet in the table. The window closes the form once,
 * either on its close event or in its destructor.
 */
#include "shell/command_widget.h"

#include "lib/browse.h"
#include "lib/caption.h"
#include "lib/ui.h"
#include "lib/workspace.h"
#include "shell/maintenance_catalog.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumhold::shell {

int CommandLinesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(form_.lines().size());
}

int CommandLinesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 1;
}

QVariant CommandLinesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= form_.lines().size()) {
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        return form_.lines()[index.row()];
    }
    return {};
}

QVariant CommandLinesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section == 0) {
        return commandtext::kHeader;
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags CommandLinesModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool CommandLinesModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole) {
        return false;
    }
    const QString typed = value.toString();
    // Committing an editor whose text was not altered ends here as a success, so leaving a cell
    // does not write the table again.
    if (index.row() < form_.lines().size() && form_.lines()[index.row()] == typed) {
        return true;
    }
    // setLine appends when the row equals the line count, so the count is taken before the call.
    // dataChanged cannot announce new rows; only a full reset does.
    const qsizetype before = form_.lines().size();
    text::Status st = form_.setLine(index.row(), typed);
    if (!st.ok()) {
        lib::showFailure(st);
        return false;
    }
    if (form_.lines().size() != before) {
        refresh();
    } else {
        emit dataChanged(index, index);
    }
    return true;
}

// The form's lines have already changed when this is called; the empty reset only makes the views
// ask for everything again. It also drops the current cell, so callers that need one set it
// afterwards.
void CommandLinesModel::refresh() {
    beginResetModel();
    endResetModel();
}

void CommandGrid::commitOpenEditor() {
    const QModelIndex i = currentIndex();
    // indexWidget also returns the open editor of a cell. The commit must come before the close,
    // since closing with NoHint discards what was typed. If setData refuses the text, the editor
    // closes all the same.
    if (QWidget* editor = i.isValid() ? indexWidget(i) : nullptr) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

// With three lines, a plain Down on row 2 asks for a new line, while on row 1 it just moves. An
// empty list has no current cell, so the row count is tested first.
void CommandGrid::keyPressEvent(QKeyEvent* event) {
    // On the last line, or in a list emptied by "清除(C)".
    if (event->key() == Qt::Key_Down && event->modifiers() == Qt::NoModifier && model() &&
        (model()->rowCount() == 0 ||
         (currentIndex().isValid() && currentIndex().row() == model()->rowCount() - 1))) {
        emit downFromLastLine();
        return;
    }
    QTableView::keyPressEvent(event);
}

CommandWindow::CommandWindow(Command form, QWidget* parent)
    : QWidget(parent), form_(std::move(form)) {
    setObjectName(QStringLiteral("command"));
    setWindowTitle(commandtext::kCaption);

    // The model keeps a reference, so it gets the member form_ and not the constructor's
    // parameter, which has been moved from by now.
    model_ = new CommandLinesModel(form_, this);
    grid_ = new CommandGrid(this);
    grid_->setModel(model_);
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::AllEditTriggers);

    run_ = new QPushButton(lib::accessCaption(commandtext::kRun), this);
    clear_ = new QPushButton(lib::accessCaption(commandtext::kClear), this);
    output_ = new QPlainTextEdit(this);
    output_->setReadOnly(true);
    // Beyond 2000 paragraphs the pane drops its oldest ones, so repeated runs do not grow it
    // without end.
    output_->setMaximumBlockCount(2000);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(run_);
    buttons->addWidget(clear_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 3);
    layout->addWidget(output_, 1);
    layout->addLayout(buttons);

    if (model_->rowCount() > 0) {
        grid_->setCurrentIndex(model_->index(0, 0));
    }
    connect(run_, &QPushButton::clicked, this, &CommandWindow::runLines);
    connect(clear_, &QPushButton::clicked, this, &CommandWindow::clearLines);
    connect(grid_, &CommandGrid::downFromLastLine, this, &CommandWindow::addLine);
}

// Covers a window that is destroyed without ever receiving a close event, so the exclusive hold on
// the table still ends.
CommandWindow::~CommandWindow() {
    if (!closed_) {
        form_.close();
    }
}

std::unique_ptr<QWidget> CommandWindow::create() {
    text::Result<Command> form = Command::open(lib::workspace());
    if (!form) {
        lib::showFailure(form.status());
        return nullptr;
    }
    form->catalog = maintenanceCatalog();
    // A browse statement reports success whatever the person does in the list, so it does not stop
    // the run.
    form->browse = [](engine::Cursor& c) {
        lib::showBrowse(c);
        return text::Status();
    };
    return std::make_unique<CommandWindow>(std::move(*form));
}

void CommandWindow::runLines() {
    grid_->commitOpenEditor();
    // Remembered before the run, because the refresh loses the current cell. It is -1 when there
    // was none.
    const int row = grid_->currentIndex().row();
    const engine::command::RunReport report = form_.run();
    model_->refresh();
    if (model_->rowCount() > 0) {
        // The run may have removed lines: row 4 with two lines left becomes row 1, and -1 becomes
        // row 0. The guard above keeps the upper bound from falling below zero, which std::clamp
        // does not allow.
        grid_->setCurrentIndex(model_->index(std::clamp(row, 0, model_->rowCount() - 1), 0));
    }
    // Written even when a line failed, and before the stop box, so the results of the earlier
    // lines can be seen beside the error.
    for (const QString& line : report.output) {
        output_->appendPlainText(line);
    }
    if (!report.status.ok()) {
        lib::showFailure(report.status);
    }
}

void CommandWindow::clearLines() {
    grid_->commitOpenEditor();
    text::Status st = form_.clear();
    model_->refresh();
    if (!st.ok()) {
        lib::showFailure(st);
    }
}

void CommandWindow::addLine() {
    grid_->commitOpenEditor();
    text::Status st = form_.addLine();
    model_->refresh();
    if (!st.ok()) {
        lib::showFailure(st);
    }
    // The new line becomes current so that typing continues there. If adding failed, the last
    // existing line is selected instead.
    if (model_->rowCount() > 0) {
        grid_->setCurrentIndex(model_->index(model_->rowCount() - 1, 0));
    }
}

void CommandWindow::closeEvent(QCloseEvent* event) {
    // The commit writes to the table, so it has to precede the close.
    grid_->commitOpenEditor();
    form_.close();
    closed_ = true;
    QWidget::closeEvent(event);
}

}  // namespace lumhold::shell
