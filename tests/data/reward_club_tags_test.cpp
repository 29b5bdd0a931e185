// The tags of the reward and club tables on real files: each tag is sound for its
// table, and gives the order its users list rows in.
#include "data/awrec.h"
#include "data/catalog.h"
#include "data/deptno.h"
#include "data/grpbase.h"
#include "data/stutask.h"
#include "engine/table.h"
#include "engine/tag.h"
#include "engine/workspace.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lumhold;

namespace {

struct AwrecRow {
    const char* sheet;
    const char* student;
    const char* klass;
    const char* seat;
    QDate date;
};

// Rows of two sheets of two classes, stored out of every order.
const AwrecRow kRows[] = {
    {"151002", "15A00003", "1011B", "03", QDate(2026, 10, 5)},
    {"151001", "15A00002", "1011A", "02", QDate(2026, 9, 20)},
    {"151001", "15A00001", "1011A", "01", QDate(2026, 9, 20)},
    {"151002", "15A00001", "1011A", "01", QDate(2026, 10, 1)},
    {"151001", "15A00003", "1011B", "03", QDate(2026, 9, 21)},
};

class RewardTables : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        const engine::TableDef def = data::awrec::table();
        auto t = engine::Table::create(dir_.path() + u'/' + def.fileName(), def.fields);
        ASSERT_TRUE(t.ok()) << t.status().toString().toStdString();
        for (const AwrecRow& row : kRows) {
            engine::Record r = (*t)->blankRecord();
            ASSERT_TRUE(r.setText(u"a_no", row.sheet).ok());
            ASSERT_TRUE(r.setText(u"a_stno", row.student).ok());
            ASSERT_TRUE(r.setText(u"a_clnano", row.klass).ok());
            ASSERT_TRUE(r.setText(u"a_clno", row.seat).ok());
            ASSERT_TRUE(r.setDate(u"a_date", row.date).ok());
            ASSERT_TRUE((*t)->append(r).ok());
        }
        t->reset();
        ws_ = std::make_unique<engine::Workspace>(dir_.path());
        auto c = ws_->use(def);
        ASSERT_TRUE(c.ok()) << c.status().toString().toStdString();
        awrec_ = *c;
    }

    // The stored record numbers in the order of the tag.
    std::vector<engine::RecNo> order(const char16_t* tag) {
        EXPECT_TRUE(awrec_->setOrder(QString::fromUtf16(tag)).ok());
        auto rows = awrec_->rows();
        EXPECT_TRUE(rows.ok());
        return rows.ok() ? *rows : std::vector<engine::RecNo>{};
    }

    QTemporaryDir dir_{QDir::tempPath() + QStringLiteral("/lumhold-awrec-XXXXXX")};
    std::unique_ptr<engine::Workspace> ws_;
    engine::Cursor* awrec_ = nullptr;
};

using Order = std::vector<engine::RecNo>;

TEST_F(RewardTables, EachTagGivesItsUsersOrder) {
    // A sheet's rows by class and seat (notices).
    EXPECT_EQ(order(u"a_nonano"), (Order{3, 2, 5, 4, 1}));
    // One class's rows together, sheet by sheet (announcement, weekly statistics).
    EXPECT_EQ(order(u"a_clnanono"), (Order{3, 2, 4, 5, 1}));
    // By sheet number, rows of a sheet in the order they were added.
    EXPECT_EQ(order(u"a_no"), (Order{2, 3, 5, 1, 4}));
    // One student's rows together.
    EXPECT_EQ(order(u"awrec"), (Order{3, 4, 2, 5, 1}));
    // By fact date.
    EXPECT_EQ(order(u"a_date"), (Order{2, 3, 5, 4, 1}));
    // One student's rows by fact date (the multi-year summary).
    EXPECT_EQ(order(u"date"), (Order{3, 4, 2, 5, 1}));
}

TEST_F(RewardTables, SheetNumberIsSoughtExactly) {
    ASSERT_TRUE(awrec_->setOrder(u"a_no").ok());
    auto found = awrec_->seek("151002");
    ASSERT_TRUE(found.ok());
    EXPECT_TRUE(*found);
    EXPECT_EQ(awrec_->recno(), 1u);
    auto missing = awrec_->seek("151003");
    ASSERT_TRUE(missing.ok());
    EXPECT_FALSE(*missing);
    EXPECT_TRUE(awrec_->eof());
}

TEST(TableDefinitions, TagsFitTheirTables) {
    for (const engine::TableDef& def : {data::awrec::table(), data::grpbase::table(),
                                        data::deptno::table(), data::stutask::table()}) {
        SCOPED_TRACE(def.name.toStdString());
        EXPECT_TRUE(engine::validateFields(def.fields).ok());
        const auto layout = engine::Layout::of(def.fields);
        EXPECT_NE(def.tag(def.name), nullptr) << "a tag named after the table";
        for (const engine::TagDef& tag : def.tags) {
            auto made = engine::Tag::make(tag, *layout);
            EXPECT_TRUE(made.ok()) << made.status().toString().toStdString();
        }
    }
}

// The installation and every form open these tables through the catalog, which must
// hold the one definition of each (not a second list that could drift from it).
TEST(TableDefinitions, TheCatalogHoldsEachDefinitionOnce) {
    for (const engine::TableDef& def : {data::awrec::table(), data::grpbase::table(),
                                        data::deptno::table(), data::stutask::table()}) {
        SCOPED_TRACE(def.name.toStdString());
        const engine::TableDef* listed = data::findTable(def.name);
        ASSERT_NE(listed, nullptr);
        ASSERT_EQ(listed->fields.size(), def.fields.size());
        for (std::size_t i = 0; i < def.fields.size(); ++i) {
            EXPECT_EQ(listed->fields[i].name, def.fields[i].name);
            EXPECT_EQ(listed->fields[i].type, def.fields[i].type);
            EXPECT_EQ(listed->fields[i].width, def.fields[i].width);
        }
        ASSERT_EQ(listed->tags.size(), def.tags.size());
        for (std::size_t i = 0; i < def.tags.size(); ++i) {
            EXPECT_EQ(listed->tags[i].name, def.tags[i].name);
            EXPECT_EQ(listed->tags[i].parts.size(), def.tags[i].parts.size());
        }
        int times = 0;
        for (const engine::TableDef& t : data::catalog()) {
            times += t.name.compare(def.name, Qt::CaseInsensitive) == 0 ? 1 : 0;
        }
        EXPECT_EQ(times, 1);
    }
}

TEST(ClubTable, TermAndNumberKeyFindsOnlyThatTermsClub) {
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/lumhold-grpbase-XXXXXX"));
    const engine::TableDef def = data::grpbase::table();
    {
        auto t = engine::Table::create(dir.path() + u'/' + def.fileName(), def.fields);
        ASSERT_TRUE(t.ok());
        for (const char* key : {"142005", "151001", "151005", "152001"}) {
            engine::Record r = (*t)->blankRecord();
            ASSERT_TRUE(r.setText(u"gp_yrul", QByteArrayView(key, 3)).ok());
            ASSERT_TRUE(r.setText(u"gp_no", QByteArrayView(key + 3, 3)).ok());
            ASSERT_TRUE((*t)->append(r).ok());
        }
    }
    engine::Workspace ws(dir.path());
    auto c = ws.use(def, {}, {engine::Share::Shared, false, QStringLiteral("grpbase")});
    ASSERT_TRUE(c.ok());
    auto found = (*c)->seek("151005");
    ASSERT_TRUE(found.ok());
    EXPECT_TRUE(*found);
    EXPECT_EQ((*c)->recno(), 3u);
    auto other = (*c)->seek("152005");
    ASSERT_TRUE(other.ok());
    EXPECT_FALSE(*other);

    // The registry's order within one term.
    ASSERT_TRUE((*c)->setOrder(u"gp_no").ok());
    (*c)->setFilter([](const engine::RecordView& r) { return r.field(u"gp_yrul") == "151"; });
    auto rows = (*c)->rows();
    ASSERT_TRUE(rows.ok());
    EXPECT_EQ(*rows, (std::vector<engine::RecNo>{2, 3}));
}

}  // namespace
