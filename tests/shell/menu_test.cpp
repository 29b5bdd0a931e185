// The main menu: its table of entries, the choice logic (every index, the three kinds of
// daily-entry form by the periods a day, groups opening nothing, forms not built yet, the
// settings read afresh before each choice) and the exit question, through the scripted
// services and a host that records what it was asked to open.
#include "shell/menu.h"

#include "lib/ui.h"

#include <gtest/gtest.h>
#include <QWidget>

#include <set>

namespace lumhold::shell {
namespace {

using lib::Answer;
using lib::Buttons;
using lib::Icon;
using lib::Message;
using lib::ScopedScriptedUi;

// A stand-in form: a widget that carries its form name.
std::unique_ptr<QWidget> standIn(const QString& name) {
    auto w = std::make_unique<QWidget>();
    w->setObjectName(name);
    return w;
}

// Registers a stand-in under every name the menu opens.
FormRegistry everyFormStoodIn() {
    FormRegistry r;
    for (const QString& name : menuFormNames()) {
        // The name is captured by value because the factory runs long after this loop has ended,
        // when a reference to the loop variable would dangle.
        r.registerForm(name, [name] { return standIn(name); });
    }
    return r;
}

// One form handed to the host; `modal` tells which of the host's two methods received it. The
// defaulted comparison lets a test check a whole list of openings at once.
struct Opening {
    QString form;
    bool modal;
    bool operator==(const Opening&) const = default;
};

// Takes over each form, notes its name and lets it be destroyed on return. Nothing is shown and
// runModal does not block, so a test can make many choices in a row.
class RecordingHost : public FormHost {
  public:
    void showModeless(std::unique_ptr<QWidget> form) override {
        opened.push_back({form->objectName(), false});
    }
    void runModal(std::unique_ptr<QWidget> form) override {
        opened.push_back({form->objectName(), true});
    }
    std::vector<Opening> opened;
};

// The settings file as the menu sees it at each choice; counts the reads.
struct StoredSettings {
    // The first member is the periods a day, absent when the settings do not give it; the second
    // is the error text, empty when the file could be read.
    StoredPeriods now{8, {}};
    int reads = 0;
    MenuController::PeriodsReader reader() {
        // The lambda holds `this`, so a change to `now` is seen by a controller that already
        // exists, and this object must outlive the controller's choices.
        return [this] {
            ++reads;
            return now;
        };
    }
};

// The indexes whose entries have no form. The table test and the choice test both check against
// this set, so an entry that gains or loses its form must change here too.
const std::set<int> kOpensNothing = {0, 1, 10, 13, 21, 27, 28, 32, 37, 46, 50};

TEST(MenuTable, SeventyEntriesWithTheirIndentsAndPictures) {
    const auto entries = menuEntries();
    ASSERT_EQ(entries.size(), 70u);
    for (const MenuEntry& e : entries) {
        SCOPED_TRACE(e.index);
        // Compares addresses: menuEntry must hand back the row inside the table itself, not a
        // copy, and each row's index must lead back to that same row.
        EXPECT_EQ(&e, menuEntry(e.index));
        EXPECT_FALSE(e.caption.isEmpty());
        EXPECT_EQ(e.opensForm(), kOpensNothing.count(e.index) == 0);
        // The root comes first because it opens no form and would otherwise fall through to the
        // last branch, which expects no picture.
        if (e.index == 0) {
            EXPECT_EQ(e.picture, Picture::Open);
        } else if (e.opensForm() || e.index == 10) {
            EXPECT_EQ(e.picture, Picture::Leaf);
        } else {
            EXPECT_EQ(e.picture, Picture::None);
        }
        // Every form the menu opens has its window caption on record.
        if (e.opensForm()) {
            // Checks that a caption is present, not that it has text: an empty caption still
            // counts as recorded, as `deptno` shows below.
            EXPECT_TRUE(expectedCaption(e.form, QStringLiteral("15"), QStringLiteral("1")));
        }
    }
    // The two nearest indexes outside the valid range 0 to 69 give a null pointer.
    EXPECT_EQ(menuEntry(-1), nullptr);
    EXPECT_EQ(menuEntry(70), nullptr);

    EXPECT_EQ(entries[0].caption, QStringLiteral("學生生活輔導管理作業"));
    EXPECT_EQ(entries[0].indent, 0);
    EXPECT_EQ(entries[10].caption, QStringLiteral("權限設定"));
    EXPECT_EQ(entries[10].indent, 0);
    EXPECT_EQ(entries[11].indent, 2);
    EXPECT_EQ(entries[29].indent, 3);
    EXPECT_EQ(entries[69].caption, QStringLiteral("門禁管制作業"));
}

TEST(MenuTable, NineEntriesOpenModalAndSixComeFromOtherFolders) {
    // Compared as an ordered list with the captions gathered from the table, so moving a modal
    // entry within the table breaks this as surely as adding one.
    const QStringList modal = {"獎勵片語設定", "懲罰片語設定",     "獎懲通知單",
                               "獎懲公告",     "導師評語成績回條", "資料備份打包",
                               "基本資料重整", "刪除指定缺曠記錄", "上傳資料至網站"};
    QStringList found;
    std::set<int> brakmir, qorin;
    for (const MenuEntry& e : menuEntries()) {
        if (e.modal) {
            found.append(e.caption);
        }
        if (e.folder == FormFolder::Brakmir) {
            brakmir.insert(e.index);
        }
        if (e.folder == FormFolder::Qorin) {
            qorin.insert(e.index);
        }
        // Holds both ways: an entry that opens a form names a folder, and an entry that opens none
        // has FormFolder::None.
        EXPECT_EQ(e.folder == FormFolder::None, !e.opensForm()) << e.index;
    }
    EXPECT_EQ(found, modal);
    EXPECT_EQ(brakmir, (std::set<int>{3, 11, 12}));
    EXPECT_EQ(qorin, (std::set<int>{51, 52, 53}));
}

TEST(MenuTable, CaptionsWithTheTermKeys) {
    // The year key is two characters wide, padded with a blank, and is followed directly by the
    // term: \" 9\" and \"2\" give \"< 92>\".
    const QString year = QStringLiteral(" 9");
    const QString ul = QStringLiteral("2");
    EXPECT_EQ(expectedCaption(QStringLiteral("grpbase"), year, ul),
              QStringLiteral("社團基本資料建立視窗< 92>"));
    EXPECT_EQ(expectedCaption(QStringLiteral("minbank"), year, ul),
              QStringLiteral("( 92)助學貸款作業視窗"));
    // An empty caption and no caption are different results: here the value is present and empty,
    // while the next name yields no value at all.
    EXPECT_EQ(expectedCaption(QStringLiteral("deptno"), year, ul), QString());
    EXPECT_EQ(expectedCaption(QStringLiteral("abs_pedit"), year, ul), std::nullopt);
}

// Every index: the root, the groups and entry 10 open nothing and read nothing; every
// other entry reads the settings and opens its form, modal where the table says so.
TEST(MenuChoice, EveryIndexOpensItsFormOrNothing) {
    ScopedScriptedUi ui;
    FormRegistry registry = everyFormStoodIn();
    RecordingHost host;
    StoredSettings settings;
    MenuController menu(registry, host, settings.reader());

    for (int i = 0; i < kMenuEntryCount; ++i) {
        SCOPED_TRACE(i);
        const MenuEntry& e = *menuEntry(i);
        // Emptied for each index so that the size check below speaks of this choice alone.
        host.opened.clear();
        const int readsBefore = settings.reads;
        const ChoiceResult r = menu.choose(i);
        if (kOpensNothing.count(i) != 0) {
            EXPECT_EQ(r.outcome, ChoiceOutcome::Nothing);
            EXPECT_TRUE(host.opened.empty());
            EXPECT_EQ(settings.reads, readsBefore);
            continue;
        }
        EXPECT_EQ(r.outcome, ChoiceOutcome::Opened);
        EXPECT_EQ(settings.reads, readsBefore + 1);
        ASSERT_EQ(host.opened.size(), 1u);
        // The stored periods stay at 8 throughout, so entries 14 and 15 open the forms their rows
        // name, absence1 and dayabs. With 9 stored they would open others and this comparison
        // would fail for them.
        EXPECT_EQ(host.opened[0], (Opening{e.form, e.modal}));
        EXPECT_EQ(r.choice.folder, e.folder);
    }
    // With each form registered and the settings readable, a pass through the whole table must
    // raise no box.
    EXPECT_TRUE(ui.calls.empty());
    EXPECT_EQ(menu.choose(-1).outcome, ChoiceOutcome::Nothing);
    EXPECT_EQ(menu.choose(70).outcome, ChoiceOutcome::Nothing);
}

TEST(MenuChoice, DailyEntryFormsFollowThePeriodsADay) {
    struct Case {
        int periods;
        const char* seatGrid;
        const char* rosterGrid;
    };
    // Nine or more periods take the \"9\" forms, 6 and 8 the plain ones, and 5 or fewer the \"5\"
    // forms, zero and a negative count included. The pairs 9/8 and 6/5 stand on either side of the
    // two limits.
    const Case cases[] = {
        {12, "absence9", "dayabs9"}, {9, "absence9", "dayabs9"}, {8, "absence1", "dayabs"},
        {6, "absence1", "dayabs"},   {5, "absence5", "dayabs5"}, {0, "absence5", "dayabs5"},
        {-1, "absence5", "dayabs5"},
    };
    ScopedScriptedUi ui;
    FormRegistry registry = everyFormStoodIn();
    RecordingHost host;
    StoredSettings settings;
    MenuController menu(registry, host, settings.reader());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.periods);
        settings.now.periods = c.periods;
        host.opened.clear();
        menu.choose(14);
        menu.choose(15);
        // Entry 14 opens the seat grid and entry 15 the roster grid; the vector also fixes their
        // order and that both are modeless.
        EXPECT_EQ(host.opened, (std::vector<Opening>{{QString::fromLatin1(c.seatGrid), false},
                                                     {QString::fromLatin1(c.rosterGrid), false}}));
    }
}

// The stored value decides at each choice: a change saved between two choices is seen by
// the second without a restart.
TEST(MenuChoice, ReadsTheStoredSettingsAtEachChoice) {
    ScopedScriptedUi ui;
    FormRegistry registry = everyFormStoodIn();
    RecordingHost host;
    StoredSettings settings;
    MenuController menu(registry, host, settings.reader());
    settings.now.periods = 8;
    menu.choose(14);
    settings.now.periods = 9;
    menu.choose(14);
    ASSERT_EQ(host.opened.size(), 2u);
    EXPECT_EQ(host.opened[0].form, QStringLiteral("absence1"));
    EXPECT_EQ(host.opened[1].form, QStringLiteral("absence9"));
    // One read for each choice: neither the constructor nor a kept copy may stand in for a read.
    EXPECT_EQ(settings.reads, 2);
}

TEST(MenuChoice, AFormNotBuiltYetSaysSoInAPlainBox) {
    ScopedScriptedUi ui;
    FormRegistry registry;  // nothing built
    RecordingHost host;
    StoredSettings settings;
    MenuController menu(registry, host, settings.reader());

    const ChoiceResult r = menu.choose(4);
    EXPECT_EQ(r.outcome, ChoiceOutcome::NotBuilt);
    // The result still names the form that was wanted, although nothing was opened.
    EXPECT_EQ(r.choice.form, QStringLiteral("awph"));
    EXPECT_TRUE(host.opened.empty());
    const std::vector<Message> boxes = ui.messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, QStringLiteral("訊息視窗"));
    EXPECT_EQ(boxes[0].icon, Icon::None);
    EXPECT_EQ(boxes[0].buttons, Buttons::Ok);
    // Only the entry's caption and the form's name are required in the text, so the wording around
    // them may change without breaking the test.
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("獎勵片語設定")));
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("awph")));

    // The daily-entry entries name the form the periods chose.
    settings.now.periods = 9;
    // The periods are applied before the registry is searched, so with 9 stored the box must name
    // dayabs9 and not the form in the row for entry 15.
    EXPECT_EQ(menu.choose(15).choice.form, QStringLiteral("dayabs9"));
    EXPECT_TRUE(ui.messageTexts().last().contains(QStringLiteral("dayabs9")));
}

TEST(MenuChoice, UnreadableSettingsStopTheChoice) {
    ScopedScriptedUi ui;
    FormRegistry registry = everyFormStoodIn();
    RecordingHost host;
    StoredSettings settings;
    MenuController menu(registry, host, settings.reader());

    // An error text stops any choice, even entry 19, whose form does not depend on the periods;
    // the text reaches the box unchanged.
    settings.now = {std::nullopt, QStringLiteral("無法讀取設定檔 /suite/sch")};
    EXPECT_EQ(menu.choose(19).outcome, ChoiceOutcome::SettingsFailed);
    EXPECT_TRUE(host.opened.empty());
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].icon, Icon::Stop);
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("無法讀取設定檔 /suite/sch"));

    // A file without the periods a day: only the daily-entry entries need them.
    settings.now = {std::nullopt, {}};
    EXPECT_EQ(menu.choose(14).outcome, ChoiceOutcome::SettingsFailed);
    // One box from the failed read above and one from entry 14; the count runs on because the same
    // scripted services are still in place.
    EXPECT_EQ(ui.messages().size(), 2u);
    EXPECT_EQ(menu.choose(16).outcome, ChoiceOutcome::Opened);
    EXPECT_EQ(host.opened, (std::vector<Opening>{{QStringLiteral("absence"), false}}));
}

// A form that cannot open (its data unreadable) has said why itself: the menu adds no box.
TEST(MenuChoice, AFormThatDoesNotOpenAddsNoBox) {
    ScopedScriptedUi ui;
    FormRegistry registry;
    // A factory that returns null is not the same as a missing factory: the outcome is NotOpened,
    // not NotBuilt, and the \"not built\" box must stay away.
    registry.registerForm(QStringLiteral("pubvar"), [] { return std::unique_ptr<QWidget>(); });
    RecordingHost host;
    StoredSettings settings;
    MenuController menu(registry, host, settings.reader());
    EXPECT_EQ(menu.choose(2).outcome, ChoiceOutcome::NotOpened);
    EXPECT_TRUE(host.opened.empty());
    EXPECT_TRUE(ui.calls.empty());
}

TEST(MenuExit, AsksTheQuestionAndTakesTheAnswer) {
    FormRegistry registry;
    RecordingHost host;
    StoredSettings settings;
    MenuController menu(registry, host, settings.reader());
    const Message question{QStringLiteral("訊息視窗"), Icon::Warning, Buttons::YesNo,
                           QStringLiteral("要離開了嗎?別忘了要定期備份資料哦!")};
    for (Answer a : {Answer::Yes, Answer::No}) {
        // Made anew for each answer, so the list of messages starts empty and must hold exactly
        // one question.
        ScopedScriptedUi ui;
        ui.answers = {a};
        EXPECT_EQ(menu.confirmExit(), a == Answer::Yes);
        EXPECT_EQ(ui.messages(), std::vector<Message>{question});
    }
}

TEST(FormRegistry, OneFactoryPerName) {
    FormRegistry r;
    EXPECT_TRUE(r.registerForm(QStringLiteral("awph"), [] { return standIn("first"); }));
    // A second registration under a taken name is refused and leaves the first factory in place,
    // which the \"first\" widget below confirms.
    EXPECT_FALSE(r.registerForm(QStringLiteral("awph"), [] { return standIn("second"); }));
    EXPECT_EQ(r.create(QStringLiteral("awph"))->objectName(), QStringLiteral("first"));
    // An unknown name gives null, the same value a factory gives when its form cannot open;
    // `contains` is what tells the two apart.
    EXPECT_EQ(r.create(QStringLiteral("puph")), nullptr);
    EXPECT_EQ(r.names(), QStringList{QStringLiteral("awph")});
    EXPECT_TRUE(r.unregisterForm(QStringLiteral("awph")));
    EXPECT_FALSE(r.contains(QStringLiteral("awph")));
}

}  // namespace
}  // namespace lumhold::shell
