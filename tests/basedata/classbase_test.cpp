// The term class set-up form on the demo school: the clean-up of empty rows when it
// opens, every kind of cell the grid edits, blank rows, deleting a class, the print into
// a blank workbook through the recording spreadsheet output, and the window's grid and
// buttons.
#include "basedata/classbase.h"
#include "basedata/classbase_form.h"
#include "data/catalog.h"
#include "lib/templates.h"
#include "lib/ui.h"
#include "support/demo_school.h"
#include "text/big5.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace lumhold::basedata {
namespace {

using engine::Cursor;
using engine::RecNo;

// Looks the field name up in classbaseColumns(). An unknown name does not stop the test here: it
// gives a read-only column with an empty field name, so a misspelt name reaches setCell or
// cellText as that column.
const GridColumn& column(const char* field) {
    for (const GridColumn& c : classbaseColumns()) {
        if (c.field == QLatin1String(field)) {
            return c;
        }
    }
    // Static because a reference to it is returned and has to outlive the call.
    static const GridColumn none{QString(), QString(), GridEdit::ReadOnly};
    return none;
}

// Drives the form's logic without its window. The workspace ws_ comes from the base class and is
// shared with the logic, so the helpers below read the class table directly and see what was
// really stored, not what the logic reports.
class ClassBaseTest : public testsupport::DemoSchoolTest {
  protected:
    // The logic works on *ws_, so it has to go before the workspace does.
    void TearDown() override {
        logic_.reset();
        ws_.reset();
    }

    // Opens the logic with a callback that reads term_ at the time of the call and a settings
    // reader that reports success unless the test passes its own. A test that expects a refusal
    // calls ClassBase::open itself, because this helper needs a successful result to return.
    ClassBase& open(std::function<text::Status()> settings = [] { return text::Status(); }) {
        auto b = ClassBase::open(
            *ws_, [this] { return term_; }, std::move(settings));
        EXPECT_TRUE(b.ok()) << b.status().message().toStdString();
        logic_ = b.ok() ? std::move(*b) : nullptr;
        return *logic_;
    }

    Cursor& classes() const { return *ws_->cursor(u"class"); }
    // Finds the first undeleted row whose code equals clNo byte for byte, with nothing trimmed.
    // Record numbers start at 1, so 0 is free to mean that no such row is left, which the delete
    // test relies on.
    RecNo row(const char* clNo) const {
        const engine::Table& t = classes().table();
        for (RecNo n = 1; n <= t.recordCount(); ++n) {
            if (!t.isDeleted(n) && t.record(n).field(u"cl_no") == QByteArray(clNo)) {
                return n;
            }
        }
        return 0;
    }
    // Gives the stored bytes as they are, padding included, and does not look at the deletion
    // flag. Callers that compare with a shorter text trim first.
    QByteArray field(RecNo n, const char* name) const {
        return classes().table().record(n).field(QString::fromLatin1(name)).toByteArray();
    }
    // Keeps the order of the record numbers it is given, so the result can also be read as the
    // grid's order.
    std::vector<std::string> codes(const std::vector<RecNo>& rows) const {
        std::vector<std::string> out;
        for (RecNo n : rows) {
            out.push_back(field(n, "cl_no").toStdString());
        }
        return out;
    }
    // Appends a class row straight into the table, as another workstation would.
    RecNo appendRow(const char* clNo, const char* marks) {
        auto c = data::use(*ws_, u"class");
        engine::Record r = (*c)->blankRecord();
        EXPECT_TRUE(r.setText(u"cl_no", clNo).ok());
        // The three characters of marks go to cl_mark, cl_mark1 and cl_mark2 in that order, so a
        // caller has to pass all three: "  A" leaves the first two marks blank and sets cl_mark2
        // to A.
        EXPECT_TRUE(r.setText(u"cl_mark", QByteArray(1, marks[0])).ok());
        EXPECT_TRUE(r.setText(u"cl_mark1", QByteArray(1, marks[1])).ok());
        EXPECT_TRUE(r.setText(u"cl_mark2", QByteArray(1, marks[2])).ok());
        auto n = (*c)->source().append(r);
        EXPECT_TRUE(n.ok());
        return *n;
    }

    std::unique_ptr<ClassBase> logic_;
    // Matches the demo's class codes used here: 15301131 begins with 15 and ends with 1.
    data::Term term_{QStringLiteral("15"), QStringLiteral("1")};
    lib::ScriptedUi ui_;
};

// Four rows without a code differ in their marks alone. No mark, one mark, or a code typed as
// blanks all count as empty and go; the row with A in all three marks is the one that has to
// survive.
TEST_F(ClassBaseTest, OpeningRemovesEmptyRowsOfEveryTermButNotADialogsRowInTheMaking) {
    const RecNo blank = appendRow("", "   ");
    const RecNo marked = appendRow("", "  A");
    const RecNo dialog = appendRow("", "AAA");
    const RecNo spaces = appendRow("        ", " A ");
    int reads = 0;
    ClassBase& b = open([&reads] {
        ++reads;
        return text::Status();
    });
    // Opening reads the settings once, not once for the check and again for later use.
    EXPECT_EQ(reads, 1);
    const engine::Table& t = classes().table();
    EXPECT_TRUE(t.isDeleted(blank));
    EXPECT_TRUE(t.isDeleted(marked));
    EXPECT_TRUE(t.isDeleted(spaces));
    EXPECT_FALSE(t.isDeleted(dialog));
    EXPECT_EQ(classes().order(), QStringLiteral("gradept"));
    EXPECT_EQ(b.selector().limit(), ClassLimit::Opening);
    EXPECT_TRUE(b.rows()->empty());  // the demo's classes carry no mark
}

// A failed settings read has to come back unchanged as the opening's own status and leave the
// table alone. The blank row proves the second part, since a successful opening would have deleted
// it.
TEST_F(ClassBaseTest, ASettingsFileThatCannotBeReadKeepsTheFormShut) {
    const RecNo blank = appendRow("", "   ");
    auto b = ClassBase::open(
        *ws_, [this] { return term_; },
        [] { return text::Status::notFound(QStringLiteral("sch: 找不到")); });
    ASSERT_FALSE(b.ok());
    EXPECT_EQ(b.status().message(), QStringLiteral("sch: 找不到"));
    EXPECT_FALSE(classes().table().isDeleted(blank));
}

// A value typed into a cell of class 15301131 (機械一仁), and what the row then holds.
struct CellCase {
    const char* name;
    const char* field;
    QString typed;
    bool ok;
    const char* stored;  // the field's bytes afterwards; nullptr: as before
    // Compared just for the cases with stored bytes; the refused ones leave it empty.
    QString shown;
};
// GoogleTest finds this overload by argument type and prints the case's name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const CellCase& c, std::ostream* os) {
    *os << c.name;
}
// Numbers are stored right-aligned: 51 becomes " 51" in three bytes and 360 becomes "   360" in
// six, while cellText shows them without the padding. The refused name has six Chinese characters,
// which take 12 bytes in Big5, so the width is a matter of bytes and not of characters.
const CellCase kCells[] = {
    {"MarkLetterUpperCased", "cl_mark2", QStringLiteral("b"), true, "B", QStringLiteral("B")},
    {"MarkDigit", "cl_mark2", QStringLiteral("3"), true, "3", QStringLiteral("3")},
    {"MarkEmptyBlanks", "cl_mark2", QString(), true, "", QString()},
    {"MarkChineseRefused", "cl_mark2", QStringLiteral("中"), false, nullptr, QString()},
    {"CodeTypedFreely", "cl_no", QStringLiteral("99X"), true, "99X", QStringLiteral("99X")},
    {"NameTooWideRefused", "cl_name", QStringLiteral("機械一年仁班"), false, nullptr, QString()},
    {"HeadCount", "cl_numu", QStringLiteral("51"), true, " 51", QStringLiteral("51")},
    {"HeadCountNotANumber", "cl_numu", QStringLiteral("五十"), false, nullptr, QString()},
    {"Fee", "cl_fee", QStringLiteral("360"), true, "   360", QStringLiteral("360")},
    {"Room", "cl_rm", QStringLiteral("B203"), true, "B203", QStringLiteral("B203")},
    {"TeacherNameIsReadOnly", "cl_sir", QStringLiteral("王"), false, nullptr, QString()},
};

// GoogleTest builds a new fixture for each case, so a value typed in one case is not there in the
// next.
class CellTest : public ClassBaseTest, public ::testing::WithParamInterface<CellCase> {};

TEST_P(CellTest, TypedIntoTheGrid) {
    const CellCase& c = GetParam();
    ClassBase& b = open();
    const RecNo n = row("15301131");
    ASSERT_NE(n, 0u);
    const QByteArray before = field(n, c.field);
    const text::Status s = b.setCell(n, column(c.field), c.typed);
    EXPECT_EQ(s.ok(), c.ok) << s.message().toStdString();
    // Trimmed on the right alone, so leading blanks still count: a head count stored as "51 "
    // would not pass for " 51".
    const QByteArray now = text::trimBlankBytes(field(n, c.field), text::TrimSide::Right);
    if (c.stored == nullptr) {
        // A refused value is compared untrimmed, so even a change in padding would fail.
        EXPECT_EQ(field(n, c.field), before);
    } else {
        EXPECT_EQ(now, text::trimBlankBytes(QByteArray(c.stored), text::TrimSide::Right));
        EXPECT_EQ(b.cellText(n, column(c.field)), c.shown);
    }
}

INSTANTIATE_TEST_SUITE_P(ClassBase, CellTest, ::testing::ValuesIn(kCells),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClassBaseTest, TeacherAndKindPicks) {
    ClassBase& b = open();
    const RecNo n = row("15301131");
    // Typing into cl_sir is refused, so the name has to change through the pick, which sets the
    // teacher's code and the name shown beside it in one step.
    ASSERT_TRUE(b.pickTeacher(n, {QStringLiteral("T0077"), QStringLiteral("林美玲")}).ok());
    EXPECT_EQ(field(n, "cl_sirno"), QByteArray("T0077"));
    EXPECT_EQ(b.cellText(n, column("cl_sir")), QStringLiteral("林美玲"));
    EXPECT_EQ(b.cellText(n, column("cl_kind")), QStringLiteral("職日"));  // the demo's 3
    ASSERT_TRUE(b.setKind(n, 7).ok());
    EXPECT_EQ(field(n, "cl_kind"), QByteArray("7"));
    EXPECT_EQ(b.cellText(n, column("cl_kind")), QStringLiteral("國中技藝"));
    // Kind 7 was accepted just before and 8 lies past the last one. The refusal has to leave the
    // stored 7 in place.
    EXPECT_EQ(b.setKind(n, 8).kind(), text::Status::Kind::InvalidArgument);
    EXPECT_EQ(field(n, "cl_kind"), QByteArray("7"));
    // A row never given a kind holds 0 and shows none.
    auto blank = b.appendBlankRow();
    ASSERT_TRUE(blank.ok());
    EXPECT_EQ(b.cellText(*blank, column("cl_kind")), QString());
}

TEST_F(ClassBaseTest, ATypedHeadCountMakesTheClassRunForEverySelectorAtOnce) {
    ClassBase& b = open();
    ASSERT_TRUE(b.selector().setTicked(false).ok());
    ASSERT_EQ(b.rows()->size(), 60u);
    ASSERT_TRUE(b.setCell(row("15301151"), column("cl_numu"), QStringLiteral("12")).ok());
    ASSERT_TRUE(b.setCell(row("15301111"), column("cl_numu"), QStringLiteral("0")).ok());
    // Set again so that the list is asked for anew after both head counts have changed.
    ASSERT_TRUE(b.selector().setTicked(false).ok());
    const auto rows = b.rows();
    // One class gains students and one drops to 0, so 60 + 1 - 1 is still 60. The size alone would
    // not show that anything happened, hence the search for both codes.
    EXPECT_EQ(rows->size(), 60u);
    const auto listed = codes(*rows);
    EXPECT_NE(std::find(listed.begin(), listed.end(), "15301151"), listed.end());
    EXPECT_EQ(std::find(listed.begin(), listed.end(), "15301111"), listed.end());
}

TEST_F(ClassBaseTest, AChangedCodeChangesOnlyTheClassRow) {
    ClassBase& b = open();
    ASSERT_TRUE(b.setCell(row("15301131"), column("cl_no"), QStringLiteral("15301191")).ok());
    // The seat rows refer to the class by its code. Changing the code does not carry over to them,
    // so all 50 students still stand under 15301131.
    auto seats = data::use(*ws_, u"scou");
    auto count = (*seats)->count([](const engine::RecordView& r) {
        return r.field(u"sc_no") == QByteArrayView("15301131");
    });
    EXPECT_EQ(*count, 50u);
}

TEST_F(ClassBaseTest, ABlankRowStaysUntilTheNextOpeningRemovesIt) {
    ClassBase& b = open();
    auto blank = b.appendBlankRow();
    ASSERT_TRUE(blank.ok());
    EXPECT_EQ(classes().recno(), *blank);
    // Dropping the logic does not remove the row. The removal belongs to opening, so the row goes
    // when open() runs again below.
    logic_.reset();
    EXPECT_FALSE(classes().table().isDeleted(*blank));
    open();
    EXPECT_TRUE(classes().table().isDeleted(*blank));
}

TEST_F(ClassBaseTest, DeleteAsksAndRemovesOnlyTheClassRow) {
    ClassBase& b = open();
    ASSERT_TRUE(b.selector().markGrade(1).ok());
    // Copied, so the record numbers stay at hand after the list changes. In grade 1 the third
    // entry, rows[2], is 15301131, and rows[1] is the row to stand on once it is gone.
    const auto rows = *b.rows();
    ui_.answers = {lib::Answer::No, lib::Answer::Yes};
    // The scripted answers are used up in order. No returns false and keeps the row; the same call
    // again gets Yes and deletes it.
    EXPECT_FALSE(*b.deleteRow(ui_, rows[2], rows[1]));
    EXPECT_NE(row("15301131"), 0u);
    EXPECT_TRUE(*b.deleteRow(ui_, rows[2], rows[1]));
    EXPECT_EQ(row("15301131"), 0u);
    EXPECT_EQ(classes().recno(), rows[1]);
    auto seats = data::use(*ws_, u"scou");
    EXPECT_EQ(*(*seats)->count([](const engine::RecordView& r) {
        return r.field(u"sc_no") == QByteArrayView("15301131");
    }),
              50u);
    const lib::Message asked{QStringLiteral("訊息視窗"), lib::Icon::Information,
                             lib::Buttons::YesNo, QStringLiteral("您確定要刪除嗎")};
    // Both calls asked the same question, so the first refusal is not remembered.
    EXPECT_EQ(ui_.messages(), (std::vector<lib::Message>{asked, asked}));
}

// The print lists exactly the rows the grid shows.
TEST_F(ClassBaseTest, PrintWritesTheListedClassesIntoABlankWorkbook) {
    ClassBase& b = open();
    ASSERT_TRUE(b.selector().markGrade(3).ok());
    // Two classes marked by hand beside grade 3: the opening limitation shows them and
    // the grade-3 classes, in the grid's order.
    ASSERT_TRUE(b.selector().typeKeyOn(row("15301111"), QStringLiteral("k")).ok());
    ASSERT_TRUE(b.selector().typeKeyOn(row("15301151"), QStringLiteral("k")).ok());
    ASSERT_TRUE(b.selector().setLimit(ClassLimit::Opening).ok());
    const auto rows = *b.rows();
    // The 20 classes of grade 3 and the two marked by hand.
    ASSERT_EQ(rows.size(), 22u);

    // While this object lives, the spreadsheets made by the print are recorded in it, so the calls
    // can be read back in order.
    lib::ScopedSpreadsheetRecorder recorder;
    lib::setUi(&ui_);
    EXPECT_EQ(b.print(rows), lib::PrintEnd::Shown);
    lib::setUi(nullptr);
    ASSERT_EQ(recorder.made.size(), 1u);
    const output::RecordingSpreadsheet& xl = *recorder.last();
    EXPECT_TRUE(xl.published());
    EXPECT_EQ(xl.templatePath(), QString());
    ASSERT_GE(xl.calls.size(), 6);
    // With an empty template path the workbook starts blank, and the print itself writes the
    // headings into row 1.
    EXPECT_EQ(xl.calls.mid(0, 6), (QStringList{"start", "addWorkbook (blank)", "setFont 細明體 9",
                                               "writeCell A1 \"代碼\"", "writeCell B1 \"班級名稱\"",
                                               "writeCell C1 \"頁次\""}));
    EXPECT_EQ(xl.calls.mid(xl.calls.size() - 2), (QStringList{"fitColumns a:c", "show"}));
    const QString sheet = xl.activeSheet()->name;
    EXPECT_EQ(xl.text(sheet, "A2"), QStringLiteral("15301111"));
    EXPECT_EQ(xl.text(sheet, "B2"), QStringLiteral("機械一忠"));
    EXPECT_EQ(xl.text(sheet, "C2"), QStringLiteral("1"));
    EXPECT_EQ(xl.text(sheet, "A3"), QStringLiteral("15301151"));
    EXPECT_EQ(xl.text(sheet, "B3"), QStringLiteral("機械一信"));
    EXPECT_EQ(xl.text(sheet, "A4"), QStringLiteral("15301311"));
    // Row 1 holds the headings, so the class at position n stands in row n + 1: the 22nd is in row
    // 23, and row 24 has to be empty.
    EXPECT_EQ(xl.text(sheet, "C23"), QStringLiteral("22"));
    EXPECT_EQ(xl.text(sheet, "A24"), QString());
    EXPECT_TRUE(ui_.calls.empty());

    // After "消記" the grid, and so the print, holds every class of the term.
    ASSERT_TRUE(b.selector().clearMarks().ok());
    const auto all = *b.rows();
    EXPECT_EQ(all.size(), 61u);
    auto printed = b.printRows(all);
    ASSERT_TRUE(printed.ok());
    EXPECT_EQ(printed->size(), 61u);
    // The page is a running number from 1, so the last of 61 classes has page 61.
    EXPECT_EQ(printed->back().page, 61);
}

TEST_F(ClassBaseTest, ClosingLiftsTheLimitation) {
    ClassBase& b = open();
    ASSERT_TRUE(b.selector().markAll().ok());
    // The class cursor belongs to the workspace and not to the form, so a filter left on it would
    // also limit whoever uses the cursor next.
    ASSERT_TRUE(b.close().ok());
    EXPECT_FALSE(classes().hasFilter());
}

// --- the window ---

TEST_F(ClassBaseTest, TheWindowsGridButtonsAndSelector) {
    lib::setUi(&ui_);
    auto b = ClassBase::open(
        *ws_, [this] { return term_; }, [] { return text::Status(); });
    ASSERT_TRUE(b.ok());
    // One teacher is handed in, so the drop-down further down has exactly one entry.
    ClassBaseWindow form(std::move(*b), {{QStringLiteral("T0001"), QStringLiteral("陳志明")}});
    EXPECT_EQ(form.windowTitle(), QStringLiteral("學年編班表作業"));
    EXPECT_EQ(form.addButton()->text(), QStringLiteral("新增班級"));
    EXPECT_EQ(form.addButton()->toolTip(), QStringLiteral("新增一個班級"));
    EXPECT_EQ(form.deleteButton()->text(), QStringLiteral("刪除班級"));
    EXPECT_EQ(form.deleteButton()->toolTip(), QStringLiteral("刪除指定班級"));
    EXPECT_EQ(form.printButton()->text(), QStringLiteral("列印"));
    EXPECT_EQ(form.exitButton()->text(), QStringLiteral("離開(&X)"));
    QStringList headings;
    ClassBaseModel* m = form.grid()->gridModel();
    for (int c = 0; c < m->columnCount(); ++c) {
        headings << m->headerData(c, Qt::Horizontal).toString();
    }
    EXPECT_EQ(headings, (QStringList{"記", "班號", "班級名稱", "導師姓名", "碼", "(上)", "(下)",
                                     "種類", "鐘點費", "教室代碼"}));
    // Column 3 is the teacher's name. It follows from the code picked in column 4 and cannot be
    // edited itself.
    EXPECT_FALSE(m->flags(m->index(0, 3)) & Qt::ItemIsEditable);
    EXPECT_EQ(m->rowCount(), 0);

    // The selector acts on the grid, which then stands on its first row.
    QTest::mouseClick(form.controls()->clearButton(), Qt::LeftButton);
    EXPECT_EQ(m->rowCount(), 61);
    EXPECT_EQ(form.grid()->currentIndex().row(), 0);
    // Row 60 is the last of 61. Moving in the grid also has to move the class cursor, which the
    // buttons and the blank row depend on.
    form.grid()->setCurrentIndex(m->index(60, 1));
    EXPECT_EQ(classes().recno(), m->recordAt(60));

    // Down on the last row adds a blank row.
    QTest::keyClick(form.grid(), Qt::Key_Down);
    ASSERT_EQ(m->rowCount(), 62);
    EXPECT_EQ(form.grid()->currentIndex().row(), 61);
    EXPECT_EQ(classes().recno(), m->recordAt(61));
    EXPECT_TRUE(classes().current().field(u"cl_no").trimmed().isEmpty());

    // Picking a teacher and a kind through the model, as the drop-downs do.
    ASSERT_TRUE(m->setData(m->index(0, 4), 0));
    EXPECT_EQ(m->index(0, 3).data().toString(), QStringLiteral("陳志明"));
    // The drop-down passes its position, counted from 0, while kinds count from 1: position 6
    // stores kind 7.
    ASSERT_TRUE(m->setData(m->index(0, 7), 6));
    EXPECT_EQ(m->index(0, 7).data().toString(), QStringLiteral("國中技藝"));
    // A refused value is told and the cell keeps its value.
    EXPECT_FALSE(m->setData(m->index(0, 5), QStringLiteral("abc")));
    EXPECT_EQ(ui_.messages().size(), 1u);

    // The editors: the teacher drop-down with its two columns, the mark box upper-casing.
    ClassBaseDelegate delegate;
    const QStyleOptionViewItem option;
    // The editor is a child of the form but owned by this pointer. It is declared after the form
    // and so destroyed before it, and a deleted QWidget takes itself off its parent, so it is not
    // deleted twice.
    std::unique_ptr<QWidget> editor(delegate.createEditor(&form, option, m->index(1, 4)));
    auto* teachers = qobject_cast<QComboBox*>(editor.get());
    ASSERT_NE(teachers, nullptr);
    EXPECT_EQ(teachers->model()->columnCount(), 2);
    ASSERT_EQ(teachers->count(), 1);
    teachers->setCurrentIndex(0);
    delegate.setModelData(teachers, m, m->index(1, 4));
    EXPECT_EQ(m->index(1, 4).data().toString(), QStringLiteral("T0001"));
    EXPECT_EQ(m->index(1, 3).data().toString(), QStringLiteral("陳志明"));
    editor.reset(delegate.createEditor(&form, option, m->index(1, 0)));
    auto* mark = qobject_cast<QLineEdit*>(editor.get());
    ASSERT_NE(mark, nullptr);
    // The box takes one character: q becomes Q and the z is dropped.
    QTest::keyClicks(mark, QStringLiteral("qz"));
    EXPECT_EQ(mark->text(), QStringLiteral("Q"));
    delegate.setModelData(mark, m, m->index(1, 0));
    EXPECT_EQ(field(m->recordAt(1), "cl_mark2"), QByteArray("Q"));
    editor.reset(delegate.createEditor(&form, option, m->index(1, 7)));
    auto* kinds = qobject_cast<QComboBox*>(editor.get());
    ASSERT_NE(kinds, nullptr);
    EXPECT_EQ(kinds->count(), 7);
    // Fills the editor from the row, whose demo kind 3 is the third entry.
    delegate.setEditorData(kinds, m->index(1, 7));
    EXPECT_EQ(kinds->currentText(), QStringLiteral("職日"));
    editor.reset();

    // The print takes the grid's rows, the blank row too.
    lib::ScopedSpreadsheetRecorder recorder;
    QTest::mouseClick(form.printButton(), Qt::LeftButton);
    ASSERT_EQ(recorder.made.size(), 1u);
    EXPECT_EQ(recorder.last()->text(recorder.last()->activeSheet()->name, "C63"),
              QStringLiteral("62"));

    // Delete on the blank row, Yes by default: the grid stands on the row before it.
    QTest::mouseClick(form.deleteButton(), Qt::LeftButton);
    // The blank row was number 61 counted from 0 and was still current. With it gone, the last row
    // is 60.
    EXPECT_EQ(m->rowCount(), 61);
    EXPECT_EQ(form.grid()->currentIndex().row(), 60);

    form.close();
    // Closing the window lifts the filter just as close() on the logic does.
    EXPECT_FALSE(classes().hasFilter());
    lib::setUi(nullptr);
}

}  // namespace
}  // namespace lumhold::basedata
