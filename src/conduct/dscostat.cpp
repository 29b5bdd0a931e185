#include "conduct/dscostat.h"

#include "data/catalog.h"
#include "data/classcode.h"
#include "data/cursor_state.h"
#include "data/seat.h"
#include "text/big5.h"

namespace lumhold::conduct {

using text::Result;
using text::Status;

QString statTemplate(Counting counting) {
    return counting == Counting::Percent ? QStringLiteral("dscostaP.xltx")
                                         : QStringLiteral("dscostat.xltx");
}

namespace {

const char16_t* const kCounted[] = {u"ds_abs1", u"ds_abs2", u"ds_abs3", u"ds_abs4", u"ds_abs5",
                                    u"ds_abs6", u"ds_abs7", u"ds_abs8", u"ds_xabs", u"ds_aw1",
                                    u"ds_aw2",  u"ds_aw3",  u"ds_pu1",  u"ds_pu2",  u"ds_pu3"};
constexpr int kFullAttendance = 8;  // index of ds_xabs among kCounted

// The band of a semester 德行: 0 for 90 or more ... 4 for 59 or less.
int bandOf(double score) {
    if (score >= 90) {
        return 0;
    }
    if (score >= 80) {
        return 1;
    }
    if (score >= 70) {
        return 2;
    }
    if (score >= 60) {
        return 3;
    }
    return 4;
}

}  // namespace

ClassFigures classFigures(const std::vector<engine::Record>& rows, double headCount,
                          Counting counting) {
    std::array<double, 15> sums{};
    std::array<double, 15> people{};
    std::array<double, 5> bands{};
    for (const engine::Record& r : rows) {
        const engine::RecordView ds = r.view();
        for (int i = 0; i < 15; ++i) {
            if (filled(ds, kCounted[i])) {
                people[i] += 1;
            }
            sums[i] += fieldValue(ds, kCounted[i]);
        }
        ++bands[bandOf(fieldValue(ds, u"ds_dsco"))];
    }
    // Full attendance is a number of students in every way of counting.
    sums[kFullAttendance] = people[kFullAttendance];
    ClassFigures out;
    for (int i = 0; i < 15; ++i) {
        const double v = counting == Counting::People ? people[i] : sums[i];
        if (counting == Counting::Percent) {
            if (headCount != 0) {
                out[i] = v / headCount;
            }
        } else {
            out[i] = v;
        }
    }
    for (int b = 0; b < 5; ++b) {
        if (counting == Counting::Percent) {
            if (headCount != 0) {
                out[15 + b] = bands[b] / headCount * 100;
            }
        } else {
            out[15 + b] = bands[b];
        }
    }
    return out;
}

Status fillDisciplineStats(engine::Workspace& ws, output::Spreadsheet& xl,
                           const std::vector<RunClass>& classes, Counting counting,
                           const lib::Settings& settings, const lib::TermKeys& term) {
    constexpr int kClassesPerSheet = 30;
    constexpr int kFirstRow = 5;
    const QString tail = counting == Counting::Times     ? QStringLiteral("<訓導狀況(次數)統計表>")
                         : counting == Counting::Percent ? QStringLiteral("<訓導狀況(百分比)統計表>")
                                                         : QStringLiteral("<訓導狀況(人次)統計表>");
    const QString title =
        termHeading(settings.textOrDefault(QStringLiteral("s_ttl")).value_or(QString()), term,
                    QStringLiteral(" 學期    ") + tail);
    const QString table = data::dscou::tableFor(term.gvarul);
    const QString headField = data::isFirstSemester(term.gvarul) ? QStringLiteral("cl_numu")
                                                                 : QStringLiteral("cl_numl");
    LUMHOLD_TRY_ASSIGN(engine::Cursor * cls, data::use(ws, data::classes::kTable));
    basedata::lists::CellWriter out(xl);
    int index = 0;
    for (const RunClass& c : classes) {
        if (index % kClassesPerSheet == 0) {
            const int n = index / kClassesPerSheet + 1;
            out.select(output::unitSheetName(n));
            out.rename(QStringLiteral("第") + QString::number(n) + QStringLiteral("頁"));
            out.put(1, 1, title);
        }
        const int row = kFirstRow + index % kClassesPerSheet;
        ++index;
        Result<QString> name = text::decodeBig5(c.name);
        if (!name) {
            return Status::invalidArgument(QStringLiteral("cl_name：") + name.status().message());
        }
        out.put(row, 1, *name);
        // The head count as stored in the class row; an empty one leaves B empty.
        std::optional<double> head;
        {
            data::KeepCursorState keep(*cls);
            LUMHOLD_TRY(cls->setOrder(QString::fromLatin1(data::classes::kTagClNo)));
            cls->clearFilter();
            LUMHOLD_TRY_ASSIGN(bool found, cls->seek(c.clNo));
            if (found) {
                const int f = cls->fieldIndex(headField);
                if (f >= 0 && !text::trimBlankBytes(cls->current().field(f)).isEmpty()) {
                    Result<double> v = cls->current().number(f);
                    if (v) {
                        head = *v;
                    }
                }
            }
        }
        if (head) {
            out.put(row, 2, *head);
        }
        LUMHOLD_TRY_ASSIGN(auto rows, classRows(ws, table, c.clNo));
        const ClassFigures figures = classFigures(rows, head.value_or(0), counting);
        for (int i = 0; i < 20; ++i) {
            if (figures[i]) {
                out.put(row, 3 + i, *figures[i]);
            }
        }
        if (!out.ok()) {
            return out.status();
        }
    }
    return out.status();
}

lib::PrintEnd printDisciplineStats(engine::Workspace& ws, const std::vector<RunClass>& classes,
                                   Counting counting) {
    const lib::Session& session = lib::session();
    const lib::TermKeys term = session.term;
    Result<lib::Settings> settings = lib::readSettings();
    if (!settings) {
        lib::showFailure(settings.status());
        return lib::PrintEnd::Failed;
    }
    return lib::runTemplatePrint(
        {session.rootFolder, statTemplate(counting), lib::TemplateLookup::Notice},
        [&](output::Spreadsheet& xl) {
            return fillDisciplineStats(ws, xl, classes, counting, *settings, term);
        });
}

Result<lib::TermKeys> termOfUpdate(int year, int semester) {
    return lib::makeTermKeys(year, semester, lib::session().term.exam);
}

}  // namespace lumhold::conduct
