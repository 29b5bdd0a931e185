// The club registry window's "列印>P": the export dialog over the term's clubs.
#include "clubs/grpbase_window.h"

#include "clubs/grpbase.h"
#include "data/catalog.h"
#include "support/big5.h"
#include "support/small_school.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace lumhold::clubs {
namespace {

TEST(ClubRegistryWindow, PrintExportsTheTermsClubs) {
    QTemporaryDir root;
    testsupport::SmallSchool school(root.path());
    auto t = school.table("grpbase");
    for (const char* yrul : {"151", "151", "142"}) {
        engine::Record r = t->blankRecord();
        ASSERT_TRUE(r.setText(u"gp_yrul", QByteArray(yrul)).ok());
        ASSERT_TRUE(r.setText(u"gp_no", QByteArray("001")).ok());
        ASSERT_TRUE(t->append(r).ok());
    }
    engine::Workspace ws(school.dataFolder());
    const lib::TermKeys term = *lib::makeTermKeys(115, 1, 1);
    ASSERT_TRUE(openTermClubs(ws, term).ok());
    (void)ws.use(data::findTable(u"class") != nullptr ? *data::findTable(u"class")
                                                      : engine::TableDef{});
    GrpbaseWindow w(ws, term);
    QString exported;
    std::size_t rows = 0;
    w.setExportHook([&](engine::Workspace& on) {
        exported = on.current()->alias();
        rows = on.current()->rows()->size();
    });
    QTest::mouseClick(w.button("print"), Qt::LeftButton);
    EXPECT_EQ(exported, QStringLiteral("grpbase"));
    EXPECT_EQ(rows, 2u);
}

}  // namespace
}  // namespace lumhold::clubs
