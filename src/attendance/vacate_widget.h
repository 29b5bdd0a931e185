// The window of the leave form `vacate`, bound to LeaveForm: the class and student choice
// (lists, class5 box, seat box, number box), the start and end dates, the periods with
// "整天", the six kinds with the kind box and kind number box, the option boxes, the run
// and exit buttons, the button that opens the personal attendance editor, and beside them
// the record list over `dspabs` with its tallies. Esc acts as "離開".
#pragma once

#include "attendance/pedit.h"
#include "attendance/vacate.h"
#include "lib/window_parts.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;
class QToolButton;

namespace lumhold::attendance {

class VacateWindow : public QWidget {
    Q_OBJECT
  public:
    // How the window opens the personal editor (modal; returns when it has closed).
    using EditorOpener = std::function<void(const EditorStudent&, QWidget* parent)>;

    static std::unique_ptr<QWidget> create();
    VacateWindow(std::unique_ptr<LeaveForm> logic, EditorOpener editor, QWidget* parent = nullptr);
    ~VacateWindow() override;

    LeaveForm& logic() { return *logic_; }
    QComboBox* classList() const { return classList_; }
    QComboBox* studentList() const { return studentList_; }
    QLineEdit* classBox() const { return classBox_; }
    QLineEdit* seatBox() const { return seatBox_; }
    QLineEdit* numberBox() const { return numberBox_; }
    const lib::RocDateBoxes& startBoxes() const { return start_; }
    const lib::RocDateBoxes& endBoxes() const { return end_; }
    QSpinBox* firstPeriodBox() const { return p1_; }
    QSpinBox* lastPeriodBox() const { return p2_; }
    QCheckBox* wholeDayBox() const { return wholeDay_; }
    QRadioButton* kindOption(LeaveKind k) const {
        return kinds_[static_cast<std::size_t>(static_cast<int>(k) - 1)];
    }
    QLineEdit* kindBox() const { return kindBox_; }
    QLineEdit* kindNumberBox() const { return kindNumber_; }
    QCheckBox* slotBox(int i) const { return slotBoxes_[static_cast<std::size_t>(i)]; }
    QCheckBox* fillSpanBox() const { return fillSpan_; }
    QCheckBox* cancelMarksBox() const { return cancelMarks_; }
    QCheckBox* resetBox() const { return reset_; }
    QCheckBox* autoShowBox() const { return autoShow_; }
    QToolButton* editorButton() const { return editor_; }
    QPushButton* runButton() const { return run_; }
    QPushButton* exitButton() const { return exit_; }
    QTableWidget* recordList() const { return list_; }
    QLabel* tally(int i) const { return tallies_[static_cast<std::size_t>(i)]; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void build();
    void refresh();
    void fillStudents();
    void runNow();
    void openEditor();
    void focusAfter(LeaveForm::Focus f);
    void boxLeft(QObject* box);

    std::unique_ptr<LeaveForm> logic_;
    EditorOpener openEditor_;
    QComboBox* classList_ = nullptr;
    QComboBox* studentList_ = nullptr;
    QLineEdit* classText_ = nullptr;
    QLineEdit* studentText_ = nullptr;
    QLineEdit* classBox_ = nullptr;
    QLineEdit* seatBox_ = nullptr;
    QLineEdit* numberBox_ = nullptr;
    lib::RocDateBoxes start_;
    lib::RocDateBoxes end_;
    QSpinBox* p1_ = nullptr;
    QSpinBox* p2_ = nullptr;
    QCheckBox* wholeDay_ = nullptr;
    std::array<QRadioButton*, kLeaveKinds> kinds_{};
    QLineEdit* kindBox_ = nullptr;
    QLineEdit* kindNumber_ = nullptr;
    std::array<QCheckBox*, 4> slotBoxes_{};
    QCheckBox* fillSpan_ = nullptr;
    QCheckBox* cancelMarks_ = nullptr;
    QCheckBox* reset_ = nullptr;
    QCheckBox* autoShow_ = nullptr;
    QToolButton* editor_ = nullptr;
    QPushButton* run_ = nullptr;
    QPushButton* exit_ = nullptr;
    QWidget* listPanel_ = nullptr;
    QTableWidget* list_ = nullptr;
    std::array<QLabel*, 10> tallies_{};
};

}  // namespace lumhold::attendance
