/*
 * Holds an Office Open XML workbook as XML trees taken from its zip package, edits cells, rows,
 * columns and fonts in them, and writes the result as a new file. load() reads the zip entries and
 * blank() a built-in skeleton; both then run loadPackage(), which follows the relationships from
 * the package root to the workbook, styles, shared strings and sheets. indexSheet() maps rows and
 * cells to handles into the trees, so an edit has to change tree and index together and mark the
 * part dirty. Edits go to the active sheet. saveNew() runs finish() for workbook-wide settings,
 * then output(), which serializes dirty parts and passes the bytes of the others through
 * unchanged.
 */
#include "output/ooxml_workbook.h"

#include "output/spreadsheet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryFile>

#include <zip.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace lumhold::output {

namespace {

// Limits on what a template may hold, so a damaged or hostile file cannot make the
// program read gigabytes.
constexpr zip_int64_t kMaxEntries = 10000;
// 64 << 20 is 67,108,864 bytes. load() compares it with the uncompressed size stated in the zip
// directory before it allocates the buffer.
constexpr zip_uint64_t kMaxEntryBytes = 64u << 20;
// 268,435,456 bytes over the whole package, since many entries that pass the limit for one entry
// could still add up to too much. The contents stay in memory as long as the workbook does.
constexpr zip_uint64_t kMaxTotalBytes = 256u << 20;

// Relationship types are matched by these tails through endsWith(), because the part in front
// differs between the flavours of the format.
constexpr std::string_view kRelOfficeDocument = "/officeDocument";
constexpr std::string_view kRelWorksheet = "/worksheet";
constexpr std::string_view kRelStyles = "/styles";
constexpr std::string_view kRelSharedStrings = "/sharedStrings";
constexpr std::string_view kRelCalcChain = "/calcChain";
constexpr std::string_view kRelExtendedProperties = "/extended-properties";

// Content types are compared in full. finish() turns the two template types into their workbook
// counterparts, and loadPackage() looks for the two macro types to choose the file suffix.
constexpr const char* kTypeWorkbook =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
constexpr const char* kTypeTemplate =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml";
constexpr const char* kTypeMacroWorkbook = "application/vnd.ms-excel.sheet.macroEnabled.main+xml";
constexpr const char* kTypeMacroTemplate =
    "application/vnd.ms-excel.template.macroEnabled.main+xml";
constexpr const char* kTypeStyles =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml";
constexpr const char* kRelTypeStylesFull =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";

// Declarations are kept so that a part is written back with the one it came with. Whitespace that
// is the sole content of an element is kept too: a text of one blank, <t> </t>, would otherwise be
// read as empty.
constexpr unsigned kParseFlags =
    pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single;

// --- small XML helpers: element names are compared without their namespace prefix,
// and new elements take the prefix of their parent ---

std::string_view localName(const char* name) {
    // The result is a view into the name passed in and lives no longer than that string. "x:row"
    // gives "row", and "row" stays "row".
    std::string_view n(name);
    const auto colon = n.find(':');
    return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

bool endsWith(std::string_view s, std::string_view tail) {
    // The length test comes first because s.size() - tail.size() is unsigned and would wrap round
    // for a short s.
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// Gives an empty handle when there is no such element. pugixml lets an empty handle be queried, so
// lookups can be nested, as in child(child(root, "cols"), "col"), with one test at the end.
pugi::xml_node child(pugi::xml_node n, std::string_view local) {
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element && localName(c.name()) == local) {
            return c;
        }
    }
    return {};
}

// The handles are collected before the caller sees them, so a loop over the result may remove the
// very nodes it visits; copyRows() and finish() rely on this.
std::vector<pugi::xml_node> children(pugi::xml_node n, std::string_view local) {
    std::vector<pugi::xml_node> out;
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element && localName(c.name()) == local) {
            out.push_back(c);
        }
    }
    return out;
}

// A parent "x:sheetData" and the name "row" give "x:row"; a parent without prefix gives plain
// "row". An element without the parent's prefix would fall into another namespace and be ignored
// by spreadsheet programs.
std::string qualified(pugi::xml_node parent, std::string_view local) {
    std::string_view pn(parent.name());
    const auto colon = pn.find(':');
    std::string out;
    if (colon != std::string_view::npos) {
        out = std::string(pn.substr(0, colon + 1));
    }
    out += local;
    return out;
}

pugi::xml_node appendChild(pugi::xml_node parent, std::string_view local) {
    return parent.append_child(qualified(parent, local).c_str());
}

// An empty `next` means there is nothing to stand before, so the element goes to the end. Callers
// can therefore pass a failed lookup straight in.
pugi::xml_node insertBefore(pugi::xml_node parent, std::string_view local, pugi::xml_node next) {
    return next ? parent.insert_child_before(qualified(parent, local).c_str(), next)
                : appendChild(parent, local);
}

// The first child element whose local name is one of `names`, to insert before it.
pugi::xml_node firstOf(pugi::xml_node parent, std::initializer_list<std::string_view> names) {
    // The order of the children decides, not the order of `names`. The format prescribes the
    // sequence of child elements, so callers list what may follow the new element and insert
    // before the first one present.
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) {
            continue;
        }
        for (std::string_view n : names) {
            if (localName(c.name()) == n) {
                return c;
            }
        }
    }
    return {};
}

// An attribute such as r:id, whatever its prefix.
pugi::xml_attribute prefixedAttribute(pugi::xml_node n, std::string_view local) {
    // An attribute without a prefix is passed over even when its name fits, so a plain id is not
    // mistaken for the relationship id.
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
        std::string_view name(a.name());
        if (name.find(':') != std::string_view::npos && localName(a.name()) == local) {
            return a;
        }
    }
    return {};
}

// Setting a value through the handle of an absent attribute does nothing in pugixml, so the
// attribute is created first where needed.
pugi::xml_attribute attr(pugi::xml_node n, const char* name) {
    pugi::xml_attribute a = n.attribute(name);
    return a ? a : n.append_attribute(name);
}

std::string utf8(const QString& s) {
    return s.toUtf8().toStdString();
}

QString fromUtf8(const char* s) {
    return QString::fromUtf8(s);
}

// Collects the output of pugixml in memory. The raw format adds no line breaks or indentation,
// which would become new whitespace text between the elements.
QByteArray serialize(const pugi::xml_document& doc) {
    struct Writer : pugi::xml_writer {
        QByteArray out;
        void write(const void* data, size_t size) override {
            out.append(static_cast<const char*>(data), static_cast<qsizetype>(size));
        }
    } writer;
    unsigned flags = pugi::format_raw;
    // pugixml writes a declaration of its own when the document has none. One that was parsed is a
    // node and is written as such, and the flag keeps the automatic one out.
    if (doc.first_child().type() == pugi::node_declaration) {
        flags |= pugi::format_no_declaration;
    }
    doc.save(writer, "", flags, pugi::encoding_utf8);
    return writer.out;
}

// Characters XML 1.0 cannot carry are written as the _xHHHH_ escapes of the format.
QString xmlSafe(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        const bool bad =
            (u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D) || u == 0xFFFE || u == 0xFFFF;
        if (bad) {
            out += QStringLiteral("_x%1_").arg(unsigned(u), 4, 16, QChar(u'0')).toUpper();
        } else {
            out += ch;
        }
    }
    return out;
}

// The shortest digits that read back as the same double: 0.1 is written "0.1". The decimal sign is
// a point whatever the locale, as the file format demands.
QString numberValue(double v) {
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

// The part a relationship target names, from the folder of the part that holds the
// relationships ("xl/" for xl/workbook.xml).
std::string resolveTarget(const std::string& baseFolder, std::string_view target) {
    // A leading slash makes the target absolute within the package: "/xl/styles.xml" gives
    // "xl/styles.xml". Otherwise it is relative to the base folder. Entry names have no leading
    // slash, so it is cut off.
    std::string path = !target.empty() && target.front() == '/' ? std::string(target.substr(1))
                                                                : baseFolder + std::string(target);
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) {
            slash = path.size();
        }
        std::string seg = path.substr(start, slash - start);
        // With base "xl/" the target "../docProps/app.xml" first gives the segments xl, ..,
        // docProps and app.xml; the dots remove xl and "docProps/app.xml" is left. Going above the
        // root is ignored, and empty segments and "." are dropped.
        if (seg == "..") {
            if (!parts.empty()) {
                parts.pop_back();
            }
        } else if (!seg.empty() && seg != ".") {
            parts.push_back(seg);
        }
        start = slash + 1;
    }
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        out += (i ? "/" : "") + parts[i];
    }
    return out;
}

// Keeps the trailing slash so that a target can be appended directly: "xl/workbook.xml" gives
// "xl/". A part at the root gives an empty string.
std::string folderOf(const std::string& part) {
    const auto slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// The relationships of a part lie in a _rels folder beside it: "xl/workbook.xml" has
// "xl/_rels/workbook.xml.rels".
std::string relsPathOf(const std::string& part) {
    const auto slash = part.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : part.substr(0, slash + 1);
    const std::string file = slash == std::string::npos ? part : part.substr(slash + 1);
    return folder + "_rels/" + file + ".rels";
}

// The display width of a text in units of one digit: East Asian wide characters take
// two, everything else one.
double displayUnits(const QString& text) {
    // `units` keeps the widest finished line and `lineUnits` counts the current one, so a text
    // with line breaks is as wide as its longest line. "活頁簿\nab" has lines of 6 and 2 units and
    // gives 6.
    double units = 0;
    double lineUnits = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t u = text[i].unicode();
        // Characters beyond U+FFFF take two QChars. They are joined and the second is skipped, so
        // such a character is counted once and can be tested against the last range below.
        if (text[i].isHighSurrogate() && i + 1 < text.size()) {
            u = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (u == U'\n') {
            units = std::max(units, lineUnits);
            lineUnits = 0;
            continue;
        }
        const bool wide = (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) ||
                          (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF) ||
                          (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60) ||
                          (u >= 0xFFE0 && u <= 0xFFE6) || (u >= 0xE000 && u <= 0xF8FF) ||
                          (u >= 0x20000 && u <= 0x3FFFD);
        lineUnits += wide ? 2.0 : 1.0;
    }
    return std::max(units, lineUnits);
}

// The built-in workbook of a blank print: one sheet, the defaults of a Traditional
// Chinese spreadsheet (新細明體 12).
struct SkeletonEntry {
    // The zip entry name of the part and its complete XML, both pointing to string literals.
    const char* name;
    const char* xml;
};

// blank() loads these entries by the same path as a template, so they must satisfy loadPackage():
// content types, root relationships, workbook, its relationships and at least one sheet with
// sheetData. ensureStyles() looks up the entry "xl/styles.xml" by name, so that name has to stay.
const SkeletonEntry kBlankWorkbook[] = {
    {"[Content_Types].xml",
     R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
     R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
     R"(<Default Extension="xml" ContentType="application/xml"/>)"
     R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
     R"(<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
     R"(<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>)"
     R"(</Types>)"},
    {"_rels/.rels",
     R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
     R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
     R"(</Relationships>)"},
    {"xl/workbook.xml",
     R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
     R"(<bookViews><workbookView activeTab="0"/></bookViews>)"
     R"(<sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets>)"
     R"(<calcPr calcId="0" fullCalcOnLoad="1"/>)"
     R"(</workbook>)"},
    {"xl/_rels/workbook.xml.rels",
     R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
     R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
     R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
     R"(</Relationships>)"},
    {"xl/worksheets/sheet1.xml",
     R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
     R"(<dimension ref="A1"/>)"
     R"(<sheetViews><sheetView tabSelected="1" workbookViewId="0"/></sheetViews>)"
     R"(<sheetFormatPr defaultRowHeight="16.5"/>)"
     R"(<sheetData/>)"
     R"(<pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/>)"
     R"(</worksheet>)"},
    {"xl/styles.xml",
     R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
     R"(<fonts count="1"><font><sz val="12"/><name val="新細明體"/><family val="1"/><charset val="136"/></font></fonts>)"
     R"(<fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>)"
     R"(<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>)"
     R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)"
     R"(<cellXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/></cellXfs>)"
     R"(<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles>)"
     R"(</styleSheet>)"},
};

// A <col> element as a range with its other attributes, so ranges can be split.
struct ColSpec {
    // Both ends count from 1 and are inclusive. They are kept apart from the other attributes so
    // that ownColumn() can split a range by copying the spec and changing two numbers.
    int min = 0;
    int max = 0;
    std::vector<std::pair<std::string, std::string>> attributes;

    // Null when the attribute is absent. The pointer reaches into `attributes` and must not be
    // kept across a set() that may add an entry.
    const std::string* get(std::string_view name) const {
        for (const auto& [k, v] : attributes) {
            if (k == name) {
                return &v;
            }
        }
        return nullptr;
    }
    // An existing attribute is changed in place, which keeps the order and avoids a repeated name,
    // something XML forbids within one element.
    void set(const std::string& name, const std::string& value) {
        for (auto& [k, v] : attributes) {
            if (k == name) {
                v = value;
                return;
            }
        }
        attributes.emplace_back(name, value);
    }
};

// A part of the package held as a tree. As long as `dirty` is false output() writes the bytes that
// were read, so a change to `doc` is lost unless the flag is set along with it.
struct XmlPart {
    std::string name;
    pugi::xml_document doc;
    bool dirty = false;
};

}  // namespace

// The state behind OoxmlWorkbook. It holds the package bytes next to the parsed trees and is kept
// on the heap, so the pugixml handles stored in it stay valid when the workbook object changes
// hands.
struct OoxmlWorkbook::Impl {
    // One tab of the workbook, in tab order. The handles below point into the trees of `workbook`
    // and `part` and own nothing.
    struct Sheet {
        QString name;
        pugi::xml_node entry;  // its <sheet> in xl/workbook.xml
        std::string partName;  // empty for a chart or dialog sheet
        // Null together with an empty partName; such a sheet can be selected and renamed but not
        // written to. Being on the heap, the tree stays where it is when the vector of sheets
        // grows.
        std::unique_ptr<XmlPart> part;
        pugi::xml_node sheetData;
        // The row elements by row number, in the same order as in sheetData. Inserting or removing
        // a row must update this map, or later insertions use a handle to a freed node.
        std::map<int, pugi::xml_node> rows;
        // The cell elements by row and then column. A row may have an empty inner map, so the
        // presence of a row key does not prove that it has cells.
        std::map<int, std::map<int, pugi::xml_node>> cells;
        // Sorted by first column. This list is the master copy: writeCols() rebuilds the <cols>
        // element from it, and a change here does not reach the file without that call.
        std::vector<ColSpec> cols;
        // Top left and bottom right corner of the merged ranges. copyRows() keeps it in step with
        // the mergeCells element, and fitColumns() reads it.
        std::vector<std::pair<CellRef, CellRef>> merged;
        // After setFont: the format of a new cell that neither its row nor its column
        // formats.
        std::optional<int> fontXf;
    };

    QString sourceName;                                       // for messages
    // Stays as it was read. Edits live in the trees, so output() can be run again after further
    // changes and still has the original bytes of the untouched parts.
    std::vector<std::pair<std::string, QByteArray>> entries;  // the package, in order
    // Names of entries that output() leaves out; finish() fills it with the calculation chain.
    std::set<std::string> dropped;
    XmlPart contentTypes;
    XmlPart rootRels;
    XmlPart workbook;
    XmlPart workbookRels;
    std::string workbookFolder;
    // Null when the package has no styles part; ensureStyles() then creates one before the first
    // font change.
    std::unique_ptr<XmlPart> styles;
    // The document properties, which repeat the sheet names. Null when the package has none or
    // they cannot be parsed, and then they are not updated.
    std::unique_ptr<XmlPart> app;
    // Texts of the shared string table by position, the number that a cell of type "s" holds. They
    // are read and not extended, since new text is written into the cell itself.
    std::vector<QString> sharedStrings;
    std::vector<Sheet> sheets;
    // Position in `sheets`, kept between 0 and the last sheet by loadPackage() and selectSheet().
    int active = 0;
    bool macros = false;
    // From format number, font name and size to the format made for them. Without it, setFont()
    // would add a new format for each cell instead of one for each format in use. The entries stay
    // valid because formats are appended and not removed.
    std::map<std::tuple<int, std::string, double>, int> fontXfCache;

    // --- loading ---

    const QByteArray* entry(const std::string& name) const {
        for (const auto& [n, data] : entries) {
            if (n == name) {
                return &data;
            }
        }
        return nullptr;
    }

    // Failures while reading a template go through here, so the message names the file as well as
    // the reason.
    Status bad(const QString& why) const {
        return Status::corruption(QStringLiteral("無法讀取範本檔：%1（%2）").arg(sourceName, why));
    }

    // Finds the entry and parses it into `part`. An absent entry and broken XML both end as a
    // corruption status that names the part.
    Status parse(XmlPart& part, const std::string& name) {
        const QByteArray* data = entry(name);
        if (!data) {
            return bad(QStringLiteral("缺少 %1").arg(fromUtf8(name.c_str())));
        }
        part.name = name;
        // load_buffer() works on a copy of its own, so the bytes in `entries` stay intact for
        // output().
        pugi::xml_parse_result r =
            part.doc.load_buffer(data->constData(), size_t(data->size()), kParseFlags);
        if (!r) {
            return bad(QStringLiteral("%1 的內容有誤：%2")
                           .arg(fromUtf8(name.c_str()), fromUtf8(r.description())));
        }
        return {};
    }

    struct Rel {
        std::string type;
        std::string target;
    };

    // The relationships of a part by Id, with targets resolved to entry names against `base`.
    // Where an Id occurs twice the later one counts.
    std::map<std::string, Rel> relationships(const XmlPart& rels, const std::string& base) const {
        std::map<std::string, Rel> out;
        for (pugi::xml_node r : children(rels.doc.document_element(), "Relationship")) {
            // An external target is an address outside the package; resolved like a part name it
            // would point to an entry that does not exist.
            if (std::string_view(r.attribute("TargetMode").value()) == "External") {
                continue;
            }
            out[r.attribute("Id").value()] = Rel{
                r.attribute("Type").value(), resolveTarget(base, r.attribute("Target").value())};
        }
        return out;
    }

    // The order matters: the root relationships name the workbook, the workbook's folder and
    // relationships name the other parts, and these are needed before the sheet list can be
    // matched with its files. Failure at a needed part ends the load; the document properties are
    // optional.
    Status loadPackage() {
        if (Status s = parse(contentTypes, "[Content_Types].xml"); !s.ok()) {
            return s;
        }
        if (Status s = parse(rootRels, "_rels/.rels"); !s.ok()) {
            return s;
        }
        std::string workbookName;
        std::string appName;
        // Part names are taken from the relationships and not assumed, because a package may keep
        // its workbook in another folder or under another name.
        for (const auto& [id, rel] : relationships(rootRels, "")) {
            if (endsWith(rel.type, kRelOfficeDocument)) {
                workbookName = rel.target;
            } else if (endsWith(rel.type, kRelExtendedProperties)) {
                appName = rel.target;
            }
        }
        if (workbookName.empty()) {
            return bad(QStringLiteral("不是活頁簿"));
        }
        if (Status s = parse(workbook, workbookName); !s.ok()) {
            return s;
        }
        if (localName(workbook.doc.document_element().name()) != "workbook") {
            return bad(QStringLiteral("不是活頁簿"));
        }
        workbookFolder = folderOf(workbookName);
        if (Status s = parse(workbookRels, relsPathOf(workbookName)); !s.ok()) {
            return s;
        }
        // Default and Override entries alike are examined, since either may carry the type. The
        // result decides between the suffixes xlsm and xlsx.
        for (pugi::xml_node n : contentTypes.doc.document_element().children()) {
            const std::string_view type = n.attribute("ContentType").value();
            if (type == kTypeMacroTemplate || type == kTypeMacroWorkbook) {
                macros = true;
            }
        }
        const auto rels = relationships(workbookRels, workbookFolder);
        for (const auto& [id, rel] : rels) {
            if (endsWith(rel.type, kRelStyles)) {
                styles = std::make_unique<XmlPart>();
                if (Status s = parse(*styles, rel.target); !s.ok()) {
                    return s;
                }
            } else if (endsWith(rel.type, kRelSharedStrings)) {
                // This tree is needed just for the loop below and is dropped afterwards. The part
                // itself passes through output() unchanged, so the numbers in existing cells stay
                // right.
                XmlPart sst;
                if (Status s = parse(sst, rel.target); !s.ok()) {
                    return s;
                }
                for (pugi::xml_node si : children(sst.doc.document_element(), "si")) {
                    sharedStrings.push_back(stringItemText(si));
                }
            }
        }
        if (!appName.empty() && entry(appName)) {
            app = std::make_unique<XmlPart>();
            if (!parse(*app, appName).ok()) {
                app.reset();  // the document properties are only kept up to date
            }
        }
        pugi::xml_node sheetList = child(workbook.doc.document_element(), "sheets");
        for (pugi::xml_node s : children(sheetList, "sheet")) {
            Sheet sheet;
            // The <sheet> entry holds the visible name and a relationship id, and the id leads to
            // the file. Chart and dialog sheets have another relationship type and keep an empty
            // `part`, but still take their place so that positions match the tabs.
            sheet.name = fromUtf8(s.attribute("name").value());
            sheet.entry = s;
            auto it = rels.find(prefixedAttribute(s, "id").value());
            if (it != rels.end() && endsWith(it->second.type, kRelWorksheet)) {
                sheet.partName = it->second.target;
                sheet.part = std::make_unique<XmlPart>();
                if (Status st = parse(*sheet.part, sheet.partName); !st.ok()) {
                    return st;
                }
                if (Status st = indexSheet(sheet); !st.ok()) {
                    return st;
                }
            }
            sheets.push_back(std::move(sheet));
        }
        if (sheets.empty()) {
            return bad(QStringLiteral("沒有工作表"));
        }
        pugi::xml_node view =
            child(child(workbook.doc.document_element(), "bookViews"), "workbookView");
        // The stored tab number may be absent or too large. With three sheets, 7 becomes 2, so
        // current() has a sheet to return from the start.
        active = std::clamp(view.attribute("activeTab").as_int(0), 0, int(sheets.size()) - 1);
        return {};
    }

    // Joins the plain text of a string item with that of its formatted runs. Phonetic guides sit
    // in elements of another name and are left out, as they are not part of the cell's text.
    static QString stringItemText(pugi::xml_node si) {
        QString out;
        for (pugi::xml_node n : si.children()) {
            const std::string_view ln = localName(n.name());
            if (ln == "t") {
                out += fromUtf8(n.text().get());
            } else if (ln == "r") {
                out += fromUtf8(child(n, "t").text().get());
            }
        }
        return out;
    }

    // Gives every row and cell its explicit address (the format lets them be implied
    // by position) and indexes them.
    Status indexSheet(Sheet& sheet) {
        // The tree changes here but the part is not marked dirty: adding implied addresses does
        // not alter the meaning, and a sheet that is not edited is still written with its original
        // bytes.
        pugi::xml_node root = sheet.part->doc.document_element();
        sheet.sheetData = child(root, "sheetData");
        if (!sheet.sheetData) {
            return bad(QStringLiteral("工作表「%1」沒有儲存格資料").arg(sheet.name));
        }
        int implicitRow = 0;
        for (pugi::xml_node row : children(sheet.sheetData, "row")) {
            // A row without a number follows the one before it: after row 4 it is row 5. The same
            // holds below for a cell without an address, which after column C stands in D.
            int r = row.attribute("r").as_int(0);
            r = r > 0 ? r : implicitRow + 1;
            // Row numbers must rise. A repeated or falling number would break the order of the map
            // against that of the elements, on which insertions and the pairing of cells in
            // copyRows() depend.
            if (r <= implicitRow || r > kMaxRows) {
                return bad(QStringLiteral("工作表「%1」的列次序有誤").arg(sheet.name));
            }
            implicitRow = r;
            attr(row, "r").set_value(r);
            sheet.rows[r] = row;
            int implicitColumn = 0;
            for (pugi::xml_node c : children(row, "c")) {
                int column = implicitColumn + 1;
                if (pugi::xml_attribute ref = c.attribute("r")) {
                    Result<CellRef> parsed = parseCellName(fromUtf8(ref.value()));
                    // A cell that names a row other than the one it lies in makes the file
                    // unusable, since index and address would disagree.
                    if (!parsed || parsed->row != r) {
                        return bad(QStringLiteral("工作表「%1」的儲存格位置有誤").arg(sheet.name));
                    }
                    column = parsed->column;
                }
                // Columns must rise within the row for the same reason; this also catches a column
                // that occurs twice.
                if (column <= implicitColumn) {
                    return bad(QStringLiteral("工作表「%1」的儲存格次序有誤").arg(sheet.name));
                }
                implicitColumn = column;
                attr(c, "r").set_value(utf8(cellName(r, column)).c_str());
                sheet.cells[r][column] = c;
            }
        }
        for (pugi::xml_node col : children(child(root, "cols"), "col")) {
            ColSpec spec;
            for (pugi::xml_attribute a = col.first_attribute(); a; a = a.next_attribute()) {
                const std::string_view n(a.name());
                if (n == "min") {
                    spec.min = a.as_int();
                } else if (n == "max") {
                    spec.max = a.as_int();
                } else {
                    spec.attributes.emplace_back(a.name(), a.value());
                }
            }
            // Ranges that are empty or start below 1 are not taken into the list, so ownColumn()
            // can rely on max being at least min.
            if (spec.min >= 1 && spec.max >= spec.min) {
                sheet.cols.push_back(std::move(spec));
            }
        }
        std::sort(sheet.cols.begin(), sheet.cols.end(),
                  [](const ColSpec& a, const ColSpec& b) { return a.min < b.min; });
        for (pugi::xml_node m : children(child(root, "mergeCells"), "mergeCell")) {
            const QString ref = fromUtf8(m.attribute("ref").value());
            // A reference without a colon gives a single piece, and then first and last are the
            // same cell. References that do not parse stay in the XML but are not indexed.
            const QStringList ends = ref.split(u':');
            Result<CellRef> a = parseCellName(ends.value(0));
            Result<CellRef> b = parseCellName(ends.value(ends.size() - 1));
            if (a && b) {
                sheet.merged.emplace_back(*a, *b);
            }
        }
        return {};
    }

    // --- cells ---

    Sheet& current() { return sheets[size_t(active)]; }

    // The methods that edit cells, rows or columns call this first, as they go on to use `part`
    // without testing it again.
    Status needWorksheet() {
        if (!current().part) {
            return Status::unsupported(
                QStringLiteral("「%1」不是可寫入儲存格的工作表").arg(current().name));
        }
        return {};
    }

    // The result points into sheet.cols and must not be kept across ownColumn(), which inserts
    // into and erases from that vector. Null means that the column has no <col> of its own.
    const ColSpec* columnSpec(const Sheet& sheet, int column) const {
        for (const ColSpec& c : sheet.cols) {
            if (c.min <= column && column <= c.max) {
                return &c;
            }
        }
        return nullptr;
    }

    // Finds the cell or creates it, with its row if need be, in the right place of tree and index.
    // The caller has to check the position first. A new cell has an address and perhaps a format
    // but no content.
    pugi::xml_node cellNode(Sheet& sheet, int row, int column) {
        auto& rowCells = sheet.cells[row];
        if (auto it = rowCells.find(column); it != rowCells.end()) {
            return it->second;
        }
        pugi::xml_node rowNode;
        if (auto it = sheet.rows.find(row); it != sheet.rows.end()) {
            rowNode = it->second;
        } else {
            // The row is not in the map, so upper_bound gives the next row below. With rows 3 and
            // 8 present, row 5 goes in front of row 8; past the last row it is appended.
            auto next = sheet.rows.upper_bound(row);
            rowNode = insertBefore(sheet.sheetData, "row",
                                   next == sheet.rows.end() ? pugi::xml_node() : next->second);
            rowNode.append_attribute("r").set_value(row);
            sheet.rows[row] = rowNode;
        }
        // `spans` states which columns the row uses. The new cell may lie outside it, and as the
        // attribute is optional it is simply removed.
        rowNode.remove_attribute("spans");
        // Cells have to stand in column order, so the new one goes before the next cell to its
        // right, or to the end of the row.
        auto next = rowCells.upper_bound(column);
        pugi::xml_node c =
            insertBefore(rowNode, "c", next == rowCells.end() ? pugi::xml_node() : next->second);
        c.append_attribute("r").set_value(utf8(cellName(row, column)).c_str());
        // A new cell takes the format of its row, else of its column, as when typed.
        std::optional<std::string> style;
        if (rowNode.attribute("customFormat").as_bool() && rowNode.attribute("s")) {
            style = rowNode.attribute("s").value();
        } else if (const ColSpec* spec = columnSpec(sheet, column); spec && spec->get("style")) {
            style = *spec->get("style");
        } else if (sheet.fontXf) {
            style = std::to_string(*sheet.fontXf);
        }
        // Format 0 is what a cell without an `s` attribute has anyway, so it is not written out.
        if (style && *style != "0") {
            c.append_attribute("s").set_value(style->c_str());
        }
        rowCells[column] = c;
        return c;
    }

    // Empties the cell's content, keeping its address and format.
    static void clearContent(pugi::xml_node c) {
        // The type goes along with the value. Left behind, a "t" of "s" would make the next number
        // written be read as a position in the shared strings.
        c.remove_attribute("t");
        for (pugi::xml_node n = c.first_child(); n;) {
            // The next sibling is fetched before the removal, because a removed node can no longer
            // lead to it.
            pugi::xml_node next = n.next_sibling();
            const std::string_view ln = localName(n.name());
            if (ln == "v" || ln == "f" || ln == "is") {
                c.remove_child(n);
            }
            n = next;
        }
    }

    Status checkCell(int row, int column) const {
        if (!onSheet(row, column)) {
            return Status::invalidArgument(
                QStringLiteral("儲存格超出工作表：第 %1 列第 %2 欄").arg(row).arg(column));
        }
        return {};
    }

    // The number a cell holds (a number or a formula's numeric value), if any.
    static std::optional<double> numberOf(pugi::xml_node c) {
        // An absent type means number. Texts, booleans and errors give no number, which matches
        // how SUM passes over such cells in a range.
        const std::string_view t = c.attribute("t").value();
        if (!(t.empty() || t == "n")) {
            return std::nullopt;
        }
        pugi::xml_node v = child(c, "v");
        if (!v) {
            return std::nullopt;
        }
        bool ok = false;
        const double d = QString::fromUtf8(v.text().get()).toDouble(&ok);
        return ok ? std::optional<double>(d) : std::nullopt;
    }

    // The text a cell shows, by type, for measuring in fitColumns(). A cell without a value gives
    // an empty string.
    QString displayText(pugi::xml_node c) const {
        const std::string_view t = c.attribute("t").value();
        if (t == "inlineStr") {
            return stringItemText(child(c, "is"));
        }
        const char* v = child(c, "v").text().get();
        if (t == "s") {
            const int i = QString::fromUtf8(v).toInt();
            // A number past the end of the table gives an empty text instead of reading outside
            // the vector.
            return i >= 0 && size_t(i) < sharedStrings.size() ? sharedStrings[size_t(i)]
                                                              : QString();
        }
        if (t == "b") {
            return std::string_view(v) == "1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        }
        if (t == "str" || t == "e") {
            return fromUtf8(v);
        }
        if (std::optional<double> d = numberOf(c)) {
            // General format shows about ten significant digits.
            return QString::number(*d, 'g', 10);
        }
        return {};
    }

    // --- styles ---

    pugi::xml_node stylesRoot() {
        return styles ? styles->doc.document_element() : pugi::xml_node();
    }

    // The count is optional in the format, so it is corrected where present and not added where
    // absent.
    static void updateCount(pugi::xml_node list, std::string_view item) {
        if (pugi::xml_attribute count = list.attribute("count")) {
            count.set_value(unsigned(children(list, item).size()));
        }
    }

    // A workbook without a styles part gets the minimal one, so fonts can be set.
    void ensureStyles() {
        if (styles) {
            return;
        }
        // A part exists for other programs when three things agree: the file, a relationship from
        // the workbook and a content type. All three are made here, and output() adds the file
        // because `entries` has none by that name.
        styles = std::make_unique<XmlPart>();
        styles->name = workbookFolder + "styles.xml";
        const char* xml = nullptr;
        // The minimal styles are those of the blank workbook, taken from the table above so that
        // there is one copy of them.
        for (const SkeletonEntry& e : kBlankWorkbook) {
            if (std::string_view(e.name) == "xl/styles.xml") {
                xml = e.xml;
            }
        }
        styles->doc.load_string(xml, kParseFlags);
        styles->dirty = true;
        pugi::xml_node rel = appendChild(workbookRels.doc.document_element(), "Relationship");
        std::string id = "rIdStyles";
        rel.append_attribute("Id").set_value(id.c_str());
        rel.append_attribute("Type").set_value(kRelTypeStylesFull);
        // The leading slash makes the target absolute, so it holds whatever folder the workbook
        // lies in. Content types need the same form for the part name.
        rel.append_attribute("Target").set_value(("/" + styles->name).c_str());
        workbookRels.dirty = true;
        pugi::xml_node ov = appendChild(contentTypes.doc.document_element(), "Override");
        ov.append_attribute("PartName").set_value(("/" + styles->name).c_str());
        ov.append_attribute("ContentType").set_value(kTypeStyles);
        contentTypes.dirty = true;
    }

    // The cell format that is format `xf` with the font replaced by name and size.
    int withFont(int xf, const std::string& name, double size) {
        // Font and format are added at the end and existing ones are not altered. Formats are
        // referred to by position and shared between cells, so changing one in place would change
        // cells on other sheets too.
        const auto key = std::make_tuple(xf, name, size);
        if (auto it = fontXfCache.find(key); it != fontXfCache.end()) {
            return it->second;
        }
        pugi::xml_node root = stylesRoot();
        pugi::xml_node fonts = child(root, "fonts");
        pugi::xml_node cellXfs = child(root, "cellXfs");
        if (!fonts) {
            // Number formats are the element that may stand before the fonts. They are left out of
            // the list, so when nothing listed follows, appending still puts the fonts behind
            // them.
            fonts = insertBefore(
                root, "fonts",
                firstOf(root, {"fills", "borders", "cellStyleXfs", "cellXfs", "cellStyles", "dxfs",
                               "tableStyles", "colors", "extLst"}));
        }
        if (!cellXfs) {
            cellXfs = insertBefore(
                root, "cellXfs",
                firstOf(root, {"cellStyles", "dxfs", "tableStyles", "colors", "extLst"}));
        }
        std::vector<pugi::xml_node> xfs = children(cellXfs, "xf");
        // With no formats at all a plain one is made first. It takes position 0, the one that
        // cells without a format refer to, and gives the new format something to copy.
        if (xfs.empty()) {
            pugi::xml_node x = appendChild(cellXfs, "xf");
            for (const char* a : {"numFmtId", "fontId", "fillId", "borderId", "xfId"}) {
                x.append_attribute(a).set_value(0);
            }
            xfs.push_back(x);
        }
        // A number outside the list falls back to the first format, so a cell with a wrong format
        // number still gets the font.
        pugi::xml_node base = xf >= 0 && size_t(xf) < xfs.size() ? xfs[size_t(xf)] : xfs[0];
        std::vector<pugi::xml_node> fontList = children(fonts, "font");
        const int fontId = base.attribute("fontId").as_int(0);
        // The font is copied from the one in use, so bold, italics, colour and the like stay and
        // just name and size are replaced below.
        pugi::xml_node font = fontId >= 0 && size_t(fontId) < fontList.size()
                                  ? fonts.append_copy(fontList[size_t(fontId)])
                                  : appendChild(fonts, "font");
        // A theme font follows the theme's name; the font chosen here must not.
        if (pugi::xml_node scheme = child(font, "scheme")) {
            font.remove_child(scheme);
        }
        pugi::xml_node sz = child(font, "sz");
        pugi::xml_node nm = child(font, "name");
        if (!sz) {
            // The size goes in front of the colour and the name, as in the files spreadsheet
            // programs write; attributes such as bold stay before it.
            sz = insertBefore(font, "sz", firstOf(font, {"color", "name", "family", "charset"}));
        }
        if (!nm) {
            nm = insertBefore(font, "name", firstOf(font, {"family", "charset", "scheme"}));
        }
        attr(sz, "val").set_value(utf8(numberValue(size)).c_str());
        attr(nm, "val").set_value(name.c_str());
        // Positions count from 0 and the new font is last: with three fonts before, the list now
        // holds four and the new one is number 3. The new format is numbered the same way below.
        const int newFont = int(children(fonts, "font").size()) - 1;
        // Fill, border, alignment and number format come along with the copy. applyFont tells the
        // program to use the font of this format instead of that of the named style behind it.
        pugi::xml_node copy = cellXfs.append_copy(base);
        attr(copy, "fontId").set_value(newFont);
        attr(copy, "applyFont").set_value(1);
        const int newXf = int(children(cellXfs, "xf").size()) - 1;
        updateCount(fonts, "font");
        updateCount(cellXfs, "xf");
        styles->dirty = true;
        fontXfCache[key] = newXf;
        return newXf;
    }

    // The result is greater than zero in all cases: 11 stands in when format, font or size cannot
    // be found. fitColumns() divides by it.
    double fontSizeOf(int xf) {
        pugi::xml_node root = stylesRoot();
        std::vector<pugi::xml_node> xfs = children(child(root, "cellXfs"), "xf");
        std::vector<pugi::xml_node> fonts = children(child(root, "fonts"), "font");
        const int fontId =
            xf >= 0 && size_t(xf) < xfs.size() ? xfs[size_t(xf)].attribute("fontId").as_int(0) : 0;
        if (fontId < 0 || size_t(fontId) >= fonts.size()) {
            return 11;
        }
        const double sz = child(fonts[size_t(fontId)], "sz").attribute("val").as_double(0);
        return sz > 0 ? sz : 11;
    }

    // --- columns ---

    void writeCols(Sheet& sheet) {
        // Replaces the <cols> element with the current list. The old children are removed first,
        // so calling this repeatedly does not pile up columns.
        pugi::xml_node root = sheet.part->doc.document_element();
        pugi::xml_node cols = child(root, "cols");
        if (!cols) {
            // The column definitions have to stand before the cell data, so a new element is
            // placed directly in front of sheetData.
            cols = insertBefore(root, "cols", sheet.sheetData);
        }
        while (pugi::xml_node c = cols.first_child()) {
            cols.remove_child(c);
        }
        for (const ColSpec& spec : sheet.cols) {
            pugi::xml_node c = appendChild(cols, "col");
            c.append_attribute("min").set_value(spec.min);
            c.append_attribute("max").set_value(spec.max);
            for (const auto& [k, v] : spec.attributes) {
                c.append_attribute(k.c_str()).set_value(v.c_str());
            }
        }
        // The format does not allow an empty <cols>, so the element is removed again when there is
        // nothing to put in it.
        if (sheet.cols.empty()) {
            root.remove_child(cols);
        }
        sheet.part->dirty = true;
    }

    // The <col> of exactly this column, split out of a wider range when needed.
    ColSpec& ownColumn(Sheet& sheet, int column) {
        // The reference returned points into sheet.cols and is invalid after the next call, which
        // may insert or erase. Finish with one column before asking for the next.
        for (size_t i = 0; i < sheet.cols.size(); ++i) {
            ColSpec& spec = sheet.cols[i];
            if (spec.min <= column && column <= spec.max) {
                if (spec.min == spec.max) {
                    return spec;
                }
                // Copies are taken because `spec` refers to an element that is erased below. For
                // column 3 in a range 2 to 5 they become 2 to 2, 3 to 3 and 4 to 5, with the same
                // width and style.
                ColSpec before = spec;
                ColSpec own = spec;
                ColSpec after = spec;
                before.max = column - 1;
                own.min = own.max = column;
                after.min = column + 1;
                std::vector<ColSpec> parts;
                // At an edge of the range one side is empty and left out: column 2 of 2 to 5 gives
                // "before" the range 2 to 1, so just 2 to 2 and 4 to 5 remain.
                if (before.max >= before.min) {
                    parts.push_back(before);
                }
                parts.push_back(own);
                if (after.max >= after.min) {
                    parts.push_back(after);
                }
                sheet.cols.erase(sheet.cols.begin() + long(i));
                sheet.cols.insert(sheet.cols.begin() + long(i), parts.begin(), parts.end());
                // The insertion may have moved the vector's memory, so the entry is looked up
                // afresh.
                return *std::find_if(sheet.cols.begin(), sheet.cols.end(),
                                     [&](const ColSpec& c) { return c.min == column; });
            }
        }
        // No range covers the column. The new entry goes before the first range that starts
        // further right, which keeps the list sorted.
        auto pos = std::find_if(sheet.cols.begin(), sheet.cols.end(),
                                [&](const ColSpec& c) { return c.min > column; });
        ColSpec fresh;
        fresh.min = fresh.max = column;
        return *sheet.cols.insert(pos, fresh);
    }

    // --- sheet names inside formulas ---

    static QString quoteSheet(const QString& name) {
        // An apostrophe inside a quoted sheet name is doubled: Q1's becomes 'Q1''s'.
        QString q = name;
        q.replace(u'\'', QStringLiteral("''"));
        return u'\'' + q + u'\'';
    }

    // The formula with every reference to sheet `from` pointed at sheet `to`.
    static QString renameInFormula(const QString& f, const QString& from, const QString& to) {
        // Unquoted names are read as whole runs of these characters. That way "MyData!A1" is not
        // taken for a reference to a sheet "Data", and a cell address such as A1 is copied through
        // as one piece.
        auto nameChar = [](QChar ch) {
            return ch.isLetterOrNumber() || ch == u'_' || ch == u'.' || ch.unicode() > 127;
        };
        QString out;
        qsizetype i = 0;
        while (i < f.size()) {
            const QChar ch = f[i];
            if (ch == u'"') {
                qsizetype j = i + 1;
                // A text literal is copied unchanged, even if it contains something like Data!A1.
                // Inside it a doubled quote stands for one quote character and is stepped over as
                // a pair, so the loop stops at the closing quote, or at the end of an unclosed
                // text.
                while (j < f.size() && !(f[j] == u'"' && !(j + 1 < f.size() && f[j + 1] == u'"'))) {
                    j += f[j] == u'"' ? 2 : 1;
                }
                j = std::min(j + 1, f.size());
                out += f.mid(i, j - i);
                i = j;
                continue;
            }
            // In [1]Data!A1 the sheet belongs to another workbook, which the bracket in front
            // shows, so it keeps its name. In the quoted form the bracket is inside the quotes and
            // the name therefore differs from `from`.
            const bool external = i > 0 && f[i - 1] == u']';
            // `name` collects the sheet name with doubled apostrophes undone, so it can be
            // compared with the plain name. `end` is the position after the closing apostrophe.
            if (ch == u'\'') {
                qsizetype j = i + 1;
                QString name;
                while (j < f.size()) {
                    if (f[j] == u'\'') {
                        if (j + 1 < f.size() && f[j + 1] == u'\'') {
                            name += u'\'';
                            j += 2;
                            continue;
                        }
                        break;
                    }
                    name += f[j++];
                }
                const qsizetype end = std::min(j + 1, f.size());
                // What makes a name a sheet name is the exclamation mark after it. The comparison
                // ignores case, as sheet names do in spreadsheet programs.
                if (!external && end < f.size() && f[end] == u'!' &&
                    name.compare(from, Qt::CaseInsensitive) == 0) {
                    out += quoteSheet(to);
                } else {
                    out += f.mid(i, end - i);
                }
                i = end;
                continue;
            }
            if (nameChar(ch) && (i == 0 || !nameChar(f[i - 1]))) {
                qsizetype j = i;
                while (j < f.size() && nameChar(f[j])) {
                    ++j;
                }
                const QString name = f.mid(i, j - i);
                if (!external && j < f.size() && f[j] == u'!' &&
                    name.compare(from, Qt::CaseInsensitive) == 0) {
                    // The new name is written in quotes whether it needs them or not, which is
                    // valid for any name: SUM(Data!A1) renamed to 三月 gives SUM('三月'!A1).
                    out += quoteSheet(to);
                } else {
                    out += name;
                }
                i = j;
                continue;
            }
            out += ch;
            ++i;
        }
        return out;
    }

    static void renameInTree(pugi::xml_node root, const QString& from, const QString& to,
                             bool& changed) {
        struct Walker : pugi::xml_tree_walker {
            const QString& from;
            const QString& to;
            bool& changed;
            Walker(const QString& f, const QString& t, bool& c) : from(f), to(t), changed(c) {}
            bool for_each(pugi::xml_node& n) override {
                // Cell formulas, defined names such as print areas, and the formulas of
                // conditional formats and data validation use these elements. Names are compared
                // without prefix, so those in extension blocks are found as well.
                const std::string_view ln = localName(n.name());
                if (n.type() == pugi::node_element &&
                    (ln == "f" || ln == "definedName" || ln == "formula" || ln == "formula1" ||
                     ln == "formula2")) {
                    const QString old = fromUtf8(n.text().get());
                    // A formula without an exclamation mark names no sheet and needs no scan.
                    if (old.contains(u'!')) {
                        const QString now = renameInFormula(old, from, to);
                        if (now != old) {
                            n.text().set(utf8(now).c_str());
                            changed = true;
                        }
                    }
                }
                // Returning false would end the walk through the tree at this node.
                return true;
            }
        } walker(from, to, changed);
        root.traverse(walker);
    }

    // --- saving ---

    void finish() {
        // Brings the workbook-wide parts into the state to be saved. It changes the trees and has
        // to run before output(). Running it again for a second save does no harm, as each step
        // sets a value or removes something that is then gone.
        pugi::xml_node wb = workbook.doc.document_element();
        // The workbook opens on the sheet last selected, and only that sheet is
        // selected: several selected tabs would group the sheets for the person.
        pugi::xml_node views = child(wb, "bookViews");
        if (!views) {
            views = insertBefore(wb, "bookViews", child(wb, "sheets"));
        }
        pugi::xml_node view = child(views, "workbookView");
        if (!view) {
            view = appendChild(views, "workbookView");
        }
        attr(view, "activeTab").set_value(active);
        // firstSheet is the leftmost visible tab. If it lay to the right of the active one, the
        // selected tab would be scrolled out of view.
        if (view.attribute("firstSheet").as_int(0) > active) {
            view.attribute("firstSheet").set_value(active);
        }
        workbook.dirty = true;
        for (size_t i = 0; i < sheets.size(); ++i) {
            Sheet& s = sheets[i];
            if (!s.part) {
                continue;
            }
            for (pugi::xml_node sv :
                 children(child(s.part->doc.document_element(), "sheetViews"), "sheetView")) {
                const bool selected = int(i) == active;
                // The part is touched only where the state differs, so sheets that nobody edited
                // keep their original bytes.
                if (sv.attribute("tabSelected").as_bool() != selected) {
                    if (selected) {
                        attr(sv, "tabSelected").set_value(1);
                    } else {
                        sv.remove_attribute("tabSelected");
                    }
                    s.part->dirty = true;
                }
            }
            if (s.part->dirty) {
                updateDimension(s);
            }
        }
        // Formulas written here have no cached chain; programs recompute on load.
        pugi::xml_node calcPr = child(wb, "calcPr");
        if (!calcPr) {
            calcPr = insertBefore(wb, "calcPr",
                                  firstOf(wb, {"oleSize", "customWorkbookViews", "pivotCaches",
                                               "smartTagPr", "smartTagTypes", "webPublishing",
                                               "fileRecoveryPr", "webPublishObjects", "extLst"}));
        }
        attr(calcPr, "fullCalcOnLoad").set_value(1);
        pugi::xml_node relsRoot = workbookRels.doc.document_element();
        for (pugi::xml_node r : children(relsRoot, "Relationship")) {
            if (endsWith(r.attribute("Type").value(), kRelCalcChain)) {
                // The calculation chain lists the cells with formulas and goes stale once formulas
                // are added or rows replaced. File, relationship and content type are removed
                // together, as a leftover reference to an absent part can make the package count
                // as damaged. Programs build the chain anew.
                const std::string target =
                    resolveTarget(workbookFolder, r.attribute("Target").value());
                dropped.insert(target);
                relsRoot.remove_child(r);
                workbookRels.dirty = true;
                for (pugi::xml_node o : children(contentTypes.doc.document_element(), "Override")) {
                    if (std::string_view(o.attribute("PartName").value()) == "/" + target) {
                        contentTypes.doc.document_element().remove_child(o);
                    }
                }
            }
        }
        // A template becomes a workbook.
        for (pugi::xml_node n : contentTypes.doc.document_element().children()) {
            pugi::xml_attribute type = n.attribute("ContentType");
            if (std::string_view(type.value()) == kTypeTemplate) {
                type.set_value(kTypeWorkbook);
            } else if (std::string_view(type.value()) == kTypeMacroTemplate) {
                type.set_value(kTypeMacroWorkbook);
            }
        }
        contentTypes.dirty = true;
    }

    static void updateDimension(Sheet& s) {
        // A sheet without the element gets none, as it is optional.
        pugi::xml_node dim = child(s.part->doc.document_element(), "dimension");
        if (!dim) {
            return;
        }
        // Rows and columns start at 1, so 0 can mean that no cell has been seen yet.
        int top = 0, left = 0, bottom = 0, right = 0;
        for (const auto& [r, cells] : s.cells) {
            for (const auto& [c, node] : cells) {
                top = top ? std::min(top, r) : r;
                bottom = std::max(bottom, r);
                left = left ? std::min(left, c) : c;
                right = std::max(right, c);
            }
        }
        // Cells in B2 and D7 give "B2:D7", a single cell gives its address alone, and a sheet
        // without cells gives "A1".
        const QString ref = top == 0 ? QStringLiteral("A1")
                            : (top == bottom && left == right)
                                ? cellName(top, left)
                                : cellName(top, left) + u':' + cellName(bottom, right);
        attr(dim, "ref").set_value(utf8(ref).c_str());
    }

    // The package as it is to be written: every entry, the edited parts serialized.
    std::vector<std::pair<std::string, QByteArray>> output() {
        std::map<std::string, const XmlPart*> edited;
        auto note = [&](const XmlPart* p) {
            // A null pointer stands for an optional part or a chart sheet and is passed over.
            if (p && p->dirty) {
                edited[p->name] = p;
            }
        };
        note(&contentTypes);
        note(&workbook);
        note(&workbookRels);
        note(styles.get());
        note(app.get());
        for (const Sheet& s : sheets) {
            note(s.part.get());
        }
        std::vector<std::pair<std::string, QByteArray>> out;
        std::set<std::string> written;
        for (const auto& [name, data] : entries) {
            if (dropped.count(name)) {
                continue;
            }
            // Entries keep the order in which they were read, with an edited part taking the place
            // of its old bytes.
            auto it = edited.find(name);
            out.emplace_back(name, it == edited.end() ? data : serialize(it->second->doc));
            written.insert(name);
        }
        for (const auto& [name, part] : edited) {
            // What is left are parts made after loading, such as the styles from ensureStyles();
            // they have no entry to replace and go to the end.
            if (!written.count(name)) {
                out.emplace_back(name, serialize(part->doc));
            }
        }
        return out;
    }
};

// load() and blank() call this after loadPackage() has filled the Impl.
OoxmlWorkbook::OoxmlWorkbook(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}
// Defined here because destroying the pointer needs the complete Impl, which is known in this
// source alone.
OoxmlWorkbook::~OoxmlWorkbook() = default;

Result<std::unique_ptr<OoxmlWorkbook>> OoxmlWorkbook::load(const QString& path) {
    auto impl = std::make_unique<Impl>();
    impl->sourceName = path;
    const QFileInfo info(path);
    if (!info.isFile()) {
        return Status::notFound(QStringLiteral("找不到範本檔：%1").arg(path));
    }
    int error = 0;
    // Opened for reading only, and later discarded instead of closed, so the template file is not
    // written.
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!zip) {
        return impl->bad(error == ZIP_ER_NOZIP || error == ZIP_ER_INCONS
                             ? QStringLiteral("不是 Office Open XML 活頁簿")
                             : QStringLiteral("無法開啟"));
    }
    // Releases the archive on the early returns below as well as at the normal end. The contents
    // have been copied into `entries` by then.
    struct Closer {
        zip_t* z;
        ~Closer() { zip_discard(z); }
    } closer{zip};
    const zip_int64_t n = zip_get_num_entries(zip, 0);
    if (n < 0 || n > kMaxEntries) {
        return impl->bad(QStringLiteral("檔案內容過多"));
    }
    zip_uint64_t total = 0;
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // The fields of the stat structure have a meaning only when their bit in `valid` is set,
        // so name and size are tested before use.
        if (zip_stat_index(zip, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
            !(st.valid & ZIP_STAT_SIZE)) {
            return impl->bad(QStringLiteral("壓縮內容有誤"));
        }
        const std::string name = st.name;
        // Names ending in a slash are folders, which carry no data.
        if (name.empty() || name.back() == '/') {
            continue;
        }
        total += st.size;
        // The entry is tested as well as the sum: an absurdly large stated size could make the sum
        // wrap round, but it fails the first comparison.
        if (st.size > kMaxEntryBytes || total > kMaxTotalBytes) {
            return impl->bad(QStringLiteral("檔案內容過大"));
        }
        QByteArray data(qsizetype(st.size), Qt::Uninitialized);
        zip_file_t* f = zip_fopen_index(zip, zip_uint64_t(i), 0);
        if (!f) {
            return impl->bad(QStringLiteral("無法讀取 %1").arg(fromUtf8(name.c_str())));
        }
        const zip_int64_t got = st.size ? zip_fread(f, data.data(), st.size) : 0;
        zip_fclose(f);
        // The buffer was allocated without being cleared, so a short read must not pass: the rest
        // of it would hold leftover memory. It also shows that the stated size was wrong.
        if (got < 0 || zip_uint64_t(got) != st.size) {
            return impl->bad(QStringLiteral("無法讀取 %1").arg(fromUtf8(name.c_str())));
        }
        impl->entries.emplace_back(name, std::move(data));
    }
    if (Status s = impl->loadPackage(); !s.ok()) {
        return s;
    }
    return std::unique_ptr<OoxmlWorkbook>(new OoxmlWorkbook(std::move(impl)));
}

std::unique_ptr<OoxmlWorkbook> OoxmlWorkbook::blank() {
    auto impl = std::make_unique<Impl>();
    impl->sourceName = QStringLiteral("(空白活頁簿)");
    for (const SkeletonEntry& e : kBlankWorkbook) {
        impl->entries.emplace_back(e.name, QByteArray(e.xml));
    }
    // The skeleton is fixed at build time, so a failure here means that the table above was edited
    // wrongly; debug builds stop at it.
    Status s = impl->loadPackage();
    Q_ASSERT(s.ok());
    (void)s;
    return std::unique_ptr<OoxmlWorkbook>(new OoxmlWorkbook(std::move(impl)));
}

QStringList OoxmlWorkbook::sheetNames() const {
    QStringList out;
    for (const Impl::Sheet& s : d->sheets) {
        out << s.name;
    }
    return out;
}

int OoxmlWorkbook::activeSheet() const {
    return d->active;
}

QString OoxmlWorkbook::fileSuffix() const {
    return d->macros ? QStringLiteral("xlsm") : QStringLiteral("xlsx");
}

Status OoxmlWorkbook::selectSheet(const QString& name) {
    const int i = findSheet(sheetNames(), name);
    if (i < 0) {
        return Status::notFound(
            QStringLiteral("範本檔 %1 中找不到工作表「%2」").arg(d->sourceName, name));
    }
    d->active = i;
    return {};
}

Status OoxmlWorkbook::renameSheet(const QString& newName) {
    // Checked before anything changes, so a refused name leaves the workbook as it was.
    if (Status s = checkSheetName(sheetNames(), d->active, newName); !s.ok()) {
        return s;
    }
    Impl::Sheet& sheet = d->current();
    // A copy, as sheet.name is overwritten below while the old name is still needed to find the
    // references.
    const QString old = sheet.name;
    if (old == newName) {
        return {};
    }
    attr(sheet.entry, "name").set_value(utf8(newName).c_str());
    sheet.name = newName;
    d->workbook.dirty = true;
    // Print areas, print titles and formulas name sheets; they follow the new name.
    bool changed = false;
    Impl::renameInTree(d->workbook.doc.document_element(), old, newName, changed);
    // Formulas on the other sheets can refer to the renamed one too, so all worksheets are walked.
    // Those without such a reference are not marked dirty by it.
    for (Impl::Sheet& s : d->sheets) {
        if (s.part) {
            bool sheetChanged = false;
            Impl::renameInTree(s.part->doc.document_element(), old, newName, sheetChanged);
            s.part->dirty = s.part->dirty || sheetChanged;
        }
    }
    if (d->app) {
        struct Walker : pugi::xml_tree_walker {
            std::string from, to;
            bool changed = false;
            bool for_each(pugi::xml_node& n) override {
                // The text has to equal the old name in full, case included. The list also holds
                // other entries, such as headings, which must not be altered by a partial match.
                if (n.type() == pugi::node_element && localName(n.name()) == "lpstr" &&
                    from == n.text().get()) {
                    n.text().set(to.c_str());
                    changed = true;
                }
                return true;
            }
        } walker;
        walker.from = utf8(old);
        walker.to = utf8(newName);
        d->app->doc.document_element().traverse(walker);
        d->app->dirty = d->app->dirty || walker.changed;
    }
    return {};
}

Status OoxmlWorkbook::writeText(int row, int column, const QString& text) {
    if (Status s = d->needWorksheet(); !s.ok()) {
        return s;
    }
    if (Status s = d->checkCell(row, column); !s.ok()) {
        return s;
    }
    // The limit of spreadsheet programs for one cell, counted in UTF-16 units as QString does. A
    // character beyond U+FFFF counts as two.
    if (text.size() > 32767) {
        return Status::invalidArgument(
            QStringLiteral("儲存格 %1 的文字超過 32767 字").arg(cellName(row, column)));
    }
    Impl::Sheet& sheet = d->current();
    // The checks come before this line because cellNode() may add a row and a cell; a refused
    // write leaves no empty cell behind.
    pugi::xml_node c = d->cellNode(sheet, row, column);
    Impl::clearContent(c);
    // The text is stored in the cell itself, so the shared string table need not be extended and
    // kept in step.
    c.append_attribute("t").set_value("inlineStr");
    pugi::xml_node t = appendChild(appendChild(c, "is"), "t");
    // Without this attribute, blanks at the start or end of the text may be dropped on reading.
    t.append_attribute("xml:space").set_value("preserve");
    t.text().set(utf8(xmlSafe(text)).c_str());
    sheet.part->dirty = true;
    return {};
}

Status OoxmlWorkbook::writeNumber(int row, int column, double value) {
    if (Status s = d->needWorksheet(); !s.ok()) {
        return s;
    }
    if (Status s = d->checkCell(row, column); !s.ok()) {
        return s;
    }
    // Infinity and NaN have no notation as a cell value.
    if (!std::isfinite(value)) {
        return Status::invalidArgument(
            QStringLiteral("數值無法寫入儲存格 %1").arg(cellName(row, column)));
    }
    Impl::Sheet& sheet = d->current();
    pugi::xml_node c = d->cellNode(sheet, row, column);
    Impl::clearContent(c);
    // No type attribute is needed: clearContent() removed the old one, and a cell without it holds
    // a number.
    appendChild(c, "v").text().set(utf8(numberValue(value)).c_str());
    sheet.part->dirty = true;
    return {};
}

Status OoxmlWorkbook::writeFormulaR1C1(int row, int column, const QString& formula) {
    if (Status s = d->needWorksheet(); !s.ok()) {
        return s;
    }
    if (Status s = d->checkCell(row, column); !s.ok()) {
        return s;
    }
    // The row and column of the cell are passed along because relative R1C1 references count from
    // it. A formula that cannot be converted is refused before the cell is touched.
    Result<QString> a1 = r1c1ToA1(formula, row, column);
    if (!a1) {
        return a1.status();
    }
    Impl::Sheet& sheet = d->current();
    // The value as a program would show it before recomputing: the sum of the numbers
    // of a single-column range such as SUM(E3:E5), when the formula is one.
    std::optional<double> cached;
    const QString& f = *a1;
    if (f.startsWith(QStringLiteral("SUM(")) && f.endsWith(u')')) {
        // "SUM(E3:E5)" has 10 characters; from position 4 the next 5 are "E3:E5". A reference to
        // one cell gives a single piece that serves as both ends.
        const QStringList ends = f.mid(4, f.size() - 5).split(u':');
        Result<CellRef> from = parseCellName(ends.value(0));
        Result<CellRef> to = parseCellName(ends.value(ends.size() - 1));
        if (ends.size() <= 2 && from && to) {
            double sum = 0;
            // The walk goes over the rows in the index, so gaps in the range cost nothing. With 10
            // in E3, a text in E4 and 2.5 in E5 the sum is 12.5.
            for (auto it = sheet.cells.lower_bound(from->row);
                 it != sheet.cells.end() && it->first <= to->row; ++it) {
                for (int col = from->column; col <= to->column; ++col) {
                    if (auto c = it->second.find(col); c != it->second.end()) {
                        sum += Impl::numberOf(c->second).value_or(0);
                    }
                }
            }
            cached = sum;
        }
    }
    pugi::xml_node c = d->cellNode(sheet, row, column);
    Impl::clearContent(c);
    // The formula has to stand before its value in the cell. Without a cached value the cell has
    // none until a program calculates it, which finish() requests for the time of opening.
    appendChild(c, "f").text().set(utf8(f).c_str());
    if (cached) {
        appendChild(c, "v").text().set(utf8(numberValue(*cached)).c_str());
    }
    sheet.part->dirty = true;
    return {};
}

Status OoxmlWorkbook::copyRows(int first, int last, int to) {
    if (Status s = d->needWorksheet(); !s.ok()) {
        return s;
    }
    // How far the rows move down. Copying rows 5 to 8 to row 9 gives 4, so the copies fill rows 9
    // to 12.
    const int offset = to - first;
    // The target must begin below the last source row. With an overlap, clearing the target would
    // destroy rows that are still to be copied.
    if (first < 1 || last < first || to <= last || last + offset > kMaxRows) {
        return Status::invalidArgument(
            QStringLiteral("複製列的範圍不正確：第 %1 至 %2 列到第 %3 列").arg(first).arg(last).arg(to));
    }
    Impl::Sheet& sheet = d->current();
    // The formulas are moved first, so a reference that would leave the sheet fails
    // the copy before anything is changed.
    std::map<pugi::xml_node_struct*, QString> movedFormulas;
    for (auto it = sheet.rows.lower_bound(first); it != sheet.rows.end() && it->first <= last;
         ++it) {
        for (const auto& [column, c] : sheet.cells[it->first]) {
            for (pugi::xml_node n : children(c, "f")) {
                Result<QString> moved = moveA1Rows(fromUtf8(n.text().get()), offset);
                if (!moved) {
                    return moved.status();
                }
                // The node's address serves as key. It stays valid as the source rows lie above
                // the target and are not removed below.
                movedFormulas[n.internal_object()] = *moved;
            }
        }
    }
    // Clear the target rows.
    for (int r = to; r <= last + offset; ++r) {
        // The index entries go together with the nodes, as they would otherwise point to freed
        // memory.
        if (auto it = sheet.rows.find(r); it != sheet.rows.end()) {
            sheet.sheetData.remove_child(it->second);
            sheet.rows.erase(it);
        }
        sheet.cells.erase(r);
    }
    // The source rows are listed first because the loop below inserts into sheet.rows. Rows that
    // do not exist in the source have no copy, and their target stays empty.
    std::vector<std::pair<int, pugi::xml_node>> sources;
    for (auto it = sheet.rows.lower_bound(first); it != sheet.rows.end() && it->first <= last;
         ++it) {
        sources.emplace_back(it->first, it->second);
    }
    for (const auto& [r, source] : sources) {
        const int target = r + offset;
        // The target row has just been cleared, so this is the next row further down. As the
        // sources are in rising order, the copies are too.
        auto next = sheet.rows.upper_bound(target);
        pugi::xml_node row =
            next == sheet.rows.end()
                ? sheet.sheetData.append_copy(source)
                : sheet.sheetData.insert_copy_before(source, next->second);
        attr(row, "r").set_value(target);
        row.remove_attribute("spans");
        sheet.rows[target] = row;
        auto& rowCells = sheet.cells[target];
        // Copied cells and index entries of the source row are walked side by side. They match one
        // to one, because the index holds the cells in column order and so do the elements.
        auto sourceCell = sheet.cells[r].begin();
        for (pugi::xml_node c : children(row, "c")) {
            const int column = sourceCell->first;
            attr(c, "r").set_value(utf8(cellName(target, column)).c_str());
            // The copy consists of new nodes that are unknown to movedFormulas, so a formula is
            // found through the one at the same place in the source cell.
            auto sourceFormulas = children(sourceCell->second, "f");
            auto copiedFormulas = children(c, "f");
            for (size_t k = 0; k < copiedFormulas.size(); ++k) {
                pugi::xml_node f = copiedFormulas[k];
                f.text().set(utf8(movedFormulas[sourceFormulas[k].internal_object()]).c_str());
                // Shared and array formulas state the range they cover, which has to move down
                // with the cell.
                if (pugi::xml_attribute ref = f.attribute("ref")) {
                    Result<QString> moved = moveA1Rows(fromUtf8(ref.value()), offset);
                    if (moved) {
                        ref.set_value(utf8(*moved).c_str());
                    }
                }
            }
            rowCells[column] = c;
            ++sourceCell;
        }
    }
    pugi::xml_node root = sheet.part->doc.document_element();
    if (pugi::xml_node merges = child(root, "mergeCells")) {
        // Taken before the removal below, so the source merges are read from an unchanged list
        // while sheet.merged is altered.
        const auto existing = sheet.merged;
        // Merges over the target rows give way, as the pasted rows replace them.
        for (pugi::xml_node m : children(merges, "mergeCell")) {
            const QStringList ends = fromUtf8(m.attribute("ref").value()).split(u':');
            Result<CellRef> a = parseCellName(ends.value(0));
            Result<CellRef> b = parseCellName(ends.value(ends.size() - 1));
            // True for a merge that touches the target rows at all, even when it extends beyond
            // them. The index is filtered by the same condition.
            if (a && b && a->row <= last + offset && b->row >= to) {
                merges.remove_child(m);
            }
        }
        std::erase_if(sheet.merged, [&](const auto& m) {
            return m.first.row <= last + offset && m.second.row >= to;
        });
        for (const auto& [a, b] : existing) {
            // A merge is copied when it lies entirely within the source rows; one that extends
            // outside them has no full counterpart in the copy.
            if (a.row >= first && b.row <= last) {
                const CellRef na{a.row + offset, a.column};
                const CellRef nb{b.row + offset, b.column};
                pugi::xml_node m = appendChild(merges, "mergeCell");
                m.append_attribute("ref").set_value(
                    utf8(cellName(na) + u':' + cellName(nb)).c_str());
                sheet.merged.emplace_back(na, nb);
            }
        }
        attr(merges, "count").set_value(int(children(merges, "mergeCell").size()));
    }
    if (pugi::xml_node breaks = child(root, "rowBreaks")) {
        std::vector<pugi::xml_node> copies;
        for (pugi::xml_node b : children(breaks, "brk")) {
            const int id = b.attribute("id").as_int();
            // Breaks in the target rows go first, so a copied break does not end up beside an old
            // one for the same row. With offset 4 a break at row 8 is copied to row 12.
            if (id >= to && id <= last + offset) {
                breaks.remove_child(b);
            }
        }
        for (pugi::xml_node b : children(breaks, "brk")) {
            const int id = b.attribute("id").as_int();
            if (id >= first && id <= last) {
                pugi::xml_node copy = breaks.append_copy(b);
                attr(copy, "id").set_value(id + offset);
            }
        }
        // Breaks stand in row order.
        std::vector<std::pair<int, pugi::xml_node>> ordered;
        for (pugi::xml_node b : children(breaks, "brk")) {
            ordered.emplace_back(b.attribute("id").as_int(), b);
        }
        std::stable_sort(ordered.begin(), ordered.end(),
                         [](const auto& x, const auto& y) { return x.first < y.first; });
        for (const auto& [id, b] : ordered) {
            // Moving the breaks to the end one after another in sorted order leaves the whole list
            // sorted.
            breaks.append_move(b);
        }
        attr(breaks, "count").set_value(int(ordered.size()));
        attr(breaks, "manualBreakCount").set_value(int(ordered.size()));
    }
    sheet.part->dirty = true;
    return {};
}

Status OoxmlWorkbook::setFont(const QString& fontName, double size) {
    if (Status s = d->needWorksheet(); !s.ok()) {
        return s;
    }
    // Written as a negated range so that NaN is refused as well, since comparisons with it are
    // false. 409 points is the largest font size spreadsheet programs accept.
    if (fontName.trimmed().isEmpty() || !(size >= 1 && size <= 409)) {
        return Status::invalidArgument(
            QStringLiteral("字型不正確：%1 %2").arg(fontName, numberValue(size)));
    }
    // Comes after the checks, so a refused font does not add a styles part.
    d->ensureStyles();
    const std::string name = utf8(fontName);
    Impl::Sheet& sheet = d->current();
    // A cell without a format counts as format 0. If ten formats exist and two cells use format 4,
    // the first gets the new format 10 and the second the same one from the cache.
    for (auto& [r, cells] : sheet.cells) {
        for (auto& [col, c] : cells) {
            attr(c, "s").set_value(d->withFont(c.attribute("s").as_int(0), name, size));
        }
    }
    // Rows and columns have formats of their own, which new cells take over in cellNode(). They
    // are changed too, so that later cells come out in the same font.
    for (auto& [r, rowNode] : sheet.rows) {
        if (rowNode.attribute("customFormat").as_bool() && rowNode.attribute("s")) {
            rowNode.attribute("s").set_value(
                d->withFont(rowNode.attribute("s").as_int(), name, size));
        }
    }
    bool colsChanged = false;
    for (ColSpec& spec : sheet.cols) {
        if (const std::string* style = spec.get("style")) {
            spec.set("style", std::to_string(d->withFont(std::stoi(*style), name, size)));
            colsChanged = true;
        }
    }
    if (colsChanged) {
        d->writeCols(sheet);
    }
    // For new cells in places where neither row nor column has a format. Format 0 itself stays as
    // it is, because other sheets use it as well.
    sheet.fontXf = d->withFont(0, name, size);
    sheet.part->dirty = true;
    return {};
}

Status OoxmlWorkbook::fitColumns(ColumnRange columns) {
    if (Status s = d->needWorksheet(); !s.ok()) {
        return s;
    }
    if (columns.first < 1 || columns.last > kMaxColumns || columns.first > columns.last) {
        return Status::invalidArgument(QStringLiteral("欄位範圍不正確"));
    }
    Impl::Sheet& sheet = d->current();
    // Column widths count in digits of the default font, for which the font of format 0 is used.
    // setFont() adds formats without changing this one, so the measure stays the same.
    const double baseSize = d->fontSizeOf(0);
    // Holds just the columns in which some text was measured; columns without any keep the width
    // they have.
    std::map<int, double> widths;
    for (const auto& [r, cells] : sheet.cells) {
        for (auto it = cells.lower_bound(columns.first);
             it != cells.end() && it->first <= columns.last; ++it) {
            const int col = it->first;
            const int row = r;  // a lambda may not name a structured binding (clang 14)
            // As in spreadsheet programs, a cell merged across columns does not count.
            const bool spanning =
                std::any_of(sheet.merged.begin(), sheet.merged.end(), [&](const auto& m) {
                    return m.first.column != m.second.column && m.first.row <= row &&
                           row <= m.second.row && m.first.column <= col && col <= m.second.column;
                });
            if (spanning) {
                continue;
            }
            const QString shown = d->displayText(it->second);
            if (shown.isEmpty()) {
                continue;
            }
            const double factor = d->fontSizeOf(it->second.attribute("s").as_int(0)) / baseSize;
            // Three wide characters are 6 units. In 18 point with a base of 12 the factor is 1.5,
            // so the width is 6 * 1.5 + 1 = 10, the last unit being a margin.
            const double width = displayUnits(shown) * factor + 1.0;
            widths[col] = std::max(widths[col], width);
        }
    }
    if (widths.empty()) {
        return {};
    }
    for (const auto& [col, width] : widths) {
        ColSpec& spec = d->ownColumn(sheet, col);
        // Rounded up to two decimals so that the text is not cut short: 10.123 becomes 10.13. 255
        // is the widest column the format allows.
        const double w = std::min(255.0, std::ceil(width * 100) / 100);
        spec.set("width", utf8(numberValue(w)));
        spec.set("customWidth", "1");
        spec.set("bestFit", "1");
    }
    // Brings the changed list into the tree and marks the sheet dirty, which this method does not
    // do itself.
    d->writeCols(sheet);
    return {};
}

Result<QString> OoxmlWorkbook::saveNew(const QString& folder, const QString& stem) {
    QDir dir(folder);
    if (!dir.exists() && !QDir().mkpath(folder)) {
        return Status::ioError(QStringLiteral("無法建立輸出資料夾：%1").arg(folder));
    }
    // finish() has to come first, as output() serializes the trees as they stand. `package` has to
    // live until zip_close(), because the archive reads from its buffers.
    d->finish();
    const auto package = d->output();

    // The temporary file lies in the output folder itself, so the final rename stays within one
    // file system and the finished name appears with its content complete. If saving fails, the
    // destructor removes the file.
    QTemporaryFile temp(dir.filePath(QStringLiteral(".%1-XXXXXX.tmp").arg(stem)));
    if (!temp.open()) {
        return Status::ioError(
            QStringLiteral("無法在輸出資料夾寫入檔案：%1（%2）").arg(folder, temp.errorString()));
    }
    const QString tempPath = temp.fileName();
    // Closed so that libzip can write to the path; the object stays alive to keep the name and
    // clean up.
    temp.close();

    auto failed = [&](const QString& why) {
        return Status::ioError(QStringLiteral("無法寫入活頁簿：%1（%2）")
                                   .arg(dir.filePath(stem + u'.' + fileSuffix()), why));
    };
    int error = 0;
    // The file exists already and is empty, and truncating tells libzip to start a new archive
    // instead of reading one.
    zip_t* zip =
        zip_open(QFile::encodeName(tempPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip) {
        return failed(QStringLiteral("zip %1").arg(error));
    }
    for (const auto& [name, data] : package) {
        // The last argument 0 leaves the buffer with the caller: libzip neither copies nor frees
        // it.
        zip_source_t* src = zip_source_buffer(zip, data.constData(), zip_uint64_t(data.size()), 0);
        if (!src || zip_file_add(zip, name.c_str(), src, ZIP_FL_ENC_UTF_8) < 0) {
            if (src) {
                // On success the archive takes over the source, so it may be freed here only after
                // a failure.
                zip_source_free(src);
            }
            // The message belongs to the archive and is gone once that is discarded, so it is
            // copied first.
            const QString why = fromUtf8(zip_strerror(zip));
            zip_discard(zip);
            return failed(why);
        }
    }
    // The data is compressed and written at this point, so a full disk shows up here. After a
    // failure the archive is still open and has to be discarded.
    if (zip_close(zip) != 0) {
        const QString why = fromUtf8(zip_strerror(zip));
        zip_discard(zip);
        return failed(why);
    }
    // Rename to the first free name; rename never replaces an existing file.
    for (int n = 1; n < 1000; ++n) {
        const QString name = n == 1 ? QStringLiteral("%1.%2").arg(stem, fileSuffix())
                                    : QStringLiteral("%1-%2.%3").arg(stem).arg(n).arg(fileSuffix());
        const QString path = dir.filePath(name);
        if (QFileInfo::exists(path)) {
            continue;
        }
        if (QFile::rename(tempPath, path)) {
            return path;
        }
        // If the name exists now, another program took it between the test and the rename, and the
        // next number is tried. If it does not, the rename failed for another reason and further
        // numbers would not help.
        if (!QFileInfo::exists(path)) {
            return failed(QStringLiteral("無法更名"));
        }
    }
    return failed(QStringLiteral("同名檔案過多"));
}

}  // namespace lumhold::output
