/*
 * Turns the text of a report layout into a checked ReportLayout: paper, margins, and bands holding
 * texts, lines and boxes in millimetres. loadLayout() finds and decodes the file and hands its
 * text to parseLayout(), where a Reader takes it line by line: split() cuts words, statement()
 * dispatches on the first, band() opens a band and item() adds to the band opened last. Quoted
 * text goes through parseTemplate() and reference(), which only check the form of names; whether a
 * run has them is settled when a report is bound. The order of statements matters, because items
 * are measured against the paper and margins as they are read. The first fault ends the reading,
 * and rules that need all the bands wait for checkWhole().
 */
#include "output/report_layout.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <cmath>
#include <optional>

namespace lumhold::output {

using text::Result;
using text::Status;

namespace {

constexpr double kInch = 25.4;
// Applies to items that come before the first font statement; fontFamilyFor() maps this name to an
// installed family's name.
const QString kDefaultFont = QStringLiteral("新細明體");
constexpr double kDefaultSize = 12;
constexpr double kEpsilon = 1e-6;
constexpr double kMaxFontSize = 500;  // points

struct PaperName {
    const char* name;
    Paper paper;
};
// Names stand in upper case because statement() upper-cases the word before comparing; an entry
// with a small letter would never match.
constexpr PaperName kPapers[] = {
    {"A4-SIZE", Paper::A4},
    {"B4-SIZE", Paper::B4},
    {"9X11", Paper::Continuous9x11},
    {"US-STD", Paper::UsStd},
};

struct BandName {
    const char* name;
    BandKind kind;
};
// Names stand in lower case because band() lower-cases the word before comparing.
constexpr BandName kBands[] = {
    {"title", BandKind::Title},
    {"pageheader", BandKind::PageHeader},
    {"groupheader", BandKind::GroupHeader},
    {"detail", BandKind::Detail},
    {"groupfooter", BandKind::GroupFooter},
    {"pagefooter", BandKind::PageFooter},
    {"summary", BandKind::Summary},
};

// Tells the kinds that name a field after the kind. It decides both whether band() reads a key and
// whether two bands of one kind may coexist with different keys.
bool hasKey(BandKind k) {
    return k == BandKind::GroupHeader || k == BandKind::GroupFooter;
}

// A statement's words: blanks separate them, a double-quoted word may hold blanks.
struct Word {
    QString text;
    // Kept because the quotes themselves are dropped from the text: it lets a quoted word be
    // refused where a keyword, number or option is due, and required where a text's content is
    // due.
    bool quoted = false;
};

// Holds the state of one reading. read() moves the layout out at the end, so each source needs a
// Reader of its own.
class Reader {
  public:
    Reader(const QString& name) : name_(name) {}

    Result<ReportLayout> read(QStringView source);

  private:
    // Reports a fault at the line being read. The message is filled in last, so a percent sign in
    // a word quoted from the layout is not taken for a place marker.
    Status fault(const QString& what) const {
        return Status::corruption(
            QStringLiteral("報表格式 %1 第 %2 行：%3").arg(name_).arg(line_).arg(what));
    }
    // For faults of the layout as a whole, where no single line is to blame.
    Status fileFault(const QString& what) const {
        return Status::corruption(QStringLiteral("報表格式 %1：%2").arg(name_, what));
    }
    Result<std::vector<Word>> split(QStringView line) const;
    Result<double> length(const Word& w, bool allowZero = true) const;
    Result<double> fontSize(const Word& w) const;
    Status statement(std::vector<Word>& words);
    Status band(const std::vector<Word>& words);
    Status item(const std::vector<Word>& words);
    Result<std::vector<TemplatePart>> parseTemplate(const QString& t) const;
    Result<TemplatePart> reference(QStringView ref) const;
    Status checkWhole() const;

    QString name_;
    // Counted up before a line is looked at, blank and comment lines included, so it is 1-based
    // and agrees with a text editor.
    int line_ = 0;
    ReportLayout layout_;
    bool havePaper_ = false;
    bool haveMargins_ = false;
    // The current font and size. item() copies them into each item, so a font statement affects
    // only the items after it, across band borders too.
    QString font_ = kDefaultFont;
    double size_ = kDefaultSize;
};

// Cuts a line into words and resolves the escapes inside quotes. For example, text 0 0 40 5 "a
// \"b\"" gives six words, the last one quoted with the text a "b". An empty pair of quotes still
// counts as a word, so a text item may have empty content.
Result<std::vector<Word>> Reader::split(QStringView line) const {
    std::vector<Word> words;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n) {
        if (line[i].isSpace()) {
            ++i;
            continue;
        }
        Word w;
        if (line[i] == u'"') {
            w.quoted = true;
            ++i;
            bool closed = false;
            while (i < n) {
                const QChar c = line[i];
                if (c == u'\\') {
                    // A backslash as the last character has nothing to escape; leaving the loop
                    // with closed still false reports it as an unfinished quote.
                    if (i + 1 >= n) {
                        break;
                    }
                    const QChar e = line[i + 1];
                    // Escapes are resolved here, before parseTemplate() sees the text. A template
                    // argument in double quotes is therefore written with \" in the layout, while
                    // single quotes need no escape.
                    if (e == u'"' || e == u'\\') {
                        w.text += e;
                    } else if (e == u'n') {
                        w.text += u'\n';
                    } else {
                        return fault(QStringLiteral("不認得的跳脫字元：\\%1").arg(e));
                    }
                    i += 2;
                    continue;
                }
                if (c == u'"') {
                    closed = true;
                    ++i;
                    break;
                }
                w.text += c;
                ++i;
            }
            if (!closed) {
                return fault(QStringLiteral("引號沒有結束"));
            }
            // key="value with blanks" is not a form of this format: a quoted word stands alone.
            if (i < n && !line[i].isSpace()) {
                return fault(QStringLiteral("引號後面要有空白"));
            }
        } else {
            while (i < n && !line[i].isSpace()) {
                if (line[i] == u'"') {
                    return fault(QStringLiteral("引號要在字的開頭"));
                }
                w.text += line[i];
                ++i;
            }
        }
        words.push_back(std::move(w));
    }
    return words;
}

// Reads a length in millimetres. A quoted word leaves ok false and so fails like any other
// non-number; negative, infinite and NaN values fail too. item() relies on this: with no negative
// coordinates it has to check only the right and bottom edges.
Result<double> Reader::length(const Word& w, bool allowZero) const {
    bool ok = false;
    const double v = w.quoted ? 0 : w.text.toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < 0 || (!allowZero && v <= 0)) {
        return fault(QStringLiteral("長度不正確：%1").arg(w.text));
    }
    return v;
}

Result<double> Reader::fontSize(const Word& w) const {
    bool ok = false;
    const double v = w.quoted ? 0 : w.text.toDouble(&ok);
    // Written as a negated range so that NaN, for which every comparison is false, is refused as
    // well.
    if (!ok || !(v > 0 && v <= kMaxFontSize)) {
        return fault(QStringLiteral("字型大小不正確：%1").arg(w.text));
    }
    return v;
}

// Runs the statements in order and stops at the first fault. The line views point into the source,
// but words are copied out of them, so the finished layout does not depend on the source staying
// alive.
Result<ReportLayout> Reader::read(QStringView source) {
    layout_.name = name_;
    const auto lines = source.split(u'\n');
    for (QStringView raw : lines) {
        ++line_;
        if (raw.endsWith(u'\r')) {
            raw.chop(1);
        }
        const QStringView trimmed = raw.trimmed();
        // A # opens a comment only at the start of a line; further on it is part of a word.
        // Skipping blank lines here also guarantees that statement() gets at least one word.
        if (trimmed.isEmpty() || trimmed.startsWith(u'#')) {
            continue;
        }
        auto words = split(trimmed);
        if (!words) {
            return words.status();
        }
        if (Status s = statement(*words); !s.ok()) {
            return s;
        }
    }
    if (Status s = checkWhole(); !s.ok()) {
        return s;
    }
    return std::move(layout_);
}

Status Reader::statement(std::vector<Word>& words) {
    // A quoted first word becomes an empty keyword, which matches no statement and ends in the
    // fault at the bottom.
    const QString keyword = words[0].quoted ? QString() : words[0].text.toLower();
    if (keyword == u"paper") {
        if (havePaper_) {
            return fault(QStringLiteral("紙張重複指定"));
        }
        if (words.size() < 2 || words.size() > 3) {
            return fault(QStringLiteral("paper 要寫紙張種類和方向"));
        }
        const QString kind = words[1].text.toUpper();
        std::optional<Paper> paper;
        for (const PaperName& p : kPapers) {
            if (kind == QLatin1StringView(p.name)) {
                paper = p.paper;
            }
        }
        if (!paper) {
            return fault(QStringLiteral("不認得的紙張：%1").arg(words[1].text));
        }
        layout_.paper = *paper;
        if (words.size() == 3) {
            const QString o = words[2].text.toLower();
            if (o == u"landscape") {
                layout_.landscape = true;
            } else if (o != u"portrait") {
                return fault(QStringLiteral("不認得的方向：%1").arg(words[2].text));
            }
        }
        havePaper_ = true;
        return {};
    }
    if (keyword == u"margins") {
        // Items are checked against the printable width as they are read, so margins changed after
        // a band could leave accepted items outside the area. With paper required before the first
        // band and allowed once, the area is fixed from that band on.
        if (!layout_.bands.empty()) {
            return fault(QStringLiteral("margins 要寫在區段之前"));
        }
        if (haveMargins_) {
            return fault(QStringLiteral("邊界重複指定"));
        }
        if (words.size() != 5) {
            return fault(QStringLiteral("margins 要寫左、上、右、下四個邊界"));
        }
        double m[4];
        for (int i = 0; i < 4; ++i) {
            auto v = length(words[static_cast<size_t>(i) + 1]);
            if (!v) {
                return v.status();
            }
            m[i] = *v;
        }
        // QMarginsF takes left, top, right, bottom, the same order in which the statement gives
        // them.
        layout_.margins = QMarginsF(m[0], m[1], m[2], m[3]);
        haveMargins_ = true;
        return {};
    }
    if (keyword == u"font") {
        if (words.size() != 3) {
            return fault(QStringLiteral("font 要寫字型名稱和大小"));
        }
        auto v = fontSize(words[2]);
        if (!v) {
            return v.status();
        }
        font_ = words[1].text;
        size_ = *v;
        return {};
    }
    if (keyword == u"band") {
        return band(words);
    }
    if (keyword == u"text" || keyword == u"line" || keyword == u"box") {
        return item(words);
    }
    return fault(QStringLiteral("不認得的敘述：%1").arg(words[0].text));
}

// Reads kind, key for group bands, height and an optional newpage, moving one index along the
// words. For example, "band groupheader dept 8 newpage" gives key dept, height 8 and a page break,
// while "band detail 6" has its height directly after the kind. A height of 0 is accepted.
Status Reader::band(const std::vector<Word>& words) {
    if (words.size() < 2) {
        return fault(QStringLiteral("band 要寫區段種類"));
    }
    if (!havePaper_) {
        return fault(QStringLiteral("paper 要寫在區段之前"));
    }
    // The line is kept because checkWhole() can find a band too high only after the whole source
    // is read, when line_ has moved on.
    LayoutBand b;
    b.line = line_;
    const QString kind = words[1].text.toLower();
    bool known = false;
    for (const BandName& n : kBands) {
        if (kind == QLatin1StringView(n.name)) {
            b.kind = n.kind;
            known = true;
        }
    }
    if (!known) {
        return fault(QStringLiteral("不認得的區段：%1").arg(words[1].text));
    }
    size_t at = 2;
    if (hasKey(b.kind)) {
        if (words.size() <= at || words[at].quoted) {
            return fault(QStringLiteral("群組區段要寫群組的欄位"));
        }
        b.key = words[at++].text;
    }
    if (words.size() <= at) {
        return fault(QStringLiteral("區段要寫高度"));
    }
    auto h = length(words[at++]);
    if (!h) {
        return h.status();
    }
    b.height = *h;
    if (words.size() > at) {
        if (words[at].text.toLower() != u"newpage" || words[at].quoted) {
            return fault(QStringLiteral("不認得的區段選項：%1").arg(words[at].text));
        }
        if (b.kind == BandKind::PageHeader || b.kind == BandKind::PageFooter ||
            b.kind == BandKind::GroupFooter) {
            return fault(QStringLiteral("這種區段不能換頁：%1").arg(words[1].text));
        }
        b.newPage = true;
        ++at;
    }
    if (words.size() > at) {
        return fault(QStringLiteral("多餘的字：%1").arg(words[at].text));
    }
    for (const LayoutBand& other : layout_.bands) {
        // Each kind may occur once, except that group bands may repeat with different keys. Keys
        // compare without regard to case, so groupheader dept and groupheader DEPT clash.
        // checkWhole() relies on there being one page header and one page footer at most.
        const bool same = other.kind == b.kind &&
                          (!hasKey(b.kind) || other.key.compare(b.key, Qt::CaseInsensitive) == 0);
        if (same) {
            return fault(QStringLiteral("區段重複：%1").arg(words[1].text));
        }
    }
    // A group footer is accepted only after the header with the same key, so the header has to be
    // written first.
    if (b.kind == BandKind::GroupFooter) {
        bool headed = false;
        for (const LayoutBand& other : layout_.bands) {
            headed = headed || (other.kind == BandKind::GroupHeader &&
                                other.key.compare(b.key, Qt::CaseInsensitive) == 0);
        }
        if (!headed) {
            return fault(QStringLiteral("群組尾沒有同一欄位的群組首：%1").arg(b.key));
        }
    }
    layout_.bands.push_back(std::move(b));
    return {};
}

// Reads a text, line or box into the band opened last. Coordinates count from the left of the
// printable area and the top of the band, and an item reaching outside either is refused rather
// than cut.
Status Reader::item(const std::vector<Word>& words) {
    if (layout_.bands.empty()) {
        return fault(QStringLiteral("項目前面沒有區段"));
    }
    LayoutBand& b = layout_.bands.back();
    LayoutItem it;
    it.line = line_;
    it.font = font_;
    it.size = size_;
    const QString keyword = words[0].text.toLower();
    const bool isText = keyword == u"text";
    it.kind = isText ? LayoutItem::Kind::Text
                     : (keyword == u"line" ? LayoutItem::Kind::Line : LayoutItem::Kind::Box);
    // Words before the options: the keyword and four numbers, plus the quoted content for a text.
    const size_t fixed = isText ? 6 : 5;
    if (words.size() < fixed) {
        return fault(isText ? QStringLiteral("text 要寫位置、大小和內容")
                            : QStringLiteral("%1 要寫四個座標").arg(keyword));
    }
    double v[4];
    for (int i = 0; i < 4; ++i) {
        auto l = length(words[static_cast<size_t>(i) + 1]);
        if (!l) {
            return l.status();
        }
        v[i] = *l;
    }
    double right = 0;
    double bottom = 0;
    if (it.kind == LayoutItem::Kind::Line) {
        it.rect = QRectF(QPointF(v[0], v[1]), QPointF(v[2], v[3]));
        right = std::max(v[0], v[2]);
        bottom = std::max(v[1], v[3]);
    } else {
        it.rect = QRectF(v[0], v[1], v[2], v[3]);
        right = v[0] + v[2];
        bottom = v[1] + v[3];
    }
    if (bottom > b.height + kEpsilon) {
        return fault(QStringLiteral("項目超出區段的高度"));
    }
    if (right > layout_.areaMm().width() + kEpsilon) {
        return fault(QStringLiteral("項目超出紙張可印的寬度"));
    }
    if (isText) {
        if (!words[5].quoted) {
            return fault(QStringLiteral("text 的內容要放在引號裡"));
        }
        auto parts = parseTemplate(words[5].text);
        if (!parts) {
            return parts.status();
        }
        it.parts = std::move(*parts);
    }
    for (size_t i = fixed; i < words.size(); ++i) {
        const Word& w = words[i];
        // Options are cut at the first equals sign, and no sign at all differs from an empty
        // value: bold, wrap and noclip must have none, the others need one. Option names ignore
        // case but the align and valign values must be in lower case. When an option is repeated,
        // the last one wins.
        const qsizetype eq = w.text.indexOf(u'=');
        const QString key = (eq < 0 ? w.text : w.text.left(eq)).toLower();
        const QString value = eq < 0 ? QString() : w.text.mid(eq + 1);
        const auto bad = [&] { return fault(QStringLiteral("不認得的選項：%1").arg(w.text)); };
        if (w.quoted) {
            return bad();
        }
        if (key == u"width" && eq >= 0 && !isText) {
            // Wrapped as an unquoted word so the value passes the same checks as a positional
            // length; a pen width of 0 is refused.
            auto l = length(Word{value, false}, false);
            if (!l) {
                return l.status();
            }
            it.penWidth = *l;
        } else if (!isText) {
            return bad();
        } else if (key == u"font" && eq >= 0 && !value.isEmpty()) {
            // Quoted options are refused above, so a font name with blanks can only be set by a
            // font statement, whose name may be quoted.
            it.font = value;
        } else if (key == u"size" && eq >= 0) {
            auto l = fontSize(Word{value, false});
            if (!l) {
                return l.status();
            }
            it.size = *l;
        } else if (key == u"bold" && eq < 0) {
            it.bold = true;
        } else if (key == u"wrap" && eq < 0) {
            it.wrap = true;
        } else if (key == u"noclip" && eq < 0) {
            it.clip = false;
        } else if (key == u"align" && eq >= 0) {
            // The vertical half is kept while the horizontal one is replaced, and valign does the
            // reverse, so the two options work in either order.
            const Qt::Alignment v = it.align & Qt::AlignVertical_Mask;
            if (value == u"left") {
                it.align = v | Qt::AlignLeft;
            } else if (value == u"center") {
                it.align = v | Qt::AlignHCenter;
            } else if (value == u"right") {
                it.align = v | Qt::AlignRight;
            } else {
                return bad();
            }
        } else if (key == u"valign" && eq >= 0) {
            const Qt::Alignment h = it.align & Qt::AlignHorizontal_Mask;
            if (value == u"top") {
                it.align = h | Qt::AlignTop;
            } else if (value == u"middle") {
                it.align = h | Qt::AlignVCenter;
            } else if (value == u"bottom") {
                it.align = h | Qt::AlignBottom;
            } else {
                return bad();
            }
        } else {
            return bad();
        }
    }
    b.items.push_back(std::move(it));
    return {};
}

// Splits a text's content into literals and references. "No. {#page} of {#pages}" gives the
// literal "No. ", Page, the literal " of " and Pages. Doubled braces stand for themselves, so
// "{{@x}}" prints {@x}; a single closing brace outside a reference is a fault.
Result<std::vector<TemplatePart>> Reader::parseTemplate(const QString& t) const {
    std::vector<TemplatePart> parts;
    QString literal;
    // Collects plain characters into one part, and adds none when two references touch or the text
    // begins or ends with one.
    const auto flush = [&] {
        if (!literal.isEmpty()) {
            parts.push_back({TemplatePart::Kind::Literal, literal, {}});
            literal.clear();
        }
    };
    qsizetype i = 0;
    while (i < t.size()) {
        const QChar c = t[i];
        if (c == u'}') {
            if (i + 1 < t.size() && t[i + 1] == u'}') {
                literal += c;
                i += 2;
                continue;
            }
            return fault(QStringLiteral("多出的 }"));
        }
        if (c != u'{') {
            literal += c;
            ++i;
            continue;
        }
        if (i + 1 < t.size() && t[i + 1] == u'{') {
            literal += c;
            i += 2;
            continue;
        }
        // A reference runs to the first } outside quotes.
        qsizetype j = i + 1;
        QChar quote;  // the quote of a literal argument the scan is in, if any
        // Quotes are tracked so that a brace inside a literal argument, as in {f('}')}, does not
        // end the reference. A quote that is never closed runs to the end and is reported as a
        // missing brace.
        while (j < t.size() && (!quote.isNull() || t[j] != u'}')) {
            if (quote.isNull() && (t[j] == u'"' || t[j] == u'\'')) {
                quote = t[j];
            } else if (t[j] == quote) {
                quote = QChar();
            }
            ++j;
        }
        if (j >= t.size()) {
            return fault(QStringLiteral("{ 沒有對應的 }"));
        }
        auto part = reference(QStringView(t).mid(i + 1, j - i - 1).trimmed());
        if (!part) {
            return part.status();
        }
        // The literal gathered so far stands before this reference, so it has to be added first to
        // keep the parts in printing order.
        flush();
        parts.push_back(std::move(*part));
        i = j + 1;
    }
    flush();
    return parts;
}

// Accepts a letter or underscore followed by letters, digits and underscores. The tests are
// Unicode ones, so Chinese names pass as well.
bool isName(QStringView s) {
    if (s.isEmpty() || !(s[0].isLetter() || s[0] == u'_')) {
        return false;
    }
    for (QChar c : s) {
        if (!(c.isLetterOrNumber() || c == u'_')) {
            return false;
        }
    }
    return true;
}

// Reads what stands between the braces: # starts a built-in count, page number or sum, @ a named
// value, a name with parentheses is a function, and a bare name is a field of the row. Names keep
// their spelling here.
Result<TemplatePart> Reader::reference(QStringView ref) const {
    using K = TemplatePart::Kind;
    const auto bad = [&] { return fault(QStringLiteral("不認得的參照：{%1}").arg(ref)); };
    TemplatePart p;
    if (ref.startsWith(u'#')) {
        const QStringView what = ref.mid(1).trimmed();
        if (what.compare(u"page", Qt::CaseInsensitive) == 0) {
            p.kind = K::Page;
        } else if (what.compare(u"pages", Qt::CaseInsensitive) == 0) {
            p.kind = K::Pages;
        } else if (what.compare(u"count", Qt::CaseInsensitive) == 0) {
            p.kind = K::Count;
        } else if (what.compare(u"row", Qt::CaseInsensitive) == 0) {
            p.kind = K::Row;
        } else if (what.startsWith(u"sum", Qt::CaseInsensitive) && what.endsWith(u')')) {
            QStringView inner = what.mid(3).trimmed();
            if (!inner.startsWith(u'(')) {
                return bad();
            }
            // The text ends in a closing parenthesis and starts with an opening one, so dropping
            // one character at each end leaves the field name: #sum(amt) gives "(amt)" and then
            // "amt".
            inner = inner.mid(1, inner.size() - 2).trimmed();
            if (!isName(inner)) {
                return bad();
            }
            p.kind = K::Sum;
            p.text = inner.toString();
        } else {
            return bad();
        }
        return p;
    }
    if (ref.startsWith(u'@')) {
        const QStringView name = ref.mid(1).trimmed();
        if (!isName(name)) {
            return bad();
        }
        p.kind = K::Value;
        p.text = name.toString();
        return p;
    }
    const qsizetype open = ref.indexOf(u'(');
    if (open < 0) {
        if (!isName(ref)) {
            return bad();
        }
        p.kind = K::Field;
        p.text = ref.toString();
        return p;
    }
    if (!ref.endsWith(u')')) {
        return bad();
    }
    const QStringView name = ref.left(open).trimmed();
    if (!isName(name)) {
        return bad();
    }
    p.kind = K::Function;
    p.text = name.toString();
    // The closing parenthesis was checked above, so the length cannot be negative; f() gives 0,
    // which skips the loop and leaves a function without arguments.
    QStringView args = ref.mid(open + 1, ref.size() - open - 2).trimmed();
    // Takes one argument per turn. For f(code, @t, 'a,b') the turns give the field code, the value
    // t and the literal a,b: a quoted argument ends at its own closing quote, so the comma inside
    // it does not separate.
    while (!args.isEmpty()) {
        TemplatePart::Argument a;
        qsizetype end = 0;
        if (args.startsWith(u'\'') || args.startsWith(u'"')) {
            const qsizetype close = args.indexOf(args[0], 1);
            if (close < 0) {
                return bad();
            }
            a.kind = TemplatePart::Argument::Kind::Literal;
            a.text = args.mid(1, close - 1).toString();
            end = close + 1;
        } else {
            end = args.indexOf(u',');
            if (end < 0) {
                end = args.size();
            }
            QStringView word = args.left(end).trimmed();
            a.kind = TemplatePart::Argument::Kind::Field;
            if (word.startsWith(u'@')) {
                a.kind = TemplatePart::Argument::Kind::Value;
                word = word.mid(1);
            }
            if (!isName(word)) {
                return bad();
            }
            a.text = word.toString();
        }
        p.arguments.push_back(std::move(a));
        args = args.mid(end).trimmed();
        if (args.startsWith(u',')) {
            args = args.mid(1).trimmed();
            // A comma promises another argument, so f(a,) is refused instead of being read as
            // f(a).
            if (args.isEmpty()) {
                return bad();
            }
        } else if (!args.isEmpty()) {
            return bad();
        }
    }
    return p;
}

// Checks what no single statement can decide: that there is a paper and a detail band, that the
// margins leave an area, and that each band fits a page.
Status Reader::checkWhole() const {
    if (!havePaper_) {
        return fileFault(QStringLiteral("沒有指定紙張（paper）"));
    }
    bool detail = false;
    for (const LayoutBand& b : layout_.bands) {
        detail = detail || b.kind == BandKind::Detail;
    }
    if (!detail) {
        return fileFault(QStringLiteral("沒有明細區段（band detail）"));
    }
    const QSizeF area = layout_.areaMm();
    if (area.width() <= 0 || area.height() <= 0) {
        return fileFault(QStringLiteral("邊界超出紙張"));
    }
    double header = 0;
    double footer = 0;
    for (const LayoutBand& b : layout_.bands) {
        if (b.kind == BandKind::PageHeader) {
            header = b.height;
        } else if (b.kind == BandKind::PageFooter) {
            footer = b.height;
        }
    }
    // The height left for the other bands once the page header and footer are taken off. A4
    // upright with margins of 10 has an area 277 high; a header of 20 and a footer of 15 leave
    // 242, so a detail band of 250 is refused because no page could hold it.
    const double body = area.height() - header - footer;
    for (const LayoutBand& b : layout_.bands) {
        const bool inBody = b.kind != BandKind::PageHeader && b.kind != BandKind::PageFooter;
        if ((inBody && b.height > body + kEpsilon) || body <= 0) {
            return Status::corruption(
                QStringLiteral("報表格式 %1 第 %2 行：區段太高，頁首和頁尾之間放不下")
                    .arg(name_)
                    .arg(b.line));
        }
    }
    return {};
}

}  // namespace

// Sizes are given upright and turned for landscape: A4 becomes 297 by 210. Continuous9x11 comes to
// 228.6 by 279.4 mm and UsStd to 279.4 by 377.825 mm.
QSizeF paperSizeMm(Paper paper, bool landscape) {
    QSizeF s;
    switch (paper) {
        case Paper::A4:
            s = QSizeF(210, 297);
            break;
        case Paper::B4:
            s = QSizeF(257, 364);
            break;
        case Paper::Continuous9x11:
            s = QSizeF(9 * kInch, 11 * kInch);
            break;
        case Paper::UsStd:
            s = QSizeF(11 * kInch, 14.875 * kInch);
            break;
    }
    return landscape ? s.transposed() : s;
}

// The paper without its margins: A4 upright with 10 left and right and 15 top and bottom gives 190
// by 267. Margins larger than the paper make it zero or negative, which checkWhole() refuses.
QSizeF ReportLayout::areaMm() const {
    const QSizeF p = pageSizeMm();
    return QSizeF(p.width() - margins.left() - margins.right(),
                  p.height() - margins.top() - margins.bottom());
}

QString layoutFileName(const QString& name) {
    return name + QStringLiteral(".layout");
}

Result<ReportLayout> parseLayout(const QString& name, QStringView source) {
    Reader r(name);
    return r.read(source);
}

// Searches the folder instead of opening the name directly, so a layout is found whatever the case
// of its file name, also on a file system that tells cases apart. No match is NotFound, a file
// that cannot be read is IOError, and bad text or a bad layout is Corruption.
Result<ReportLayout> loadLayout(const QString& formsFolder, const QString& name) {
    const QString wanted = layoutFileName(name);
    QString path;
    const QDir dir(formsFolder);
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden)) {
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0) {
            path = dir.filePath(entry);
            // An exact match ends the search and wins over names that differ in case; without one,
            // the last such name listed is used.
            if (entry == wanted) {
                break;
            }
        }
    }
    if (path.isEmpty()) {
        return Status::notFound(QStringLiteral("找不到報表格式：%1（%2）")
                                    .arg(name, QDir::toNativeSeparators(dir.filePath(wanted))));
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return Status::ioError(
            QStringLiteral("無法讀取報表格式：%1（%2）").arg(path, f.errorString()));
    }
    const QByteArray bytes = f.readAll();
    // readAll() returns whatever it got before a failure, so without this check a partly read file
    // could be parsed as a shorter layout.
    if (f.error() != QFileDevice::NoError) {
        return Status::ioError(
            QStringLiteral("無法讀取報表格式：%1（%2）").arg(path, f.errorString()));
    }
    // Stateless makes a character cut off at the end of the file an error instead of input waiting
    // for more bytes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoding happens on the conversion to QString, so the type must be spelled out here for
    // hasError() to have a result to report.
    QString source = utf8(bytes);
    if (utf8.hasError()) {
        return Status::corruption(QStringLiteral("報表格式 %1：不是 UTF-8 的文字").arg(name));
    }
    // A byte order mark is not a blank, so if left in place it would stick to the first word and
    // make that statement or comment unrecognizable.
    if (source.startsWith(QChar(0xFEFF))) {
        source.remove(0, 1);
    }
    return parseLayout(name, source);
}

// Maps the Windows names of Chinese fonts, in Chinese or Latin spelling, to the families used for
// drawing. Latin names match in any case, and a name not in the table is returned as it is, so a
// layout can also name an installed family directly.
QString fontFamilyFor(const QString& layoutFont) {
    static const struct {
        const char16_t* name;
        const char* family;
    } kFonts[] = {
        {u"新細明體", "AR PL UMing TW"}, {u"細明體", "AR PL UMing TW"},
        {u"PMingLiU", "AR PL UMing TW"}, {u"MingLiU", "AR PL UMing TW"},
        {u"明體", "AR PL UMing TW"},     {u"標楷體", "AR PL UKai TW"},
        {u"DFKai-SB", "AR PL UKai TW"},  {u"楷體", "AR PL UKai TW"},
    };
    for (const auto& f : kFonts) {
        if (layoutFont.compare(QStringView(f.name), Qt::CaseInsensitive) == 0) {
            return QString::fromLatin1(f.family);
        }
    }
    return layoutFont;
}

}  // namespace lumhold::output
