// The demo school's reward sheets and clubs over the demo roster, read back by an outside
// reader (Debian's python3-dbfread): rows that name real students with the name, class
// and seat the roster gave them, the row kinds the readers of the reward table tell
// apart, and the clubs of two terms.
#include "tools/demo_activities.h"

#include "data/awrec.h"
#include "data/catalog.h"
#include "data/grpbase.h"
#include "engine/support/engine_fixtures.h"
#include "engine/table.h"
#include "engine/workspace.h"
#include "tools/demo_roster.h"
#include "tools/demo_school.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace lumhold::demo {
namespace {

using engine::testing::runPython;

// The sheets and clubs as dbfread sees them, checked against the roster's tables.
const char* const kReader = R"PY(
import dbfread, json, sys
folder = sys.argv[1]
def rows(name):
    return list(dbfread.DBF(folder + '/' + name + '.dbf', encoding='cp950', char_decode_errors='replace'))
names = {p['P_NO']: p['P_NAME'] for p in rows('perdata')}
classes = {c['CL_NO']: c['CL_NAME'] for c in rows('class')}
seats = {(s['SC_STNO'], s['SC_NO']): s['SC_CLNO'] for s in rows('scou') + rows('scol')}
aw = rows('awrec')
out = {'sheets': sorted({r['A_NO'] for r in aw}), 'rows': len(aw), 'mismatch': []}
for r in aw:
    cl_no = r['A_NO'][:2] + r['A_CLNANO'] + r['A_NO'][2]
    ok = (names.get(r['A_STNO']) == r['A_NAME'] and classes.get(cl_no) == r['A_CLNA']
          and seats.get((r['A_STNO'], cl_no), '').strip().zfill(2) == r['A_CLNO'])
    if not ok:
        out['mismatch'].append(r['A_NO'] + r['A_STNO'])
out['probation'] = [[r['A_NO'], r['A_MEMO']] for r in aw if r['A_LSCH'] == '1']
out['reformed'] = [r['A_NO'] for r in aw if r['A_CANCEL']]
out['dated'] = all(r['A_DATE'] and r['A_DDATE'] and r['A_DDATE'] >= r['A_DATE'] for r in aw)
gp = rows('grpbase')
out['clubs'] = sorted(r['GP_YRUL'] + r['GP_NO'] + r['GP_NAME'] for r in gp)
out['counts'] = sorted({r['GP_NUM'] for r in gp})
print(json.dumps(out, ensure_ascii=False))
)PY";

class DemoActivitiesTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString data() const { return dir_.filePath(QStringLiteral("data")); }
    QTemporaryDir dir_;
};

TEST_F(DemoActivitiesTest, TheDemoInstallationsSheetsNameItsStudentsAndClubsOfTwoTerms) {
    LUMHOLD_NEED_PYTHON_MODULE("dbfread");
    // The demo installation, as the demo generator makes it: its data folder is data().
    const auto made = makeDemoSchool(dir_.path());
    ASSERT_TRUE(made.ok()) << made.status().toString().toStdString();

    const QJsonObject out =
        QJsonDocument::fromJson(runPython(QString::fromUtf8(kReader), {data()})).object();
    EXPECT_EQ(out[u"rows"].toInt(), 14);
    EXPECT_EQ(out[u"sheets"].toArray(),
              QJsonArray({"142001", "151001", "151002", "151003", "151004", "151005", "151006"}));
    EXPECT_EQ(out[u"mismatch"].toArray(), QJsonArray());
    EXPECT_EQ(out[u"probation"].toArray(), QJsonArray({QJsonArray({"151005", "留校察看"})}));
    EXPECT_EQ(out[u"reformed"].toArray(), QJsonArray({"151004"}));
    EXPECT_TRUE(out[u"dated"].toBool());
    const QJsonArray clubs = out[u"clubs"].toArray();
    ASSERT_EQ(clubs.size(), 14);
    EXPECT_EQ(clubs.first().toString(), QStringLiteral("142001吉他社"));
    EXPECT_EQ(clubs.last().toString(), QStringLiteral("151008電腦研究社"));
    // Nobody is assigned to a club yet.
    EXPECT_EQ(out[u"counts"].toArray(), QJsonArray({"  0"}));
}

// The rows the readers of the reward table tell apart, and a club found by its term and
// number, through the engine and the catalog as the forms open them.
TEST_F(DemoActivitiesTest, RowKindsAndClubKeysThroughTheCatalog) {
    ASSERT_TRUE(makeDemoRoster(data()).ok());
    ASSERT_TRUE(makeDemoActivities(data(), 115, 1).ok());
    engine::Workspace ws(data());
    auto aw = data::use(ws, u"awrec");
    ASSERT_TRUE(aw.ok()) << aw.status().toString().toStdString();
    int rewards = 0, punishments = 0, both = 0;
    for (auto s = (*aw)->first(); s.ok() && !(*aw)->eof(); s = (*aw)->next()) {
        const data::awrec::Counts c = data::awrec::counts((*aw)->current());
        rewards += data::awrec::isRewardRow(c) ? 1 : 0;
        punishments += data::awrec::isPunishmentRow(c) ? 1 : 0;
        both += data::awrec::isRewardRow(c) && data::awrec::punishmentWeight(c) > 0 ? 1 : 0;
    }
    EXPECT_EQ(rewards, 10);
    EXPECT_EQ(punishments, 4);
    EXPECT_EQ(both, 1);

    auto gp = data::use(ws, u"grpbase");
    ASSERT_TRUE(gp.ok());
    ASSERT_TRUE((*gp)->setOrder(u"grpbase").ok());
    auto found = (*gp)->seek("151008");
    ASSERT_TRUE(found.ok() && *found);
    EXPECT_EQ(data::grpbase::capacity((*gp)->current().field(u"gp_memo")), 0);
    auto earlier = (*gp)->seek("142008");
    ASSERT_TRUE(earlier.ok());
    EXPECT_FALSE(*earlier);
}

TEST_F(DemoActivitiesTest, ASecondRunWritesNothingAndNoRosterGivesClubsOnly) {
    const text::Status first = makeDemoActivities(data(), 115, 1);
    ASSERT_TRUE(first.ok()) << first.toString().toStdString();
    const text::Status second = makeDemoActivities(data(), 115, 1);
    EXPECT_EQ(second.kind(), text::Status::Kind::Exists);

    auto awrec = engine::Table::open(QDir(data()).filePath(QStringLiteral("awrec.dbf")));
    ASSERT_TRUE(awrec.ok());
    EXPECT_EQ((*awrec)->recordCount(), 0u);
    auto grpbase = engine::Table::open(QDir(data()).filePath(QStringLiteral("grpbase.dbf")));
    ASSERT_TRUE(grpbase.ok());
    EXPECT_EQ((*grpbase)->recordCount(), 14u);
}

}  // namespace
}  // namespace lumhold::demo
