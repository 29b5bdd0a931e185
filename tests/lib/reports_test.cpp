// A print's report through the program's writer: a layout that cannot run shows the
// stop box naming it and its fault, and the recording writer keeps chained runs in
// their order.
#include "lib/reports.h"

#include "engine/cursor.h"
#include "lib/session.h"
#include "lib/ui.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace lumhold;

namespace {

// Fixture that gives each test a temporary root folder, a session pointing at it, a cursor with
// one row whose zip field holds "100", and a scripted user interface that keeps the boxes instead
// of showing them. Members are destroyed in reverse order, so the folder outlives the session and
// the cursor that were set up after it.
class Reports : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        QDir(root.path()).mkpath(QStringLiteral("Form"));
        lib::Session s;
        s.rootFolder = root.path();
        session.emplace(s);
        auto made = engine::Cursor::createInMemory(
            QStringLiteral("awtmp"), {engine::FieldDef::text(QStringLiteral("zip"), 5)});
        ASSERT_TRUE(made.ok());
        rows = std::move(*made);
        auto r = rows->blankRecord();
        ASSERT_TRUE(r.setText(0, "100").ok());
        ASSERT_TRUE(rows->append(r).ok());
    }

    // Writes Form/<name>.layout. Opening with WriteOnly truncates, so a second call with the same
    // name replaces the layout, and the file is closed on return, before a report reads it.
    void layout(const QString& name, const QByteArray& source) {
        QFile f(root.path() + QStringLiteral("/Form/") + name + QStringLiteral(".layout"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(source);
    }

    output::ReportRun run(const QString& name) {
        return {name, *output::cursorRows(*rows), {}, {}};
    }

    QTemporaryDir root;
    std::optional<lib::ScopedSession> session;
    std::unique_ptr<engine::Cursor> rows;
    lib::ScopedScriptedUi ui;
};

TEST_F(Reports, AFaultyLayoutShowsTheStopBoxAndWritesNothing) {
    layout(QStringLiteral("awptlst_L"),
           "paper A4-SIZE\nband detail 10\ntext 0 0 10 10 \"{p_add}\"\n");
    const QString pdf = root.path() + QStringLiteral("/list.pdf");
    EXPECT_FALSE(lib::showReport(run(QStringLiteral("awptlst_L")), output::ReportOutput::Pdf, pdf));
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("訊息視窗"));
    EXPECT_EQ(ui.messages()[0].icon, lib::Icon::Stop);
    EXPECT_EQ(ui.messages()[0].text,
              QStringLiteral("報表格式 awptlst_L 第 3 行：欄位不存在：p_add"));
    EXPECT_FALSE(QFileInfo::exists(pdf));

    // The corrected layout keeps its name, so success here shows that the file is read again for
    // each run. The box count stays at 1 because a good run adds none.
    layout(QStringLiteral("awptlst_L"),
           "paper A4-SIZE\nband detail 10\ntext 0 0 10 10 \"{zip}\"\n");
    EXPECT_TRUE(lib::showReport(run(QStringLiteral("awptlst_L")), output::ReportOutput::Pdf, pdf));
    EXPECT_TRUE(QFileInfo::exists(pdf));
    EXPECT_EQ(ui.messages().size(), 1u);
}

TEST_F(Reports, TheRecordingWriterKeepsChainedRunsInOrder) {
    layout(QStringLiteral("awpost_nL"),
           "paper A4-SIZE\nband detail 10 newpage\ntext 0 0 10 10 \"{zip}\"\n");
    // The recorder takes the place of real output but still gets the forms folder, so a layout
    // that was never written there fails as it would in a real run.
    lib::ScopedReportWriter reports(lib::formsFolder(root.path()));
    EXPECT_TRUE(lib::showReport(run(QStringLiteral("awpost_nL"))));
    EXPECT_FALSE(lib::showReport(run(QStringLiteral("awptlst_L"))));  // not installed
    EXPECT_EQ(reports.layouts(), QStringList{QStringLiteral("awpost_nL")});
    // One run with one row gives one page, and that page holds the single text "100".
    EXPECT_EQ(reports.runs[0].pages, (std::vector<QStringList>{{QStringLiteral("100")}}));
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_TRUE(ui.messages()[0].text.startsWith(QStringLiteral("找不到報表格式：awptlst_L")));
}

}  // namespace
