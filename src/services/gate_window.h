// The gate-control form `late` ("校門管制作業"): the number box the duty officer types
// into (the form's only tab stop), the record date and the running clock, the status of
// the student found, the student's records with their date and time editable in place,
// the print range and the four buttons. The clock's one-second timer only rewrites a
// read-only box: it never takes the focus or the keyboard. Nothing here reads or writes
// a table; the work is Gate's (gate.h).
#pragma once

#include "lib/grid.h"
#include "services/gate.h"

#include <QPushButton>
#include <QWidget>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTimer;

namespace lumhold::services {

namespace gateFormText {
inline const QString kWindowTitle = QStringLiteral("校門管制作業");
inline const QString kNumberLabel = QStringLiteral("[學號查詢]");
inline const QString kNumberTip = QStringLiteral("在此處輸入學號");
inline const QString kDateLabel = QStringLiteral("[今年日期]");
inline const QString kClockLabel = QStringLiteral("[現在時間]");
inline const QString kStatusLabel = QStringLiteral("[班級座號狀況]");
inline const QString kDateColumn = QStringLiteral("日期");
inline const QString kTimeColumn = QStringLiteral("時間");
inline const QString kRangeLabel = QStringLiteral("[指定列印日期]");
inline const QString kStartLabel = QStringLiteral("[起日]");
inline const QString kEndLabel = QStringLiteral("[迄日]");
inline const QString kEveryDate = QStringLiteral("不指定日期");
inline const QString kRecord = QStringLiteral("登入(&1)");
inline const QString kRecordTip = QStringLiteral("將目前指定的學號記入一次");
inline const QString kDelete = QStringLiteral("刪除(&D)");
inline const QString kDeleteTip = QStringLiteral("刪除記錄(左鍵：此筆/右鍵：全部)");
inline const QString kPrint = QStringLiteral("列印(&2)");
inline const QString kPrintTip = QStringLiteral("列印(左鍵：明細/右鍵：統計表)");
inline const QString kExit = QStringLiteral("離開(&3)");
inline const QString kExitTip = QStringLiteral("結束作業，關閉視窗");
inline const QString kAskExit = QStringLiteral("您確定結束作業嗎?");
}  // namespace gateFormText

// A push button that also reports a right-click.
class RightClickButton : public QPushButton {
    Q_OBJECT
  public:
    using QPushButton::QPushButton;
  signals:
    void rightClicked();

  protected:
    void contextMenuEvent(QContextMenuEvent* e) override;
};

class GateWindow : public QWidget {
    Q_OBJECT
  public:
    explicit GateWindow(std::unique_ptr<Gate> gate, QWidget* parent = nullptr);
    ~GateWindow() override;

    // Opens the form over the workspace, or shows why it cannot in a stop box and gives
    // null.
    static std::unique_ptr<QWidget> create(engine::Workspace& ws);

    Gate& gate() const { return *gate_; }
    QLineEdit* numberBox() const { return number_; }
    QLineEdit* dateBox() const { return date_; }
    QLineEdit* clockBox() const { return clock_; }
    QLabel* statusText() const { return status_; }
    lib::Grid* list() const { return list_; }
    QLineEdit* startBox() const { return start_; }
    QLineEdit* endBox() const { return end_; }
    QCheckBox* everyDateBox() const { return every_; }
    RightClickButton* recordButton() const { return record_; }
    RightClickButton* deleteButton() const { return delete_; }
    RightClickButton* printButton() const { return print_; }
    RightClickButton* exitButton() const { return exit_; }
    QTimer* clockTimer() const { return timer_; }

    // The presses, as the buttons make them.
    void lookUp();
    void recordArrival();
    void deleteChosen();
    void deleteStudent();
    void printDetail();
    void printCounts();
    void exitForm();

    // The print range from the boxes; nothing (after a stop box) when a box holds text
    // that is no date.
    std::optional<GateRange> range();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void build();
    void showStudent();
    void tick();
    // Runs the look-up when the box holds a number not looked up yet: a button pressed
    // by its access key leaves the box without a focus change.
    void lookUpIfChanged();
    void backToNumber();

    std::unique_ptr<Gate> gate_;
    QLineEdit* number_ = nullptr;
    QLineEdit* date_ = nullptr;
    QLineEdit* clock_ = nullptr;
    QLabel* status_ = nullptr;
    lib::Grid* list_ = nullptr;
    QLineEdit* start_ = nullptr;
    QLineEdit* end_ = nullptr;
    QCheckBox* every_ = nullptr;
    RightClickButton* record_ = nullptr;
    RightClickButton* delete_ = nullptr;
    RightClickButton* print_ = nullptr;
    RightClickButton* exit_ = nullptr;
    QTimer* timer_ = nullptr;
    QString lookedUp_;  // the box's text at the last look-up
    bool lookingUp_ = false;
    bool selectOnRelease_ = false;
};

}  // namespace lumhold::services
