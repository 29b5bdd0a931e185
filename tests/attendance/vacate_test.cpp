// The leave form on a small school: the cell rule for every kind, the records made for a
// span without any (weekends and a month end among its days), the rewrite of the records
// found, the refusals, the tallies over `dspabs`, the look-ups by class, seat and number,
// and the options kept in the settings file; what a run wrote is read back with
// python3-dbfread.
#include "attendance/vacate.h"

#include "attendance/pedit.h"
#include "dbf_reader.h"
#include "lib/settings.h"
#include "school_fixture.h"
#include "settings_file.h"

#include <QJsonObject>

#include <gtest/gtest.h>

namespace lumhold::attendance {
namespace {

using testing::kClassA;
using testing::kClassB;
using testing::studentOf;

// A leave kind keeps the first letter of a stored mark and replaces the second: "AD" with Official
// becomes "AF". A blank cell changes only with `fill`, where it counts as "A ". Cancel drops the
// second letter, or the whole mark when `cancelMarks` is set, and then `fill` adds nothing. An
// empty text is treated like a blank cell.
TEST(LeaveCell, EveryKindOnTheStoredCodes) {
    using K = LeaveKind;
    struct Case {
        const char* cell;
        K kind;
        bool fill;
        bool cancelMarks;
        const char* expected;
    };
    const Case cases[] = {
        {"A ", K::Personal, false, false, "AD"}, {"B ", K::Sick, false, false, "BC"},
        {"AD", K::Official, false, false, "AF"}, {"AC", K::Cancel, false, false, "A "},
        {"BE", K::Cancel, true, false, "B "},    {"D ", K::Other, false, false, "DG"},
        {"DC", K::Cancel, false, false, "D "},   {"BG", K::Bereavement, true, true, "BE"},
        {"  ", K::Sick, true, false, "AC"},      {"  ", K::Sick, false, false, "  "},
        {"  ", K::Cancel, true, false, "A "},    {"  ", K::Cancel, false, false, "  "},
        {"AC", K::Cancel, false, true, "  "},    {"B ", K::Cancel, true, true, "  "},
        {"  ", K::Cancel, true, true, "  "},     {"A ", K::Sick, false, true, "AC"},
        {"", K::Official, true, false, "AF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "'" << c.cell << "' kind " << static_cast<int>(c.kind)
                                          << " fill " << c.fill << " cancel " << c.cancelMarks);
        EXPECT_EQ(leaveCell(c.cell, c.kind, c.fill, c.cancelMarks), QByteArray(c.expected));
    }
    // Every leave kind keeps the stored mark's letter and writes its own second letter.
    const char letters[] = {'C', 'D', 'E', 'F', 'G'};
    // The cast ties the numbers 1 to 5 to the order of `letters`, so reordering the enumeration
    // breaks this loop. Cancel is not among them because it writes no letter.
    for (int k = 1; k <= 5; ++k) {
        for (const char* code : {"A ", "B ", "AC", "BF", "D ", "DE"}) {
            for (bool fill : {false, true}) {
                // `cancelMarks` is on throughout to show that it has no effect on a leave kind.
                // Nor has `fill` here, since none of the codes is blank: "BF" with kind 1 gives
                // "BC" either way.
                const QByteArray got = leaveCell(code, static_cast<K>(k), fill, true);
                EXPECT_EQ(got, QByteArray(1, code[0]) + letters[k - 1]) << code << k;
            }
        }
    }
}

// The helpers are public because the cases of the refusal test call `span` through a plain
// `VacateTest&`, which C++ does not allow for protected members from the derived class of a test.
class VacateTest : public testing::SchoolFixture {
  public:
    void SetUp() override {
        SchoolFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // The form reads its options when it opens, so the settings have to be in the file before
        // that. Tests that need other values write them again before calling `open`.
        testing::writeEntrySettings(1, {{"s_vac_ful", 1}, {"s_a_cancel", 0}});
    }
    // A failed open is recorded as a test failure and gives a null pointer, so that callers can
    // stop instead of using a form that isn't there.
    std::unique_ptr<LeaveForm> open() {
        auto f = LeaveForm::open(*ws_, ui_);
        EXPECT_TRUE(f.ok()) << f.status().toString().toStdString();
        return f.ok() ? std::move(*f) : nullptr;
    }
    // The form with student 1 of class A chosen through the class and seat boxes.
    std::unique_ptr<LeaveForm> openOnStudent() {
        // The class has to be chosen before the seat, because the seat is looked up within the
        // class. The typed "1" finds the stored seat "01 ".
        auto f = open();
        if (f == nullptr) {
            return f;
        }
        EXPECT_TRUE(f->leaveClassBox("30111").ok());
        EXPECT_TRUE(f->leaveSeatBox("1").ok());
        EXPECT_TRUE(f->student().has_value());
        return f;
    }
    // The form opens with the whole day chosen, so that is switched off before the periods are
    // set. When the span is filled, `p1` applies to the first day and `p2` to the last; the days
    // between are taken whole.
    void span(LeaveForm& f, const QDate& from, const QDate& to, int p1, int p2) {
        f.setStart(RocDay::of(from));
        f.setEnd(RocDay::of(to));
        f.setWholeDay(false);
        f.setPeriods(p1, p2);
    }
    QByteArray s1() { return studentOf(kClassA, 1).toLatin1(); }
    // The thirteen codes of the record of a date, joined with "|".
    QString codesOf(const QDate& d, const QByteArray& klass = kClassA, const QByteArray& seat = "01 ") {
        // Periods 1 to 9 come first, then the four slots. Each code takes two characters and a
        // bar, so the code with index i starts at character 3 * i. The record is found by date,
        // class and seat together.
        QStringList out;
        for (int p = 1; p <= 9; ++p) {
            out << QString::fromLatin1(code(d, klass, seat, data::absence::periodField(p)));
        }
        for (const char* s : {"ab_sega", "ab_segb", "ab_segc", "ab_segd"}) {
            out << QString::fromLatin1(code(d, klass, seat, QString::fromLatin1(s)));
        }
        return out.join(QLatin1Char('|'));
    }
};

TEST_F(VacateTest, OpensOnYesterdayWithTheWholeDayAndTheOptionsOfTheSettingsFile) {
    testing::writeEntrySettings(1, {{"s_pind", 7}, {"s_abs_c", 0}, {"s_a_cancel", 1}});
    auto f = open();
    ASSERT_NE(f, nullptr);
    // Years count from 1911, so 2026 is 115. The fixture's day is one day later, 6 October.
    EXPECT_EQ(f->start(), (RocDay{115, 10, 5}));
    EXPECT_EQ(f->end(), (RocDay{115, 10, 5}));
    EXPECT_EQ(f->firstPeriod(), 1);
    // The last period comes from `s_pind`, set to 7 above, and not from the nine period fields of
    // a record.
    EXPECT_EQ(f->lastPeriod(), 7);
    EXPECT_TRUE(f->wholeDay());
    EXPECT_FALSE(f->kind().has_value());
    EXPECT_EQ(f->slotBoxes(), (std::array<bool, 4>{true, true, false, true}));
    EXPECT_TRUE(f->cancelMarks());
    EXPECT_TRUE(f->fillSpan());
    // The running classes of the term only.
    std::vector<QByteArray> codes;
    for (const GridClass& k : f->classes()) {
        codes.push_back(k.class5);
    }
    // Class 30113 is missing here, although the rebuild of the work table does give it a row: the
    // form leaves out classes that are not running.
    EXPECT_EQ(codes, (std::vector<QByteArray>{"30111", "30112", "30121"}));
}

TEST_F(VacateTest, MissingOptionsTakeTheirDefaultsAndTheSlotChoiceIsSharedWithTheEditor) {
    // This replaces the whole settings file, so the values written by SetUp are gone and all
    // options but `s_pind` are really missing.
    testing::writeSettings({{"s_pind", 8}});
    auto f = open();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->fillSpan());
    EXPECT_FALSE(f->cancelMarks());
    auto saved = lib::readSettings();
    ASSERT_TRUE(saved.ok());
    // Opening the form already writes the slot choice and `s_a_cancel` back with their defaults.
    // `s_vac_ful` is treated differently and stays out of the file until it is set.
    for (const char* name : {"s_abs_a", "s_abs_b", "s_abs_c", "s_abs_d", "s_a_cancel"}) {
        EXPECT_TRUE(saved->number(QString::fromLatin1(name)).has_value()) << name;
    }
    EXPECT_FALSE(saved->contains("s_vac_ful"));  // saved with the next change
    ASSERT_TRUE(f->setSlot(1, false).ok());
    ASSERT_TRUE(f->setFillSpan(false).ok());
    // `saved` is a copy taken earlier, so the file has to be read again to see the changes. Both
    // setters have stored their value by the time they return.
    saved = lib::readSettings();
    EXPECT_EQ(saved->number("s_abs_b"), 0.0);
    EXPECT_EQ(saved->number("s_vac_ful"), 0.0);
    // The personal editor reads the same choice.
    auto e = PersonalEditor::open(*ws_, ui_, {kClassA, s1(), "01 ", QStringLiteral("x")});
    ASSERT_TRUE(e.ok());
    EXPECT_EQ((*e)->slotOptions(), (std::array<bool, 4>{true, false, true, true}));
}

TEST_F(VacateTest, ASpanWithoutRecordsGetsOneRecordPerCalendarDay) {
    LUMHOLD_NEED_PYTHON_MODULE("dbfread");
    // Friday 10-30 to Monday 11-02: a weekend and a month end.
    const QDate from(2026, 10, 30), to(2026, 11, 2);
    struct Case {
        bool fill;
        std::vector<QString> days;  // the codes of each day, in date order
    };
    const QString ad = QStringLiteral("AD");
    // With filling on, the first day runs from period 3 to 8, the days between from 1 to 8 and the
    // last from 1 to 5. With it off, periods 3 to 5 are marked on every day. Slots c and d stay
    // blank because they are switched off in the settings.
    const Case cases[] = {
        {true,
         {"  |  |AD|AD|AD|AD|AD|AD|  |AD|AD|  |  ", "AD|AD|AD|AD|AD|AD|AD|AD|  |AD|AD|  |  ",
          "AD|AD|AD|AD|AD|AD|AD|AD|  |AD|AD|  |  ", "AD|AD|AD|AD|AD|  |  |  |  |AD|AD|  |  "}},
        {false,
         {"  |  |AD|AD|AD|  |  |  |  |AD|AD|  |  ", "  |  |AD|AD|AD|  |  |  |  |AD|AD|  |  ",
          "  |  |AD|AD|AD|  |  |  |  |AD|AD|  |  ", "  |  |AD|AD|AD|  |  |  |  |AD|AD|  |  "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fill);
        // Records left from the first case would be found by the second, which would then rewrite
        // them without asking and create none.
        clearAbsence();
        testing::writeEntrySettings(1, {{"s_abs_c", 0}, {"s_abs_d", 0}, {"s_vac_ful", c.fill ? 1. : 0.}});
        auto f = openOnStudent();
        ASSERT_NE(f, nullptr);
        span(*f, from, to, 3, 5);
        f->chooseKind(LeaveKind::Personal);
        // Messages from opening the form and choosing the student are dropped, so the list below
        // holds those of the run alone.
        ui_.calls.clear();
        auto r = f->run();
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r->created, 4u);
        EXPECT_EQ(ui_.messageTexts(), (QStringList{vacateText::kAskCreate, vacateText::kDone}));
        int i = 0;
        for (QDate d = from; d <= to; d = d.addDays(1), ++i) {
            EXPECT_EQ(codesOf(d), c.days[static_cast<std::size_t>(i)]) << d.toString().toStdString();
        }
        // The file is read by an independent reader, which checks what is on disk and not what the
        // form holds in memory. The indexes used below rely on the records being appended in date
        // order.
        const QJsonArray rows = testing::readDbf(data_, "absence");
        ASSERT_EQ(rows.size(), 4);
        EXPECT_EQ(rows[1].toObject()["AB_DATE"].toString(), QStringLiteral("2026-10-31"));
        EXPECT_EQ(rows[3].toObject()["AB_DATE"].toString(), QStringLiteral("2026-11-02"));
        for (const QJsonValue& v : rows) {
            EXPECT_EQ(v.toObject()["AB_STNO"].toString(), QString::fromLatin1(s1()));
            EXPECT_EQ(v.toObject()["AB_CLNO"].toString(), QStringLiteral("30111"));
            EXPECT_EQ(v.toObject()["AB_NO"].toString(), QStringLiteral("01"));
            EXPECT_EQ(v.toObject()["AB_SEG4"].toString(), ad);
        }
    }
}

TEST_F(VacateTest, OnlyTheStoredRecordsOfTheSpanAreRewrittenUnderAnyClassOrSeat) {
    const QDate d1(2026, 10, 1), d2(2026, 10, 2), d3(2026, 10, 5);
    addAbsence({d1, kClassA, "01 ", s1(), {{"ab_seg1", "A "}, {"ab_seg2", "B "}, {"ab_seg9", "A "}}});
    addAbsence({d3, kClassB, "07 ", s1(), {{"ab_seg8", "AD"}, {"ab_sega", "A "}}});
    addAbsence({d2, kClassA, "02 ", studentOf(kClassA, 2).toLatin1(), {{"ab_seg1", "A "}}});
    // With filling off, blank cells stay blank, and slot b is left out. The one slot that changes
    // is therefore slot a of the third day, which already holds a mark.
    testing::writeEntrySettings(1, {{"s_vac_ful", 0}, {"s_abs_b", 0}});
    auto f = openOnStudent();
    span(*f, d1, d3, 2, 8);
    f->leaveKindNumber(1);
    EXPECT_EQ(f->kindText(), QStringLiteral("病假"));
    f->leaveKindNumber(7);  // no kind of that number: the choice stays
    EXPECT_EQ(f->kind(), LeaveKind::Sick);
    auto r = f->run();
    ASSERT_TRUE(r.ok());
    // One record in the span is enough to skip the question and the creation. 2 October has no
    // record of this student and doesn't get one.
    EXPECT_EQ(r->created, 0u);
    EXPECT_EQ(ui_.messageTexts(), QStringList{vacateText::kDone});
    // From period 2 on the first day; period 9 lies past s_pind.
    EXPECT_EQ(codesOf(d1), QStringLiteral("A |BC|  |  |  |  |  |  |A |  |  |  |  "));
    // The record is found by student number and date, although it is stored under another class
    // and seat. Its "AD" in period 8 becomes "AC": a new leave replaces an earlier one.
    EXPECT_EQ(codesOf(d3, kClassB, "07 "), QStringLiteral("  |  |  |  |  |  |  |AC|  |AC|  |  |  "));
    EXPECT_EQ(codesOf(d2, kClassA, "02 "), QStringLiteral("A |  |  |  |  |  |  |  |  |  |  |  |  "));
    EXPECT_EQ(absenceRows().size(), 3u);
}

TEST_F(VacateTest, CancelGivesBackPlainMarksOrEmptiesThemWithTheMarks) {
    const QDate d(2026, 10, 1);
    struct Case {
        bool cancelMarks;
        bool fill;
        QString expected;
    };
    // The record starts with marks in periods 1 and 2 and slots a and b. Without filling, those
    // are the cells that change. With it, the blank periods up to 8 and slots c and d become "A ",
    // while period 9 lies outside the span and stays blank.
    const Case cases[] = {
        {false, false, "A |BE|  |  |  |  |  |  |  |A |A |  |  "},
        {false, true, "A |BE|A |A |A |A |A |A |  |A |A |A |A "},
        {true, true, "  |  |  |  |  |  |  |  |  |  |  |  |  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        clearAbsence();
        addAbsence({d, kClassA, "01 ", s1(),
                    {{"ab_seg1", "AC"}, {"ab_seg2", "BE"}, {"ab_sega", "AF"}, {"ab_segb", "A "}}});
        testing::writeEntrySettings(
            1, {{"s_a_cancel", c.cancelMarks ? 1. : 0.}, {"s_vac_ful", c.fill ? 1. : 0.}});
        auto f = openOnStudent();
        span(*f, d, d, 1, 8);
        f->chooseKind(LeaveKind::Cancel);
        ASSERT_TRUE(f->run().ok());
        // "BE" keeps its late mark; cancelled with the marks, every cell is empty.
        QString expected = c.expected;
        // The table still shows the stored "BE" for period 2. Its code starts at character 3,
        // after "A " and a bar, and is replaced here by the plain "B " that cancelling leaves.
        if (!c.cancelMarks) {
            expected.replace(3, 2, QStringLiteral("B "));
        }
        EXPECT_EQ(codesOf(d), expected);
    }
    // With the marks, on a span without records and Yes: the records made end empty.
    clearAbsence();
    testing::writeEntrySettings(1, {{"s_a_cancel", 1}});
    auto f = openOnStudent();
    span(*f, d, d.addDays(1), 1, 8);
    f->chooseKind(LeaveKind::Cancel);
    auto r = f->run();
    // The records are created and then emptied, but they are not removed: the blanks compared
    // below come from a stored record.
    EXPECT_EQ(r->created, 2u);
    EXPECT_EQ(codesOf(d.addDays(1)), QStringLiteral("  |  |  |  |  |  |  |  |  |  |  |  |  "));
}

// The periods from 5 to 2 are an empty range, so the mark in period 3 stays as it is. The run is
// not refused, since the order is checked for dates and not for periods. The slots don't depend on
// the periods and are all filled, as filling is on.
TEST_F(VacateTest, AOneDaySpanWithTheFirstPeriodPastTheLastChangesOnlyTheSlots) {
    const QDate d(2026, 10, 1);
    addAbsence({d, kClassA, "01 ", s1(), {{"ab_seg3", "A "}, {"ab_segd", "A "}}});
    auto f = openOnStudent();
    span(*f, d, d, 5, 2);
    f->chooseKind(LeaveKind::Official);
    ASSERT_TRUE(f->run().ok());
    EXPECT_EQ(codesOf(d), QStringLiteral("  |  |A |  |  |  |  |  |  |AF|AF|AF|AF"));
}

TEST_F(VacateTest, RefusalsWriteNothing) {
    struct Case {
        const char* name;
        // Brings a new form to the point where one thing is wrong. It also receives the fixture,
        // for `span`. Each case meets the conditions of the cases before it, so the expected
        // message also shows the order of the checks.
        std::function<void(VacateTest&, LeaveForm&)> set;
        QString message;
    };
    const QDate d(2026, 10, 1);
    const Case cases[] = {
        {"no class", [](VacateTest&, LeaveForm&) {}, vacateText::kNoClass},
        {"no student", [](VacateTest&, LeaveForm& f) { ASSERT_TRUE(f.chooseClass(0).ok()); },
         vacateText::kNoStudent},
        {"no kind",
         [](VacateTest&, LeaveForm& f) {
             ASSERT_TRUE(f.chooseClass(0).ok());
             ASSERT_TRUE(f.chooseStudent(0).ok());
         },
         vacateText::kNoKind},
        {"end before start",
         [d](VacateTest& t, LeaveForm& f) {
             ASSERT_TRUE(f.chooseClass(0).ok());
             ASSERT_TRUE(f.chooseStudent(0).ok());
             f.chooseKind(LeaveKind::Sick);
             t.span(f, d, d.addDays(-1), 1, 8);
         },
         vacateText::kEndBeforeStart},
        {"no such date",
         [](VacateTest&, LeaveForm& f) {
             ASSERT_TRUE(f.chooseClass(0).ok());
             ASSERT_TRUE(f.chooseStudent(0).ok());
             f.chooseKind(LeaveKind::Sick);
             // The setter accepts 30 February as three numbers. The date is checked when the form
             // is run.
             f.setStart({115, 2, 30});
         },
         vacateText::kBadStart},
        {"period 0",
         [d](VacateTest& t, LeaveForm& f) {
             ASSERT_TRUE(f.chooseClass(0).ok());
             ASSERT_TRUE(f.chooseStudent(0).ok());
             f.chooseKind(LeaveKind::Sick);
             t.span(f, d, d, 0, 8);
         },
         vacateText::kZeroPeriod},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto f = open();
        ASSERT_NE(f, nullptr);
        c.set(*this, *f);
        ui_.calls.clear();
        auto r = f->run();
        // A refusal is a successful result with `wrote` false and a stop box. An error status is
        // not used for wrong entries.
        ASSERT_TRUE(r.ok());
        EXPECT_FALSE(r->wrote);
        EXPECT_EQ(ui_.messageTexts(), QStringList{c.message});
        EXPECT_EQ(ui_.messages()[0].icon, lib::Icon::Stop);
    }
    EXPECT_TRUE(absenceRows().empty());
    // No to the question: nothing is made.
    auto f = openOnStudent();
    f->chooseKind(LeaveKind::Sick);
    // The answer has to be queued before the run, because the question is asked within it. The
    // span is the one the form opened with, for which no record exists.
    ui_.answers = {lib::Answer::No};
    ASSERT_TRUE(f->run().ok());
    EXPECT_TRUE(absenceRows().empty());
}

TEST_F(VacateTest, TalliesCountTheListedRecordsOfTheStudent) {
    testing::writeEntrySettings(1, {{"s_pind", 7}});
    addAbsence({QDate(2026, 10, 1), kClassA, "01 ", s1(),
                {{"ab_seg1", "A "}, {"ab_seg2", "B "}, {"ab_seg3", "AC"}, {"ab_seg4", "BD"},
                 {"ab_seg5", "AE"}, {"ab_seg6", "AF"}, {"ab_seg7", "AG"}, {"ab_seg8", "A "},
                 {"ab_sega", "A "}, {"ab_segb", "AC"}}});
    addAbsence({QDate(2026, 9, 30), kClassB, "07 ", s1(), {{"ab_seg1", "A "}, {"ab_segd", "A "}}});
    addAbsence({QDate(2026, 9, 30), kClassA, "02 ", studentOf(kClassA, 2).toLatin1(),
                {{"ab_seg1", "A "}}});
    auto f = openOnStudent();
    ASSERT_EQ(f->rows().size(), 2u);
    EXPECT_EQ(f->rows()[0].date, QDate(2026, 9, 30));  // date order
    EXPECT_EQ(f->rows()[1].words[0], QStringLiteral("曠"));
    EXPECT_EQ(f->rows()[1].words[9], QStringLiteral("×"));
    EXPECT_EQ(f->rows()[1].words[10], QStringLiteral("病"));
    LeaveTallies expected;
    // Period 1 of both records counts, the one stored under class B included, which makes 2. A
    // late mark with leave, such as "BD", counts as that leave and not as late, and "AG" adds to
    // no tally.
    expected.absent = 2;  // period 8 lies past s_pind
    expected.late = 1;
    expected.sick = 1;
    expected.personal = 1;
    expected.bereavement = 1;
    expected.official = 1;
    // Slots are counted apart from the periods and for plain "A " alone: slot a on 1 October and
    // slot d on 30 September. The "AC" in slot b therefore does not raise `sick` to 2.
    expected.slotsAbsent = {1, 0, 0, 1};
    EXPECT_EQ(f->tallies(), expected);
}

TEST_F(VacateTest, LookUpsByClassSeatAndNumber) {
    auto f = open();
    ASSERT_TRUE(f->leaveClassBox("30199").ok());
    EXPECT_EQ(ui_.messageTexts().last(), QStringLiteral("找不到班級代碼<93019>"));
    EXPECT_EQ(f->classIndex(), -1);
    ASSERT_TRUE(f->leaveClassBox("30112").ok());
    EXPECT_EQ(f->classText(), QStringLiteral("15301121 機一乙"));
    // The seat is padded to two digits and a blank before the search, which is the form the
    // message shows. The class stays chosen after a miss, so the next seat can be entered at once.
    ASSERT_TRUE(f->leaveSeatBox("9").ok());
    EXPECT_EQ(ui_.messageTexts().last(), QStringLiteral("找不到座號<09 >"));
    EXPECT_FALSE(f->student().has_value());
    ASSERT_TRUE(f->leaveSeatBox("2").ok());
    EXPECT_EQ(f->student()->number, studentOf(kClassB, 2).toLatin1());
    // The number box finds the class too.
    ASSERT_TRUE(f->leaveNumberBox(studentOf(kClassA, 105)).ok());
    EXPECT_EQ(f->classText(), QStringLiteral("15301111 機一甲"));
    // The student is in class A while class B was chosen, so the number box replaces the class as
    // well. A seat of three digits fills the field and has no trailing blank.
    EXPECT_EQ(f->student()->seat, QByteArray("105"));
    ui_.calls.clear();
    ASSERT_TRUE(f->leaveNumberBox("15S19999").ok());
    EXPECT_EQ(ui_.messageTexts(), QStringList{"找不到學號<15S19999>"});
}

TEST_F(VacateTest, ResetPutsTheDatesBackAndClearsTheStudentButKeepsTheList) {
    const QDate d(2026, 10, 1);
    auto f = openOnStudent();
    // The reset takes place at the end of a successful run, so it has to be switched on before
    // `run`.
    f->setReset(true);
    span(*f, d, d, 1, 2);
    f->chooseKind(LeaveKind::Sick);
    ASSERT_TRUE(f->run().ok());
    EXPECT_EQ(f->start(), (RocDay{115, 10, 5}));
    EXPECT_FALSE(f->student().has_value());
    EXPECT_EQ(f->classIndex(), -1);
    ASSERT_EQ(f->rows().size(), 1u);
    // Periods 1 and 2 of the one record give 2. The list and its tallies outlast the reset, so the
    // result of the run can still be seen with no student chosen.
    EXPECT_EQ(f->tallies().sick, 2);
    // Closing the form releases the view of the student's records.
    ASSERT_NE(ws_->cursor(u"dspabs"), nullptr);
    // This destroys the form through its `unique_ptr` and has nothing to do with the form's own
    // reset option.
    f.reset();
    EXPECT_EQ(ws_->cursor(u"dspabs"), nullptr);
}

}  // namespace
}  // namespace lumhold::attendance
