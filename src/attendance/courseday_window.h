// The window of the by-course entry form `abs_scotab`: the controls bound to CourseDay.
// Every control hands what the person did to the logic and shows the logic's state
// again; nothing here reads or writes a table. The course periods' columns are lit
// yellow; a right-click on a code cell stamps the chosen code. The window has no close
// box: only "離開(X)" closes it, after the automatic save.
#pragma once

#include "attendance/courseday.h"
#include "attendance/daygrid_model.h"
#include "attendance/daynav.h"

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QToolButton;

namespace lumhold::attendance {

class CourseDayWindow : public DayEntryWindow, private DayGridSource {
    Q_OBJECT
  public:
    explicit CourseDayWindow(std::unique_ptr<CourseDay> logic, QWidget* parent = nullptr);
    ~CourseDayWindow() override;

    // Opens the form on the program's shared tables and services; null when it cannot
    // open (it has said why).
    static std::unique_ptr<QWidget> create();

    CourseDay& logic() { return *logic_; }
    QComboBox* courseList() const { return courseList_; }
    QLineEdit* courseBox() const { return courseBox_; }
    QToolButton* previousCourseButton() const { return previousCourse_; }
    QToolButton* nextCourseButton() const { return nextCourse_; }
    QLineEdit* periodCountBox() const { return periods_; }
    QCheckBox* periodBox(int period) const { return boxes_[static_cast<std::size_t>(period - 1)]; }
    QCheckBox* judgeBox() const { return judge_; }
    QTableView* grid() const { return grid_; }
    DayGridModel* model() const { return model_; }
    QPushButton* exitButton() const { return exit_; }

  protected:
    text::Status exitForm() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    int rowCount() const override;
    int leadColumns() const override { return 2; }
    QString leadHeading(int column) const override;
    QString leadText(int row, int column) const override;
    QString cellText(int row, int cell) const override;
    void setCell(int row, int cell, const QString& text) override;
    void leaveCell(int row, int cell) override;
    QColor cellBackground(int cell) const override;

    void build();
    void refresh(const text::Status& = {});
    void showCourses();

    std::unique_ptr<CourseDay> logic_;
    QComboBox* courseList_ = nullptr;
    QStandardItemModel* courseRows_ = nullptr;
    QLineEdit* courseBox_ = nullptr;
    QToolButton* previousCourse_ = nullptr;
    QToolButton* nextCourse_ = nullptr;
    QLineEdit* periods_ = nullptr;
    QCheckBox* judge_ = nullptr;
    QCheckBox* abcd_ = nullptr;
    QCheckBox* autoSave_ = nullptr;
    QCheckBox* autoLoad_ = nullptr;
    std::array<QCheckBox*, kCoursePeriods> boxes_{};
    QLineEdit* chosen_ = nullptr;
    DayGridModel* model_ = nullptr;
    QTableView* grid_ = nullptr;
    QPushButton* exit_ = nullptr;
    QStringList shownCourses_;
    std::uint64_t shownVersion_ = ~std::uint64_t(0);
};

}  // namespace lumhold::attendance
