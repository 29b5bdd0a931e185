// The class attendance-rate table (see wkstat1.h).
#include "attendreports/wkstat1.h"

#include "attendreports/abs_over.h"
#include "data/catalog.h"
#include "data/classcode.h"
#include "data/cursor_state.h"
#include "data/seat.h"
#include "data/weekday.h"
#include "lib/session.h"
#include "lib/ui.h"
#include "text/big5.h"
#include "text/rocdate.h"

namespace lumhold::attendreports {

using text::Result;
using text::Status;

QString wkstat1Text::noStartWeek(const QString& week) {
    return QStringLiteral("查無指定起始週<%1>").arg(week);
}
QString wkstat1Text::noEndWeek(const QString& week) {
    return QStringLiteral("查無指定終止週<%1>").arg(week);
}

QString classKindWord(int kind) {
    switch (kind) {
    case 1: return QStringLiteral("綜高<日間部>");
    case 2: return QStringLiteral("綜高<進校>");
    case 3: return QStringLiteral("職校<日間部>");
    case 4: return QStringLiteral("職校<進校>");
    case 5: return QStringLiteral("實技<秋>");
    case 6: return QStringLiteral("實技<春>");
    case 7: return QStringLiteral("國中技藝");
    default: return QStringLiteral("????");
    }
}

CountRule attendanceRateRule(int periodsADay) {
    CountRule rule;
    rule.kinds = {Kind::periods(QStringLiteral("曠"), CodeTest::whole("A ")),
                  Kind::periods(QStringLiteral("病"), CodeTest::second('C')),
                  Kind::periods(QStringLiteral("事"), CodeTest::second('D')),
                  Kind::periods(QStringLiteral("喪"), CodeTest::second('E')),
                  Kind::periods(QStringLiteral("公"), CodeTest::second('F')),
                  Kind::periods(QStringLiteral("其"), CodeTest::second('G'))};
    rule.firstPeriod = 1;
    rule.lastPeriod = std::clamp(periodsADay, 0, kPeriods);
    rule.countSlots = false;
    return rule;
}

QString rateTitle(int rocYear, int semester) {
    return QStringLiteral("%1學年度第%2學期班級出席率一覽表").arg(rocYear).arg(semester);
}

QString weekLine(const SchoolWeek& week) {
    return QStringLiteral("統計週別(%1) 日期：%2~%3")
        .arg(week.week, text::dateDisplayText(week.monday), text::dateDisplayText(week.saturday));
}

Result<SchoolWeek> findWeek(engine::Workspace& ws, const data::Term& term, const QString& weekBox) {
    QString typed = weekBox;
    typed.remove(QLatin1Char(' '));
    const QString week = data::weekday::padWeek(typed);
    const Status missing = Status::notFound(wkstat1Text::noStartWeek(week) + QLatin1Char('\n') +
                                            wkstat1Text::noEndWeek(week));
    bool ok = false;
    const int number = week.toInt(&ok);
    if (!ok || week.size() != 2 || number < 1) {
        return missing;
    }
    engine::Cursor* was = ws.current();
    LUMHOLD_TRY_ASSIGN(engine::Cursor * c, data::use(ws, QString::fromLatin1(data::weekday::kTable)));
    SchoolWeek found;
    bool there = false;
    {
        data::KeepCursorState keep(*c);
        c->clearFilter();
        LUMHOLD_TRY(c->setOrder(QString::fromLatin1(data::weekday::kTag)));
        LUMHOLD_TRY_ASSIGN(there, c->seek(data::weekday::weekKey(term.year, term.semester, number)));
        if (there) {
            found.week = week;
            found.monday = c->current().date(c->fieldIndex(data::weekday::dateField(1))).valueOr(QDate());
            found.saturday =
                c->current().date(c->fieldIndex(data::weekday::dateField(6))).valueOr(QDate());
        }
    }
    if (was != nullptr) {
        (void)ws.select(was->alias());
    }
    if (!there || !found.monday.isValid() || !found.saturday.isValid()) {
        return missing;
    }
    return found;
}

namespace {

QString decoded(QByteArrayView bytes) {
    return text::decodeBig5(bytes).valueOr(QString::fromLatin1(bytes));
}

}  // namespace

Result<std::vector<RateRow>> rateRows(engine::Workspace& ws, const data::Term& term,
                                      const SchoolWeek& week, int periodsADay,
                                      const std::vector<engine::RecNo>& classes,
                                      const std::function<void(const QString&)>& progress) {
    engine::Cursor* was = ws.current();
    LUMHOLD_TRY_ASSIGN(const AbsenceBook book, AbsenceBook::read(ws));
    LUMHOLD_TRY_ASSIGN(engine::Cursor * classTable, data::use(ws, basedata::ClassMarkSelector::alias()));
    LUMHOLD_TRY_ASSIGN(engine::Cursor * seats, data::use(ws, data::seatTableFor(term.semester)));
    data::KeepCursorState keepSeats(*seats);
    seats->clearFilter();
    LUMHOLD_TRY(seats->setOrder(QString::fromLatin1(data::seats::kTagClassSeat)));
    const CountRule rule = attendanceRateRule(periodsADay);
    const DateWindow window = DateWindow::between(week.monday, week.saturday);
    const QString headCount = data::headCountField(term.semester);

    std::vector<RateRow> out;
    for (engine::RecNo n : classes) {
        const engine::RecordView cls = classTable->table().record(n);
        const QByteArray clNo = cls.field(u"cl_no").toByteArray();
        RateRow row;
        row.name = decoded(cls.field(u"cl_name")).trimmed();
        if (progress) {
            progress(row.name + wkstat1Text::kWorking);
        }
        row.kind = classKindWord(static_cast<int>(cls.number(cls.layout().indexOf(u"cl_kind")).valueOr(0)));
        row.headCount = cls.number(cls.layout().indexOf(headCount)).valueOr(0);
        row.teacher = decoded(cls.field(u"cl_sir")).trimmed();
        row.grade = data::gradeOf(QString::fromLatin1(clNo));

        LUMHOLD_TRY_ASSIGN(bool more, seats->seek(text::fitBytes(clNo, 8)));
        while (more && !seats->eof()) {
            const engine::RecordView seat = seats->current();
            if (seat.field(u"sc_no") != text::fitBytes(clNo, 8)) {
                break;
            }
            if (seat.field(u"sc_quit") != "Y") {
                const auto days = book.select(StudentMatch::byNumber(seat.field(u"sc_stno")), window);
                const Counts counts = countDays(rule, days);
                bool any = false;
                for (std::size_t i = 0; i < row.counts.size() && i < counts.size(); ++i) {
                    row.counts[i] += counts[i];
                    any = any || counts[i] != 0;
                }
                row.students += any ? 1 : 0;
            }
            LUMHOLD_TRY(seats->next());
        }
        out.push_back(std::move(row));
    }
    if (was != nullptr) {
        (void)ws.select(was->alias());
    }
    return out;
}

Result<std::vector<engine::RecNo>> listedClassesWithMark(basedata::ClassMarkSelector& sel,
                                                         const QString& markBox) {
    LUMHOLD_TRY_ASSIGN(const std::vector<engine::RecNo> listed, sel.rows());
    LUMHOLD_TRY_ASSIGN(engine::Cursor * c, sel.classes());
    const QByteArray mark = basedata::storedMarkOf(markBox);
    std::vector<engine::RecNo> out;
    for (engine::RecNo n : listed) {
        if (c->table().record(n).field(u"cl_mark2") == mark) {
            out.push_back(n);
        }
    }
    return out;
}

lib::PrintEnd printAttendanceRates(engine::Workspace& ws, basedata::ClassMarkSelector& sel,
                                   const QString& markBox, const QString& weekBox,
                                   const std::function<void(const QString&)>& progress) {
    lib::Ui& ui = lib::ui();
    const Result<RunSettings> settings = readRunSettings();
    if (!settings) {
        lib::showFailure(ui, settings.status());
        return lib::PrintEnd::Failed;
    }
    const lib::Session& session = lib::session();
    const data::Term term{session.gvaryear(), session.gvarul()};
    const std::optional<QString> templatePath =
        lib::locateTemplate(session.rootFolder, wkstat1Text::kTemplate, lib::TemplateLookup::Dialog);
    if (!templatePath) {
        return lib::PrintEnd::Cancelled;
    }
    const Result<SchoolWeek> week = findWeek(ws, term, weekBox);
    if (!week) {
        if (week.status().kind() != Status::Kind::NotFound) {
            lib::showFailure(ui, week.status());
            return lib::PrintEnd::Failed;
        }
        for (const QString& line : week.status().message().split(QLatin1Char('\n'))) {
            ui.message({lib::kBoxTitle, lib::Icon::Stop, lib::Buttons::Ok, line});
        }
        return lib::PrintEnd::Failed;
    }
    const Result<std::vector<engine::RecNo>> classes = listedClassesWithMark(sel, markBox);
    if (!classes) {
        lib::showFailure(ui, classes.status());
        return lib::PrintEnd::Failed;
    }
    const Result<std::vector<RateRow>> rows =
        rateRows(ws, term, *week, settings->periodsADay, *classes, progress);
    if (!rows) {
        lib::showFailure(ui, rows.status());
        return lib::PrintEnd::Failed;
    }
    const lib::PrintEnd end = lib::runWorkbookPrint(templatePath, [&](output::Spreadsheet& xl) -> Status {
        LUMHOLD_TRY(xl.writeCell(1, 1, rateTitle(session.term.year, session.term.semester)));
        LUMHOLD_TRY(xl.writeCell(2, 1, weekLine(*week)));
        int r = kRateFirstRow;
        for (const RateRow& row : *rows) {
            LUMHOLD_TRY(xl.writeCell(r, 1, row.kind));
            LUMHOLD_TRY(xl.writeCell(r, 2, row.name));
            LUMHOLD_TRY(xl.writeCell(r, 3, row.headCount));
            LUMHOLD_TRY(xl.writeCell(r, 4, row.teacher));
            for (int i = 0; i < 6; ++i) {
                LUMHOLD_TRY(xl.writeCell(r, 5 + i, double(row.counts[static_cast<std::size_t>(i)])));
            }
            LUMHOLD_TRY(xl.writeCell(r, 12, double(row.students)));
            LUMHOLD_TRY(xl.writeCell(r, 14, row.grade));
            ++r;
        }
        return {};
    });
    if (progress) {
        progress(wkstat1Text::kDone);
    }
    return end;
}

}  // namespace lumhold::attendreports
