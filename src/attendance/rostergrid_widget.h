// The window of the roster grid form `dayabs`: the controls bound to RosterGrid. Every
// control hands what the person did to the logic and shows the logic's state again;
// nothing here reads or writes a table. A right-click on a code cell stamps the chosen
// code, a double-click on a seat or name opens the personal editor. The window has no
// close box: only "離開(X)" closes it, after the automatic save.
#pragma once

#include "attendance/daygrid_model.h"
#include "attendance/daynav.h"
#include "attendance/rostergrid.h"

#include <array>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace lumhold::attendance {

class RosterGridWindow : public DayEntryWindow, private DayGridSource {
    Q_OBJECT
  public:
    explicit RosterGridWindow(std::unique_ptr<RosterGrid> logic, QWidget* parent = nullptr);
    ~RosterGridWindow() override;

    // Opens the form on the program's shared tables and services, its personal editor a
    // modal PersonalEditorDialog; null when it cannot open (it has said why).
    static std::unique_ptr<QWidget> create();
    static std::unique_ptr<QWidget> create(const DayLayout& layout);

    RosterGrid& logic() { return *logic_; }
    QLineEdit* periodCountBox() const { return periods_; }
    QLineEdit* chosenCodeBox() const { return chosen_; }
    QTableView* grid() const { return grid_; }
    DayGridModel* model() const { return model_; }
    QPushButton* exitButton() const { return exit_; }

  protected:
    text::Status exitForm() override;

  private:
    int rowCount() const override;
    int leadColumns() const override { return 2; }
    QString leadHeading(int column) const override;
    QString leadText(int row, int column) const override;
    QString leadTooltip(int column) const override;
    QString cellText(int row, int cell) const override;
    void setCell(int row, int cell, const QString& text) override;
    void leaveCell(int row, int cell) override;

    void build();
    void refresh(const text::Status& = {});

    std::unique_ptr<RosterGrid> logic_;
    QLineEdit* periods_ = nullptr;
    QCheckBox* judge_ = nullptr;
    QCheckBox* abcd_ = nullptr;
    QCheckBox* autoSave_ = nullptr;
    QCheckBox* autoLoad_ = nullptr;
    std::array<QCheckBox*, 4> slots_{};
    QLineEdit* chosen_ = nullptr;
    DayGridModel* model_ = nullptr;
    QTableView* grid_ = nullptr;
    QPushButton* exit_ = nullptr;
    std::uint64_t shownVersion_ = ~std::uint64_t(0);
};

}  // namespace lumhold::attendance
