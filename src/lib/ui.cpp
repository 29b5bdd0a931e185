// The shorthands of the user-interface services, the program-wide instance, and the
// scripted implementation that tests use.
#include "lib/ui.h"

#include "lib/failure_text.h"
#include "lib/qt_ui.h"

#include <QtGlobal>

namespace lumhold::lib {

void Ui::stop(const QString& title, const QString& text) {
    message({title, Icon::Stop, Buttons::Ok, text});
}

void Ui::info(const QString& title, const QString& text) {
    message({title, Icon::Information, Buttons::Ok, text});
}

// The reference returned is the argument's own, so a temporary Status passed in lives just until
// the end of the caller's statement; a caller that keeps the result must copy it.
const text::Status& showFailure(Ui& to, const text::Status& s) {
    if (!s.ok()) {
        to.stop(kBoxTitle, failureText(s));
    }
    return s;
}

const text::Status& showFailure(const text::Status& s) {
    return showFailure(ui(), s);
}

bool Ui::askYesNo(const QString& title, const QString& text, Icon icon) {
    return message({title, icon, Buttons::YesNo, text}) == Answer::Yes;
}

namespace {

// Not owned. Null makes ui() fall back to the Qt implementation, so an installed object must be
// taken out again before it is destroyed.
Ui* installed = nullptr;
// An empty optional of the queues' own element type, so takeOr deduces one T from both arguments;
// it stands for a cancelled dialog.
const std::optional<QString> noPath;

bool fits(Answer a, Buttons b) {
    switch (b) {
        case Buttons::Ok:
            return a == Answer::Ok;
        case Buttons::OkCancel:
            return a == Answer::Ok || a == Answer::Cancel;
        case Buttons::YesNo:
            return a == Answer::Yes || a == Answer::No;
        case Buttons::YesNoCancel:
            return a == Answer::Yes || a == Answer::No || a == Answer::Cancel;
    }
    // Reached just for a value outside the four enumerators, which then fits no answer.
    return false;
}

Answer firstButton(Buttons b) {
    return b == Buttons::Ok || b == Buttons::OkCancel ? Answer::Ok : Answer::Yes;
}

template <typename T>
T takeOr(std::deque<T>& queue, const T& fallback) {
    if (queue.empty()) {
        return fallback;
    }
    // The copy comes before the pop because pop_front destroys the element that front refers to.
    const T front = queue.front();
    queue.pop_front();
    return front;
}

}  // namespace

Ui& ui() {
    if (installed != nullptr) {
        return *installed;
    }
    return qtUi();
}

void setUi(Ui* u) {
    installed = u;
}

Answer ScriptedUi::message(const Message& m) {
    calls.emplace_back(m);
    const Answer a = takeOr(answers, firstButton(m.buttons));
    // A queued Yes that meets an Ok-only box stops the run here, so a script out of step with the
    // code shows at once.
    if (!fits(a, m.buttons)) {
        qFatal("ScriptedUi: the scripted answer does not fit the box \"%s\"", qPrintable(m.text));
    }
    return a;
}

std::optional<QString> ScriptedUi::openFile(const FileRequest& r) {
    calls.emplace_back(r);
    return takeOr(files, noPath);
}

std::optional<QString> ScriptedUi::chooseFolder(const FolderRequest& r) {
    calls.emplace_back(r);
    return takeOr(folders, noPath);
}

ProgramResult ScriptedUi::runProgram(const ProgramRequest& r) {
    calls.emplace_back(r);
    // The default sets started to true because a default-built ProgramResult has it false, which
    // would read as a failed start.
    return takeOr(programs, ProgramResult{true, 0, {}});
}

bool ScriptedUi::openDocument(const DocumentRequest& r) {
    calls.emplace_back(r);
    return takeOr(documents, true);
}

std::vector<Message> ScriptedUi::messages() const {
    return callsOf<Message>();
}

QStringList ScriptedUi::messageTexts() const {
    QStringList out;
    for (const Message& m : messages()) {
        out << m.text;
    }
    return out;
}

}  // namespace lumhold::lib
