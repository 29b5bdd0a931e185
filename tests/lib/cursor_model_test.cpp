// The grids' table model over a cursor of a school calendar: its row cache (the rows of
// the order and filter, read again only when asked, the row of a record), cells shown
// and written at once through the cursor (tags kept current, on the disk, the cursor
// on the row written), refusals in a stop box, and the enabled state of text and check
// box cells.
#include "lib/cursor_model.h"

#include "engine/table.h"
#include "lib/ui.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

namespace lumhold::lib {
namespace {

using engine::FieldDef;
using engine::RecNo;

std::string S(const QString& s) {
    return s.toStdString();
}

// Weeks of a calendar, stored out of order: 1 "03", 2 "01", 3 "02" (a holiday week),
// 4 "04". In week order (tag `wk_no`): 2, 3, 1, 4.
engine::TableDef weekDef() {
    // The tests address these fields by position: 0 is wk_no, 1 is wk_mon, 2 is wk_hol. Changing
    // the order or the width 2 of wk_no changes what they prove.
    return {QStringLiteral("weekday"),
            {FieldDef::text(QStringLiteral("wk_no"), 2), FieldDef::date(QStringLiteral("wk_mon")),
             FieldDef::logical(QStringLiteral("wk_hol"))},
            {engine::TagDef::on(QStringLiteral("wk_no"), {QStringLiteral("wk_no")})}};
}

class CalendarGrid : public ::testing::Test {
  protected:
    // Creates the table file, closes it, then opens it through a workspace, so the tests meet it
    // as a cursor does. A fatal assertion here keeps GoogleTest from running the test body on a
    // half-made fixture.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        const engine::TableDef def = weekDef();
        auto t = engine::Table::create(dir.filePath(def.fileName()), def.fields);
        ASSERT_TRUE(t.ok()) << S(t.status().message());
        const struct {
            const char* no;
            QDate monday;
            bool holiday;
        } weeks[] = {{"03", QDate(2026, 9, 14), false},
                     {"01", QDate(2026, 8, 31), false},
                     {"02", QDate(2026, 9, 7), true},
                     {"04", QDate(2026, 9, 21), false}};
        for (const auto& w : weeks) {
            engine::Record r = (*t)->blankRecord();
            ASSERT_TRUE(r.setText(0, w.no).ok());
            ASSERT_TRUE(r.setDate(1, w.monday).ok());
            ASSERT_TRUE(r.setLogical(2, w.holiday).ok());
            // Record numbers follow the order of appending, starting at 1, so week "03" is record
            // 1 and week "01" is record 2. The row lists expected below rest on this.
            ASSERT_TRUE((*t)->append(r).ok());
        }
        // Destroys the Table that made the file before the workspace opens the same file.
        t->reset();
        ws = std::make_unique<engine::Workspace>(dir.path());
        engine::UseOptions byWeek;
        byWeek.order = QStringLiteral("wk_no");
        auto c = ws->use(def, {}, byWeek);
        ASSERT_TRUE(c.ok()) << S(c.status().message());
        cursor = *c;
        // The first row in week order is record 2, so a new model finds the cursor on row 0.
        ASSERT_TRUE(cursor->first().ok());
    }

    QString cell(const CursorModel& m, int row, int col) const {
        return m.data(m.index(row, col)).toString();
    }

    // Members are destroyed in reverse order, so the workspace is gone before the folder holding
    // its files is removed.
    QTemporaryDir dir;
    std::unique_ptr<engine::Workspace> ws;
    // Obtained from ws and not deleted by the fixture; it must not be used after ws is gone.
    engine::Cursor* cursor = nullptr;
    ScopedScriptedUi ui;
};

TEST_F(CalendarGrid, RowCacheHoldsTheVisibleRowsInOrderAndSaysWhenTheyChanged) {
    RowCache cache;
    // The cache starts empty, so the first read counts as a change.
    EXPECT_TRUE(cache.reload(*cursor).value());
    EXPECT_EQ(cache.rows(), (std::vector<RecNo>{2, 3, 1, 4}));
    EXPECT_FALSE(cache.reload(*cursor).value());  // nothing changed
    // Rows count from 0 and records from 1: record 1 is third in 2, 3, 1, 4, hence row 2. A record
    // that is not shown gives -1.
    EXPECT_EQ(cache.rowOf(1), 2);
    EXPECT_EQ(cache.rowOf(9), -1);
    EXPECT_EQ(cache.recordAt(3), 4u);
    // A row past the end or below zero gives 0, which cannot be mistaken for a record because
    // numbering starts at 1.
    EXPECT_EQ(cache.recordAt(4), 0u);
    EXPECT_EQ(cache.recordAt(-1), 0u);

    // The steps build on one another, so their order matters. The filter hides holiday record 3,
    // the deletion takes record 1, and clearing the filter brings back 3 but not the deleted 1.
    struct Step {
        const char* what;
        std::function<void()> change;
        std::vector<RecNo> rows;
    } steps[] = {
        {"a filter",
         [&] { cursor->setFilter([](const engine::RecordView& r) { return !r.logical(2); }); },
         {2, 1, 4}},
        {"a deleted row",
         [&] {
             // A failed ASSERT leaves only this lambda; the loop still goes on to its checks.
             ASSERT_TRUE(cursor->goTo(1).ok());
             ASSERT_TRUE(cursor->deleteCurrent().ok());
         },
         {2, 4}},
        {"stored order", [&] { ASSERT_TRUE(cursor->setOrder(u"").ok()); }, {2, 4}},
        {"no filter", [&] { cursor->clearFilter(); }, {2, 3, 4}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        const bool changed = cache.reload(*cursor).value();
        EXPECT_EQ(cache.rows(), s.rows);
        // Records 2 and 4 stand in the same sequence by week and by storage, so the change of
        // order leaves the list as it was and reload answers false. The check compares the step's
        // label, which must stay in line with the table above.
        EXPECT_EQ(changed, std::string(s.what) != "stored order");
        EXPECT_EQ(cache.rowOf(s.rows.back()), int(s.rows.size()) - 1);
    }
}

TEST_F(CalendarGrid, CellsShowTheFieldsAndCheckBoxesTheLogicalOnes) {
    CursorModel model(*ws, QStringLiteral("weekday"));
    ASSERT_EQ(model.rowCount(), 4);
    ASSERT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("wk_no"));
    EXPECT_EQ(cell(model, 0, 0), QStringLiteral("01"));
    // Dates are shown with the year counted from 1911: 2026 - 1911 = 115.
    EXPECT_EQ(cell(model, 0, 1), QStringLiteral("115/08/31"));
    // Row 1 is record 3, the holiday week; row 0 is record 2, an ordinary one.
    EXPECT_EQ(model.data(model.index(1, 2), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(model.data(model.index(0, 2), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    EXPECT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.flags(model.index(0, 2)) & Qt::ItemIsUserCheckable);

    // With columns given by the caller, a field the table lacks keeps its column, but its cells
    // hold an invalid QVariant and cannot be edited.
    CursorModel named(*ws, QStringLiteral("weekday"),
                      {{QStringLiteral("wk_no"), QStringLiteral("週次")},
                       {QStringLiteral("nosuch"), QStringLiteral("?")}});
    EXPECT_EQ(named.headerData(0, Qt::Horizontal).toString(), QStringLiteral("週次"));
    EXPECT_FALSE(named.data(named.index(0, 1)).isValid());
    EXPECT_FALSE(named.flags(named.index(0, 1)) & Qt::ItemIsEditable);
}

TEST_F(CalendarGrid, ALeftCellIsInTheTableAtOnceThroughTheCursor) {
    CursorModel model(*ws, QStringLiteral("weekday"));
    // Week "03" (row 2) becomes "05": the tag knows the new key at once.
    ASSERT_TRUE(model.setData(model.index(2, 0), QStringLiteral("05")));
    EXPECT_EQ(cursor->recno(), 1u);  // the row written is the one the person is on
    // A check box is written under CheckStateRole with the state as an int. Row 0 is record 2, so
    // the write also moves the cursor off record 1.
    ASSERT_TRUE(model.setData(model.index(0, 2), int(Qt::Checked), Qt::CheckStateRole));
    EXPECT_EQ(cursor->recno(), 2u);
    EXPECT_TRUE(ui.calls.empty());
    // The cell is still in row 2 although "05" now sorts last: a write leaves the cached rows in
    // place until reload.
    EXPECT_EQ(cell(model, 2, 0), QStringLiteral("05"));

    // Seeking goes through the tag, so finding "05" and no longer finding "03" shows that the old
    // key was replaced, not just joined by a new one.
    EXPECT_TRUE(cursor->seek("05").value());
    EXPECT_EQ(cursor->recno(), 1u);
    EXPECT_FALSE(cursor->seek("03").value());
    // A second, separate opening of the file reads what is on the disk rather than what the cursor
    // holds.
    auto reread = engine::Table::open(dir.filePath(QStringLiteral("weekday.dbf")),
                                      {engine::Share::Shared, true, nullptr});
    ASSERT_TRUE(reread.ok()) << S(reread.status().message());
    EXPECT_EQ((*reread)->record(1).field(0).toByteArray(), QByteArray("05"));
    EXPECT_TRUE((*reread)->record(2).logical(2));

    // The new order shows after a reload.
    EXPECT_TRUE(model.reload().ok());
    // Record 1, now "05", comes after record 4 with "04".
    EXPECT_EQ(model.cache().rows(), (std::vector<RecNo>{2, 3, 4, 1}));
}

TEST_F(CalendarGrid, AValueTheFieldCannotTakeIsRefusedAndTheCellKeepsItsValue) {
    CursorModel model(*ws, QStringLiteral("weekday"));
    // "123" is one character too long for the width of 2, and February has no day 30.
    struct Case {
        int column;
        const char* typed;
    } cases[] = {{0, "123"}, {1, "115/02/30"}, {0, "\xF0\x9F\x98\x80"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Boxes pile up in the scripted ui, so they are cleared to let the count of one below
        // stand for this case alone.
        ui.calls.clear();
        const QString before = cell(model, 0, c.column);
        EXPECT_FALSE(model.setData(model.index(0, c.column), QString::fromUtf8(c.typed)));
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(ui.messages()[0].title, QStringLiteral("訊息視窗"));
        EXPECT_EQ(ui.messages()[0].icon, Icon::Stop);
        EXPECT_EQ(cell(model, 0, c.column), before);
    }
}

TEST_F(CalendarGrid, DisabledTextCellsTakeNothingWhileCheckBoxesStayClickable) {
    CursorModel model(*ws, QStringLiteral("weekday"));
    // The date column counts as a text cell here; only the logical column keeps its check box
    // flag.
    model.setTextCellsEnabled(false);
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.flags(model.index(0, 2)) & Qt::ItemIsUserCheckable);
    EXPECT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsSelectable);
    model.setAllEnabled(false);
    EXPECT_FALSE(model.flags(model.index(0, 2)) & Qt::ItemIsUserCheckable);
    // Enabling everything also lifts the earlier setTextCellsEnabled(false), so the text cell can
    // be edited again.
    model.setAllEnabled(true);
    EXPECT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
}

TEST_F(CalendarGrid, ThePickedRowIsTheCursorsCurrentRowAndBack) {
    CursorModel model(*ws, QStringLiteral("weekday"));
    EXPECT_EQ(model.currentRow(), 0);
    // Takes a row, not a record number: row 2 holds record 1.
    model.moveCursorTo(2);
    EXPECT_EQ(cursor->recno(), 1u);
    EXPECT_EQ(model.currentRow(), 2);
    // Past the last row the cursor stands on no record, which the model reports as -1.
    cursor->toEof();
    EXPECT_EQ(model.currentRow(), -1);
}

TEST_F(CalendarGrid, AnAliasThatIsNotOpenShowsNoRows) {
    // Nothing opened "class" in this workspace. The model can still be built and is merely empty;
    // the failure comes back as the status of reload and write.
    CursorModel model(*ws, QStringLiteral("class"));
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.reload().ok());
    EXPECT_FALSE(model.write(0, 0, QStringLiteral("x")).ok());
}

}  // namespace
}  // namespace lumhold::lib
