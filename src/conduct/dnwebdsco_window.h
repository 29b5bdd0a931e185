// The window of the teachers' import `dnwebdsco` ("匯入指定網路成績資料作業視窗"): the
// path box with the file picker and the open button, the browse button, the term, the
// four import options, the class or grade choice and the buttons "開始轉入(T)" and
// "結束作業(X)", bound to TeacherImport.
#pragma once

#include "conduct/dnwebdsco.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace lumhold::conduct {

class ImportDialog : public QDialog {
    Q_OBJECT
  public:
    ImportDialog(engine::Workspace& ws, data::Term term, QWidget* parent = nullptr);
    ~ImportDialog() override;

    TeacherImport& logic() { return *logic_; }
    QLineEdit* pathBox() const { return path_; }
    QPushButton* startButton() const { return start_; }
    QPushButton* browseButton() const { return browse_; }
    QCheckBox* chosenBox() const { return chosen_; }
    QLineEdit* classCodeBox() const { return classCode_; }
    QLineEdit* gradeBox() const { return grade_; }
    QCheckBox* groupAdditionBox() const { return groupAddition_; }

    // The open button: opens the path box's file.
    void openSource();
    // "開始轉入(T)".
    void start();
    ImportChoice choice() const;

  private:
    void pick();
    void showChosen();

    engine::Workspace& ws_;
    data::Term term_;
    std::unique_ptr<TeacherImport> logic_;
    QLineEdit* path_ = nullptr;
    QPushButton* browse_ = nullptr;
    QSpinBox* year_ = nullptr;
    QRadioButton* first_ = nullptr;
    QRadioButton* second_ = nullptr;
    QCheckBox* addition_ = nullptr;
    QCheckBox* comment_ = nullptr;
    QCheckBox* group_ = nullptr;
    QCheckBox* groupAddition_ = nullptr;
    QCheckBox* chosen_ = nullptr;
    QLineEdit* classCode_ = nullptr;
    QLineEdit* grade_ = nullptr;
    QPushButton* start_ = nullptr;
};

}  // namespace lumhold::conduct
