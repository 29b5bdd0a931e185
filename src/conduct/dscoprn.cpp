#include "conduct/dscoprn.h"

#include "data/seat.h"
#include "lib/session.h"
#include "text/big5.h"
#include "text/clock.h"

namespace lumhold::conduct {

using basedata::lists::CellWriter;
using text::Result;
using text::Status;

QString gradeSheetTemplate(QStringView semester, bool firstConduct) {
    if (data::isFirstSemester(semester)) {
        return QStringLiteral("dscou.xltx");
    }
    return firstConduct ? QStringLiteral("dscoLP.xltx") : QStringLiteral("dscoL.xltx");
}

namespace {

// The sheet name of a class: its name without the blanks that fill the field.
Result<QString> sheetNameOf(const RunClass& c) {
    Result<QString> s = text::decodeBig5(text::trimBlankBytes(c.name, text::TrimSide::Right));
    if (!s) {
        return Status::invalidArgument(QStringLiteral("cl_name：") + s.status().message());
    }
    return s;
}

}  // namespace

Status fillGradeSheets(engine::Workspace& ws, output::Spreadsheet& xl,
                       const std::vector<RunClass>& classes, const GradeSheetOptions& options,
                       const lib::Settings& settings, const lib::TermKeys& term,
                       const QDate& today) {
    const bool first = data::isFirstSemester(term.gvarul);
    const LineKind kind = first                  ? LineKind::FirstSemester
                          : options.firstConduct ? LineKind::WithFirstConduct
                                                 : LineKind::SecondSemester;
    const data::Term keys{term.gvaryear, term.gvarul};
    const QString heading = termHeading(
        settings.textOrDefault(QStringLiteral("s_ttl")).value_or(QString()), term,
        QStringLiteral(" 學期    <德行") +
            (options.failingOnly ? QStringLiteral("不及格") : QString()) +
            QStringLiteral("成績表>"));
    const QString weights = weightsLine(weightsFrom(settings));
    const QString table = data::dscou::tableFor(term.gvarul);

    CellWriter out(xl);
    SheetWalk sheets(out);
    for (const RunClass& c : classes) {
        LUMHOLD_TRY_ASSIGN(const QString name, sheetNameOf(c));
        LUMHOLD_TRY_ASSIGN(const QString line, classLine(c.name, c.teacher, today));
        LUMHOLD_TRY_ASSIGN(auto rows, classRows(ws, table, c.clNo));
        const char grade = c.clNo.size() >= 6 ? c.clNo[5] : '1';
        auto startSheet = [&](const QString& sheetName) {
            sheets.next(sheetName);
            out.put(1, 1, heading);
            out.put(2, 1, line);
        };
        startSheet(name);
        int lines = 0;
        int page = 1;
        for (const engine::Record& r : rows) {
            const engine::RecordView ds = r.view();
            if (options.failingOnly && fieldValue(ds, u"ds_dsco") >= 60) {
                continue;
            }
            if (lines == kLinesPerSheet) {
                out.put(kWeightsRow, 1, weights);
                ++page;
                startSheet(name + QStringLiteral("(續") + QString::number(page) +
                           QStringLiteral(")"));
                lines = 0;
            }
            LineExtras extras;
            LUMHOLD_TRY_ASSIGN(const Person p, personOf(ws, ds.field(u"ds_stno")));
            extras.name = p.name;
            if (kind == LineKind::WithFirstConduct) {
                LUMHOLD_TRY_ASSIGN(extras.firstConduct,
                                   firstSemesterConduct(ws, keys, ds.field(u"ds_stno"), grade));
            }
            writeStudentLine(out, kFirstLineRow + lines, 1, ds, kind, extras);
            ++lines;
            if (!out.ok()) {
                return out.status();
            }
        }
        out.put(kWeightsRow, 1, weights);
        if (!out.ok()) {
            return out.status();
        }
    }
    return out.status();
}

lib::PrintEnd printGradeSheets(engine::Workspace& ws, const GradeSheetOptions& options) {
    const lib::Session& session = lib::session();
    const lib::TermKeys term = session.term;
    Result<lib::Settings> settings = lib::readSettings();
    if (!settings) {
        lib::showFailure(settings.status());
        return lib::PrintEnd::Failed;
    }
    const bool firstConduct = options.firstConduct && !data::isFirstSemester(term.gvarul);
    GradeSheetOptions o = options;
    o.firstConduct = firstConduct;
    return lib::runTemplatePrint(
        {session.rootFolder, gradeSheetTemplate(term.gvarul, firstConduct),
         lib::TemplateLookup::Dialog},
        [&](output::Spreadsheet& xl) -> Status {
            LUMHOLD_TRY_ASSIGN(auto classes, markedClasses(ws, o.markBox));
            return fillGradeSheets(ws, xl, classes, o, *settings, term, text::Clock::today());
        });
}

}  // namespace lumhold::conduct
