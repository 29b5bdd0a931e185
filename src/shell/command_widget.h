// The widgets of the command window `command`: the list of lines (one column, edited in place; a
// line is written to `command` when its cell is left; moving down from the last line adds an empty
// one), "執行(G)", "清除(C)" and a read-only pane under the list where the statements that count
// and find report. Bound to Command; not modal.
#pragma once

#include "shell/command.h"

#include <QAbstractTableModel>
#include <QTableView>
#include <QWidget>

#include <memory>

class QPlainTextEdit;
class QPushButton;

namespace lumhold::shell {

// The lines of a Command as a one-column grid.
class CommandLinesModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit CommandLinesModel(Command& form, QObject* parent = nullptr)
        : QAbstractTableModel(parent), form_(form) {}

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Stores the line; a refusal is shown in a stop box and the cell keeps its text.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // The form's lines changed (a run, a clear): shows them anew.
    void refresh();

  private:
    Command& form_;
};

// The grid: the Down key on the last line adds a line.
class CommandGrid : public QTableView {
    Q_OBJECT
  public:
    using QTableView::QTableView;
    // Writes the cell being edited, if any, and closes its editor.
    void commitOpenEditor();

  signals:
    void downFromLastLine();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class CommandWindow : public QWidget {
    Q_OBJECT

  public:
    explicit CommandWindow(Command form, QWidget* parent = nullptr);
    ~CommandWindow() override;

    // Opens the window over the program's workspace, or shows why it cannot in a stop
    // box and gives null.
    static std::unique_ptr<QWidget> create();

    Command& form() { return form_; }
    CommandGrid* grid() const { return grid_; }
    CommandLinesModel* model() const { return model_; }
    QPushButton* runButton() const { return run_; }
    QPushButton* clearButton() const { return clear_; }
    QPlainTextEdit* outputPane() const { return output_; }

    void runLines();
    void clearLines();
    void addLine();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    Command form_;
    CommandLinesModel* model_;
    CommandGrid* grid_;
    QPushButton* run_;
    QPushButton* clear_;
    QPlainTextEdit* output_;
    bool closed_ = false;
};

}  // namespace lumhold::shell
