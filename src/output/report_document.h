// A report: a layout (report_layout.h) put over a print's rows with the values and
// functions the print hands over, divided into pages. The pages are computed first,
// as plain data (which band of which row stands where on which page, with the counts
// and sums of each group); a page's texts are worked out and drawn only when that
// page is asked for, so the preview opens its first page at once on a long run.
//
// One paint routine, paintPage(), draws a page on any QPainter: the preview widget,
// a printer, a PDF file.
//
//     auto rows = output::cursorRows(*awtmp);                  // the work cursor
//     output::ReportRun run{QStringLiteral("awpost_L"), *rows,
//                           {{QStringLiteral("t_ttl"), title}},
//                           {{QStringLiteral("abstat"), abstatLine}}};
//     auto doc = output::ReportDocument::make(*layout, run);   // binds and pages
//     output::writePdf(*doc, path);
#pragma once

#include "output/report_layout.h"
#include "output/report_source.h"
#include "text/result.h"

#include <QFont>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QPagedPaintDevice;
class QPrinter;

namespace lumhold::output {

// The values a print hands to its layout by name ({@name}); names compare without
// regard to case.
using ReportValues = QMap<QString, QString>;
// A function of the print that a layout calls on the current row ({name(args)}): it
// receives the arguments' texts (fields of the row, named values, literals) and gives
// the text to print, or a failure that stops the report.
using ReportFunction = std::function<text::Result<QString>(const QStringList& arguments)>;
using ReportFunctions = QMap<QString, ReportFunction>;

// One run of the report writer: the layout's name, the rows in their order, and what
// the print hands over.
struct ReportRun {
    QString layout;
    std::shared_ptr<const ReportSource> rows;  // null: no rows
    ReportValues values;
    ReportFunctions functions;
};

// A text of a page as drawn: its box in millimetres from the paper's top left.
struct PageText {
    QRectF rect;
    QString text;
};

class ReportDocument {
  public:
    // Binds the layout's names to the run's fields, values and functions and works out
    // the pages. Corruption "報表格式 <name> 第 <line> 行：<fault>" for a field, value or
    // function the run does not have (or a group key or sum that is not a field, a sum
    // over a field that is no number); the source's error for a row it cannot read.
    static text::Result<std::shared_ptr<const ReportDocument>> make(ReportLayout layout,
                                                                    ReportRun run);

    const ReportLayout& layout() const { return layout_; }
    const QString& name() const { return layout_.name; }
    int pageCount() const { return static_cast<int>(pages_.size()); }
    QSizeF pageSizeMm() const { return layout_.pageSizeMm(); }

    // The texts of page `page` (0-based) in the order they are drawn: bands from top to
    // bottom, a band's items in layout order. A function's failure is returned.
    text::Result<std::vector<PageText>> pageTexts(int page) const;
    // Just the texts.
    text::Result<QStringList> pageStrings(int page) const;

    // Draws page `page` with the paper's top left at the painter's origin, measuring
    // millimetres by the painter's device resolution (so a scaled painter zooms).
    text::Status paintPage(QPainter& painter, int page) const;

  private:
    struct Bound;
    struct Placement {
        int band = 0;
        double y = 0;  // mm from the paper's top
        int row = -1;
        int aggregate = 0;
        long long number = 0;  // a detail's {#row}
    };
    struct Aggregate {
        long long count = 0;
        std::vector<double> sums;
    };
    struct BoundPart {
        int index = -1;                                  // field, function slot or sum slot
        QString value;                                   // a named value's text
        std::vector<std::pair<int, QString>> arguments;  // field index or -1 with the text
    };
    struct BoundItem {
        std::vector<BoundPart> parts;
        QFont font;
    };

    ReportDocument() = default;
    text::Status bind();
    text::Status paginate();
    text::Result<QString> evaluate(const LayoutItem& item, const BoundItem& bound,
                                   const Placement& at, int page) const;
    template <typename F>
    text::Status forEachText(int page, F&& draw) const;

    ReportLayout layout_;
    ReportRun run_;
    std::vector<std::vector<BoundItem>> bound_;  // per band, per item
    std::vector<ReportFunction> functions_;
    std::vector<int> sumFields_;
    std::vector<int> groupBands_;   // header band of each group, outermost first
    std::vector<int> groupFooter_;  // footer band of each group, or -1
    std::vector<int> groupKeys_;    // key field of each group
    std::vector<std::vector<Placement>> pages_;
    std::vector<Aggregate> aggregates_;  // 0: the whole report
};

// Writes the whole report as a PDF file at `path`, through a temporary name: on any
// failure (a page that cannot be drawn, a full disk) the file of that name is left as
// it was, or absent. IOError naming the file when it cannot be written.
text::Status writePdf(const ReportDocument& doc, const QString& path);

// Prints every page on `printer`, set to the layout's paper first.
text::Status printDocument(const ReportDocument& doc, QPrinter& printer);

}  // namespace lumhold::output
