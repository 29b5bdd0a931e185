// Installations: what the first start asks for and refuses, and what an installation
// holds.
#include "shell/installation.h"
#include "data/catalog.h"
#include "engine/table.h"
#include "lib/settings.h"
#include "lib/ui.h"
#include "shell/first_start.h"
#include "shell/login.h"
#include "shell/sirno.h"
#include "shell/suite_tables.h"
#include "text/clock.h"
#include "tools/demo_school.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>

#include <sys/stat.h>

namespace lumhold::shell {
namespace {

using text::Status;

InstallationParams school() {
    InstallationParams p;
    p.fullTitle = QStringLiteral("國立桐林高級工商職業學校");
    p.schoolYear = 115;
    p.semester = 1;
    p.exam = 1;
    p.adminAccount = QStringLiteral("admin");
    p.adminPassword = QStringLiteral("Ab12");
    p.adminConfirmation = QStringLiteral("Ab12");
    return p;
}

TEST(CheckInstallation, RefusesWhatCannotMakeAnInstallation) {
    struct Case {
        const char* name;
        std::function<void(InstallationParams&)> change;
        QString message;
    };
    const Case cases[] = {
        {"no title", [](InstallationParams& p) { p.fullTitle = QStringLiteral(" \u3000 "); },
         installText::kNoTitle},
        {"year too early", [](InstallationParams& p) { p.schoolYear = 88; }, installText::kBadYear},
        {"year too late", [](InstallationParams& p) { p.schoolYear = 200; }, installText::kBadYear},
        {"semester", [](InstallationParams& p) { p.semester = 3; }, installText::kBadSemester},
        {"no account", [](InstallationParams& p) { p.adminAccount = QStringLiteral("  "); },
         installText::kNoAccount},
        {"account too wide",
         [](InstallationParams& p) { p.adminAccount = QStringLiteral("管理者帳號一"); },
         installText::kLongAccount},
        {"no password",
         [](InstallationParams& p) { p.adminPassword = p.adminConfirmation = QString(); },
         installText::kBadPassword},
        {"password of blanks",
         [](InstallationParams& p) {
             p.adminPassword = p.adminConfirmation = QStringLiteral("    ");
         },
         installText::kBadPassword},
        {"password too long",
         [](InstallationParams& p) {
             p.adminPassword = p.adminConfirmation = QStringLiteral("abcde");
         },
         installText::kBadPassword},
        {"confirmation differs",
         [](InstallationParams& p) { p.adminConfirmation = QStringLiteral("Ab13"); },
         installText::kPasswordDiffers},
    };
    EXPECT_TRUE(checkInstallation(school()).ok());
    for (const Case& c : cases) {
        InstallationParams p = school();
        c.change(p);
        const Status s = checkInstallation(p);
        EXPECT_EQ(s.kind(), Status::Kind::InvalidArgument) << c.name;
        EXPECT_EQ(s.message(), c.message) << c.name;
    }
    InstallationParams p = school();
    p.fullTitle = QStringLiteral("桐林高工😀");
    EXPECT_EQ(checkInstallation(p).kind(), Status::Kind::InvalidArgument) << "not Big5";
}

TEST(CreateInstallation, AFolderWithSettingsIsLeftAlone) {
    QTemporaryDir root;
    QFile sch(root.filePath(QStringLiteral("SCH")));
    ASSERT_TRUE(sch.open(QIODevice::WriteOnly));
    sch.write("lumhold-settings 1\n");
    sch.close();
    EXPECT_EQ(createInstallation(root.path(), school()).kind(), Status::Kind::Exists);
    EXPECT_EQ(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("SCH")});
}

// The fields of every table of a data folder as python3-dbfread reads them: {table:
// [[name, type, length, decimals], ...], "sirno rows": [[acc, pwd, op_level], ...]}.
// Nothing when Debian's Python has no dbfread.
std::optional<QJsonObject> readWithDbfread(const QString& dataFolder) {
    const char* script = R"PY(
import sys, os, json, dbfread
out = {}
for name in sorted(os.listdir(sys.argv[1])):
    if name.lower().endswith('.dbf'):
        t = dbfread.DBF(os.path.join(sys.argv[1], name), encoding='cp950')
        out[name] = [[f.name, f.type, f.length, f.decimal_count] for f in t.fields]
        if name.lower() == 'sirno.dbf':
            out['sirno rows'] = [[r['ACC'], r['PWD'], r['OP_LEVEL']] for r in t]
print(json.dumps(out))
)PY";
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"), QString::fromUtf8(script), dataFolder});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        return std::nullopt;
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

TEST(CreateInstallation, HoldsTheSuitesTablesTheAdministratorTheDriveMapAndTheSettings) {
    QTemporaryDir root;
    text::PinnedClock clock(QDate(2026, 9, 1));
    ASSERT_TRUE(createInstallation(root.path(), school()).ok());

    const QString data = root.filePath(QStringLiteral("data"));
    for (const SuiteTable& t : suiteTables()) {
        auto table = engine::Table::open(QDir(data).filePath(t.name + QStringLiteral(".dbf")));
        ASSERT_TRUE(table) << t.name.toStdString();
        EXPECT_EQ((*table)->layout().fieldCount(), static_cast<int>(t.fields.size()));
    }
    for (const char* name : {"sirno", "command", "stupict", "clcrtmp", "class", "sir", "scou",
                             "scol", "perdata", "zip", "county", "corp", "studata"}) {
        EXPECT_TRUE(
            QFile::exists(QDir(data).filePath(QLatin1String(name) + QStringLiteral(".dbf"))))
            << name;
    }
    {
        auto accounts = openSirno(data);
        ASSERT_TRUE(accounts);
        auto admin = (*accounts)->find(QStringLiteral("admin"));
        ASSERT_TRUE(admin && admin->has_value());
        EXPECT_EQ(**admin, (Account{QStringLiteral("admin     "), QStringLiteral("Ab12"), 1}));
    }
    EXPECT_TRUE(QFile::exists(root.filePath(QStringLiteral("drives"))));
    auto settings = lib::Settings::read(root.filePath(QStringLiteral("sch")));
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->text(QStringLiteral("s_ttl")), school().fullTitle);
    EXPECT_EQ(settings->number(QStringLiteral("s_year")), 115.0);
    EXPECT_EQ(settings->number(QStringLiteral("s_ul")), 1.0);
    EXPECT_EQ(settings->number(QStringLiteral("s_exam")), 1.0);
    EXPECT_EQ(settings->date(QStringLiteral("s_awdate")), QDate(2026, 9, 1));

    // Another program of the suite reads the accounts in their shared form.
    const std::optional<QJsonObject> read = readWithDbfread(data);
    if (!read) {
        GTEST_SKIP() << "/usr/bin/python3 has no dbfread (Debian package python3-dbfread)";
    }
    EXPECT_EQ(read->value(QStringLiteral("sirno.dbf")).toArray(),
              QJsonDocument::fromJson(R"([["ACC","C",10,0],["PWD","C",4,0],["OP_LEVEL","N",1,0]])")
                  .array());
    EXPECT_EQ(read->value(QStringLiteral("sirno rows")).toArray(),
              QJsonDocument::fromJson(R"([["admin","Ab12",1]])").array());
    EXPECT_EQ(read->value(QStringLiteral("command.dbf")).toArray(),
              QJsonDocument::fromJson(R"([["FLD","C",254,0]])").array());
    EXPECT_EQ(read->value(QStringLiteral("clcrtmp.dbf")).toArray().size(), 1 + 7 * 9);
    EXPECT_EQ(read->value(QStringLiteral("stupict.dbf")).toArray().size(), 12);
}

// Used to fail: the data folder and the accounts table in it (passwords as typed) were
// readable by every local account. The folder and its files are for the owner and the
// group only, and the folder hands its group to the files made in it later.
TEST(CreateInstallation, TheDataFolderIsForTheOwnerAndTheGroupOnly) {
    QTemporaryDir root;
    ASSERT_TRUE(createInstallation(root.path(), school()).ok());
    const QString data = root.filePath(QStringLiteral("data"));
    const auto others = QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFileInfo(data).permissions() & others, QFileDevice::Permissions());
    EXPECT_TRUE(QFileInfo(data).permissions() & QFileDevice::ReadGroup);
    EXPECT_TRUE(QFileInfo(data).permissions() & QFileDevice::WriteGroup);
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(data).constData(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_ISGID);
    const QFileInfoList files = QDir(data).entryInfoList(QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QFileInfo& f : files) {
        EXPECT_EQ(f.permissions() & others, QFileDevice::Permissions()) << f.fileName().toStdString();
        EXPECT_TRUE(f.permissions() & QFileDevice::ReadGroup) << f.fileName().toStdString();
    }
}

// A data folder of the suite that this system has not been installed over yet: its
// tables stay as they are and only the missing ones are made.
TEST(CreateInstallation, TakesOverASuiteDataFolderKeepingItsTables) {
    QTemporaryDir root;
    const QString data = root.filePath(QStringLiteral("DATA"));
    ASSERT_TRUE(QDir().mkpath(data));
    {
        auto accounts = openSirno(data, true);
        ASSERT_TRUE(accounts);
        ASSERT_TRUE((*accounts)->add({QStringLiteral("reg"), QStringLiteral("r3r3"), 3}).ok());
        auto command = engine::Table::create(QDir(data).filePath(QStringLiteral("COMMAND.DBF")),
                                             {engine::FieldDef::text(QStringLiteral("fld"), 80)});
        ASSERT_TRUE(command);
    }
    ASSERT_TRUE(createInstallation(root.path(), school()).ok());
    EXPECT_FALSE(QFile::exists(root.filePath(QStringLiteral("data")))) << "the folder is reused";
    auto command = engine::Table::open(QDir(data).filePath(QStringLiteral("COMMAND.DBF")));
    ASSERT_TRUE(command);
    EXPECT_EQ((*command)->layout().field(0).def.width, 80) << "kept as it was";
    EXPECT_FALSE(QFile::exists(QDir(data).filePath(QStringLiteral("command.dbf"))));
    auto accounts = openSirno(data);
    ASSERT_TRUE(accounts);
    auto reg = (*accounts)->find(QStringLiteral("reg"));
    ASSERT_TRUE(reg && reg->has_value());
    EXPECT_EQ((*reg)->level, 3);
    auto admin = (*accounts)->find(QStringLiteral("admin"));
    ASSERT_TRUE(admin && admin->has_value());
    EXPECT_EQ((*admin)->level, 1);
}

TEST(CreateInstallation, AnAdministratorAccountAlreadyTakenChangesNothing) {
    QTemporaryDir root;
    const QString data = root.filePath(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(data));
    {
        auto accounts = openSirno(data, true);
        ASSERT_TRUE(accounts);
        ASSERT_TRUE((*accounts)->add({QStringLiteral("admin"), QStringLiteral("old1"), 2}).ok());
    }
    const Status s = createInstallation(root.path(), school());
    EXPECT_EQ(s.kind(), Status::Kind::Exists);
    EXPECT_EQ(QDir(data).entryList(QDir::Files), QStringList{QStringLiteral("sirno.dbf")});
    EXPECT_FALSE(QFile::exists(root.filePath(QStringLiteral("sch"))));
    auto accounts = openSirno(data);
    ASSERT_TRUE(accounts);
    auto admin = (*accounts)->find(QStringLiteral("admin"));
    ASSERT_TRUE(admin && admin->has_value());
    EXPECT_EQ((*admin)->pwd, QStringLiteral("old1"));
}

// A free table that the catalog comes to define (the timetable work table, say) is made
// with the catalog's fields, which the forms open it by; each name is made once.
TEST(SuiteTables, TheCatalogsDefinitionHoldsAndEachNameIsMadeOnce) {
    using engine::FieldDef;
    const std::vector<SuiteTable> own = {
        {QStringLiteral("sirno"), {FieldDef::text(QStringLiteral("acc"), 10)}},
        {QStringLiteral("clcrtmp"), {FieldDef::text(QStringLiteral("cl_no"), 8)}},
    };
    const std::vector<engine::TableDef> catalog = {
        {QStringLiteral("class"), {FieldDef::text(QStringLiteral("cl_no"), 8)}, {}},
        {QStringLiteral("CLCRTMP"),
         {FieldDef::text(QStringLiteral("cl_no"), 8), FieldDef::text(QStringLiteral("p11"), 15)},
         {}},
        {QStringLiteral("Class"), {FieldDef::text(QStringLiteral("other"), 1)}, {}},
    };
    const std::vector<SuiteTable> joined = joinSuiteTables(own, catalog);
    QStringList names;
    for (const SuiteTable& t : joined) {
        names << t.name;
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("sirno"), QStringLiteral("clcrtmp"),
                                  QStringLiteral("class")}));
    ASSERT_EQ(joined.size(), 3u);
    EXPECT_EQ(joined[1].fields.size(), 2u) << "the catalog's clcrtmp";
    EXPECT_EQ(joined[2].fields.at(0).name, QStringLiteral("cl_no")) << "the first class";

    // The installation's list holds every table of the catalog with the catalog's fields.
    for (const engine::TableDef& t : data::catalog()) {
        const auto it = std::find_if(
            suiteTables().begin(), suiteTables().end(),
            [&](const SuiteTable& s) { return s.name.compare(t.name, Qt::CaseInsensitive) == 0; });
        ASSERT_NE(it, suiteTables().end()) << t.name.toStdString();
        EXPECT_EQ(it->fields.size(), t.fields.size()) << t.name.toStdString();
    }
}

TEST(SchoolTerm, TheTermADateFallsIn) {
    struct Case {
        QDate date;
        int year, semester;
    };
    const Case cases[] = {
        {QDate(2026, 8, 1), 115, 1},  {QDate(2027, 1, 31), 115, 1}, {QDate(2027, 2, 1), 115, 2},
        {QDate(2027, 7, 31), 115, 2}, {QDate(2000, 9, 1), 89, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(schoolYearOf(c.date), c.year) << qPrintable(c.date.toString());
        EXPECT_EQ(semesterOf(c.date), c.semester) << qPrintable(c.date.toString());
    }
}

TEST(OfferInstallation, NoOrCancelMakesNothing) {
    QTemporaryDir root;
    {
        lib::ScopedScriptedUi ui;
        ui.answers = {lib::Answer::No};
        int asked = 0;
        EXPECT_FALSE(offerInstallation(root.path(), [&](const InstallationParams&) {
            ++asked;
            return std::optional<InstallationParams>(school());
        }));
        EXPECT_EQ(asked, 0);
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(ui.messages()[0].buttons, lib::Buttons::YesNo);
        EXPECT_TRUE(ui.messages()[0].text.contains(QStringLiteral("sch")));
    }
    {
        lib::ScopedScriptedUi ui;
        EXPECT_FALSE(offerInstallation(root.path(), [](const InstallationParams&) {
            return std::optional<InstallationParams>();
        }));
    }
    EXPECT_TRUE(QDir(root.path()).isEmpty());
}

TEST(OfferInstallation, RefusedValuesAreShownAndAskedAgainWithoutThePasswords) {
    QTemporaryDir root;
    text::PinnedClock clock(QDate(2026, 9, 1));
    lib::ScopedScriptedUi ui;
    std::vector<InstallationParams> shown;
    EXPECT_FALSE(offerInstallation(
        root.path(), [&](const InstallationParams& s) -> std::optional<InstallationParams> {
            shown.push_back(s);
            if (shown.size() == 1) {
                InstallationParams p = school();
                p.adminConfirmation = QStringLiteral("xxxx");
                return p;
            }
            return std::nullopt;
        }));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].schoolYear, 115) << "today's term is offered";
    EXPECT_EQ(shown[0].semester, 1);
    EXPECT_EQ(shown[1].fullTitle, school().fullTitle);
    EXPECT_TRUE(shown[1].adminPassword.isEmpty());
    EXPECT_TRUE(shown[1].adminConfirmation.isEmpty());
    EXPECT_EQ(ui.messageTexts().at(1), installText::kPasswordDiffers);
    EXPECT_TRUE(QDir(root.path()).isEmpty());
}

// The demo school's login note holds its password: no one but its owner may read it,
// and its administrator signs in with what it says.
TEST(DemoSchool, ItsLoginNoteIsForItsOwnerOnlyAndTellsTheTruth) {
    QTemporaryDir root;
    const auto demo = demo::makeDemoSchool(root.path());
    ASSERT_TRUE(demo) << demo.status().message().toStdString();
    const QString note = root.filePath(QStringLiteral("demo-login.txt"));
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther |
                                            QFileDevice::ExeGroup | QFileDevice::ExeOther;
    EXPECT_EQ(QFile::permissions(note) & others, QFileDevice::Permissions());
    EXPECT_TRUE(QFile::permissions(note).testFlag(QFileDevice::ReadOwner));

    QFile f(note);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), demo::loginNote(*demo));
    EXPECT_EQ(demo->password.size(), 4);
    EXPECT_TRUE(usablePassword(demo->password));
    auto accounts = openSirno(root.filePath(QStringLiteral("data")));
    ASSERT_TRUE(accounts);
    const auto admin = (*accounts)->find(demo->account);
    ASSERT_TRUE(admin && admin->has_value());
    EXPECT_EQ((*admin)->pwd, demo->password);
    EXPECT_EQ((*admin)->level, 1);

    // Each demo school draws its own password: none is built in.
    QTemporaryDir other;
    const auto second = demo::makeDemoSchool(other.path());
    ASSERT_TRUE(second);
    QTemporaryDir third;
    const auto thirdDemo = demo::makeDemoSchool(third.path());
    ASSERT_TRUE(thirdDemo);
    EXPECT_FALSE(demo->password == second->password && second->password == thirdDemo->password);
}

}  // namespace
}  // namespace lumhold::shell
