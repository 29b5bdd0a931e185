// The demo school's command, lumhold-demo, as a person types it.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

ToolRun runTool(const QString& folder, const QStringList& args) {
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(QStringLiteral(LUMHOLD_DEMO_TOOL), args);
    EXPECT_TRUE(p.waitForFinished(30000));
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
}

// "lumhold-demo --help" made an installation in a folder named "--help": an option is
// an option, and one the tool does not know is refused, with nothing made.
TEST(DemoTool, HelpAndUnknownOptionsWereTakenForTheFolder) {
    QTemporaryDir dir;
    const struct {
        QStringList args;
        int exitCode;
    } cases[] = {
        {{QStringLiteral("--help")}, 0},
        {{QStringLiteral("-h")}, 0},
        {{QStringLiteral("--bogus")}, 2},
        {{QStringLiteral("-x")}, 2},
        {{QStringLiteral("--root"), QStringLiteral("demo")}, 2},
        {{}, 2},
        {{QStringLiteral("one"), QStringLiteral("two")}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const ToolRun r = runTool(dir.path(), c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        EXPECT_TRUE(QDir(dir.path()).isEmpty()) << "something was made";
        if (c.exitCode == 0) {
            EXPECT_TRUE(r.out.contains(QStringLiteral("FOLDER"))) << r.out.toStdString();
        } else {
            EXPECT_TRUE(r.err.contains(QStringLiteral("usage: lumhold-demo FOLDER")))
                << r.err.toStdString();
        }
    }
}

}  // namespace
