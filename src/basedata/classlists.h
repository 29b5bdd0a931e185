// The class lists printed from the class table, the seat lists and the students'
// personal data, without their widgets: the military-service list `fordelay`, the class
// head counts by sex `clstat`, the name strips `scoxlst`, the blank roll-call sheets
// `scoxlsta`, the class contact list and labels `communi` and the class album `stupict`.
//
// The spreadsheet lists fill their templates straight from the shared tables, cell by
// cell, through lib::runTemplatePrint; the labels and the album write a work table in the
// data folder and open the word-processor document that reads it.
//
// Every list but the military-service list takes the classes of the current term whose
// class mark `cl_mark2` is exactly the form's mark box (an empty box takes the classes
// with a blank mark, so none that carries one), in `gradept` order, whether or not the
// class runs this semester. Afterwards each leaves the semester's seat list without a
// filter on its first row and the class table under the class-mark selector's opening
// limitation (the term's classes with a non-blank mark) on its first row, which is what
// the calling form and the forms used next find.
//
// The term, the school year shown in titles and the suite root (where templates and
// documents are looked up) are the running program's (lib::session()), read at each run.
// Text cells hold the stored Big5 text decoded; a stored text that is no Big5 ends the
// print with an error naming it.
#pragma once

#include "engine/workspace.h"
#include "lib/templates.h"
#include "text/result.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace lumhold::basedata {

// The lists' own words.
namespace classListsText {
inline const QString kPrint = QStringLiteral("列印(&P)");
inline const QString kExit = QStringLiteral("離開(&X)");

inline const QString kFordelayCaption = QStringLiteral("役男清冊列印視窗");
inline const QString kFordelayYear = QStringLiteral("役男年度");
inline const QString kFordelayYearTip = QStringLiteral("今年的年度減去19");
inline const QString kFordelaySheet = QStringLiteral("役男清冊");
inline const QString kFordelayBadYear = QStringLiteral("役男年度請輸入民國年（例如 96）");

inline const QString kClstatCaption = QStringLiteral("班級人數統計表列印視窗");

inline const QString kStripsCaption = QStringLiteral("班級名條印視窗");
inline const QString kGirlMark = QStringLiteral("女生記號");
inline const QString kWithClub = QStringLiteral("加印社團代碼");
inline const QString kUnplacedOnly = QStringLiteral("僅輸入社團未排入");

inline const QString kRollCallCaption = QStringLiteral("空白班級點名條印視窗");
inline const QString kEveningFormat = QStringLiteral("進修學校格式(&A)");
inline const QString kDayFormat = QStringLiteral("日校學校格式(&D)");

inline const QString kCommuniCaption = QStringLiteral("班級通訊聯絡表列印視窗");
inline const QString kPerClass = QStringLiteral("分班列印");
inline const QString kWithoutWithdrawn = QStringLiteral("不含退學");
inline const QString kKeyword = QStringLiteral("[地址關鍵字]");
inline const QString kPrintLabels = QStringLiteral("列印標籤(&L)");

inline const QString kAlbumCaption = QStringLiteral("學生名相簿列印視窗");
inline const QString kAlbumBusy = QStringLiteral("學生名相簿正由其他工作站使用中，請稍後再試");
}  // namespace classListsText

// The files the lists look up in the suite root.
namespace classListFiles {
inline const QString kFordelay = QStringLiteral("fordelay.xltx");
inline const QString kClstat = QStringLiteral("clstat.xltx");
inline const QString kStrips = QStringLiteral("scoxlst.xltx");
inline const QString kWishStrips = QStringLiteral("scoxlstP.xltx");
inline const QString kEvening = QStringLiteral("empabs.xltx");
inline const QString kDay = QStringLiteral("empabs8.xltx");
inline const QString kContactPerClass = QStringLiteral("communi.xltx");
inline const QString kContactAll = QStringLiteral("communiL.xltx");
inline const QString kLabelDocument = QStringLiteral("communiL.docx");
inline const QString kAlbumDocument = QStringLiteral("stupict.docx");
// The work tables in the data folder.
inline const QString kLabelTable = QStringLiteral("communiL");
inline const QString kAlbumTable = QStringLiteral("stupict");
}  // namespace classListFiles

// The title every list begins with: the school year and the semester as numerals
// (NTCONVERT1), "學年度第", "學期", then `tail`: 一佰十五學年度第　一學期<tail>.
QString listTitle(int year, int semester, const QString& tail);

// --- the military-service list ---

// The birth year the box proposes: today's ROC year minus 19 (today 115/12/26 gives 96).
int defaultServiceBirthYear(const QDate& today);
// The birth year typed in the box: a full ROC year of one to three digits, a two-digit
// year read as every typed year is (15 is 115, 96 is 96). InvalidArgument with
// kFordelayBadYear for an empty box or one that is not a number.
text::Result<int> serviceBirthYear(const QString& typed);

// Prints the male students (and those whose sex is unset) born in that ROC year, class
// by class over every class of the term. Leaves `perdata` and the seat list without a
// filter on their first rows, and the class table under the opening limitation.
lib::PrintEnd printServiceList(engine::Workspace& ws, int birthYear);

// --- the class head counts ---

// One row per class with the mark: department, grade, code, name, boys, girls, and the
// totals row of two sum formulas.
lib::PrintEnd printHeadCounts(engine::Workspace& ws, const QString& markBox);

// --- the name strips ---

struct StripOptions {
    QString markBox;
    QString girlMark = QStringLiteral("*");  // put before every girl's name
    bool withClub = false;                   // column C: the club in place of 退學
    bool unplacedOnly = false;               // only students without a club place
    // The club choice form's wish-collection sheet (scoxlstP.xltx, looked up with a file
    // dialog when missing): the title ends in "班級選填社團志願表", the ten wish columns
    // C to L are left for the students' hands, "退學" goes in column M and the totals line
    // ends with "請依社團參加志願填入代碼".
    bool wishSheet = false;
};
lib::PrintEnd printNameStrips(engine::Workspace& ws, const StripOptions& options);

// The row of the name strips' and roll-call sheets' totals, and the last student row
// above it: a class with more students than the rows above the totals goes on below the
// totals row, so no student is lost and the totals stay where the sheet prints them.
inline constexpr int kStripsFirstRow = 5;
inline constexpr int kStripsTotalsRow = 60;
inline constexpr int kDayFirstRow = 6;
inline constexpr int kDayTotalsRow = 56;

// --- the blank roll-call sheets ---

enum class RollCallFormat {
    Evening,  // "empabs.xltx": two groups of 25 side by side, no totals
    Day,      // "empabs8.xltx": one group with a title and a totals line
};
lib::PrintEnd printRollCall(engine::Workspace& ws, RollCallFormat format, const QString& markBox,
                            const QString& girlMark);

// --- the class contact list and labels ---

struct ContactOptions {
    QString markBox;
    bool perClass = true;          // one sheet per class ("communi.xltx")
    bool withoutWithdrawn = true;  // leave withdrawn students out
    QString keyword;               // "[地址關鍵字]": only addresses holding it
};
lib::PrintEnd printContactList(engine::Workspace& ws, const ContactOptions& options);

// The address width of the labels: a longer address is cut after this byte, and where
// the cut would split a two-byte character the character goes and a blank takes its
// place.
inline constexpr int kLabelAddressWidth = 45;

// The fields of the label table `communiL`.
std::vector<engine::FieldDef> labelTableFields();

enum class DocumentEnd {
    Opened,     // the document is open for the person; the form closes
    Cancelled,  // the document look-up was cancelled; the form stays open
    Failed,     // a stop box said why; the form stays open
};

// Writes `communiL` afresh (held exclusively while it is written) with every student of
// the chosen classes, then opens the label document. The keyword plays no part.
DocumentEnd printLabels(engine::Workspace& ws, const ContactOptions& options);

// --- the class album ---

// The form's hold on `stupict`: the table is opened exclusively when the form opens
// (and made with its fields when the data folder lacks it), so one workstation at a time
// prepares an album.
class ClassAlbum {
  public:
    // Busy (with kAlbumBusy) when another workstation holds the table; errors of making
    // or opening it as they are.
    static text::Result<std::unique_ptr<ClassAlbum>> open(engine::Workspace& ws);
    ~ClassAlbum();
    ClassAlbum(const ClassAlbum&) = delete;
    ClassAlbum& operator=(const ClassAlbum&) = delete;

    // Empties `stupict` for good and fills it: each class of the mark on whole pages of
    // five rows, a filler row for each empty place of its last page (five when the last
    // page is full or the class lists nobody); then closes the table and opens the album
    // document. After a cancelled look-up a further run opens the table again.
    DocumentEnd run(const QString& markBox, bool withoutWithdrawn);

    // Whether the form holds the table now.
    bool holding() const;

  private:
    explicit ClassAlbum(engine::Workspace& ws) : ws_(ws) {}
    text::Status hold();
    text::Status fill(const QString& markBox, bool withoutWithdrawn);

    engine::Workspace& ws_;
};

// The page text of the album's rows: the page number right-aligned in four characters.
QString albumPage(int page);

}  // namespace lumhold::basedata
