// The real user-interface services over Qt Widgets: message boxes, file and folder
// dialogs, outside programs and documents opened for the user.
#pragma once

#include "lib/ui.h"

#include <QPointer>
#include <QWidget>

#include <map>

namespace lumhold::lib {

class QtUi : public Ui {
  public:
    // A program that shows documents of one kind: started with `arguments` and then the
    // document's path. An unset kind is left to the desktop's own choice.
    struct DocumentProgram {
        QString program;
        QStringList arguments;
    };

    Answer message(const Message& m) override;
    std::optional<QString> openFile(const FileRequest& r) override;
    std::optional<QString> chooseFolder(const FolderRequest& r) override;
    ProgramResult runProgram(const ProgramRequest& r) override;
    bool openDocument(const DocumentRequest& r) override;

    void setDocumentProgram(DocumentKind kind, DocumentProgram program);
    // The window that boxes and dialogs belong to; unset, the active window.
    void setParentWidget(QWidget* parent) { parent_ = parent; }

  private:
    QWidget* parentWidget() const;

    QPointer<QWidget> parent_;
    std::map<DocumentKind, DocumentProgram> documentPrograms_;
};

// The program's one QtUi, made on first use (after the QApplication exists). ui()
// answers it unless another implementation is installed.
QtUi& qtUi();

}  // namespace lumhold::lib
