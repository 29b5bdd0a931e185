// The club attendance window over a small school: a club chosen in the list loads its
// members, a code typed in a cell and the exit button save it into the member's record,
// and "統計" opens the detail list beside.
#include "clubs/grpabs_window.h"

#include "lib/session.h"
#include "support/big5.h"
#include "support/small_school.h"
#include "text/clock.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace lumhold::clubs {
namespace {

using testsupport::big5;

TEST(ClubAttendanceWindow, ChooseTypeSaveAndClose) {
    const text::PinnedClock clock(QDate(2026, 10, 7));
    QTemporaryDir root;
    testsupport::SmallSchool school(root.path());
    lib::Session s;
    s.rootFolder = root.path();
    s.term = *lib::makeTermKeys(115, 1, 1);
    const lib::ScopedSession session(s);
    school.addClass("15301111", u"資一甲", 40);
    school.addSeat("15301111", 5, "S1105");
    {
        auto seats = school.table("scou");
        engine::Record r = seats->copyRecord(1);
        ASSERT_TRUE(r.setText(u"sc_grpno", QByteArray("001")).ok());
        ASSERT_TRUE(seats->update(1, r).ok());
        auto clubs = school.table("grpbase");
        engine::Record c = clubs->blankRecord();
        ASSERT_TRUE(c.setText(u"gp_yrul", QByteArray("151")).ok());
        ASSERT_TRUE(c.setText(u"gp_no", QByteArray("001")).ok());
        ASSERT_TRUE(c.setText(u"gp_name", big5(u"籃球社")).ok());
        ASSERT_TRUE(clubs->append(c).ok());
    }
    engine::Workspace ws(school.dataFolder());
    lib::ScopedScriptedUi ui;
    auto logic = ClubAttendance::open(ws, ui);
    ASSERT_TRUE(logic.ok()) << logic.status().toString().toStdString();
    GrpabsWindow w(std::move(*logic));
    bool statistics = false;
    w.setStatisticsOpener([&] { statistics = true; });
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("社團活動缺曠課登錄作業"));
    EXPECT_EQ(w.dateBoxes().day->value(), 6);
    EXPECT_EQ(w.weekdayLabel()->text(), QStringLiteral("星期二"));
    EXPECT_TRUE(w.autoLoadBox()->isChecked());
    EXPECT_TRUE(w.autoSaveBox()->isChecked());
    ASSERT_EQ(w.clubList()->count(), 1);
    emit w.clubList()->activated(0);
    EXPECT_EQ(w.clubBox()->text(), QStringLiteral("001"));
    ASSERT_EQ(w.model()->rowCount(), 1);
    EXPECT_EQ(w.model()->index(0, 0).data().toString(), QStringLiteral("資一甲  -??????"));
    // 早修 is the first code column, period 1 the third.
    ASSERT_TRUE(w.model()->setData(w.model()->index(0, 4), QStringLiteral("a")));
    QTest::mouseClick(w.button("statistics"), Qt::LeftButton);
    EXPECT_TRUE(statistics);
    QTest::mouseClick(w.button("exit"), Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    const auto rows = school.rows("absence");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].view().field(u"ab_seg1"), QByteArrayView("A "));
    EXPECT_EQ(rows[0].view().field(u"ab_stno"), QByteArrayView("S1105   "));
}

}  // namespace
}  // namespace lumhold::clubs
