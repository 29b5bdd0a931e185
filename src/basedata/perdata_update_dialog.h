// The window of the phone and address update `perdata_up`: the path box and the buttons "轉入" and
// "離開" over runPerdataUpdate(). It opens modal; "轉入" leaves it open for another run.
#pragma once

#include "basedata/perdata_update.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace lumhold::basedata {

class PerdataUpdateDialog : public QDialog {
    Q_OBJECT
  public:
    // The box starts with defaultUpdatePath().
    PerdataUpdateDialog(engine::Workspace& ws, QWidget* parent = nullptr);

    QLineEdit* pathBox() const { return path_; }
    QPushButton* importButton() const { return import_; }
    QPushButton* exitButton() const { return exit_; }
    // The last run's outcome (NoFile before any run).
    const UpdateOutcome& lastOutcome() const { return last_; }

    // "轉入" pressed.
    void runImport();

  private:
    engine::Workspace& ws_;
    QLineEdit* path_ = nullptr;
    QPushButton* import_ = nullptr;
    QPushButton* exit_ = nullptr;
    UpdateOutcome last_;
};

}  // namespace lumhold::basedata
