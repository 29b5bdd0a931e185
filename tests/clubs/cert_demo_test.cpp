// The certificates on the demo school: every print run over every running class through
// the recording writer, with its layout laid out.
#include "clubs/cert.h"
#include "lib/reports.h"
#include "lib/session.h"
#include "lib/settings.h"
#include "lib/ui.h"
#include "support/demo_school.h"
#include "tools/demo_awards.h"

#include <gtest/gtest.h>

using namespace lumhold;

namespace {

const QString kForms = QStringLiteral(LUMHOLD_SOURCE_DIR "/install/form");

class CertDemoTest : public testsupport::DemoSchoolTest {
  protected:
    void SetUp() override {
        DemoSchoolTest::SetUp();
        ASSERT_TRUE(demo::makeDemoAwards(dir_.path(), 115, 1).ok());
        lib::Session s;
        s.rootFolder = root_.path();
        s.term = *lib::makeTermKeys(115, 1, 1);
        session_ = std::make_unique<lib::ScopedSession>(s);
        lib::Settings st;
        st.set(QStringLiteral("s_ttl"), QStringLiteral("示範學校"));
        ASSERT_TRUE(st.write(lib::settingsPath()).ok());
        lib::setUi(&ui_);
    }
    void TearDown() override {
        lib::setUi(nullptr);
        ws_.reset();
        session_.reset();
    }

    QTemporaryDir root_;
    std::unique_ptr<lib::ScopedSession> session_;
    lib::ScriptedUi ui_;
};

TEST_F(CertDemoTest, EveryPrintOverEveryRunningClass) {
    for (clubs::CertKind kind : {clubs::CertKind::ClassCadre, clubs::CertKind::ClubCadre,
                                 clubs::CertKind::ClubParticipation, clubs::CertKind::Passport}) {
        SCOPED_TRACE(clubs::certForm(kind).name.toStdString());
        auto f = clubs::Certificates::open(*ws_, ui_, kind);
        ASSERT_TRUE(f.ok()) << f.status().toString().toStdString();
        ASSERT_TRUE((*f)->selector().markAll().ok());
        lib::ScopedReportWriter writer(kForms);
        ASSERT_TRUE((*f)->run(true, QStringLiteral("A"), QString()));
        ASSERT_EQ(writer.runs.size(), 1u);
        const output::RecordedReport& r = writer.runs[0];
        EXPECT_EQ(r.layout, clubs::certForm(kind).layout);
        if (kind != clubs::CertKind::ClubCadre) {
            EXPECT_FALSE(r.rows.empty());
            EXPECT_FALSE(r.pages.empty());
        }
        if (kind == clubs::CertKind::Passport) {
            const int at = int(r.fields.indexOf(QStringLiteral("kind")));
            ASSERT_GE(at, 0);
            int awards = 0;
            for (const QStringList& row : r.rows) {
                awards += row.value(at) == QStringLiteral("3");
            }
            EXPECT_EQ(awards, 13) << "every demo award of a student on the seat list";
        }
    }
    EXPECT_TRUE(ui_.messageTexts().isEmpty()) << ui_.messageTexts().join(u'|').toStdString();
}

}  // namespace
