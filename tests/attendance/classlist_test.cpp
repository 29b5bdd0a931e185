// The class list of the daily-entry forms over `class`.
#include "attendance/classlist.h"
#include "lib/ui.h"
#include "school_fixture.h"

#include <QFile>

#include <gtest/gtest.h>

namespace lumhold::attendance {
namespace {

class ClassListTest : public testing::SchoolFixture {};

// Used to fail: a class whose head count held garbage ("x#@") silently dropped out of
// the list of running classes. It is still left out (its count cannot be read), and the
// list says so once, naming the table, the record and the field.
TEST_F(ClassListTest, AClassWhoseHeadCountDoesNotReadIsLeftOutAndSaidOnce) {
    const QString path = QDir(data_).filePath(QStringLiteral("class.dbf"));
    {
        auto t = table("class");
        ASSERT_NE(t, nullptr);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        const int headerLength =
            static_cast<std::uint8_t>(bytes[8]) | (static_cast<std::uint8_t>(bytes[9]) << 8);
        const int numu = t->layout().field(t->fieldIndex(u"cl_numu")).offset;
        const int width = t->layout().field(t->fieldIndex(u"cl_numu")).def.width;
        for (int n : {2, 3}) {  // 15301121 and 15301111
            const qsizetype at = headerLength + (n - 1) * t->layout().recordLength() + numu;
            bytes.replace(at, width, QByteArray("x#@").leftJustified(width, ' '));
        }
        f.seek(0);
        f.write(bytes);
    }
    lib::ScopedScriptedUi ui;
    text::Result<std::vector<GridClass>> classes =
        termClasses(*ws_, data::Term{QStringLiteral("15"), QStringLiteral("1")},
                    WhichClasses::Running);
    ASSERT_TRUE(classes.ok()) << classes.status().toString().toStdString();
    std::vector<QByteArray> codes;
    for (const GridClass& k : *classes) {
        codes.push_back(k.clNo);
    }
    EXPECT_EQ(codes, std::vector<QByteArray>{"15301211"});
    ASSERT_EQ(ui.messages().size(), 1u);
    const QString text = ui.messages()[0].text;
    EXPECT_TRUE(text.contains(path)) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("第 2 筆記錄"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("第 3 筆記錄"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("CL_NUMU"))) << qPrintable(text);
}

}  // namespace
}  // namespace lumhold::attendance
