// The window of the backup form `package`: the boxes, the check box "Velunor" that enables the
// second archive's controls, the folder button and "開始打包(G)", bound to Package. The window
// closes itself after a run that made every archive; its close box closes it without running
// anything.
#pragma once

#include "shell/package.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace lumhold::shell {

class PackageWindow : public QWidget {
    Q_OBJECT

  public:
    explicit PackageWindow(Package form, QWidget* parent = nullptr);

    // Opens the form, or shows why it cannot in a stop box and gives null.
    static std::unique_ptr<QWidget> create();

    const Package& form() const { return form_; }
    QLineEdit* outputBox() const { return output_; }
    QLineEdit* sourceBox() const { return source_; }
    QCheckBox* velunorBox() const { return velunor_; }
    QLineEdit* webOutputBox() const { return webOutput_; }
    QLineEdit* webSourceBox() const { return webSource_; }
    QToolButton* folderButton() const { return folder_; }
    QPushButton* runButton() const { return run_; }

  private:
    void setWebEnabled(bool on);
    void pickFolder();
    void runBackup();

    Package form_;
    QLineEdit* output_;
    QLineEdit* source_;
    QCheckBox* velunor_;
    QLineEdit* webOutput_;
    QLineEdit* webSource_;
    QToolButton* folder_;
    QPushButton* run_;
};

}  // namespace lumhold::shell
