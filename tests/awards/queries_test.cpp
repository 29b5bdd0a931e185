// The reward queries on the small school: every criterion of `AwQuery`, the query
// dialog's eight kinds and its threshold, the totals list's two kinds, the student query
// by class and seat, and the filtered window's own behaviour (status words, sheet box,
// finding a sheet, the list with the sheet number).
#include "award_school.h"

#include "awards/awfilter.h"
#include "awards/queries.h"
#include "lib/mirel.h"
#include "lib/session.h"

#include <gtest/gtest.h>

using namespace lumhold;
using namespace lumhold::awards;
using namespace lumhold::awards::testing;
using lib::Answer;

namespace {

class QueriesTest : public AwardSchool {
  protected:
    void markClass(const char* clNo, const char* mark) {
        auto t = table("class");
        for (engine::RecNo n = 1; n <= t->recordCount(); ++n) {
            engine::Record r = t->copyRecord(n);
            if (r.view().field(u"cl_no") == clNo) {
                ASSERT_TRUE(r.setText(u"cl_mark2", mark).ok());
                ASSERT_TRUE(t->update(n, r).ok());
            }
        }
    }

    // The sheet and student of every row a filtered window over `q` shows.
    QStringList shown(const AwQuery& q) {
        auto f = AwFilter::open(*ws_, ui_, q);
        EXPECT_TRUE(f.ok());
        QStringList out;
        if (!f.ok()) {
            return out;
        }
        for (engine::RecNo n : (*f)->rows().valueOr({})) {
            const engine::RecordView r = (*f)->awrec().table().record(n);
            out << fieldText(r, "a_no") + u'/' + fieldText(r, "a_stno").right(3);
        }
        return out;
    }

    // Rows of several terms, students and kinds.
    void writeRows() {
        addAw("151001", student(kClassA, 1), "    1 ", ' ', QDate(2026, 9, 1), {}, kClassA,
               QStringLiteral("上課睡覺"));
        addAw("151001", student(kClassA, 2), "1     ", ' ', QDate(2026, 9, 1), {}, kClassA,
               QStringLiteral("拾金不昧"));
        addAw("151002", student(kClassB, 1), "   1  ", '1', QDate(2026, 9, 2), {}, kClassB,
               QStringLiteral("打架"));
        addAw("151002", student(kClassB, 2), "   1  ", '1', QDate(2026, 9, 2), QDate(2026, 9, 20),
               kClassB, QStringLiteral("打架"));
        addAw("152001", student(kClassA, 1), "     9", '7', QDate(2027, 3, 1), {}, kClassA);
        addAw("891001", student(kClassA, 1), "    3 ", '6', QDate(2000, 10, 1), {}, kClassA);
        addAw("911001", student(kClassA, 3), "  1   ", ' ', QDate(2002, 10, 1), {}, kClassA);
        addAw("912001", student(kClassA, 3), "     2", ' ', QDate(2003, 3, 1), {}, kClassA);
    }
};

TEST_F(QueriesTest, EveryCriterionOfTheSelection) {
    writeRows();
    const auto q = [](auto set) {
        AwQuery a;
        set(a);
        return a;
    };
    struct Case {
        const char* name;
        AwQuery query;
        QStringList rows;
    };
    const std::vector<Case> cases = {
        {"class of this term", AwQuery::classThisTerm(kClassB), {"151002/001", "151002/002"}},
        {"student exact", AwQuery::student(student(kClassA, 1)),
         {"151001/001", "152001/001", "891001/001"}},
        {"student part", AwQuery::studentContaining("S11"),
         {"151001/001", "151001/002", "152001/001", "891001/001", "911001/003", "912001/003"}},
        {"term text is a beginning", q([](AwQuery& a) { a.termText = "91"; }),
         {"911001/003", "912001/003"}},
        {"term text of one semester", q([](AwQuery& a) { a.termText = " 911 "; }), {"911001/003"}},
        {"empty term text shows nothing", q([](AwQuery& a) { a.termText = ""; }), {}},
        {"status", q([](AwQuery& a) { a.status = '1'; }), {"151002/001", "151002/002"}},
        {"status unreformed",
         q([](AwQuery& a) {
             a.status = '1';
             a.unreformedOnly = true;
         }),
         {"151002/001"}},
        {"minimum weight 9",
         q([](AwQuery& a) {
             a.thisTerm = true;
             a.minWeight = 9;
         }),
         {"151002/001", "151002/002"}},
        {"minimum weight 0 takes rewards too",
         q([](AwQuery& a) {
             a.thisTerm = true;
             a.minWeight = 0;
         }),
         {"151001/001", "151001/002", "151002/001", "151002/002"}},
        {"nine warnings weigh as a major demerit", q([](AwQuery& a) { a.minWeight = 9; }),
         {"151002/001", "151002/002", "152001/001", "891001/001"}},
        {"keyword", q([](AwQuery& a) { a.keyword = big5(QStringLiteral("打架")); }),
         {"151002/001", "151002/002"}},
        {"keyword is data, not a pattern", q([](AwQuery& a) { a.keyword = "*"; }), {}},
        {"empty keyword shows nothing", q([](AwQuery& a) { a.keyword = ""; }), {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shown(c.query), c.rows) << c.name;
    }
}

TEST_F(QueriesTest, QueryDialogKinds) {
    QueryChoice d = QueryChoice::opening();
    EXPECT_TRUE(d.thisTerm);
    EXPECT_EQ(d.termBox, "151");
    EXPECT_EQ(threshold(d.major, d.minor, d.warning), 9);
    EXPECT_EQ(threshold(QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("3")), 9);
    EXPECT_EQ(threshold(QStringLiteral("x"), QStringLiteral(" "), QStringLiteral("1")), 1);
    EXPECT_FALSE(QueryChoice::kindEnabled(3));
    struct Case {
        int kind;
        std::optional<char> status;
        std::optional<int> weight;
        bool keyword;
        bool totals;
    } cases[] = {
        {1, {}, {}, false, true},  {2, {}, 9, false, false},   {4, '1', {}, false, false},
        {5, {}, {}, false, true},  {6, {}, {}, true, false},   {7, '7', {}, false, false},
        {8, '6', {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        d.kind = c.kind;
        d.keyword = QStringLiteral("  打架 ");
        const auto out = d.run();
        if (c.totals) {
            ASSERT_TRUE(std::holds_alternative<TotalsRequest>(out));
            EXPECT_EQ(std::get<TotalsRequest>(out).kind, c.kind);
            EXPECT_EQ(std::get<TotalsRequest>(out).termText, "151");
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<AwQuery>(out));
        const AwQuery& q = std::get<AwQuery>(out);
        EXPECT_TRUE(q.thisTerm);
        EXPECT_EQ(q.status, c.status);
        EXPECT_EQ(q.minWeight, c.weight);
        EXPECT_EQ(q.keyword.has_value(), c.keyword);
        if (c.keyword) {
            EXPECT_EQ(*q.keyword, big5(QStringLiteral("打架")));
        }
        EXPECT_FALSE(q.unreformedOnly);
    }
    d.kind = 3;
    EXPECT_TRUE(std::holds_alternative<std::monostate>(d.run()));
    // The term box and 包含改過遷善.
    d.kind = 4;
    d.thisTerm = false;
    d.termBox = QStringLiteral(" 91 ");
    d.includeReformed = false;
    const AwQuery q = std::get<AwQuery>(d.run());
    EXPECT_FALSE(q.thisTerm);
    EXPECT_EQ(q.termText.value_or("none"), "91");
    EXPECT_TRUE(q.unreformedOnly);
}

TEST_F(QueriesTest, TotalsOfTheMarkedClasses) {
    markClass("15301111", "A");
    markClass("15301121", "2");
    // First class: 01 has 1 小過 on two sheets (weight 6 together), 02 has a reformed
    // 大過 and a reward, 03 nothing. Second class: 01 one 大過.
    addAw("151001", student(kClassA, 1), "     3", ' ');
    addAw("151002", student(kClassA, 1), "    1 ", ' ');
    addAw("151002", student(kClassA, 2), "   1  ", ' ', QDate(2026, 9, 1), QDate(2026, 9, 30));
    addAw("151003", student(kClassA, 2), "  2   ", ' ');
    addAw("142001", student(kClassA, 5), "   9  ", ' ');  // another term
    addAw("151001", student(kClassB, 1), "   1  ", ' ', QDate(2026, 9, 1), {}, kClassB);
    addAw("151001", student(kClassB, 3), "   1  ", ' ', QDate(2026, 9, 1), {}, kClassB);  // withdrawn
    const auto listed = [&](const TotalsRequest& r) {
        EXPECT_TRUE(fillTotals(*ws_, ui_, r).ok()) << ui_.messageTexts().join(u'|').toStdString();
        QStringList out;
        engine::Cursor* c = ws_->cursor(u"awtattmp");
        for (engine::RecNo n : c->rows().valueOr({})) {
            const engine::RecordView row = c->table().record(n);
            QString line = fieldText(row, "a_stno").right(3) + u' ';
            for (const char* f : {"a_itema1", "a_itema2", "a_itema3", "a_itemb1", "a_itemb2",
                                  "a_itemb3"}) {
                line += QString::number(row.number(row.layout().indexOf(QString::fromLatin1(f)))
                                            .valueOr(-1));
            }
            out << line;
        }
        return out;
    };
    TotalsRequest r;
    r.termText = QStringLiteral("151");
    r.major = QStringLiteral("0");
    r.minor = QStringLiteral("2");  // threshold 6
    EXPECT_EQ(listed(r), (QStringList{"001 000013", "001 000100"}));
    r.minor = QStringLiteral("0");
    r.major = QStringLiteral("0");  // threshold 0: every student of the marked classes
    EXPECT_EQ(listed(r), (QStringList{"001 000013", "002 002000", "003 000000", "004 000000",
                                      "005 000000", "105 000000", "001 000100", "002 000000"}));
    // The work table holds the class, seat and name too.
    engine::Cursor* c = ws_->cursor(u"awtattmp");
    ASSERT_TRUE(c->first().ok());
    EXPECT_EQ(fieldText(c->current(), "a_clna"), QStringLiteral("機一甲"));
    EXPECT_EQ(fieldText(c->current(), "a_clnano"), "15301111");
    EXPECT_EQ(fieldText(c->current(), "p_name"), QStringLiteral("甲生01"));
    EXPECT_EQ(fieldText(c->current(), "a_clno"), "01");
    // An empty term text finds no rows: nobody unless the threshold is 0.
    r.termText.clear();
    r.major = QStringLiteral("1");
    EXPECT_TRUE(listed(r).isEmpty());
}

TEST_F(QueriesTest, TotalsAfterTheLatestProbation) {
    markClass("15301111", "A");
    // 01: probation on 9/1, a 小過 after it and one before; 02: probation with nothing
    // unreformed after it; 03: a 小過 but no probation.
    addAw("151001", student(kClassA, 1), "      ", '1', QDate(2026, 9, 1));
    addAw("151002", student(kClassA, 1), "    1 ", ' ', QDate(2026, 9, 10));
    addAw("142002", student(kClassA, 1), "     1", ' ', QDate(2026, 9, 12));  // after, other term
    addAw("151003", student(kClassA, 1), "   1  ", ' ', QDate(2026, 8, 1));
    addAw("151001", student(kClassA, 2), "      ", '1', QDate(2026, 9, 1));
    addAw("151002", student(kClassA, 2), "    1 ", ' ', QDate(2026, 9, 10), QDate(2026, 9, 11));
    addAw("151002", student(kClassA, 3), "    1 ", ' ', QDate(2026, 9, 10));
    TotalsRequest r;
    r.kind = 5;
    r.termText = QStringLiteral("151");
    ASSERT_TRUE(fillTotals(*ws_, ui_, r).ok());
    engine::Cursor* c = ws_->cursor(u"awtattmp");
    ASSERT_EQ(c->count().valueOr(0), 1u);
    ASSERT_TRUE(c->first().ok());
    EXPECT_EQ(fieldText(c->current(), "a_stno"), "15S11001");
    EXPECT_EQ(c->current().number(c->fieldIndex(u"a_itemb2")).valueOr(0), 1);
    EXPECT_EQ(c->current().number(c->fieldIndex(u"a_itemb3")).valueOr(0), 0)
        << "a row of another term is after the probation but no term row";
    EXPECT_EQ(c->current().number(c->fieldIndex(u"a_itemb1")).valueOr(0), 0);
}

TEST_F(QueriesTest, TotalsWorkTableHeldByOneWorkstation) {
    auto other = engine::Table::open(QDir(data_).filePath(QStringLiteral("awtattmp.dbf")),
                                     {engine::Share::Exclusive});
    ASSERT_TRUE(other.ok());
    EXPECT_FALSE(fillTotals(*ws_, ui_, {}).ok());
    EXPECT_EQ(ui_.messageTexts(), QStringList{queryText::kBusy});
}

TEST_F(QueriesTest, StudentByClassAndSeat) {
    EXPECT_EQ(studentByNumber(QStringLiteral(" 15S11 ")).value_or(QString()), "15S11");
    EXPECT_FALSE(studentByNumber(QStringLiteral("   ")).has_value());
    struct Case {
        const char* cls;
        const char* seat;
        const char* number;  // "" for nothing
    } cases[] = {
        {"30112", "2", "15S12002"}, {"30112", "02", "15S12002"}, {" 30111", " 5 ", "15S11005"},
        {"30112", "9", ""},         {"", "2", ""},               {"30112", "", ""},
        {"3011", "2", ""},
    };
    for (const Case& c : cases) {
        auto got = studentBySeat(*ws_, QString::fromLatin1(c.cls), QString::fromLatin1(c.seat));
        ASSERT_TRUE(got.ok());
        EXPECT_EQ(got->value_or(QString()), QString::fromLatin1(c.number)) << c.cls << "/" << c.seat;
    }
}

TEST_F(QueriesTest, FilteredWindow) {
    writeRows();
    auto opened = AwFilter::open(*ws_, ui_, AwQuery::student(student(kClassA, 1)));
    ASSERT_TRUE(opened.ok());
    AwFilter& f = **opened;
    EXPECT_TRUE(f.editMode());
    EXPECT_EQ(f.sheetBox(), "151001");
    // The status words of the window: 勒令 where the entry form writes 應予.
    const int n = columnIndex(filterColumns(), SheetColumn::Status);
    EXPECT_TRUE(f.leaveCell(n, QStringLiteral("3")));
    EXPECT_EQ(fieldText(f.awrec().current(), "a_memo"), QStringLiteral("勒令退學"));
    f.add();
    EXPECT_EQ(ui_.messageTexts(), QStringList{filterText::kNoAdding});
    // A double-click on the seat selects the student again.
    const auto again = f.doubleClickQuery(columnIndex(filterColumns(), SheetColumn::Seat));
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->studentExact.value_or(QByteArray()), student(kClassA, 1));
    EXPECT_FALSE(f.doubleClickQuery(columnIndex(filterColumns(), SheetColumn::Reason)));
    // The list carries the sheet number in column 15.
    {
        lib::ScopedSpreadsheetRecorder rec;
        ASSERT_EQ(f.print(), lib::PrintEnd::Shown);
        EXPECT_EQ(rec.last()->text(QStringLiteral("Sheet1"), QStringLiteral("O2")), "151001");
        EXPECT_EQ(rec.last()->text(QStringLiteral("Sheet1"), QStringLiteral("L2")), QStringLiteral("勒退"));
        EXPECT_EQ(rec.last()->text(QStringLiteral("Sheet1"), QStringLiteral("O4")), "891001");
    }
    // Finding a sheet shows it in place of the selection; a number not found changes
    // nothing, without a box.
    ui_.calls.clear();
    EXPECT_FALSE(f.findSheet(QStringLiteral("999999")).valueOr(true));
    EXPECT_EQ(f.rows().valueOr({}).size(), 3u);
    EXPECT_TRUE(f.findSheet(QStringLiteral("151002")).valueOr(false));
    EXPECT_EQ(f.rows().valueOr({}).size(), 2u);
    EXPECT_TRUE(ui_.messages().empty());
    ASSERT_TRUE(f.apply().ok());
    EXPECT_EQ(f.rows().valueOr({}).size(), 3u);
}

TEST_F(QueriesTest, SheetBoxMovesARowOutOfATermSelection) {
    writeRows();
    AwQuery q = AwQuery::student(student(kClassA, 1));
    q.thisTerm = true;
    auto opened = AwFilter::open(*ws_, ui_, q);
    ASSERT_TRUE(opened.ok());
    AwFilter& f = **opened;
    ASSERT_EQ(f.rows().valueOr({}).size(), 1u);
    ASSERT_TRUE(f.setSheetBox(QStringLiteral("142005")).ok());
    EXPECT_EQ(fieldText(f.awrec().current(), "a_no"), "142005");
    ASSERT_TRUE(f.apply().ok());
    EXPECT_TRUE(f.rows().valueOr({1}).empty());
}

TEST_F(QueriesTest, DeleteInTheFilteredWindow) {
    writeRows();
    auto opened = AwFilter::open(*ws_, ui_, AwQuery::classThisTerm(kClassB));
    ASSERT_TRUE(opened.ok());
    ui_.answers = {Answer::Yes};
    ASSERT_TRUE((*opened)->deleteRow().ok());
    EXPECT_EQ((*opened)->rows().valueOr({}).size(), 1u);
    EXPECT_EQ(ui_.messages().back().title, lib::mirel::kDeleteTitle);
    EXPECT_EQ(awRows().size(), 7u);
}

}  // namespace

namespace {

// The filtered window stored any character typed into a count, which every total then
// counted as 0: it takes a digit or a blank only, as the entry form does.
TEST_F(QueriesTest, FilteredWindowCountTakesOnlyADigit) {
    writeRows();
    auto opened = AwFilter::open(*ws_, ui_, AwQuery::student(student(kClassA, 2)));
    ASSERT_TRUE(opened.ok());
    AwFilter& f = **opened;
    const int major = columnIndex(filterColumns(), SheetColumn::MajorMerit);
    EXPECT_FALSE(f.leaveCell(major, QStringLiteral("x")));
    EXPECT_EQ(ui_.messageTexts(), QStringList{kCountDigit});
    EXPECT_EQ(fieldText(f.awrec().current(), "a_itema1"), "1");
    EXPECT_TRUE(f.leaveCell(major, QStringLiteral("3")));
    EXPECT_TRUE(f.leaveCell(major, QString()));
    EXPECT_EQ(fieldText(f.awrec().current(), "a_itema1"), "");
    EXPECT_EQ(filterColumns()[size_t(major)].mask, "9");
}

}  // namespace

namespace {

TEST_F(QueriesTest, TotalsListOpensAStudentAndLetsItsWorkTableGo) {
    markClass("15301111", "A");
    addAw("151001", student(kClassA, 1), "   1  ");
    TotalsRequest r;
    r.termText = QStringLiteral("151");
    ASSERT_TRUE(fillTotals(*ws_, ui_, r).ok());
    const std::optional<AwQuery> q = totalsStudent(*ws_);
    ASSERT_TRUE(q.has_value());
    EXPECT_EQ(q->studentExact.value_or(QByteArray()), student(kClassA, 1));
    closeTotals(*ws_);
    EXPECT_FALSE(totalsStudent(*ws_).has_value());
    // Let go: another workstation can hold it now.
    auto other = engine::Table::open(QDir(data_).filePath(QStringLiteral("awtattmp.dbf")),
                                     {engine::Share::Exclusive});
    EXPECT_TRUE(other.ok());
}

}  // namespace
