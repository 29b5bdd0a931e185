#include "conduct/dscoprn1.h"

#include "data/seat.h"
#include "text/big5.h"
#include "text/clock.h"

namespace lumhold::conduct {

using text::Result;
using text::Status;

bool isExcellent(const engine::RecordView& ds, ExcellentScore score) {
    const bool moral = fieldValue(ds, u"ds_sco") >= 90;
    const bool conduct = fieldValue(ds, u"ds_dsco") >= 90;
    const bool scores = score == ExcellentScore::Moral     ? moral
                        : score == ExcellentScore::Conduct ? conduct
                                                           : moral && conduct;
    if (!scores) {
        return false;
    }
    for (const char16_t* f : {u"ds_pu1", u"ds_pu2", u"ds_pu3", u"ds_abs1", u"ds_abs2", u"ds_abs3",
                              u"ds_abs4", u"ds_abs7", u"ds_abs8"}) {
        if (filled(ds, f)) {
            return false;
        }
    }
    return true;
}

QString excellentTemplate(QStringView semester) {
    return data::isFirstSemester(semester) ? QStringLiteral("dscouA.xltx")
                                           : QStringLiteral("dscolA.xltx");
}

Status fillExcellentList(engine::Workspace& ws, output::Spreadsheet& xl,
                         const std::vector<RunClass>& classes, const ExcellentOptions& options,
                         const lib::Settings& settings, const lib::TermKeys& term,
                         const QDate& today) {
    ConductList list;
    list.headingTail = dscoprn1Text::kHeadingTail;
    list.kind = data::isFirstSemester(term.gvarul) ? LineKind::FirstSemester
                                                   : LineKind::SecondSemester;
    list.scope = options.scope;
    list.rule = SinceEntryRule::EveryRow;
    const ExcellentScore score = options.score;
    list.meets = [score](const engine::RecordView& ds) { return isExcellent(ds, score); };
    return fillConductList(ws, xl, classes, list, settings, term, today);
}

lib::PrintEnd printExcellentList(engine::Workspace& ws, const ExcellentOptions& options) {
    const lib::Session& session = lib::session();
    const lib::TermKeys term = session.term;
    Result<lib::Settings> settings = lib::readSettings();
    if (!settings) {
        lib::showFailure(settings.status());
        return lib::PrintEnd::Failed;
    }
    return lib::runTemplatePrint(
        {session.rootFolder, excellentTemplate(term.gvarul), lib::TemplateLookup::Dialog},
        [&](output::Spreadsheet& xl) -> Status {
            LUMHOLD_TRY_ASSIGN(auto classes, markedClasses(ws, options.markBox));
            return fillExcellentList(ws, xl, classes, options, *settings, term,
                                     text::Clock::today());
        });
}

}  // namespace lumhold::conduct
