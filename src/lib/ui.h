// The user-interface services: every form and every piece of form logic talks to the
// person only through these, so the logic runs without a display and tests can script
// the answers. `QtUi` is the real implementation; `ScriptedUi` records every call and
// answers from a queue.
//
// Every box of the system carries the title kBoxTitle; a failure (a Status that is not
// ok) is shown with showFailure, never with a stop box written out again:
//
//     if (Result<Cursor*> c = open(); !c) {
//         lib::showFailure(c.status());
//         return;
//     }
//     return lib::showFailure(ui_, table.update(n, rec));   // shows and passes it up
#pragma once

#include "text/result.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <optional>
#include <variant>
#include <vector>

namespace lumhold::lib {

enum class Icon { None, Stop, Question, Information, Warning };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };

// A message box as the system shows it: title, icon kind, buttons and text.
struct Message {
    QString title;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
    QString text;
    bool operator==(const Message&) const = default;
};

// A file-open dialog: the filter ("*.dbf" or "Excel 檔案 (*.xlt *.xltx)"), the prompt
// shown beside the file name box (the dialog keeps the toolkit's title), the open
// button's caption and the folder it starts in.
struct FileRequest {
    QString filter;
    QString prompt;
    QString openCaption;
    QString startFolder;
    bool operator==(const FileRequest&) const = default;
};

// A folder dialog: its prompt and the folder it starts in.
struct FolderRequest {
    QString prompt;
    QString startFolder;
    bool operator==(const FolderRequest&) const = default;
};

// An outside program, started directly with an argument list (never through a shell).
struct ProgramRequest {
    QString program;
    QStringList arguments;
    QString workingFolder;  // empty: the current folder
    bool wait = true;       // wait for it to end and report its exit code
    bool operator==(const ProgramRequest&) const = default;
};

struct ProgramResult {
    bool started = false;  // false: the program could not be started at all
    int exitCode = 0;      // meaningful only when started and waited for
    QString error;         // why it did not start, or crashed
};

// What kind of desktop program should show a file left for the user.
enum class DocumentKind { Spreadsheet, WordProcessor, Other };

struct DocumentRequest {
    QString path;
    DocumentKind kind = DocumentKind::Other;
    bool operator==(const DocumentRequest&) const = default;
};

class Ui {
  public:
    virtual ~Ui() = default;

    // Shows a modal box and returns the button pressed (Ok for an Ok-only box).
    virtual Answer message(const Message& m) = 0;
    // Returns the chosen file's path, or nothing when the person cancelled.
    virtual std::optional<QString> openFile(const FileRequest& r) = 0;
    // Returns the chosen folder, or nothing when the person cancelled.
    virtual std::optional<QString> chooseFolder(const FolderRequest& r) = 0;
    // Starts an outside program; waits for it when asked.
    virtual ProgramResult runProgram(const ProgramRequest& r) = 0;
    // Opens a file in the desktop program for its kind; false when none could be started.
    virtual bool openDocument(const DocumentRequest& r) = 0;

    // Shorthands for the boxes the system shows most.
    void stop(const QString& title, const QString& text);
    void info(const QString& title, const QString& text);
    bool askYesNo(const QString& title, const QString& text, Icon icon = Icon::Question);
};

// The program's services. Until set, a QtUi is used; tests install a ScriptedUi.
Ui& ui();
// Installs `u` (not owned; it must outlive its use), or the default again with nullptr.
void setUi(Ui* u);

// The title of the system's message boxes.
inline const QString kBoxTitle = QStringLiteral("訊息視窗");

// Shows a failure in the stop box (title kBoxTitle) of `to`, or of ui(), in the person's
// words (failureText: an engine or file-system failure names its table and what to do);
// a success shows nothing. Returns `s` itself, so a caller can show a failure and pass
// it up in one statement, or test it: `if (!lib::showFailure(s).ok()) return;`.
const text::Status& showFailure(Ui& to, const text::Status& s);
const text::Status& showFailure(const text::Status& s);

// Records every call and answers from queues. Every box takes the next answer, also an
// Ok-only box (so a script reads like the person's presses); an answer that the box has
// no button for is a fault of the script and stops the program. An empty queue answers
// the default: Ok/Yes for boxes (the first button), cancel for dialogs, a started
// program with exit code 0, a document opened.
class ScriptedUi : public Ui {
  public:
    using Call = std::variant<Message, FileRequest, FolderRequest, ProgramRequest, DocumentRequest>;

    Answer message(const Message& m) override;
    std::optional<QString> openFile(const FileRequest& r) override;
    std::optional<QString> chooseFolder(const FolderRequest& r) override;
    ProgramResult runProgram(const ProgramRequest& r) override;
    bool openDocument(const DocumentRequest& r) override;

    std::deque<Answer> answers;
    std::deque<std::optional<QString>> files;
    std::deque<std::optional<QString>> folders;
    std::deque<ProgramResult> programs;
    std::deque<bool> documents;

    std::vector<Call> calls;

    // The boxes shown, in order.
    std::vector<Message> messages() const;
    // The texts of the boxes shown, in order.
    QStringList messageTexts() const;

    // The calls of one kind, in order: callsOf<ProgramRequest>() and so on.
    template <typename T>
    std::vector<T> callsOf() const {
        std::vector<T> out;
        for (const Call& c : calls) {
            if (const T* t = std::get_if<T>(&c)) {
                out.push_back(*t);
            }
        }
        return out;
    }
};

// Installs a ScriptedUi for the lifetime of the object.
class ScopedScriptedUi : public ScriptedUi {
  public:
    ScopedScriptedUi() { setUi(this); }
    ~ScopedScriptedUi() override { setUi(nullptr); }
    ScopedScriptedUi(const ScopedScriptedUi&) = delete;
    ScopedScriptedUi& operator=(const ScopedScriptedUi&) = delete;
};

}  // namespace lumhold::lib
