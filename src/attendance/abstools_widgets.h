// The windows of the record maintenance tools: the delete-by-date tool `delabs` (the menu
// opens it modal), the attendance transfer `chgabs` and the reward transfer `chgaw`, each
// bound to its logic (delabs.h, chgabs.h, chgaw.h).
#pragma once

#include "attendance/chgabs.h"
#include "attendance/chgaw.h"
#include "attendance/delabs.h"

#include <QWidget>

#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace lumhold::attendance {

class DeleteByDateWindow : public QWidget {
    Q_OBJECT
  public:
    static std::unique_ptr<QWidget> create();
    explicit DeleteByDateWindow(QWidget* parent = nullptr);

    QLineEdit* dateBox() const { return date_; }
    QRadioButton* beforeOption() const { return before_; }
    QRadioButton* afterOption() const { return after_; }
    QPushButton* startButton() const { return start_; }
    QPushButton* exitButton() const { return exit_; }

  private:
    void start();

    QLineEdit* date_ = nullptr;
    QRadioButton* before_ = nullptr;
    QRadioButton* after_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* exit_ = nullptr;
};

class AbsenceTransferWindow : public QWidget {
    Q_OBJECT
  public:
    static std::unique_ptr<QWidget> create();
    explicit AbsenceTransferWindow(std::unique_ptr<AbsenceTransfer> logic,
                                   QWidget* parent = nullptr);
    ~AbsenceTransferWindow() override;

    AbsenceTransfer& logic() { return *logic_; }
    QComboBox* classList(Side side) const { return side == Side::Source ? fromClass_ : toClass_; }
    QComboBox* studentList(Side side) const {
        return side == Side::Source ? fromStudent_ : toStudent_;
    }
    QPushButton* startButton() const { return start_; }

  private:
    void fillStudents();

    std::unique_ptr<AbsenceTransfer> logic_;
    QComboBox* fromClass_ = nullptr;
    QComboBox* fromStudent_ = nullptr;
    QComboBox* toClass_ = nullptr;
    QComboBox* toStudent_ = nullptr;
    QPushButton* start_ = nullptr;
};

class RewardTransferWindow : public QWidget {
    Q_OBJECT
  public:
    static std::unique_ptr<QWidget> create();
    explicit RewardTransferWindow(std::unique_ptr<RewardTransfer> logic, QWidget* parent = nullptr);
    ~RewardTransferWindow() override;

    RewardTransfer& logic() { return *logic_; }
    QLineEdit* sourceBox() const { return source_; }
    QLineEdit* targetBox() const { return target_; }
    QLineEdit* sourceNameBox() const { return sourceName_; }
    QLineEdit* targetNameBox() const { return targetName_; }
    QPushButton* startButton() const { return start_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::unique_ptr<RewardTransfer> logic_;
    QLineEdit* source_ = nullptr;
    QLineEdit* sourceName_ = nullptr;
    QLineEdit* target_ = nullptr;
    QLineEdit* targetName_ = nullptr;
    QPushButton* start_ = nullptr;
};

}  // namespace lumhold::attendance
