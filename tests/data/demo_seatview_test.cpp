// The seat views on a class of the demo school: the class on which `class` stands, in
// seat order, names with a girl's star, withdrawn students listed; the mark written back
// to the seat row and nothing else; the semester rule; and the forms' aliases left as
// they were.
#include "data/catalog.h"
#include "data/classcode.h"
#include "data/seat.h"
#include "data/seatview.h"
#include "data/student.h"
#include "engine/table.h"
#include "support/big5.h"
#include "support/demo_school.h"
#include "text/big5.h"

#include <gtest/gtest.h>

#include <optional>

namespace lumhold::data {
using lumhold::testsupport::big5;

namespace {

using engine::Cursor;
using engine::RecNo;

// The demo school is made once; each test works on a copy of its tables.
class SeatViewTest : public testsupport::DemoSchoolTest {
  protected:
    // Puts the class table on a class, as a class list does when the person moves in it.
    void standOn(const char* clNo) {
        auto cls = use(*ws_, u"class");
        ASSERT_TRUE(cls.ok()) << cls.status().toString().toStdString();
        ASSERT_TRUE((*cls)->setOrder(u"class").ok());
        auto found = (*cls)->seek(QByteArray(clNo));
        ASSERT_TRUE(found.ok() && *found) << clNo;
    }

    static QByteArray text(const Cursor& c, const char* field) {
        return c.current().field(QString::fromLatin1(field)).toByteArray();
    }
    // The student's `perdata` row, read apart from the workspace.
    std::optional<engine::Record> student(const QByteArray& number) {
        auto per = engine::Table::open(dir_.filePath(QStringLiteral("perdata.dbf")));
        EXPECT_TRUE(per.ok());
        const int pNo = (*per)->fieldIndex(u"p_no");
        for (RecNo n = 1; n <= (*per)->recordCount(); ++n) {
            if (!(*per)->isDeleted(n) && (*per)->record(n).field(pNo) == number) {
                return engine::Record((*per)->sharedLayout(), (*per)->record(n).bytes());
            }
        }
        return std::nullopt;
    }
};

// Class 30113 of the demo: 50 students, the student at seat 4 withdrawn in both
// semesters, the first three seats holding class posts.
constexpr char kClassU[] = "15301131";
constexpr char kClassL[] = "15301132";

TEST_F(SeatViewTest, ShowsTheClassInSeatOrderWithNamesAndWithdrawnStudents) {
    standOn(kClassU);
    auto view = refreshSeatView(*ws_, u"1");
    ASSERT_TRUE(view.ok()) << view.status().toString().toStdString();
    Cursor& v = **view;
    EXPECT_EQ(v.alias(), QStringLiteral("scou_view"));
    EXPECT_EQ(ws_->current(), &v);
    ASSERT_EQ(*v.count(), 50u);

    QStringList columns;
    for (const engine::FieldDef& f : v.layout().defs()) {
        columns << f.name.toLower();
    }
    EXPECT_EQ(columns, (QStringList{"sc_mark", "sc_stno", "sc_clno", "exp_4", "sc_quit", "sc_task",
                                    "sc_no"}));

    int girls = 0, boys = 0;
    ASSERT_TRUE(v.first().ok());
    for (int seat = 1; !v.eof(); ++seat, (void)v.next()) {
        SCOPED_TRACE(seat);
        EXPECT_EQ(text(v, "sc_no"), QByteArray(kClassU));
        EXPECT_EQ(text(v, "sc_clno"), seatOfNumber(seat).toLatin1());
        EXPECT_EQ(text(v, "sc_quit"), QByteArray(seat == 4 ? "Y" : " "));
        EXPECT_EQ(text(v, "sc_task"), seat <= 3 ? QByteArray::number(seat) : QByteArray(" "));
        const auto p = student(text(v, "sc_stno"));
        ASSERT_TRUE(p.has_value());
        const QByteArray name =
            text::trimBlankBytes(p->view().field(u"p_name"), text::TrimSide::Right);
        if (isGirl(p->view())) {
            ++girls;
            EXPECT_EQ(text(v, "exp_4"), text::fitBytes(name + "*", kSeatViewNameWidth));
        } else {
            ++boys;
            EXPECT_EQ(text(v, "exp_4"), text::fitBytes(name, kSeatViewNameWidth));
        }
    }
    EXPECT_GT(girls, 0);
    EXPECT_GT(boys, 0);
}

TEST_F(SeatViewTest, TheSemesterDecidesTheTableAtEachUse) {
    struct Case {
        const char* semester;
        const char* clNo;
        const char* view;
        const char* table;
    } const cases[] = {
        {"1", kClassU, "scou_view", "scou.dbf"},
        {"2", kClassL, "scol_view", "scol.dbf"},
        {"3", kClassL, "scol_view", "scol.dbf"},  // any value but "1" is the second
        {"1", kClassU, "scou_view", "scou.dbf"},  // and back, in the same run
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.semester);
        standOn(c.clNo);
        auto view = refreshSeatView(*ws_, QString::fromLatin1(c.semester));
        ASSERT_TRUE(view.ok()) << view.status().toString().toStdString();
        EXPECT_EQ((*view)->alias(), QString::fromLatin1(c.view));
        ASSERT_EQ(*(*view)->count(), 50u);
        const auto [source, record] = (*view)->viewSource(1);
        ASSERT_NE(source, nullptr);
        EXPECT_TRUE(source->table().path().endsWith(QLatin1String(c.table)));
        EXPECT_EQ(text(**view, "sc_no"), QByteArray(c.clNo));
    }
}

TEST_F(SeatViewTest, AMarkReachesTheSeatRowAndNothingElseDoes) {
    standOn(kClassU);
    auto view = refreshSeatView(*ws_, u"1");
    ASSERT_TRUE(view.ok());
    Cursor& v = **view;
    ASSERT_TRUE(v.goTo(5).ok());
    const QByteArray stno = text(v, "sc_stno");
    engine::Record edited = *v.edit();
    ASSERT_TRUE(edited.setText(u"sc_mark", "A").ok());
    ASSERT_TRUE(edited.setText(u"sc_quit", "Y").ok());
    ASSERT_TRUE(edited.setText(u"sc_task", "9").ok());
    ASSERT_TRUE(v.replace(edited).ok());

    // Straight from the file, as another workstation would see it.
    auto scou = engine::Table::open(dir_.filePath(QStringLiteral("scou.dbf")));
    ASSERT_TRUE(scou.ok());
    const RecNo n = v.viewSource(5).second;
    const engine::RecordView row = (*scou)->record(n);
    EXPECT_EQ(row.field(u"sc_stno"), stno);
    EXPECT_EQ(row.field(u"sc_mark"), QByteArrayView("A"));
    EXPECT_EQ(row.field(u"sc_quit"), QByteArrayView(" "));
    EXPECT_EQ(row.field(u"sc_task"), QByteArrayView(" "));

    // Asked again, the view shows what the seat row holds.
    ASSERT_TRUE(refreshSeatView(*ws_, u"1").ok());
    ASSERT_TRUE(v.goTo(5).ok());
    EXPECT_EQ(text(v, "sc_mark"), QByteArray("A"));
    EXPECT_EQ(text(v, "sc_quit"), QByteArray(" "));
}

TEST_F(SeatViewTest, FollowsTheClassTableAndLeavesTheFormsAliasesAsTheyWere) {
    // A form's seat list: by student number, limited to the withdrawn, on some row.
    auto scou = use(*ws_, u"scou");
    ASSERT_TRUE(scou.ok());
    Cursor& seats = **scou;
    ASSERT_TRUE(seats.setOrder(u"sc_stno").ok());
    seats.setFilter([](const engine::RecordView& r) { return r.field(u"sc_quit") == "Y"; });
    ASSERT_TRUE(seats.first().ok());
    ASSERT_TRUE(seats.next().ok());
    const RecNo seatRow = seats.recno();
    auto per = use(*ws_, u"perdata");
    ASSERT_TRUE(per.ok());
    ASSERT_TRUE((*per)->goTo(7).ok());

    standOn(kClassU);
    auto view = refreshSeatView(*ws_, u"1");
    ASSERT_TRUE(view.ok());
    EXPECT_EQ(*(*view)->count(), 50u);  // the form's filter does not reach the view
    EXPECT_EQ(seats.order(), QStringLiteral("sc_stno"));
    EXPECT_TRUE(seats.hasFilter());
    EXPECT_EQ(seats.recno(), seatRow);
    EXPECT_EQ((*per)->order(), QString());
    EXPECT_EQ((*per)->recno(), 7u);

    // The class list moves to the next class; the view is asked again.
    standOn("15301141");
    ASSERT_TRUE(refreshSeatView(*ws_, u"1").ok());
    EXPECT_EQ(ws_->cursor(u"scou_view"), *view);
    EXPECT_EQ(*(*view)->count(), 51u);
    EXPECT_EQ(text(**view, "sc_no"), QByteArray("15301141"));
    EXPECT_EQ((*view)->recno(), 1u);

    // An empty class list: the class table stands on no row.
    ws_->cursor(u"class")->toEof();
    ASSERT_TRUE(refreshSeatView(*ws_, u"1").ok());
    EXPECT_EQ(*(*view)->count(), 0u);
    EXPECT_TRUE((*view)->eof());
}

TEST_F(SeatViewTest, AStudentWithoutPersonalDataIsListedWithoutAName) {
    standOn(kClassU);
    auto view = refreshSeatView(*ws_, u"1");
    ASSERT_TRUE(view.ok());
    ASSERT_TRUE((*view)->goTo(2).ok());
    const QByteArray stno = text(**view, "sc_stno");
    auto per = use(*ws_, u"perdata");
    ASSERT_TRUE(per.ok());
    ASSERT_TRUE((*per)->setOrder(u"p_no").ok());
    ASSERT_TRUE(*(*per)->seek(stno));
    ASSERT_TRUE((*per)->deleteCurrent().ok());

    ASSERT_TRUE(refreshSeatView(*ws_, u"1").ok());
    ASSERT_EQ(*(*view)->count(), 50u);
    ASSERT_TRUE((*view)->goTo(2).ok());
    EXPECT_EQ(text(**view, "sc_stno"), stno);
    EXPECT_EQ(text(**view, "exp_4"), QByteArray(kSeatViewNameWidth, ' '));
}

TEST_F(SeatViewTest, TypedSeatsAndStudentNumbersFindTheirSeatRows) {
    auto scou = use(*ws_, u"scou");
    ASSERT_TRUE(scou.ok());
    Cursor& seats = **scou;
    ASSERT_TRUE(seats.setOrder(u"sc_noclno").ok());
    struct Case {
        const char* typed;
        const char* seat;  // nullptr: no seat row
    } const cases[] = {
        {"7", "07 "},    {" 5 ", "05 "},   {"07", "07 "},
        {"50", "50 "},   {"105", nullptr},  // a three-digit seat, not in a class of fifty
        {"51", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto key = seatOfClassKey(kClassU, QString::fromLatin1(c.typed));
        ASSERT_TRUE(key.has_value());
        auto found = seats.seek(*key);
        ASSERT_TRUE(found.ok());
        EXPECT_EQ(*found, c.seat != nullptr);
        if (c.seat != nullptr) {
            EXPECT_EQ(text(seats, "sc_no"), QByteArray(kClassU));
            EXPECT_EQ(text(seats, "sc_clno"), QByteArray(c.seat));
        }
    }
    // The leading-part match: the class code and "07" alone find seat 7.
    auto byPrefix = seats.seek(QByteArray(kClassU) + "07");
    ASSERT_TRUE(byPrefix.ok() && *byPrefix);
    EXPECT_EQ(text(seats, "sc_clno"), QByteArray("07 "));
    // No seat: a text that the key would cut to some other seat.
    EXPECT_FALSE(seatOfClassKey(kClassU, u"0501").has_value());
    EXPECT_FALSE(seatOfClassKey(kClassU, u"1050").has_value());

    // A view row's class code and student number find the seat row to write.
    standOn(kClassU);
    auto view = refreshSeatView(*ws_, u"1");
    ASSERT_TRUE(view.ok());
    ASSERT_TRUE((*view)->goTo(9).ok());
    ASSERT_TRUE(seats.setOrder(u"scoul").ok());
    auto row = seats.seek(scoulKey(text(**view, "sc_no"), text(**view, "sc_stno")));
    ASSERT_TRUE(row.ok() && *row);
    EXPECT_EQ(seats.recno(), (*view)->viewSource(9).second);
}

}  // namespace
}  // namespace lumhold::data
