// The report writer on a whole-school notice run: 3,000 one-page letters over a work
// cursor of the notices' fields, written to PDF, beside one walk of the same cursor
// reading every field (the floor any print pays); and the preview's first page of the
// same run, from reading the layout to the page drawn on the screen. The summary gives
// the time per page beside the walk and each figure against its goal (under 5 ms a
// page; the first page under 300 ms whatever the run's length).
#include "output/report_preview.h"
#include "output/report_writer.h"
#include "text/big5.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <map>

using namespace lumhold;

namespace {

// Sets both the rows in the fixture and the divisor of the per-page figures, which holds because
// the layout starts a new page for each row.
constexpr int kLetters = 3000;

// A plain name in braces is a field of the row and a name with @ is one of the run's variables, so
// renaming either in the fixture means changing it here too. The detail band is A4's height less
// both margins, 297 - 20 - 20 = 257, so one letter fills one page.
const char* const kLayout = R"(# One notice a row, as the school sends them home.
paper A4-SIZE portrait
margins 20 20 20 20
font 新細明體 12
band detail 257 newpage
text 0 0 170 10 "{@s_ttle3c} 學生獎懲通知單" font=標楷體 size=18 align=center
text 0 14 170 8 "{zip} {p_add}"
text 0 22 170 8 "{p_pname} 家長 鈞鑒："
text 10 34 160 40 "貴子弟 {p_name}（{cl_no} 班 {sc_clno} 號，學號 {sc_stno}）於 {a_date} {awpu}，事由：{a_beca}。敬請 家長 督促輔導，共同關心學生在校的生活與學習，特此通知。" wrap
text 0 80 170 8 "{@s_office} 敬啟" align=right
text 0 88 170 8 "{@s_addc} 電話 {@s_tel}" size=10 align=right
line 0 98 170 98
text 0 100 60 8 "單號 {a_no}" size=10
box 120 100 50 30
text 122 102 46 8 "家長簽章" size=10
)";

// Members are destroyed in reverse order: the run goes before the cursor its rows were made from,
// and the directory holding the layout and the PDF goes last.
struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<engine::Cursor> cursor;
    output::ReportRun run;

    Fixture() {
        QDir(dir.path()).mkpath(QStringLiteral("form"));
        // The file's base name has to match the layout name given to the run below.
        QFile f(forms() + QStringLiteral("/awpost_L.layout"));
        f.open(QIODevice::WriteOnly);
        f.write(kLayout);
        f.close();
        using engine::FieldDef;
        // A field's place in this list is the index the setters below use: zip is 0, a_date is 12.
        cursor = std::move(*engine::Cursor::createInMemory(
            QStringLiteral("awtmp"),
            {FieldDef::text(QStringLiteral("zip"), 5), FieldDef::text(QStringLiteral("p_add"), 60),
             FieldDef::text(QStringLiteral("p_pname"), 10),
             FieldDef::number(QStringLiteral("p_psex"), 1),
             FieldDef::text(QStringLiteral("sc_stno"), 8),
             FieldDef::text(QStringLiteral("cl_no"), 8),
             FieldDef::text(QStringLiteral("sc_clno"), 3),
             FieldDef::text(QStringLiteral("p_name"), 10),
             FieldDef::number(QStringLiteral("t_case"), 1),
             FieldDef::text(QStringLiteral("a_no"), 6), FieldDef::text(QStringLiteral("awpu"), 80),
             FieldDef::text(QStringLiteral("a_beca"), 40),
             FieldDef::text(QStringLiteral("a_date"), 8)}));
        // Chinese text is stored as Big5 bytes; the digit-only values are ASCII and go in
        // unconverted.
        const auto big5 = [](const QString& s) { return text::encodeBig5(s).value(); };
        // Rows fall into classes of 50. Row 49 is class 1531100, seat 50; row 50 opens class
        // 1531101 at seat 01. Addresses repeat after 300 rows.
        for (int i = 0; i < kLetters; ++i) {
            engine::Record r = cursor->blankRecord();
            (void)r.setText(0, "10048");
            (void)r.setText(1,
                            big5(QStringLiteral("台北市中正區忠孝東路一段%1號").arg(i % 300 + 1)));
            (void)r.setText(2, big5(QStringLiteral("王大明")));
            (void)r.setNumber(3, i % 2);
            (void)r.setText(4, QByteArray::number(15300000 + i));
            (void)r.setText(5, QByteArray::number(1531100 + i / 50));
            (void)r.setText(6, QByteArray::number(i % 50 + 1).rightJustified(2, '0'));
            (void)r.setText(7, big5(QStringLiteral("王小明")));
            (void)r.setNumber(8, 0);
            (void)r.setText(9, QByteArray::number(150000 + i));
            (void)r.setText(10, big5(QStringLiteral("記 嘉獎壹次 特此通知家長 鼓勵慰勉")));
            (void)r.setText(11, big5(QStringLiteral("熱心公務，協助班級整理環境")));
            (void)r.setText(12, "15/10/05");
            (void)cursor->append(r);
        }
        // The keys are the layout's @ names without the @.
        run = {QStringLiteral("awpost_L"),
               *output::cursorRows(*cursor),
               {{QStringLiteral("s_ttle3c"), QStringLiteral("市立高工")},
                {QStringLiteral("s_addc"), QStringLiteral("台北市中正區忠孝東路一段1號")},
                {QStringLiteral("s_tel"), QStringLiteral("02-23456789")},
                {QStringLiteral("s_office"), QStringLiteral("生活輔導組")}},
               {}};
    }
    QString forms() const { return dir.path() + QStringLiteral("/form"); }
};

// Built on the first call and shared from then on. Each benchmark calls it before its timed loop,
// so filling the cursor is never counted.
Fixture& fixture() {
    static Fixture f;
    return f;
}

// One walk of the work cursor in its order, every field read as the layout reads it.
void walkCursor(benchmark::State& state) {
    const output::ReportSource& rows = *fixture().run.rows;
    for (auto _ : state) {
        qsizetype chars = 0;
        for (int r = 0; r < rows.rowCount(); ++r) {
            for (int f = 0; f < static_cast<int>(rows.fields().size()); ++f) {
                chars += rows.text(r, f)->size();
            }
        }
        // Keeps the compiler from dropping the reads, since the sum is used nowhere else.
        benchmark::DoNotOptimize(chars);
    }
}

void lettersToPdf(benchmark::State& state) {
    Fixture& fx = fixture();
    const QString pdf = fx.dir.path() + QStringLiteral("/letters.pdf");
    // Made once outside the loop; each pass writes the same path again.
    output::QtReportWriter writer(fx.forms());
    for (auto _ : state) {
        if (!writer.writePdf(fx.run, pdf).ok()) {
            state.SkipWithError("the PDF was not written");
        }
    }
    // A plain counter, so it shows the pages of one pass, not of all passes together.
    state.counters["pages"] = kLetters;
}

// From the layout file to the first page drawn in the preview window.
void previewFirstPage(benchmark::State& state) {
    Fixture& fx = fixture();
    for (auto _ : state) {
        // Inside the loop on purpose, so each pass pays for preparing the report again.
        auto doc = output::prepareReport(fx.forms(), fx.run);
        if (!doc) {
            state.SkipWithError("the layout did not run");
            // SkipWithError does not leave a range-based loop by itself, and doc must not be
            // dereferenced below.
            break;
        }
        output::ReportPreview preview(*doc, {});
        preview.show();
        // grab() renders the widget at once, so the painting is timed although no event loop runs
        // here.
        benchmark::DoNotOptimize(preview.grab());
    }
}

// Prints the usual console table and also keeps each benchmark's best time in seconds for the
// summary.
class Collector : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            // Failed runs carry no usable time, and aggregates such as a mean are not measurements
            // of their own.
            if (r.error_occurred || r.run_type != Run::RT_Iteration) {
                continue;
            }
            // The adjusted time is per iteration in the run's own unit; 450 ms divided by 1000
            // gives 0.45 s.
            const double t =
                r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
            // With repetitions the same name comes back, and the smallest time is kept.
            auto [it, fresh] = seconds.emplace(r.run_name.function_name, t);
            if (!fresh) {
                it->second = std::min(it->second, t);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

void printSummary(const std::map<std::string, double>& s) {
    const auto get = [&](const char* name) {
        const auto it = s.find(name);
        // A benchmark that was filtered out or failed gives -1, and the checks below then leave
        // its line out.
        return it == s.end() ? -1.0 : it->second;
    };
    const double walk = get("walk_cursor");
    const double pdf = get("letters_to_pdf");
    const double first = get("preview_first_page");
    std::printf("\nsummary (%d one-page letters)\n", kLetters);
    if (walk > 0 && pdf > 0) {
        std::printf("  walk of the work cursor      %8.1f ms  (%.4f ms a row)\n", walk * 1e3,
                    walk * 1e3 / kLetters);
        // For example, 6 s for 3,000 letters is 2 ms a page. The goal is strict: 15 s gives
        // exactly 5 and is marked with "!".
        std::printf(
            "  letters to PDF               %8.1f ms  (%.3f ms a page, goal < 5; %.0f times the "
            "walk)%s\n",
            pdf * 1e3, pdf * 1e3 / kLetters, pdf / walk, pdf * 1e3 / kLetters < 5 ? "" : "  !");
    }
    if (first > 0) {
        std::printf("  preview's first page         %8.1f ms  (goal < 300)%s\n", first * 1e3,
                    first * 1e3 < 300 ? "" : "  !");
    }
}

}  // namespace

// The names given here are the ones printSummary looks up. Fixed iteration counts bound the run:
// two PDF passes already write 6,000 pages.
BENCHMARK(walkCursor)->Name("walk_cursor")->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(lettersToPdf)->Name("letters_to_pdf")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(previewFirstPage)
    ->Name("preview_first_page")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

int main(int argc, char** argv) {
    // Has to be set before QApplication is constructed, which picks the platform then; a value set
    // by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Qt removes the arguments it knows first, then the benchmark library takes its own, and
    // whatever is left ends the program with 1.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    printSummary(collector.seconds);
    benchmark::Shutdown();
    return 0;
}
