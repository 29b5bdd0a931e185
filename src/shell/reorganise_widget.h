// The window of the reorganisation tool `pack`: the folder box, the line under "[處理中的檔案]"
// that shows the file being packed, the warning and "開始重整(G)", bound to Pack. Opening it closes
// every table of the program; it closes itself after a run that packed every table. It has no
// cancel button: its close box closes it.
#pragma once

#include "shell/reorganise.h"

#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace lumhold::shell {

class PackWindow : public QWidget {
    Q_OBJECT

  public:
    explicit PackWindow(Pack form, QWidget* parent = nullptr);

    // Opens the tool over the program's workspace (closing its tables).
    static std::unique_ptr<QWidget> create();

    Pack& form() { return form_; }
    QLineEdit* folderBox() const { return folder_; }
    QLabel* fileLine() const { return file_; }
    QPushButton* runButton() const { return run_; }

    void runReorganisation();

  private:
    Pack form_;
    QLineEdit* folder_;
    QLabel* file_;
    QPushButton* run_;
};

}  // namespace lumhold::shell
