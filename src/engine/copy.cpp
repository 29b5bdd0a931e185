// Building dBASE III, fixed-width text and native copies of a table's rows.
#include "engine/copy.h"

#include "engine/dbf.h"
#include "engine/errors.h"
#include "engine/format.h"
#include "engine/memo.h"
#include "text/clock.h"

#include <cstring>

namespace lumhold::engine {

namespace {

std::uint32_t fptKindFor(FieldType t) {
    switch (t) {
        case FieldType::Memo:
            return format::kFptKindText;
        case FieldType::General:
            return format::kFptKindObject;
        default:
            return format::kFptKindPicture;
    }
}

// The target's fields: which source field each comes from, and its new definition.
struct Mapping {
    std::vector<int> sourceField;
    std::vector<FieldDef> defs;
};

Mapping mapFields(const Layout& src, CopyFormat fmt) {
    Mapping m;
    for (int i = 0; i < src.fieldCount(); ++i) {
        FieldDef d = src.field(i).def;
        if (d.type == FieldType::NullFlags)
            continue;
        if (isMemoType(d.type)) {
            if (fmt == CopyFormat::FixedText)
                continue;
            if (fmt == CopyFormat::Dbase3)
                d.type = FieldType::Memo;
            if (d.type == FieldType::Binary)
                d.type = FieldType::Picture;
            d.width = static_cast<int>(format::kMemoWidth);
        }
        if (fmt == CopyFormat::Dbase3 && d.type == FieldType::Float)
            d.type = FieldType::Numeric;
        m.sourceField.push_back(i);
        m.defs.push_back(d);
    }
    return m;
}

Status checkRow(const Table& source, RecNo n) {
    if (n < 1 || n > source.recordCount())
        return invalidError(source.path(), QStringLiteral("there is no record %1 to copy").arg(n));
    return Status();
}

}  // namespace

std::vector<RecNo> allLiveRows(const Table& source) {
    std::vector<RecNo> rows;
    rows.reserve(source.recordCount());
    for (RecNo n = 1; n <= source.recordCount(); ++n)
        if (!source.isDeleted(n))
            rows.push_back(n);
    return rows;
}

Status copyRows(const Table& source, const std::vector<RecNo>& rows, CopyFormat fmt,
                const QString& path, Env* target) {
    Env* env = target != nullptr ? target : source.env();
    const Layout& src = source.layout();
    const Mapping m = mapFields(src, fmt);

    if (fmt == CopyFormat::FixedText) {
        QByteArray out;
        std::size_t lineLength = 2;
        for (const auto& d : m.defs)
            lineLength += static_cast<std::size_t>(d.width);
        out.reserve(static_cast<qsizetype>(lineLength * rows.size()));
        for (RecNo n : rows) {
            LUMHOLD_TRY(checkRow(source, n));
            RecordView r = source.record(n);
            if (r.isDeleted())
                continue;
            for (int i : m.sourceField) {
                QByteArrayView b = r.field(i);
                out.append(b.data(), b.size());
            }
            out.append("\r\n", 2);
        }
        return writeFileReplacing(env, path, out);
    }

    auto layout = Layout::of(m.defs);
    const bool dbase3 = fmt == CopyFormat::Dbase3;
    const MemoKind memoKind = dbase3 ? MemoKind::Dbt3 : MemoKind::Fpt;
    MemoBuilder memo(memoKind);
    QByteArray body;
    body.reserve(static_cast<qsizetype>(rows.size()) * layout->recordLength() + 1);
    std::uint32_t count = 0;
    QByteArray rec(layout->recordLength(), ' ');
    for (RecNo n : rows) {
        LUMHOLD_TRY(checkRow(source, n));
        RecordView r = source.record(n);
        if (r.isDeleted())
            continue;
        rec[0] = static_cast<char>(format::kRecordLive);
        for (std::size_t k = 0; k < m.sourceField.size(); ++k) {
            const int si = m.sourceField[k];
            const auto& to = layout->field(static_cast<int>(k));
            char* dst = rec.data() + to.offset;
            if (isMemoType(to.def.type)) {
                Result<QByteArray> data = source.memo(n, si);
                if (!data)
                    return data.status();
                std::uint32_t block = 0;
                if (!data->isEmpty()) {
                    Result<std::uint32_t> b = memo.add(*data, fptKindFor(to.def.type));
                    if (!b)
                        return invalidError(path, QStringLiteral("record %1, field %2: %3")
                                                      .arg(n)
                                                      .arg(to.def.name, b.status().message()));
                    block = *b;
                }
                QByteArray p = encodeMemoPointer(to, block);
                std::memcpy(dst, p.constData(), static_cast<std::size_t>(to.def.width));
            } else {
                QByteArrayView b = r.field(si);
                std::memcpy(dst, b.data(), static_cast<std::size_t>(to.def.width));
            }
        }
        body.append(rec);
        ++count;
    }
    body.append(static_cast<char>(format::kEndOfFile));

    std::uint8_t version =
        dbase3 ? (layout->hasMemo() ? format::kVersionDbase3Memo : format::kVersionDbase3)
               : format::kVersionFoxPro;
    QByteArray file =
        encodeHeader(version, *layout, count, format::kCodePageBig5, text::Clock::today());
    file.append(body);
    if (layout->hasMemo()) {
        const bool upper = fileNameOf(path).endsWith(QStringLiteral(".DBF"));
        QString ext = dbase3 ? QStringLiteral(".dbt") : QStringLiteral(".fpt");
        LUMHOLD_TRY(writeFileReplacing(env, withExtension(path, upper ? ext.toUpper() : ext),
                                       memo.finish()));
    }
    return writeFileReplacing(env, path, file);
}

}  // namespace lumhold::engine
