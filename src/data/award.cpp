#include "data/award.h"

#include "data/awrec.h"
#include "engine/cursor.h"
#include "engine/table.h"
#include "text/big5.h"
#include "text/winpath.h"

#include <QDir>

namespace lumhold::data::award {

using engine::Cursor;
using engine::RecNo;
using text::Result;
using text::Status;

std::vector<engine::FieldDef> fields() {
    using engine::FieldDef;
    return {
        FieldDef::text(QStringLiteral("aw_no"), kSheetWidth),
        FieldDef::text(QStringLiteral("aw_item"), 30),
        FieldDef::text(QStringLiteral("aw_mast"), 20),
        FieldDef::date(QStringLiteral("aw_sdate")),
        FieldDef::date(QStringLiteral("aw_edate")),
        FieldDef::text(QStringLiteral("aw_order"), 10),
        FieldDef::text(QStringLiteral("aw_clno"), 3),
        FieldDef::text(QStringLiteral("aw_stno"), 8),
        FieldDef::text(QStringLiteral("aw_name"), 10),
        FieldDef::text(QStringLiteral("aw_cl_no"), 5),
        FieldDef::text(QStringLiteral("aw_cl_na"), 8),
        FieldDef::memo(QStringLiteral("aw_memo")),
        FieldDef::text(QStringLiteral("aw_place"), 20),
        FieldDef::text(QStringLiteral("aw_mark"), 1),
    };
}

engine::TableDef table() {
    return {QString::fromLatin1(kTable), fields(), {}};
}

Status createIfMissing(const QString& folder) {
    const engine::TableDef def = table();
    if (text::findNoCase(folder, def.fileName())) {
        return {};
    }
    Result<std::unique_ptr<engine::Table>> made =
        engine::Table::create(QDir(folder).filePath(def.fileName()), def.fields);
    return made ? Status{} : made.status();
}

namespace {

Result<int> sheetField(Cursor& award) {
    const int no = award.fieldIndex(u"aw_no");
    if (no < 0) {
        return Status::invalidArgument(QStringLiteral("%1: no field aw_no").arg(award.alias()));
    }
    return no;
}

// The live rows of the whole table, in stored order, that `keep` takes.
template <typename F>
void forEachLive(const engine::Table& t, F&& f) {
    for (RecNo n = 1; n <= t.recordCount(); ++n) {
        if (!t.isDeleted(n)) {
            f(n);
        }
    }
}

Result<QByteArray> sheetAt(Cursor& award, QByteArrayView prefix, bool last) {
    LUMHOLD_TRY_ASSIGN(const int no, sheetField(award));
    LUMHOLD_TRY(award.refresh());
    QByteArray found;
    bool any = false;
    forEachLive(award.table(), [&](RecNo n) {
        if (any && !last) {
            return;
        }
        const QByteArray a = text::trimBlankBytes(award.table().record(n).field(no));
        if (a.startsWith(prefix)) {
            found = a;
            any = true;
        }
    });
    return found;
}

bool carries(Cursor& award, int no, const QByteArray& key) {
    bool found = false;
    forEachLive(award.table(), [&](RecNo n) {
        found = found || award.table().record(n).field(no) == key;
    });
    return found;
}

Status appendNumber(Cursor& award, const QByteArray& number) {
    engine::Record r = award.blankRecord();
    LUMHOLD_TRY(r.setText(u"aw_no", number));
    return award.append(r).status();
}

}  // namespace

Result<std::vector<RecNo>> rowsOfSheet(Cursor& award, QByteArrayView sheet) {
    LUMHOLD_TRY_ASSIGN(const int no, sheetField(award));
    LUMHOLD_TRY(award.refresh());
    const QByteArray key = text::fitBytes(sheet, kSheetWidth);
    std::vector<RecNo> out;
    forEachLive(award.table(), [&](RecNo n) {
        if (award.table().record(n).field(no) == key) {
            out.push_back(n);
        }
    });
    return out;
}

Result<QByteArray> firstSheet(Cursor& award, QByteArrayView prefix) {
    return sheetAt(award, prefix, false);
}

Result<QByteArray> lastSheet(Cursor& award, QByteArrayView prefix) {
    return sheetAt(award, prefix, true);
}

Result<NewSheet> reserveNewSheet(Cursor& award, QByteArrayView yrul) {
    LUMHOLD_TRY_ASSIGN(const int no, sheetField(award));
    LUMHOLD_TRY_ASSIGN(engine::Table::WholeLock lock, award.source().lockWhole());
    LUMHOLD_TRY(award.refresh());
    QByteArray lastStored;
    forEachLive(award.table(), [&](RecNo n) { lastStored = award.table().record(n).field(no).toByteArray(); });
    const std::optional<QByteArray> number = awrec::followingSheet(lastStored, yrul);
    if (!number) {
        return NewSheet{{}, true};
    }
    if (!carries(award, no, text::fitBytes(*number, kSheetWidth))) {
        LUMHOLD_TRY(appendNumber(award, *number));
    }
    return NewSheet{*number, false};
}

Result<bool> ensureSheet(Cursor& award, QByteArrayView number) {
    LUMHOLD_TRY_ASSIGN(const int no, sheetField(award));
    LUMHOLD_TRY_ASSIGN(engine::Table::WholeLock lock, award.source().lockWhole());
    LUMHOLD_TRY(award.refresh());
    const QByteArray key = text::fitBytes(number, kSheetWidth);
    if (carries(award, no, key)) {
        return false;
    }
    LUMHOLD_TRY(appendNumber(award, key));
    return true;
}

}  // namespace lumhold::data::award
