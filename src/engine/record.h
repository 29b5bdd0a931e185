// Fields and records: what a table's rows are made of.
//
// A record is a fixed-width byte string: the deletion flag, then every field at its full
// width with no separator. Field access gives the stored bytes (text is Big5 and is never
// converted here: callers decode with text/big5.h). Typed accessors read and write
// numbers (N, F), dates (D) and logicals (L). Writing a value wider than its field, or of
// the wrong type, is an InvalidArgument error, never a silent cut: callers that must cut
// text use text/'s byte-safe cut first.
//
//     Record r = table->blankRecord();
//     Status s = r.setText(u"ab_clno", "30111");
//     if (s.ok()) s = r.setDate(u"ab_date", QDate(2026, 3, 2));
//     if (s.ok()) Result<RecNo> n = table->append(r);
#pragma once

#include "text/result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace lumhold::engine {

using text::Result;
using text::Status;

// A record number: 1 for the first record in stored order, as dBase counts. 0 is "no
// record" (an empty table, or a cursor past its last row).
using RecNo = std::uint32_t;

enum class FieldType : char {
    Char = 'C',       // text, 1..254 bytes, blank padded
    Numeric = 'N',    // number as right-aligned ASCII digits, with `decimals` places
    Float = 'F',      // the same bytes as N
    Date = 'D',       // YYYYMMDD, eight blanks when empty
    Logical = 'L',    // T or F (Y and N read too), blank or ? for unknown (reads false)
    Memo = 'M',       // text of any length in the memo file
    General = 'G',    // object in the memo file (binary)
    Picture = 'P',    // picture in the memo file (binary)
    Binary = 'B',     // dBase IV/V binary memo; read, and copied as Picture
    NullFlags = '0',  // Visual FoxPro's hidden null-flag bytes; bytes only, never copied
};

// True for the types whose data lives in the memo file.
bool isMemoType(FieldType type);
// True for N and F.
inline bool isNumberType(FieldType type) {
    return type == FieldType::Numeric || type == FieldType::Float;
}

// A field of a table definition. Names are matched without regard to case and stored
// upper-case, as dBase does; at most ten ASCII letters, digits or underscores.
struct FieldDef {
    QString name;
    FieldType type = FieldType::Char;
    int width = 0;
    int decimals = 0;

    static FieldDef text(QString name, int width) {
        return {std::move(name), FieldType::Char, width, 0};
    }
    static FieldDef number(QString name, int width, int decimals = 0) {
        return {std::move(name), FieldType::Numeric, width, decimals};
    }
    static FieldDef floating(QString name, int width, int decimals = 0) {
        return {std::move(name), FieldType::Float, width, decimals};
    }
    static FieldDef date(QString name) { return {std::move(name), FieldType::Date, 8, 0}; }
    static FieldDef logical(QString name) { return {std::move(name), FieldType::Logical, 1, 0}; }
    static FieldDef memo(QString name) { return {std::move(name), FieldType::Memo, 10, 0}; }
    static FieldDef picture(QString name) { return {std::move(name), FieldType::Picture, 10, 0}; }
    static FieldDef general(QString name) { return {std::move(name), FieldType::General, 10, 0}; }

    bool operator==(const FieldDef&) const = default;
};

// Checks a list of fields for a new table: names valid and distinct, widths and
// decimals in range for each type. InvalidArgument naming the field otherwise.
Status validateFields(const std::vector<FieldDef>& fields);

// The fields of a table with their offsets in the record. Shared (immutable) between a
// table, its records and its cursors.
class Layout {
  public:
    struct Field {
        FieldDef def;
        QByteArray upperName;        // for look-up
        int offset = 0;              // from the start of the record (the deletion flag is byte 0)
        bool binaryPointer = false;  // memo block number held as 4 binary bytes (VFP)
    };

    explicit Layout(std::vector<Field> fields);
    // Builds the layout of a new table from its definition (offsets from 1).
    static std::shared_ptr<const Layout> of(const std::vector<FieldDef>& fields);

    int fieldCount() const { return static_cast<int>(fields_.size()); }
    const Field& field(int i) const { return fields_[static_cast<std::size_t>(i)]; }
    const std::vector<Field>& fields() const { return fields_; }
    // The record length, deletion flag included.
    int recordLength() const { return recordLength_; }
    // The index of the named field (case-insensitive), or -1.
    int indexOf(QStringView name) const;
    bool hasMemo() const { return hasMemo_; }
    std::vector<FieldDef> defs() const;

  private:
    std::vector<Field> fields_;
    int recordLength_ = 1;
    bool hasMemo_ = false;
};

// Reading typed values out of a field's bytes. Each names the field in its error.
// Numbers: blanks read 0; anything but a number is Corruption.
Result<double> parseNumber(const Layout::Field& f, QByteArrayView bytes);
// Dates: blanks (or zeros) read as the null QDate; a non-date is Corruption.
Result<QDate> parseDate(const Layout::Field& f, QByteArrayView bytes);
// Logicals: T t Y y read true, everything else false.
bool parseLogical(QByteArrayView bytes);
// The text of a number as the field stores it: right-aligned, `decimals` places,
// rounded half away from zero. InvalidArgument when it does not fit the width.
Result<QByteArray> formatNumber(const Layout::Field& f, double value);

// A read-only view of one stored record. It points into the table's memory and is valid
// until the table next changes or notices another process's change; copy it (Record)
// to keep it.
class RecordView {
  public:
    RecordView() = default;
    RecordView(const Layout* layout, const std::uint8_t* bytes) : layout_(layout), bytes_(bytes) {}

    bool valid() const { return bytes_ != nullptr; }
    const Layout& layout() const { return *layout_; }
    // The whole record, the deletion flag included.
    QByteArrayView bytes() const { return QByteArrayView(bytes_, layout_->recordLength()); }
    bool isDeleted() const { return bytes_[0] == '*'; }

    // The stored bytes of field i, at full width (text keeps its trailing blanks).
    QByteArrayView field(int i) const {
        const auto& f = layout_->field(i);
        return QByteArrayView(bytes_ + f.offset, f.def.width);
    }
    // The same by name; an empty view when there is no such field.
    QByteArrayView field(QStringView name) const;
    Result<double> number(int i) const { return parseNumber(layout_->field(i), field(i)); }
    Result<QDate> date(int i) const { return parseDate(layout_->field(i), field(i)); }
    bool logical(int i) const { return parseLogical(field(i)); }

  private:
    const Layout* layout_ = nullptr;
    const std::uint8_t* bytes_ = nullptr;
};

// An owned record being built or changed. Every setter checks type and width and marks
// the field changed, so Table::update writes only the fields that were set (another
// workstation's change to other fields of the same record survives). Memo data set here
// is written to the memo file when the record is stored.
class Record {
  public:
    Record() = default;
    // A blank record: every field blanks, live.
    explicit Record(std::shared_ptr<const Layout> layout);
    // A copy of a stored record, with no field marked changed.
    Record(std::shared_ptr<const Layout> layout, QByteArrayView bytes);

    const Layout& layout() const { return *layout_; }
    const std::shared_ptr<const Layout>& sharedLayout() const { return layout_; }
    RecordView view() const {
        return RecordView(layout_.get(), reinterpret_cast<const std::uint8_t*>(bytes_.constData()));
    }
    QByteArrayView bytes() const { return bytes_; }
    bool isDeleted() const { return bytes_[0] == '*'; }
    void setDeleted(bool deleted) { bytes_[0] = deleted ? '*' : ' '; }

    // The field's index, or InvalidArgument naming the missing field.
    Result<int> indexOf(QStringView name) const;

    QByteArrayView field(int i) const { return view().field(i); }

    // Text (C) fields: the bytes, blank-padded to the width. InvalidArgument when the
    // field is not C or the bytes are wider than the field.
    Status setText(int i, QByteArrayView bytes);
    Status setText(QStringView name, QByteArrayView bytes);
    // Raw bytes of any non-memo field, blank-padded: for copying between tables.
    Status setRaw(int i, QByteArrayView bytes);
    // N and F fields.
    Status setNumber(int i, double value);
    Status setNumber(QStringView name, double value);
    // D fields; a null date stores blanks.
    Status setDate(int i, const QDate& date);
    Status setDate(QStringView name, const QDate& date);
    // L fields.
    Status setLogical(int i, bool value);
    Status setLogical(QStringView name, bool value);
    // Memo fields (M, G, P, B): any bytes; an empty value clears the memo.
    Status setMemo(int i, QByteArray data);
    Status setMemo(QStringView name, QByteArray data);

    // Which fields were set since the record was made or last stored.
    bool changed(int i) const { return changed_[static_cast<std::size_t>(i)]; }
    bool anyChanged() const;
    void clearChanged();
    // Memo data waiting to be written, by field index.
    const std::map<int, QByteArray>& pendingMemos() const { return memos_; }

    // Internal: the table stores memo pointers through this.
    void putPointer(int i, QByteArrayView bytes);

  private:
    Status checkField(int i, FieldType expected, const char* what) const;
    void put(int i, QByteArrayView bytes);

    std::shared_ptr<const Layout> layout_;
    QByteArray bytes_;
    std::vector<bool> changed_;
    std::map<int, QByteArray> memos_;
};

}  // namespace lumhold::engine
