// The one grid widget on the offscreen platform, over an award sheet of three rows: a
// cell check that keeps the focus in its cell (Tab, an arrow, a click elsewhere), a
// column's input mask, the Enter direction, the foot row, per-cell double and right
// clicks, several rows selected and row colours.
#include "lib/grid.h"

#include "engine/table.h"
#include "lib/inputmask.h"
#include "lib/ui.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

namespace lumhold::lib {
namespace {

using engine::FieldDef;
using engine::RecNo;

// Columns: 記, 學號 (mask "99!99999"), 姓名 (shown only), 備註.
enum Column { MarkColumn, StnoColumn, NameColumn, MemoColumn };

// The grid's columns are built in the same order as these fields, so the Column values serve as
// field numbers too: 3 is both MemoColumn and aw_memo. The number field is 8 wide, the length of
// its column's mask.
engine::TableDef awardDef() {
    return {
        QStringLiteral("award"),
        {FieldDef::text(QStringLiteral("aw_mark"), 1), FieldDef::text(QStringLiteral("aw_stno"), 8),
         FieldDef::text(QStringLiteral("aw_name"), 10),
         FieldDef::text(QStringLiteral("aw_memo"), 10)},
        {engine::TagDef::on(QStringLiteral("aw_stno"), {QStringLiteral("aw_stno")})}};
}

// Google Test builds this fixture anew for each test, so every test starts with its own folder,
// table and shown grid, and rows written or added in one test are not seen in the next.
class AwardGrid : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        const engine::TableDef def = awardDef();
        auto t = engine::Table::create(dir.filePath(def.fileName()), def.fields);
        ASSERT_TRUE(t.ok());
        // The rows are appended in number order, so the stored order and the order of the tag
        // agree at first: row 0 shows record 1 and row 2 shows record 3. The other three fields
        // stay blank.
        for (const char* no : {"11500001", "11500002", "11500003"}) {
            engine::Record r = (*t)->blankRecord();
            ASSERT_TRUE(r.setText(1, no).ok());
            ASSERT_TRUE((*t)->append(r).ok());
        }
        // Gives up the handle that made the table before the workspace opens the same file for
        // itself.
        t->reset();
        ws = std::make_unique<engine::Workspace>(dir.path());
        engine::UseOptions byNumber;
        byNumber.order = QStringLiteral("aw_stno");
        auto c = ws->use(def, {}, byNumber);
        ASSERT_TRUE(c.ok());
        // A plain pointer into the workspace's cursor, which the tests also use to append rows. It
        // must not be used after ws is gone.
        award = *c;
        ASSERT_TRUE(award->first().ok());

        // The fourth value of a column says whether it takes typing. It is false for aw_name,
        // which is why Enter to the right passes over that cell; the columns that leave it out are
        // typed into by the tests.
        grid = std::make_unique<Grid>(
            *ws, QStringLiteral("award"),
            std::vector<GridColumn>{
                {QStringLiteral("aw_mark"), QStringLiteral("記")},
                {QStringLiteral("aw_stno"), QStringLiteral("學號"), GridColumn::Text, true,
                 QStringLiteral("99!99999")},
                {QStringLiteral("aw_name"), QStringLiteral("姓名"), GridColumn::Text, false},
                {QStringLiteral("aw_memo"), QStringLiteral("備註")}});
        // Cells, not whole rows, are selected to begin with; the test of several rows switches
        // this through setSeveralRows.
        grid->setSelectionBehavior(QAbstractItemView::SelectItems);
        grid->resize(640, 300);
        grid->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
        // Without a window manager the window is activated by hand.
        grid->activateWindow();
        QApplication::setActiveWindow(grid.get());
        // QApplication::focusWidget() is null while no window of the program is active, so the
        // focus checks depend on waiting for this.
        ASSERT_TRUE(QTest::qWaitForWindowActive(grid.get()));
        grid->setFocus();
    }

    QModelIndex at(int row, int column) const { return grid->model()->index(row, column); }
    // Reads the stored field by record number from the table itself, not from the grid, so a check
    // proves that the value was written. Text fields are padded with blanks to their width;
    // trimming makes a blank field equal to an empty string.
    QString field(RecNo n, int f) const {
        return QString::fromLatin1(award->table().record(n).field(f).toByteArray()).trimmed();
    }
    // Opens the box of a cell and types into it, as the person does.
    QLineEdit* typeInto(int row, int column, const QString& keys) {
        // F2 acts on the current cell, so that is set first. The result is null when no box
        // opened, and callers assert on it before using it.
        grid->setCurrentIndex(at(row, column));
        QTest::keyClick(grid.get(), Qt::Key_F2);
        auto* box = qobject_cast<QLineEdit*>(grid->indexWidget(at(row, column)));
        if (box != nullptr) {
            // Selecting all makes the first key replace the old content. With no keys given, the
            // box is just opened and its text stays as it was.
            box->selectAll();
            QTest::keyClicks(box, keys);
        }
        return box;
    }
    // The point is in the viewport's coordinates, so mouse events that use it have to be sent to
    // grid->viewport(), not to the grid.
    QPoint centre(int row, int column) const { return grid->visualRect(at(row, column)).center(); }

    // Members are destroyed from the last to the first: the grid goes before the workspace it was
    // built on, and the workspace before the folder that holds its files.
    QTemporaryDir dir;
    std::unique_ptr<engine::Workspace> ws;
    engine::Cursor* award = nullptr;
    ScopedScriptedUi ui;
    std::unique_ptr<Grid> grid;
};

// Each way of leaving a cell is tried twice in the same box: with a refused value, where nothing
// may move or be stored, then with a good one, where the value is stored and the box closes.
TEST_F(AwardGrid, ARefusedCellKeepsTheFocusUntilItsValuePassesAndIsOnlyThenStored) {
    std::vector<QString> checked;
    // True lets the value pass. The calls are recorded as "row,column:text", so typing "bad" in
    // the first row's memo gives "0,3:bad".
    grid->setCellCheck([&](int row, int column, const QString& typed) {
        checked.push_back(QStringLiteral("%1,%2:%3").arg(row).arg(column).arg(typed));
        return column != MemoColumn || typed != QStringLiteral("bad");
    });
    // A child of the grid, which deletes it. It stands for a neighbouring control that takes the
    // focus without any cell being chosen.
    auto* other = new QLineEdit(grid.get());  // a box of the form beside the grid
    other->setGeometry(0, 280, 100, 20);
    other->show();
    struct Leave {
        const char* how;
        std::function<void(QLineEdit*)> leave;
        bool movesOn = true;  // the grid goes to another cell once the value passes
    } leaves[] = {
        {"Tab", [](QLineEdit* box) { QTest::keyClick(box, Qt::Key_Tab); }},
        {"an arrow", [](QLineEdit* box) { QTest::keyClick(box, Qt::Key_Down); }},
        {"a click on another cell",
         [this](QLineEdit*) {
             QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre(2, MarkColumn));
         }},
        {"the focus going to another box",
         [other](QLineEdit*) { other->setFocus(Qt::MouseFocusReason); }, false},
    };
    // The rounds share one grid and one cell, so each has to end with no box open and the memo
    // blank, or the next would start from a changed state.
    for (const Leave& l : leaves) {
        SCOPED_TRACE(l.how);
        checked.clear();
        QLineEdit* box = typeInto(0, MemoColumn, QStringLiteral("bad"));
        ASSERT_NE(box, nullptr);
        l.leave(box);
        // Lets events queued by the way out, such as a change of focus or a delayed commit, run
        // before the state is looked at.
        QApplication::processEvents();
        EXPECT_TRUE(grid->editing());
        // The pointer is compared with the box opened at the start, so closing it and opening
        // another over the same cell would fail here.
        EXPECT_EQ(grid->indexWidget(at(0, MemoColumn)), box);
        EXPECT_EQ(QApplication::focusWidget(), box);
        EXPECT_EQ(grid->currentIndex(), at(0, MemoColumn));
        EXPECT_EQ(field(grid->model()->cache().recordAt(0), 3), QString());
        ASSERT_FALSE(checked.empty());
        // The first call alone is compared, so the check may run more than once during one way
        // out.
        EXPECT_EQ(checked.front(), QStringLiteral("0,3:bad"));

        // Mended, the same way out stores it.
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("good"));
        l.leave(box);
        QApplication::processEvents();
        EXPECT_EQ(grid->indexWidget(at(0, MemoColumn)), nullptr);
        EXPECT_EQ(field(grid->model()->cache().recordAt(0), 3), QStringLiteral("good"));
        // Tab, the arrow and the click go on to another cell. When the focus went to the other
        // box, the current cell remains the memo although its box has closed.
        EXPECT_EQ(grid->currentIndex() != at(0, MemoColumn), l.movesOn);
        // Give the next round a clean cell.
        if (grid->editing()) {
            // A box may now be open over the next cell, as after Tab, so Esc goes to whichever
            // widget has the focus and not to the old box.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        }
        // Blanks the memo again; without this the next round would find "good" where it expects
        // that nothing was stored.
        ASSERT_TRUE(grid->model()->write(0, MemoColumn, QString()).ok());
    }
    // Esc gives the typing up without a check.
    checked.clear();
    QLineEdit* box = typeInto(1, MemoColumn, QStringLiteral("bad"));
    ASSERT_NE(box, nullptr);
    // The text is one the check would refuse, so a check run by mistake would show both in the
    // recorded calls and in a box that stays open.
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_TRUE(checked.empty());
    EXPECT_EQ(grid->indexWidget(at(1, MemoColumn)), nullptr);
    EXPECT_EQ(field(grid->model()->cache().recordAt(1), 3), QString());
}

// The column carries the mask in the forms' notation and the box has to carry Qt's, with optional
// places. The memo column has no mask and must not inherit the one of the cell opened before it.
TEST_F(AwardGrid, AColumnsMaskIsSetOnItsCellBox) {
    QLineEdit* number = typeInto(0, StnoColumn, QString());
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->inputMask(), qtInputMask(u"99!99999", MaskPositions::Optional));
    // Closes the first box without storing, so that the second cell can be opened on its own.
    QTest::keyClick(number, Qt::Key_Escape);
    QLineEdit* memo = typeInto(0, MemoColumn, QString());
    ASSERT_NE(memo, nullptr);
    EXPECT_TRUE(memo->inputMask().isEmpty());
}

// A masked cell over an empty field took no key: the field's blanks filled every place
// of the mask. The box now shows the field without them, selected.
TEST_F(AwardGrid, AMaskedCellOverABlankFieldTakesWhatIsTyped) {
    ASSERT_TRUE(grid->model()->write(1, StnoColumn, QString()).ok());
    // The record number is kept because the final check reads by record: a changed number can give
    // the row another place in the order.
    const RecNo n = grid->model()->cache().recordAt(1);
    grid->setCurrentIndex(at(1, StnoColumn));
    // Opened without typeInto(), whose selectAll() would hide whether the box selects its text by
    // itself.
    QTest::keyClick(grid.get(), Qt::Key_F2);
    auto* box = qobject_cast<QLineEdit*>(grid->indexWidget(at(1, StnoColumn)));
    ASSERT_NE(box, nullptr);
    // The third place of the mask takes any character and raises it to a capital, so the typed "a"
    // is kept as "A"; the other seven places take digits.
    QTest::keyClicks(box, QStringLiteral("15a00007"));
    EXPECT_EQ(box->text(), QStringLiteral("15A00007"));
    QTest::keyClick(box, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(field(n, 1), QStringLiteral("15A00007"));
}

TEST_F(AwardGrid, EnterGoesRightOrDownByTheDirectionAndPastTheLastRowAddsAFootRow) {
    int added = 0;
    // The grid calls this when a move goes past the last row, and takes the returned record number
    // as the new row's.
    grid->setFootRow([&]() -> text::Result<RecNo> {
        ++added;
        return award->appendBlank();
    });
    struct Case {
        const char* what;
        EnterMove move;
        int row, column;  // where the typing is
        bool editing;     // Enter in an open box, or on the cell
        int toRow, toColumn;
        int rows;  // the grid's rows after
    } cases[] = {
        {"right", EnterMove::Right, 0, MarkColumn, true, 0, StnoColumn, 3},
        {"right over a shown-only cell", EnterMove::Right, 0, StnoColumn, true, 0, MemoColumn, 3},
        {"right from the last cell", EnterMove::Right, 0, MemoColumn, true, 1, MarkColumn, 3},
        {"right on a cell not being typed", EnterMove::Right, 1, MarkColumn, false, 1, StnoColumn,
         3},
        {"down", EnterMove::Down, 0, MemoColumn, true, 1, MemoColumn, 3},
        {"down on a cell not being typed", EnterMove::Down, 1, MarkColumn, false, 2, MarkColumn, 3},
        {"down past the last row", EnterMove::Down, 2, MemoColumn, true, 3, MemoColumn, 4},
    };
    // The cases run in order on one grid. The case that adds a row has to stay last, since the
    // ones before it expect three rows.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grid->setEnterMove(c.move);
        if (c.editing) {
            QLineEdit* box = typeInto(c.row, c.column, QStringLiteral("1"));
            ASSERT_NE(box, nullptr);
            QTest::keyClick(box, Qt::Key_Return);
        } else {
            // With no box open the key goes to the grid itself, which has to follow the same
            // direction as it does from a box.
            grid->setCurrentIndex(at(c.row, c.column));
            QTest::keyClick(grid.get(), Qt::Key_Return);
        }
        QApplication::processEvents();  // the view commits Enter queued
        EXPECT_FALSE(grid->editing());
        EXPECT_EQ(grid->currentIndex(), at(c.toRow, c.toColumn));
        EXPECT_EQ(grid->model()->rowCount(), c.rows);
    }
    // Seven cases ran but one alone went past the last row, so the callback was called once.
    EXPECT_EQ(added, 1);
    // The row added is the last, as current, although the order would put it first.
    EXPECT_EQ(grid->model()->cache().recordAt(3), 4u);
    EXPECT_EQ(award->recno(), 4u);

    // Without a direction Enter stays on its cell.
    grid->setEnterMove(EnterMove::None);
    QLineEdit* box = typeInto(1, MarkColumn, QStringLiteral("2"));
    ASSERT_NE(box, nullptr);
    QTest::keyClick(box, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(grid->currentIndex(), at(1, MarkColumn));
    EXPECT_EQ(field(grid->model()->cache().recordAt(1), 0), QStringLiteral("2"));
}

TEST_F(AwardGrid, DownOnTheLastRowAddsAFootRowThatStaysUntilTheRowsAreReadAgain) {
    QTest::keyClick(grid.get(), Qt::Key_Down);  // no foot row set: the last row stays
    grid->setCurrentIndex(at(2, StnoColumn));
    QTest::keyClick(grid.get(), Qt::Key_Down);
    EXPECT_EQ(grid->model()->rowCount(), 3);

    grid->setFootRow([this] { return award->appendBlank(); });
    QTest::keyClick(grid.get(), Qt::Key_Down);
    ASSERT_EQ(grid->model()->rowCount(), 4);
    EXPECT_EQ(grid->currentIndex(), at(3, StnoColumn));
    EXPECT_EQ(grid->model()->cache().recordAt(3), 4u);
    // The new row was shown fourth although its blank number sorts before "11500001". The re-read
    // moves it to row 0, and the current cell follows the record the cursor stands on.
    grid->syncToCursor();  // read again: the blank number sorts first
    EXPECT_EQ(grid->model()->cache().recordAt(0), 4u);
    EXPECT_EQ(grid->currentIndex().row(), 0);

    // A foot row that cannot be added is told and the grid stays.
    grid->setCurrentIndex(at(3, MarkColumn));
    grid->setFootRow(
        [] { return text::Result<RecNo>(text::Status::ioError(QStringLiteral("磁碟已滿"))); });
    QTest::keyClick(grid.get(), Qt::Key_Down);
    // The failure leaves the row count as it was, and its message reaches the person once.
    EXPECT_EQ(grid->model()->rowCount(), 4);
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("磁碟已滿")});
}

TEST_F(AwardGrid, DoubleAndRightClicksAreReportedWithTheirCell) {
    std::vector<std::pair<int, int>> doubles;
    std::vector<std::pair<int, int>> rights;
    QObject::connect(grid.get(), &Grid::cellDoubleClicked,
                     [&](int row, int column) { doubles.emplace_back(row, column); });
    QObject::connect(grid.get(), &Grid::cellRightClicked,
                     [&](int row, int column, const QPoint&) { rights.emplace_back(row, column); });
    // Without edit triggers a double click cannot open a box, so the signal is all that comes of
    // it.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A press and a release come first, as in a real double click; they must not add an entry of
    // their own to the list.
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, centre(1, NameColumn));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, centre(1, NameColumn));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, centre(1, NameColumn));
    // The event carries the position twice, for the viewport and for the screen. It is sent
    // directly because a simulated right click does not by itself produce a context menu event.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, centre(2, StnoColumn),
                           grid->viewport()->mapToGlobal(centre(2, StnoColumn)));
    QApplication::sendEvent(grid->viewport(), &menu);
    EXPECT_EQ(doubles, (std::vector<std::pair<int, int>>{{1, NameColumn}}));
    EXPECT_EQ(rights, (std::vector<std::pair<int, int>>{{2, StnoColumn}}));
}

TEST_F(AwardGrid, SeveralRowsCanBeSelectedAndAreGivenTopToBottom) {
    grid->setSeveralRows(true);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre(2, MarkColumn));
    // The lower row is clicked first and the upper one added with Ctrl, so getting {0, 2} shows
    // that the answer is sorted by row and not by the order of the clicks.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, centre(0, MarkColumn));
    EXPECT_EQ(grid->selectedRows(), (std::vector<int>{0, 2}));
    EXPECT_EQ(grid->selectedRecords(), (std::vector<RecNo>{1, 3}));
    // Back to a single row: the plain click leaves row 1 alone selected.
    grid->setSeveralRows(false);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre(1, MarkColumn));
    EXPECT_EQ(grid->selectedRows(), (std::vector<int>{1}));
}

TEST_F(AwardGrid, RowColoursComeFromTheRecordAndColumn) {
    ASSERT_TRUE(grid->model()->write(1, MarkColumn, QStringLiteral("*")).ok());
    const QColor yellow(255, 255, 128);
    // An invalid QColor means no colour, and the model then returns an invalid value so that the
    // view draws its default. The mark field is one character wide, so it can be compared without
    // trimming.
    grid->model()->setBackground([&](const engine::RecordView& r, int column) {
        return r.field(0).toByteArray() == "*" && column != NameColumn ? yellow : QColor();
    });
    grid->model()->setForeground([](const engine::RecordView&, int column) {
        return column == NameColumn ? QColor(Qt::red) : QColor();
    });
    const CursorModel& m = *grid->model();
    // Row 1 has the mark, so its cells are yellow except the name; row 0 has none and stays plain.
    // The red of the names depends on the column alone, so it shows on row 0 too.
    EXPECT_EQ(m.data(at(1, MarkColumn), Qt::BackgroundRole).value<QColor>(), yellow);
    EXPECT_FALSE(m.data(at(1, NameColumn), Qt::BackgroundRole).isValid());
    EXPECT_FALSE(m.data(at(0, MarkColumn), Qt::BackgroundRole).isValid());
    EXPECT_EQ(m.data(at(0, NameColumn), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(m.data(at(1, MarkColumn)).toString(), QStringLiteral("*"));
}

}  // namespace
}  // namespace lumhold::lib
