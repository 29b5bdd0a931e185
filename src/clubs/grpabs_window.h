// grpabs: the club attendance window (社團活動缺曠課登錄作業) over grpabs.h. Every control
// hands what the person did to the logic and shows its state again; nothing here reads or
// writes a table. The window has no close box: only "離開(X)" closes it, after the
// automatic save.
#pragma once

#include "attendance/daygrid_model.h"
#include "clubs/grpabs.h"
#include "lib/window_parts.h"

#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

namespace lumhold::clubs {

class GrpabsWindow : public QWidget, private attendance::DayGridSource {
    Q_OBJECT
  public:
    explicit GrpabsWindow(std::unique_ptr<ClubAttendance> logic, QWidget* parent = nullptr);
    ~GrpabsWindow() override;
    // The form on the program's workspace; null when it cannot open (it has said why).
    static std::unique_ptr<QWidget> create();

    ClubAttendance& logic() { return *logic_; }
    QComboBox* clubList() const { return clubList_; }
    QLineEdit* clubBox() const { return clubBox_; }
    QToolButton* loadButton() const { return load_; }
    const lib::ClassSteps& steps() const { return steps_; }
    const lib::RocDateBoxes& dateBoxes() const { return date_; }
    QLabel* weekdayLabel() const { return weekday_; }
    QCheckBox* autoLoadBox() const { return autoLoad_; }
    QCheckBox* autoSaveBox() const { return autoSave_; }
    QTableView* grid() const { return grid_; }
    attendance::DayGridModel* model() const { return model_; }
    QPushButton* button(const char* name) const;
    // What "統計" opens beside the form; tests stand in for it.
    void setStatisticsOpener(std::function<void()> open) { statistics_ = std::move(open); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    int rowCount() const override;
    int leadColumns() const override { return 2; }
    QString leadHeading(int column) const override;
    QString leadText(int row, int column) const override;
    QString cellText(int row, int cell) const override;
    void setCell(int row, int cell, const QString& text) override;
    void leaveCell(int row, int cell) override;

    void build();
    void refresh(const text::Status& = {});
    void pressExit();

    std::unique_ptr<ClubAttendance> logic_;
    QComboBox* clubList_ = nullptr;
    QLineEdit* clubBox_ = nullptr;
    QToolButton* load_ = nullptr;
    lib::ClassSteps steps_;
    lib::RocDateBoxes date_;
    QLabel* weekday_ = nullptr;
    QCheckBox* autoLoad_ = nullptr;
    QCheckBox* autoSave_ = nullptr;
    QLineEdit* chosen_ = nullptr;
    attendance::DayGridModel* model_ = nullptr;
    QTableView* grid_ = nullptr;
    std::function<void()> statistics_;
    std::uint64_t shownVersion_ = ~std::uint64_t(0);
    bool closing_ = false;
};

}  // namespace lumhold::clubs
