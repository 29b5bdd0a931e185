// Report layouts: the installation files that say how a print's rows are laid out on
// paper, and their reader. A layout is a text file `<name>.layout` in the forms folder
// (`form` in the suite root), found without regard to case; one line is one statement,
// so a layout reads and diffs as text. Lengths are millimetres; a band's items are
// placed from the band's top left corner, which stands on the left margin.
//
//   statement                         | meaning
//   ----------------------------------|---------------------------------------------------
//   # anything                        | a comment (also a blank line)
//   paper KIND [portrait|landscape]   | required, once, before the bands; see the papers below
//   margins LEFT TOP RIGHT BOTTOM     | the unprinted edges (default 10 each), before the bands
//   font NAME SIZE                    | the font of the text lines below it that name none
//                                     | (default 新細明體 12)
//   band KIND [KEY] HEIGHT [newpage]  | starts a band; the items below it belong to it
//   text X Y W H "TEMPLATE" [option]  | a text box of the band, see the templates below
//   line X1 Y1 X2 Y2 [width=W]        | a line; W the pen width (default 0.2)
//   box X Y W H [width=W]             | a rectangle's outline
//
//   paper    | size in mm, portrait       | the print's caption
//   ---------|----------------------------|-----------------------------------------------
//   A4-SIZE  | 210 x 297                  | "A4-SIZE"
//   B4-SIZE  | 257 x 364 (JIS B4)         | "B4-SIZE"
//   9X11     | 228.6 x 279.4 (9 x 11 in)  | 9x11" continuous forms
//   US-STD   | 279.4 x 377.8 (11 x 14 7/8)| "US Std(連續報表)", mostly used landscape
// Portrait has the short edge across, landscape turns the paper. Kinds compare without
// regard to case.
//
//   band kind    | prints                                | KEY     | with newpage
//   -------------|---------------------------------------|---------|--------------------------
//   title        | once, at the top of the first page    |         | alone on the first page
//   pageheader   | at the top of every page (below the   |         |
//                | title on the first)                   |         |
//   groupheader  | before the first row and whenever     | a field | each group after the
//                | KEY's text changes from the row before|         | first starts a page
//   detail       | once per row                          |         | each row after the first
//                |                                       |         | starts a page
//   groupfooter  | after the group's last row            | a field |
//   pagefooter   | at the bottom of every page           |         |
//   summary      | once, after the last row              |         | starts a page of its own
// Groups nest in the order of their groupheader lines (the first is the outermost): a
// change of an outer key closes and opens every inner group too. A group footer needs
// a groupheader of the same field, which may have height 0. The rows arrive in the
// order the print gives them; the layout does not sort. Bands do not grow: what does
// not fit a band is left out, as the item options say. A band moves to the next page
// when it does not fit above the page footer, and a group header moves with its
// group's first row. A band that could not fit even on an empty page is refused.
//
//   text options   | meaning
//   ---------------|-------------------------------------------------------------------
//   font=NAME      | the font: 新細明體, 細明體 and PMingLiU print in AR PL UMing TW,
//                  | 標楷體 and DFKai-SB in AR PL UKai TW; other names as installed
//   size=PT        | the size in points
//   bold           | bold face
//   align=A        | left (default), center or right
//   valign=A       | top (default), middle or bottom
//   wrap           | breaks the text into lines at any character, as Chinese text is
//                  | written; lines that do not fit the box's height are left out
//   noclip         | text that does not fit the box runs on past it; without it a line
//                  | keeps the whole characters that fit and the others are left out
//
// A template is the text of the box, in double quotes (\" for a quote, \\ for a
// backslash, \n for a new line), with references in braces ({{ and }} for the braces
// themselves):
//
//   reference      | prints
//   ---------------|-------------------------------------------------------------------
//   {name}         | the field `name` of the row (text without trailing blanks, numbers
//                  | as stored, dates as 115/03/04, logicals T or F)
//   {@name}        | the named value `name` that the print hands over
//   {f(a, b)}      | the function `f` of the print, called with its arguments: fields
//                  | of the row by name, named values as @name, literals in single
//                  | quotes ('1')
//   {#page}        | the page number; {#pages} the number of pages
//   {#row}         | in a detail, the row's number from 1 in its innermost group (in the
//                  | whole report when there are no groups); 0 in other bands
//   {#count}       | the rows counted: of the group in its header and footer, else of
//                  | the whole report
//   {#sum(name)}   | the sum of a number field, over the same rows as #count
// Which row a band reads: a detail its row; a group header the group's first row and
// its footer the group's last; the title the first row, the summary the last; a page
// header the first row placed on its page, a page footer the last. Names compare
// without regard to case. Unknown fields, values and functions are refused when the
// layout is put over its rows, before anything is drawn.
//
// Every fault is reported as "報表格式 <name> 第 <line> 行：<fault>".
#pragma once

#include "text/result.h"

#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringView>

#include <vector>

namespace lumhold::output {

enum class Paper { A4, B4, Continuous9x11, UsStd };

// The paper's size in millimetres, turned for landscape.
QSizeF paperSizeMm(Paper paper, bool landscape);

enum class BandKind { Title, PageHeader, GroupHeader, Detail, GroupFooter, PageFooter, Summary };

// One piece of a text template.
struct TemplatePart {
    enum class Kind { Literal, Field, Value, Function, Page, Pages, Count, Sum, Row };
    struct Argument {
        enum class Kind { Field, Value, Literal };
        Kind kind = Kind::Literal;
        QString text;  // the name, or the literal's text
    };
    Kind kind = Kind::Literal;
    QString text;  // literal text, or the field, value or function name
    std::vector<Argument> arguments;
};

struct LayoutItem {
    enum class Kind { Text, Line, Box };
    Kind kind = Kind::Text;
    int line = 0;  // of the layout file, for messages
    QRectF rect;   // mm from the band's top left; a line runs from topLeft to bottomRight
    std::vector<TemplatePart> parts;
    QString font;      // as written in the layout
    double size = 12;  // points
    bool bold = false;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    bool wrap = false;
    bool clip = true;
    double penWidth = 0.2;  // mm
};

struct LayoutBand {
    BandKind kind = BandKind::Detail;
    int line = 0;
    QString key;  // group bands: the field
    double height = 0;
    bool newPage = false;
    std::vector<LayoutItem> items;
};

struct ReportLayout {
    QString name;
    Paper paper = Paper::A4;
    bool landscape = false;
    QMarginsF margins{10, 10, 10, 10};
    std::vector<LayoutBand> bands;  // in file order

    QSizeF pageSizeMm() const { return paperSizeMm(paper, landscape); }
    // The printable area between the margins.
    QSizeF areaMm() const;
};

// The file name of a layout: "<name>.layout".
QString layoutFileName(const QString& name);

// Reads a layout's text. Corruption with "報表格式 <name> 第 <line> 行：<fault>" for the
// first fault (or "報表格式 <name>：<fault>" for one of the whole file, such as a missing
// paper line).
text::Result<ReportLayout> parseLayout(const QString& name, QStringView source);

// Reads the layout `name` from the forms folder, the file found without regard to case.
// NotFound "找不到報表格式：<name>" when there is none; IOError when it cannot be read;
// Corruption for text that is not UTF-8 or a fault of parseLayout.
text::Result<ReportLayout> loadLayout(const QString& formsFolder, const QString& name);

// The font family that prints a layout's font name (新細明體 -> AR PL UMing TW ...).
QString fontFamilyFor(const QString& layoutFont);

}  // namespace lumhold::output
