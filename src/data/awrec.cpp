// The reward and punishment table and its vocabularies (see awrec.h).
#include "data/awrec.h"

#include "engine/cursor.h"
#include "text/big5.h"
#include "text/rocdate.h"

namespace lumhold::data::awrec {

namespace {

using engine::FieldDef;

FieldDef c(const char* name, int width) {
    return FieldDef::text(QString::fromLatin1(name), width);
}
FieldDef d(const char* name) {
    return FieldDef::date(QString::fromLatin1(name));
}

const SpecialStatus* findStatus(QByteArrayView lsch) {
    const QByteArray code = text::trimBlankBytes(lsch);
    if (code.size() != 1) {
        return nullptr;
    }
    for (const SpecialStatus& s : statuses()) {
        if (s.code == code[0]) {
            return &s;
        }
    }
    return nullptr;
}

}  // namespace

std::vector<FieldDef> fields() {
    return {
        c("a_no", kSheetWidth),
        c("a_stno", 8),
        c("a_name", 10),
        c("a_clnano", 5),
        c("a_clna", 8),
        c("a_clno", 2),
        d("a_date"),
        d("a_ddate"),
        c("a_itema1", 1),
        c("a_itema2", 1),
        c("a_itema3", 1),
        c("a_itemb1", 1),
        c("a_itemb2", 1),
        c("a_itemb3", 1),
        c(kUnusedRewardField, 1),
        c(kUnusedPunishmentField, 1),
        c("a_lsch", 1),
        c("a_memo", kMemoWidth),
        c("a_beca", kReasonWidth),
        d("a_cancel"),
        c("a_mark", 1),
    };
}

engine::TableDef table() {
    const auto on = [](const char* name, std::initializer_list<QString> parts) {
        return engine::TagDef::on(QString::fromLatin1(name), parts);
    };
    const QString no = QStringLiteral("a_no");
    const QString stno = QStringLiteral("a_stno");
    const QString clnano = QStringLiteral("a_clnano");
    const QString seat = QStringLiteral("a_clno");
    const QString date = QStringLiteral("a_date");
    return {QString::fromLatin1(kTable),
            fields(),
            {
                on("a_no", {no}),
                on("a_nonano", {no, clnano, seat}),
                on("a_clnanono", {clnano, no, seat}),
                on("awrec", {stno, no}),
                on("a_date", {date, no}),
                on("date", {stno, date}),
            }};
}

const std::array<Item, 6>& items() {
    static const std::array<Item, 6> all = {{
        {"a_itema1", u"大功", Kind::Reward, 0},
        {"a_itema2", u"小功", Kind::Reward, 0},
        {"a_itema3", u"嘉獎", Kind::Reward, 0},
        {"a_itemb1", u"大過", Kind::Punishment, 9},
        {"a_itemb2", u"小過", Kind::Punishment, 3},
        {"a_itemb3", u"警告", Kind::Punishment, 1},
    }};
    return all;
}

int countValue(QByteArrayView count) {
    const QByteArray t = text::trimBlankBytes(count);
    return t.size() == 1 && t[0] >= '0' && t[0] <= '9' ? t[0] - '0' : 0;
}

bool countGiven(QByteArrayView count) {
    return !text::trimBlankBytes(count).isEmpty();
}

Counts counts(const engine::RecordView& row) {
    Counts out;
    for (std::size_t i = 0; i < 3; ++i) {
        out.rewards[i] = row.field(QString::fromLatin1(items()[i].field)).toByteArray();
        out.punishments[i] = row.field(QString::fromLatin1(items()[i + 3].field)).toByteArray();
    }
    return out;
}

int punishmentWeight(const Counts& c) {
    int weight = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        weight += items()[i + 3].punishmentWeight * countValue(c.punishments[i]);
    }
    return weight;
}

bool isRewardRow(const Counts& c) {
    for (const QByteArray& n : c.rewards) {
        if (countGiven(n)) {
            return true;
        }
    }
    return false;
}

bool isPunishmentRow(const Counts& c) {
    if (isRewardRow(c)) {
        return false;
    }
    for (const QByteArray& n : c.punishments) {
        if (countGiven(n)) {
            return true;
        }
    }
    return false;
}

const std::array<SpecialStatus, 7>& statuses() {
    static const std::array<SpecialStatus, 7> all = {{
        {'1', u"留校察看", u"留校察看", u"留察"},
        {'2', u"退    學", u"退    學", u"退學"},
        {'3', u"應予退學", u"勒令退學", u"勒退"},
        {'4', u"應予轉學", u"勒令轉學", u"勒轉"},
        {'5', u"勵新活動", u"勵新活動", u"勵新"},
        {'6', u"應予休學", u"勒令休學", u"勒休"},
        {'7', u"審核不通過", u"審核不通過", u"審退"},
    }};
    return all;
}

QString entryWords(QByteArrayView lsch) {
    const SpecialStatus* s = findStatus(lsch);
    return s ? QString::fromUtf16(s->entryWords) : QString();
}

QString windowWords(QByteArrayView lsch) {
    const SpecialStatus* s = findStatus(lsch);
    return s ? QString::fromUtf16(s->windowWords) : QString();
}

QString shortWord(QByteArrayView lsch) {
    const SpecialStatus* s = findStatus(lsch);
    return s ? QString::fromUtf16(s->shortWord) : QString();
}

bool isOfTerm(QByteArrayView sheet, QByteArrayView yrul) {
    return yrul.size() == kTermWidth && sheet.size() >= kTermWidth &&
           sheet.first(kTermWidth) == yrul;
}

bool isReformed(const QDate& cancel) {
    return cancel.isValid();
}

bool isOpenProbation(QByteArrayView lsch, const QDate& cancel) {
    const QByteArray code = text::trimBlankBytes(lsch);
    return code.size() == 1 && code[0] == kProbation && !isReformed(cancel);
}

bool matchesTermText(QByteArrayView sheet, QByteArrayView termText) {
    const QByteArray t = text::trimBlankBytes(termText);
    return !t.isEmpty() && t.size() <= kTermWidth && sheet.size() >= t.size() &&
           sheet.first(t.size()) == t;
}

QDate cancelDate(const engine::RecordView& row) {
    const int i = row.layout().indexOf(u"a_cancel");
    return i < 0 ? QDate() : row.date(i).valueOr(QDate());
}

bool isOpenProbation(const engine::RecordView& row) {
    return isOpenProbation(row.field(u"a_lsch"), cancelDate(row));
}

// --- sheet numbers ---

std::optional<QByteArray> sheetNumber(QByteArrayView yrul, int seq) {
    if (seq < 1 || seq > kLastSequence || yrul.size() != kTermWidth) {
        return std::nullopt;
    }
    return yrul.toByteArray() + QByteArray::number(seq).rightJustified(kSequenceWidth, '0');
}

int sequenceOf(QByteArrayView sheet) {
    if (sheet.size() < kSheetWidth) {
        return 0;
    }
    int seq = 0;
    for (char ch : sheet.sliced(kTermWidth, kSequenceWidth)) {
        if (ch < '0' || ch > '9') {
            return 0;
        }
        seq = seq * 10 + (ch - '0');
    }
    return seq;
}

std::optional<QByteArray> followingSheet(QByteArrayView from, QByteArrayView yrul) {
    const QByteArray f = text::trimBlankBytes(from);
    const QByteArray term = f.left(kTermWidth);
    if (term.size() < kTermWidth || term < yrul.toByteArray()) {
        return sheetNumber(yrul, 1);
    }
    return sheetNumber(term, sequenceOf(f) + 1);
}

std::optional<QByteArray> precedingSheet(QByteArrayView sheet) {
    const QByteArray s = text::trimBlankBytes(sheet);
    return sheetNumber(s.left(kTermWidth), sequenceOf(s) - 1);
}

text::Result<QByteArray> highestSheet(engine::Cursor& awrec) {
    const int no = awrec.fieldIndex(u"a_no");
    if (no < 0) {
        return text::Status::invalidArgument(QStringLiteral("%1: no field a_no").arg(awrec.alias()));
    }
    const text::Result<std::vector<engine::RecNo>> rows = awrec.rows();
    if (!rows) {
        return rows.status();
    }
    QByteArray best;
    for (engine::RecNo n : *rows) {
        const QByteArray a = text::trimBlankBytes(awrec.table().record(n).field(no));
        if (a > best) {
            best = a;
        }
    }
    return best;
}

namespace {

// The highest number among every live row of the table, filter or not.
QByteArray highestStored(const engine::Table& t, int no) {
    QByteArray best;
    for (engine::RecNo n = 1; n <= t.recordCount(); ++n) {
        const engine::RecordView r = t.record(n);
        if (!r.isDeleted()) {
            const QByteArray a = text::trimBlankBytes(r.field(no));
            if (a > best) {
                best = a;
            }
        }
    }
    return best;
}

text::Status appendFirstRow(engine::Cursor& awrec, const QByteArray& number, const QDate& today) {
    engine::Record r = awrec.blankRecord();
    text::Status s = r.setText(u"a_no", number);
    if (s.ok()) {
        s = r.setDate(u"a_ddate", today);
    }
    if (!s.ok()) {
        return s;
    }
    return awrec.append(r).status();
}

}  // namespace

text::Result<NewSheet> reserveNewSheet(engine::Cursor& awrec, QByteArrayView yrul,
                                       const QDate& today) {
    const int no = awrec.fieldIndex(u"a_no");
    if (no < 0) {
        return text::Status::invalidArgument(QStringLiteral("%1: no field a_no").arg(awrec.alias()));
    }
    text::Result<engine::Table::WholeLock> lock = awrec.source().lockWhole();
    if (!lock) {
        return lock.status();
    }
    if (text::Status s = awrec.refresh(); !s.ok()) {
        return s;
    }
    const std::optional<QByteArray> number =
        followingSheet(highestStored(awrec.table(), no), yrul);
    if (!number) {
        return NewSheet{{}, true};
    }
    if (text::Status s = appendFirstRow(awrec, *number, today); !s.ok()) {
        return s;
    }
    return NewSheet{*number, false};
}

text::Result<bool> ensureSheet(engine::Cursor& awrec, QByteArrayView number, const QDate& today) {
    const QByteArray key = text::fitBytes(number, kSheetWidth);
    text::Result<engine::IndexedTable::Found> f =
        awrec.findOrCreate(QString::fromLatin1(kTagSheet), key, [&](engine::Record& r) {
            text::Status s = r.setText(u"a_no", key);
            return s.ok() ? r.setDate(u"a_ddate", today) : s;
        });
    if (!f) {
        return f.status();
    }
    return f->created;
}

QString listDate(const QDate& date) {
    return date.isValid() ? text::dateDisplayText(date) : QStringLiteral("   /  /  ");
}

}  // namespace lumhold::data::awrec

namespace lumhold::data::awtattmp {

std::vector<engine::FieldDef> fields() {
    using engine::FieldDef;
    return {
        FieldDef::text(QStringLiteral("a_clna"), 8),
        FieldDef::text(QStringLiteral("a_stno"), 8),
        FieldDef::text(QStringLiteral("a_clno"), 2),
        FieldDef::text(QStringLiteral("p_name"), 10),
        FieldDef::number(QStringLiteral("a_itema1"), 2),
        FieldDef::number(QStringLiteral("a_itema2"), 2),
        FieldDef::number(QStringLiteral("a_itema3"), 2),
        FieldDef::number(QStringLiteral("a_itemb1"), 2),
        FieldDef::number(QStringLiteral("a_itemb2"), 2),
        FieldDef::number(QStringLiteral("a_itemb3"), 2),
        FieldDef::text(QStringLiteral("a_clnano"), 8),
    };
}

engine::TableDef table() {
    return {QString::fromLatin1(kTable), fields(), {}};
}

}  // namespace lumhold::data::awtattmp
