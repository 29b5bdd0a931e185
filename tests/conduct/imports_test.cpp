// The teachers' import from a table in the worksheet's layout, and the class-wide
// additions.
#include "conduct/additions.h"
#include "conduct/dnwebdsco.h"
#include "conduct/dnwebdsco_window.h"
#include "conduct_fixture.h"
#include "data/dscou.h"
#include "engine/table.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace lumhold::conduct {
namespace {

using testsupport::big5;
using testsupport::fieldOf;
using testsupport::kClass;
using testsupport::kFirst;
using testsupport::kSecond;

class ImportTest : public testsupport::ConductFixture {
  protected:
    void SetUp() override {
        ConductFixture::SetUp();
        school_->addSeat(kClass, 1, kFirst);
        school_->addSeat(kClass, 2, kSecond);
        testsupport::addWorksheetRow(*school_, "dscou", kClass, kFirst, {{"ds_add", "  2"}});
        testsupport::addWorksheetRow(*school_, "dscou", kClass, kSecond,
                                     {{"ds_memo", big5(u"退(休)")}, {"ds_gp", " 95"}});
        source_ = QDir(dir_.path()).filePath(QStringLiteral("dscoU.dbf"));
    }
    // The teachers' table: the worksheet's layout with wider fields, as the web service
    // may leave it.
    void writeSource(const std::vector<testsupport::Fields>& rows) {
        std::vector<engine::FieldDef> fields;
        for (const char* f : {"ds_no", "ds_stno", "ds_add", "ds_cmtno", "ds_cmt", "ds_gp", "ds_addp"}) {
            fields.push_back(engine::FieldDef::text(QString::fromLatin1(f), 200));
        }
        QFile::remove(source_);
        auto t = engine::Table::create(source_, fields);
        ASSERT_TRUE(t.ok()) << t.status().toString().toStdString();
        for (const testsupport::Fields& r : rows) {
            engine::Record rec = (*t)->blankRecord();
            for (const auto& [field, value] : r) {
                ASSERT_TRUE(rec.setText(field, value).ok());
            }
            ASSERT_TRUE((*t)->append(rec).ok());
        }
    }
    ImportChoice all() const {
        ImportChoice c;
        c.year = QStringLiteral("15");
        c.semester = QStringLiteral("1");
        c.groupAddition = true;
        return c;
    }
    QString source_;
};

TEST_F(ImportTest, GoodFileUpdatesRowsAndCountsEachUpdate) {
    writeSource({
        {{"ds_no", kClass}, {"ds_stno", kFirst}, {"ds_add", "-3"}, {"ds_cmtno", "3.12"},
         {"ds_cmt", big5(u"熱心服務 ，守規矩")}, {"ds_gp", "88"}, {"ds_addp", "2"}},
        // No worksheet row: passed over.
        {{"ds_no", kClass}, {"ds_stno", "15S19999"}, {"ds_add", "5"}},
        // Another term: not taken.
        {{"ds_no", "14301111"}, {"ds_stno", kFirst}, {"ds_add", "9"}},
    });
    TeacherImport import(*ws_, ui_, {QStringLiteral("15"), QStringLiteral("1")});
    ASSERT_TRUE(*import.open(source_));
    EXPECT_EQ(*import.termRows(), 2);
    text::Result<int> n = import.run(all());
    ASSERT_TRUE(n.ok()) << n.status().toString().toStdString();
    EXPECT_EQ(*n, 5);
    engine::Record r = worksheetRow("dscou", kClass, kFirst);
    EXPECT_EQ(fieldOf(r, "ds_add"), " -3");
    EXPECT_EQ(text::trimBlankBytes(fieldOf(r, "ds_cmtno")), "3.12");
    EXPECT_EQ(text::trimBlankBytes(fieldOf(r, "ds_cmt")), big5(u"熱心服務，守規矩"));
    EXPECT_EQ(fieldOf(r, "ds_gp"), " 88");
    EXPECT_EQ(fieldOf(r, "ds_addp"), "  2");
    engine::Record seat = testsupport::findRow(*school_, "scou", {{"sc_stno", kFirst}});
    EXPECT_EQ(fieldOf(seat, "sc_grpsco1").trimmed(), "2");
    EXPECT_EQ(ui_.messages().back().text, QStringLiteral("轉入完畢，共轉入更新<5>筆資料"));

    // Again: the comment and the group addition count again, the unchanged values not.
    EXPECT_EQ(*import.run(all()), 2);

    // "指定" with both boxes empty takes nothing.
    ImportChoice none = all();
    none.chosen = true;
    EXPECT_EQ(*import.run(none), 0);
    import.close();
    EXPECT_FALSE(ws_->isOpen(TeacherImport::alias()));
}

TEST_F(ImportTest, RefusedFileNamesRowAndFieldAndWritesNothing) {
    struct Case {
        const char* what;
        testsupport::Fields bad;
        const char* field;
    } const cases[] = {
        {"a word for a number", {{"ds_gp", "AB"}}, "ds_gp"},
        {"a value too wide", {{"ds_add", "1234"}}, "ds_add"},
        {"a comment code too wide", {{"ds_cmtno", "1234.56789"}}, "ds_cmtno"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::Fields bad{{"ds_no", kClass}, {"ds_stno", kSecond}};
        bad.insert(c.bad.begin(), c.bad.end());
        writeSource({{{"ds_no", kClass}, {"ds_stno", kFirst}, {"ds_add", "-3"}}, bad});
        TeacherImport import(*ws_, ui_, {QStringLiteral("15"), QStringLiteral("1")});
        ASSERT_TRUE(*import.open(source_));
        ui_.calls.clear();
        EXPECT_EQ(*import.run(all()), 0);
        ASSERT_EQ(ui_.messages().size(), 1u);
        EXPECT_TRUE(ui_.messages()[0].text.contains(QStringLiteral("第2筆")));
        EXPECT_TRUE(ui_.messages()[0].text.contains(QString::fromLatin1(c.field)));
        EXPECT_EQ(fieldOf(worksheetRow("dscou", kClass, kFirst), "ds_add"), "  2");
    }
}

TEST_F(ImportTest, PathFollowsTheSemesterAndIsKeptInTheSettingsFile) {
    EXPECT_EQ(pathForSemester(QStringLiteral("j:\\dscoU.dbf"), u"2"), QStringLiteral("j:\\dscoL.dbf"));
    EXPECT_EQ(pathForSemester(QStringLiteral("j:\\DSCOU.dbf"), u"2"), QStringLiteral("j:\\DSCOU.dbf"));
    EXPECT_EQ(pathForSemester(QStringLiteral("j:\\dscoL.dbf"), u"1"), QStringLiteral("j:\\dscoU.dbf"));
    TeacherImport import(*ws_, ui_, {QStringLiteral("15"), QStringLiteral("2")});
    EXPECT_EQ(*import.pathAtOpen(), QStringLiteral("j:\\dscoL.dbf"));
    // The default was written to the one settings file.
    text::Result<lib::Settings> s = lib::readSettings();
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(s->text(QStringLiteral("s_webdir1")), QStringLiteral("j:\\dscoL.dbf"));
    // A path that names no file opens nothing.
    EXPECT_FALSE(*import.open(QDir(dir_.path()).filePath(QStringLiteral("none.dbf"))));
    writeSource({});
    ASSERT_TRUE(*import.open(source_));
    EXPECT_EQ(lib::readSettings()->text(QStringLiteral("s_webdir1")), source_);
}

TEST_F(ImportTest, ClassWideAdditionsSkipStudentsWhoLeft) {
    const data::Term term{QStringLiteral("15"), QStringLiteral("1")};
    ASSERT_EQ(*addOther(*ws_, term, kClass, 0), 1);
    EXPECT_EQ(fieldOf(worksheetRow("dscou", kClass, kFirst), "ds_other"), "  0");
    EXPECT_EQ(fieldOf(worksheetRow("dscou", kClass, kSecond), "ds_other"), "   ");
    ASSERT_EQ(*addGroup(*ws_, term, kClass, -3), 1);
    EXPECT_EQ(fieldOf(worksheetRow("dscou", kClass, kFirst), "ds_gp"), " -3");
    EXPECT_EQ(fieldOf(worksheetRow("dscou", kClass, kSecond), "ds_gp"), " 95");
    // +5 on 95 stops at 98.
    testsupport::addWorksheetRow(*school_, "dscou", kClass, "15S11003", {{"ds_gp", " 95"}});
    ASSERT_TRUE(addGroup(*ws_, term, kClass, 5).ok());
    EXPECT_EQ(fieldOf(worksheetRow("dscou", kClass, "15S11003"), "ds_gp"), " 98");
    EXPECT_FALSE(addOther(*ws_, term, kClass, 10).ok());
}

TEST_F(ImportTest, DialogOpensTheSourceBeforeItImports) {
    writeSource({{{"ds_no", kClass}, {"ds_stno", kFirst}, {"ds_add", "4"}}});
    ImportDialog d(*ws_, {QStringLiteral("15"), QStringLiteral("1")});
    EXPECT_EQ(d.pathBox()->text(), QStringLiteral("j:\\dscoU.dbf"));
    EXPECT_FALSE(d.startButton()->isEnabled());
    d.pathBox()->setText(source_);
    d.openSource();
    ASSERT_TRUE(d.startButton()->isEnabled());
    EXPECT_TRUE(d.browseButton()->isEnabled());
    d.start();
    EXPECT_EQ(fieldOf(worksheetRow("dscou", kClass, kFirst), "ds_add"), "  4");
}

}  // namespace
}  // namespace lumhold::conduct
