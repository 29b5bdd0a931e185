// Fields, layouts and the typed reading and writing of field bytes.
#include "engine/record.h"

#include "engine/errors.h"
#include "engine/format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

namespace lumhold::engine {

namespace {

QString fieldLabel(const FieldDef& d) {
    return QStringLiteral("field %1").arg(d.name);
}

// Each enumerator's value is its type letter, so the cast alone turns FieldType::Numeric into "N"
// for messages.
QString typeName(FieldType t) {
    return QString(QChar(static_cast<char>(t)));
}

// Spells out the ASCII ranges because QChar::isLetter also accepts letters of other scripts.
// validateFields runs this over the whole name first, so its later isLetter test on the first
// character only has to rule out digits and the underscore.
bool validNameChar(QChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
           c == u'_';
}

}  // namespace

// Decides three things here: whether a layout reports hasMemo, which fields setRaw refuses and
// which ones setMemo accepts. Binary belongs to the set although validateFields rejects it for new
// tables, since existing tables may hold it.
bool isMemoType(FieldType type) {
    return type == FieldType::Memo || type == FieldType::General || type == FieldType::Picture ||
           type == FieldType::Binary;
}

// Stops at the first broken rule, taking fields in order. The record length is judged after the
// loop, so a faulty field is reported ahead of an overlong record.
Status validateFields(const std::vector<FieldDef>& fields) {
    if (fields.empty())
        return Status::invalidArgument(QStringLiteral("a table needs a field"));
    if (fields.size() > format::kMaxFields)
        return Status::invalidArgument(QStringLiteral("a table holds at most 255 fields"));
    std::set<QString> names;
    // Counts the deletion flag byte from the start: a C field of 10 and a D field of 8 give 1 + 10
    // + 8 = 19.
    std::size_t length = 1;
    for (const FieldDef& f : fields) {
        // The empty name must be turned away here, because the first-letter test below reads
        // f.name[0].
        if (f.name.isEmpty() || f.name.size() > static_cast<qsizetype>(format::kMaxFieldNameLength))
            return Status::invalidArgument(
                QStringLiteral("field name \"%1\" must have 1 to 10 characters").arg(f.name));
        for (QChar c : f.name) {
            if (!validNameChar(c))
                return Status::invalidArgument(
                    QStringLiteral("field name \"%1\" may hold only letters, digits and _")
                        .arg(f.name));
        }
        if (!f.name[0].isLetter())
            return Status::invalidArgument(
                QStringLiteral("field name \"%1\" must begin with a letter").arg(f.name));
        // Upper-casing makes "Name" and "NAME" collide. Layout::of stores both the same way and
        // indexOf stops at the first match, so a second one could not be reached by name.
        if (!names.insert(f.name.toUpper()).second)
            return Status::invalidArgument(QStringLiteral("field %1 appears twice").arg(f.name));
        bool ok = true;
        switch (f.type) {
            case FieldType::Char:
                ok = f.width >= 1 && f.width <= static_cast<int>(format::kMaxCharWidth) &&
                     f.decimals == 0;
                break;
            case FieldType::Numeric:
            case FieldType::Float:
                // Decimals need a column for the point and at least one digit before it: width 5
                // allows 3 decimals ("9.999"), while width 2 with 1 decimal fails as 1 <= 0 is
                // false. A minus sign also uses up width.
                ok = f.width >= 1 && f.width <= static_cast<int>(format::kMaxNumericWidth) &&
                     f.decimals >= 0 && (f.decimals == 0 || f.decimals <= f.width - 2);
                break;
            case FieldType::Date:
                ok = f.width == 8 && f.decimals == 0;
                break;
            case FieldType::Logical:
                ok = f.width == 1 && f.decimals == 0;
                break;
            case FieldType::Memo:
            case FieldType::General:
            case FieldType::Picture:
                ok = f.width == 10 && f.decimals == 0;
                break;
            case FieldType::Binary:
            case FieldType::NullFlags:
                return Status::invalidArgument(
                    QStringLiteral("field %1: type %2 cannot be used in a new table")
                        .arg(f.name, typeName(f.type)));
        }
        if (!ok)
            return Status::invalidArgument(
                QStringLiteral("field %1: width %2 with %3 decimals is not valid for type %4")
                    .arg(f.name)
                    .arg(f.width)
                    .arg(f.decimals)
                    .arg(typeName(f.type)));
        // Reached only with a width of at least 1, so the cast to an unsigned type cannot wrap.
        length += static_cast<std::size_t>(f.width);
    }
    if (length > format::kMaxRecordLength)
        return Status::invalidArgument(QStringLiteral("the record is longer than 65535 bytes"));
    return Status();
}

// ---- Layout ----

Layout::Layout(std::vector<Field> fields) : fields_(std::move(fields)) {
    // The length is the furthest end of any field rather than a sum of widths, so the offsets may
    // come in any order or leave gaps. Without fields it stays 1, the deletion flag.
    int end = 1;
    for (auto& f : fields_) {
        f.upperName = f.def.name.toUpper().toLatin1();
        end = std::max(end, f.offset + f.def.width);
        if (isMemoType(f.def.type))
            hasMemo_ = true;
    }
    recordLength_ = end;
}

// Packs the fields in the order given: widths 10, 8 and 1 get offsets 1, 11 and 19, for a record
// length of 20. upperName is left to the constructor, and binaryPointer stays false.
std::shared_ptr<const Layout> Layout::of(const std::vector<FieldDef>& defs) {
    std::vector<Field> fields;
    int offset = 1;
    for (const auto& d : defs) {
        Field f;
        f.def = d;
        f.def.name = d.name.toUpper();
        f.offset = offset;
        offset += d.width;
        fields.push_back(std::move(f));
    }
    return std::make_shared<const Layout>(std::move(fields));
}

// Scans the fields in order and compares in place, without building an upper-case copy of the
// name. Just the caller's side needs folding, since upperName is already upper case.
int Layout::indexOf(QStringView name) const {
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        const QByteArray& u = fields_[i].upperName;
        if (u.size() != name.size())
            continue;
        bool same = true;
        for (qsizetype k = 0; k < u.size(); ++k) {
            char16_t c = name[k].unicode();
            if (c >= u'a' && c <= u'z')
                c = static_cast<char16_t>(c - 32);
            // Where plain char is signed, a byte of 0x80 or more would turn negative and could not
            // equal a char16_t; the cast keeps it in 128 to 255.
            if (c != static_cast<unsigned char>(u[k])) {
                same = false;
                break;
            }
        }
        if (same)
            return static_cast<int>(i);
    }
    return -1;
}

std::vector<FieldDef> Layout::defs() const {
    std::vector<FieldDef> out;
    out.reserve(fields_.size());
    for (const auto& f : fields_)
        out.push_back(f.def);
    return out;
}

// ---- typed values ----

namespace {

// Zero bytes count as blanks, and so does an empty view.
bool allBlank(QByteArrayView b) {
    for (char c : b)
        if (c != ' ' && c != '\0')
            return false;
    return true;
}

}  // namespace

// Trims blanks and zero bytes, then gathers the digits into one integer and counts the places
// after the point. " -12.50" gives whole = 1250 and scale = 2, hence -12.5. Text that does not fit
// this pattern falls through to strtod.
Result<double> parseNumber(const Layout::Field& f, QByteArrayView b) {
    qsizetype i = 0, n = b.size();
    while (i < n && (b[i] == ' ' || b[i] == '\0'))
        ++i;
    while (n > i && (b[n - 1] == ' ' || b[n - 1] == '\0'))
        --n;
    // Besides giving blanks their value, this ensures that b[p] below has a byte to read.
    if (i == n)
        return 0.0;
    // The common case: an optional sign, digits, an optional point and digits.
    bool negative = false;
    qsizetype p = i;
    if (b[p] == '-' || b[p] == '+') {
        negative = b[p] == '-';
        ++p;
    }
    std::int64_t whole = 0;
    int digits = 0;
    // False for a lone sign, which then goes to strtod and ends as Corruption.
    bool simple = p < n;
    // Eighteen digits fit a 64-bit integer whatever they are; nineteen might not. A longer number
    // leaves p short of n, which sends it to strtod.
    while (p < n && b[p] >= '0' && b[p] <= '9' && digits < 18) {
        whole = whole * 10 + (b[p] - '0');
        ++p;
        ++digits;
    }
    int scale = 0;
    if (p < n && b[p] == '.') {
        ++p;
        while (p < n && b[p] >= '0' && b[p] <= '9' && digits < 18) {
            whole = whole * 10 + (b[p] - '0');
            ++p;
            ++digits;
            ++scale;
        }
    }
    if (simple && p == n && digits > 0) {
        static const double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                        1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
        // One division of two whole numbers rounds once, where adding up decimal fractions would
        // gather error. scale cannot pass 18, the last index of the table, because digits counts
        // both sides of the point.
        double v = static_cast<double>(whole) / kPow10[scale];
        return negative ? -v : v;
    }
    // Anything else (exponents, long digit strings): the C library decides.
    QByteArray s(b.data() + i, n - i);
    char* end = nullptr;
    double v = std::strtod(s.constData(), &end);
    // Parsing must reach the last byte, so "12abc" is refused. The finite test refuses "inf",
    // "nan" and overflow such as 1e999, which strtod itself accepts.
    if (end == s.constData() + s.size() && std::isfinite(v))
        return v;
    return Status::corruption(QStringLiteral("%1 holds \"%2\", which is not a number")
                                  .arg(fieldLabel(f.def), QString::fromLatin1(s)));
}

Result<QDate> parseDate(const Layout::Field& f, QByteArrayView b) {
    if (allBlank(b) || b == QByteArrayView("00000000"))
        return QDate();
    int v[8];
    for (int k = 0; k < 8; ++k) {
        // The size test comes first so that a short value is reported as Corruption instead of
        // being read past its end.
        if (k >= b.size() || b[k] < '0' || b[k] > '9')
            return Status::corruption(QStringLiteral("%1 holds \"%2\", which is not a date")
                                          .arg(fieldLabel(f.def), QString::fromLatin1(b)));
        v[k] = b[k] - '0';
    }
    QDate d(v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3], v[4] * 10 + v[5], v[6] * 10 + v[7]);
    // Eight digits need not make a day: "20260230" passes the loop and is caught here.
    if (!d.isValid())
        return Status::corruption(QStringLiteral("%1 holds \"%2\", which is not a date")
                                      .arg(fieldLabel(f.def), QString::fromLatin1(b)));
    return d;
}

// Looks at the first byte alone. An empty view, as RecordView::field gives for an unknown name,
// reads false.
bool parseLogical(QByteArrayView b) {
    if (b.isEmpty())
        return false;
    char c = b[0];
    return c == 'T' || c == 't' || c == 'Y' || c == 'y';
}

// Scales the value to whole units of the last decimal place, then puts the point back as text.
// With width 8 and 2 decimals, -3.14159 becomes 314 units, "3.14", "-3.14" and finally three
// blanks before it.
Result<QByteArray> formatNumber(const Layout::Field& f, double value) {
    const int width = f.def.width;
    const int dec = f.def.decimals;
    if (!std::isfinite(value))
        return Status::invalidArgument(
            QStringLiteral("%1: a number that is not finite cannot be stored")
                .arg(fieldLabel(f.def)));
    QByteArray digits;
    double scaled = std::fabs(value) * std::pow(10.0, dec);
    // The bound keeps the rounded value inside the 64-bit range, so the cast below is defined.
    // Larger values are printed by snprintf instead.
    if (scaled < 9e17) {
        // Round half away from zero on the decimal value, as dBase shows it; the small
        // nudge keeps 2.675 (held as 2.67499999...) from rounding down.
        auto units = static_cast<std::int64_t>(std::floor(scaled + 0.5 + scaled * 1e-15));
        digits = QByteArray::number(static_cast<qlonglong>(units));
        if (dec > 0) {
            // Small values need zeros to leave a digit before the point: 0.05 with 2 decimals is 5
            // units, padded to "005" and split into "0.05".
            if (digits.size() <= dec)
                digits.prepend(QByteArray(dec + 1 - digits.size(), '0'));
            digits.insert(digits.size() - dec, '.');
        }
        // Testing units as well avoids a negative zero: -0.001 with 2 decimals is stored as
        // "0.00".
        if (value < 0 && units != 0)
            digits.prepend('-');
    } else {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.*f", dec, value);
        digits = buf;
    }
    // Must come before the padding, whose count width - digits.size() would otherwise be negative.
    // The sign and the point count toward the width.
    if (digits.size() > width)
        return Status::invalidArgument(QStringLiteral("%1: %2 does not fit width %3")
                                           .arg(fieldLabel(f.def), QString::fromLatin1(digits))
                                           .arg(width));
    return QByteArray(width - digits.size(), ' ') + digits;
}

// ---- RecordView ----

QByteArrayView RecordView::field(QStringView name) const {
    int i = layout_->indexOf(name);
    if (i < 0)
        return QByteArrayView();
    return field(i);
}

// ---- Record ----

Record::Record(std::shared_ptr<const Layout> layout)
    : layout_(std::move(layout)),
      bytes_(layout_->recordLength(), ' '),
      changed_(static_cast<std::size_t>(layout_->fieldCount()), false) {
    // A VFP binary memo pointer is blank as four zero bytes.
    for (int i = 0; i < layout_->fieldCount(); ++i) {
        // Writes the bytes directly, so a new record starts with no field marked changed. Other
        // fields and the deletion flag keep the blanks from the initialiser.
        const auto& f = layout_->field(i);
        if (f.binaryPointer || f.def.type == FieldType::NullFlags)
            std::memset(bytes_.data() + f.offset, 0, static_cast<std::size_t>(f.def.width));
    }
}

// QByteArray copies the bytes, so the record outlives the view it came from. The other
// initialisers read layout_, which works because layout_ is declared first in the class.
Record::Record(std::shared_ptr<const Layout> layout, QByteArrayView bytes)
    : layout_(std::move(layout)),
      bytes_(bytes.data(), bytes.size()),
      changed_(static_cast<std::size_t>(layout_->fieldCount()), false) {}

Result<int> Record::indexOf(QStringView name) const {
    int i = layout_->indexOf(name);
    if (i < 0)
        return Status::invalidArgument(QStringLiteral("there is no field %1").arg(name));
    return i;
}

// Setters call this before touching the layout, so a bad index is caught here and they can use i
// freely afterwards. Numeric stands for N and F, and Memo for all the memo types; any other type
// must match exactly. The text in what completes the error message.
Status Record::checkField(int i, FieldType expected, const char* what) const {
    if (i < 0 || i >= layout_->fieldCount())
        return Status::invalidArgument(QStringLiteral("field number %1 does not exist").arg(i));
    const auto& f = layout_->field(i);
    bool ok = f.def.type == expected ||
              (expected == FieldType::Numeric && isNumberType(f.def.type)) ||
              (expected == FieldType::Memo && isMemoType(f.def.type));
    if (!ok)
        return Status::invalidArgument(
            QStringLiteral("%1 has type %2 and cannot take %3")
                .arg(fieldLabel(f.def), typeName(f.def.type), QString::fromLatin1(what)));
    return Status();
}

// Copies without a bound of its own: callers must have checked that b is no wider than the field,
// or the copy would run into the next one. Padding goes on the right, so numbers have to arrive
// already aligned.
void Record::put(int i, QByteArrayView b) {
    const auto& f = layout_->field(i);
    char* dst = bytes_.data() + f.offset;
    std::memcpy(dst, b.data(), static_cast<std::size_t>(b.size()));
    if (b.size() < f.def.width)
        std::memset(dst + b.size(), ' ', static_cast<std::size_t>(f.def.width - b.size()));
    changed_[static_cast<std::size_t>(i)] = true;
}

// Copies the field's full width whatever the size of b, so the caller must supply at least that
// many bytes. Nothing is padded, as blanks would spoil a binary block number.
void Record::putPointer(int i, QByteArrayView b) {
    const auto& f = layout_->field(i);
    std::memcpy(bytes_.data() + f.offset, b.data(), static_cast<std::size_t>(f.def.width));
    changed_[static_cast<std::size_t>(i)] = true;
}

// Width is measured in bytes, so a Big5 double-byte character takes two. "30111" in a field of 8
// is stored with three blanks after it.
Status Record::setText(int i, QByteArrayView b) {
    LUMHOLD_TRY(checkField(i, FieldType::Char, "text"));
    const auto& f = layout_->field(i);
    if (b.size() > f.def.width)
        return Status::invalidArgument(QStringLiteral("%1: %2 bytes are wider than the field's %3")
                                           .arg(fieldLabel(f.def))
                                           .arg(b.size())
                                           .arg(f.def.width));
    put(i, b);
    return Status();
}

// Does its own range check because it accepts every type but memos. Those are refused since their
// stored bytes are a block number, which means nothing in another table's memo file. The content
// is not parsed, so a malformed number shows up later in parseNumber.
Status Record::setRaw(int i, QByteArrayView b) {
    if (i < 0 || i >= layout_->fieldCount())
        return Status::invalidArgument(QStringLiteral("field number %1 does not exist").arg(i));
    const auto& f = layout_->field(i);
    if (isMemoType(f.def.type))
        return Status::invalidArgument(
            QStringLiteral("%1 is a memo field: set its data with setMemo").arg(fieldLabel(f.def)));
    if (b.size() > f.def.width)
        return Status::invalidArgument(QStringLiteral("%1: %2 bytes are wider than the field's %3")
                                           .arg(fieldLabel(f.def))
                                           .arg(b.size())
                                           .arg(f.def.width));
    put(i, b);
    return Status();
}

Status Record::setNumber(int i, double value) {
    LUMHOLD_TRY(checkField(i, FieldType::Numeric, "a number"));
    Result<QByteArray> text = formatNumber(layout_->field(i), value);
    // A number that does not fit leaves the old bytes and the changed mark as they were.
    if (!text)
        return text.status();
    put(i, *text);
    return Status();
}

Status Record::setDate(int i, const QDate& date) {
    LUMHOLD_TRY(checkField(i, FieldType::Date, "a date"));
    // Passing no bytes lets put fill the field with blanks, which parseDate reads back as the null
    // date.
    if (date.isNull()) {
        put(i, QByteArrayView());
        return Status();
    }
    // QDate can hold years outside 1 to 9999, but the field has four digits for the year and eight
    // in all.
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return Status::invalidArgument(
            QStringLiteral("%1: the date cannot be stored").arg(fieldLabel(layout_->field(i).def)));
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", date.year(), date.month(), date.day());
    // The explicit length leaves out the terminating zero that snprintf writes.
    put(i, QByteArrayView(buf, 8));
    return Status();
}

Status Record::setLogical(int i, bool value) {
    LUMHOLD_TRY(checkField(i, FieldType::Logical, "a logical"));
    put(i, value ? QByteArrayView("T") : QByteArrayView("F"));
    return Status();
}

// Leaves the record's own bytes alone: the data waits in memos_ until the table stores it and sets
// the block number through putPointer. A second call replaces the first. An empty value still gets
// an entry, which tells a cleared memo from one that was not set.
Status Record::setMemo(int i, QByteArray data) {
    LUMHOLD_TRY(checkField(i, FieldType::Memo, "memo data"));
    memos_[i] = std::move(data);
    changed_[static_cast<std::size_t>(i)] = true;
    return Status();
}

// Supplies the whole body of a by-name setter, whose parameter must be called name. Inside call,
// *i is an int, so overload resolution picks the setter by index and the function does not call
// itself.
#define LUMHOLD_BY_NAME(call)      \
    Result<int> i = indexOf(name); \
    if (!i)                        \
        return i.status();         \
    return call;

Status Record::setText(QStringView name, QByteArrayView b){
    LUMHOLD_BY_NAME(setText(*i, b))} Status Record::setNumber(QStringView name, double v){
    LUMHOLD_BY_NAME(setNumber(*i, v))} Status Record::setDate(QStringView name, const QDate& d){
    LUMHOLD_BY_NAME(setDate(*i, d))} Status Record::setLogical(QStringView name, bool v){
    LUMHOLD_BY_NAME(setLogical(*i, v))} Status Record::setMemo(QStringView name, QByteArray d) {
    LUMHOLD_BY_NAME(setMemo(*i, std::move(d)))
}

// The deletion flag has no entry in changed_, so a record altered through setDeleted alone still
// answers false.
bool Record::anyChanged() const {
    for (bool c : changed_)
        if (c)
            return true;
    return false;
}

// Drops the waiting memo data too, so call it after the memos have been written. The record's
// bytes keep their new values.
void Record::clearChanged() {
    std::fill(changed_.begin(), changed_.end(), false);
    memos_.clear();
}

}  // namespace lumhold::engine
