// QtUi: the services as the person sees them. Boxes take plain text only, so text that
// comes from a table or a file can never turn into markup; programs are started directly
// with their argument list, never through a shell.
#include "lib/qt_ui.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QUrl>

namespace lumhold::lib {

namespace {

QMessageBox::Icon boxIcon(Icon icon) {
    switch (icon) {
        case Icon::None:
            return QMessageBox::NoIcon;
        case Icon::Stop:
            return QMessageBox::Critical;
        case Icon::Question:
            return QMessageBox::Question;
        case Icon::Information:
            return QMessageBox::Information;
        case Icon::Warning:
            return QMessageBox::Warning;
    }
    return QMessageBox::NoIcon;
}

struct ButtonSet {
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton first;
    QMessageBox::StandardButton escape;
};

ButtonSet buttonSet(Buttons b) {
    switch (b) {
        case Buttons::Ok:
            return {QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok};
        case Buttons::OkCancel:
            return {QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok, QMessageBox::Cancel};
        case Buttons::YesNo:
            return {QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, QMessageBox::No};
        case Buttons::YesNoCancel:
            return {QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes,
                    QMessageBox::Cancel};
    }
    return {QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok};
}

Answer answerOf(int clicked, QMessageBox::StandardButton escape) {
    switch (clicked) {
        case QMessageBox::Ok:
            return Answer::Ok;
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        case QMessageBox::Cancel:
            return Answer::Cancel;
        default:
            return answerOf(escape, escape);
    }
}

}  // namespace

QWidget* QtUi::parentWidget() const {
    if (parent_ != nullptr) {
        return parent_;
    }
    return QApplication::activeWindow();
}

Answer QtUi::message(const Message& m) {
    const ButtonSet set = buttonSet(m.buttons);
    QMessageBox box(boxIcon(m.icon), m.title, m.text, set.buttons, parentWidget());
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(set.first);
    box.setEscapeButton(set.escape);
    return answerOf(box.exec(), set.escape);
}

std::optional<QString> QtUi::openFile(const FileRequest& r) {
    // The toolkit's own title; the prompt stands where the file name is asked for.
    QFileDialog dialog(parentWidget(), QString(), r.startFolder, r.filter);
    // Qt's own dialog: it takes the open button's caption and shows Qt's zh_TW texts.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (!r.prompt.isEmpty()) {
        dialog.setLabelText(QFileDialog::FileName, r.prompt);
    }
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // File names are matched without regard to case, as the tables' home platform did.
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    if (!r.openCaption.isEmpty()) {
        dialog.setLabelText(QFileDialog::Accept, r.openCaption);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> QtUi::chooseFolder(const FolderRequest& r) {
    QFileDialog dialog(parentWidget(), r.prompt, r.startFolder);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst();
}

ProgramResult QtUi::runProgram(const ProgramRequest& r) {
    if (!r.wait) {
        const bool started = QProcess::startDetached(r.program, r.arguments, r.workingFolder);
        return {started, 0,
                started ? QString() : QStringLiteral("%1: cannot be started").arg(r.program)};
    }
    QProcess process;
    process.setProgram(r.program);
    process.setArguments(r.arguments);
    if (!r.workingFolder.isEmpty()) {
        process.setWorkingDirectory(r.workingFolder);
    }
    // Its output goes where ours goes, so a talkative program never blocks on a full pipe.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
    if (!process.waitForStarted(-1)) {
        return {false, 0, QStringLiteral("%1: %2").arg(r.program, process.errorString())};
    }
    // A program waited for gets nothing typed at it: a question it asks ends with end of file.
    process.closeWriteChannel();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    process.waitForFinished(-1);
    QApplication::restoreOverrideCursor();
    if (process.exitStatus() == QProcess::CrashExit) {
        return {true, -1, QStringLiteral("%1: %2").arg(r.program, process.errorString())};
    }
    return {true, process.exitCode(), {}};
}

bool QtUi::openDocument(const DocumentRequest& r) {
    const auto it = documentPrograms_.find(r.kind);
    if (it != documentPrograms_.end() && !it->second.program.isEmpty()) {
        QStringList arguments = it->second.arguments;
        arguments << r.path;
        return QProcess::startDetached(it->second.program, arguments);
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(r.path));
}

QtUi& qtUi() {
    static QtUi real;
    return real;
}

void QtUi::setDocumentProgram(DocumentKind kind, DocumentProgram program) {
    documentPrograms_[kind] = std::move(program);
}

}  // namespace lumhold::lib
