#include "lib/workspace.h"

#include "engine/env.h"
#include "engine/workspace.h"
#include "lib/session.h"

#include <QDir>

#include <memory>

namespace lumhold::lib {

namespace {

struct Held {
    std::unique_ptr<engine::Workspace> workspace;
    QString root;  // the suite root it was made for
};

Held& held() {
    // The file layer is made first, so it outlives a workspace still open at exit.
    static engine::Env* const files = engine::Env::posix();
    static Held h;
    (void)files;
    return h;
}

}  // namespace

engine::Workspace& workspace() {
    Held& h = held();
    // An empty root is the current folder, as for the session's own paths.
    const QString root =
        session().rootFolder.isEmpty() ? QDir::currentPath() : session().rootFolder;
    if (h.workspace == nullptr || h.root != root) {
        h.workspace.reset();
        h.workspace = std::make_unique<engine::Workspace>(session().dataFolder());
        h.root = root;
    }
    return *h.workspace;
}

text::Status closeWorkspace() {
    Held& h = held();
    if (h.workspace == nullptr) {
        return {};
    }
    const text::Status flushed = h.workspace->flush();
    h.workspace.reset();
    h.root.clear();
    return flushed;
}

}  // namespace lumhold::lib
