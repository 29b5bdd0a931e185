#include "output/biff5.h"

#include "text/big5.h"

#include <QFileInfo>
#include <QSaveFile>

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace lumhold::output {

using text::Result;
using text::Status;

text::Result<bool> RowList::next(std::vector<ExportValue>& row) {
    if (at_ >= rows.size()) {
        return false;
    }
    row = rows[at_++];
    return true;
}

namespace {

// Record types of the BIFF5 stream (Excel 5.0 / 95). Every record is a 2-byte type,
// a 2-byte length and that many bytes, all little-endian.
//
// Workbook globals, in this order:
//   BOF         0x0809  version 0x0500, type 0x0005 (workbook globals), build, year
//   CODEPAGE    0x0042  950: byte strings below are Big5
//   WINDOW1     0x003D  the window's position and size, the active tab
//   DATEMODE    0x0022  0: dates count days from 1900
//   FONT        0x0031  height (twips), options, colour, weight, escapement, underline,
//                       family, character set, reserved, name (1-byte length + bytes)
//   FORMAT      0x041E  index, format text (1-byte length + bytes)
//   XF          0x00E0  16 bytes: font, format, type and parent, alignment, borders and
//                       area; 15 style formats, then the cell formats
//   STYLE       0x0293  the built-in style "Normal" on format 0
//   BOUNDSHEET  0x0085  stream offset of the sheet's BOF, options, name
//   EOF         0x000A
// Worksheet:
//   BOF         0x0809  type 0x0010 (worksheet)
//   DIMENSIONS  0x0200  first row, last row + 1, first column, last column + 1, 0
//   COLINFO     0x007D  first and last column, width (1/256 of a character), format,
//                       options, reserved
//   LABEL       0x0204  row, column, format, length (2 bytes), text bytes
//   NUMBER      0x0203  row, column, format, IEEE double
//   BOOLERR     0x0205  row, column, format, value, 0 (a logical value, not an error)
//   WINDOW2     0x023E  options, top row, left column, header colour
//   EOF         0x000A
constexpr quint16 kBof = 0x0809;
constexpr quint16 kEof = 0x000A;
constexpr quint16 kCodepage = 0x0042;
constexpr quint16 kWindow1 = 0x003D;
constexpr quint16 kDatemode = 0x0022;
constexpr quint16 kFont = 0x0031;
constexpr quint16 kFormat = 0x041E;
constexpr quint16 kXf = 0x00E0;
constexpr quint16 kStyle = 0x0293;
constexpr quint16 kBoundsheet = 0x0085;
constexpr quint16 kDimensions = 0x0200;
constexpr quint16 kColinfo = 0x007D;
constexpr quint16 kLabel = 0x0204;
constexpr quint16 kNumber = 0x0203;
constexpr quint16 kBoolerr = 0x0205;
constexpr quint16 kWindow2 = 0x023E;

constexpr quint16 kBiff5 = 0x0500;
constexpr quint16 kBofGlobals = 0x0005;
constexpr quint16 kBofWorksheet = 0x0010;
constexpr quint16 kBig5CodePage = 950;
constexpr quint8 kBig5Charset = 136;

constexpr quint16 kDateFormat = 164;  // the first index of a format of the workbook's own
constexpr const char* kDateFormatText = "yyyy/mm/dd";
constexpr quint16 kXfDefault = 15;  // the cell format of every cell but dates
constexpr quint16 kXfDate = 16;

constexpr int kMaxColumns = 256;
constexpr int kMaxRows = 16384;
constexpr int kMaxText = 255;
constexpr int kMaxSheetName = 31;
// Streams shorter than this would go to the compound file's small-block area; some
// readers of Excel 5.0 files expect the workbook in ordinary blocks.
constexpr qsizetype kMinStream = 4096;

// 新細明體, the Traditional Chinese default font, in Big5.
constexpr char kFontName[] = "\xB7\x73\xB2\xD3\xA9\xFA\xC5\xE9";

class Records {
  public:
    QByteArray bytes;

    void begin(quint16 type) {
        start_ = bytes.size();
        u16(type);
        u16(0);
    }
    void end() {
        const qsizetype length = bytes.size() - start_ - 4;
        Q_ASSERT(length <= 2080);
        bytes[start_ + 2] = char(length & 0xFF);
        bytes[start_ + 3] = char((length >> 8) & 0xFF);
    }
    void u8(quint8 v) { bytes.append(char(v)); }
    void u16(quint16 v) {
        u8(quint8(v & 0xFF));
        u8(quint8(v >> 8));
    }
    void u32(quint32 v) {
        u16(quint16(v & 0xFFFF));
        u16(quint16(v >> 16));
    }
    void f64(double v) {
        quint64 bits;
        std::memcpy(&bits, &v, sizeof bits);
        u32(quint32(bits & 0xFFFFFFFFu));
        u32(quint32(bits >> 32));
    }
    // A byte string with a 1-byte length.
    void str8(const QByteArray& s) {
        u8(quint8(s.size()));
        bytes.append(s);
    }

  private:
    qsizetype start_ = 0;
};

void bof(Records& r, quint16 type) {
    r.begin(kBof);
    r.u16(kBiff5);
    r.u16(type);
    // Excel 5.0's own build and year: readers tell a BIFF5 file from a BIFF7 one by them.
    r.u16(2412);
    r.u16(1993);
    r.end();
}

void eof(Records& r) {
    r.begin(kEof);
    r.end();
}

void xf(Records& r, bool style, quint16 format) {
    r.begin(kXf);
    r.u16(0);  // font 0
    r.u16(format);
    r.u16(style ? 0xFFF5 : 0x0001);  // style: no parent, locked; cell: parent 0, locked
    // Bottom vertical alignment; a cell format with its own number format says so.
    r.u16(0x0020 | (!style && format != 0 ? 0x0400 : 0));
    r.u16(0x20C0);  // pattern colours: window text and window background
    r.u16(0);       // no pattern, no bottom line
    r.u16(0);       // no top, left or right lines
    r.u16(0);
    r.end();
}

Records globals(const QByteArray& sheetName, quint32 sheetOffset) {
    Records r;
    bof(r, kBofGlobals);
    r.begin(kCodepage);
    r.u16(kBig5CodePage);
    r.end();
    r.begin(kWindow1);
    r.u16(0);       // left
    r.u16(0);       // top
    r.u16(0x25BC);  // width
    r.u16(0x1572);  // height
    r.u16(0x0038);  // horizontal and vertical scroll bars, sheet tabs
    r.u16(0);       // active tab
    r.u16(0);       // first tab shown
    r.u16(1);       // tabs selected
    r.u16(0x0258);  // tab bar width
    r.end();
    r.begin(kDatemode);
    r.u16(0);
    r.end();
    // Four fonts, as readers expect; the fifth (index 4) is never stored.
    for (int i = 0; i < 4; ++i) {
        r.begin(kFont);
        r.u16(240);     // 12 points
        r.u16(0);       // plain
        r.u16(0x7FFF);  // window text colour
        r.u16(400);     // normal weight
        r.u16(0);       // no super- or subscript
        r.u8(0);        // no underline
        r.u8(0);        // family
        r.u8(kBig5Charset);
        r.u8(0);
        r.str8(QByteArray(kFontName));
        r.end();
    }
    r.begin(kFormat);
    r.u16(kDateFormat);
    r.str8(QByteArray(kDateFormatText));
    r.end();
    for (int i = 0; i < 15; ++i) {
        xf(r, true, 0);
    }
    xf(r, false, 0);            // 15
    xf(r, false, kDateFormat);  // 16
    r.begin(kStyle);
    r.u16(0x8000);  // built-in style on format 0
    r.u8(0);        // "Normal"
    r.u8(0xFF);
    r.end();
    r.begin(kBoundsheet);
    r.u32(sheetOffset);
    r.u16(0);  // a visible worksheet
    r.str8(sheetName);
    r.end();
    eof(r);
    return r;
}

Status checkBig5SheetName(const QByteArray& name) {
    bool bad = name.isEmpty() || name.size() > kMaxSheetName;
    for (qsizetype i = 0; i < name.size() && !bad; ++i) {
        if (text::isLeadByte(name[i])) {
            ++i;  // the trail byte may be any byte, 0x5C included
            continue;
        }
        bad = std::strchr(":\\/?*[]", name[i]) != nullptr || quint8(name[i]) < 0x20;
    }
    if (bad) {
        return Status::invalidArgument(QStringLiteral("工作表名稱不合規定"));
    }
    return {};
}

// Days since 1899-12-30, the date numbers of the 1900 date system for dates from
// 1900-03-01 on (earlier ones count a 29 February 1900 that never was).
std::optional<double> dateNumber(const QDate& d) {
    static const qint64 base = QDate(1899, 12, 30).toJulianDay();
    if (!d.isValid() || d < QDate(1900, 3, 1) || d > QDate(9999, 12, 31)) {
        return std::nullopt;
    }
    return double(d.toJulianDay() - base);
}

const char* kindName(ColumnKind k) {
    switch (k) {
        case ColumnKind::Text:
            return "文字";
        case ColumnKind::Number:
            return "數值";
        case ColumnKind::Date:
            return "日期";
        case ColumnKind::Logical:
            return "邏輯";
    }
    return "";
}

}  // namespace

Result<QByteArray> biff5Stream(RowSource& source, const Biff5Options& options,
                               Biff5Summary* summary) {
    const std::vector<ExportColumn> columns = source.columns();
    if (columns.empty()) {
        return Status::invalidArgument(QStringLiteral("沒有可輸出的欄位"));
    }
    if (columns.size() > size_t(kMaxColumns)) {
        return Status::unsupported(QStringLiteral("MS-EXCEL 5.0 格式最多 %1 個欄位，資料有 %2 個")
                                       .arg(kMaxColumns)
                                       .arg(columns.size()));
    }
    if (Status s = checkBig5SheetName(options.sheetName); !s.ok()) {
        return s;
    }
    Biff5Summary sum;
    std::vector<int> widths(columns.size(), 0);
    Records cells;
    auto label = [&](int row, int col, QByteArray bytes) {
        if (options.trimTrailingBlanks) {
            bytes = text::trimBlankBytes(bytes, text::TrimSide::Right);
        }
        if (bytes.isEmpty()) {
            return;
        }
        if (bytes.size() > kMaxText) {
            bytes = text::trimBlankBytes(text::leftBytes(bytes, kMaxText), text::TrimSide::Right);
            ++sum.cutTexts;
        }
        widths[size_t(col)] = std::max(widths[size_t(col)], int(bytes.size()));
        cells.begin(kLabel);
        cells.u16(quint16(row));
        cells.u16(quint16(col));
        cells.u16(kXfDefault);
        cells.u16(quint16(bytes.size()));
        cells.bytes.append(bytes);
        cells.end();
    };
    auto number = [&](int row, int col, double v, quint16 format, int shownWidth) {
        widths[size_t(col)] = std::max(widths[size_t(col)], shownWidth);
        cells.begin(kNumber);
        cells.u16(quint16(row));
        cells.u16(quint16(col));
        cells.u16(format);
        cells.f64(v);
        cells.end();
    };
    for (size_t c = 0; c < columns.size(); ++c) {
        label(0, int(c), columns[c].name);
    }
    int row = 1;
    std::vector<ExportValue> values;
    for (;;) {
        Result<bool> more = source.next(values);
        if (!more) {
            return more.status();
        }
        if (!*more) {
            break;
        }
        if (row >= kMaxRows) {
            return Status::unsupported(
                QStringLiteral("MS-EXCEL 5.0 格式最多 %1 筆資料，資料超過此數").arg(kMaxRows - 1));
        }
        if (values.size() != columns.size()) {
            return Status::invalidArgument(QStringLiteral("第 %1 筆資料有 %2 個值，欄位有 %3 個")
                                               .arg(row)
                                               .arg(values.size())
                                               .arg(columns.size()));
        }
        for (size_t c = 0; c < columns.size(); ++c) {
            const ExportValue& v = values[c];
            const ColumnKind kind = columns[c].kind;
            const bool fits = std::holds_alternative<std::monostate>(v) ||
                              (kind == ColumnKind::Text && std::holds_alternative<QByteArray>(v)) ||
                              (kind == ColumnKind::Number && std::holds_alternative<double>(v)) ||
                              (kind == ColumnKind::Date && std::holds_alternative<QDate>(v)) ||
                              (kind == ColumnKind::Logical && std::holds_alternative<bool>(v));
            if (!fits) {
                return Status::invalidArgument(QStringLiteral("第 %1 筆資料第 %2 欄的值不是%3")
                                                   .arg(row)
                                                   .arg(c + 1)
                                                   .arg(QString::fromUtf8(kindName(kind))));
            }
            if (const QByteArray* t = std::get_if<QByteArray>(&v)) {
                label(row, int(c), *t);
            } else if (const double* d = std::get_if<double>(&v)) {
                if (std::isfinite(*d)) {
                    number(row, int(c), *d, kXfDefault,
                           int(QByteArray::number(*d, 'g', 15).size()));
                }
            } else if (const QDate* date = std::get_if<QDate>(&v)) {
                if (std::optional<double> n = dateNumber(*date)) {
                    number(row, int(c), *n, kXfDate, 10);
                } else if (date->isValid()) {
                    // Outside the dates a sheet can show: the date as text.
                    label(row, int(c), date->toString(QStringLiteral("yyyy/MM/dd")).toLatin1());
                }
            } else if (const bool* b = std::get_if<bool>(&v)) {
                widths[c] = std::max(widths[c], 5);
                cells.begin(kBoolerr);
                cells.u16(quint16(row));
                cells.u16(quint16(c));
                cells.u16(kXfDefault);
                cells.u8(*b ? 1 : 0);
                cells.u8(0);
                cells.end();
            }
        }
        ++row;
        ++sum.rows;
    }

    Records sheet;
    bof(sheet, kBofWorksheet);
    sheet.begin(kDimensions);
    sheet.u16(0);
    sheet.u16(quint16(row));
    sheet.u16(0);
    sheet.u16(quint16(columns.size()));
    sheet.u16(0);
    sheet.end();
    for (size_t c = 0; c < columns.size(); ++c) {
        const int chars = std::clamp(std::max(widths[c], columns[c].width) + 2, 6, 80);
        sheet.begin(kColinfo);
        sheet.u16(quint16(c));
        sheet.u16(quint16(c));
        sheet.u16(quint16(chars * 256));
        sheet.u16(kXfDefault);
        sheet.u16(0);
        sheet.u16(0);
        sheet.end();
    }
    sheet.bytes.append(cells.bytes);
    sheet.begin(kWindow2);
    sheet.u16(0x06B6);  // grid, headers, zeros, default colours, outline, selected, shown
    sheet.u16(0);
    sheet.u16(0);
    sheet.u32(0);
    sheet.end();
    eof(sheet);

    // The globals' length does not depend on the offset they hold.
    const quint32 offset = quint32(globals(options.sheetName, 0).bytes.size());
    QByteArray stream = globals(options.sheetName, offset).bytes + sheet.bytes;
    if (stream.size() < kMinStream) {
        stream.append(QByteArray(kMinStream - stream.size(), '\0'));
    }
    if (summary) {
        *summary = sum;
    }
    return stream;
}

namespace {

// The stream inside an OLE2 compound file, built in memory.
Result<QByteArray> compoundFile(const QByteArray& stream) {
    static std::once_flag once;
    std::call_once(once, [] { gsf_init(); });
    GsfOutput* memory = gsf_output_memory_new();
    GsfOutfile* ole = gsf_outfile_msole_new(memory);
    bool ok = ole != nullptr;
    if (ok) {
        GsfOutput* book = gsf_outfile_new_child(ole, "Book", FALSE);
        ok = book != nullptr &&
             gsf_output_write(book, size_t(stream.size()),
                              reinterpret_cast<const guint8*>(stream.constData()));
        if (book) {
            ok = gsf_output_close(book) && ok;
            g_object_unref(book);
        }
        ok = gsf_output_close(GSF_OUTPUT(ole)) && ok;
        g_object_unref(ole);
    }
    QByteArray out;
    if (ok) {
        const guint8* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory));
        out = QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(gsf_output_size(memory)));
    }
    if (!gsf_output_is_closed(memory)) {
        gsf_output_close(memory);
    }
    g_object_unref(memory);
    if (!ok || out.isEmpty()) {
        return Status::ioError(QStringLiteral("無法組成 MS-EXCEL 檔案"));
    }
    return out;
}

}  // namespace

Result<Biff5Summary> writeBiff5(const QString& path, RowSource& rows, const Biff5Options& options) {
    Biff5Summary summary;
    Result<QByteArray> stream = biff5Stream(rows, options, &summary);
    if (!stream) {
        return stream.status();
    }
    Result<QByteArray> file = compoundFile(*stream);
    if (!file) {
        return Status(file.status().kind(), file.status().message() + QStringLiteral("：") + path);
    }
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(*file) != file->size() || !out.commit()) {
        return Status::ioError(
            QStringLiteral("無法寫入檔案：%1（%2）").arg(path, out.errorString()));
    }
    return summary;
}

}  // namespace lumhold::output
