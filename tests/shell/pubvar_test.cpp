// The settings form: what it shows on opening an older or incomplete settings file, its
// three buttons against the file and the running term, the settings it carries, and the
// questions it asks before saving a negative divisor, and the terms it refuses to save.
#include "shell/pubvar.h"
#include "shell/menu.h"
#include "shell/pubvarwidget.h"

#include "lib/session.h"
#include "lib/settings.h"
#include "lib/ui.h"
#include "text/clock.h"

#include <gtest/gtest.h>
#include <QButtonGroup>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <set>

namespace lumhold::shell {
namespace {

using lib::Answer;
using lib::Icon;
using lib::ScopedScriptedUi;
using lib::Settings;
using lib::SettingValue;

// A school's settings file as the installation holds it, in a fresh suite root.
class SettingsForm : public ::testing::Test {
  protected:
    SettingsForm() : session_(makeSession(dir_.path())), pinned_(QDate(2026, 3, 2)) {}

    static lib::Session makeSession(const QString& root) {
        lib::Session s;
        s.rootFolder = root;
        s.term = *lib::makeTermKeys(114, 2, 1);
        return s;
    }

    // Every setting of the form with a number, as a converted file holds them.
    void SetUp() override {
        school.set("s_ttl", QStringLiteral("  市立高雄高級工業職業學校  "));
        school.set("s_ttlno", QStringLiteral("533401"));
        school.set("s_ttle3c", QStringLiteral("高雄高工    "));
        school.set("s_year", 114.0);
        school.set("s_ul", 2.0);
        school.set("s_exam", 1.0);
        school.set("s_dir", 3.0);
        school.set("s_addc", QStringLiteral("高雄市三民區建工路 51 號          "));
        school.set("s_tel", QStringLiteral("07-3815366  "));
        school.set("s_fax", QStringLiteral("07-3899529  "));
        for (const char* n :
             {"s_dinw", "s_pind", "s_awpu1", "s_awpu2", "s_awpu3", "s_abs1", "s_abs2", "s_abs3",
              "s_abs4", "s_abs5", "s_abs6", "s_abs7", "s_abs8", "s_xabs", "s_xbas"}) {
            school.set(n, 3.0);
        }
        school.set("s_dinw", 5.0);
        school.set("s_pind", 8.0);
        school.set("s_xbas", 60.0);
        school.set("s_abs9", 0.0);
        school.set("s_limit", 30.0);
        school.set("s_dhsco", 95.0);
        school.set("s_a2u_lim", 50.0);
        school.set("s_ttl_m", QStringLiteral("高雄高工            "));
        school.set("s_awdate", QDate(2026, 1, 20));
        school.set("s_sttl", QStringLiteral("高雄市立"));
        school.set("s_e_new", QStringLiteral("N"));
        school.set("s_e_out", QStringLiteral("X"));
        school.set("s_sflog", 7.0);
        school.set("s_lsch_wy", 0.0);
    }

    QString path() const { return lib::settingsPath(); }
    void install() { ASSERT_TRUE(school.write(path()).ok()); }
    QByteArray bytes() const {
        QFile f(path());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    Settings stored() const { return *Settings::read(path()); }

    // The form, with the term and title it applies recorded.
    Pubvar openForm() {
        text::Result<Pubvar> f =
            Pubvar::open([this](const lib::TermKeys& k, const QString& full, bool provisional) {
                appliedTerm = k;
                appliedTitle = provisional ? lib::provisionalApplicationTitle(full, k)
                                           : lib::applicationTitle(full, k);
            });
        EXPECT_TRUE(f.ok()) << f.status().toString().toStdString();
        return std::move(*f);
    }

    QTemporaryDir dir_;
    lib::ScopedSession session_;
    text::PinnedClock pinned_;
    ScopedScriptedUi ui;
    Settings school;
    std::optional<lib::TermKeys> appliedTerm;
    std::optional<QString> appliedTitle;
};

TEST_F(SettingsForm, TheFormHasEveryControlOfItsTable) {
    const std::vector<PubvarField>& fields = pubvarFields();
    ASSERT_EQ(fields.size(), 30u);
    EXPECT_EQ(fields.front().caption, QStringLiteral("[全銜]"));
    EXPECT_EQ(fields.back().setting, QStringLiteral("s_awdate"));
    std::set<QString> settings;
    for (const PubvarField& f : fields) {
        settings.insert(f.setting);
        EXPECT_TRUE(f.caption.startsWith('[') && f.caption.endsWith(']'))
            << f.caption.toStdString();
    }
    EXPECT_EQ(settings.size(), 30u);
    EXPECT_EQ(pubvarCarried(), (QStringList{"s_sttl", "s_exam", "s_e_new", "s_e_out"}));
}

// An older file holds its counts as text; the form shows numbers and writes nothing
// until "存儲", which writes them as numbers.
TEST_F(SettingsForm, NumbersHeldAsTextAreConvertedOnOpeningAndWrittenOnlyBySave) {
    school.set("s_pind", QStringLiteral("8"));
    school.set("s_dinw", QStringLiteral("  5天"));
    school.set("s_abs1", QStringLiteral("abc"));
    school.remove("s_abs2");
    install();
    const QByteArray before = bytes();

    {
        Pubvar form = openForm();
        EXPECT_EQ(form.value("s_pind"), SettingValue(8.0));
        EXPECT_EQ(form.value("s_dinw"), SettingValue(5.0));
        EXPECT_EQ(form.value("s_abs1"), SettingValue(0.0));
        EXPECT_EQ(form.value("s_abs2"), SettingValue(0.0));
    }  // "放棄"
    EXPECT_EQ(bytes(), before);

    Pubvar form = openForm();
    form.setValue("s_abs1", 2.0);
    form.setValue("s_abs2", 4.0);
    EXPECT_TRUE(form.save());
    const Settings after = stored();
    EXPECT_EQ(after.value("s_pind"), SettingValue(8.0));
    EXPECT_EQ(after.value("s_dinw"), SettingValue(5.0));
}

TEST_F(SettingsForm, MissingLimitsGetTheirDefaultsAndAreStoredBySave) {
    for (const char* n : {"s_abs9", "s_limit", "s_dhsco", "s_a2u_lim", "s_ttl_m", "s_awdate"}) {
        school.remove(n);
    }
    school.set("s_dhsco", QStringLiteral("98"));  // of another type: defaulted too
    install();
    Pubvar form = openForm();
    EXPECT_EQ(form.value("s_abs9"), SettingValue(0.0));
    EXPECT_EQ(form.value("s_limit"), SettingValue(21.0));
    EXPECT_EQ(form.value("s_dhsco"), SettingValue(98.0));
    EXPECT_EQ(form.value("s_a2u_lim"), SettingValue(55.0));
    EXPECT_EQ(form.value("s_ttl_m"), SettingValue(QString(20, QLatin1Char(' '))));
    EXPECT_EQ(form.value("s_awdate"), SettingValue(QDate(2026, 3, 2)));
    EXPECT_FALSE(stored().contains("s_limit"));

    EXPECT_TRUE(form.save());
    EXPECT_EQ(stored().value("s_limit"), SettingValue(21.0));
    EXPECT_EQ(stored().value("s_awdate"), SettingValue(QDate(2026, 3, 2)));
}

// A text box edits within the byte width of the value it held: the loan school name
// takes 20 bytes (ten Chinese characters) when it was missing.
TEST_F(SettingsForm, TextBoxesKeepTheWidthAndBlanksOfTheirValue) {
    school.remove("s_ttl_m");
    install();
    Pubvar form = openForm();
    EXPECT_EQ(form.textWidth("s_ttl_m"), 20);
    EXPECT_EQ(form.textWidth("s_ttle3c"), 12);
    form.setValue("s_ttl_m", QStringLiteral("高雄高工"));
    EXPECT_EQ(form.value("s_ttl_m"), SettingValue(QStringLiteral("高雄高工            ")));
    form.setValue("s_ttle3c", QStringLiteral("國立高雄高工職校"));
    EXPECT_EQ(form.value("s_ttle3c"), SettingValue(QStringLiteral("國立高雄高工")));

    EXPECT_TRUE(form.save());
    const Settings after = stored();
    // The full title keeps its blanks in the file; only the window title trims it.
    EXPECT_EQ(after.value("s_ttl"), SettingValue(QStringLiteral("  市立高雄高級工業職業學校  ")));
    EXPECT_EQ(after.value("s_ttl_m"), SettingValue(QStringLiteral("高雄高工            ")));
    ASSERT_TRUE(appliedTitle);
    EXPECT_EQ(*appliedTitle, lib::applicationTitle(QStringLiteral("市立高雄高級工業職業學校"),
                                                   *lib::makeTermKeys(114, 2, 1)));
}

TEST_F(SettingsForm, SaveAppliesTheSavedTermAndTitle) {
    school.set("s_ul", 1.0);
    install();
    Pubvar form = openForm();
    form.setValue("s_ul", 2.0);
    EXPECT_TRUE(form.save());
    EXPECT_EQ(stored().value("s_ul"), SettingValue(2.0));
    ASSERT_TRUE(appliedTerm);
    EXPECT_EQ(appliedTerm->gvarul, QStringLiteral("2"));
    EXPECT_EQ(appliedTerm->gvaryear, QStringLiteral("14"));
    ASSERT_TRUE(appliedTitle);
    // The title rule puts the semester after "學年度第" and the exam after "學期第".
    EXPECT_TRUE(appliedTitle->endsWith(QStringLiteral("<114學年度第2學期第1考次>")));
    EXPECT_FALSE(appliedTitle->contains(QStringLiteral(" (")));
    EXPECT_TRUE(ui.calls.empty());
}

// "暫存" applies the form's term and the parenthesised title and writes nothing.
TEST_F(SettingsForm, KeepForRunAppliesTheTermAndWritesNothing) {
    install();
    const QByteArray before = bytes();
    Pubvar form = openForm();
    form.setValue("s_year", 90.0);
    form.setValue("s_pind", 9.0);
    form.setValue("s_ttl", QStringLiteral("  新校名 "));
    EXPECT_TRUE(form.keepForRun());
    EXPECT_EQ(bytes(), before);
    ASSERT_TRUE(appliedTerm);
    EXPECT_EQ(appliedTerm->gvaryear, QStringLiteral("90"));
    ASSERT_TRUE(appliedTitle);
    EXPECT_EQ(*appliedTitle, lib::provisionalApplicationTitle(QStringLiteral("新校名"),
                                                              *lib::makeTermKeys(90, 2, 1)));
    EXPECT_TRUE(appliedTitle->endsWith(QStringLiteral("考次>)")));
}

// The menu's choice reads the stored periods a day: a change saved with "存儲" is seen
// at the next choice, one applied with "暫存" is not; an older file's text "8" is 8.
TEST_F(SettingsForm, TheMenuFollowsTheStoredPeriodsNotTheKeptOnes) {
    school.set("s_pind", QStringLiteral("8"));
    install();
    EXPECT_EQ(readStoredPeriods().periods, 8);

    Pubvar kept = openForm();
    kept.setValue("s_pind", 9.0);
    EXPECT_TRUE(kept.keepForRun());
    EXPECT_EQ(readStoredPeriods().periods, 8);

    Pubvar saved = openForm();
    saved.setValue("s_pind", 5.0);
    EXPECT_TRUE(saved.save());
    EXPECT_EQ(readStoredPeriods().periods, 5);

    school.remove("s_pind");
    install();
    EXPECT_EQ(readStoredPeriods().periods, std::nullopt);
    EXPECT_TRUE(readStoredPeriods().readError.isEmpty());
    QFile::remove(path());
    EXPECT_FALSE(readStoredPeriods().readError.isEmpty());
}

// What the file held of the settings the form does not show survives a save: the ones
// this system never reads, and an option another form saved while this one was open.
// The carried ones go back as they were when the form opened.
TEST_F(SettingsForm, SaveCarriesTheSettingsItDoesNotShow) {
    install();
    Pubvar form = openForm();

    Settings meanwhile = stored();
    meanwhile.set("s_lsch_wy", 1.0);
    meanwhile.set("s_sflog", 8.0);
    meanwhile.set("s_exam", 2.0);
    ASSERT_TRUE(meanwhile.write(path()).ok());

    EXPECT_TRUE(form.save());
    const Settings after = stored();
    EXPECT_EQ(after.value("s_lsch_wy"), SettingValue(1.0));
    EXPECT_EQ(after.value("s_sflog"), SettingValue(8.0));
    EXPECT_EQ(after.value("s_exam"), SettingValue(1.0));
    EXPECT_EQ(after.value("s_sttl"), SettingValue(QStringLiteral("高雄市立")));
    EXPECT_EQ(after.value("s_e_new"), SettingValue(QStringLiteral("N")));
    EXPECT_EQ(after.value("s_e_out"), SettingValue(QStringLiteral("X")));
}

// The conduct computation divides by the "幾次扣一分" counts and takes 0 as "costs
// nothing", so only a negative count is a fault; a year below the system's range is most
// likely mistyped. The form asks before saving such values, and saves them when told to.
TEST_F(SettingsForm, SaveAsksAboutNegativeDivisorsAndYearsBelowTheRange) {
    struct Case {
        const char* name;
        const char* setting;
        SettingValue value;
        const char* mentioned;  // nullptr: saved without a question
    };
    const Case cases[] = {
        {"absences per point negative", "s_abs1", -3.0, "[曠課幾次扣一分]"},
        {"official leave 0 costs nothing", "s_abs6", 0.0, nullptr},
        {"absences per point 0 costs nothing", "s_abs1", 0.0, nullptr},
        {"half an absence per point", "s_abs1", 0.5, nullptr},
        {"flag periods per point negative", "s_abs8", -2.0, "[升降旗幾次扣一分]"},
        {"other leave 0 is not counted", "s_abs9", 0.0, nullptr},
        {"year below the system's first", "s_year", 15.0, "[學年度]"},
        {"year held as text", "s_year", SettingValue(QStringLiteral("115")), nullptr},
        {"the last year of the spinner", "s_year", 199.0, nullptr},
        {"points per merit 0 divides nothing", "s_awpu1", 0.0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (Answer answer : {Answer::No, Answer::Yes}) {
            SetUp();
            school.set(c.setting, c.value);
            install();
            const QByteArray before = bytes();
            ui.calls.clear();
            ui.answers = {answer};
            appliedTerm.reset();
            Pubvar form = openForm();
            const bool closed = form.save();
            if (c.mentioned == nullptr) {
                EXPECT_TRUE(closed);
                EXPECT_TRUE(ui.calls.empty());
                break;
            }
            ASSERT_FALSE(ui.messages().empty());
            const lib::Message question = ui.messages().front();
            EXPECT_EQ(question.icon, Icon::Warning);
            EXPECT_EQ(question.buttons, lib::Buttons::YesNo);
            EXPECT_TRUE(question.text.contains(QString::fromUtf8(c.mentioned)));
            EXPECT_TRUE(question.text.endsWith(QStringLiteral("仍要存儲嗎?")));
            if (answer == Answer::No) {
                EXPECT_FALSE(closed);
                EXPECT_EQ(bytes(), before);
                EXPECT_FALSE(appliedTerm);
            } else {
                EXPECT_TRUE(closed);
                EXPECT_EQ(stored().value(c.setting), c.value);
            }
        }
    }
}

// A year, semester or exam number that gives no term keys would stop the next start-up
// with nothing to mend it but an editor: "存儲" refuses it in a stop box, asks nothing
// else, writes nothing and leaves the running term, and the form stays open.
TEST_F(SettingsForm, SaveRefusesATermTheStartUpCouldNotKey) {
    struct Case {
        const char* name;
        const char* setting;
        std::optional<SettingValue> value;  // nothing: missing from the file
        const char* mentioned;
    };
    const Case cases[] = {
        {"a Gregorian year", "s_year", 2026.0, "[學年度]"},
        {"year 200", "s_year", 200.0, "[學年度]"},
        {"year 0", "s_year", 0.0, "[學年度]"},
        {"year with a fraction", "s_year", 114.5, "[學年度]"},
        {"year as words", "s_year", SettingValue(QStringLiteral("一一五")), "[學年度]"},
        {"no year", "s_year", std::nullopt, "[學年度]"},
        {"semester 3", "s_ul", 3.0, "[學期]"},
        {"no semester", "s_ul", std::nullopt, "[學期]"},
        {"exam number 12", "s_exam", 12.0, "考次"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        school.set("s_abs1", -1.0);  // would be asked about, but the refusal comes first
        if (c.value) {
            school.set(c.setting, *c.value);
        } else {
            school.remove(c.setting);
        }
        install();
        const QByteArray before = bytes();
        ui.calls.clear();
        appliedTerm.reset();
        Pubvar form = openForm();
        EXPECT_FALSE(form.save());
        EXPECT_EQ(bytes(), before);
        EXPECT_FALSE(appliedTerm);
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(ui.messages()[0].icon, Icon::Stop);
        EXPECT_TRUE(ui.messages()[0].text.contains(QString::fromUtf8(c.mentioned)))
            << ui.messages()[0].text.toStdString();

        // Mended in the form, it saves.
        form.setValue("s_year", 115.0);
        form.setValue("s_ul", 1.0);
        form.setValue("s_exam", 1.0);
        ui.answers = {Answer::Yes};
        EXPECT_TRUE(form.save());
        ASSERT_TRUE(appliedTerm);
        EXPECT_EQ(appliedTerm->gvaryear, QStringLiteral("15"));
    }
}

TEST_F(SettingsForm, KeepForRunRefusesATermItCannotKey) {
    install();
    Pubvar form = openForm();
    form.setValue("s_ul", 0.0);
    EXPECT_FALSE(form.keepForRun());
    EXPECT_FALSE(appliedTerm);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].icon, Icon::Stop);
}

TEST_F(SettingsForm, TextBig5CannotHoldIsRefusedBeforeAnythingIsWritten) {
    install();
    const QByteArray before = bytes();
    Pubvar form = openForm();
    form.setValue("s_addc", QStringLiteral("高雄市𠀋路"));
    EXPECT_FALSE(form.save());
    EXPECT_EQ(bytes(), before);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_TRUE(ui.messages()[0].text.startsWith(QStringLiteral("[地址]")));
}

TEST_F(SettingsForm, AMissingFileIsReportedAndTheFormDoesNotOpen) {
    EXPECT_FALSE(Pubvar::open({}).ok());
    EXPECT_EQ(PubvarWindow::create({}), nullptr);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].icon, Icon::Stop);
}

// The window: every caption shown, the values of opening in the boxes, and the buttons
// closing it after doing what they do.
TEST_F(SettingsForm, TheWindowShowsTheValuesAndItsButtonsCloseIt) {
    school.set("s_pind", QStringLiteral("8"));
    school.remove("s_limit");
    install();
    const QByteArray before = bytes();
    auto make = [this] { return std::make_unique<PubvarWindow>(openForm()); };

    auto w = make();
    w->show();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("生輔組公用變數設定"));
    QStringList labels;
    for (const QLabel* l : w->findChildren<QLabel*>()) {
        labels.append(l->text());
    }
    for (const PubvarField& f : pubvarFields()) {
        if (f.control != PubvarControl::Options) {
            EXPECT_TRUE(labels.contains(f.caption)) << f.caption.toStdString();
        }
    }
    EXPECT_EQ(w->lineEdit("s_pind")->text(), QStringLiteral("8"));
    EXPECT_EQ(w->lineEdit("s_limit")->text(), QStringLiteral("21"));
    EXPECT_EQ(w->lineEdit("s_awdate")->text(), QStringLiteral("115/01/20"));
    EXPECT_EQ(w->lineEdit("s_ttle3c")->text(), QStringLiteral("高雄高工"));
    EXPECT_EQ(w->yearBox()->value(), 114);
    EXPECT_EQ(w->options("s_ul")->checkedId(), 2);
    EXPECT_EQ(w->options("s_dir")->checkedId(), 3);
    EXPECT_EQ(w->keepButton()->toolTip(), QStringLiteral("關機之前有效"));

    // "放棄" and the close box write nothing.
    QTest::mouseClick(w->dropButton(), Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
    w = make();
    w->show();
    w->close();
    EXPECT_EQ(bytes(), before);

    // Typed values reach the file with "存儲".
    w = make();
    w->show();
    w->lineEdit("s_pind")->selectAll();
    QTest::keyClicks(w->lineEdit("s_pind"), "9");
    w->options("s_ul")->button(1)->click();
    QLineEdit* date = w->lineEdit("s_awdate");
    date->selectAll();
    QTest::keyClicks(date, "115/2/30");
    QTest::keyClick(date, Qt::Key_Return);  // no such date: the box goes back
    EXPECT_EQ(date->text(), QStringLiteral("115/01/20"));
    date->selectAll();
    QTest::keyClicks(date, "15/2/28");
    QTest::keyClick(date, Qt::Key_Return);
    EXPECT_EQ(date->text(), QStringLiteral("115/02/28"));
    QTest::mouseClick(w->saveButton(), Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
    const Settings after = stored();
    EXPECT_EQ(after.value("s_pind"), SettingValue(9.0));
    EXPECT_EQ(after.value("s_ul"), SettingValue(1.0));
    EXPECT_EQ(after.value("s_limit"), SettingValue(21.0));
    EXPECT_EQ(after.value("s_awdate"), SettingValue(QDate(2026, 2, 28)));
    EXPECT_EQ(ui.messages().size(), 1u);  // the date that does not exist
}

}  // namespace
}  // namespace lumhold::shell
