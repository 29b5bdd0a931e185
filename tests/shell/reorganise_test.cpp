// The reorganisation: every table file of a folder loses its deleted rows for good and
// keeps right tags, as an outside reader and the engine both see; the tables of the
// program are closed when the tool opens; a table another workstation holds is named
// and the run goes on; an empty folder, a missing one, and the program's current folder
// left as it was.
#include "shell/reorganise.h"
#include "shell/app_window.h"
#include "shell/command.h"
#include "shell/maintenance_catalog.h"
#include "shell/reorganise_widget.h"
#include "tools/demo_school.h"

#include "engine/support/engine_fixtures.h"
#include "engine/workspace.h"
#include "lib/session.h"
#include "lib/ui.h"
#include "lib/workspace.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

namespace lumhold::shell {
namespace {

using engine::FieldDef;
using engine::TableDef;
using engine::TagDef;

TableDef classDef() {
    return {
        QStringLiteral("class"),
        {FieldDef::text(QStringLiteral("cl_no"), 5), FieldDef::text(QStringLiteral("cl_name"), 10)},
        {TagDef::on(QStringLiteral("cl_no"), {QStringLiteral("cl_no")})}};
}

TableDef studDef() {
    return {
        QStringLiteral("stud"),
        {FieldDef::text(QStringLiteral("st_no"), 8), FieldDef::text(QStringLiteral("st_cls"), 5),
         FieldDef::memo(QStringLiteral("st_note"))},
        {TagDef::on(QStringLiteral("clsno"), {QStringLiteral("st_cls"), QStringLiteral("st_no")})}};
}

// A data folder of two tables with deleted rows (one file named in capitals, one with
// a memo file), a table without deleted rows, and files that are no table files.
class Reorganisation : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("data")));
        lib::Session s;
        s.rootFolder = root.path();
        s.term = *lib::makeTermKeys(115, 1, 1);
        session = std::make_unique<lib::ScopedSession>(s);
        catalog = [this](QStringView name) -> const TableDef* {
            if (name.compare(u"class", Qt::CaseInsensitive) == 0) {
                return &classes;
            }
            if (name.compare(u"stud", Qt::CaseInsensitive) == 0) {
                return &students;
            }
            return nullptr;
        };

        engine::Workspace ws(data());
        // class: five classes, the 2nd and 4th deleted.
        auto c = ws.createWorkTable(QStringLiteral("CLASS"), classes.fields, classes.tags);
        ASSERT_TRUE(c.ok()) << c.status().toString().toStdString();
        for (const char* no : {"30115", "30111", "30114", "30112", "30113"}) {
            engine::Record r = (*c)->blankRecord();
            ASSERT_TRUE(r.setText(u"cl_no", no).ok());
            ASSERT_TRUE((*c)->append(r).ok());
        }
        for (RecNo n : {2u, 4u}) {
            ASSERT_TRUE((*c)->goTo(n).ok());
            ASSERT_TRUE((*c)->deleteCurrent().ok());
        }
        // stud: four students with notes, the first deleted.
        auto st = ws.createWorkTable(QStringLiteral("stud"), students.fields, students.tags);
        ASSERT_TRUE(st.ok()) << st.status().toString().toStdString();
        const char* rows[][2] = {{"11010001", "30111"},
                                 {"11020001", "30112"},
                                 {"11010002", "30111"},
                                 {"11020002", "30112"}};
        for (const auto& row : rows) {
            engine::Record r = (*st)->blankRecord();
            ASSERT_TRUE(r.setText(u"st_no", row[0]).ok());
            ASSERT_TRUE(r.setText(u"st_cls", row[1]).ok());
            ASSERT_TRUE(r.setMemo(u"st_note", QByteArray("note of ") + row[0]).ok());
            ASSERT_TRUE((*st)->append(r).ok());
        }
        ASSERT_TRUE((*st)->goTo(1).ok());
        ASSERT_TRUE((*st)->deleteCurrent().ok());
        auto k =
            ws.createWorkTable(QStringLiteral("kept"), {FieldDef::text(QStringLiteral("a"), 1)});
        ASSERT_TRUE(k.ok());
        engine::Record r = (*k)->blankRecord();
        ASSERT_TRUE((*k)->append(r).ok());
        ASSERT_TRUE(ws.flush().ok());
        ws.closeAll();
        QFile notes(data("readme.txt"));
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("not a table");
    }
    void TearDown() override { (void)lib::closeWorkspace(); }

    QString data(const QString& name = {}) const {
        return name.isEmpty() ? root.filePath("data") : root.filePath("data/" + name);
    }
    // The live rows of a table in a tag's order, by their first field.
    QStringList inOrder(const QString& file, const TableDef& def, const QString& tag) {
        engine::Workspace ws(data());
        engine::UseOptions o;
        o.order = tag;
        auto c = ws.use(file, QString(), def.tags, o);
        EXPECT_TRUE(c.ok()) << c.status().toString().toStdString();
        QStringList out;
        if (!c.ok()) {
            return out;
        }
        for ((void)(*c)->first(); !(*c)->eof(); (void)(*c)->next()) {
            out << QString::fromLatin1((*c)->current().field(0).toByteArray()).trimmed();
        }
        return out;
    }
    Pack form() {
        Pack f = Pack::open(lib::workspace());
        f.catalog = catalog;
        f.progress = [this](const QString& name) { shown << name; };
        return f;
    }

    using RecNo = engine::RecNo;
    QTemporaryDir root;
    std::unique_ptr<lib::ScopedSession> session;
    lib::ScopedScriptedUi ui;
    TableDef classes = classDef();
    TableDef students = studDef();
    std::function<const TableDef*(QStringView)> catalog;
    QStringList shown;
};

TEST_F(Reorganisation, RemovesDeletedRowsFromEveryTableAndLeavesTheTagsRight) {
    const QString before = QDir::currentPath();
    Pack f = form();
    EXPECT_EQ(f.folder, data());
    ASSERT_TRUE(f.run());
    EXPECT_EQ(shown, (QStringList{QStringLiteral("CLASS.dbf"), QStringLiteral("kept.dbf"),
                                  QStringLiteral("stud.dbf"), QString()}));
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0], (lib::Message{lib::kBoxTitle, lib::Icon::Question, lib::Buttons::Ok,
                                              packtext::kDone}));
    EXPECT_EQ(QDir::currentPath(), before);

    // The deleted rows are gone from the files, as an outside reader sees them.
    LUMHOLD_NEED_PYTHON_MODULE("dbfread");
    const QByteArray counts = engine::testing::runPython(
        QStringLiteral("import dbfread, sys\n"
                       "for p in sys.argv[1:]:\n"
                       "    t = dbfread.DBF(p, load=True, ignore_missing_memofile=False)\n"
                       "    print(len(t.records), len(t.deleted), "
                       "','.join(str(r[t.field_names[0]]) for r in t.records))\n"),
        {data("CLASS.dbf"), data("stud.dbf"), data("kept.dbf")});
    EXPECT_EQ(counts, QByteArray("3 0 30115,30114,30113\n"
                                 "3 0 11020001,11010002,11020002\n"
                                 "1 0 \n"));

    // The tags run over the rows that are left, and memos still belong to their rows.
    EXPECT_EQ(
        inOrder(QStringLiteral("class.dbf"), classes, QStringLiteral("cl_no")),
        (QStringList{QStringLiteral("30113"), QStringLiteral("30114"), QStringLiteral("30115")}));
    EXPECT_EQ(inOrder(QStringLiteral("stud.dbf"), students, QStringLiteral("clsno")),
              (QStringList{QStringLiteral("11010002"), QStringLiteral("11020001"),
                           QStringLiteral("11020002")}));
    engine::Workspace ws(data());
    auto st = ws.use(QStringLiteral("stud.dbf"), QString());
    ASSERT_TRUE(st.ok());
    EXPECT_EQ(*(*st)->table().memo(1, 2), QByteArray("note of 11020001"));
}

TEST_F(Reorganisation, OpeningTheToolClosesEveryTableOfTheProgram) {
    ASSERT_TRUE(lib::workspace().use(QStringLiteral("class.dbf"), QString()).ok());
    ASSERT_TRUE(lib::workspace().use(QStringLiteral("stud.dbf"), QString()).ok());
    Pack f = form();
    EXPECT_TRUE(lib::workspace().aliases().isEmpty());
    // Closing it without a run leaves them closed; forms open them again as usual.
    EXPECT_TRUE(lib::workspace().use(QStringLiteral("class.dbf"), QString()).ok());
}

TEST_F(Reorganisation, ATableAnotherWorkstationHoldsIsNamedAndTheRunGoesOn) {
    engine::Workspace other(data());  // another workstation's program
    ASSERT_TRUE(other.use(QStringLiteral("class.dbf"), QString()).ok());
    Pack f = form();
    EXPECT_FALSE(f.run());
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].icon, lib::Icon::Stop);
    EXPECT_TRUE(ui.messages()[0].text.contains(QStringLiteral("CLASS.dbf")));
    EXPECT_FALSE(ui.messages()[0].text.contains(QStringLiteral("stud.dbf")));
    // stud was packed all the same; class was not touched.
    auto c = other.use(QStringLiteral("stud.dbf"), QString());
    ASSERT_TRUE(c.ok());
    EXPECT_EQ((*c)->table().recordCount(), 3u);
    EXPECT_EQ(other.cursor(u"class")->table().recordCount(), 5u);
}

TEST_F(Reorganisation, ATableWhoseFieldsDoNotFitItsCatalogTagsIsNamed) {
    // This folder's class table is not the system's: the catalog's tags of `class` do
    // not fit its fields.
    Pack f = form();
    f.catalog = maintenanceCatalog();
    EXPECT_FALSE(f.run());
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_TRUE(ui.messages()[0].text.contains(QStringLiteral("CLASS.dbf")));
    EXPECT_EQ(inOrder(QStringLiteral("kept.dbf"), TableDef{}, QString()).size(), 1);
}

TEST_F(Reorganisation, AFolderWithoutTablesIsDoneAtOnceAndAMissingOneIsSaidSo) {
    Pack f = form();
    ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("empty")));
    f.folder = root.filePath("empty");
    EXPECT_TRUE(f.run());
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, packtext::kDone);

    f.folder = root.filePath("nowhere");
    EXPECT_FALSE(f.run());
    ASSERT_EQ(ui.messages().size(), 2u);
    EXPECT_EQ(ui.messages()[1].icon, lib::Icon::Stop);
    EXPECT_TRUE(ui.messages()[1].text.contains(QStringLiteral("nowhere")));

    f.folder = QStringLiteral("   ");
    EXPECT_FALSE(f.run());
    EXPECT_EQ(ui.messages().size(), 3u);
}

TEST_F(Reorganisation, TheWindowShowsItsTextsAndClosesAfterAGoodRun) {
    std::unique_ptr<QWidget> w = PackWindow::create();
    auto* pw = static_cast<PackWindow*>(w.get());
    EXPECT_EQ(pw->windowTitle(), packtext::kCaption);
    EXPECT_EQ(pw->folderBox()->text(), data());
    EXPECT_TRUE(pw->fileLine()->text().isEmpty());
    QStringList labels;
    for (QLabel* l : pw->findChildren<QLabel*>()) {
        labels << l->text();
    }
    EXPECT_TRUE(labels.contains(packtext::kWarning));
    EXPECT_TRUE(labels.contains(packtext::kFileLabel));
    EXPECT_TRUE(labels.contains(packtext::kFolderLabel));
    // The window packs with the system's catalog; the folder of the box holds a table
    // the catalog does not define.
    ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("other")));
    ASSERT_TRUE(QFile::copy(data("kept.dbf"), root.filePath("other/kept.dbf")));
    pw->folderBox()->setText(root.filePath("other"));
    pw->show();
    pw->runButton()->click();
    EXPECT_FALSE(pw->isVisible());
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, packtext::kDone);
}

// Every table of the demo school packs with the system's catalog and the command window
// runs on it.
TEST(DemoSchoolReorganisation, EveryTablePacksWithItsCatalogTags) {
    QTemporaryDir root;
    const auto demo = demo::makeDemoSchool(root.path());
    ASSERT_TRUE(demo) << demo.status().message().toStdString();
    lib::Session s;
    s.rootFolder = root.path();
    s.term = *lib::makeTermKeys(115, 1, 1);
    lib::ScopedSession scoped(s);
    lib::ScopedScriptedUi ui;
    Pack f = Pack::open(lib::workspace());
    f.catalog = maintenanceCatalog();
    QStringList shown;
    f.progress = [&](const QString& name) { shown << name; };
    EXPECT_TRUE(f.run()) << ui.messageTexts().join('\n').toStdString();
    EXPECT_GT(shown.size(), 10);

    // The command window opens the school's tables with their catalog tags.
    auto cmd = Command::open(lib::workspace());
    ASSERT_TRUE(cmd) << cmd.status().toString().toStdString();
    cmd->catalog = maintenanceCatalog();
    ASSERT_TRUE(cmd->setLine(0, QStringLiteral("use class")).ok());
    ASSERT_TRUE(cmd->setLine(1, QStringLiteral("set order to gradept")).ok());
    ASSERT_TRUE(cmd->setLine(2, QStringLiteral("go top")).ok());
    ASSERT_TRUE(cmd->setLine(3, QStringLiteral("count for len(trim(cl_no)) > 0")).ok());
    engine::command::RunReport r = cmd->run();
    EXPECT_TRUE(r.status.ok()) << r.status.toString().toStdString();
    ASSERT_EQ(r.output.size(), 1);
    EXPECT_NE(r.output[0], QStringLiteral("0 筆記錄"));
    cmd->close();
    (void)lib::closeWorkspace();
}

// The forms open beside the menu would work on tables closed under them: opening the
// tool closes them, and the main menu stays.
TEST_F(Reorganisation, OpeningTheToolClosesTheOtherFormsButNotTheMenu) {
    AppWindow window;
    auto* menu = new QWidget;
    menu->setObjectName(QStringLiteral("lumhold"));
    window.openForm(menu);
    QPointer<QWidget> other = new QWidget;
    other->setObjectName(QStringLiteral("absence1"));
    window.openForm(other);
    ASSERT_TRUE(lib::workspace().use(QStringLiteral("class.dbf"), QString()).ok());

    std::unique_ptr<QWidget> tool = PackWindow::create();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(other.isNull());
    ASSERT_EQ(window.area()->subWindowList().size(), 1);
    EXPECT_EQ(window.area()->subWindowList().front()->widget(), menu);
    EXPECT_TRUE(lib::workspace().aliases().isEmpty());
}

}  // namespace
}  // namespace lumhold::shell
