#include "conduct/scoxlst_grpsco.h"

#include "lib/ui.h"
#include "lib/utility.h"
#include "text/big5.h"

namespace lumhold::conduct {

using basedata::lists::CellWriter;
using text::Result;
using text::Status;

Status fillGroupScoreSheets(engine::Workspace& ws, output::Spreadsheet& xl,
                            const std::vector<RunClass>& classes, const GroupSheetOptions& options,
                            const lib::TermKeys& term) {
    constexpr int kFirstRow = 5;
    constexpr int kHeadCountRow = 60;
    const QString title = lib::NTCONVERT1(term.year) + QStringLiteral("學年度第") +
                          lib::NTCONVERT1(term.semester) + QStringLiteral("學期<群育成績>");
    CellWriter out(xl);
    SheetWalk sheets(out);
    for (const RunClass& c : classes) {
        Result<QString> name = text::decodeBig5(c.name);
        if (!name) {
            return Status::invalidArgument(QStringLiteral("cl_name：") + name.status().message());
        }
        Result<QString> sir = text::decodeBig5(text::trimBlankBytes(c.teacher));
        if (!sir) {
            return Status::invalidArgument(QStringLiteral("cl_sir：") + sir.status().message());
        }
        const QString classLineText = QStringLiteral("班級：<") + *name +
                                      QStringLiteral(">     導師：") + *sir + QStringLiteral(" 師");
        auto startSheet = [&](const QString& sheetName) {
            sheets.next(sheetName);
            out.put(1, 1, title);
            out.put(2, 1, classLineText);
        };
        startSheet(*name);
        int line = 0;
        int page = 1;
        int boys = 0;
        int girls = 0;
        LUMHOLD_TRY(basedata::lists::forEachSeat(
            ws, c.clNo, [&](const basedata::lists::SeatStudent& s) -> Status {
                if (line == kGroupSheetStudents) {
                    out.fit(QStringLiteral("c:c"));
                    ++page;
                    startSheet(*name + QStringLiteral("(續") + QString::number(page) +
                               QStringLiteral(")"));
                    line = 0;
                }
                const int row = kFirstRow + line++;
                out.put(row, 1, QString::fromLatin1(s.seat.field(u"sc_clno")));
                int sex = 0;
                if (s.person) {
                    sex = basedata::lists::sexOf(*s.person);
                    Result<QString> pname = basedata::lists::trimmed(*s.person, "p_name");
                    out.put(row, 2,
                            pname ? Result<QString>((sex == 2 ? options.girlMark
                                                              : QStringLiteral(" ")) +
                                                    *pname)
                                  : pname);
                } else {
                    out.put(row, 2, basedata::lists::kNoPersonalData);
                }
                int col = 3;
                for (const char16_t* f : {u"sc_grpsco", u"sc_grpsco1", u"sc_grpsco2", u"sc_grpsco3"}) {
                    const int i = s.seat.layout().indexOf(f);
                    if (i >= 0 && !text::trimBlankBytes(s.seat.field(i)).isEmpty()) {
                        Result<double> v = s.seat.number(i);
                        if (!v) {
                            return v.status();
                        }
                        out.put(row, col, *v);
                    }
                    ++col;
                }
                if (s.withdrawn) {
                    out.put(row, 7, scoxlstGrpscoText::kLeft);
                } else if (s.person) {
                    boys += sex == 1 ? 1 : 0;
                    girls += sex == 2 ? 1 : 0;
                }
                return out.status();
            }));
        out.fit(QStringLiteral("c:c"));
        out.put(kHeadCountRow, 1,
                QStringLiteral("合計人數：") + basedata::lists::rightAligned(boys + girls, 2) +
                    QStringLiteral(" 男：") + basedata::lists::rightAligned(boys, 2) +
                    QStringLiteral(" 女：") + basedata::lists::rightAligned(girls, 2));
        if (!out.ok()) {
            return out.status();
        }
    }
    return out.status();
}

lib::PrintEnd printGroupScoreSheets(engine::Workspace& ws, const GroupSheetOptions& options) {
    const lib::Session& session = lib::session();
    const lib::TermKeys term = session.term;
    // The template's place, said before the look-up as the office has always seen it.
    lib::ui().message({QString(), lib::Icon::None, lib::Buttons::Ok,
                       lib::filePathInFolder(session.rootFolder, scoxlstGrpscoText::kTemplate)});
    return basedata::lists::printAndLeave(
        ws, {session.rootFolder, scoxlstGrpscoText::kTemplate, lib::TemplateLookup::Dialog},
        [&](output::Spreadsheet& xl) -> Status {
            LUMHOLD_TRY_ASSIGN(auto classes, markedClasses(ws, options.markBox));
            return fillGroupScoreSheets(ws, xl, classes, options, term);
        });
}

}  // namespace lumhold::conduct
