// Installations: what the first start asks for and refuses, and what an installation
// holds.
#include "shell/installation.h"
#include "lib/ui.h"
#include "shell/first_start.h"
#include "text/clock.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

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

}  // namespace
}  // namespace lumhold::shell
