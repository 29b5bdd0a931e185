// The window of the personal attendance editor `abs_pedit`: a modal dialog bound to
// PersonalEditor. It has no close box and Esc does not close it; "離開(X)" saves and
// closes. The date column takes a date typed as the system shows it (115/10/05, or
// 15/10/05); a text that is no date is refused in a stop box.
#pragma once

#include "attendance/daygrid_model.h"
#include "attendance/pedit.h"

#include <QDialog>

#include <array>
#include <memory>

class QLineEdit;
class QPushButton;
class QTableView;

namespace lumhold::attendance {

class PersonalEditorDialog : public QDialog, private DayGridSource {
    Q_OBJECT
  public:
    explicit PersonalEditorDialog(std::unique_ptr<PersonalEditor> logic, QWidget* parent = nullptr);
    ~PersonalEditorDialog() override;

    // Opens the editor on `ws` for the student and returns when it has closed. When it
    // cannot open (the work table held elsewhere, a table missing) it has said why and
    // nothing is shown.
    static void run(engine::Workspace& ws, lib::Ui& ui, const EditorStudent& student,
                    QWidget* parent = nullptr);

    PersonalEditor& logic() { return *logic_; }
    QTableView* grid() const { return grid_; }
    DayGridModel* model() const { return model_; }
    QLineEdit* stampBox() const { return stamp_; }
    QLineEdit* numberBox() const { return number_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* deleteButton() const { return delete_; }
    QPushButton* exitButton() const { return exit_; }

    void reject() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    int rowCount() const override;
    int leadColumns() const override { return 1; }
    QString leadHeading(int column) const override;
    QString leadText(int row, int column) const override;
    bool leadEditable(int) const override { return true; }
    bool setLead(int row, int column, const QString& text) override;
    QString cellText(int row, int cell) const override;
    void setCell(int row, int cell, const QString& text) override;
    void leaveCell(int row, int cell) override;

    void build();
    void refresh();

    std::unique_ptr<PersonalEditor> logic_;
    DayGridModel* model_ = nullptr;
    QTableView* grid_ = nullptr;
    QLineEdit* stamp_ = nullptr;
    QLineEdit* number_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* exit_ = nullptr;
    bool closing_ = false;
};

}  // namespace lumhold::attendance
