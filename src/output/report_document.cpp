/*
 * Turns a report layout and the data of one run into pages, and gives them out as texts, as a PDF
 * or to a printer. make() first binds the names in the layout to fields, passed values and
 * functions, then paginates: one walk over the rows notes which band stands where on which page
 * and adds up counts and sums. Texts are put together only when a page is asked for, because the
 * page total and the group sums are final only after that walk. Positions are in millimetres until
 * painting scales them to the device.
 */
#include "output/report_document.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <cmath>

namespace lumhold::output {

using text::Result;
using text::Status;

namespace {

// Slack for comparing lengths: rounding in a long chain of additions must not push a band that
// just fits onto the next page.
constexpr double kEpsilon = 1e-6;
constexpr int kPdfResolution = 600;

QPageLayout pageLayoutOf(const ReportLayout& l) {
    // The portrait size is used for landscape too, because QPageLayout swaps the sides itself. The
    // margins below are zero since the placed positions already contain those of the layout.
    const QSizeF portrait = paperSizeMm(l.paper, false);
    const QPageSize size(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    return QPageLayout(size, l.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// The longest start of `text` made of whole characters (graphemes) that is at most
// `width` wide.
QString fitWhole(const QString& text, const QFontMetricsF& fm, double width) {
    // A grapheme can take several UTF-16 units, so cutting at any unit could split a surrogate
    // pair or drop a combining mark. toNextBoundary() gives -1 past the end, which stops the loop.
    QTextBoundaryFinder bf(QTextBoundaryFinder::Grapheme, text);
    qsizetype keep = 0;
    for (qsizetype at = bf.toNextBoundary(); at > 0; at = bf.toNextBoundary()) {
        // The whole start is measured each time, as kerning and shaping can make a text's width
        // differ from the sum of its characters. When not even the first one fits, the result is
        // empty.
        if (fm.horizontalAdvance(text.left(at)) > width + kEpsilon) {
            break;
        }
        keep = at;
    }
    return text.left(keep);
}

}  // namespace

Result<std::shared_ptr<const ReportDocument>> ReportDocument::make(ReportLayout layout,
                                                                   ReportRun run) {
    std::shared_ptr<ReportDocument> d(new ReportDocument);
    d->layout_ = std::move(layout);
    d->run_ = std::move(run);
    // bind() has to run first: paginate() needs the group keys and sum fields it collects. An
    // error in either returns here, so no half-built document gets out.
    LUMHOLD_TRY(d->bind());
    LUMHOLD_TRY(d->paginate());
    return std::shared_ptr<const ReportDocument>(std::move(d));
}

// Looks each name up once, so a wrong name in the layout fails in make() with its line, not
// halfway through a print. bound_ ends up parallel to the layout: bound_[b][i].parts[k] belongs to
// bands[b].items[i].parts[k], and evaluate() and forEachText() index by that.
Status ReportDocument::bind() {
    const ReportSource* src = run_.rows.get();
    const auto fault = [&](int line, const QString& what) {
        return Status::corruption(
            QStringLiteral("報表格式 %1 第 %2 行：%3").arg(layout_.name).arg(line).arg(what));
    };
    // Without a row source each field counts as missing, so code that comes after a successful
    // lookup may use src without testing it.
    const auto fieldOf = [&](const QString& name) { return src ? src->fieldIndex(name) : -1; };
    const auto valueOf = [&](const QString& name, QString* out) {
        for (auto it = run_.values.cbegin(); it != run_.values.cend(); ++it) {
            if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
                *out = it.value();
                return true;
            }
        }
        return false;
    };
    // Groups, outermost first.
    for (size_t b = 0; b < layout_.bands.size(); ++b) {
        const LayoutBand& band = layout_.bands[b];
        if (band.kind != BandKind::GroupHeader) {
            continue;
        }
        const int key = fieldOf(band.key);
        if (key < 0) {
            return fault(band.line, QStringLiteral("群組的欄位不存在：%1").arg(band.key));
        }
        // groupBands_, groupKeys_ and groupFooter_ grow together: index g means the same group in
        // all three, in the order the headers have in the layout.
        groupBands_.push_back(static_cast<int>(b));
        groupKeys_.push_back(key);
        int footer = -1;
        // The footer may stand anywhere in the layout; when several carry the key, the last one
        // counts. -1 means the group has none.
        for (size_t f = 0; f < layout_.bands.size(); ++f) {
            if (layout_.bands[f].kind == BandKind::GroupFooter &&
                layout_.bands[f].key.compare(band.key, Qt::CaseInsensitive) == 0) {
                footer = static_cast<int>(f);
            }
        }
        groupFooter_.push_back(footer);
    }
    bound_.resize(layout_.bands.size());
    for (size_t b = 0; b < layout_.bands.size(); ++b) {
        for (const LayoutItem& item : layout_.bands[b].items) {
            BoundItem bi;
            QFont font(fontFamilyFor(item.font));
            font.setPointSizeF(item.size);
            font.setBold(item.bold);
            // Hinting fits glyphs to the pixel grid of one resolution. Without it, text widths
            // stay nearly in proportion from one device to another.
            font.setHintingPreference(QFont::PreferNoHinting);
            bi.font = font;
            for (const TemplatePart& p : item.parts) {
                BoundPart bp;
                using K = TemplatePart::Kind;
                switch (p.kind) {
                    // Nothing to look up, but an empty BoundPart is still added below so that the
                    // part indexes stay in step.
                    case K::Literal:
                    case K::Page:
                    case K::Pages:
                    case K::Count:
                    case K::Row:
                        break;
                    case K::Field:
                        bp.index = fieldOf(p.text);
                        if (bp.index < 0) {
                            return fault(item.line, QStringLiteral("欄位不存在：%1").arg(p.text));
                        }
                        break;
                    case K::Value:
                        if (!valueOf(p.text, &bp.value)) {
                            return fault(item.line,
                                         QStringLiteral("沒有這個傳入值：%1").arg(p.text));
                        }
                        break;
                    case K::Sum: {
                        const int f = fieldOf(p.text);
                        if (f < 0) {
                            return fault(item.line, QStringLiteral("欄位不存在：%1").arg(p.text));
                        }
                        const auto t = src->fields()[static_cast<size_t>(f)].type;
                        if (!engine::isNumberType(t)) {
                            return fault(item.line,
                                         QStringLiteral("加總的欄位不是數值：%1").arg(p.text));
                        }
                        // A field summed in several places shares one slot. The index is taken
                        // before push_back, which can invalidate `at`; for a new field it equals
                        // the old size: with fields {4, 7} and f = 9 it is 2, the slot then
                        // filled.
                        auto at = std::find(sumFields_.begin(), sumFields_.end(), f);
                        bp.index = static_cast<int>(at - sumFields_.begin());
                        if (at == sumFields_.end()) {
                            sumFields_.push_back(f);
                        }
                        break;
                    }
                    case K::Function: {
                        const ReportFunction* fn = nullptr;
                        for (auto it = run_.functions.cbegin(); it != run_.functions.cend(); ++it) {
                            if (it.key().compare(p.text, Qt::CaseInsensitive) == 0) {
                                fn = &it.value();
                            }
                        }
                        // An entry that holds nothing callable is refused like a missing one, so
                        // evaluate() can call what is in functions_ without a test.
                        if (fn == nullptr || !*fn) {
                            return fault(item.line, QStringLiteral("沒有這個函數：%1").arg(p.text));
                        }
                        bp.index = static_cast<int>(functions_.size());
                        functions_.push_back(*fn);
                        // Each argument becomes a pair: -1 with a fixed text for literals and
                        // passed values, or a field index with an empty text, which evaluate()
                        // reads from the row at hand.
                        for (const auto& a : p.arguments) {
                            using A = TemplatePart::Argument::Kind;
                            if (a.kind == A::Literal) {
                                bp.arguments.emplace_back(-1, a.text);
                            } else if (a.kind == A::Value) {
                                QString v;
                                if (!valueOf(a.text, &v)) {
                                    return fault(item.line,
                                                 QStringLiteral("沒有這個傳入值：%1").arg(a.text));
                                }
                                bp.arguments.emplace_back(-1, v);
                            } else {
                                const int f = fieldOf(a.text);
                                if (f < 0) {
                                    return fault(item.line,
                                                 QStringLiteral("欄位不存在：%1").arg(a.text));
                                }
                                bp.arguments.emplace_back(f, QString());
                            }
                        }
                        break;
                    }
                }
                bi.parts.push_back(std::move(bp));
            }
            bound_[b].push_back(std::move(bi));
        }
    }
    return {};
}

// Fills pages_ and aggregates_. Entry 0 of aggregates_ belongs to the whole report, and each group
// adds an entry whenever it opens. A placement keeps the index of its entry, not a copy of the
// figures, so a group header can print the sum of rows that come after it.
Status ReportDocument::paginate() {
    const ReportSource* src = run_.rows.get();
    const int rows = src ? src->rowCount() : 0;
    const auto find = [&](BandKind k) {
        for (size_t b = 0; b < layout_.bands.size(); ++b) {
            if (layout_.bands[b].kind == k) {
                return static_cast<int>(b);
            }
        }
        return -1;
    };
    const int title = find(BandKind::Title);
    const int header = find(BandKind::PageHeader);
    const int detail = find(BandKind::Detail);
    const int footer = find(BandKind::PageFooter);
    const int summary = find(BandKind::Summary);
    const auto heightOf = [&](int b) {
        return b < 0 ? 0.0 : layout_.bands[static_cast<size_t>(b)].height;
    };

    const double top = layout_.margins.top();
    // The footer's height is held back on every page; the body ends where the footer begins.
    const double bodyBottom = top + layout_.areaMm().height() - heightOf(footer);

    aggregates_.assign(1, Aggregate{0, std::vector<double>(sumFields_.size(), 0.0)});

    std::vector<Placement> page;
    double y = top;
    bool placed = false;  // a band other than the page header stands on the page
    int headerAt = -1;    // the page header's place in `page`
    int firstRow = -1;
    int lastRow = -1;
    const auto startPage = [&] {
        if (header >= 0) {
            headerAt = static_cast<int>(page.size());
            page.push_back(Placement{header, y, -1, 0});
            y += heightOf(header);
        }
    };
    const auto finishPage = [&] {
        if (headerAt >= 0) {
            // The header reads the first row that a band on the page was placed with, the footer
            // the last. That can be a group footer's row: if the footer after row 9 is the first
            // band to move to a new page, the header shows row 9, not 10. With no rows both stay
            // -1.
            page[static_cast<size_t>(headerAt)].row = firstRow >= 0 ? firstRow : lastRow;
        }
        if (footer >= 0) {
            page.push_back(Placement{footer, bodyBottom, lastRow, 0});
        }
        pages_.push_back(std::move(page));
        page.clear();
        y = top;
        placed = false;
        headerAt = -1;
        firstRow = -1;
        startPage();
    };
    const auto place = [&](int band, int row, int aggregate, long long number = 0) {
        const double h = heightOf(band);
        // A page holding nothing but its header is not closed. A band too tall for any page is
        // therefore placed anyway and runs over the end, instead of leaving an empty page before
        // it.
        if (placed && y + h > bodyBottom + kEpsilon) {
            finishPage();
        }
        page.push_back(Placement{band, y, row, aggregate, number});
        y += h;
        placed = true;
        if (row >= 0) {
            if (firstRow < 0) {
                firstRow = row;
            }
            lastRow = row;
        }
    };

    // The title stands above the first page's header, or on a page of its own.
    if (title >= 0) {
        place(title, rows > 0 ? 0 : -1, 0);
        // The header has not been placed yet, so a title page of its own gets the footer but no
        // header, and finishPage() begins the next page with one. Otherwise the header goes right
        // below the title.
        if (layout_.bands[static_cast<size_t>(title)].newPage) {
            finishPage();
        } else {
            startPage();
        }
    } else {
        startPage();
    }
    const size_t groups = groupBands_.size();
    std::vector<QString> keys(groups);
    std::vector<int> open(groups, -1);  // the aggregate of each open group
    long long rowNumber = 0;            // in the innermost group
    for (int r = 0; r < rows; ++r) {
        std::vector<QString> now(groups);
        for (size_t g = 0; g < groups; ++g) {
            LUMHOLD_TRY_ASSIGN(now[g], src->text(r, groupKeys_[g]));
        }
        // The outermost group whose key text changed; it and the groups inside it close and open
        // again. From keys A/1 to B/1 the level is 0, so the inner group restarts although its own
        // key is the same. Row 0 opens every group; with no change level equals groups and the
        // loops below do nothing.
        size_t level = groups;
        for (size_t g = 0; g < groups; ++g) {
            if (r == 0 || now[g] != keys[g]) {
                level = g;
                break;
            }
        }
        if (r > 0) {
            // Footers close from the innermost outwards and read row r - 1, because row r already
            // belongs to the next group. Testing before counting down keeps the unsigned g from
            // wrapping below 0.
            for (size_t g = groups; g-- > level;) {
                if (groupFooter_[g] >= 0) {
                    place(groupFooter_[g], r - 1, open[g]);
                }
            }
        }
        // On the detail band newPage gives every row a page of its own, on a group header every
        // group after the first. Row 0 is left out, so the title or the first header is not parted
        // from it by this.
        bool breakPage = r > 0 && layout_.bands[static_cast<size_t>(detail)].newPage;
        // Adds up the row and the headers about to open: two headers of 8 mm and a row of 6 mm
        // need 22 mm free at once.
        double needed = heightOf(detail);
        for (size_t g = level; g < groups; ++g) {
            breakPage =
                breakPage || (r > 0 && layout_.bands[static_cast<size_t>(groupBands_[g])].newPage);
            needed += heightOf(groupBands_[g]);
        }
        // A group's header stays with its first row.
        if (placed && (breakPage || y + needed > bodyBottom + kEpsilon)) {
            finishPage();
        }
        for (size_t g = level; g < groups; ++g) {
            // The size before push_back is the index of the new entry. A fresh one for each
            // opening leaves the figures of closed groups untouched for the bands that refer to
            // them.
            open[g] = static_cast<int>(aggregates_.size());
            aggregates_.push_back(Aggregate{0, std::vector<double>(sumFields_.size(), 0.0)});
            place(groupBands_[g], r, open[g]);
            keys[g] = now[g];
        }
        // Restarts when any group opens, an outer one included; in a layout without groups the
        // numbers run through the whole report.
        if (level < groups) {
            rowNumber = 0;
        }
        place(detail, r, 0, ++rowNumber);
        std::vector<double> values(sumFields_.size());
        for (size_t s = 0; s < sumFields_.size(); ++s) {
            LUMHOLD_TRY_ASSIGN(values[s], src->number(r, sumFields_[s]));
        }
        const auto add = [&](Aggregate& a) {
            ++a.count;
            for (size_t s = 0; s < values.size(); ++s) {
                a.sums[s] += values[s];
            }
        };
        // Each level adds the rows directly, not the totals of the level below. Row 0 has opened
        // all groups, so no open[g] is still -1 here.
        add(aggregates_[0]);
        for (size_t g = 0; g < groups; ++g) {
            add(aggregates_[static_cast<size_t>(open[g])]);
        }
    }
    // In the loop a group closes only when a later row differs, so the groups of the last row are
    // closed here. Without rows none was opened.
    if (rows > 0) {
        for (size_t g = groups; g-- > 0;) {
            if (groupFooter_[g] >= 0) {
                place(groupFooter_[g], rows - 1, open[g]);
            }
        }
    }
    if (summary >= 0) {
        if (placed && layout_.bands[static_cast<size_t>(summary)].newPage) {
            finishPage();
        }
        // Without rows, rows - 1 is -1, the mark for no row: fields in the summary stay empty,
        // while counts and sums print as zero.
        place(summary, rows - 1, 0);
    }
    // A layout that places nothing still gets one page, with its header and footer if it has them.
    if (placed || pages_.empty()) {
        finishPage();  // the page it begins is dropped with `page`
    }
    return {};
}

Result<QString> ReportDocument::evaluate(const LayoutItem& item, const BoundItem& bound,
                                         const Placement& at, int page) const {
    QString out;
    const ReportSource* src = run_.rows.get();
    const Aggregate& agg = aggregates_[static_cast<size_t>(at.aggregate)];
    for (size_t i = 0; i < item.parts.size(); ++i) {
        const TemplatePart& p = item.parts[i];
        const BoundPart& b = bound.parts[i];
        using K = TemplatePart::Kind;
        switch (p.kind) {
            case K::Literal:
                out += p.text;
                break;
            case K::Field:
                if (at.row >= 0) {
                    LUMHOLD_TRY_ASSIGN(const QString t, src->text(at.row, b.index));
                    out += t;
                }
                break;
            case K::Value:
                out += b.value;
                break;
            case K::Function: {
                QStringList args;
                for (const auto& [field, literal] : b.arguments) {
                    if (field < 0) {
                        args << literal;
                    } else if (at.row >= 0) {
                        LUMHOLD_TRY_ASSIGN(QString t, src->text(at.row, field));
                        args << std::move(t);
                    } else {
                        // The argument keeps its place as an empty text, so the function gets the
                        // same number of arguments with or without a row.
                        args << QString();
                    }
                }
                auto r = functions_[static_cast<size_t>(b.index)](args);
                if (!r) {
                    // The kind of the error is kept; the layout's name and line are put before the
                    // function's own message.
                    return Status(r.status().kind(), QStringLiteral("報表格式 %1 第 %2 行：%3")
                                                         .arg(layout_.name)
                                                         .arg(item.line)
                                                         .arg(r.status().message()));
                }
                out += *r;
                break;
            }
            case K::Page:
                out += QString::number(page + 1);
                break;
            case K::Pages:
                out += QString::number(pages_.size());
                break;
            case K::Count:
                out += QString::number(agg.count);
                break;
            case K::Row:
                out += QString::number(at.number);
                break;
            case K::Sum: {
                const int f = sumFields_[static_cast<size_t>(b.index)];
                const int decimals = src->fields()[static_cast<size_t>(f)].decimals;
                // Uses the decimals of the summed field and no thousands separators: 1234.5 with
                // two decimals gives 1234.50.
                out += QString::number(agg.sums[static_cast<size_t>(b.index)], 'f', decimals);
                break;
            }
        }
    }
    return out;
}

// The one walk behind both paintPage() and pageTexts(), so they see the same texts in the same
// order: bands as they were placed, items as the layout lists them. `draw` gets lines and boxes
// with an empty text. An error ends the walk, but items before it have been handed out already.
template <typename F>
Status ReportDocument::forEachText(int page, F&& draw) const {
    if (page < 0 || page >= pageCount()) {
        return Status::invalidArgument(QStringLiteral("報表沒有第 %1 頁").arg(page + 1));
    }
    for (const Placement& at : pages_[static_cast<size_t>(page)]) {
        const LayoutBand& band = layout_.bands[static_cast<size_t>(at.band)];
        // An item's rectangle is relative to its band. at.y already contains the top margin, so
        // only the left one is added.
        const QPointF origin(layout_.margins.left(), at.y);
        for (size_t i = 0; i < band.items.size(); ++i) {
            const LayoutItem& item = band.items[i];
            QString text;
            if (item.kind == LayoutItem::Kind::Text) {
                auto t = evaluate(item, bound_[static_cast<size_t>(at.band)][i], at, page);
                if (!t) {
                    return t.status();
                }
                text = std::move(*t);
            }
            draw(item, bound_[static_cast<size_t>(at.band)][i], item.rect.translated(origin), text);
        }
    }
    return {};
}

Result<std::vector<PageText>> ReportDocument::pageTexts(int page) const {
    std::vector<PageText> out;
    Status s = forEachText(
        page, [&](const LayoutItem& item, const BoundItem&, const QRectF& r, const QString& t) {
            // Empty texts are kept here, although paintPage() draws nothing for them.
            if (item.kind == LayoutItem::Kind::Text) {
                out.push_back({r, t});
            }
        });
    if (!s.ok()) {
        return s;
    }
    return out;
}

Result<QStringList> ReportDocument::pageStrings(int page) const {
    auto texts = pageTexts(page);
    if (!texts) {
        return texts.status();
    }
    QStringList out;
    for (const PageText& t : *texts) {
        out << t.text;
    }
    return out;
}

Status ReportDocument::paintPage(QPainter& p, int page) const {
    QPaintDevice* dev = p.device();
    // An inch is 25.4 mm: at 600 dpi, 10 mm become about 236.2 units.
    const double kx = dev->logicalDpiX() / 25.4;
    const double ky = dev->logicalDpiY() / 25.4;
    const auto px = [&](const QRectF& mm) {
        return QRectF(mm.x() * kx, mm.y() * ky, mm.width() * kx, mm.height() * ky);
    };
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    Status s = forEachText(page, [&](const LayoutItem& item, const BoundItem& bound,
                                     const QRectF& mm, const QString& text) {
        const QRectF r = px(mm);
        if (item.kind != LayoutItem::Kind::Text) {
            QPen pen(Qt::black);
            pen.setWidthF(item.penWidth * kx);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            if (item.kind == LayoutItem::Kind::Line) {
                p.drawLine(r.topLeft(), r.bottomRight());
            } else {
                p.drawRect(r);
            }
            return;
        }
        if (text.isEmpty()) {
            return;
        }
        p.setPen(Qt::black);
        p.setFont(bound.font);
        // Measured for the device, so that widths come in the same units as r.
        const QFontMetricsF fm(bound.font, dev);
        const Qt::Alignment h = item.align & Qt::AlignHorizontal_Mask;
        const Qt::Alignment v = item.align & Qt::AlignVertical_Mask;
        // A single line is placed by hand. Without clip a text that is too wide stays whole and
        // runs out on the right, on the left when right-aligned, or on both sides when centred.
        if (!item.wrap && !text.contains(u'\n')) {
            const QString shown = item.clip && fm.horizontalAdvance(text) > r.width() + kEpsilon
                                      ? fitWhole(text, fm, r.width())
                                      : text;
            const double w = fm.horizontalAdvance(shown);
            double x = r.left();
            if (h == Qt::AlignHCenter) {
                x = r.left() + (r.width() - w) / 2;
            } else if (h == Qt::AlignRight) {
                x = r.right() - w;
            }
            // drawText() at a point takes the baseline, not the top edge. In a box 40 high, a font
            // 30 high with ascent 24 is centred with its base 5 + 24 = 29 below the top.
            double base = r.top() + fm.ascent();
            if (v == Qt::AlignVCenter) {
                base = r.top() + (r.height() - fm.height()) / 2 + fm.ascent();
            } else if (v == Qt::AlignBottom) {
                base = r.bottom() - fm.descent();
            }
            p.drawText(QPointF(x, base), shown);
            return;
        }
        // Several lines: broken at any character when wrapping, else only at new lines.
        QString all = text;
        // QTextLayout breaks at a line separator, not at a plain new line character.
        all.replace(u'\n', QChar::LineSeparator);
        QTextLayout tl(all, bound.font, dev);
        QTextOption opt(h);
        opt.setWrapMode(item.wrap ? QTextOption::WrapAnywhere : QTextOption::NoWrap);
        tl.setTextOption(opt);
        tl.beginLayout();
        double height = 0;
        int shown = 0;
        for (QTextLine line = tl.createLine(); line.isValid(); line = tl.createLine()) {
            line.setLineWidth(r.width());
            // The line that no longer fits has already been created in the layout, so `shown`, not
            // the layout's own line count, says how many to draw. height covers just those, which
            // keeps the vertical alignment right.
            if (item.clip && height + line.height() > r.height() + kEpsilon) {
                break;
            }
            line.setPosition(QPointF(0, height));
            height += line.height();
            ++shown;
        }
        tl.endLayout();
        double dy = 0;
        if (v == Qt::AlignVCenter) {
            dy = (r.height() - height) / 2;
        } else if (v == Qt::AlignBottom) {
            dy = r.height() - height;
        }
        for (int i = 0; i < shown; ++i) {
            QTextLine line = tl.lineAt(i);
            line.draw(&p, QPointF(r.left(), r.top() + dy));
        }
    });
    p.restore();
    return s;
}

Status writePdf(const ReportDocument& doc, const QString& path) {
    // QSaveFile writes to a temporary file and puts it in place only on commit(), so a failed run
    // leaves an earlier file at `path` as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return Status::ioError(QStringLiteral("無法寫入 %1（%2）").arg(path, file.errorString()));
    }
    Status drawn;
    {
        // The writer and painter live in a block of their own, so both are finished with the file
        // before commit().
        QPdfWriter pdf(&file);
        pdf.setResolution(kPdfResolution);
        pdf.setPageLayout(pageLayoutOf(doc.layout()));
        pdf.setTitle(doc.name());
        pdf.setCreator(QStringLiteral("lumhold"));
        QPainter painter;
        if (!painter.begin(&pdf)) {
            file.cancelWriting();
            return Status::ioError(QStringLiteral("無法寫入 %1").arg(path));
        }
        for (int i = 0; i < doc.pageCount() && drawn.ok(); ++i) {
            // The writer already stands on its first page; a newPage() for i = 0 would put a blank
            // one in front.
            if (i > 0 && !pdf.newPage()) {
                drawn = Status::ioError(QStringLiteral("無法寫入 %1").arg(path));
                break;
            }
            drawn = doc.paintPage(painter, i);
        }
        painter.end();
    }
    if (!drawn.ok()) {
        file.cancelWriting();
        return drawn;
    }
    if (!file.commit()) {
        return Status::ioError(QStringLiteral("無法寫入 %1（%2）").arg(path, file.errorString()));
    }
    return {};
}

Status printDocument(const ReportDocument& doc, QPrinter& printer) {
    // Puts the origin at the corner of the paper, where the placements measure from, not at the
    // corner of the printable area.
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutOf(doc.layout()));
    printer.setDocName(doc.name());
    QPainter painter;
    if (!painter.begin(&printer)) {
        return Status::ioError(QStringLiteral("無法開始列印：%1").arg(doc.name()));
    }
    Status drawn;
    for (int i = 0; i < doc.pageCount() && drawn.ok(); ++i) {
        if (i > 0 && !printer.newPage()) {
            drawn = Status::ioError(QStringLiteral("印表機無法換頁：%1").arg(doc.name()));
            break;
        }
        drawn = doc.paintPage(painter, i);
    }
    if (!drawn.ok()) {
        // Comes before painter.end(), which would finish the job as a normal one. The caller gets
        // the drawing or paging error, whether or not the abort works.
        printer.abort();
    }
    painter.end();
    return drawn;
}

}  // namespace lumhold::output
