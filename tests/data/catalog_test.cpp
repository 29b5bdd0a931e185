// The catalog's definitions hang together: fields valid for a new table, tag keys that
// name real fields inside their widths, one definition per name; and the installation's
// creation of the missing tables.
#include "data/catalog.h"

#include "data/classcode.h"
#include "engine/table.h"
#include "engine/tag.h"
#include "support/small_school.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

namespace lumhold::data {
namespace {

TEST(CatalogTest, DefinitionsAreSound) {
    QSet<QString> names;
    for (const TableDef& t : catalog()) {
        SCOPED_TRACE(t.name.toStdString());
        EXPECT_FALSE(names.contains(t.name.toLower())) << "defined twice";
        names.insert(t.name.toLower());
        EXPECT_TRUE(engine::validateFields(t.fields).ok())
            << engine::validateFields(t.fields).message().toStdString();
        const auto layout = engine::Layout::of(t.fields);
        QSet<QString> tags;
        for (const engine::TagDef& tag : t.tags) {
            SCOPED_TRACE(tag.name.toStdString());
            EXPECT_FALSE(tags.contains(tag.name.toLower()));
            tags.insert(tag.name.toLower());
            // The engine's own check: parts that name real fields inside their widths,
            // a key no longer than the engine allows.
            const auto made = engine::Tag::make(tag, *layout);
            EXPECT_TRUE(made.ok()) << made.status().toString().toStdString();
        }
    }
}

TEST(CatalogTest, FindsByNameWithoutRegardToCase) {
    ASSERT_NE(findTable(u"scou"), nullptr);
    EXPECT_EQ(findTable(u"SCOU"), findTable(u"scou"));
    EXPECT_EQ(findTable(u"PerData")->name, QStringLiteral("perdata"));
    EXPECT_EQ(findTable(u"nosuch"), nullptr);
    for (const char* name :
         {"class", "sir", "scou", "scol", "perdata", "zip", "county", "corp", "studata"}) {
        EXPECT_NE(findTable(QString::fromLatin1(name)), nullptr) << name;
    }
}

TEST(CatalogTest, TagsHaveTheKeysTheLookUpsSearchWith) {
    struct Case {
        const char* table;
        const char* tag;
        int keyLength;
    } const cases[] = {
        {"class", "class", 8},  {"class", "gradept", 8},   {"sir", "sir", 5},
        {"scou", "scoul", 16},  {"scou", "sc_noclno", 11}, {"scou", "sc_stno", 8},
        {"scol", "scoul", 16},  {"scol", "sc_noclno", 11}, {"scol", "sc_stno", 8},
        {"perdata", "p_no", 8}, {"zip", "zip_name", 20},   {"county", "county", 2},
        {"corp", "corp", 4},    {"studata", "studata", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.table << "." << c.tag);
        const TableDef* t = findTable(QString::fromLatin1(c.table));
        ASSERT_NE(t, nullptr);
        const engine::TagDef* def = t->tag(QString::fromLatin1(c.tag));
        ASSERT_NE(def, nullptr);
        const auto tag = engine::Tag::make(*def, *engine::Layout::of(t->fields));
        ASSERT_TRUE(tag.ok());
        EXPECT_EQ(tag->keyLength(), c.keyLength);
    }

    // The listing order's key of a class row: grade, department, class, year, semester.
    const TableDef* cls = findTable(u"class");
    const auto layout = engine::Layout::of(cls->fields);
    const auto gradept = engine::Tag::make(*cls->tag(u"gradept"), *layout);
    ASSERT_TRUE(gradept.ok());
    engine::Record row(layout);
    ASSERT_TRUE(row.setText(u"cl_no", "15412332").ok());
    QByteArray key(gradept->keyLength(), '\0');
    gradept->computeKey(row.view(), reinterpret_cast<std::uint8_t*>(key.data()));
    EXPECT_EQ(key, QByteArray("34123152"));
}

TEST(CatalogTest, SeatViewsAreListedWithTheirUpdatableMark) {
    for (const char* name : {"scou_view", "scol_view"}) {
        SCOPED_TRACE(name);
        const auto v = findView(QString::fromLatin1(name));
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(findView(QString::fromLatin1(name).toUpper()), v);
        EXPECT_EQ(v->updatable, QStringList{QStringLiteral("sc_mark")});
        EXPECT_EQ(v->fields.size(), 7u);
    }
    EXPECT_EQ(findView(u"scou"), nullptr);
}

TEST(CatalogTest, CreatesMissingTablesAndKeepsThoseThere) {
    QTemporaryDir dir;
    // A table of the suite already there, under another case, with a row.
    {
        auto sir = engine::Table::create(dir.filePath(QStringLiteral("SIR.DBF")),
                                         findTable(u"sir")->fields);
        ASSERT_TRUE(sir.ok());
        engine::Record r = (*sir)->blankRecord();
        ASSERT_TRUE(r.setText(u"sr_no", "T0001").ok());
        ASSERT_TRUE((*sir)->append(r).ok());
    }
    ASSERT_TRUE(createMissingTables(dir.path()).ok());
    for (const TableDef& t : catalog()) {
        SCOPED_TRACE(t.name.toStdString());
        if (t.name == u"sir") {
            continue;
        }
        auto opened = engine::Table::open(dir.filePath(t.name + QStringLiteral(".dbf")));
        ASSERT_TRUE(opened.ok()) << opened.status().toString().toStdString();
        EXPECT_EQ((*opened)->layout().defs().size(), t.fields.size());
        EXPECT_EQ((*opened)->recordCount(), 0u);
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("sir.dbf"))));
    auto sir = engine::Table::open(dir.filePath(QStringLiteral("SIR.DBF")));
    ASSERT_TRUE(sir.ok());
    EXPECT_EQ((*sir)->recordCount(), 1u);
    // Running again changes nothing.
    EXPECT_TRUE(createMissingTables(dir.path()).ok());
}

TEST(CatalogTest, ReportsAFolderItCannotWrite) {
    const text::Status s = createMissingTables(QStringLiteral("/nonexistent/lumhold/data"));
    EXPECT_FALSE(s.ok());
    EXPECT_TRUE(s.message().contains(QStringLiteral("/nonexistent/lumhold/data")))
        << s.message().toStdString();
}

// data::use, the one way a form opens a table: a fresh open stands on the first row in
// the order asked; an open table gets the order and keeps its row, unless At::First.
TEST(CatalogTest, UseOpensInTheOrderAskedAndKeepsAnOpenTablesRow) {
    QTemporaryDir dir;
    testsupport::SmallSchool school(dir.path());
    // Stored out of the gradept order: 機二甲 first, then 機一甲 and 機一乙.
    school.addClass("15301211", u"機二甲");
    school.addClass("15301111", u"機一甲");
    school.addClass("15301121", u"機一乙");
    engine::Workspace ws(school.dataFolder());

    auto c = use(ws, classes::kTable, classes::kTagGradept);
    ASSERT_TRUE(c.ok()) << c.status().toString().toStdString();
    EXPECT_EQ(ws.current(), *c);
    EXPECT_EQ((*c)->order(), QString::fromLatin1(classes::kTagGradept));
    EXPECT_EQ((*c)->recno(), 2u);
    ASSERT_TRUE((*c)->next().ok());
    EXPECT_EQ((*c)->recno(), 3u);

    // Open already: the order changes, the row stays.
    auto again = use(ws, *findTable(u"class"), classes::kTagClNo);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(*again, *c);
    EXPECT_EQ((*c)->order(), QString::fromLatin1(classes::kTagClNo));
    EXPECT_EQ((*c)->recno(), 3u);
    // No order given: the order it has.
    ASSERT_TRUE(use(ws, u"class").ok());
    EXPECT_EQ((*c)->order(), QString::fromLatin1(classes::kTagClNo));
    // At::First: the first row in the order.
    ASSERT_TRUE(use(ws, u"class", classes::kTagGradept, At::First).ok());
    EXPECT_EQ((*c)->recno(), 2u);

    EXPECT_EQ(use(ws, u"class", u"nosuchtag").status().kind(), text::Status::Kind::NotFound);
    EXPECT_EQ(use(ws, u"nosuchtable").status().kind(), text::Status::Kind::InvalidArgument);
}

}  // namespace
}  // namespace lumhold::data
