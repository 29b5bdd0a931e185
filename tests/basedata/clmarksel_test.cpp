// The class-mark selector on a real class table: what each button and the check box
// mark and list, for the current and the older variant, the key table of typed marks,
// the mark box of a run, and the limitation the selector leaves on the shared class
// table for the forms after it.
#include "basedata/clmarksel.h"
#include "basedata/clmarksel_widgets.h"
#include "data/catalog.h"
#include "data/classcode.h"
#include "lib/ui.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace lumhold::basedata {
namespace {

using engine::Cursor;
using engine::RecNo;

// A school of nine class rows: six of the term 115/1 (grades 1 to 3, one of them not
// running this semester), one of the second semester and two of last year.
struct ClassRow {
    const char* clNo;
    int numu;
    int numl;
    const char* mark;
};
const ClassRow kSchool[] = {
    {"15301111", 40, 39, " "},  // 1  grade 1, runs
    {"15301121", 38, 38, "B"},  // 2  grade 1, runs, marked
    {"15301131", 0, 30, "C"},   // 3  grade 1, marked, does not run in semester 1
    {"15301211", 45, 45, " "},  // 4  grade 2, runs
    {"15401211", 41, 40, "2"},  // 5  grade 2, another department, marked
    {"15301311", 44, 44, " "},  // 6  grade 3, runs
    {"15301312", 44, 43, "X"},  // 7  the second semester of the year
    {"14301111", 50, 50, "Y"},  // 8  last year, grade 1
    {"14301211", 30, 30, " "},  // 9  last year, grade 2
};
const data::Term kTerm{QStringLiteral("15"), QStringLiteral("1")};

class ClassMarkSelectorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(data::createMissingTables(dir_.path()).ok());
        ws_ = std::make_unique<engine::Workspace>(dir_.path());
        auto c = data::use(*ws_, u"class");
        ASSERT_TRUE(c.ok());
        for (const ClassRow& k : kSchool) {
            engine::Record r = (*c)->blankRecord();
            ASSERT_TRUE(r.setText(u"cl_no", k.clNo).ok());
            ASSERT_TRUE(r.setNumber(u"cl_numu", k.numu).ok());
            ASSERT_TRUE(r.setNumber(u"cl_numl", k.numl).ok());
            ASSERT_TRUE(r.setText(u"cl_mark2", k.mark).ok());
            ASSERT_TRUE((*c)->append(r).ok());
        }
    }

    std::unique_ptr<ClassMarkSelector> open(SelectorVariant v = SelectorVariant::Current) {
        auto s = ClassMarkSelector::open(*ws_, v, [this] { return term_; });
        EXPECT_TRUE(s.ok()) << s.status().message().toStdString();
        return s.ok() ? std::move(*s) : nullptr;
    }

    Cursor& classes() const { return *ws_->cursor(u"class"); }

    // The marks of rows 1 to 9, one character each.
    std::string marks() const {
        std::string out;
        for (RecNo n = 1; n <= classes().table().recordCount(); ++n) {
            out += classes().table().record(n).field(u"cl_mark2").toByteArray().toStdString();
        }
        return out;
    }
    // The class codes of rows, in the order given.
    static std::vector<std::string> codesOf(const Cursor& c, const std::vector<RecNo>& rows) {
        std::vector<std::string> out;
        for (RecNo n : rows) {
            out.push_back(c.table().record(n).field(u"cl_no").toByteArray().toStdString());
        }
        return out;
    }
    // What the list shows now.
    std::vector<std::string> shown(ClassMarkSelector& s) {
        auto rows = s.rows();
        EXPECT_TRUE(rows.ok());
        return codesOf(classes(), rows.ok() ? *rows : std::vector<RecNo>{});
    }
    std::string current() const {
        return classes().eof() ? std::string()
                               : classes().current().field(u"cl_no").toByteArray().toStdString();
    }

    QTemporaryDir dir_;
    std::unique_ptr<engine::Workspace> ws_;
    data::Term term_ = kTerm;
};

TEST_F(ClassMarkSelectorTest, OpeningListsTheMarkedClassesOfTheTermRunningOrNot) {
    auto s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->ticked());
    EXPECT_EQ(s->limit(), ClassLimit::Opening);
    EXPECT_EQ(shown(*s), (std::vector<std::string>{"15301121", "15301131", "15401211"}));
    EXPECT_EQ(current(), "15301121");
    EXPECT_EQ(marks(), " BC 2 XY ");
}

// Each control pressed once on the school as it starts: the list it leaves (in the
// `gradept` order: grade, department, class) and every mark of the table afterwards,
// those of other terms included.
struct ButtonCase {
    const char* name;
    SelectorVariant variant;
    // "tick", "untick", "clear", "1", "2", "3", "A"; "ticked-limit:" first sets the
    // ticked limitation as another form may have left it.
    std::vector<const char*> presses;
    std::vector<std::string> shown;
    const char* marks;
};
void PrintTo(const ButtonCase& c, std::ostream* os) {
    *os << c.name;
}

const ButtonCase kButtons[] = {
    {"Ticked", SelectorVariant::Current, {"tick"}, {"15301121", "15401211"}, " BC 2 XY "},
    {"Unticked",
     SelectorVariant::Current,
     {"untick"},
     {"15301111", "15301121", "15301211", "15401211", "15301311"},
     " BC 2 XY "},
    {"ClearListsEveryClassOfTheTermAndKeepsOtherTerms",
     SelectorVariant::Current,
     {"clear"},
     {"15301111", "15301121", "15301131", "15301211", "15401211", "15301311"},
     "      XY "},
    {"Grade1MarksOnlyRunningClasses",
     SelectorVariant::Current,
     {"1"},
     {"15301111", "15301121"},
     "11    XY "},
    {"Grade2", SelectorVariant::Current, {"2"}, {"15301211", "15401211"}, "   22 XY "},
    {"Grade3", SelectorVariant::Current, {"3"}, {"15301311"}, "     3XY "},
    {"AllRunning",
     SelectorVariant::Current,
     {"A"},
     {"15301111", "15301121", "15301211", "15401211", "15301311"},
     "AA AAAXY "},
    {"GradeWhileUntickedStillGivesTheTickedList",
     SelectorVariant::Current,
     {"untick", "1"},
     {"15301111", "15301121"},
     "11    XY "},
    {"UntickingAfterClearNarrowsToTheRunningClasses",
     SelectorVariant::Current,
     {"clear", "untick"},
     {"15301111", "15301121", "15301211", "15401211", "15301311"},
     "      XY "},
    {"OlderTickedHasNoRunningTest",
     SelectorVariant::Older,
     {"tick"},
     {"15301121", "15301131", "15401211"},
     " BC 2 XY "},
    {"OlderUntickedIsEveryClassOfTheTerm",
     SelectorVariant::Older,
     {"untick"},
     {"15301111", "15301121", "15301131", "15301211", "15401211", "15301311"},
     " BC 2 XY "},
    {"OlderClearBlanksOnlyWhatTheLimitationShows",
     SelectorVariant::Older,
     {"ticked-limit", "clear"},
     {},
     "  C   XY "},
    {"OlderGrade1MarksEveryTermWithoutClearing",
     SelectorVariant::Older,
     {"1"},
     {"15301111", "15301121", "15301131", "15401211"},
     "111 2 X1 "},
    {"OlderGrade2",
     SelectorVariant::Older,
     {"2"},
     {"15301121", "15301131", "15301211", "15401211"},
     " BC22 XY2"},
    {"OlderGrade3",
     SelectorVariant::Older,
     {"3"},
     {"15301121", "15301131", "15401211", "15301311"},
     " BC 233Y "},
    {"OlderAllMarksEveryClassOfTheTerm",
     SelectorVariant::Older,
     {"A"},
     {"15301111", "15301121", "15301131", "15301211", "15401211", "15301311"},
     "AAAAAAXY "},
};

class ButtonTest : public ClassMarkSelectorTest,
                   public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ButtonTest, ListAndMarks) {
    const ButtonCase& c = GetParam();
    auto s = open(c.variant);
    ASSERT_NE(s, nullptr);
    for (const std::string p : c.presses) {
        text::Status st;
        if (p == "tick" || p == "untick") {
            st = s->setTicked(p == "tick");
        } else if (p == "clear") {
            st = s->clearMarks();
        } else if (p == "A") {
            st = s->markAll();
        } else if (p == "ticked-limit") {
            st = s->setLimit(ClassLimit::Ticked);
        } else {
            st = s->markGrade(std::stoi(p));
        }
        ASSERT_TRUE(st.ok()) << p << ": " << st.message().toStdString();
    }
    EXPECT_EQ(shown(*s), c.shown);
    EXPECT_EQ(marks(), c.marks);
    // The list is redrawn from its first class.
    EXPECT_EQ(current(), c.shown.empty() ? std::string() : c.shown.front());
}

INSTANTIATE_TEST_SUITE_P(Selector, ButtonTest, ::testing::ValuesIn(kButtons),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClassMarkSelectorTest, AGradeWithoutRunningClassesLeavesTheTermBlankAndTheListEmpty) {
    auto c = data::use(*ws_, u"class");
    ASSERT_TRUE(c.ok());
    for (RecNo n : {RecNo(4), RecNo(5)}) {
        ASSERT_TRUE((*c)->goTo(n).ok());
        ASSERT_TRUE((*c)->replaceNumber(u"cl_numu", 0).ok());
    }
    auto s = open();
    ASSERT_TRUE(s->markGrade(2).ok());
    EXPECT_EQ(marks(), "      XY ");
    EXPECT_TRUE(shown(*s).empty());
    EXPECT_TRUE(classes().eof());
    EXPECT_EQ(s->markGrade(4).kind(), text::Status::Kind::InvalidArgument);
    EXPECT_EQ(marks(), "      XY ");
}

// A key typed on the list, on the class under the cursor (15301111 after untick).
struct KeyCase {
    const char* name;
    QString key;
    bool written;
    char stored;
};
void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}
const KeyCase kKeys[] = {
    {"LowerCaseIsUpperCased", QStringLiteral("b"), true, 'B'},
    {"UpperCase", QStringLiteral("Q"), true, 'Q'},
    {"Digit", QStringLiteral("7"), true, '7'},
    {"SpaceBlanks", QStringLiteral(" "), true, ' '},
    {"DashChangesNothing", QStringLiteral("-"), false, 'K'},
    {"ChineseChangesNothing", QStringLiteral("中"), false, 'K'},
    {"FullWidthLetterChangesNothing", QStringLiteral("Ａ"), false, 'K'},
    {"TwoCharactersChangeNothing", QStringLiteral("ab"), false, 'K'},
    {"NoTextChangesNothing", QString(), false, 'K'},
};

class KeyTest : public ClassMarkSelectorTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyTest, TypedOnTheCurrentClass) {
    const KeyCase& k = GetParam();
    auto s = open();
    ASSERT_TRUE(s->setTicked(false).ok());
    ASSERT_EQ(current(), "15301111");
    ASSERT_TRUE(s->typeKey(QStringLiteral("K")).ok());
    auto written = s->typeKey(k.key);
    ASSERT_TRUE(written.ok());
    EXPECT_EQ(*written, k.written);
    EXPECT_EQ(classes().current().field(u"cl_mark2").toByteArray(), QByteArray(1, k.stored));
    // The cursor stays and the list is not filtered again.
    EXPECT_EQ(current(), "15301111");
}

INSTANTIATE_TEST_SUITE_P(Selector, KeyTest, ::testing::ValuesIn(kKeys),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClassMarkSelectorTest, ABlankedMarkStaysListedUntilTheLimitationIsSetAgain) {
    auto s = open();
    ASSERT_EQ(current(), "15301121");
    ASSERT_TRUE(*s->typeKey(QStringLiteral(" ")));
    // The class now fails the opening limitation, yet the list keeps its row until it
    // is read again: the cursor stays on it.
    EXPECT_EQ(current(), "15301121");
    ASSERT_TRUE(s->setTicked(true).ok());
    EXPECT_EQ(shown(*s), (std::vector<std::string>{"15401211"}));
}

TEST_F(ClassMarkSelectorTest, TheMarkBoxTakesExactlyItsMarkOfTheTerm) {
    auto s = open();
    ASSERT_TRUE(s->markGrade(2).ok());
    // Limit the list to something else: the run does not depend on it.
    ASSERT_TRUE(s->setLimit(ClassLimit::Opening).ok());
    const struct {
        QString box;
        std::vector<std::string> classes;
    } runs[] = {
        {QStringLiteral("2"), {"15301211", "15401211"}},
        {QStringLiteral("1"), {}},
        // An empty box matches none of the marked classes: only the blank ones.
        {QString(), {"15301111", "15301121", "15301131", "15301311"}},
        {QStringLiteral("x"), {}},  // X is the mark of the second semester's class
    };
    for (const auto& r : runs) {
        SCOPED_TRACE(r.box.toStdString());
        auto got = s->classesMarked(r.box);
        ASSERT_TRUE(got.ok());
        EXPECT_EQ(codesOf(classes(), *got), r.classes);
    }
    term_ = {QStringLiteral("15"), QStringLiteral("2")};
    auto second = s->classesMarked(QStringLiteral("x"));
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(codesOf(classes(), *second), (std::vector<std::string>{"15301312"}));
}

TEST_F(ClassMarkSelectorTest, MarkBoxText) {
    EXPECT_EQ(markBoxText(QStringLiteral("b")), QStringLiteral("B"));
    EXPECT_EQ(markBoxText(QStringLiteral("7")), QStringLiteral("7"));
    EXPECT_EQ(markBoxText(QStringLiteral(" ")), QString());
    EXPECT_EQ(markBoxText(QStringLiteral("-c")), QStringLiteral("C"));
    EXPECT_EQ(markBoxText(QStringLiteral("中")), QString());
    EXPECT_EQ(storedMarkOf(QString()), QByteArray(" "));
    EXPECT_EQ(storedMarkOf(QStringLiteral("a")), QByteArray("A"));
}

TEST_F(ClassMarkSelectorTest, TheLimitationStaysOnTheSharedTableUntilAFormLiftsIt) {
    {
        auto s = open();
        ASSERT_TRUE(s->markGrade(1).ok());
    }
    // The selector is gone; the next form that walks the class table sees its limitation.
    auto next = data::use(*ws_, u"class");
    ASSERT_TRUE(next.ok());
    auto count = (*next)->count();
    ASSERT_TRUE(count.ok());
    EXPECT_EQ(*count, 2u);
    // A mark typed elsewhere is judged by the value captured: an "'" or ")" mark is data.
    ASSERT_TRUE((*next)->goTo(1).ok());
    ASSERT_TRUE((*next)->replaceText(u"cl_mark2", ")").ok());
    EXPECT_EQ(*(*next)->count(), 2u);

    auto s = open();
    ASSERT_TRUE(s->lift().ok());
    EXPECT_EQ(*classes().count(), std::size(kSchool));
    EXPECT_FALSE(classes().hasFilter());
    EXPECT_EQ(classes().recno(), 8u);  // the first row in `gradept` order: last year's 1st grade
}

TEST_F(ClassMarkSelectorTest, TheTermIsReadAtEachButtonNotWhenTheSelectorOpened) {
    auto s = open();
    term_ = {QStringLiteral("15"), QStringLiteral("2")};
    ASSERT_TRUE(s->markGrade(3).ok());
    // The second semester's grade-3 class runs there (cl_numl 43); the first semester's
    // marks are no longer the term's and stay.
    EXPECT_EQ(marks(), " BC 2 3Y ");
    EXPECT_EQ(shown(*s), (std::vector<std::string>{"15301312"}));
}

TEST_F(ClassMarkSelectorTest, AClosedClassTableIsOpenedAgainUnderTheLimitation) {
    auto s = open();
    ASSERT_TRUE(s->setTicked(true).ok());
    ws_->close(u"class");
    EXPECT_EQ(shown(*s), (std::vector<std::string>{"15301121", "15401211"}));
    EXPECT_EQ(classes().order(), QStringLiteral("gradept"));
}

// The student variant's clear, on a seat table of two classes and two years.
TEST_F(ClassMarkSelectorTest, StudentClearAsksAndBlanksEveryRowOfTheSemesterTable) {
    for (const char* table : {"scou", "scol"}) {
        auto seats = data::use(*ws_, QString::fromLatin1(table));
        ASSERT_TRUE(seats.ok());
        for (auto [no, stno, mark] :
             {std::tuple{"15301111", "11500001", "A"}, std::tuple{"15301121", "11500002", "3"},
              std::tuple{"14301111", "11400001", "Z"}}) {
            engine::Record r = (*seats)->blankRecord();
            ASSERT_TRUE(r.setText(u"sc_no", no).ok());
            ASSERT_TRUE(r.setText(u"sc_stno", stno).ok());
            ASSERT_TRUE(r.setText(u"sc_mark", mark).ok());
            ASSERT_TRUE((*seats)->append(r).ok());
        }
    }
    auto marksOf = [this](const char* table) {
        std::string out;
        const Cursor& c = *ws_->cursor(QString::fromLatin1(table));
        for (RecNo n = 1; n <= c.table().recordCount(); ++n) {
            out += c.table().record(n).field(u"sc_mark").toByteArray().toStdString();
        }
        return out;
    };
    StudentMarks students(*ws_);
    lib::ScriptedUi ui;
    ui.answers = {lib::Answer::No, lib::Answer::Yes};
    auto no = students.clearAll(u"1", ui);
    ASSERT_TRUE(no.ok());
    EXPECT_FALSE(*no);
    EXPECT_EQ(marksOf("scou"), "A3Z");
    auto yes = students.clearAll(u"1", ui);
    ASSERT_TRUE(yes.ok());
    EXPECT_TRUE(*yes);
    EXPECT_EQ(marksOf("scou"), "   ");
    EXPECT_EQ(marksOf("scol"), "A3Z");
    const lib::Message asked{QStringLiteral("訊息視窗"), lib::Icon::Information,
                             lib::Buttons::YesNo, QStringLiteral("確定要消除所有學生記號")};
    EXPECT_EQ(ui.messages(), (std::vector<lib::Message>{asked, asked}));
}

// --- the widgets, as the forms with a mark box carry them ---

TEST_F(ClassMarkSelectorTest, TheWidgetsControlsListAndMarkBox) {
    lib::ScopedScriptedUi ui;
    auto s = open();
    ClassMarkSelectorWindow w(*s, {classListColumns(), /*markBox=*/true});
    ClassMarkControls* c = w.controls();
    EXPECT_EQ(c->checkBox()->text(), QStringLiteral("記號"));
    EXPECT_EQ(c->checkBox()->toolTip(), QStringLiteral("僅顯示作上記號的班級"));
    EXPECT_TRUE(c->checkBox()->isChecked());
    EXPECT_EQ(c->clearButton()->text(), QStringLiteral("消記"));
    EXPECT_EQ(c->allButton()->text(), QStringLiteral("A"));
    const char* const tips[] = {"選擇一年級", "選擇二年級", "選擇三年級"};
    for (int g = 1; g <= 3; ++g) {
        EXPECT_EQ(c->gradeButton(g)->text(), QString::number(g));
        EXPECT_EQ(c->gradeButton(g)->toolTip(), QString::fromUtf8(tips[g - 1]));
    }
    ASSERT_NE(c->markBox(), nullptr);
    EXPECT_FALSE(c->markBox()->testAttribute(Qt::WA_InputMethodEnabled));
    QStringList headings;
    for (int i = 0; i < w.list()->model()->columnCount(); ++i) {
        headings << w.list()->model()->headerData(i, Qt::Horizontal).toString();
    }
    EXPECT_EQ(headings, (QStringList{"記", "班級代碼", "班級名稱"}));

    // Opening: the marked classes of the term.
    EXPECT_EQ(w.list()->listModel()->rowCount(), 3);
    std::vector<RecNo> moved;
    QObject::connect(w.list(), &ClassMarkList::classChanged,
                     [&moved](RecNo n) { moved.push_back(n); });
    QTest::mouseClick(c->gradeButton(1), Qt::LeftButton);
    EXPECT_EQ(w.list()->listModel()->rowCount(), 2);
    EXPECT_EQ(moved, (std::vector<RecNo>{1}));
    c->checkBox()->setChecked(false);
    EXPECT_EQ(w.list()->listModel()->rowCount(), 5);
    QTest::mouseClick(c->allButton(), Qt::LeftButton);
    EXPECT_EQ(marks(), "AA AAAXY ");
    QTest::mouseClick(c->clearButton(), Qt::LeftButton);
    EXPECT_EQ(w.list()->listModel()->rowCount(), 6);

    // Keys on the list: the mark of the row under the cursor, nothing else moves.
    w.list()->setCurrentIndex(w.list()->listModel()->index(2, 1));
    EXPECT_EQ(current(), "15301131");
    QTest::keyClicks(w.list(), QStringLiteral("z"));
    QTest::keyClicks(w.list(), QStringLiteral("-"));
    EXPECT_EQ(classes().current().field(u"cl_mark2").toByteArray(), QByteArray("Z"));
    EXPECT_EQ(w.list()->currentIndex().row(), 2);

    // The mark box: one character, a letter upper-cased; the run takes it.
    QTest::keyClicks(c->markBox(), QStringLiteral("z"));
    EXPECT_EQ(c->markBox()->text(), QStringLiteral("Z"));
    EXPECT_EQ(c->mark(), QStringLiteral("Z"));
    auto run = s->classesMarked(c->mark());
    EXPECT_EQ(codesOf(classes(), *run), (std::vector<std::string>{"15301131"}));
    EXPECT_TRUE(ui.calls.empty());
}

}  // namespace
}  // namespace lumhold::basedata
