#include "conduct/dsco.h"

#include "basedata/clmarksel.h"
#include "data/catalog.h"
#include "data/classcode.h"
#include "data/cursor_state.h"
#include "data/dscou.h"
#include "data/phrase.h"
#include "data/seat.h"
#include "engine/table.h"
#include "lib/settings.h"
#include "lib/settings_catalog.h"
#include "text/big5.h"

namespace lumhold::conduct {

namespace {

using engine::Cursor;
using engine::RecNo;
using text::Status;
namespace ds = data::dscou;

QString widthNumber(int n, int width) { return QString::number(n).rightJustified(width, u' '); }

QString decode(QByteArrayView bytes) {
    return text::decodeBig5(bytes).valueOr(QString::fromLatin1(bytes));
}

QByteArray trimmed(QByteArrayView bytes) { return text::trimBlankBytes(bytes); }

// The rows of a seat list whose class code is `clNo`, in student-number order.
text::Result<std::vector<RecNo>> seatRowsOfClass(Cursor& seat, QByteArrayView clNo) {
    LUMHOLD_TRY(seat.setOrder(QString::fromLatin1(data::seats::kTagClassStudent)));
    const QByteArray key = text::fitBytes(clNo, 8);
    std::vector<RecNo> out;
    LUMHOLD_TRY(seat.seek(key));
    while (!seat.eof() && seat.current().field(u"sc_no") == key) {
        out.push_back(seat.recno());
        LUMHOLD_TRY(seat.next());
    }
    return out;
}

bool inTerm(QByteArrayView clNo, const data::Term& term) {
    return data::isInTerm(QString::fromLatin1(clNo), term);
}

}  // namespace

// --- texts ---

QString dscoText::classNotFound(const QString& clNo) {
    return QStringLiteral("找不到班級資料<") + clNo + u'>';
}
QString dscoText::codeNotFound(const QString& code) {
    return QStringLiteral("查不到代碼<") + code + u'>';
}
QString dscoText::clubCopied(int count) {
    return QStringLiteral("共更新") + widthNumber(count, 6) + QStringLiteral("筆資料");
}
QString dscoText::sent(int count) {
    return QStringLiteral("共更正(新)") + widthNumber(count, 5) + QStringLiteral("筆!");
}
QString dscoText::noScoreRow(const QString& stno, bool conduct) {
    return QStringLiteral("查無學籍成績<") + stno +
           (conduct ? QStringLiteral("-A2(德育)") : QStringLiteral("-A4(群育)")) + u'>';
}
QString dscoText::leftFound(int count) {
    return QStringLiteral("共找出") + widthNumber(count, 5) + QStringLiteral("筆退(休)!");
}

const QStringList& dscoText::gridHeaders() {
    static const QStringList headers = {
        QStringLiteral("記"),   QStringLiteral("學號"), QStringLiteral("座"),
        QStringLiteral("姓名"), QStringLiteral("基本"), QStringLiteral("加減"),
        QStringLiteral("曠"),   QStringLiteral("遲"),   QStringLiteral("病"),
        QStringLiteral("事"),   QStringLiteral("喪"),   QStringLiteral("公"),
        QStringLiteral("早午"), QStringLiteral("升降"), QStringLiteral("全勤"),
        QStringLiteral("大功"), QStringLiteral("小功"), QStringLiteral("嘉獎"),
        QStringLiteral("大過"), QStringLiteral("小過"), QStringLiteral("警告"),
        QStringLiteral("其他"), QStringLiteral("代碼"), QStringLiteral("評語"),
        QStringLiteral("德育"), QStringLiteral("學年"), QStringLiteral("群育"),
        QStringLiteral("德行"), QStringLiteral("學年"), QStringLiteral("備註"),
        QStringLiteral("座  姓名"),
    };
    return headers;
}

QString WorksheetClass::shown() const {
    return QString::fromLatin1(clNo.mid(2, data::kClass5Width)) + u' ' + name;
}

double settingNumber(const QString& name, double fallback) {
    text::Result<lib::Settings> s = lib::readSettings();
    if (s.ok()) {
        if (std::optional<double> v = s->numberOrDefault(name)) {
            return *v;
        }
        return fallback;
    }
    return lib::Settings().numberOrDefault(name).value_or(fallback);
}

// --- the form ---

ConductWorksheet::ConductWorksheet(engine::Workspace& ws, lib::Ui& ui,
                                   std::function<data::Term()> term)
    : ws_(ws), ui_(ui), term_(term ? std::move(term) : std::function<data::Term()>(
                                                           basedata::runningTerm)) {}

text::Result<std::vector<WorksheetClass>> ConductWorksheet::classes(WorksheetList which) const {
    LUMHOLD_TRY_ASSIGN(Cursor* const classCursor, data::use(ws_, data::classes::kTable));
    Cursor& c = *classCursor;
    data::KeepCursorState keep(c);
    c.clearFilter();
    LUMHOLD_TRY(c.refresh());
    LUMHOLD_TRY(c.setOrder(QString::fromLatin1(data::classes::kTagGradept)));
    const basedata::ClassLimit limit = which == WorksheetList::Opening ? basedata::ClassLimit::Ticked
                                       : which == WorksheetList::Marked
                                           ? basedata::ClassLimit::Opening
                                           : basedata::ClassLimit::Term;
    const data::Term t = term();
    std::vector<WorksheetClass> out;
    LUMHOLD_TRY(c.first());
    while (!c.eof()) {
        const engine::RecordView r = c.current();
        if (basedata::classShows(r, limit, t)) {
            out.push_back({r.field(u"cl_no").toByteArray(),
                           decode(text::trimBlankBytes(r.field(u"cl_name")))});
        }
        LUMHOLD_TRY(c.next());
    }
    return out;
}

text::Result<Cursor*> ConductWorksheet::sheet() const {
    LUMHOLD_TRY_ASSIGN(Cursor* const c, data::use(ws_, ds::tableFor(term().semester)));
    c->clearFilter();
    LUMHOLD_TRY(c->setOrder(QString::fromLatin1(ds::kTagClassStudent)));
    return c;
}

text::Result<std::vector<RecNo>> ConductWorksheet::classRows(Cursor& sheet) const {
    const QByteArray key = text::fitBytes(clNo_, 8);
    std::vector<RecNo> out;
    LUMHOLD_TRY(sheet.seek(key));
    while (!sheet.eof() && sheet.current().field(u"ds_no") == key) {
        out.push_back(sheet.recno());
        LUMHOLD_TRY(sheet.next());
    }
    return out;
}

QString ConductWorksheet::viewAlias() const { return ds::tablesFor(term().semester).view; }

Cursor* ConductWorksheet::view() const {
    Cursor* c = ws_.cursor(viewAlias());
    return c != nullptr && c->view() != nullptr ? c : nullptr;
}

Status ConductWorksheet::requery() {
    LUMHOLD_TRY(ds::refreshView(ws_, term().semester, clNo_).status());
    return Status();
}

text::Result<bool> ConductWorksheet::load(const QString& boxText, bool askRosterAlways) {
    return loadClass(boxText, askRosterAlways, true);
}

text::Result<bool> ConductWorksheet::loadWithoutRoster(const QString& boxText) {
    return loadClass(boxText, false, false);
}

text::Result<bool> ConductWorksheet::loadClass(const QString& boxText, bool askRosterAlways,
                                               bool offerRoster) {
    if (text::trimBlanks(boxText).isEmpty()) {
        ui_.stop(lib::kBoxTitle, dscoText::kChooseClass);
        return false;
    }
    boxText_ = boxText;
    const data::Term t = term();
    const QString class5 = boxText.left(data::kClass5Width);
    const QByteArray clNo = (t.year + class5.leftJustified(data::kClass5Width, u' ') +
                             t.semester).toLatin1();
    LUMHOLD_TRY_ASSIGN(const std::vector<WorksheetClass> listed, classes(WorksheetList::All));
    clNo_ = clNo;
    shown_.clear();
    bool found = false;
    for (const WorksheetClass& c : listed) {
        if (c.clNo == clNo) {
            shown_ = c.shown();
            found = true;
            break;
        }
    }
    if (!found) {
        ui_.stop(lib::kBoxTitle, dscoText::classNotFound(QString::fromLatin1(clNo)));
    }
    LUMHOLD_TRY_ASSIGN(Cursor* const v, ds::refreshView(ws_, t.semester, clNo_));
    const bool empty = v->eof();
    const bool ask = offerRoster && (askRosterAlways || empty);
    if (ask && ui_.askYesNo(lib::kBoxTitle,
                            askRosterAlways ? dscoText::kAskRoster : dscoText::kAskEmptyRoster)) {
        LUMHOLD_TRY(loadRoster().status());
        LUMHOLD_TRY(requery());
    }
    return true;
}

Status ConductWorksheet::reload() {
    if (boxText_.isEmpty()) {
        return requery();
    }
    return load(boxText_).status();
}

text::Result<int> ConductWorksheet::loadRoster() {
    if (clNo_.isEmpty()) {
        return 0;
    }
    const data::Term t = term();
    LUMHOLD_TRY_ASSIGN(Cursor* const seatCursor, data::use(ws_, data::seatTableFor(t.semester)));
    Cursor& seat = *seatCursor;
    seat.clearFilter();
    LUMHOLD_TRY(seat.refresh());
    LUMHOLD_TRY_ASSIGN(Cursor* const sheetCursor, sheet());
    Cursor& ds = *sheetCursor;
    LUMHOLD_TRY_ASSIGN(const std::vector<RecNo> rows, seatRowsOfClass(seat, clNo_));
    struct Student {
        QByteArray stno, seatNo;
        bool left;
    };
    std::vector<Student> students;
    for (RecNo n : rows) {
        LUMHOLD_TRY(seat.goTo(n));
        const engine::RecordView r = seat.current();
        students.push_back({r.field(u"sc_stno").toByteArray(), r.field(u"sc_clno").toByteArray(),
                            r.field(u"sc_quit") == "Y"});
    }
    int added = 0;
    for (const Student& s : students) {
        LUMHOLD_TRY_ASSIGN(
            const engine::IndexedTable::Found f,
            ds.findOrCreate(QString::fromLatin1(ds::kTagClassStudent), ds::key(clNo_, s.stno),
                            [&](engine::Record& rec) -> Status {
                                LUMHOLD_TRY(rec.setText(u"ds_no", clNo_));
                                LUMHOLD_TRY(rec.setText(u"ds_stno", s.stno));
                                LUMHOLD_TRY(rec.setText(u"ds_clno", s.seatNo));
                                LUMHOLD_TRY(rec.setText(u"ds_bas", ds::kNewRowBase));
                                if (s.left) {
                                    LUMHOLD_TRY(rec.setText(u"ds_memo", ds::leftRemarkBytes()));
                                }
                                return Status();
                            }));
        if (f.created) {
            ++added;
        }
    }
    LUMHOLD_TRY(ws_.flush());
    return added;
}

text::Result<std::optional<QByteArray>> ConductWorksheet::commentOfCodes(const QString& typed) {
    const QString text = text::trimBlanks(typed);
    if (text.isEmpty()) {
        return std::optional<QByteArray>();
    }
    if (text == u".") {
        return std::optional<QByteArray>(QByteArray());
    }
    QStringList codes;
    if (const qsizetype dot = text.indexOf(u'.'); dot >= 0) {
        codes << text.left(dot) << text.mid(dot + 1, data::comment::kCodeWidth);
    } else {
        codes << text.left(data::comment::kCodeWidth);
    }
    LUMHOLD_TRY_ASSIGN(Cursor* const commentCursor, data::use(ws_, data::comment::table()));
    Cursor& comment = *commentCursor;
    data::KeepCursorState keep(comment);
    comment.clearFilter();
    LUMHOLD_TRY(comment.refresh());
    LUMHOLD_TRY(comment.setOrder(QString::fromLatin1(data::comment::kTag)));
    std::optional<QByteArray> built;
    for (const QString& raw : codes) {
        const QString code = text::trimBlanks(raw);
        if (code.isEmpty()) {
            continue;
        }
        text::Result<QByteArray> key = text::encodeBig5(code);
        bool found = false;
        if (key.ok() && key->size() <= data::comment::kCodeWidth) {
            LUMHOLD_TRY_ASSIGN(found, comment.seek(*key));
        }
        if (!found) {
            ui_.stop(lib::kBoxTitle, dscoText::codeNotFound(code));
            continue;
        }
        const QByteArray phrase = trimmed(comment.current().field(u"cm_txt"));
        if (!built.has_value() || built->isEmpty()) {
            built = phrase;
        } else {
            built = trimmed(*built) + text::encodeBig5(u"，").valueOr(QByteArray()) + phrase;
        }
    }
    if (built.has_value()) {
        built = text::leftBytes(*built, ds::kCommentWidth);
    }
    return built;
}

text::Result<int> ConductWorksheet::copyClubScores(bool special) {
    if (clNo_.isEmpty()) {
        return 0;
    }
    const data::Term t = term();
    QByteArray currentStudent;
    if (Cursor* v = view(); v != nullptr && !v->eof()) {
        currentStudent = v->current().field(u"ds_stno").toByteArray();
    }
    LUMHOLD_TRY_ASSIGN(Cursor* const seatCursor, data::use(ws_, data::seatTableFor(t.semester)));
    Cursor& seat = *seatCursor;
    seat.clearFilter();
    LUMHOLD_TRY(seat.refresh());
    LUMHOLD_TRY(seat.setOrder(QString::fromLatin1(data::seats::kTagClassStudent)));
    LUMHOLD_TRY_ASSIGN(Cursor* const sheetCursor, sheet());
    Cursor& ds = *sheetCursor;
    LUMHOLD_TRY_ASSIGN(engine::Table::BatchLock held, ds.source().lockBatch());
    LUMHOLD_TRY_ASSIGN(const std::vector<RecNo> rows, classRows(ds));
    const QString scoreField = special ? QStringLiteral("sc_grpsco3") : QStringLiteral("sc_grpsco");
    int count = 0;
    for (RecNo n : rows) {
        LUMHOLD_TRY(ds.goTo(n));
        const QByteArray stno = ds.current().field(u"ds_stno").toByteArray();
        LUMHOLD_TRY_ASSIGN(const bool found, seat.seek(data::scoulKey(clNo_, stno)));
        if (!found) {
            continue;
        }
        const int field = seat.fieldIndex(scoreField);
        LUMHOLD_TRY_ASSIGN(const double score, seat.current().number(field));
        if (score == 0) {
            continue;
        }
        LUMHOLD_TRY_ASSIGN(const QByteArray text, ds::scoreText(score));
        LUMHOLD_TRY(ds.goTo(n));
        if (ds.current().field(u"ds_gp") == text) {
            continue;
        }
        LUMHOLD_TRY(ds.replaceText(u"ds_gp", text));
        ++count;
    }
    LUMHOLD_TRY(ws_.flush());
    LUMHOLD_TRY(requery());
    if (Cursor* v = view(); v != nullptr && !currentStudent.isEmpty()) {
        LUMHOLD_TRY(v->locate([&](const engine::RecordView& r) {
                          return r.field(u"ds_stno") == currentStudent;
                      }).status());
        if (v->eof()) {
            LUMHOLD_TRY(v->first());
        }
    }
    ui_.message({dscoText::kUpdateTitle, lib::Icon::Information, lib::Buttons::Ok,
                 dscoText::clubCopied(count)});
    return count;
}

text::Result<int> ConductWorksheet::sendToRegistrar(bool wholeTerm) {
    const data::Term t = term();
    const bool first = data::isFirstSemester(t.semester);
    LUMHOLD_TRY_ASSIGN(Cursor* const scoreCursor, data::use(ws_, data::stusco::table()));
    Cursor& score = *scoreCursor;
    data::KeepCursorState keepScore(score);
    score.clearFilter();
    LUMHOLD_TRY(score.setOrder(QString::fromLatin1(data::stusco::kTag)));
    LUMHOLD_TRY_ASSIGN(engine::Table::BatchLock heldScore, score.source().lockBatch());
    LUMHOLD_TRY_ASSIGN(Cursor* const sheetCursor, sheet());
    Cursor& ds = *sheetCursor;
    LUMHOLD_TRY(ds.refresh());

    std::vector<RecNo> rows;
    if (wholeTerm) {
        LUMHOLD_TRY(ds.first());
        while (!ds.eof()) {
            if (inTerm(ds.current().field(u"ds_no"), t)) {
                rows.push_back(ds.recno());
            }
            LUMHOLD_TRY(ds.next());
        }
    } else if (!clNo_.isEmpty()) {
        LUMHOLD_TRY_ASSIGN(rows, classRows(ds));
    }

    int count = 0;
    // Writes `value` into `field` of the registrar's row on which `score` stands, when it
    // is not empty and differs from what is stored.
    auto put = [&](const QString& field, const QByteArray& value) -> Status {
        if (trimmed(value).isEmpty() || score.fieldIndex(field) < 0) {
            return Status();
        }
        if (trimmed(score.current().field(field)) == trimmed(value)) {
            return Status();
        }
        LUMHOLD_TRY(score.replaceText(field, text::fitBytes(value, data::stusco::kScoreWidth)));
        ++count;
        return Status();
    };
    for (RecNo n : rows) {
        LUMHOLD_TRY(ds.goTo(n));
        const engine::RecordView r = ds.current();
        const QByteArray stno = r.field(u"ds_stno").toByteArray();
        const QByteArray dsco = r.field(u"ds_dsco").toByteArray();
        const QByteArray dscot = r.field(u"ds_dscot").toByteArray();
        const QByteArray gp = r.field(u"ds_gp").toByteArray();
        const int grade = data::gradeNumber(QString::fromLatin1(r.field(u"ds_no")));
        if (grade < 1 || grade > 3) {
            continue;
        }
        using data::stusco::Column;
        const Column semester = first ? Column::FirstSemester : Column::SecondSemester;
        LUMHOLD_TRY_ASSIGN(bool found,
                           score.seek(data::stusco::key(stno, data::stusco::kConductSubject)));
        if (found) {
            LUMHOLD_TRY(put(data::stusco::scoreField(semester, grade), dsco));
            if (!first) {
                LUMHOLD_TRY(put(data::stusco::scoreField(Column::Year, grade), dscot));
            }
        } else if (!wholeTerm) {
            ui_.stop(lib::kBoxTitle, dscoText::noScoreRow(decode(trimmed(stno)), true));
        }
        LUMHOLD_TRY_ASSIGN(found, score.seek(data::stusco::key(stno, data::stusco::kGroupSubject)));
        if (found) {
            LUMHOLD_TRY(put(data::stusco::scoreField(semester, grade), gp));
        } else if (!wholeTerm) {
            ui_.stop(lib::kBoxTitle, dscoText::noScoreRow(decode(trimmed(stno)), false));
        }
    }
    LUMHOLD_TRY(ws_.flush());
    ui_.info(lib::kBoxTitle, dscoText::sent(count));
    return count;
}

text::Result<int> ConductWorksheet::markLeft(bool wholeTerm, const QString& boxText) {
    const data::Term t = term();
    if (!wholeTerm) {
        LUMHOLD_TRY_ASSIGN(const bool loaded, loadWithoutRoster(boxText));
        if (!loaded) {
            return 0;
        }
    }
    LUMHOLD_TRY_ASSIGN(Cursor* const seatCursor, data::use(ws_, data::seatTableFor(t.semester)));
    Cursor& seat = *seatCursor;
    seat.clearFilter();
    LUMHOLD_TRY(seat.refresh());
    LUMHOLD_TRY_ASSIGN(Cursor* const sheetCursor, sheet());
    Cursor& ds = *sheetCursor;
    LUMHOLD_TRY_ASSIGN(engine::Table::BatchLock held, ds.source().lockBatch());

    struct Seat {
        QByteArray clNo, stno;
        bool left;
    };
    std::vector<Seat> seats;
    if (wholeTerm) {
        LUMHOLD_TRY(seat.setOrder(QString::fromLatin1(data::seats::kTagClassStudent)));
        LUMHOLD_TRY(seat.first());
        while (!seat.eof()) {
            const engine::RecordView r = seat.current();
            if (inTerm(r.field(u"sc_no"), t)) {
                seats.push_back({r.field(u"sc_no").toByteArray(), r.field(u"sc_stno").toByteArray(),
                                 r.field(u"sc_quit") == "Y"});
            }
            LUMHOLD_TRY(seat.next());
        }
    } else if (!clNo_.isEmpty()) {
        LUMHOLD_TRY_ASSIGN(const std::vector<RecNo> rows, seatRowsOfClass(seat, clNo_));
        for (RecNo n : rows) {
            LUMHOLD_TRY(seat.goTo(n));
            const engine::RecordView r = seat.current();
            seats.push_back({r.field(u"sc_no").toByteArray(), r.field(u"sc_stno").toByteArray(),
                             r.field(u"sc_quit") == "Y"});
        }
    }
    int marked = 0;
    const QByteArray leftMemo = ds::leftRemarkBytes();
    for (const Seat& s : seats) {
        LUMHOLD_TRY_ASSIGN(const bool found, ds.seek(ds::key(s.clNo, s.stno)));
        if (!found) {
            continue;
        }
        const QByteArray memo = ds.current().field(u"ds_memo").toByteArray();
        if (s.left) {
            ++marked;
            if (trimmed(memo) != leftMemo) {
                LUMHOLD_TRY(ds.replaceText(u"ds_memo", leftMemo));
            }
        } else if (ds::isLeftRemark(memo)) {
            LUMHOLD_TRY(ds.replaceText(u"ds_memo", QByteArray()));
        }
    }
    LUMHOLD_TRY(ws_.flush());
    if (!clNo_.isEmpty()) {
        LUMHOLD_TRY(requery());
    }
    if (wholeTerm) {
        ui_.info(lib::kBoxTitle, dscoText::leftFound(marked));
    }
    return marked;
}

text::Result<bool> ConductWorksheet::remove(bool wholeClass) {
    if (clNo_.isEmpty()) {
        return false;
    }
    QByteArray student;
    if (!wholeClass) {
        Cursor* v = view();
        if (v == nullptr || v->eof()) {
            return false;
        }
        student = v->current().field(u"ds_stno").toByteArray();
    }
    if (!ui_.askYesNo(lib::kBoxTitle,
                      wholeClass ? dscoText::kAskDeleteClass : dscoText::kAskDeleteRow)) {
        return false;
    }
    LUMHOLD_TRY_ASSIGN(Cursor* const sheetCursor, sheet());
    Cursor& ds = *sheetCursor;
    LUMHOLD_TRY_ASSIGN(engine::Table::BatchLock held, ds.source().lockBatch());
    LUMHOLD_TRY_ASSIGN(const std::vector<RecNo> rows, classRows(ds));
    bool deleted = false;
    for (RecNo n : rows) {
        LUMHOLD_TRY(ds.goTo(n));
        if (wholeClass || ds.current().field(u"ds_stno") == student) {
            LUMHOLD_TRY(ds.deleteCurrent());
            deleted = true;
        }
    }
    LUMHOLD_TRY(ws_.flush());
    LUMHOLD_TRY(requery());
    return deleted;
}

text::Result<bool> ConductWorksheet::flagLoweringLeftOut() const {
    return lib::readFlag(QStringLiteral("s_nabs_d"));
}

Status ConductWorksheet::setFlagLoweringLeftOut(bool on) {
    return lib::setFlag(QStringLiteral("s_nabs_d"), on);
}

text::Result<bool> ConductWorksheet::recountAttendance(bool markedClasses,
                                                       const std::function<int()>& askWeek) {
    if (markedClasses && !ui_.askYesNo(lib::kBoxTitle, recountText::kAskMarkedAttendance)) {
        return false;
    }
    const int week = askWeek ? askWeek() : 0;
    if (week <= 0) {
        return false;
    }
    const data::Term t = term();
    AttendanceRecount how;
    how.periods = static_cast<int>(settingNumber(QStringLiteral("s_pind"), 8));
    how.fullBonus = settingDigits(settingNumber(QStringLiteral("s_xabs"), 0), 1);
    LUMHOLD_TRY_ASSIGN(const bool leftOut, flagLoweringLeftOut());
    how.countFlagLowering = !leftOut;
    LUMHOLD_TRY_ASSIGN(const std::optional<QDate> saturday, weekSaturday(ws_, t, week));
    if (!saturday.has_value()) {
        ui_.stop(lib::kBoxTitle, recountText::kNoCalendar);
        return false;
    }
    how.endDate = *saturday;
    std::vector<QByteArray> classes;
    if (markedClasses) {
        LUMHOLD_TRY_ASSIGN(classes, markedRunningClasses(ws_, t));
    } else if (!clNo_.isEmpty()) {
        classes.push_back(clNo_);
    }
    LUMHOLD_TRY(conduct::recountAttendance(ws_, t, classes, how).status());
    LUMHOLD_TRY(reload());
    return true;
}

text::Result<bool> ConductWorksheet::recountAwards(bool markedClasses) {
    std::optional<QDate> cutoff;
    if (markedClasses) {
        text::Result<lib::Settings> s = lib::readSettings();
        const QDate date =
            s.ok() ? s->dateOrDefault(QStringLiteral("s_awdate")).value_or(QDate()) : QDate();
        if (!ui_.askYesNo(lib::kBoxTitle, recountText::askMarkedAwards(date))) {
            return false;
        }
        cutoff = date;
    }
    const data::Term t = term();
    AwardRecount how;
    how.cutoff = cutoff;
    how.probationBase = settingDigits(settingNumber(QStringLiteral("s_xbas"), 0), 2);
    how.leaveOutReformed = leaveOutReformed;
    std::vector<QByteArray> classes;
    if (markedClasses) {
        LUMHOLD_TRY_ASSIGN(classes, markedRunningClasses(ws_, t));
    } else if (!clNo_.isEmpty()) {
        classes.push_back(clNo_);
    }
    LUMHOLD_TRY(conduct::recountAwards(ws_, t, classes, how).status());
    LUMHOLD_TRY(reload());
    return true;
}

void ConductWorksheet::exit() {
    const data::Term t = term();
    if (Cursor* seat = ws_.cursor(data::seatTableFor(t.semester))) {
        seat->clearFilter();
    }
    if (Cursor* ds = ws_.cursor(ds::tableFor(t.semester))) {
        ds->clearFilter();
    }
}

}  // namespace lumhold::conduct
