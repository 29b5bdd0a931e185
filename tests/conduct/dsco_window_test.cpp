// The worksheet form's window: it opens on the first marked class, shows its rows in the
// 31-column grid, stores a score typed into a cell, turns comment codes into the comment
// and goes from class to class.
#include "conduct/dsco_window.h"
#include "conduct/dscocal_window.h"
#include "conduct_fixture.h"
#include "data/dscou.h"
#include "lib/grid.h"
#include "lib/workspace.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace lumhold::conduct {
namespace {

using testsupport::big5;
using testsupport::fieldOf;
using testsupport::kClass;
using testsupport::kFirst;
using testsupport::kSecond;

class DscoWindowTest : public testsupport::ConductFixture {
  protected:
    void SetUp() override {
        ConductFixture::SetUp();
        school_->addSeat(kClass, 1, kFirst);
        school_->addSeat(kClass, 2, kSecond);
        auto t = school_->table("comment");
        engine::Record r = t->blankRecord();
        ASSERT_TRUE(r.setText(u"cm_no", "3").ok());
        ASSERT_TRUE(r.setText(u"cm_txt", big5(u"熱心服務")).ok());
        ASSERT_TRUE(t->append(r).ok());
        ASSERT_TRUE(data::dscou::refreshView(*ws_, u"1", QByteArray()).ok());
        ui_.answers = {lib::Answer::Yes};  // load the roster of the empty class
        w_ = std::make_unique<ConductWorksheetWindow>(*ws_, std::make_unique<ConductWorksheet>(*ws_, ui_));
        w_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w_.get()));
        // Without a window manager the window is activated by hand.
        w_->activateWindow();
        QApplication::setActiveWindow(w_.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(w_.get()));
        w_->grid()->setFocus();
    }
    void TearDown() override {
        w_.reset();
        ConductFixture::TearDown();
    }
    QLineEdit* typeInto(int row, int column, const QString& keys) {
        lib::Grid* g = w_->grid();
        const QModelIndex at = g->model()->index(row, column);
        g->setCurrentIndex(at);
        QTest::keyClick(g, Qt::Key_F2);
        auto* box = qobject_cast<QLineEdit*>(g->indexWidget(at));
        if (box != nullptr) {
            box->selectAll();
            QTest::keyClicks(box, keys);
        }
        return box;
    }

    std::unique_ptr<ConductWorksheetWindow> w_;
};

TEST_F(DscoWindowTest, LoadsTheFirstMarkedClassAndStoresATypedScore) {
    EXPECT_EQ(w_->windowTitle(), QStringLiteral("德育成績處理視窗151"));
    EXPECT_EQ(w_->classBox()->currentText(), QStringLiteral("30111 機一甲"));
    lib::Grid* g = w_->grid();
    ASSERT_EQ(g->model()->columnCount(), 31);
    ASSERT_EQ(g->model()->rowCount(), 2);
    EXPECT_EQ(g->model()->headerData(24, Qt::Horizontal).toString(), QStringLiteral("德育"));
    EXPECT_EQ(g->model()->index(0, 1).data().toString().trimmed(), QString::fromLatin1(kFirst));
    EXPECT_EQ(g->model()->index(1, 30).data().toString().trimmed(), QStringLiteral("02 李大同"));

    QLineEdit* box = typeInto(0, 24, QStringLiteral("86"));
    ASSERT_NE(box, nullptr);

    QTest::keyClick(box, Qt::Key_Return);
    QApplication::processEvents();  // the box is closed through the event queue
    EXPECT_EQ(fieldOf(worksheetRow("dscou", kClass, kFirst), "ds_sco").trimmed(), "86");
    // 縱向移動: the cursor went down the same column.
    EXPECT_EQ(g->currentIndex().row(), 1);
    EXPECT_EQ(g->currentIndex().column(), 24);

    // A comment code fills the comment of the row.
    box = typeInto(1, 22, QStringLiteral("3"));
    ASSERT_NE(box, nullptr);
    QTest::keyClick(box, Qt::Key_Return);
    QApplication::processEvents();  // the box is closed through the event queue
    engine::Record second = worksheetRow("dscou", kClass, kSecond);
    EXPECT_EQ(text::trimBlankBytes(fieldOf(second, "ds_cmt")), big5(u"熱心服務"));
    EXPECT_EQ(text::trimBlankBytes(fieldOf(second, "ds_cmtno")), "3");
}

TEST_F(DscoWindowTest, StepsStopAtTheEndsOfTheList) {
    ui_.calls.clear();
    w_->step(-1);
    ASSERT_EQ(ui_.messages().size(), 1u);
    EXPECT_EQ(ui_.messages()[0].text, dscoText::kFirst);
    w_->step(1);
    EXPECT_EQ(ui_.messages().back().text, dscoText::kLast);
    EXPECT_EQ(w_->classBox()->currentText(), QStringLiteral("30111 機一甲"));
}

TEST_F(DscoWindowTest, ComputationDialogRunsTheClassWithItsOptions) {
    ComputationDialog d(*ws_, kClass, w_.get());
    EXPECT_FALSE(d.classMarkBox()->isChecked()) << "opened with a class, the list is off";
    d.excellenceYes()->setChecked(true);
    d.probationBox()->setCurrentIndex(1);
    const Options o = d.options();
    EXPECT_TRUE(o.excellenceLimit);
    EXPECT_TRUE(o.creditSystem);
    EXPECT_EQ(o.probation, ProbationMode::Sixty);
    d.start();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // The roster's rows start at 80 with nothing else: 80, and 80 again without a group score.
    EXPECT_EQ(fieldOf(worksheetRow("dscou", kClass, kFirst), "ds_sco"), " 80");
    EXPECT_EQ(fieldOf(worksheetRow("dscou", kClass, kSecond), "ds_dsco"), " 80");
}

}  // namespace
}  // namespace lumhold::conduct
