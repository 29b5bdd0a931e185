// The export dialog's run through the scripted services: the browse window of the
// form's table before an export from it, the target with its extension always added,
// the file of each option holding exactly the rows the form shows in the order it
// shows them, the spreadsheet program for the workbook, "匯出完畢", the chosen source
// file and the failures, each a stop box that leaves no file changed.
#include "lib/export.h"

#include "engine/copy.h"
#include "lib/templates.h"
#include "lib/ui.h"
#include "support/big5.h"
#include "text/big5.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace lumhold::lib {
namespace {

using engine::FieldDef;
using engine::RecNo;
using engine::Table;
using text::Result;
using text::Status;

std::string S(const QString& s) {
    return s.toStdString();
}

using lumhold::testsupport::big5;

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The department numbers of an exported (or any) table, in stored order.
QStringList numbersIn(const QString& path) {
    Result<std::unique_ptr<Table>> t = Table::open(path);
    if (!t) {
        return {QStringLiteral("cannot open: ") + t.status().message()};
    }
    QStringList out;
    for (RecNo n : engine::allLiveRows(**t)) {
        out << QString::fromLatin1((*t)->record(n).field(0).toByteArray());
    }
    return out;
}

const Message kDone{QStringLiteral("訊息視窗"), Icon::Question, Buttons::Ok,
                    QStringLiteral("匯出完畢")};

// A suite root with the department table `deptno` in its data folder: four
// departments and a deleted one, open in the program's workspace as the form leaves
// it: without 電子科 (its filter), in descending number order (its tag), current.
// 許功成 carries two trail bytes 0x5C.
class ExportRun : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        root = tmp.path();
        ASSERT_TRUE(QDir(root).mkdir(QStringLiteral("data")));
        auto made = Table::create(
            root + QStringLiteral("/data/deptno.dbf"),
            {FieldDef::text(QStringLiteral("d_no"), 3),
             FieldDef::text(QStringLiteral("d_name"), 12),
             FieldDef::text(QStringLiteral("d_head"), 10),
             FieldDef::date(QStringLiteral("d_since")), FieldDef::memo(QStringLiteral("d_note"))});
        ASSERT_TRUE(made.ok()) << S(made.status().toString());
        table = std::move(*made);
        const struct {
            const char *no, *name, *head;
            QDate since;
            const char* note;
            bool deleted;
        } rows[] = {
            {"301", "資訊科", "許功成", QDate(1999, 8, 1), "電腦教室三間", false},
            {"302", "電子科", "林小美", QDate(), "", false},
            {"303", "機械科", "王大同", QDate(2001, 8, 1), "", false},
            {"304", "汽車科", "陳一心", QDate(2010, 8, 1), "", false},
            {"305", "廢科", "", QDate(), "", true},
        };
        for (const auto& r : rows) {
            engine::Record rec = table->blankRecord();
            ASSERT_TRUE(rec.setText(0, r.no).ok());
            ASSERT_TRUE(rec.setText(1, big5(r.name)).ok());
            ASSERT_TRUE(rec.setText(2, big5(r.head)).ok());
            ASSERT_TRUE(rec.setDate(3, r.since).ok());
            ASSERT_TRUE(rec.setMemo(4, big5(r.note)).ok());
            Result<RecNo> n = table->append(rec);
            ASSERT_TRUE(n.ok());
            if (r.deleted) {
                ASSERT_TRUE(table->setDeleted(*n, true).ok());
            }
        }
        table.reset();
        workspace = std::make_unique<engine::Workspace>(root + QStringLiteral("/data"));
        engine::TagDef down =
            engine::TagDef::on(QStringLiteral("d_no_down"), {QStringLiteral("d_no")});
        down.descending = true;
        Result<engine::Cursor*> used =
            workspace->use(QStringLiteral("deptno.dbf"), QStringLiteral("deptno"), {down});
        ASSERT_TRUE(used.ok()) << S(used.status().toString());
        form = *used;
        ASSERT_TRUE(form->setOrder(QStringLiteral("d_no_down")).ok());
        form->setFilter(
            [](const engine::RecordView& r) { return r.field(0) != QByteArrayView("302"); });
        ASSERT_TRUE(form->first().ok());
        places = exportPlacesFor(root);
        saved = outputSettings();
        calc = root + QStringLiteral("/soffice");
        outputSettings().spreadsheet = {calc, {QStringLiteral("--calc")}};
        QFile f(calc);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nexit 0\n");
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    void TearDown() override { outputSettings() = saved; }

    // The form's table is current again, on the record it was on, and the dialog left
    // no table of its own open.
    void expectFormCurrent(const char* name = "") {
        EXPECT_EQ(workspace->current(), form) << name;
        EXPECT_EQ(workspace->aliases(), QStringList{QStringLiteral("deptno")}) << name;
    }

    QString in(const QString& name) const { return root + u'/' + name; }

    ExportEnd run(const QString& source, const QString& target, ExportKind kind) {
        return runExport({source, target, kind}, *workspace, places);
    }

    QTemporaryDir tmp;
    QString root;
    std::unique_ptr<Table> table;
    std::unique_ptr<engine::Workspace> workspace;
    engine::Cursor* form = nullptr;
    ExportPlaces places;
    OutputSettings saved;
    QString calc;
    ScopedScriptedUi scripted;
    ScopedBrowseRecorder browsed;
};

TEST_F(ExportRun, TheDefaultTargetIsDataOneInTheSuiteRoot) {
    EXPECT_EQ(defaultExportTarget(places), root + QStringLiteral("/DATA1"));
    EXPECT_EQ(defaultExportTarget(exportPlacesFor(root + u'/')), root + QStringLiteral("/DATA1"));
}

TEST_F(ExportRun, EmptySourceAndTargetOnlyBrowseTheFormsTable) {
    EXPECT_EQ(run(QString(), QStringLiteral("   "), ExportKind::Dbase), ExportEnd::NothingWritten);
    ASSERT_EQ(browsed.shown.size(), 1u);
    EXPECT_EQ(browsed.shown[0].alias, QStringLiteral("deptno"));
    EXPECT_EQ(browsed.shown[0].records, (std::vector<RecNo>{4, 3, 1}));
    EXPECT_TRUE(scripted.calls.empty());
    expectFormCurrent();
    EXPECT_EQ(QDir(root).entryList(QDir::Files), QStringList{QStringLiteral("soffice")});
}

TEST_F(ExportRun, EachOptionWritesTheRowsTheFormShowsInItsOrder) {
    const struct {
        ExportKind kind;
        const char* file;
    } cases[] = {{ExportKind::Dbase, "DATA1.dbf"},
                 {ExportKind::Excel, "DATA1.xls"},
                 {ExportKind::Text, "DATA1.txt"}};
    for (const auto& c : cases) {
        scripted.calls.clear();
        browsed.shown.clear();
        EXPECT_EQ(run(QString(), defaultExportTarget(places), c.kind), ExportEnd::Exported)
            << c.file;
        EXPECT_EQ(browsed.shown.size(), 1u) << c.file;
        EXPECT_EQ(scripted.messages(), std::vector<Message>{kDone}) << c.file;
        EXPECT_TRUE(QFileInfo::exists(in(QString::fromLatin1(c.file)))) << c.file;
        // Only the workbook goes to the spreadsheet program, before the box.
        const auto programs = scripted.callsOf<ProgramRequest>();
        if (c.kind == ExportKind::Excel) {
            ASSERT_EQ(programs.size(), 1u);
            EXPECT_EQ(
                programs[0],
                (ProgramRequest{calc, {QStringLiteral("--calc"), in("DATA1.xls")}, {}, false}));
            EXPECT_TRUE(std::holds_alternative<ProgramRequest>(scripted.calls[0]));
        } else {
            EXPECT_TRUE(programs.empty()) << c.file;
        }
    }
    EXPECT_EQ(numbersIn(in("DATA1.dbf")),
              (QStringList{QStringLiteral("304"), QStringLiteral("303"), QStringLiteral("301")}));
    EXPECT_TRUE(QFileInfo::exists(in("DATA1.dbt")));
    const QByteArray text = fileBytes(in("DATA1.txt"));
    const QByteArray expected =
        QByteArray("304") + big5("汽車科") + "      " + big5("陳一心") + "    " + "20100801" +
        "\r\n" + "303" + big5("機械科") + "      " + big5("王大同") + "    " + "20010801" + "\r\n" +
        "301" + big5("資訊科") + "      " + big5("許功成") + "    " + "19990801" + "\r\n";
    EXPECT_EQ(text.toHex(' '), expected.toHex(' '));
    expectFormCurrent();
}

TEST_F(ExportRun, WhatIsChangedInTheBrowseWindowIsExported) {
    // The person renames 機械科 and types 302 over 301, which the form's filter hides.
    browsed.onShow = [](engine::Cursor& cursor) {
        ASSERT_TRUE(browseWrite(cursor, 3, 1, QStringLiteral("機電科")).ok());
        ASSERT_TRUE(browseWrite(cursor, 1, 0, QStringLiteral("302")).ok());
    };
    EXPECT_EQ(run(QString(), QStringLiteral("after"), ExportKind::Text), ExportEnd::Exported);
    const QByteArray text = fileBytes(in("after.txt"));
    EXPECT_TRUE(text.startsWith(QByteArray("304")));
    EXPECT_TRUE(text.contains(big5("機電科")));
    EXPECT_FALSE(text.contains(big5("許功成"))) << "the row left the filter";
    EXPECT_EQ(text.count("\r\n"), 2);
}

TEST_F(ExportRun, TheExtensionIsAlwaysAddedAndTheOldFileReplacedWithoutAQuestion) {
    ASSERT_EQ(run(QString(), QStringLiteral(" DATA1.dbf "), ExportKind::Dbase),
              ExportEnd::Exported);
    EXPECT_TRUE(QFileInfo::exists(in("DATA1.dbf.dbf")));
    EXPECT_TRUE(QFileInfo::exists(in("DATA1.dbf.dbt")));
    EXPECT_FALSE(QFileInfo::exists(in("DATA1.dbf")));

    {
        QFile f(in("DATA1.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("an older export");
    }
    scripted.calls.clear();
    ASSERT_EQ(run(QString(), QStringLiteral("DATA1"), ExportKind::Text), ExportEnd::Exported);
    EXPECT_EQ(scripted.messages(), std::vector<Message>{kDone});
    EXPECT_EQ(fileBytes(in("DATA1.txt")).count("\r\n"), 3);
}

TEST_F(ExportRun, TargetsAreFoundWhereverTheyAreNamed) {
    QDir(root).mkpath(QStringLiteral("cdrive/Qorin"));
    {
        QFile map(in(QStringLiteral("drives")));
        ASSERT_TRUE(map.open(QIODevice::WriteOnly));
        map.write(("C=" + root + "/cdrive\n").toUtf8());
    }
    places = exportPlacesFor(root);
    const struct {
        const char* typed;
        ExportKind kind;
        const char* written;  // below the root
    } cases[] = {
        // A name without a folder: the default folder, the start folder.
        {"dept", ExportKind::Text, "dept.txt"},
        {"data\\dept2", ExportKind::Dbase, "data/dept2.dbf"},
        // Windows-style, through the drive map, matched without regard to case.
        {"C:\\QORIN\\DATA1", ExportKind::Excel, "cdrive/Qorin/DATA1.xls"},
        {"c:\\qorin\\data1", ExportKind::Excel, "cdrive/Qorin/DATA1.xls"},
    };
    for (const auto& c : cases) {
        const QString expected = in(QString::fromUtf8(c.written));
        const Result<QString> path = exportTargetPath(QString::fromUtf8(c.typed), c.kind, places);
        ASSERT_TRUE(path.ok()) << c.typed << ": " << S(path.status().toString());
        EXPECT_EQ(*path, expected) << c.typed;
        EXPECT_EQ(run(QString(), QString::fromUtf8(c.typed), c.kind), ExportEnd::Exported)
            << c.typed;
        EXPECT_TRUE(QFileInfo::exists(expected)) << c.written;
    }
    EXPECT_EQ(QDir(in("cdrive/Qorin")).entryList(QDir::Files),
              QStringList{QStringLiteral("DATA1.xls")});
}

TEST_F(ExportRun, FailuresAreAStopBoxAndChangeNoFile) {
    {
        QFile f(in("DATA1.dbf"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("an older export");
    }
    const struct {
        const char* name;
        QString source;
        QString target;
        const char* boxContains;
    } cases[] = {
        {"missing source", in("none.dbf"), QStringLiteral("DATA1"), "none.dbf"},
        {"source that is no table", in("DATA1.dbf"), QStringLiteral("DATA2"), "DATA1.dbf"},
        {"unmapped drive", QString(), QStringLiteral("Q:\\QORIN\\DATA1"), "Q:"},
        {"no drive", QString(), QStringLiteral("\\QORIN\\DATA1"), "QORIN"},
        // The form's own table replaced by an export of itself.
        {"target is the source", QString(), in("data/deptno"), "deptno.dbf"},
        {"target is the chosen source", in("data/deptno.dbf"), in("DATA/DEPTNO"),
         "data/deptno.dbf"},
    };
    const QByteArray tableBefore = fileBytes(in("data/deptno.dbf"));
    for (const auto& c : cases) {
        scripted.calls.clear();
        EXPECT_EQ(run(c.source, c.target, ExportKind::Dbase), ExportEnd::Failed) << c.name;
        const auto boxes = scripted.messages();
        ASSERT_EQ(boxes.size(), 1u) << c.name;
        EXPECT_EQ(boxes[0].icon, Icon::Stop) << c.name;
        EXPECT_EQ(boxes[0].title, QStringLiteral("訊息視窗")) << c.name;
        EXPECT_TRUE(boxes[0].text.contains(QString::fromUtf8(c.boxContains)))
            << c.name << ": " << S(boxes[0].text);
        expectFormCurrent(c.name);
    }
    EXPECT_EQ(fileBytes(in("DATA1.dbf")), QByteArray("an older export"));
    EXPECT_EQ(fileBytes(in("data/deptno.dbf")), tableBefore);
    EXPECT_EQ(QDir(root).entryList(QDir::Files),
              (QStringList{QStringLiteral("DATA1.dbf"), QStringLiteral("soffice")}));
}

// An export to "<data folder>/class" replaced the live class table with five department
// rows and said "匯出完畢": a table of the data folder (a catalog table, open or not,
// or any table file there) is refused and another name asked for.
TEST_F(ExportRun, ExportOverATableOfTheDataFolderReplacedTheSchoolsData) {
    for (const char* name : {"data/class.dbf", "data/stupict.dbf"}) {
        ASSERT_TRUE(Table::create(in(name), {FieldDef::text(QStringLiteral("x"), 3)}).ok());
    }
    const QByteArray classBefore = fileBytes(in("data/class.dbf"));
    const QByteArray albumBefore = fileBytes(in("data/stupict.dbf"));
    const QString cases[] = {
        in("data/class"),    // a catalog table no form has open
        in("DATA/CLASS"),    // named in other letters
        in("data/stupict"),  // a table of the installation the catalog does not hold
        in("data/perdata"),  // a catalog table not made yet
        QStringLiteral("data\\class"),
    };
    for (const QString& target : cases) {
        SCOPED_TRACE(S(target));
        scripted.calls.clear();
        EXPECT_EQ(run(QString(), target, ExportKind::Dbase), ExportEnd::Failed);
        const auto boxes = scripted.messages();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].icon, Icon::Stop);
        EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("另取一個檔名"))) << S(boxes[0].text);
        expectFormCurrent();
    }
    EXPECT_EQ(fileBytes(in("data/class.dbf")), classBefore);
    EXPECT_EQ(fileBytes(in("data/stupict.dbf")), albumBefore);
    EXPECT_FALSE(QFileInfo::exists(in("data/perdata.dbf")));
    // A workbook of that name is no table: it is written.
    EXPECT_EQ(run(QString(), in("data/class"), ExportKind::Excel), ExportEnd::Exported);
}

TEST_F(ExportRun, AMemoDbaseThreeCannotHoldIsRefusedWholeNotCut) {
    // A memo holding the byte that ends a dBASE III memo, as a picture would.
    ASSERT_TRUE(form->goTo(1).ok());
    Result<engine::Record> r = form->edit();
    ASSERT_TRUE(r.ok());
    ASSERT_TRUE(r->setMemo(4, QByteArray("before\x1A"
                                         "after"))
                    .ok());
    ASSERT_TRUE(form->replace(*r).ok());
    EXPECT_EQ(run(QString(), QStringLiteral("DATA1"), ExportKind::Dbase), ExportEnd::Failed);
    EXPECT_EQ(scripted.messages().size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(in("DATA1.dbf")));
    EXPECT_FALSE(QFileInfo::exists(in("DATA1.dbt")));
    // The other kinds take it.
    EXPECT_EQ(run(QString(), QStringLiteral("DATA1"), ExportKind::Excel), ExportEnd::Exported);
}

TEST_F(ExportRun, AChosenSourceIsBrowsedThenExportedTwiceAndTheFormsTableComesBack) {
    // Another department table, as a school keeps an older copy, named in capitals.
    ASSERT_TRUE(
        engine::copyRows(form->table(), {2, 1}, engine::CopyFormat::Native, in("OLDDEPT.DBF"))
            .ok());
    scripted.files = {QStringLiteral(" ") + in("OLDDEPT.DBF") + QStringLiteral(" ")};
    const QString chosen = chooseSourceFile(*workspace, places);
    EXPECT_EQ(chosen, in("OLDDEPT.DBF"));
    EXPECT_EQ(scripted.callsOf<FileRequest>(),
              (std::vector<FileRequest>{{QStringLiteral("*.dbf"), QStringLiteral("資料檔(*.dbf)"),
                                         QStringLiteral("開啟"), root}}));
    ASSERT_EQ(browsed.shown.size(), 1u);
    EXPECT_EQ(browsed.shown[0].alias, QStringLiteral("olddept"));
    EXPECT_EQ(browsed.shown[0].records, (std::vector<RecNo>{1, 2}));

    for (const char* target : {"first", "second"}) {
        EXPECT_EQ(run(chosen, QString::fromLatin1(target), ExportKind::Dbase), ExportEnd::Exported);
    }
    EXPECT_EQ(numbersIn(in("first.dbf")),
              (QStringList{QStringLiteral("302"), QStringLiteral("301")}));
    EXPECT_EQ(numbersIn(in("second.dbf")), numbersIn(in("first.dbf")));
    // No browse window for a named source; the form's table is given back each time.
    EXPECT_EQ(browsed.shown.size(), 1u);
    expectFormCurrent();
    // A name typed without its extension, in another case, finds the table too.
    EXPECT_EQ(run(in("olddept"), QStringLiteral("third"), ExportKind::Text), ExportEnd::Exported);
    EXPECT_EQ(fileBytes(in("third.txt")).count("\r\n"), 2);

    // A cancelled dialog empties the box and shows nothing.
    scripted.files = {std::nullopt};
    EXPECT_EQ(chooseSourceFile(*workspace, places), QString());
    EXPECT_EQ(browsed.shown.size(), 1u);
}

TEST_F(ExportRun, TheFormsOwnFileNamedAsSourceIsExportedWholeUnderItsOwnAlias) {
    // Opened a second time under another alias: all live rows in stored order, while
    // the form keeps its alias, filter, order and record.
    ASSERT_TRUE(form->goTo(3).ok());
    EXPECT_EQ(exportSourceAlias(*workspace, in("data/DEPTNO.DBF")), QStringLiteral("deptno_2"));
    EXPECT_EQ(exportSourceAlias(*workspace, in("other.dbf")), QStringLiteral("other"));
    EXPECT_EQ(run(in("data/deptno.dbf"), QStringLiteral("whole"), ExportKind::Dbase),
              ExportEnd::Exported);
    EXPECT_EQ(numbersIn(in("whole.dbf")),
              (QStringList{QStringLiteral("301"), QStringLiteral("302"), QStringLiteral("303"),
                           QStringLiteral("304")}));
    expectFormCurrent();
    EXPECT_EQ(form->recno(), 3u);
    EXPECT_EQ(form->order(), QStringLiteral("d_no_down"));
    EXPECT_TRUE(form->hasFilter());
}

TEST_F(ExportRun, WithoutACurrentTableAnEmptySourceIsAStopBox) {
    workspace->closeAll();
    EXPECT_EQ(run(QString(), QStringLiteral("DATA1"), ExportKind::Text), ExportEnd::Failed);
    ASSERT_EQ(scripted.messages().size(), 1u);
    EXPECT_EQ(scripted.messages()[0].icon, Icon::Stop);
    EXPECT_TRUE(browsed.shown.empty());
    EXPECT_FALSE(QFileInfo::exists(in("DATA1.txt")));
}

}  // namespace
}  // namespace lumhold::lib
