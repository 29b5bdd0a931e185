// The leave form's window under a display (offscreen): a student typed through the class
// and seat boxes, a span and a kind, the run and what it wrote, the record list and its
// tallies, the editor opened with the student and the list read again on its return; and
// the main menu's entries that open the six forms of leave and record maintenance.
#include "attendance/vacate_widget.h"

#include "attendance/attendanceforms.h"
#include "school_fixture.h"
#include "settings_file.h"
#include "lib/workspace.h"
#include "shell/menutable.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace lumhold::attendance {
namespace {

using testing::kClassA;
using testing::studentOf;

class VacateWidgetTest : public testing::SchoolFixture {
  protected:
    void SetUp() override {
        SchoolFixture::SetUp();
        testing::writeEntrySettings(1, {{"s_abs_c", 0}, {"s_abs_d", 0}});
        lib::setUi(&ui_);
        auto f = LeaveForm::open(*ws_, ui_);
        ASSERT_TRUE(f.ok());
        w_ = std::make_unique<VacateWindow>(std::move(*f), [this](const EditorStudent& s, QWidget*) {
            opened_.push_back(s);
            addAbsence({QDate(2026, 9, 1), s.class5, s.seat, s.student, {{"ab_seg1", "A "}}});
        });
        w_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w_.get()));
        w_->activateWindow();
        QApplication::setActiveWindow(w_.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(w_.get()));
    }
    void TearDown() override {
        w_.reset();
        lib::setUi(nullptr);
        SchoolFixture::TearDown();
    }
    void typeInto(QWidget* box, const QString& keys) {
        QTest::mouseClick(box, Qt::LeftButton);
        ASSERT_TRUE(box->hasFocus());
        QCoreApplication::processEvents();  // the selection on entry
        QTest::keyClicks(box, keys);
    }
    void setSpin(QSpinBox* box, int value) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QString::number(value));
        QTest::keyClick(box, Qt::Key_Return);
    }

    std::unique_ptr<VacateWindow> w_;
    std::vector<EditorStudent> opened_;
};

TEST_F(VacateWidgetTest, TypesAStudentAndASpanAndRunsIt) {
    EXPECT_EQ(w_->windowTitle(), QStringLiteral("請假作業"));
    EXPECT_EQ(w_->runButton()->text(), QStringLiteral("執行(&E)"));
    EXPECT_TRUE(w_->wholeDayBox()->isChecked());
    EXPECT_FALSE(w_->firstPeriodBox()->isEnabled());
    EXPECT_FALSE(w_->slotBox(2)->isChecked());
    EXPECT_EQ(w_->editorButton()->toolTip(), QStringLiteral("修改指定的學生缺曠資料"));

    typeInto(w_->classBox(), "30111");
    typeInto(w_->seatBox(), "2");
    QTest::mouseClick(w_->startBoxes().month, Qt::LeftButton);  // the seat box left
    ASSERT_TRUE(w_->logic().student().has_value());
    EXPECT_EQ(w_->logic().student()->number, studentOf(kClassA, 2).toLatin1());

    // Friday 10-02 to Monday 10-05, from period 2 of the first day to 3 of the last.
    setSpin(w_->startBoxes().day, 2);
    EXPECT_EQ(w_->endBoxes().day->value(), 2);  // copied into the end box
    setSpin(w_->endBoxes().day, 5);
    setSpin(w_->endBoxes().month, 11);
    setSpin(w_->startBoxes().month, 10);  // unchanged: the end month stays
    EXPECT_EQ(w_->endBoxes().month->value(), 11);
    setSpin(w_->endBoxes().month, 10);
    w_->wholeDayBox()->click();
    EXPECT_TRUE(w_->firstPeriodBox()->isEnabled());
    setSpin(w_->firstPeriodBox(), 2);
    setSpin(w_->lastPeriodBox(), 3);
    w_->kindOption(LeaveKind::Sick)->click();
    EXPECT_EQ(w_->kindBox()->text(), QStringLiteral("病假"));

    ui_.answers = {lib::Answer::Yes};
    w_->runButton()->click();
    EXPECT_EQ(ui_.messageTexts(), (QStringList{vacateText::kAskCreate, vacateText::kDone}));
    for (int d = 2; d <= 5; ++d) {
        const QDate day(2026, 10, d);
        EXPECT_EQ(code(day, kClassA, "02 ", "ab_seg2"), "AC") << d;
        EXPECT_EQ(code(day, kClassA, "02 ", "ab_sega"), "AC") << d;
        EXPECT_EQ(code(day, kClassA, "02 ", "ab_segc"), "  ") << d;
    }
    EXPECT_EQ(code(QDate(2026, 10, 2), kClassA, "02 ", "ab_seg1"), "  ");
    EXPECT_EQ(code(QDate(2026, 10, 3), kClassA, "02 ", "ab_seg1"), "AC");
    EXPECT_EQ(code(QDate(2026, 10, 5), kClassA, "02 ", "ab_seg4"), "  ");
    EXPECT_EQ(w_->recordList()->rowCount(), 4);
    EXPECT_EQ(w_->recordList()->item(0, 0)->text(), QStringLiteral("115/10/02"));
    // 7 + 8 + 8 + 3 periods of sick leave: from period 2 of the first day to 3 of the last.
    EXPECT_EQ(w_->tally(2)->text(), QStringLiteral("病：26"));
    EXPECT_TRUE(w_->classBox()->hasFocus());

    // The editor opens with the student and the list is read again when it closes.
    w_->editorButton()->click();
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_EQ(opened_[0].class5, kClassA);
    EXPECT_EQ(opened_[0].student, studentOf(kClassA, 2).toLatin1());
    EXPECT_EQ(opened_[0].seat, QByteArray("02 "));
    EXPECT_EQ(w_->recordList()->rowCount(), 5);
    EXPECT_EQ(w_->tally(0)->text(), QStringLiteral("曠：1"));

    // Esc closes the form.
    QTest::keyClick(w_.get(), Qt::Key_Escape);
    EXPECT_FALSE(w_->isVisible());
}

TEST(LeaveMenuEntries, TheMenuOpensTheSixForms) {
    shell::FormRegistry registry;
    registerAttendanceForms(registry);
    const std::pair<int, const char*> entries[] = {{18, "vacate"}, {54, "n_admit"}, {55, "delabs"},
                                                   {56, "abstran"}, {58, "chgabs"}, {59, "chgaw"}};
    for (const auto& [number, form] : entries) {
        SCOPED_TRACE(form);
        const shell::MenuEntry* entry = shell::menuEntry(number);
        ASSERT_NE(entry, nullptr);
        const QString name = shell::menuChoice(*entry, 8).form;
        EXPECT_EQ(name, QString::fromLatin1(form));
        EXPECT_TRUE(registry.contains(name));
    }
}

class LeaveMenuOpenTest : public testing::SchoolFixture {};

TEST_F(LeaveMenuOpenTest, EachFormOpensItsWindowOnTheSchool) {
    testing::writeEntrySettings(1, {});
    lib::ScopedScriptedUi ui;
    shell::FormRegistry registry;
    registerAttendanceForms(registry);
    const std::pair<const char*, const char*> forms[] = {
        {"vacate", "請假作業"},          {"n_admit", "出缺勤不認帳作業"},
        {"abstran", "特殊出缺勤轉換作業"}, {"delabs", "刪除缺曠記錄"},
        {"chgabs", "缺曠資料轉帳"},       {"chgaw", "獎懲資料轉帳"}};
    for (const auto& [form, title] : forms) {
        SCOPED_TRACE(form);
        std::unique_ptr<QWidget> w = registry.create(QString::fromLatin1(form));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(title));
    }
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

}  // namespace
}  // namespace lumhold::attendance
