// The shared window pieces on the offscreen platform: the full-year spinner and the
// date boxes shown again without a change of their own, the two-column code drop-down
// and the class list over it, the class box and the class steps, and the rule that a
// window closes only through its exit button.
#include "lib/window_parts.h"

#include "lib/inputmask.h"

#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QWidget>

namespace lumhold::lib {
namespace {

TEST(WindowParts, TheDateBoxesTakeTheFullYearAndAreShownAgainWithoutAChange) {
    QWidget form;
    auto* row = new QHBoxLayout(&form);
    int changes = 0;
    const RocDateBoxes date = addRocDateBoxes(row, &form,
                                              {QStringLiteral("[年]"), QStringLiteral("[月]"),
                                               QStringLiteral("[日]"), QStringLiteral("年度")},
                                              Qt::ClickFocus, [&] { ++changes; });
    EXPECT_EQ(date.year->minimum(), 89);
    EXPECT_EQ(date.year->maximum(), 199);
    EXPECT_EQ(std::pair(date.month->minimum(), date.month->maximum()), std::pair(1, 12));
    EXPECT_EQ(std::pair(date.day->minimum(), date.day->maximum()), std::pair(1, 31));
    EXPECT_EQ(date.year->toolTip(), QStringLiteral("年度"));
    EXPECT_TRUE(date.month->toolTip().isEmpty());
    for (QSpinBox* s : {date.year, date.month, date.day}) {
        EXPECT_FALSE(s->keyboardTracking());
        EXPECT_EQ(s->focusPolicy(), Qt::ClickFocus);
    }
    EXPECT_EQ(row->count(), 6);  // each box after its label

    date.show(115, 12, 26);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(date.year->value(), 115);
    EXPECT_EQ(date.day->value(), 26);
    date.month->setValue(11);
    EXPECT_EQ(changes, 1);

    std::unique_ptr<QSpinBox> alone(fullYearSpinner());
    EXPECT_EQ(std::pair(alone->minimum(), alone->maximum()),
              std::pair(text::kFirstFullRocYear, text::kLastFullRocYear));
}

// A class list whose closed box shows a column of the caller's opened as an empty strip:
// the popup was measured by that column's rows, and a hidden column's rows measure nothing.
TEST(WindowParts, AClassListOpensWithRoomForItsClasses) {
    std::vector<ListedClass> rows;
    for (int i = 1; i <= 5; ++i) {
        const QString code = QStringLiteral("3031%1").arg(i);
        rows.push_back({code, QStringLiteral("資訊三%1").arg(i), code + QStringLiteral(" 資訊")});
    }
    std::unique_ptr<QComboBox> box(classList(rows));
    box->show();
    box->showPopup();
    auto* view = qobject_cast<QTableView*>(box->view());
    ASSERT_NE(view, nullptr);
    QWidget* popup = view->parentWidget();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_GE(popup->height(), 5 * view->rowHeight(0));
    box->hidePopup();
}

TEST(WindowParts, TheCodeDropDownListsCodeAndNameAndShowsItsChosenColumn) {
    struct Case {
        const char* what;
        std::vector<QStringList> rows;
        int shown;
        QString shownText;
    } cases[] = {
        {"code shown", {{"T0001", "陳志明"}, {"T0002", "林美惠"}}, 0, QStringLiteral("T0001")},
        {"name shown", {{"01", "班長"}}, 1, QStringLiteral("班長")},
        {"a column of the caller's",
         {{"303", "資訊三甲", "30311 資訊三甲"}},
         2,
         QStringLiteral("30311 資訊三甲")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<QComboBox> box(codeDropDown(c.rows, c.shown));
        EXPECT_EQ(box->count(), int(c.rows.size()));
        EXPECT_EQ(box->currentText(), c.shownText);
        auto* view = qobject_cast<QTableView*>(box->view());
        ASSERT_NE(view, nullptr);
        EXPECT_FALSE(view->showGrid());
        EXPECT_EQ(view->selectionBehavior(), QAbstractItemView::SelectRows);
        EXPECT_FALSE(view->isColumnHidden(0));
        EXPECT_FALSE(view->isColumnHidden(1));
        if (box->model()->columnCount() > 2) {
            EXPECT_EQ(view->columnWidth(2), 0);  // the caller's column is not listed
        }
    }

    std::unique_ptr<QComboBox> classes(classList(
        {{QStringLiteral("30311"), QStringLiteral("資訊三甲"), QStringLiteral("311 資訊三甲")}}));
    EXPECT_EQ(classes->currentText(), QStringLiteral("311 資訊三甲"));
    EXPECT_EQ(classes->focusPolicy(), Qt::ClickFocus);
    EXPECT_EQ(classes->model()->columnCount(), 3);
    std::unique_ptr<QComboBox> none(classList({}));
    EXPECT_EQ(none->model()->columnCount(), 3);
    EXPECT_EQ(none->count(), 0);
}

TEST(WindowParts, TheClassBoxAndTheClassSteps) {
    QWidget form;
    auto* row = new QHBoxLayout(&form);
    std::unique_ptr<QLineEdit> box(classBox(&form, u"!!!!!", QStringLiteral("科別3碼"), nullptr));
    EXPECT_EQ(box->inputMask(), qtInputMask(u"!!!!!", MaskPositions::Optional));
    EXPECT_EQ(box->toolTip(), QStringLiteral("科別3碼"));
    EXPECT_FALSE(box->testAttribute(Qt::WA_InputMethodEnabled));

    std::vector<QString> pressed;
    const ClassSteps steps = addClassSteps(
        row, &form, QStringLiteral("向前一個班級"), QStringLiteral("向後一個班級"),
        [&] { pressed.push_back(QStringLiteral("previous")); },
        [&] { pressed.push_back(QStringLiteral("next")); });
    EXPECT_EQ(steps.previous->toolTip(), QStringLiteral("向前一個班級"));
    EXPECT_EQ(steps.next->toolTip(), QStringLiteral("向後一個班級"));
    steps.next->click();
    steps.previous->click();
    EXPECT_EQ(pressed, (std::vector<QString>{QStringLiteral("next"), QStringLiteral("previous")}));
}

// A form that only its exit button closes.
class ExitOnlyForm : public QWidget {
  public:
    ExitOnlyForm() { setUpEntryWindow(this, QStringLiteral("缺曠課登錄作業")); }
    int exits = 0;
    bool closing = false;

  protected:
    void closeEvent(QCloseEvent* event) override {
        if (allowClose(event, closing, [this] { ++exits; })) {
            QWidget::closeEvent(event);
        }
    }
};

TEST(WindowParts, AWindowClosesOnlyThroughItsExitAndTheProgramsCloseRunsTheExitOnce) {
    ExitOnlyForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("缺曠課登錄作業"));
    EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(form.property(kFormClosableProperty), QVariant(false));
    EXPECT_EQ(form.property(kFormCentredProperty), QVariant(true));
    form.show();

    QCloseEvent asked;
    asked.setAccepted(true);
    QCoreApplication::sendEvent(&form, &asked);  // sent by hand: not spontaneous
    EXPECT_TRUE(asked.isAccepted());
    EXPECT_EQ(form.exits, 1);  // the program's close: the exit runs first
    form.closing = false;
    form.exits = 0;

    // The person's close through the window system: refused, nothing run.
    QCloseEvent spontaneous;
    QSpontaneKeyEvent::setSpontaneous(&spontaneous);  // as the window system sends it
    QCoreApplication::instance()->notify(&form, &spontaneous);
    EXPECT_FALSE(spontaneous.isAccepted());
    EXPECT_EQ(form.exits, 0);

    // The program closes it twice: the exit runs once.
    EXPECT_TRUE(form.close());
    form.show();
    EXPECT_TRUE(form.close());
    EXPECT_EQ(form.exits, 1);
}

}  // namespace
}  // namespace lumhold::lib
