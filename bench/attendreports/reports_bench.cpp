// The attendance reports on the demo school and on a school ten times larger: reading and
// counting the whole attendance table for every student (the notices' rule), and a whole
// notice run over every class of the term (counting, the carry-over marks, the work table
// and its mail-merge copy, and the first page of the letters laid out as the preview
// shows it). Each figure is printed beside its floor, one plain read of the school's
// attendance file; the goals: the counting within a few times that read, the notice run
// under one second on the demo school, and the larger school no worse than ten times the
// demo school.
#include "attendance/bench_school.h"
#include "attendreports/abspost.h"
#include "attendreports/counting.h"
#include "basedata/clmarksel.h"
#include "data/catalog.h"
#include "lib/reports.h"
#include "lib/settings.h"
#include "output/report_writer.h"
#include "tools/demo_codes.h"

using namespace lumhold;

namespace {

// Lays out the first page of each run, as the preview does before it shows.
class FirstPageWriter : public output::ReportWriter {
  public:
    text::Status preview(const output::ReportRun& run) override {
        LUMHOLD_TRY_ASSIGN(auto doc, output::prepareReport(QStringLiteral(LUMHOLD_FORMS_DIR), run));
        if (doc->pageCount() > 0) {
            LUMHOLD_TRY(doc->pageTexts(0).status());
        }
        return {};
    }
    text::Status print(const output::ReportRun& run) override { return preview(run); }
    text::Status writePdf(const output::ReportRun& run, const QString&) override {
        return preview(run);
    }
};

bench::BenchSchool& school(int scale) {
    static std::map<int, std::unique_ptr<bench::BenchSchool>> schools;
    auto& s = schools[scale];
    if (!s) {
        s = std::make_unique<bench::BenchSchool>(scale, [](const QString& data, int) {
            return data::createMissingTables(data).ok() &&
                   demo::makeDemoCodes(data, 115, 1, demo::kDemoFirstMonday).ok();
        });
        const auto in = s->enter();
        lib::Settings settings;
        settings.set(QStringLiteral("s_pind"), 8.0);
        settings.set(QStringLiteral("s_limit"), 21.0);
        engine::Workspace ws(s->data);
        auto selector = basedata::ClassMarkSelector::open(ws);
        if (!settings.write(lib::settingsPath()).ok() || !selector ||
            !(*selector)->markAll().ok()) {
            std::abort();
        }
    }
    return *s;
}

int scaleOf(const benchmark::State& state) {
    return static_cast<int>(state.range(0));
}

void countEveryone(benchmark::State& state) {
    const bench::BenchSchool& s = school(scaleOf(state));
    const auto in = s.enter();
    engine::Workspace ws(s.data);
    const attendreports::CountRule rule = attendreports::noticeRule(8);
    for (auto _ : state) {
        auto book = attendreports::AbsenceBook::read(ws);
        if (!book) {
            state.SkipWithError("read failed");
            break;
        }
        int absent = 0;
        QSet<QByteArray> seen;
        for (const attendreports::AbsenceDay& d : book->days()) {
            if (!seen.contains(d.student)) {
                seen.insert(d.student);
                const auto days = book->select(attendreports::StudentMatch::byNumber(d.student),
                                               attendreports::DateWindow::always());
                absent += attendreports::countDays(rule, days)[attendreports::kNoticeA];
            }
        }
        benchmark::DoNotOptimize(absent);
    }
    bench::noteFigure(state, s, "counting/every_student");
}

void noticeRun(benchmark::State& state) {
    const bench::BenchSchool& s = school(scaleOf(state));
    const auto in = s.enter();
    engine::Workspace ws(s.data);
    lib::ScriptedUi ui;
    FirstPageWriter writer;
    lib::setReportWriter(&writer);
    attendreports::NoticeOptions o;
    o.classMark = QStringLiteral("A");
    o.startWeek = QStringLiteral("10");
    o.startDate = QStringLiteral("115/11/02");
    o.endWeek = QStringLiteral("11");
    o.endDate = QStringLiteral("115/11/14");
    o.mailingList = false;
    attendreports::Abspost form(ws, ui);
    for (auto _ : state) {
        auto run = form.print(o);
        if (!run || !run->printed) {
            state.SkipWithError("notice run failed");
            break;
        }
        state.counters["letters"] = run->letters;
    }
    lib::setReportWriter(nullptr);
    bench::noteFigure(state, s, "notices/whole_school");
}

}  // namespace

BENCHMARK(countEveryone)
    ->Name("counting/every_student")
    ->Arg(1)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(noticeRun)->Name("notices/whole_school")->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    bench::Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    std::printf("\n%-28s %5s %11s %10s %8s\n", "figure", "scale", "time", "floor", "ratio");
    for (const auto& [key, note] : bench::figureNotes()) {
        const auto at = collector.seconds.find(key);
        if (at == collector.seconds.end()) {
            continue;
        }
        const int scale = std::stoi(key.substr(key.rfind('/') + 1));
        const double ms = at->second * 1e3;
        std::printf("%-28s %5d %8.1f ms %7.2f ms %7.1fx\n", note.what.c_str(), scale, ms,
                    note.floorMs, ms / note.floorMs);
    }
    std::printf(
        "(goals: counting within a few times the floor, one plain read() of absence.dbf;"
        " the notice run under 1000 ms on the demo school; ten times the school no"
        " worse than ten times the time)\n");
    benchmark::Shutdown();
    return 0;
}
