#include "awards/noticerows.h"

#include "data/awrec.h"
#include "data/catalog.h"
#include "data/seat.h"
#include "data/student.h"
#include "engine/copy.h"
#include "engine/env.h"
#include "engine/indexed.h"
#include "lib/session.h"
#include "lib/settings.h"
#include "lib/templates.h"
#include "text/big5.h"
#include "text/clock.h"
#include "text/rocdate.h"

namespace lumhold::awards::prints {

using engine::Cursor;
using engine::FieldDef;
using engine::RecNo;
using engine::RecordView;
using text::Result;
using text::Status;

namespace aw = data::awrec;

namespace {

QByteArray trimmed(QByteArrayView bytes) {
    return text::trimBlankBytes(bytes);
}

char statusCode(QByteArrayView lsch) {
    const QByteArray t = trimmed(lsch);
    return t.isEmpty() ? ' ' : t.front();
}

}  // namespace

lib::AwPuCounts countsOf(const RecordView& row) {
    lib::AwPuCounts c;
    const auto& items = aw::items();
    for (int i = 0; i < 3; ++i) {
        c.rewards[size_t(i)] =
            QString::fromLatin1(row.field(QString::fromLatin1(items[size_t(i)].field)));
        c.punishments[size_t(i)] =
            QString::fromLatin1(row.field(QString::fromLatin1(items[size_t(i) + 3].field)));
    }
    return c;
}

QString letterWording(QByteArrayView lsch, const lib::AwPuCounts& counts) {
    switch (statusCode(lsch)) {
        case '1':
        case '2':
        case '3':
            return QStringLiteral("特此通知家長 管束輔導");
        case '4':
        case '6':
            return QStringLiteral("特此通知家長");
        case ' ': {
            const QString words = lib::AwPuWD(counts);
            const bool reward = words.contains(u'嘉') || words.contains(u'功');
            return QStringLiteral("記 ") + words +
                   (reward ? QStringLiteral(" 特此通知家長 鼓勵慰勉")
                           : QStringLiteral(" 特此通知家長 管束輔導"));
        }
        default:
            return QString();
    }
}

QString listWords(ListWords style, QByteArrayView lsch, const lib::AwPuCounts& counts) {
    const char code = statusCode(lsch);
    switch (code) {
        case ' ':
            return style == ListWords::FilterLetter ? QStringLiteral("記 ") + lib::AwPuWD(counts)
                                                    : lib::AwPuWD(counts);
        case '1':
            return QStringLiteral("留校察看");
        case '2':
            return QStringLiteral("退    學");
        case '3':
            return style == ListWords::Announcement ? QStringLiteral("應予退學")
                                                    : QStringLiteral("勒令退學");
        case '4':
            return style == ListWords::Announcement ? QStringLiteral("應予轉學")
                                                    : QStringLiteral("勒令轉學");
        case '6':
            return style == ListWords::Announcement ? QStringLiteral("應予休學") : QString();
        default:
            return QString();
    }
}

bool femaleGuardian(QByteArrayView rela) {
    const QString first = text::decodeBig5(text::leftBytes(trimmed(rela), 2)).valueOr(QString());
    if (first.isEmpty()) {
        return false;
    }
    const QChar c = first.front();
    return c == u'母' || c == u'姊' || c == u'姑' || c == u'婆';
}

// --- seat list and students ---

Result<CurrentSeats> CurrentSeats::read(engine::Workspace& ws) {
    const lib::Session& s = lib::session();
    LUMHOLD_TRY_ASSIGN(Cursor * c, data::use(ws, data::seatTableFor(s.gvarul())));
    LUMHOLD_TRY(c->source().refresh());
    const QByteArray year = s.gvaryear().toLatin1();
    const engine::Table& t = c->table();
    const int no = t.fieldIndex(u"sc_no");
    const int stno = t.fieldIndex(u"sc_stno");
    const int seat = t.fieldIndex(u"sc_clno");
    const int quit = t.fieldIndex(u"sc_quit");
    CurrentSeats out;
    for (RecNo n = 1; n <= t.recordCount(); ++n) {
        const RecordView r = t.record(n);
        if (r.isDeleted() || !r.field(no).startsWith(year)) {
            continue;
        }
        const QByteArray key = trimmed(r.field(stno));
        if (key.isEmpty() || out.rows_.contains(key)) {
            continue;
        }
        out.rows_.insert(key, SeatRow{r.field(no).toByteArray(), r.field(seat).toByteArray(),
                                      trimmed(r.field(quit)) == "Y"});
    }
    return out;
}

const SeatRow* CurrentSeats::find(QByteArrayView studentNumber) const {
    const auto it = rows_.constFind(trimmed(studentNumber));
    return it == rows_.cend() ? nullptr : &*it;
}

Result<Students> Students::read(engine::Workspace& ws) {
    LUMHOLD_TRY_ASSIGN(Cursor * c, data::use(ws, QString::fromLatin1(data::perdata::kTable)));
    LUMHOLD_TRY(c->source().refresh());
    Students out;
    out.table_ = c->sharedSource();
    const engine::Table& t = c->table();
    const int no = t.fieldIndex(u"p_no");
    for (RecNo n = 1; n <= t.recordCount(); ++n) {
        const RecordView r = t.record(n);
        if (r.isDeleted()) {
            continue;
        }
        const QByteArray key = trimmed(r.field(no));
        if (!key.isEmpty() && !out.rows_.contains(key)) {
            out.rows_.insert(key, n);
        }
    }
    return out;
}

std::optional<RecordView> Students::find(QByteArrayView studentNumber) const {
    const auto it = rows_.constFind(trimmed(studentNumber));
    if (it == rows_.cend()) {
        return std::nullopt;
    }
    return table_->table().record(*it);
}

// --- work rows ---

std::vector<FieldDef> letterFields(int wordingWidth) {
    return {FieldDef::text(QStringLiteral("zip"), 5),
            FieldDef::text(QStringLiteral("p_add"), 60),
            FieldDef::text(QStringLiteral("p_pname"), 10),
            FieldDef::number(QStringLiteral("p_psex"), 1),
            FieldDef::text(QStringLiteral("sc_stno"), 8),
            FieldDef::text(QStringLiteral("cl_no"), 8),
            FieldDef::text(QStringLiteral("sc_clno"), 3),
            FieldDef::text(QStringLiteral("p_name"), 10),
            FieldDef::number(QStringLiteral("t_case"), 1),
            FieldDef::text(QStringLiteral("a_no"), 6),
            FieldDef::text(QStringLiteral("awpu"), wordingWidth),
            FieldDef::text(QStringLiteral("a_beca"), aw::kPrintedReasonWidth),
            FieldDef::text(QStringLiteral("a_date"), 8)};
}

std::vector<FieldDef> listFields() {
    return {FieldDef::text(QStringLiteral("sc_stno"), 8),
            FieldDef::text(QStringLiteral("cl_no"), 8),
            FieldDef::text(QStringLiteral("sc_clno"), 3),
            FieldDef::text(QStringLiteral("p_name"), 10),
            FieldDef::text(QStringLiteral("a_no"), 6),
            FieldDef::text(QStringLiteral("awpu"), 40),
            FieldDef::text(QStringLiteral("a_beca"), aw::kPrintedReasonWidth),
            FieldDef::text(QStringLiteral("a_date"), 8)};
}

WorkRow rowOf(const RecordView& awrecRow, QString words) {
    WorkRow w;
    w.sheet = trimmed(awrecRow.field(u"a_no"));
    w.reason = awrecRow.field(u"a_beca").toByteArray();
    const int dateField = awrecRow.layout().indexOf(u"a_date");
    w.date = dateField < 0 ? QDate() : awrecRow.date(dateField).valueOr(QDate());
    w.words = std::move(words);
    return w;
}

void fillStudent(WorkRow& row, const RecordView& p) {
    const data::LetterAddress a = data::letterAddress(p);
    row.zip = a.postCode;
    row.address = a.address;
    row.guardian = p.field(u"p_pname").toByteArray();
    row.studentNumber = p.field(u"p_no").toByteArray();
    row.name = p.field(u"p_name").toByteArray();
    row.psex = femaleGuardian(p.field(u"p_rela")) ? 0 : 1;
}

Result<std::unique_ptr<Cursor>> makeCursor(const std::vector<FieldDef>& fields,
                                           const std::vector<WorkRow>& rows) {
    LUMHOLD_TRY_ASSIGN(std::unique_ptr<Cursor> c,
                       Cursor::createInMemory(QString::fromLatin1(kWorkCursor), fields));
    const engine::Layout& layout = c->layout();
    for (const WorkRow& w : rows) {
        engine::Record r = c->blankRecord();
        const auto put = [&](const char* name, QByteArrayView bytes) -> Status {
            const int i = layout.indexOf(QString::fromLatin1(name));
            if (i < 0) {
                return Status();
            }
            return r.setText(i, text::fitBytes(bytes, layout.field(i).def.width));
        };
        LUMHOLD_TRY_ASSIGN(const QByteArray words, text::encodeBig5(w.words));
        LUMHOLD_TRY(put("zip", w.zip));
        LUMHOLD_TRY(put("p_add", w.address));
        LUMHOLD_TRY(put("p_pname", w.guardian));
        LUMHOLD_TRY(put("sc_stno", w.studentNumber));
        LUMHOLD_TRY(put("cl_no", w.clNo));
        LUMHOLD_TRY(put("sc_clno", w.seat));
        LUMHOLD_TRY(put("p_name", w.name));
        LUMHOLD_TRY(put("a_no", w.sheet));
        LUMHOLD_TRY(put("awpu", words));
        LUMHOLD_TRY(put("a_beca", w.reason));
        LUMHOLD_TRY(put("a_date", text::dateKeyText(w.date).toLatin1()));
        if (const int i = layout.indexOf(u"p_psex"); i >= 0) {
            LUMHOLD_TRY(r.setNumber(i, w.psex));
        }
        if (const int i = layout.indexOf(u"t_case"); i >= 0) {
            LUMHOLD_TRY(r.setNumber(i, 0));
        }
        LUMHOLD_TRY(c->append(r));
    }
    LUMHOLD_TRY(c->first());
    return c;
}

Status copyToDataFolder(const Cursor& cursor, const engine::Workspace& ws, const QString& name) {
    const QString& dataFolder = ws.folder();
    engine::Env* env = ws.env() != nullptr ? ws.env() : engine::Env::posix();
    const QString path = lib::filePathInFolder(dataFolder, name + QStringLiteral(".dbf"));
    return engine::copyRows(cursor.table(), engine::allLiveRows(cursor.table()),
                            engine::CopyFormat::Native, path, env);
}

// --- layouts ---

Result<output::ReportValues> letterheadValues() {
    LUMHOLD_TRY_ASSIGN(const lib::Settings s, lib::readSettings());
    const auto text = [&](const char* name) {
        return text::trimBlanks(s.text(QString::fromLatin1(name)).value_or(QString()));
    };
    const QDate today = text::Clock::today();
    output::ReportValues v;
    v.insert(QStringLiteral("t_ttle3c"), text("s_ttle3c"));
    v.insert(QStringLiteral("t_ttl"), text("s_ttl"));
    v.insert(QStringLiteral("t_addc"), text("s_addc"));
    v.insert(QStringLiteral("t_tel"), text("s_tel"));
    v.insert(QStringLiteral("t_today"), QStringLiteral("中華民國%1年%2月%3日")
                                            .arg(text::rocYear(today.year()))
                                            .arg(today.month())
                                            .arg(today.day()));
    return v;
}

Result<ClassNames> classNames(engine::Workspace& ws) {
    LUMHOLD_TRY_ASSIGN(Cursor * c, data::use(ws, QStringLiteral("class")));
    LUMHOLD_TRY(c->source().refresh());
    const engine::Table& t = c->table();
    const int no = t.fieldIndex(u"cl_no");
    const int name = t.fieldIndex(u"cl_name");
    ClassNames out;
    for (RecNo n = 1; n <= t.recordCount(); ++n) {
        const RecordView r = t.record(n);
        const QByteArray key = trimmed(r.field(no));
        if (!r.isDeleted() && !key.isEmpty() && !out.contains(key)) {
            out.insert(key, text::trimBlanks(text::decodeBig5(r.field(name)).valueOr(QString())));
        }
    }
    return out;
}

QString classNameOf(const ClassNames& names, QByteArrayView clNo) {
    const QByteArray key = trimmed(clNo);
    const auto it = names.constFind(key);
    return it == names.cend() ? QString::fromLatin1(key) : *it;
}

output::ReportFunctions reportFunctions(ClassNames names) {
    output::ReportFunctions f;
    f.insert(QStringLiteral("clname"), [names](const QStringList& args) -> Result<QString> {
        return classNameOf(names, args.value(0).toLatin1());
    });
    f.insert(QStringLiteral("seatno"), [](const QStringList& args) -> Result<QString> {
        return text::trimBlanks(args.value(0));
    });
    f.insert(QStringLiteral("fulldate"), [](const QStringList& args) -> Result<QString> {
        const QString key = args.value(0);
        const Result<QDate> d = text::parseDate(key);
        if (!d || !d->isValid()) {
            return text::trimBlanks(key).remove(u'/').isEmpty() ? QString() : key;
        }
        return text::dateDisplayText(*d);
    });
    f.insert(QStringLiteral("dear"), [](const QStringList& args) -> Result<QString> {
        return text::trimBlanks(args.value(0)) == u"0" ? QStringLiteral("女士")
                                                       : QStringLiteral("先生");
    });
    return f;
}

Result<std::vector<RecNo>> selectAwrec(engine::Workspace& ws, QStringView tag,
                                       engine::RecordPredicate filter) {
    LUMHOLD_TRY_ASSIGN(Cursor * shared, data::use(ws, QString::fromLatin1(aw::kTable)));
    LUMHOLD_TRY(shared->source().refresh());
    Cursor own(QStringLiteral("awrec_print"), shared->sharedSource());
    LUMHOLD_TRY(own.setOrder(tag));
    own.setFilter(std::move(filter));
    return own.rows();
}

}  // namespace lumhold::awards::prints
