// The catalog's definitions hang together: fields valid for a new table, tag keys that
// name real fields inside their widths, one definition per name; and the installation's
// creation of the missing tables.
#include "data/catalog.h"

#include "engine/table.h"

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
        for (const TagDef& tag : t.tags) {
            SCOPED_TRACE(tag.name.toStdString());
            EXPECT_FALSE(tags.contains(tag.name.toLower()));
            tags.insert(tag.name.toLower());
            ASSERT_FALSE(tag.key.empty());
            for (const KeyPart& p : tag.key) {
                const int i = layout->indexOf(p.field);
                ASSERT_GE(i, 0) << "no field " << p.field.toStdString();
                const int width = layout->field(i).def.width;
                EXPECT_GE(p.from, 1);
                EXPECT_LE(p.from - 1 + p.length, width);
                EXPECT_LE(p.from, width);
            }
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

}  // namespace
}  // namespace lumhold::data
