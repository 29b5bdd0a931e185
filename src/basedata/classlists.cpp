// The spreadsheet class lists: the military-service list, the head counts by sex, the
// name strips and the blank roll-call sheets.
#include "basedata/classlists.h"

#include "basedata/classlists_common.h"
#include "data/catalog.h"
#include "data/register.h"
#include "data/seat.h"
#include "lib/session.h"
#include "lib/utility_tables.h"
#include "text/big5.h"
#include "text/rocdate.h"

namespace lumhold::basedata {

using engine::Cursor;
using engine::RecordView;
using lists::CellWriter;
using lists::SeatStudent;
using text::Result;
using text::Status;

namespace {

QString title(const QString& tail) {
    return listTitle(lib::session().term.year, lib::session().term.semester, tail);
}

using lists::printAndLeave;

lib::TemplatePrint templateOf(const QString& file, lib::TemplateLookup lookup) {
    return {lib::session().rootFolder, file, lookup};
}

// The next student row of a sheet whose totals stand in `totalsRow`: the rows above it
// first, then on below it.
int nextRow(int row, int totalsRow) {
    return row + 1 == totalsRow ? row + 2 : row + 1;
}

// One sheet for each class of the term under the mark box, in class order: the
// template's next unit sheet is selected and named after the class, then `sheet` writes
// it. Stops at the first failure and gives it.
Status fillClassSheets(
    engine::Workspace& ws, const QString& markBox, CellWriter& w,
    const std::function<void(const lists::ListClass& k, const QString& name)>& sheet) {
    Result<std::vector<lists::ListClass>> classes = lists::termClasses(ws, markBox);
    if (!classes) {
        return classes.status();
    }
    int n = 0;
    for (const lists::ListClass& k : *classes) {
        Result<QString> name = text::decodeBig5(k.name);
        if (!name) {
            return name.status();
        }
        w.select(output::unitSheetName(++n));
        w.rename(*name);
        sheet(k, *name);
        if (!w.ok()) {
            break;
        }
    }
    return w.status();
}

// The name column of the strips and roll-call sheets: the girl mark or a blank, then
// the name without its blanks; "??--??" for a student without personal data.
Result<QString> markedName(const SeatStudent& st, const QString& girlMark) {
    if (!st.person) {
        return lists::kNoPersonalData;
    }
    Result<QString> name = lists::trimmed(*st.person, "p_name");
    if (!name) {
        return name;
    }
    const bool girl = lists::sexOf(*st.person) == 2;
    return (girl ? girlMark : QStringLiteral(" ")) + *name;
}

}  // namespace

// --- the military-service list ---

int defaultServiceBirthYear(const QDate& today) {
    return text::rocYear(today.year()) - 19;
}

Result<int> serviceBirthYear(const QString& typed) {
    const QString t = text::trimBlanks(typed);
    bool ok = false;
    const int n = t.toInt(&ok);
    if (t.isEmpty() || t.size() > 3 || !ok || n < 0) {
        return Status::invalidArgument(classListsText::kFordelayBadYear);
    }
    return t.size() <= 2 ? text::fullRocYear(n) : n;
}

lib::PrintEnd printServiceList(engine::Workspace& ws, int birthYear) {
    const lib::Fill fill = [&](output::Spreadsheet& xl) -> Status {
        CellWriter w(xl);
        w.select(output::unitSheetName(1));
        w.rename(classListsText::kFordelaySheet);
        w.put(1, 1, title(QStringLiteral("班級役男緩徵清冊 ")));
        Result<Cursor*> reg = data::use(ws, data::studata::kTable, data::studata::kTag);
        if (!reg) {
            return reg.status();
        }
        Result<std::vector<lists::ListClass>> classes = lists::termClasses(ws, std::nullopt);
        if (!classes) {
            return classes.status();
        }
        int row = 3;
        int count = 0;
        for (const lists::ListClass& k : *classes) {
            if (!w.ok()) {
                break;
            }
            Status s = lists::forEachSeat(ws, k.clNo, [&](const SeatStudent& st) -> Status {
                if (st.withdrawn || !st.person || lists::sexOf(*st.person) == 2) {
                    return {};
                }
                Result<QDate> born = st.person->date(st.person->layout().indexOf(u"p_birth"));
                if (!born) {
                    return born.status();
                }
                if (born->isNull() || text::rocYear(born->year()) != birthYear) {
                    return {};
                }
                const RecordView& p = *st.person;
                w.put(row, 1, text::decodeBig5(k.name));
                w.put(row, 2, lists::decoded(st.seat, "sc_clno"));
                w.put(row, 3, lists::decoded(st.seat, "sc_stno"));
                w.put(row, 4, lists::decoded(p, "p_name"));
                w.put(row, 5, text::dateKeyText(*born));
                w.put(row, 6, lists::decoded(p, "p_id"));
                Result<bool> found = (*reg)->seek(st.seat.field(u"sc_stno"));
                if (!found) {
                    return found.status();
                }
                if (*found) {
                    Result<QString> doc = lists::trimmed((*reg)->current(), "st_indoc");
                    if (doc && doc->isEmpty()) {
                        doc = lists::trimmed((*reg)->current(), "st_neadoc");
                    }
                    w.put(row, 7, doc);
                }
                ++row;
                ++count;
                return w.status();
            });
            w.fail(s);
        }
        w.put(row, 1, QStringLiteral("合計人數：") + lists::rightAligned(count, 3));
        return w.status();
    };
    return printAndLeave(
        ws, templateOf(classListFiles::kFordelay, lib::TemplateLookup::DirectPath), fill, [&ws] {
            if (Result<Cursor*> p = data::use(ws, u"perdata"); p) {
                (*p)->clearFilter();
                if (Status s = (*p)->first(); !s.ok()) {
                    lib::showFailure(s);
                }
            }
        });
}

// --- the class head counts ---

lib::PrintEnd printHeadCounts(engine::Workspace& ws, const QString& markBox) {
    const lib::Fill fill = [&](output::Spreadsheet& xl) -> Status {
        CellWriter w(xl);
        Result<std::vector<lists::ListClass>> classes = lists::termClasses(ws, markBox);
        if (!classes) {
            return classes.status();
        }
        w.put(1, 1, title(QStringLiteral("班級人數統計表")));
        int row = 3;
        for (const lists::ListClass& k : *classes) {
            int boys = 0;
            int girls = 0;
            w.fail(lists::forEachSeat(ws, k.clNo, [&](const SeatStudent& st) -> Status {
                if (!st.withdrawn && st.person) {
                    const int sex = lists::sexOf(*st.person);
                    boys += sex == 1 ? 1 : 0;
                    girls += sex == 2 ? 1 : 0;
                }
                return {};
            }));
            const QString code = QString::fromLatin1(k.clNo);
            w.put(row, 1, code.mid(2, 3));
            w.put(row, 2, code.mid(5, 1));
            w.put(row, 3, text::decodeBig5(k.clNo));
            w.put(row, 4, text::decodeBig5(k.name));
            w.put(row, 5, static_cast<double>(boys));
            w.put(row, 6, static_cast<double>(girls));
            ++row;
        }
        const int n = static_cast<int>(classes->size());
        w.put(row, 4, QStringLiteral("合計"));
        if (n > 0) {
            w.sum(row, 5, n);
            w.sum(row, 6, n);
        } else {
            // No class carries the mark: the totals are plain zeros, as a sum over no
            // rows cannot be written.
            w.put(row, 5, 0.0);
            w.put(row, 6, 0.0);
        }
        return w.status();
    };
    return printAndLeave(ws, templateOf(classListFiles::kClstat, lib::TemplateLookup::Dialog),
                         fill);
}

// --- the name strips ---

lib::PrintEnd printNameStrips(engine::Workspace& ws, const StripOptions& options) {
    const lib::Fill fill = [&](output::Spreadsheet& xl) -> Status {
        CellWriter w(xl);
        return fillClassSheets(
            ws, options.markBox, w, [&](const lists::ListClass& k, const QString& name) {
                w.put(1, 1, title(options.wishSheet ? QStringLiteral("  班級選填社團志願表")
                                                    : QString()));
                w.put(2, 1, QStringLiteral("班級：<") + name + QStringLiteral(">"));
                int row = kStripsFirstRow;
                int boys = 0;
                int girls = 0;
                w.fail(lists::forEachSeat(ws, k.clNo, [&](const SeatStudent& st) -> Status {
                    const QByteArray club = st.seat.field(u"sc_grpno").toByteArray();
                    if (options.unplacedOnly && club != "   " && club != "***") {
                        return {};
                    }
                    w.put(row, 1, lists::decoded(st.seat, "sc_clno"));
                    w.put(row, 2, markedName(st, options.girlMark));
                    if (options.withClub) {
                        Result<QByteArray> found = lib::FdGrp(ws, club);
                        if (!found) {
                            return found.status();
                        }
                        w.put(row, 3, text::decodeBig5(club + *found));
                    } else if (st.withdrawn) {
                        w.put(row, options.wishSheet ? 13 : 3, QStringLiteral("退學"));
                    }
                    if (!st.withdrawn && st.person) {
                        const int sex = lists::sexOf(*st.person);
                        boys += sex == 1 ? 1 : 0;
                        girls += sex == 2 ? 1 : 0;
                    }
                    row = nextRow(row, kStripsTotalsRow);
                    return w.status();
                }));
                w.fit(QStringLiteral("c:c"));
                w.put(kStripsTotalsRow, 1,
                      QStringLiteral("合計人數：") + lists::rightAligned(boys + girls, 2) +
                          QStringLiteral(" 男：") + lists::rightAligned(boys, 2) +
                          QStringLiteral(" 女：") + lists::rightAligned(girls, 2) +
                          (options.wishSheet ? QStringLiteral(" 請依社團參加志願填入代碼")
                                             : QString()));
            });
    };
    return printAndLeave(ws,
                         options.wishSheet
                             ? templateOf(classListFiles::kWishStrips, lib::TemplateLookup::Dialog)
                             : templateOf(classListFiles::kStrips, lib::TemplateLookup::DirectPath),
                         fill);
}

// --- the blank roll-call sheets ---

lib::PrintEnd printRollCall(engine::Workspace& ws, RollCallFormat format, const QString& markBox,
                            const QString& girlMark) {
    const bool day = format == RollCallFormat::Day;
    const lib::Fill fill = [&](output::Spreadsheet& xl) -> Status {
        CellWriter w(xl);
        return fillClassSheets(ws, markBox, w, [&](const lists::ListClass& k, const QString& name) {
            w.put(2, 1, QStringLiteral("班級：<") + name + QStringLiteral(">"));
            if (day) {
                w.put(1, 1, title(QStringLiteral(" 班級點名條")));
            }
            int written = 0;
            int boys = 0;
            int girls = 0;
            int row = day ? kDayFirstRow - 1 : 4;
            w.fail(lists::forEachSeat(ws, k.clNo, [&](const SeatStudent& st) -> Status {
                ++written;
                int first = 1;  // the group's first column
                if (day) {
                    row = nextRow(row, kDayTotalsRow);
                } else if (written <= 25) {
                    row = 4 + written;
                } else {
                    first = 10;
                    row = 4 + written - 25;
                }
                w.put(row, first, lists::decoded(st.seat, "sc_clno"));
                w.put(row, first + 1, lists::decoded(st.seat, "sc_stno"));
                w.put(row, first + 2, markedName(st, girlMark));
                if (st.withdrawn) {
                    w.put(row, first + 8, QStringLiteral("休"));
                }
                if (st.person) {
                    const int sex = lists::sexOf(*st.person);
                    boys += sex == 1 ? 1 : 0;
                    girls += sex == 2 ? 1 : 0;
                }
                return w.status();
            }));
            if (day) {
                w.put(kDayTotalsRow, 1,
                      QStringLiteral("男：") + lists::rightAligned(boys, 3) +
                          QStringLiteral("人  女：") + lists::rightAligned(girls, 3) +
                          QStringLiteral("人  合計：") + lists::rightAligned(written, 4) +
                          QStringLiteral("人"));
            }
        });
    };
    return printAndLeave(ws,
                         templateOf(day ? classListFiles::kDay : classListFiles::kEvening,
                                    lib::TemplateLookup::Dialog),
                         fill);
}

}  // namespace lumhold::basedata
