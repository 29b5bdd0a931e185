// The program's workspace: over the session's data folder, shared by every caller, and
// emptied at shut-down so that no table of the run stays open.
#include "lib/workspace.h"

#include "engine/table.h"
#include "engine/workspace.h"
#include "lib/session.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>

namespace lumhold::lib {
namespace {

// A suite root whose data folder holds the table `class`.
struct SuiteRoot {
    SuiteRoot() {
        EXPECT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("DATA")));
        table = QDir(dir.path()).filePath(QStringLiteral("DATA/class.dbf"));
        EXPECT_TRUE(
            engine::Table::create(table, {engine::FieldDef::text(QStringLiteral("cl_no"), 8)})
                .ok());
    }
    Session session() const {
        Session s;
        s.rootFolder = dir.path();
        return s;
    }
    QTemporaryDir dir;
    QString table;
};

bool openElsewhereExclusively(const QString& path) {
    engine::OpenOptions exclusive;
    exclusive.share = engine::Share::Exclusive;
    return engine::Table::open(path, exclusive).ok();
}

TEST(ProgramWorkspace, EveryCallerSharesOneSetOverTheDataFolder) {
    SuiteRoot root;
    ScopedSession session(root.session());
    engine::Workspace& ws = workspace();
    EXPECT_EQ(ws.folder(), QDir(root.dir.path()).filePath(QStringLiteral("DATA")));
    ASSERT_TRUE(ws.use(QStringLiteral("class.dbf"), {}).ok());
    EXPECT_EQ(&workspace(), &ws);
    EXPECT_TRUE(workspace().isOpen(u"class"));
    EXPECT_TRUE(closeWorkspace().ok());
}

TEST(ProgramWorkspace, ShutDownClosesEveryTable) {
    SuiteRoot root;
    ScopedSession session(root.session());
    ASSERT_TRUE(workspace().use(QStringLiteral("class.dbf"), {}).ok());
    EXPECT_FALSE(openElsewhereExclusively(root.table));  // held by the run

    EXPECT_TRUE(closeWorkspace().ok());
    EXPECT_TRUE(openElsewhereExclusively(root.table));
    EXPECT_TRUE(workspace().aliases().isEmpty());
    EXPECT_TRUE(closeWorkspace().ok());
    EXPECT_TRUE(closeWorkspace().ok());  // nothing open: nothing to do
}

TEST(ProgramWorkspace, ANewSuiteRootGetsAWorkspaceOfItsOwn) {
    SuiteRoot first;
    SuiteRoot second;
    {
        ScopedSession session(first.session());
        ASSERT_TRUE(workspace().use(QStringLiteral("class.dbf"), {}).ok());
    }
    ScopedSession session(second.session());
    EXPECT_EQ(workspace().folder(), QDir(second.dir.path()).filePath(QStringLiteral("DATA")));
    EXPECT_FALSE(workspace().isOpen(u"class"));
    // The first root's table was closed with its workspace.
    EXPECT_TRUE(openElsewhereExclusively(first.table));
    EXPECT_TRUE(closeWorkspace().ok());
}

}  // namespace
}  // namespace lumhold::lib
