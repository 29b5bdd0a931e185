// The single-student day entry's logic on a small school: the box checks, the whole-day
// buttons with `s_pind` 7 and 9, "清除", the toggles, "新增" (one record per student and
// date, the record stored under a former class found), dates that do not exist, and the
// older class-mark selector's list; and its window under a display: codes typed with the
// keyboard, a refused code keeping the person in its box, the buttons. Records are read
// back with python3-dbfread.
#include "attendance/studentday.h"
#include "attendance/studentday_window.h"
#include "basedata/classroster_form.h"

#include "dbf_reader.h"
#include "school_fixture.h"

#include <QApplication>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace lumhold::attendance {
namespace {

using testing::AbsenceRow;
using testing::kClassA;
using testing::kClassB;
using testing::kYesterday;
using text::Result;

constexpr int kSlot = data::absence::kPeriodCount;  // the first slot box, 早修

class StudentDayTest : public testing::SchoolFixture {
  protected:
    std::unique_ptr<StudentDay> openForm(int sPind = 8) {
        pind_ = sPind;
        auto f = StudentDay::open(*ws_, ui_, [this] { return Result<int>(pind_); });
        EXPECT_TRUE(f.ok()) << f.status().toString().toStdString();
        return f.ok() ? std::move(*f) : nullptr;
    }
    // Opened with every class of the term marked "A": class A listed first, its first
    // seat current.
    std::unique_ptr<StudentDay> openOnA(int sPind = 8) {
        auto f = openForm(sPind);
        if (f != nullptr) {
            EXPECT_TRUE(f->selector().markAll().ok());
            EXPECT_TRUE(f->classChanged().ok());
            EXPECT_EQ(f->listedClass5(), kClassA);
        }
        return f;
    }
    AbsenceRow storedA(int seat, std::map<QString, QByteArray> codes,
                       const QByteArray& class5 = kClassA) {
        return {kYesterday, class5,
                QStringLiteral("%1 ").arg(seat, 2, 10, QLatin1Char('0')).toLatin1(),
                testing::studentOf(kClassA, seat).toLatin1(), std::move(codes)};
    }
    // The live records of seat 1 of class A, read by python3-dbfread.
    std::vector<QJsonObject> recordsOfFirstStudent() {
        std::vector<QJsonObject> out;
        for (const QJsonValue& v : testing::readDbf(data_, "absence")) {
            if (v.toObject()["AB_STNO"].toString() == testing::studentOf(kClassA, 1)) {
                out.push_back(v.toObject());
            }
        }
        return out;
    }
    int pind_ = 8;
};

TEST(StudentDayBoxes, EachBoxTakesOnlyItsCodes) {
    struct Case {
        int box;
        const char* typed;
        const char* refusal;  // nullptr: accepted
        const char* stored;
    };
    const Case cases[] = {
        {3, "BC", nullptr, "BC"},
        {3, "A", nullptr, "A "},
        {0, "B", nullptr, "B "},
        {0, "", nullptr, "  "},
        {0, " A", "首碼不可為空白", ""},
        {0, "C", "首碼必需為A或B", ""},
        {0, "CA", "首碼必需為A或B", ""},
        {0, "AB", "末碼必需為C,D,E,F,G", ""},
        {0, "AH", "末碼必需為C,D,E,F,G", ""},
        {8, "AG", nullptr, "AG"},
        {kSlot + 1, "BC", "首碼必需為A", ""},
        {kSlot + 2, "A", nullptr, "A "},
        {kSlot, "AF", nullptr, "AF"},
        {kSlot + 3, "B", "首碼必需為A", ""},
        {kSlot, " A", "首碼不可為空白", ""},
        {kSlot, "AZ", "末碼必需為C,D,E,F,G", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.box) + " [" + c.typed + "]");
        const std::optional<QString> refused = refusalOf(c.box, QString::fromLatin1(c.typed));
        if (c.refusal == nullptr) {
            EXPECT_FALSE(refused.has_value()) << refused->toStdString();
            EXPECT_EQ(storedBoxCode(QString::fromLatin1(c.typed)), QByteArray(c.stored));
        } else {
            EXPECT_EQ(refused.value_or(QString()), QString::fromUtf8(c.refusal));
        }
    }
}

TEST_F(StudentDayTest, ARefusedCodeIsToldAndTheFieldKeepsItsCode) {
    addAbsence(storedA(1, {{"ab_seg4", "A "}, {"ab_segb", "AD"}}));
    auto f = openOnA();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->hasRecord());
    f->typeBox(3, QStringLiteral("bc"));
    EXPECT_EQ(f->boxText(3), QStringLiteral("BC"));
    ASSERT_TRUE(f->leaveBox(3).value());
    f->typeBox(kSlot + 1, QStringLiteral("BC"));
    ui_.calls.clear();
    EXPECT_FALSE(f->leaveBox(kSlot + 1).value());
    EXPECT_EQ(ui_.messages(),
              (std::vector<lib::Message>{{QStringLiteral("訊息視窗"), lib::Icon::Stop,
                                          lib::Buttons::Ok, QStringLiteral("首碼必需為A")}}));
    f->typeBox(kSlot + 2, QStringLiteral("A"));
    ASSERT_TRUE(f->leaveBox(kSlot + 2).value());
    const std::vector<QJsonObject> rs = recordsOfFirstStudent();
    ASSERT_EQ(rs.size(), 1u);
    EXPECT_EQ(rs[0]["AB_SEG4"].toString(), QStringLiteral("BC"));
    EXPECT_EQ(rs[0]["AB_SEGB"].toString(), QStringLiteral("AD"));  // kept
    EXPECT_EQ(rs[0]["AB_SEGC"].toString(), QStringLiteral("A"));   // "A " without its blank
}

TEST_F(StudentDayTest, WholeDayButtonsFollowThePeriodsADay) {
    const std::map<QString, QByteArray> before = {{"ab_seg2", "B "}, {"ab_seg3", "A "},
                                                  {"ab_seg8", "AE"}, {"ab_seg9", "A "},
                                                  {"ab_sega", "A "}, {"ab_segc", "AD"}};
    struct Case {
        int sPind;
        DayFill fill;
        const char* periods;  // ab_seg1 .. ab_seg9, two characters each, "__" for blank
        const char* extras;   // ab_sega .. ab_segd
    };
    const Case cases[] = {
        {7, DayFill::Absent, "A A A A A A A AEA ", "________"},
        {9, DayFill::Absent, "A A A A A A A A A ", "________"},
        {7, DayFill::Late, "B B B B B B B AEA ", "________"},
        {7, DayFill::Sick, "__ACAC________AEA ", "AC__AC__"},
        {9, DayFill::Official, "__AFAF________AFAF", "AF__AF__"},
        {9, DayFill::Other, "__AGAG________AGAG", "AG__AG__"},
        {12, DayFill::Personal, "__ADAD________ADAD", "AD__AD__"},  // at most period 9
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sPind) + " " + std::to_string(static_cast<int>(c.fill)));
        clearAbsence();
        addAbsence(storedA(1, before));
        ws_ = std::make_unique<engine::Workspace>(data_);
        auto f = openOnA(c.sPind);
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(f->fill(c.fill).ok());
        const std::vector<QJsonObject> rs = recordsOfFirstStudent();
        ASSERT_EQ(rs.size(), 1u);
        const QString periods = QString::fromLatin1(c.periods).replace(u'_', u' ');
        const QString extras = QString::fromLatin1(c.extras).replace(u'_', u' ');
        for (int p = 1; p <= 9; ++p) {
            EXPECT_EQ(rs[0][QStringLiteral("AB_SEG%1").arg(p)].toString(),
                      periods.mid((p - 1) * 2, 2).trimmed())
                << p;
        }
        for (int s = 0; s < 4; ++s) {
            EXPECT_EQ(rs[0][QStringLiteral("AB_SEG") + QChar(u'A' + s)].toString(),
                      extras.mid(s * 2, 2).trimmed())
                << s;
        }
        EXPECT_TRUE(f->exit().ok());
    }
}

TEST_F(StudentDayTest, ClearKeepsPeriodNineAndTogglesFlipOneBox) {
    addAbsence(
        storedA(1, {{"ab_seg1", "AC"}, {"ab_seg8", "B "}, {"ab_seg9", "A "}, {"ab_segd", "A "}}));
    auto f = openOnA();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->clear().ok());
    for (int box = 0; box < kCodeBoxes; ++box) {
        EXPECT_EQ(f->codes()[static_cast<std::size_t>(box)], box == 8 ? "A " : "  ") << box;
    }
    ASSERT_TRUE(f->toggle(4).ok());
    ASSERT_TRUE(f->toggle(8).ok());
    ASSERT_TRUE(f->toggle(kSlot).ok());
    const std::vector<QJsonObject> rs = recordsOfFirstStudent();
    ASSERT_EQ(rs.size(), 1u);
    EXPECT_EQ(rs[0]["AB_SEG5"].toString(), QStringLiteral("A"));
    EXPECT_EQ(rs[0]["AB_SEG9"].toString(), QString());
    EXPECT_EQ(rs[0]["AB_SEGA"].toString(), QStringLiteral("A"));
    EXPECT_EQ(rs[0]["AB_SEG1"].toString(), QString());
}

TEST_F(StudentDayTest, AddMakesOneRecordAndFindsTheOneOfAFormerClass) {
    auto f = openOnA();
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->hasRecord());
    // Without a record the boxes take nothing, the buttons change nothing.
    f->typeBox(0, QStringLiteral("A"));
    EXPECT_EQ(f->boxText(0), QString());
    ASSERT_TRUE(f->fill(DayFill::Absent).ok());
    EXPECT_TRUE(absenceRows().empty());

    ASSERT_TRUE(f->add().ok());
    ASSERT_TRUE(f->add().ok());
    EXPECT_TRUE(f->hasRecord());
    std::vector<QJsonObject> rs = recordsOfFirstStudent();
    ASSERT_EQ(rs.size(), 1u);
    EXPECT_EQ(rs[0]["AB_CLNO"].toString(), QString::fromLatin1(kClassA));
    EXPECT_EQ(rs[0]["AB_NO"].toString(), QStringLiteral("01"));
    EXPECT_EQ(rs[0]["AB_DATE"].toString(), QStringLiteral("2026-10-05"));

    // Seat 2's record of the day stored under his former class is his record.
    addAbsence(storedA(2, {{"ab_seg6", "A "}}, kClassB));
    ASSERT_TRUE(f->chooseStudent(1).ok());
    ASSERT_TRUE(f->hasRecord());
    EXPECT_EQ(f->boxText(5), QStringLiteral("A"));
    ASSERT_TRUE(f->add().ok());
    f->typeBox(0, QStringLiteral("B"));
    ASSERT_TRUE(f->leaveBox(0).value());
    EXPECT_EQ(absenceRows().size(), 2u);
    EXPECT_EQ(code(kYesterday, kClassB, "02 ", "ab_seg1"), "B ");
}

TEST_F(StudentDayTest, ADateThatDoesNotExistFindsAndMakesNothing) {
    addAbsence(storedA(1, {{"ab_seg1", "A "}}));
    auto f = openOnA();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->dateText(), QStringLiteral("15/10/05"));
    ASSERT_TRUE(f->hasRecord());
    ui_.calls.clear();
    ASSERT_TRUE(f->changeDate(115, 2, 29).ok());  // 2026 is a common year
    EXPECT_EQ(ui_.messageTexts(),
              QStringList{QStringLiteral("沒有 115/02/29 這一天，請重新選擇日期")});
    EXPECT_FALSE(f->hasRecord());
    EXPECT_TRUE(f->dateText().isEmpty());
    ASSERT_TRUE(f->add().ok());
    EXPECT_EQ(absenceRows().size(), 1u);
    // A real day without a record of the student shows empty boxes.
    ASSERT_TRUE(f->changeDate(115, 10, 7).ok());
    EXPECT_FALSE(f->hasRecord());
    ASSERT_TRUE(f->changeDate(115, 10, 5).ok());
    EXPECT_TRUE(f->hasRecord());
}

// Choosing another class listed its students but left the boxes on the former student's
// record, so codes typed beside the new class's first student went into another's record.
TEST_F(StudentDayTest, ChoosingAClassLeftTheFormerStudentsCodesInTheBoxes) {
    addAbsence(storedA(1, {{"ab_seg1", "A "}}));
    auto f = openOnA();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->hasRecord());
    Result<engine::Cursor*> classes = f->selector().classes();
    ASSERT_TRUE(classes.ok());
    ASSERT_TRUE((*classes)->next().ok());
    ASSERT_TRUE(f->classChanged().ok());
    EXPECT_EQ(f->listedClass5(), kClassB);
    EXPECT_EQ(f->currentStudent(), 0);
    EXPECT_FALSE(f->hasRecord());
    EXPECT_EQ(f->boxText(0), QString());
}

TEST_F(StudentDayTest, TheOlderSelectorListsTheTermsMarkedClasses) {
    auto f = openForm();
    ASSERT_NE(f, nullptr);
    // No class carries a mark: nothing listed, no student.
    EXPECT_TRUE(f->listedClass5().isEmpty());
    EXPECT_TRUE(f->students().empty());
    ASSERT_TRUE(f->add().ok());
    EXPECT_TRUE(absenceRows().empty());
    // "1" marks the first grade of every term; the list shows this term's marked classes.
    ASSERT_TRUE(f->selector().markGrade(1).ok());
    ASSERT_TRUE(f->classChanged().ok());
    EXPECT_EQ(f->listedClass5(), kClassA);
    ASSERT_EQ(f->students().size(), 6u);
    EXPECT_EQ(f->students()[0].seat, QByteArray("01 "));
    bool pastTermMarked = false;
    for (const engine::Record& r : school_->rows("class")) {
        if (r.view().field(u"cl_no") == "14301111") {
            pastTermMarked = r.view().field(u"cl_mark2") == "1";
        }
    }
    EXPECT_TRUE(pastTermMarked);
    // "消記" under the ticked box empties the list; unticked, every class of the term shows.
    ASSERT_TRUE(f->selector().clearMarks().ok());
    ASSERT_TRUE(f->classChanged().ok());
    EXPECT_TRUE(f->listedClass5().isEmpty());
    EXPECT_TRUE(f->students().empty());
    ASSERT_TRUE(f->selector().setTicked(false).ok());
    ASSERT_TRUE(f->classChanged().ok());
    EXPECT_EQ(f->listedClass5(), kClassA);
    Result<std::vector<engine::RecNo>> listed = f->selector().rows();
    ASSERT_TRUE(listed.ok());
    EXPECT_EQ(listed->size(), 4u);  // the idle class too
    ASSERT_TRUE(f->exit().ok());
    EXPECT_FALSE(ws_->cursor(u"class")->hasFilter());
}

TEST_F(StudentDayTest, TheWindowTakesCodesFromTheKeyboardAndKeepsARefusedOneInItsBox) {
    addAbsence(storedA(2, {{"ab_seg9", "A "}}));
    auto f = openForm();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->selector().markAll().ok());
    StudentDayWindow w(std::move(f));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("班級選課作業"));
    bool titled = false;
    for (QLabel* l : w.findChildren<QLabel*>()) {
        titled = titled || l->text() == QStringLiteral("[出缺作業]");
    }
    EXPECT_TRUE(titled);
    EXPECT_EQ(w.dateBoxes().year->value(), 115);
    EXPECT_EQ(w.dateBoxes().day->value(), 5);
    w.selector()->list()->redraw();
    StudentDay& logic = w.logic();
    EXPECT_EQ(logic.listedClass5(), kClassA);
    ASSERT_EQ(w.students()->model()->rowCount(), 6);
    EXPECT_EQ(w.students()->model()->headerData(3, Qt::Horizontal).toString(),
              QStringLiteral("姓    名"));
    // Seat 01 has no record: the boxes take nothing until "新增".
    EXPECT_TRUE(w.codeBox(0)->isReadOnly());
    EXPECT_FALSE(w.toggle(0)->isEnabled());
    w.addButton()->click();
    EXPECT_FALSE(w.codeBox(0)->isReadOnly());

    w.activateWindow();
    QApplication::setActiveWindow(&w);
    w.codeBox(0)->setFocus();
    QTest::keyClicks(w.codeBox(0), QStringLiteral("c"));
    ui_.calls.clear();
    QTest::keyClick(w.codeBox(0), Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(ui_.messageTexts(), QStringList{QStringLiteral("首碼必需為A或B")});
    EXPECT_EQ(QApplication::focusWidget(), w.codeBox(0));
    w.codeBox(0)->selectAll();
    QTest::keyClicks(w.codeBox(0), QStringLiteral("ae"));
    QTest::keyClick(w.codeBox(0), Qt::Key_Tab);
    EXPECT_EQ(code(kYesterday, kClassA, "01 ", "ab_seg1"), "AE");
    w.fillButton(DayFill::Absent)->click();
    EXPECT_EQ(code(kYesterday, kClassA, "01 ", "ab_seg8"), "A ");
    EXPECT_EQ(w.codeBox(7)->text(), QStringLiteral("A"));
    w.toggle(kSlot)->click();
    EXPECT_EQ(code(kYesterday, kClassA, "01 ", "ab_sega"), "A ");

    // The second student's record shows when he is chosen in the list.
    w.students()->setCurrentIndex(w.students()->model()->index(1, 1));
    EXPECT_EQ(logic.currentStudent(), 1);
    EXPECT_EQ(w.codeBox(8)->text(), QStringLiteral("A"));
    w.clearButton()->click();
    EXPECT_EQ(code(kYesterday, kClassA, "02 ", "ab_seg9"), "A ");
    // A double-click on a student opens the contact form on his number.
    QStringList contacted;
    basedata::setStudentFormOpener(
        [&contacted](const QString& number, QWidget*) { contacted << number; });
    emit w.students()->doubleClicked(w.students()->model()->index(1, 2));
    basedata::setStudentFormOpener({});
    EXPECT_EQ(contacted, QStringList{testing::studentOf(kClassA, 2)});
    w.exitButton()->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(ws_->cursor(u"class")->hasFilter());
}

}  // namespace
}  // namespace lumhold::attendance
