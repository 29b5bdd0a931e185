// The table header and field descriptors, read and written by the table in format.h.
#include "engine/dbf.h"

#include "engine/errors.h"
#include "engine/format.h"

#include <cstring>

namespace lumhold::engine {

namespace {

// The answer steers three choices in parseHeader: what the type letter B means, whether a memo
// pointer may be four binary bytes, and how many bytes are expected after the field terminator.
// kVersionFoxPro and kVersionFoxBase are deliberately outside this group, although knownVersion
// accepts them.
bool isVfp(std::uint8_t v) {
    return v == format::kVersionVfp || v == format::kVersionVfpAutoinc ||
           v == format::kVersionVfpVarchar;
}

// parseHeader calls this before it interprets the rest of the header, because the later checks
// depend on the version. Accepting a version here does not settle its memo format: one that the
// switch at the end of parseHeader does not list leaves memoKind empty.
bool knownVersion(std::uint8_t v) {
    switch (v) {
        case format::kVersionDbase3:
        case format::kVersionDbase3Memo:
        case format::kVersionDbase4:
        case format::kVersionDbase4Memo:
        case format::kVersionDbase4SqlMemo:
        case format::kVersionDbase5:
        case format::kVersionFoxPro:
        case format::kVersionFoxBase:
        case format::kVersionVfp:
        case format::kVersionVfpAutoinc:
        case format::kVersionVfpVarchar:
        case 0x43:  // dBase IV SQL table, no memo
        case 0x63:  // dBase IV SQL system table, no memo
            return true;
        default:
            return false;
    }
}

// Pads to two digits for use in messages, so 5 gives 0x05 and 171 gives 0xAB. Only the digits are
// upper-cased, since toUpper applies to the second string before the prefix is joined to it.
QString hex(std::uint32_t v) {
    return QStringLiteral("0x") + QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

// Works in one pass: fixed header, then descriptors up to the terminator, then cross-checks of the
// lengths and the record count, and last the memo kind. The order matters, because later
// arithmetic relies on earlier checks, and the Layout is built only from fields that passed them
// all.
Result<TableHeader> parseHeader(const QString& path, QByteArrayView bytes, std::uint64_t fileSize) {
    const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const auto n = static_cast<std::size_t>(bytes.size());
    // Both sizes are tested because `bytes` may be just the start of the file. The reads at fixed
    // offsets below depend on the buffer holding the whole fixed header.
    if (n < format::kHeaderSize || fileSize < format::kHeaderSize)
        return corruptionError(
            path, QStringLiteral("is too short to be a table (%1 bytes)").arg(fileSize));
    TableHeader h;
    h.version = b[format::kOffVersion];
    if (!knownVersion(h.version))
        return unsupportedError(
            path, QStringLiteral("has the unknown table version byte %1").arg(hex(h.version)));
    h.codePage = b[format::kOffCodePage];
    h.recordCount = format::le32(b + format::kOffRecordCount);
    h.headerLength = format::le16(b + format::kOffHeaderLength);
    h.recordLength = format::le16(b + format::kOffRecordLength);
    // The smallest header accepted has room for the fixed part and one terminator byte. A header
    // of just that size still fails later, for having no fields.
    if (h.headerLength < format::kHeaderSize + 1)
        return corruptionError(path,
                               QStringLiteral("header length %1 is too small").arg(h.headerLength));
    // Besides rejecting a truncated file, this keeps the unsigned subtraction before the record
    // count check from wrapping around.
    if (h.headerLength > fileSize)
        return corruptionError(path, QStringLiteral("header length %1 lies past the end of the "
                                                    "file (%2 bytes)")
                                         .arg(h.headerLength)
                                         .arg(fileSize));
    // The descriptor loop must stay inside both the buffer and the declared header. If the caller
    // passes fewer bytes than the header length, the loop can end without meeting the terminator,
    // and the result is a corruption error.
    const std::size_t limit = std::min<std::size_t>(n, h.headerLength);
    const bool vfp = isVfp(h.version);

    std::vector<Layout::Field> fields;
    std::size_t at = format::kHeaderSize;
    // Field offsets count from the start of the stored record, where byte 0 is the live or deleted
    // mark, so the first field begins at 1. Fields of widths 10 and 5 get offsets 1 and 11, and
    // the running total ends at 16, which must equal the record length.
    int offset = 1;
    bool terminated = false;
    while (at < limit) {
        if (b[at] == format::kFieldTerminator) {
            terminated = true;
            break;
        }
        // A partial descriptor is not read. Leaving the loop here keeps `terminated` false, so the
        // header is rejected below.
        if (at + format::kFieldDescriptorSize > limit)
            break;
        const std::uint8_t* d = b + at;
        const int number = static_cast<int>(fields.size()) + 1;
        std::size_t len = 0;
        // The name ends at the first zero byte or at the full size of its slot, so a name that
        // fills the slot needs no zero after it.
        while (len < format::kFieldNameSize && d[len] != 0)
            ++len;
        if (len == 0)
            return corruptionError(path, QStringLiteral("field %1 has no name").arg(number));
        Layout::Field f;
        f.def.name =
            QString::fromLatin1(reinterpret_cast<const char*>(d), static_cast<qsizetype>(len))
                .trimmed();
        const char letter = static_cast<char>(d[format::kOffFieldType]);
        int width = d[format::kOffFieldWidth];
        int decimals = d[format::kOffFieldDecimals];
        // Both lambdas capture by reference, so they report the name and the width as they stand
        // when called. For a character field that is the width after its high byte has been merged
        // in.
        auto unsupported = [&](const char* what) {
            return unsupportedError(
                path, QStringLiteral("field %1 has type %2 (%3), which is "
                                     "not supported")
                          .arg(f.def.name, QString(QChar(letter)), QString::fromLatin1(what)));
        };
        auto badWidth = [&]() {
            return corruptionError(path, QStringLiteral("field %1 of type %2 has width %3")
                                             .arg(f.def.name, QString(QChar(letter)))
                                             .arg(width));
        };
        switch (letter) {
            case 'C':
                f.def.type = FieldType::Char;
                // Character fields use the decimals byte as the high byte of the width, which
                // allows widths over 255. A width byte of 44 and a decimals byte of 1 give 44 +
                // 256 = 300. encodeHeader splits the width the same way.
                width |= decimals << 8;
                decimals = 0;
                if (width == 0)
                    return badWidth();
                break;
            case 'N':
            case 'F':
                f.def.type = letter == 'N' ? FieldType::Numeric : FieldType::Float;
                if (width == 0 || width > 32)
                    return badWidth();
                // A decimal count that does not fit in the width is dropped rather than treated as
                // corruption: width 5 with 5 decimals is read as width 5 with none, while width 8
                // with 2 decimals is kept.
                if (decimals >= width)
                    decimals = 0;
                break;
            case 'D':
                f.def.type = FieldType::Date;
                if (width != 8)
                    return badWidth();
                break;
            case 'L':
                f.def.type = FieldType::Logical;
                if (width != 1)
                    return badWidth();
                break;
            case 'M':
            case 'G':
            case 'P':
            case 'B':
                // In Visual FoxPro tables B is a double, while in dBase tables it is a binary
                // memo. The version has to decide before the letter is mapped to a type.
                if (letter == 'B' && vfp)
                    return unsupported("double");
                f.def.type = letter == 'M'   ? FieldType::Memo
                             : letter == 'G' ? FieldType::General
                             : letter == 'P' ? FieldType::Picture
                                             : FieldType::Binary;
                // Visual FoxPro may store the block number as a four-byte integer; otherwise it is
                // ten characters of text. The flag set here is what decodeMemoPointer and
                // encodeMemoPointer go by, so a width of 4 in another version is corruption.
                if (width == 4 && vfp)
                    f.binaryPointer = true;
                else if (width != 10)
                    return badWidth();
                decimals = 0;
                break;
            // This column takes up bytes in each record, so it stays in the layout. Skipping it
            // would shift the fields after it and make the record length check fail.
            case '0':
                f.def.type = FieldType::NullFlags;
                if (width == 0)
                    return badWidth();
                break;
            case 'I':
                return unsupported("integer");
            case 'Y':
                return unsupported("currency");
            case 'T':
                return unsupported("date and time");
            case '@':
                return unsupported("time stamp");
            case 'V':
            case 'Q':
                return unsupported("variable width");
            default:
                return unsupported("unknown");
        }
        f.def.width = width;
        f.def.decimals = decimals;
        // The offset is the sum of the widths before this field. The displacement stored in the
        // descriptor is not consulted, and the total is checked against the record length after
        // the loop.
        f.offset = offset;
        offset += width;
        fields.push_back(std::move(f));
        at += format::kFieldDescriptorSize;
        if (fields.size() > format::kMaxFields)
            return corruptionError(path, "has more than 255 field descriptors");
    }
    if (!terminated)
        return corruptionError(path, "field descriptors have no terminator");
    if (fields.empty())
        return corruptionError(path, "has no fields");
    // The records begin right after the terminator, or after the 263-byte back link
    // that Visual FoxPro (and some FoxPro writers) put there: a header length that says
    // otherwise would read every record shifted.
    const std::size_t expected = at + 1 + (vfp ? format::kVfpBacklinkSize : 0);
    // Two lengths pass for versions outside the Visual FoxPro group: with and without the back
    // link. For Visual FoxPro both tests compare with the same number, so the back link is
    // required. With two 32-byte descriptors after a 32-byte header, `at` is 96, and the length
    // must be 97 or 97 + 263 = 360.
    if (h.headerLength != expected && h.headerLength != at + 1 + format::kVfpBacklinkSize)
        return corruptionError(path, QStringLiteral("header length %1 does not agree with its %2 "
                                                    "fields (%3)")
                                         .arg(h.headerLength)
                                         .arg(fields.size())
                                         .arg(expected));
    // This also guards the division below. There is at least one field and each accepted width is
    // at least 1, so `offset` is 2 or more and a record length of zero cannot get past this point.
    if (static_cast<std::uint32_t>(offset) != h.recordLength)
        return corruptionError(path, QStringLiteral("header gives record length %1, the fields "
                                                    "add up to %2")
                                         .arg(h.recordLength)
                                         .arg(offset));
    // The division drops a partial record or an end-of-file byte at the tail. With a 97-byte
    // header, 16-byte records and a file of 258 bytes, 161 / 16 gives 10 whole records. A header
    // count below that is accepted; only a higher one is an error.
    const std::uint64_t wholeRecords = (fileSize - h.headerLength) / h.recordLength;
    if (h.recordCount > wholeRecords)
        return corruptionError(path, QStringLiteral("header gives %1 records, the file holds "
                                                    "only %2")
                                         .arg(h.recordCount)
                                         .arg(wholeRecords));
    // `fields` is moved from here, so its size must not be used after this line. The layout is
    // const and shared, so copies of the header refer to the same one.
    h.layout = std::make_shared<const Layout>(std::move(fields));
    if (h.layout->hasMemo()) {
        switch (h.version) {
            case format::kVersionFoxPro:
            case format::kVersionFoxBase:
            case format::kVersionVfp:
            case format::kVersionVfpAutoinc:
            case format::kVersionVfpVarchar:
                h.memoKind = MemoKind::Fpt;
                break;
            case format::kVersionDbase3Memo:
                h.memoKind = MemoKind::Dbt3;
                break;
            case format::kVersionDbase4Memo:
            case format::kVersionDbase4SqlMemo:
                h.memoKind = MemoKind::Dbt4;
                break;
            default:
                break;  // the caller looks for the file
        }
    }
    return h;
}

// Builds the header in one zero-filled buffer, which leaves the bytes not set below, including the
// tail of short names, at zero. The header length it writes is the one parseHeader expects of a
// table without a back link.
QByteArray encodeHeader(std::uint8_t version, const Layout& layout, std::uint32_t recordCount,
                        std::uint8_t codePage, const QDate& updated) {
    const auto nfields = static_cast<std::size_t>(layout.fieldCount());
    const std::size_t headerLength =
        format::kHeaderSize + nfields * format::kFieldDescriptorSize + 1;
    QByteArray out(static_cast<qsizetype>(headerLength), '\0');
    auto* p = reinterpret_cast<std::uint8_t*>(out.data());
    p[format::kOffVersion] = version;
    // The year is stored in one byte as a count from 1900, so 2024 becomes 124.
    p[format::kOffUpdateDate] = static_cast<std::uint8_t>(updated.year() - 1900);
    p[format::kOffUpdateDate + 1] = static_cast<std::uint8_t>(updated.month());
    p[format::kOffUpdateDate + 2] = static_cast<std::uint8_t>(updated.day());
    format::putLe32(p + format::kOffRecordCount, recordCount);
    format::putLe16(p + format::kOffHeaderLength, static_cast<std::uint16_t>(headerLength));
    format::putLe16(p + format::kOffRecordLength,
                    static_cast<std::uint16_t>(layout.recordLength()));
    p[format::kOffCodePage] = codePage;
    for (std::size_t i = 0; i < nfields; ++i) {
        const auto& f = layout.field(static_cast<int>(i));
        std::uint8_t* d = p + format::kHeaderSize + i * format::kFieldDescriptorSize;
        // The name is upper-cased and cut to the longest allowed length, and only its own bytes
        // are copied. The zero that follows a short name comes from the buffer's initial fill, and
        // parseHeader stops reading the name there.
        QByteArray name = f.def.name.toUpper().toLatin1().left(format::kMaxFieldNameLength);
        std::memcpy(d, name.constData(), static_cast<std::size_t>(name.size()));
        // The enum value itself is the byte on disk, so the values of FieldType must stay equal to
        // the letters parseHeader switches on.
        d[format::kOffFieldType] = static_cast<std::uint8_t>(f.def.type);
        format::putLe32(d + format::kOffFieldDisplacement, static_cast<std::uint32_t>(f.offset));
        if (f.def.type == FieldType::Char) {
            d[format::kOffFieldWidth] = static_cast<std::uint8_t>(f.def.width & 0xFF);
            d[format::kOffFieldDecimals] = static_cast<std::uint8_t>(f.def.width >> 8);
        } else {
            d[format::kOffFieldWidth] = static_cast<std::uint8_t>(f.def.width);
            d[format::kOffFieldDecimals] = static_cast<std::uint8_t>(f.def.decimals);
        }
    }
    p[headerLength - 1] = format::kFieldTerminator;
    return out;
}

// Reads each checked field through the same accessors that decode values and keeps just their
// status, stopping at the first failure. `bytes` must hold one whole record of this layout. `n` is
// used only to name the record in the message.
Status checkStoredRecord(const Layout& layout, const std::uint8_t* bytes, std::uint32_t n) {
    if (bytes[0] != format::kRecordLive && bytes[0] != format::kRecordDeleted)
        return Status::corruption(
            QStringLiteral("record %1 begins with the byte %2, which is neither the live nor the "
                           "deleted mark")
                .arg(n)
                .arg(hex(bytes[0])));
    const RecordView r(&layout, bytes);
    for (int i = 0; i < layout.fieldCount(); ++i) {
        const Layout::Field& f = layout.field(i);
        Status s;
        switch (f.def.type) {
            case FieldType::Numeric:
            case FieldType::Float:
                s = r.number(i).status();
                break;
            case FieldType::Date:
                s = r.date(i).status();
                break;
            case FieldType::Logical: {
                // Blank, question mark and a zero byte are accepted as well as the true and false
                // letters in either case, so an unset logical is not reported as corruption.
                const char c = r.field(i)[0];
                if (c != '\0' && std::strchr("TtFfYyNn ?", c) == nullptr)
                    s = Status::corruption(
                        QStringLiteral("field %1 holds the byte %2, which is not a logical")
                            .arg(f.def.name, hex(static_cast<std::uint8_t>(c))));
                break;
            }
            case FieldType::Memo:
            case FieldType::General:
            case FieldType::Picture:
            case FieldType::Binary:
                s = decodeMemoPointer(f, r.field(i)).status();
                break;
            // Character and null-flag fields have no invalid byte values to look for, so `s` keeps
            // its default and the record passes on them.
            default:
                break;
        }
        if (!s.ok())
            return Status::corruption(QStringLiteral("record %1: %2").arg(n).arg(s.message()));
    }
    return Status();
}

Result<std::uint32_t> decodeMemoPointer(const Layout::Field& f, QByteArrayView b) {
    // Binary pointers have no invalid form: four zero bytes decode to block 0, which means no
    // memo.
    if (f.binaryPointer)
        return format::le32(reinterpret_cast<const std::uint8_t*>(b.data()));
    std::uint64_t v = 0;
    bool any = false;
    for (char c : b) {
        // Blanks and zero bytes before the digits are skipped, and the first one after them ends
        // the number. A field of seven blanks and 123 gives 123, "12 34" gives 12, and an entirely
        // blank field gives 0.
        if (c == ' ' || c == '\0') {
            if (any)
                break;
            continue;
        }
        if (c < '0' || c > '9')
            return Status::corruption(QStringLiteral("field %1 holds \"%2\", which is not a memo "
                                                     "block number")
                                          .arg(f.def.name, QString::fromLatin1(b)));
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
        any = true;
        // Testing after each digit keeps `v` within 32 bits before the next multiplication by ten,
        // so the 64-bit sum cannot overflow however wide the field is.
        if (v > 0xFFFFFFFFULL)
            return Status::corruption(
                QStringLiteral("field %1 holds a memo block number out of range").arg(f.def.name));
    }
    return static_cast<std::uint32_t>(v);
}

QByteArray encodeMemoPointer(const Layout::Field& f, std::uint32_t block) {
    if (f.binaryPointer) {
        QByteArray out(4, '\0');
        format::putLe32(reinterpret_cast<std::uint8_t*>(out.data()), block);
        return out;
    }
    // Block 0 is written as blanks, not as the digit 0, and decodeMemoPointer turns the blanks
    // back into 0.
    if (block == 0)
        return QByteArray(f.def.width, ' ');
    QByteArray digits = QByteArray::number(block);
    // The number is right-aligned. The largest block number, 4294967295, has ten digits and
    // exactly fills a text pointer of width 10, leaving no blanks.
    return QByteArray(f.def.width - digits.size(), ' ') + digits;
}

}  // namespace lumhold::engine
