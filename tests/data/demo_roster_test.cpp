// The demo school's classes, students and seat lists, read back by an outside reader
// (Debian's python3-dbfread) with the fields and widths the tables' owners fix, and the
// shape the demo promises: 60 running classes of the current term in three grades,
// 3,000 students seated in both semesters, a few withdrawn, register rows, photos.
#include "tools/demo_roster.h"
#include "data/catalog.h"
#include "engine/support/engine_fixtures.h"
#include "engine/table.h"
#include "tools/demo_school.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>

namespace lumhold::demo {
namespace {

using engine::testing::runPython;

// Reads every table of the demo with dbfread and reports its fields and what the
// checks below need, as JSON.
const char* const kReader = R"PY(
import dbfread, json, sys
folder = sys.argv[1]
out = {}
def rows(name):
    t = dbfread.DBF(folder + '/' + name + '.dbf', encoding='cp950', char_decode_errors='replace')
    return t, list(t)
for name in ['class', 'sir', 'scou', 'scol', 'perdata', 'studata', 'zip', 'county', 'corp']:
    t, r = rows(name)
    out[name] = {'fields': [[f.name.lower(), f.type, f.length] for f in t.fields], 'count': len(r)}
_, cls = rows('class')
cur = [c for c in cls if c['CL_NO'][:2] == '15' and c['CL_NO'][7] == '1']
running = [c for c in cur if c['CL_NUMU']]
out['running'] = len(running)
out['grades'] = sorted({c['CL_NO'][5] for c in running})
out['departments'] = sorted({c['CL_NO'][2:5] for c in running})
out['headU'] = sum(c['CL_NUMU'] for c in running)
out['headL'] = sum(c['CL_NUML'] for c in running)
out['notRunning'] = [c['CL_NO'] for c in cur if not c['CL_NUMU']]
_, scou = rows('scou')
_, scol = rows('scol')
cur_u = [s for s in scou if s['SC_NO'][:2] == '15' and s['SC_NO'][7] == '1']
cur_l = [s for s in scol if s['SC_NO'][:2] == '15' and s['SC_NO'][7] == '2']
out['seatedU'] = len({s['SC_STNO'] for s in cur_u})
out['seatedL'] = len({s['SC_STNO'] for s in cur_l})
out['quitU'] = sum(1 for s in cur_u if s['SC_QUIT'] == 'Y')
out['quitL'] = sum(1 for s in cur_l if s['SC_QUIT'] == 'Y')
out['activeU'] = len(cur_u) - out['quitU']
out['activeL'] = len(cur_l) - out['quitL']
out['pastRows'] = len(scol) - len(cur_l)
out['seats'] = sorted({s['SC_CLNO'] for s in cur_u})[:3]
_, per = rows('perdata')
numbers = {p['P_NO'] for p in per}
out['students'] = len(numbers)
out['unseated'] = len({s['SC_STNO'] for s in scou} - numbers)
out['girls'] = sum(1 for p in per if p['P_SEX'] == 2)
photos = [p['PICT'] for p in per if p['PICT']]
out['photos'] = len(photos)
out['photosBmp'] = all(bytes(p[:2]) == b'BM' for p in photos)
out['noOwnAddress'] = sum(1 for p in per if not p['P_ADD'].strip())
out['names'] = [p['P_NAME'] for p in per]
_, reg = rows('studata')
out['registered'] = len(reg)
out['left'] = sum(1 for s in reg if s['ST_NEANO'][:1] == '4')
print(json.dumps(out, ensure_ascii=False))
)PY";

class DemoRosterTest : public ::testing::Test {
  protected:
    QString data() const { return dir_.filePath(QStringLiteral("data")); }
    QTemporaryDir dir_;
};

// The fields and widths the tables' owners fix, written out here apart from the catalog:
// a width changed by mistake in the catalog shows up against this list.
struct FixedField {
    const char* table;
    const char* field;
    char type;
    int width;
};
const FixedField kFixed[] = {
    {"class", "cl_no", 'C', 8},      {"class", "cl_name", 'C', 8},
    {"class", "cl_sirno", 'C', 5},   {"class", "cl_mark", 'C', 1},
    {"class", "cl_mark1", 'C', 1},   {"class", "cl_mark2", 'C', 1},
    {"class", "cl_kind", 'N', 1},    {"sir", "sr_no", 'C', 5},
    {"scou", "sc_no", 'C', 8},       {"scou", "sc_stno", 'C', 8},
    {"scou", "sc_clno", 'C', 3},     {"scou", "sc_mark", 'C', 1},
    {"scou", "sc_mark1", 'C', 1},    {"scou", "sc_quit", 'C', 1},
    {"scou", "sc_task", 'C', 1},     {"scou", "sc_grpno", 'C', 3},
    {"scou", "sc_grpclno", 'C', 1},  {"scol", "sc_no", 'C', 8},
    {"scol", "sc_clno", 'C', 3},     {"scol", "sc_grpno", 'C', 3},
    {"perdata", "p_no", 'C', 8},     {"perdata", "p_name", 'C', 10},
    {"perdata", "p_id", 'C', 10},    {"perdata", "p_sex", 'N', 1},
    {"perdata", "p_birth", 'D', 8},  {"perdata", "p_blood", 'C', 2},
    {"perdata", "p_add", 'C', 60},   {"perdata", "zip1", 'C', 5},
    {"perdata", "p_pname", 'C', 10}, {"perdata", "p_rela", 'C', 4},
    {"perdata", "p_padd", 'C', 60},  {"perdata", "zip2", 'C', 5},
    {"perdata", "p_task", 'C', 4},   {"perdata", "p_mark", 'C', 1},
    {"perdata", "pict", 'P', 10},    {"studata", "st_no", 'C', 8},
    {"studata", "st_year", 'C', 2},  {"studata", "st_dept", 'C', 3},
    {"studata", "st_class", 'C', 1}, {"studata", "st_mark", 'C', 1},
};

TEST_F(DemoRosterTest, AnOutsideReaderSeesTheDemoInstallationsTablesAndTheSchool) {
    LUMHOLD_NEED_PYTHON_MODULE("dbfread");
    // The demo installation, as the demo generator makes it: its data folder is data().
    ASSERT_TRUE(makeDemoSchool(dir_.path()).ok());
    const QJsonObject got =
        QJsonDocument::fromJson(runPython(QString::fromUtf8(kReader), {data()})).object();
    ASSERT_FALSE(got.isEmpty());

    // Every table with exactly the catalog's fields, in order.
    for (const char* name :
         {"class", "sir", "scou", "scol", "perdata", "studata", "zip", "county", "corp"}) {
        SCOPED_TRACE(name);
        const data::TableDef* def = data::findTable(QString::fromLatin1(name));
        ASSERT_NE(def, nullptr);
        const QJsonArray fields = got[QLatin1String(name)][u"fields"].toArray();
        ASSERT_EQ(fields.size(), static_cast<qsizetype>(def->fields.size()));
        for (qsizetype i = 0; i < fields.size(); ++i) {
            const QJsonArray f = fields[i].toArray();
            const engine::FieldDef& d = def->fields[static_cast<std::size_t>(i)];
            EXPECT_EQ(f[0].toString(), d.name.toLower());
            EXPECT_EQ(f[1].toString(), QString(QChar(static_cast<char>(d.type))));
            EXPECT_EQ(f[2].toInt(), d.width) << d.name.toStdString();
        }
    }
    for (const FixedField& x : kFixed) {
        SCOPED_TRACE(testing::Message() << x.table << "." << x.field);
        bool seen = false;
        for (const QJsonValue& v : got[QLatin1String(x.table)][u"fields"].toArray()) {
            const QJsonArray f = v.toArray();
            if (f[0].toString() == QLatin1String(x.field)) {
                seen = true;
                EXPECT_EQ(f[1].toString(), QString(QLatin1Char(x.type)));
                EXPECT_EQ(f[2].toInt(), x.width);
            }
        }
        EXPECT_TRUE(seen);
    }

    // The school.
    EXPECT_EQ(got[u"running"].toInt(), 60);
    EXPECT_EQ(got[u"grades"].toArray(), (QJsonArray{"1", "2", "3"}));
    EXPECT_GE(got[u"departments"].toArray().size(), 3);
    EXPECT_EQ(got[u"notRunning"].toArray().size(), 1);  // a class just added
    EXPECT_EQ(got[u"students"].toInt(), 3000);
    EXPECT_EQ(got[u"seatedU"].toInt(), 3000);
    EXPECT_EQ(got[u"seatedL"].toInt(), 3000);
    EXPECT_EQ(got[u"unseated"].toInt(), 0);  // every seat row names a student
    // Head counts are the rows not withdrawn, in both semesters.
    EXPECT_EQ(got[u"headU"].toInt(), got[u"activeU"].toInt());
    EXPECT_EQ(got[u"headL"].toInt(), got[u"activeL"].toInt());
    EXPECT_GT(got[u"quitU"].toInt(), 0);
    EXPECT_LT(got[u"quitU"].toInt(), 20);
    EXPECT_GT(got[u"quitL"].toInt(), got[u"quitU"].toInt());
    EXPECT_GT(got[u"pastRows"].toInt(), 0);                              // last year's rows stay
    EXPECT_EQ(got[u"seats"].toArray(), (QJsonArray{"01", "02", "03"}));  // "01 " trimmed
    EXPECT_GT(got[u"girls"].toInt(), 500);
    EXPECT_GE(got[u"photos"].toInt(), 3);
    EXPECT_TRUE(got[u"photosBmp"].toBool());
    EXPECT_GT(got[u"noOwnAddress"].toInt(), 0);
    EXPECT_GT(got[u"registered"].toInt(), 2990);
    EXPECT_LT(got[u"registered"].toInt(), 3000);  // a few transfer students without a row
    EXPECT_EQ(got[u"left"].toInt(), got[u"quitU"].toInt());

    // Names: invented, held by Big5 (the reader's code page 950 lacks only the
    // user-defined area, which the one name of that kind uses), a few rare characters.
    int replaced = 0, rare = 0;
    for (const QJsonValue& v : got[u"names"].toArray()) {
        const QString name = v.toString();
        replaced += name.contains(QChar(0xFFFD)) ? 1 : 0;
        for (QChar ch : QStringLiteral("緁翊甯彧霈翀珮")) {
            rare += name.contains(ch) ? 1 : 0;
        }
    }
    EXPECT_EQ(replaced, 1);
    EXPECT_GE(rare, 5);
}

TEST_F(DemoRosterTest, ASecondRunWritesNothing) {
    ASSERT_TRUE(makeDemoRoster(data()).ok());
    const text::Status again = makeDemoRoster(data());
    EXPECT_EQ(again.kind(), text::Status::Kind::Exists);
    auto cls = engine::Table::open(data() + QStringLiteral("/class.dbf"));
    ASSERT_TRUE(cls.ok());
    auto per = engine::Table::open(data() + QStringLiteral("/perdata.dbf"));
    ASSERT_TRUE(per.ok());
    EXPECT_EQ((*per)->recordCount(), 3000u);
}

TEST_F(DemoRosterTest, TheSameSchoolEveryTime) {
    QTemporaryDir other;
    ASSERT_TRUE(makeDemoRoster(data()).ok());
    ASSERT_TRUE(makeDemoRoster(other.path()).ok());
    for (const char* name : {"perdata", "scou", "scol", "class"}) {
        auto a = engine::Table::open(data() + QStringLiteral("/%1.dbf").arg(QLatin1String(name)));
        auto b =
            engine::Table::open(other.filePath(QStringLiteral("%1.dbf").arg(QLatin1String(name))));
        ASSERT_TRUE(a.ok() && b.ok());
        ASSERT_EQ((*a)->recordCount(), (*b)->recordCount());
        for (engine::RecNo n = 1; n <= (*a)->recordCount(); ++n) {
            ASSERT_EQ((*a)->record(n).bytes(), (*b)->record(n).bytes()) << name << " " << n;
        }
    }
}

TEST_F(DemoRosterTest, ALargerSchoolForBenchmarks) {
    RosterOptions o;
    o.scale = 10;
    ASSERT_TRUE(makeDemoRoster(data(), o).ok());
    auto per = engine::Table::open(data() + QStringLiteral("/perdata.dbf"));
    ASSERT_TRUE(per.ok());
    EXPECT_EQ((*per)->recordCount(), 30000u);
    // Fifty departments share the 26 letters of the student number: numbers stay unique.
    QSet<QByteArray> numbers;
    const int pNo = (*per)->fieldIndex(u"p_no");
    for (engine::RecNo n = 1; n <= (*per)->recordCount(); ++n) {
        numbers.insert((*per)->record(n).field(pNo).toByteArray());
    }
    EXPECT_EQ(numbers.size(), 30000);
}

}  // namespace
}  // namespace lumhold::demo
