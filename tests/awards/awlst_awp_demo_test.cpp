// The personal competition print on the demo school: a run over every running class
// through the recording writer, with its layout laid out.
#include "awards/awlst_awp.h"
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

class AwlstAwpDemoTest : public testsupport::DemoSchoolTest {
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

TEST_F(AwlstAwpDemoTest, EveryAwardOfTheSeatListsStudents) {
    auto p = awards::AwlstAwp::open(*ws_, ui_);
    ASSERT_TRUE(p.ok());
    ASSERT_TRUE((*p)->selector().markAll().ok());
    lib::ScopedReportWriter writer(kForms);
    ASSERT_TRUE((*p)->run(QStringLiteral("A"), QString()));
    ASSERT_EQ(writer.runs.size(), 1u);
    EXPECT_EQ(writer.runs[0].rows.size(), 13u);
    EXPECT_FALSE(writer.runs[0].pages.empty());
    EXPECT_TRUE(ui_.messageTexts().isEmpty()) << ui_.messageTexts().join(u'|').toStdString();
}

}  // namespace
