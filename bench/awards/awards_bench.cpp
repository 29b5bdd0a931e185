// The reward and punishment sheets on the demo school: moving to another sheet, filling
// a class of 50 with "全班功過", and the totals list over every class of the school. The
// totals carry beside them the counter floor_ms: one plain read() of awrec's file.
#include "awards/queries.h"
#include "awards/sheet.h"
#include "bench_school.h"
#include "data/catalog.h"
#include "lib/settings.h"
#include "lib/ui.h"
#include "tools/demo_activities.h"
#include "tools/demo_roster.h"

#include <cstdlib>

using namespace lumhold;

namespace {

struct School : bench::BenchSchool {
    School()
        : BenchSchool([](const QString& data) {
              return demo::makeDemoRoster(data).ok() &&
                     demo::makeDemoActivities(data, 115, 1).ok();
          }) {
        lib::Settings settings;
        settings.set(QStringLiteral("s_lsch_wy"), 0.0);
        if (!lib::saveSettings(settings).ok()) {
            std::abort();
        }
        awrecFloorMs = bench::readOnceMs(QDir(data).filePath(QStringLiteral("awrec.dbf")));
    }
    double awrecFloorMs = 0;
};

School& school() {
    static School s;
    return s;
}

struct Entry {
    engine::Workspace ws;
    lib::ScriptedUi ui;
    std::unique_ptr<awards::SheetEntry> form;
    Entry() : ws(school().data) {
        auto f = awards::SheetEntry::open(ws, ui);
        if (!f) {
            std::abort();
        }
        form = std::move(*f);
    }
};

void BM_MoveToAnotherSheet(benchmark::State& state) {
    Entry e;
    (void)e.form->first();
    const QByteArray a = e.form->sheet();
    (void)e.form->last();
    const QByteArray b = e.form->sheet();
    bool toA = true;
    for (auto _ : state) {
        (void)e.form->findSheet(QString::fromLatin1(toA ? a : b));
        toA = !toA;
    }
}
BENCHMARK(BM_MoveToAnotherSheet)->Unit(benchmark::kMillisecond);

void BM_FillAClassOf50(benchmark::State& state) {
    Entry e;
    const int classCol = awards::columnIndex(awards::entryColumns(), awards::SheetColumn::ClassCode);
    for (auto _ : state) {
        state.PauseTiming();
        (void)e.form->newSheet();
        (void)e.form->leaveCell(classCol, QStringLiteral("30113"));
        state.ResumeTiming();
        (void)e.form->fillClass();
    }
    state.counters["rows"] = double(e.form->rows().valueOr({}).size());
}
BENCHMARK(BM_FillAClassOf50)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_TotalsOfTheWholeSchool(benchmark::State& state) {
    engine::Workspace ws(school().data);
    lib::ScriptedUi ui;
    // Every class of the term marked.
    {
        auto c = data::use(ws, u"class");
        for (engine::RecNo n : (*c)->rows().valueOr({})) {
            (void)(*c)->goTo(n);
            (void)(*c)->replaceText(u"cl_mark2", "A");
        }
    }
    awards::TotalsRequest r;
    r.major = QString::number(state.range(0));  // 9 (the dialog's default) or 0 (everybody)
    r.termText = QStringLiteral("151");
    for (auto _ : state) {
        (void)awards::fillTotals(ws, ui, r);
    }
    state.counters["floor_ms"] = school().awrecFloorMs;
    state.counters["students"] = double(ws.cursor(u"awtattmp")->count().valueOr(0));
}
BENCHMARK(BM_TotalsOfTheWholeSchool)->Unit(benchmark::kMillisecond)->Arg(1)->Arg(0);

}  // namespace

int main(int argc, char** argv) {
    return bench::runBenchmarks(argc, argv, [] { school(); });
}
