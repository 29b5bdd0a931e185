// The export dialog `output` of the form classes: the window "檔案輸出格式視窗" with the
// target box `df`, the three file kinds, the source box `sf` with its picture button,
// and the buttons "開始轉出(T)" and "結束作業(X)". The work is in export.h; the
// window only collects the boxes and calls it.
//
//     showExportDialog(workspace, exportPlacesFor(session().rootFolder), form);
#pragma once

#include "lib/export.h"

#include <QDialog>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace lumhold::lib {

class OutputDialog : public QDialog {
    Q_OBJECT
  public:
    // `workspace` is not owned and must outlive the dialog.
    OutputDialog(engine::Workspace& workspace, ExportPlaces places, QWidget* parent = nullptr);

    // The kind the option group has chosen.
    ExportKind kind() const;

    QLineEdit* df = nullptr;  // the target
    QLineEdit* sf = nullptr;  // the source
    QButtonGroup* options = nullptr;
    QRadioButton* dbaseOption = nullptr;
    QRadioButton* excelOption = nullptr;
    QRadioButton* textOption = nullptr;
    QToolButton* openSourceButton = nullptr;
    QPushButton* startButton = nullptr;
    QPushButton* endButton = nullptr;
    QLabel* targetLabel = nullptr;
    QLabel* sourceLabel = nullptr;
    QLabel* explanation = nullptr;

    // What the last "開始轉出" ended with; nothing before the first.
    std::optional<ExportEnd> lastEnd() const { return lastEnd_; }

  private:
    void start();
    void chooseSource();

    engine::Workspace& workspace_;
    ExportPlaces places_;
    std::optional<ExportEnd> lastEnd_;
};

// Opens the dialog modal, centred over `parent`, and returns when the person leaves it.
void showExportDialog(engine::Workspace& workspace, const ExportPlaces& places,
                      QWidget* parent = nullptr);

}  // namespace lumhold::lib
