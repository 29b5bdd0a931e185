// The demo school's code tables read back by an outside reader (Debian's
// python3-dbfread): a department for every department part of its classes, a title for
// every class post its seat lists hold, the twenty-one club posts, the phrases and
// comments, and the term's calendar of 24 weeks of Monday to Saturday.
#include "tools/demo_codes.h"

#include "engine/support/engine_fixtures.h"
#include "tools/demo_school.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace lumhold::demo {
namespace {

using engine::testing::runPython;

const char* const kReader = R"PY(
import dbfread, json, sys, datetime
folder = sys.argv[1]
def rows(name):
    return list(dbfread.DBF(folder + '/' + name + '.dbf', encoding='cp950'))
depts = {d['DP_NO'] for d in rows('deptno')}
posts = {t['TK_NO'] for t in rows('stutask')}
weeks = [w for w in rows('weekday') if w['W_YEAR'] == '15' and w['W_UL'] == 1]
out = {
    'classDeptsMissing': sorted({c['CL_NO'][2:5] for c in rows('class')} - depts),
    'seatPostsMissing': sorted({s['SC_TASK'] for s in rows('scou') + rows('scol')
                                if s['SC_TASK'].strip()} - posts),
    'clubPosts': ''.join(sorted(g['GRP_NO'] for g in rows('grptask'))),
    'phrases': [len(rows('awph')), len(rows('puph')), len(rows('comment'))],
    'weeks': [w['W_ORDER'] for w in weeks],
    'mondays': all(w['W_DATE1'].weekday() == 0 and
                   w['W_DATE6'] - w['W_DATE1'] == datetime.timedelta(days=5) for w in weeks),
    'first': str(weeks[0]['W_DATE1']), 'last': str(weeks[-1]['W_DATE6']),
}
print(json.dumps(out))
)PY";

TEST(DemoCodes, TheDemoSchoolsCodeTablesCoverItsClassesSeatsAndTerm) {
    LUMHOLD_NEED_PYTHON_MODULE("dbfread");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto made = makeDemoSchool(dir.path());
    ASSERT_TRUE(made.ok()) << made.status().toString().toStdString();
    const QJsonObject out =
        QJsonDocument::fromJson(runPython(QString::fromUtf8(kReader), {dir.filePath("data")}))
            .object();
    EXPECT_EQ(out[u"classDeptsMissing"].toArray(), QJsonArray());
    EXPECT_EQ(out[u"seatPostsMissing"].toArray(), QJsonArray());
    EXPECT_EQ(out[u"clubPosts"].toString(), QStringLiteral("123456789ABCDEFGHIJKL"));
    EXPECT_EQ(out[u"phrases"].toArray(), QJsonArray({6, 6, 8}));
    QJsonArray weeks;
    for (int w = 1; w <= 24; ++w) {
        weeks.append(QStringLiteral("%1").arg(w, 2, 10, QLatin1Char('0')));
    }
    EXPECT_EQ(out[u"weeks"].toArray(), weeks);
    EXPECT_TRUE(out[u"mondays"].toBool());
    EXPECT_EQ(out[u"first"].toString(), QStringLiteral("2026-08-31"));
    EXPECT_EQ(out[u"last"].toString(), QStringLiteral("2027-02-13"));

    // A second run over the same folder writes nothing.
    EXPECT_EQ(makeDemoCodes(dir.filePath("data"), 115, 1, kDemoFirstMonday).kind(),
              text::Status::Kind::Exists);
}

}  // namespace
}  // namespace lumhold::demo
