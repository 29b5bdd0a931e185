// The student query dialog on the demo school: each of its five searches against an
// obviously correct model (the stored values decoded and searched as Unicode text), the
// trail byte 0x5C of 珮 and 許, punctuation taken literally, the empty result, the
// button of one box ignoring the others, and the caller's order and first row.
#include "basedata/student_query.h"
#include "basedata/student_query_dialog.h"
#include "data/catalog.h"
#include "lib/ui.h"
#include "support/big5.h"
#include "support/demo_school.h"
#include "text/big5.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <set>

namespace lumhold::basedata {
namespace {

using engine::Cursor;
using engine::RecNo;

using lumhold::testsupport::big5;

// The demo school is made once; each test works on a copy of its tables.
class StudentQueryTest : public testsupport::DemoSchoolTest {
  protected:
    // The base SetUp goes first because ws_ comes from it. A failed use of perdata ends the set-up
    // before the result is dereferenced, so perdata_ then stays null.
    void SetUp() override {
        DemoSchoolTest::SetUp();
        auto per = data::use(*ws_, u"perdata");
        ASSERT_TRUE(per.ok()) << per.status().toString().toStdString();
        perdata_ = *per;
    }

    // The numbers of the rows the cursor lets through, in its order.
    std::vector<QString> shown() {
        // rows() respects the filter and the order, while the records themselves are read from the
        // table by record number. Tests check eof and the current row after calling this, so it
        // must not move the cursor.
        std::vector<QString> out;
        auto rows = perdata_->rows();
        // EXPECT and not ASSERT: an ASSERT returns without a value, which a function with a result
        // cannot do.
        EXPECT_TRUE(rows.ok());
        for (RecNo n : *rows) {
            out.push_back(QString::fromLatin1(perdata_->table().record(n).field(u"p_no")));
        }
        return out;
    }

    // The model: the numbers, in number order, of the live rows whose field, decoded,
    // contains the text.
    std::vector<QString> expected(const QString& field, const QString& text) {
        // The model walks the table itself, so the filter and order that the search under test has
        // set on the cursor cannot influence it.
        std::vector<std::pair<QString, QString>> hits;
        const engine::Table& t = perdata_->table();
        // Record numbers start at 1 and recordCount() is itself a valid number, hence the
        // inclusive bound. Deleted records are still counted there and have to be skipped by hand.
        for (RecNo n = 1; n <= t.recordCount(); ++n) {
            const engine::RecordView r = t.record(n);
            if (r.isDeleted()) {
                continue;
            }
            // Searching decoded text compares whole characters. On the raw bytes a backslash, 5C,
            // would also match the second byte of 許, B3 5C.
            auto value = text::decodeBig5(r.field(field));
            EXPECT_TRUE(value.ok());
            if (value->contains(text)) {
                hits.emplace_back(QString::fromLatin1(r.field(u"p_no")), QString());
            }
        }
        // The walk above gives record order, but the searches show rows by number. Stable sorting
        // keeps rows that share a number in record order.
        std::stable_sort(hits.begin(), hits.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<QString> out;
        for (const auto& h : hits) {
            out.push_back(h.first);
        }
        return out;
    }

    // Blanks that fill up the field are kept, which is why the callers trim the phone and the
    // address before using them as search text.
    QString storedText(RecNo n, const char* field) {
        return text::decodeBig5(perdata_->table().record(n).field(QString::fromLatin1(field)))
            .value();
    }

    // Writes a value into the row of number `no` (for fixtures the demo lacks).
    void setField(const QByteArray& no, const char* field, const QString& value) {
        // A search made earlier in the test may have left a filter that hides the row, and
        // seek(no) needs the number order to find it. Callers lose their filter and must apply
        // their query again.
        perdata_->clearFilter();
        ASSERT_TRUE(perdata_->setOrder(u"p_no").ok());
        auto found = perdata_->seek(no);
        // ok() says the seek ran, *found that a row has the number; without both the write could
        // land on some other row. A failure here leaves only this helper, not the calling test.
        ASSERT_TRUE(found.ok() && *found) << no.toStdString();
        ASSERT_TRUE(perdata_->replaceText(QString::fromLatin1(field), big5(value)).ok());
    }

    // Borrowed from the workspace ws_ and not freed here; usable only while that workspace is
    // open.
    Cursor* perdata_ = nullptr;
};

TEST_F(StudentQueryTest, EverySearchKeepsTheRowsWhoseFieldHoldsTheText) {
    // Texts taken from the demo's rows, so each search has hits to find.
    ASSERT_TRUE(perdata_->goTo(1234).ok());
    const QString number = storedText(1234, "p_no");
    const QString identity = storedText(1234, "p_id");
    const QString phone = storedText(1234, "p_tel").trimmed();
    const QString address = storedText(1234, "p_add").trimmed();
    // `typed` is the text without outer blanks, so it serves both as the expected condition and as
    // the model's search text; `name` only labels failures, apart from the "no one" case.
    struct Case {
        const char* name;
        QueryBox box;
        QString typed;
        QString field;
    };
    const Case cases[] = {
        // Two digits from the middle of a number: found anywhere, not only at its start.
        {"part of a number", QueryBox::Number, number.mid(3, 2), QStringLiteral("p_no")},
        {"whole number", QueryBox::Number, number, QStringLiteral("p_no")},
        {"surname", QueryBox::Name, QStringLiteral("林"), QStringLiteral("p_name")},
        {"xu, second byte 5C", QueryBox::Name, QStringLiteral("許"), QStringLiteral("p_name")},
        {"pei, second byte 5C", QueryBox::Name, QStringLiteral("珮"), QStringLiteral("p_name")},
        {"user-defined character", QueryBox::Name, QString(QChar(0xE000)),
         QStringLiteral("p_name")},
        {"identity sex digit", QueryBox::Identity, QStringLiteral("J2"), QStringLiteral("p_id")},
        {"identity tail", QueryBox::Identity, identity.right(4), QStringLiteral("p_id")},
        {"phone part", QueryBox::Phone, phone.mid(4, 3), QStringLiteral("p_tel")},
        {"district", QueryBox::Address, QStringLiteral("桐林市東區"), QStringLiteral("p_add")},
        {"whole address", QueryBox::Address, address, QStringLiteral("p_add")},
        {"no one", QueryBox::Address, QStringLiteral("火星"), QStringLiteral("p_add")},
    };
    for (const Case& c : cases) {
        // Two blanks in front and one behind must be trimmed off: "  林 " has to give the condition
        // {p_name, 林}.
        auto query = pressFilter(c.box, QStringLiteral("  ") + c.typed + QStringLiteral(" "));
        ASSERT_TRUE(query.ok()) << c.name;
        ASSERT_TRUE(query->has_value()) << c.name;
        // The first star opens the result, the second the optional condition inside it; the two
        // asserts above make both valid.
        EXPECT_EQ(**query, (StudentCondition{c.field, c.typed})) << c.name;
        ASSERT_TRUE(applyStudentQuery(*perdata_, *query).ok()) << c.name;
        const std::vector<QString> want = expected(c.field, c.typed);
        EXPECT_EQ(shown(), want) << c.name;
        // Two empty lists would agree even if the search were broken, so every case but the last
        // must have hits in the demo.
        if (std::string(c.name) != "no one") {
            EXPECT_FALSE(want.empty()) << c.name;
        }
        // The caller stands on the first row in number order, or at eof.
        EXPECT_EQ(perdata_->order(), QStringLiteral("p_no")) << c.name;
        // front() on an empty list is undefined, so the case without hits is checked by eof
        // instead.
        if (want.empty()) {
            EXPECT_TRUE(perdata_->eof()) << c.name;
        } else {
            EXPECT_EQ(QString::fromLatin1(perdata_->current().field(u"p_no")), want.front())
                << c.name;
        }
    }
    // A number found where it does not start the number.
    const QString digits = number.mid(3, 2);
    // For a number such as 15Z99999, mid(3, 2) gives 99, which stands inside the number and not at
    // its start. A search that compared only the beginning would fail the check below.
    ASSERT_TRUE(applyStudentQuery(*perdata_, *pressFilter(QueryBox::Number, digits)).ok());
    const std::vector<QString> hits = shown();
    EXPECT_TRUE(std::any_of(hits.begin(), hits.end(),
                            [&](const QString& no) { return !no.startsWith(digits); }));
}

TEST_F(StudentQueryTest, TheBackslashIsNotFoundInsideATwoByteCharacter) {
    // 珮 is AC 5C and 許 B3 5C: the demo has names with both, and the bytes hold 0x5C.
    auto withPei = expected(QStringLiteral("p_name"), QStringLiteral("珮"));
    auto withXu = expected(QStringLiteral("p_name"), QStringLiteral("許"));
    // Without such names in the table, the empty result below would prove nothing.
    ASSERT_FALSE(withPei.empty());
    ASSERT_FALSE(withXu.empty());
    // A search by bytes would return each 珮 and 許 name here, since their second byte equals the
    // backslash.
    ASSERT_TRUE(
        applyStudentQuery(*perdata_, *pressFilter(QueryBox::Name, QStringLiteral("\\"))).ok());
    EXPECT_TRUE(shown().empty());
    EXPECT_TRUE(perdata_->eof());

    // A backslash that is typed text is found, and only there.
    const QByteArray no = perdata_->table().record(7).field(u"p_no").toByteArray();
    // Stored as B3 5C 5C AC 5C. The middle 5C is the real backslash, so "\" matches the second
    // character and "許\" the first two. The call also drops the filter of the search above.
    setField(no, "p_name", QStringLiteral("許\\珮"));
    ASSERT_TRUE(
        applyStudentQuery(*perdata_, *pressFilter(QueryBox::Name, QStringLiteral("\\"))).ok());
    EXPECT_EQ(shown(), std::vector<QString>{QString::fromLatin1(no)});
    ASSERT_TRUE(
        applyStudentQuery(*perdata_, *pressFilter(QueryBox::Name, QStringLiteral("許\\"))).ok());
    EXPECT_EQ(shown(), std::vector<QString>{QString::fromLatin1(no)});
}

TEST_F(StudentQueryTest, QuotesPercentAndOtherPunctuationAreTakenLiterally) {
    const QByteArray a = perdata_->table().record(10).field(u"p_no").toByteArray();
    const QByteArray b = perdata_->table().record(20).field(u"p_no").toByteArray();
    // The two addresses differ around the same start: 100% is only in the first, 100巷 only in the
    // second. If % were a wildcard, "100%" would return both rows.
    setField(a, "p_add", QStringLiteral("中正路100%巷\"5\"號'B'"));
    setField(b, "p_add", QStringLiteral("中正路100巷5號 .* ?_[x]"));
    struct Case {
        const char* typed;
        std::vector<QByteArray> rows;
    };
    // Each pattern sign must hit just the row that holds it: "*" or "_" read as a wildcard would
    // match far more than one address. The quoted OR text is in no address, so it must find nobody
    // instead of everybody.
    const Case cases[] = {
        {"%", {a}},  {"100%", {a}},  {"\"5\"", {a}}, {"'B'", {a}}, {"' OR '1'='1", {}},
        {".*", {b}}, {"?_[x]", {b}}, {"_", {b}},     {"*", {b}},
    };
    for (const Case& c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        ASSERT_TRUE(applyStudentQuery(*perdata_, *pressFilter(QueryBox::Address, typed)).ok());
        std::vector<QString> want;
        for (const QByteArray& no : c.rows) {
            want.push_back(QString::fromLatin1(no));
        }
        std::sort(want.begin(), want.end());
        EXPECT_EQ(shown(), want) << c.typed;
    }
    // Case counts: "b" is not "B".
    ASSERT_TRUE(
        applyStudentQuery(*perdata_, *pressFilter(QueryBox::Address, QStringLiteral("'b'"))).ok());
    EXPECT_TRUE(shown().empty());
}

TEST_F(StudentQueryTest, TheEmptyResultClearsTheFilter) {
    for (const QString& typed : {QString(), QStringLiteral("   "), QStringLiteral("\u3000")}) {
        // The filter is set anew in each round, so that each blank input has something to clear.
        ASSERT_TRUE(
            applyStudentQuery(*perdata_, *pressFilter(QueryBox::Name, QStringLiteral("林"))).ok());
        ASSERT_TRUE(perdata_->hasFilter());
        auto query = pressFilter(QueryBox::Name, typed);
        ASSERT_TRUE(query.ok());
        // QString::trimmed() would drop U+3000 as well, so the trimming in pressFilter has to be
        // narrower than that.
        if (typed == QStringLiteral("\u3000")) {
            // The ideographic blank is text: it is looked for, not dropped.
            EXPECT_TRUE(query->has_value());
            continue;
        }
        EXPECT_FALSE(query->has_value());
        ASSERT_TRUE(applyStudentQuery(*perdata_, *query).ok());
        EXPECT_FALSE(perdata_->hasFilter());
        // Holds only while the demo's perdata has no deleted record, because recordCount() counts
        // those too.
        EXPECT_EQ(shown().size(), perdata_->table().recordCount());
        // Clearing also moves the cursor, to the first row of the current order.
        EXPECT_EQ(perdata_->recno(), perdata_->rows()->front());
    }
}

TEST_F(StudentQueryTest, TextBig5CannotHoldIsRefusedAndTheFilterStays) {
    ASSERT_TRUE(
        applyStudentQuery(*perdata_, *pressFilter(QueryBox::Name, QStringLiteral("林"))).ok());
    const std::size_t before = shown().size();
    // One character that cannot be encoded refuses the whole text: 林 alone would pass, yet no
    // condition is made from it. The message names only 😀, the part at fault.
    auto query = pressFilter(QueryBox::Name, QStringLiteral("林😀"));
    ASSERT_FALSE(query.ok());
    EXPECT_EQ(query.status().kind(), text::Status::Kind::InvalidArgument);
    EXPECT_EQ(query.status().message(), studentQueryText::unencodable(QStringLiteral("😀")));
    // A condition made elsewhere with such a text is refused too, and changes nothing.
    EXPECT_FALSE(applyStudentQuery(*perdata_,
                                   StudentCondition{QStringLiteral("p_name"), QStringLiteral("😀")})
                     .ok());
    // "1" can be encoded, so here it is the field that is refused: p_sex is not among the fields
    // the five boxes search.
    EXPECT_FALSE(
        applyStudentQuery(*perdata_, StudentCondition{QStringLiteral("p_sex"), QStringLiteral("1")})
            .ok());
    // Neither the refused text nor the two refused conditions may have touched the filter for 林,
    // so the count from before still stands.
    EXPECT_EQ(shown().size(), before);
}

// --- the window ---

TEST(StudentQueryDialogTest, EachButtonTakesOnlyItsOwnBox) {
    // Records message windows instead of showing them; the check at the end proves that no button,
    // not even on an empty box, raised one.
    lib::ScopedScriptedUi ui;
    for (QueryBox pressed : kQueryBoxes) {
        StudentQueryDialog d;
        EXPECT_EQ(d.windowTitle(), QStringLiteral("查詢資料視窗"));
        // Number and Identity stay empty on purpose: pressing their buttons must give no condition
        // although other boxes hold text.
        d.box(QueryBox::Name)->setText(QStringLiteral("林"));
        d.box(QueryBox::Phone)->setText(QStringLiteral("03-5"));
        d.box(QueryBox::Address)->setText(QStringLiteral(" 桐林市 "));
        QTest::mouseClick(d.filterButton(pressed), Qt::LeftButton);
        EXPECT_EQ(d.result(), (pressFilter(pressed, d.box(pressed)->text()).value()));
        // The comparison above takes its expected value from pressFilter itself, so fixed values
        // are checked here as well; the address also shows its outer blanks gone.
        switch (pressed) {
            case QueryBox::Number:
            case QueryBox::Identity:
                EXPECT_FALSE(d.result().has_value());
                break;
            case QueryBox::Name:
                EXPECT_EQ(d.result()->text, QStringLiteral("林"));
                break;
            case QueryBox::Phone:
                EXPECT_EQ(d.result()->field, QStringLiteral("p_tel"));
                break;
            case QueryBox::Address:
                EXPECT_EQ(*d.result(),
                          (StudentCondition{QStringLiteral("p_add"), QStringLiteral("桐林市")}));
                break;
        }
        EXPECT_EQ(d.result() ? d.result()->field : QString(),
                  d.result() ? queryBoxInfo(pressed).field : QString());
    }
    EXPECT_TRUE(ui.calls.empty());
}

TEST(StudentQueryDialogTest, MasksCapitaliseAndAPartialNumberIsTaken) {
    lib::ScopedScriptedUi ui;
    StudentQueryDialog d;
    d.show();
    // Sent as key presses, so the small j passes through the box's input handling and arrives as
    // J.
    QTest::keyClicks(d.box(QueryBox::Identity), QStringLiteral("j2"));
    QTest::mouseClick(d.filterButton(QueryBox::Identity), Qt::LeftButton);
    ASSERT_TRUE(d.result().has_value());
    EXPECT_EQ(*d.result(), (StudentCondition{QStringLiteral("p_id"), QStringLiteral("J2")}));

    StudentQueryDialog n;
    n.show();
    QTest::keyClicks(n.box(QueryBox::Number), QStringLiteral("12"));
    QTest::mouseClick(n.filterButton(QueryBox::Number), Qt::LeftButton);
    ASSERT_TRUE(n.result().has_value());
    // Two characters are fewer than a whole number has; the places left open must not show up in
    // the condition as blanks or fillers.
    EXPECT_EQ(*n.result(), (StudentCondition{QStringLiteral("p_no"), QStringLiteral("12")}));
    // The number's third character is a capital.
    StudentQueryDialog c;
    c.show();
    QTest::keyClicks(c.box(QueryBox::Number), QStringLiteral("12a"));
    QTest::mouseClick(c.filterButton(QueryBox::Number), Qt::LeftButton);
    ASSERT_TRUE(c.result().has_value());
    EXPECT_EQ(c.result()->text, QStringLiteral("12A"));
}

TEST(StudentQueryDialogTest, ClosingGivesTheEmptyResultAndARefusalKeepsItOpen) {
    lib::ScopedScriptedUi ui;
    StudentQueryDialog d;
    d.box(QueryBox::Name)->setText(QStringLiteral("林"));
    d.show();
    d.close();
    // Text left in a box counts for nothing until its button is pressed. The result equals that of
    // a blank box, which applyStudentQuery takes as clearing the filter.
    EXPECT_FALSE(d.result().has_value());
    EXPECT_EQ(d.result(), StudentQuery());

    StudentQueryDialog r;
    r.show();
    r.box(QueryBox::Address)->setText(QStringLiteral("😀"));
    QTest::mouseClick(r.filterButton(QueryBox::Address), Qt::LeftButton);
    // A refusal leaves the window up with the text still there to correct, and no result set.
    EXPECT_TRUE(r.isVisible());
    EXPECT_FALSE(r.result().has_value());
    // The same recorder covers both dialogs, so a count of one also shows that closing the first
    // raised no message.
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0],
              (lib::Message{QStringLiteral("訊息視窗"), lib::Icon::Stop, lib::Buttons::Ok,
                            studentQueryText::unencodable(QStringLiteral("😀"))}));

    // ask() runs modal and hands back what the button gave.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<StudentQueryDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->box(QueryBox::Phone)->setText(QStringLiteral("0912"));
        dialog->pressFilter(QueryBox::Phone);
    });
    EXPECT_EQ(StudentQueryDialog::ask(),
              StudentQuery(StudentCondition{QStringLiteral("p_tel"), QStringLiteral("0912")}));
}

}  // namespace
}  // namespace lumhold::basedata
