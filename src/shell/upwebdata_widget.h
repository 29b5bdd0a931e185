// The window of the upload form `upwebdata`: the folder box with its folder button, the fifteen
// check boxes, the disabled term group, the progress line and the two buttons, bound to Upwebdata.
// It stays open after a run; "結束作業(X)" closes it.
#pragma once

#include "shell/upwebdata.h"

#include <QWidget>

#include <array>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace lumhold::shell {

class UpwebdataWindow : public QWidget {
    Q_OBJECT

  public:
    explicit UpwebdataWindow(Upwebdata form, QWidget* parent = nullptr);

    // Opens the form, or shows why it cannot in a stop box and gives null.
    static std::unique_ptr<QWidget> create();

    Upwebdata& form() { return form_; }
    QLineEdit* folderBox() const { return folder_; }
    QToolButton* folderButton() const { return folderButton_; }
    QCheckBox* box(int i) const { return boxes_[static_cast<size_t>(i)]; }
    QGroupBox* termGroup() const { return term_; }
    QSpinBox* yearBox() const { return year_; }
    QButtonGroup* semesterOptions() const { return semester_; }
    QLabel* progressLine() const { return progress_; }
    QPushButton* runButton() const { return run_; }
    QPushButton* closeButton() const { return close_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The window is not closed while a run copies (its pauses let events through).
    void closeEvent(QCloseEvent* event) override;

  private:
    void runUpload();

    Upwebdata form_;
    QLineEdit* folder_;
    QToolButton* folderButton_;
    std::array<QCheckBox*, kUploadBoxCount> boxes_{};
    QGroupBox* term_;
    QSpinBox* year_;
    QButtonGroup* semester_;
    QLabel* progress_;
    QPushButton* run_;
    QPushButton* close_;
    bool running_ = false;
};

}  // namespace lumhold::shell
