// The program's form registry as the menu sees it: every registered form is one the menu
// opens, opens on a fresh installation with the caption it must show, and the menu
// entries whose form is not built yet are listed (in the test's output and its XML
// report) so nothing pretends to work.
#include "app/allforms.h"
#include "shell/installation.h"
#include "shell/menutable.h"

#include "data/catalog.h"
#include "engine/table.h"
#include "lib/session.h"
#include "lib/settings.h"
#include "lib/ui.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <map>

#include <iostream>
#include <map>

namespace lumhold::shell {
namespace {

TEST(ProgramForms, RegisteredFormsOpenWithTheirCaptionsAndTheRestAreListed) {
    QTemporaryDir root;
    lib::Session session;
    session.rootFolder = root.path();
    session.term = *lib::makeTermKeys(115, 1, 1);
    lib::ScopedSession scoped(session);
    // A fresh installation: every table of the catalog there, empty.
    ASSERT_TRUE(
        createInstallation(root.path(), {QStringLiteral("學校"), 115, 1, 1, QStringLiteral("admin"),
                                         QStringLiteral("1234"), QStringLiteral("1234")})
            .ok());
    lib::Settings school;
    school.set("s_ttl", QStringLiteral("市立高雄高級工業職業學校"));
    school.set("s_year", 115.0);
    school.set("s_ul", 1.0);
    school.set("s_exam", 1.0);
    school.set("s_pind", 8.0);
    ASSERT_TRUE(school.write(lib::settingsPath()).ok());
    // The installation's tables with one running class, so that the forms over them open
    // without a box.
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("data")));
    ASSERT_TRUE(data::createMissingTables(session.dataFolder()).ok());
    {
        auto classes = engine::Table::open(QDir(session.dataFolder()).filePath("class.dbf"));
        ASSERT_TRUE(classes.ok());
        engine::Record r = (*classes)->blankRecord();
        ASSERT_TRUE(r.setText(u"cl_no", "15301111").ok());
        ASSERT_TRUE(r.setNumber(u"cl_numu", 50).ok());
        ASSERT_TRUE((*classes)->append(r).ok());
    }
    lib::ScopedScriptedUi ui;

    FormRegistry registry;
    app::registerAllForms(registry);

    const std::span<const QString> known = menuFormNames();
    // Forms that other forms' buttons open by name (the class roster form's prints), with
    // their captions.
    const std::map<QString, QString> openedByForms = {
        {QStringLiteral("clstat"), QStringLiteral("班級人數統計表列印視窗")},
        {QStringLiteral("scoxlst"), QStringLiteral("班級名條印視窗")},
        {QStringLiteral("scoxlsta"), QStringLiteral("空白班級點名條印視窗")},
        // The club choice form's dialogs.
        {QStringLiteral("scoxlstp"), QStringLiteral("班級選填社團名條")},
        {QStringLiteral("grpmerge"), QStringLiteral("社團合併(分組)作業視窗")},
        {QStringLiteral("grpyrul"), QStringLiteral("社團資料轉入作業視窗")},
        // The club attendance form's "統計".
        {QStringLiteral("absstat1"), QStringLiteral("學生(社團)缺曠明細表列印")},
    };
    for (const QString& name : registry.names()) {
        SCOPED_TRACE(name.toStdString());
        const auto byForm = openedByForms.find(name);
        EXPECT_TRUE(std::find(known.begin(), known.end(), name) != known.end() ||
                    byForm != openedByForms.end())
            << "registered under a name neither the menu nor a form opens";
        std::unique_ptr<QWidget> form = registry.create(name);
        ASSERT_NE(form, nullptr) << ui.messageTexts().join('\n').toStdString();
        EXPECT_EQ(form->windowTitle(),
                  byForm != openedByForms.end()
                      ? std::optional<QString>(byForm->second)
                      : expectedCaption(name, session.term.gvaryear, session.term.gvarul));
    }
    EXPECT_TRUE(ui.calls.empty());

    QStringList missing;
    for (const MenuEntry& e : menuEntries()) {
        if (!e.opensForm()) {
            continue;
        }
        QStringList forms;
        for (int periods : {9, 8, 5}) {
            const QString form = menuChoice(e, periods).form;
            if (!registry.contains(form) && !forms.contains(form)) {
                forms.append(form);
            }
        }
        if (!forms.isEmpty()) {
            missing.append(QStringLiteral("%1 %2 (%3)")
                               .arg(e.index)
                               .arg(e.caption, forms.join(QStringLiteral(", "))));
        }
    }
    std::cout << "Menu entries whose form is not built yet: " << missing.size() << "\n"
              << missing.join('\n').toStdString() << "\n";
    testing::Test::RecordProperty("not_built", missing.join(QStringLiteral("; ")).toStdString());
    EXPECT_TRUE(registry.contains(QStringLiteral("pubvar")));
}

// Entries 14 and 15 open a built form for every periods-a-day the settings form can
// store, by the one rule: above 8 the nine-period forms, 6 to 8 the eight-period ones, 5
// and below the evening division's.
TEST(ProgramForms, TheDailyEntryFormsOfEveryPeriodCountAreBuilt) {
    FormRegistry registry;
    app::registerAllForms(registry);
    const MenuEntry* seats = menuEntry(14);
    const MenuEntry* roster = menuEntry(15);
    ASSERT_NE(seats, nullptr);
    ASSERT_NE(roster, nullptr);
    for (int periods = 0; periods <= 9; ++periods) {
        SCOPED_TRACE(periods);
        const QString seatForm = menuChoice(*seats, periods).form;
        const QString rosterForm = menuChoice(*roster, periods).form;
        EXPECT_EQ(seatForm, periods > 8   ? QStringLiteral("absence9")
                            : periods > 5 ? QStringLiteral("absence1")
                                          : QStringLiteral("absence5"));
        EXPECT_EQ(rosterForm, periods > 8   ? QStringLiteral("dayabs9")
                              : periods > 5 ? QStringLiteral("dayabs")
                                            : QStringLiteral("dayabs5"));
        EXPECT_TRUE(registry.contains(seatForm));
        EXPECT_TRUE(registry.contains(rosterForm));
    }
}

}  // namespace
}  // namespace lumhold::shell
