#include "conduct/dscoprn2.h"

#include "data/seat.h"
#include "text/big5.h"
#include "text/clock.h"

namespace lumhold::conduct {

using text::Result;
using text::Status;

bool isFailing(const engine::RecordView& ds, FailingScore score, bool year) {
    const bool moral = fieldValue(ds, u"ds_sco") < 60;
    const bool conduct = fieldValue(ds, u"ds_dsco") < 60;
    const bool scores = score == FailingScore::Moral     ? moral
                        : score == FailingScore::Conduct ? conduct
                                                         : moral || conduct;
    if (scores) {
        return true;
    }
    const int memo = ds.layout().indexOf(u"ds_memo");
    if (memo >= 0 && data::dscou::onProbation(ds.field(memo))) {
        return true;
    }
    return year && filled(ds, u"ds_scot") && fieldValue(ds, u"ds_scot") < 60;
}

QString failingTemplate(QStringView semester, ListScope scope, bool firstConduct) {
    if (data::isFirstSemester(semester)) {
        return QStringLiteral("dscouA.xltx");
    }
    return scope == ListScope::Term && firstConduct ? QStringLiteral("dscolAP.xltx")
                                                    : QStringLiteral("dscolA.xltx");
}

Status fillFailingList(engine::Workspace& ws, output::Spreadsheet& xl,
                       const std::vector<RunClass>& classes, const FailingOptions& options,
                       const lib::Settings& settings, const lib::TermKeys& term,
                       const QDate& today) {
    ConductList list;
    list.headingTail = dscoprn2Text::kHeadingTail;
    if (data::isFirstSemester(term.gvarul)) {
        list.kind = LineKind::FirstSemester;
    } else {
        list.kind = options.scope == ListScope::Term && options.firstConduct
                        ? LineKind::WithFirstConduct
                        : LineKind::SecondSemester;
    }
    list.scope = options.scope;
    list.rule = SinceEntryRule::AnyRow;
    const FailingScore score = options.score;
    const bool year = options.year;
    list.meets = [score, year](const engine::RecordView& ds) { return isFailing(ds, score, year); };
    return fillConductList(ws, xl, classes, list, settings, term, today);
}

lib::PrintEnd printFailingList(engine::Workspace& ws, const FailingOptions& options) {
    const lib::Session& session = lib::session();
    const lib::TermKeys term = session.term;
    Result<lib::Settings> settings = lib::readSettings();
    if (!settings) {
        lib::showFailure(settings.status());
        return lib::PrintEnd::Failed;
    }
    return lib::runTemplatePrint(
        {session.rootFolder, failingTemplate(term.gvarul, options.scope, options.firstConduct),
         lib::TemplateLookup::Dialog},
        [&](output::Spreadsheet& xl) -> Status {
            LUMHOLD_TRY_ASSIGN(auto classes, markedClasses(ws, options.markBox));
            return fillFailingList(ws, xl, classes, options, *settings, term,
                                   text::Clock::today());
        });
}

}  // namespace lumhold::conduct
