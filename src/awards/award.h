// The activity award entry form `award` ("學生活動獲獎作業視窗"), without its widgets: one
// numbered award sheet at a time, its rows in a grid of thirteen columns, the sheet
// numbering by term and the moves from sheet to sheet, the look-ups on leaving the
// class-code, seat and student-number cells, copy-down, the deletes, the clean-up of
// incomplete rows and the marks.
//
// The form works on the shared open tables of the workspace given to it: `award` (stored
// order, limited to the shown sheet), `class` (tag `class`), `scou` and `scol` (tags
// `sc_noclno`, `sc_stno`) and `perdata` (tag `p_no`). It creates `award` in the data
// folder when the file is missing. The current row is `award`'s current record: the grid
// moves it. The term keys are read from the session at each use.
//
// Sheet numbers are reserved under the table's lock (data/award.h); past "999" a new
// sheet is refused with a box. Where a look-up fails, the row never keeps one student's
// number beside another's name or class.
#pragma once

#include "awards/sheet.h"
#include "engine/workspace.h"
#include "lib/templates.h"
#include "lib/ui.h"
#include "text/result.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace lumhold::awards {

namespace awardText {
inline const QString kCaption = QStringLiteral("學生活動獲獎作業視窗");
inline const QString kNewSheetTip = QStringLiteral("開啟一張新的單號的獎懲單");
inline const QString kDeleteSheetTip = QStringLiteral("清除整張的獎懲記錄");
inline const QString kClearBlankTip = QStringLiteral("清除所有不完整的資料");
inline const QString kPersonalTip = QStringLiteral("依學號或班級座號查詢個人獎懲資料");
inline const QString kPrintProof = QStringLiteral("列印證明");
inline const QString kAskDeleteRow = QStringLiteral("您確定要刪除這筆資料嗎");
inline const QString kAskClearBlank = QStringLiteral("確定要清除本學期所有不完整的獲獎資料嗎");
// "確定要全部整張獲獎單(" + number + ")的資料刪除嗎".
QString askDeleteSheet(const QString& number);
}  // namespace awardText

// A column of the award grids.
struct AwardColumn {
    enum Id { Mark, ClassCode, ClassName, Seat, StudentNo, Name, StartDate, EndDate, Item,
              Organiser, Prize, Place, Memo };
    Id id;
    QString field;
    QString heading;
    QString mask;
    bool readOnly = false;
};
// The entry form's thirteen columns, in order.
const std::vector<AwardColumn>& awardColumns();

// `AwardQuery`: the condition with which the filtered award window is opened. Stored
// fields are compared with the value as plain text (containment or equality), never
// read as an expression.
struct AwardQuery {
    enum class Kind {
        StudentContains,  // aw_stno contains the value (outer blanks removed), every term
        StudentEquals,    // aw_stno equals the eight-character number, every term
        ClassOfTerm,      // aw_cl_no equals the class5 code, sheets of the current term
    };
    Kind kind;
    QByteArray value;

    static AwardQuery studentContaining(const QByteArray& text) {
        return {Kind::StudentContains, text};
    }
    static AwardQuery student(const QByteArray& number) { return {Kind::StudentEquals, number}; }
    static AwardQuery classOfTerm(const QByteArray& class5) { return {Kind::ClassOfTerm, class5}; }

    // Whether a stored row meets the condition, `yrul` being the current term.
    bool takes(const engine::RecordView& row, QByteArrayView yrul) const;
};

// One row of the award list "awlst_aw", columns 1 to 10: class name, student number,
// seat, name, start and end dates (full ROC year), item, organiser, prize, remark (outer
// blanks removed; only a trailing line break dropped).
std::vector<QString> awardListRow(const engine::Cursor& award, engine::RecNo n);
// The award list of the rows given, in their order.
lib::PrintEnd printAwards(engine::Workspace& ws, const std::vector<engine::RecNo>& rows);
inline const QString kAwardTemplate = QStringLiteral("awlst_aw.xltx");

class AwardEntry {
  public:
    // Opens the form: `award` created when missing, its tables on `ws` (which must
    // outlive it), the current term's last sheet shown (a blank number when the term has
    // none), browse mode, the Enter direction right. An error is returned after a box.
    static text::Result<std::unique_ptr<AwardEntry>> open(engine::Workspace& ws, lib::Ui& ui);
    ~AwardEntry();
    AwardEntry(const AwardEntry&) = delete;
    AwardEntry& operator=(const AwardEntry&) = delete;

    engine::Workspace& workspace() const { return ws_; }
    engine::Cursor& award() const;

    const QByteArray& sheet() const { return sheet_; }
    // The shown sheet's rows, in stored order.
    text::Result<std::vector<engine::RecNo>> rows() const;
    bool editMode() const { return edit_; }
    void setEditMode(bool on) { edit_ = on; }
    bool enterDown() const { return down_; }
    void toggleDirection() { down_ = !down_; }
    bool setCurrent(engine::RecNo n);
    engine::RecNo current() const;

    // Shows a sheet: the number box, the grid limited to its rows, from the first one.
    text::Status showSheet(const QByteArray& number);
    text::Status reshow() { return showSheet(sheet_); }
    text::Status first();     // 第一筆: the current term's first sheet
    text::Status previous();  // 前一筆: no row is made
    text::Status next();      // 下一筆: the sheet's first row made when it has none
    text::Status last();      // 最後一筆: the sheet of the last stored row, any term
    text::Status newSheet();  // 開新單
    // The number query's "開始": the typed number shown, rows or not.
    text::Status findSheet(const QString& typed);

    text::Status addRow();       // 新增: a row of the shown sheet, current; edit mode
    text::Status deleteRow();    // 刪除: asks, deletes the current row
    text::Status deleteSheet();  // 全部刪除: asks, deletes the current row's sheet
    // 清除空白: asks, deletes the current term's rows without a student number, and rows
    // without a sheet number, but for rows another workstation appended since this form
    // last read the table (it may be filling them); shows the last sheet.
    text::Status clearBlank();
    text::Status copyDown();    // 全部相同
    text::Status clearMarks();  // 消除全部記號
    // 列印: the list of the rows the grid shows.
    lib::PrintEnd print();
    // The condition of a double-click on a column of the current row (edit mode only):
    // the class's rows of this term on 代碼 and 班級名稱, the student's rows of every term
    // on 座, 學號 and 姓名; nothing elsewhere.
    std::optional<AwardQuery> doubleClickQuery(int column) const;

    // Stores what was typed into a column of the current row, then runs its look-up.
    Leave leaveCell(int column, const QString& typed);
    Leave checkCell(int column);

  private:
    AwardEntry(engine::Workspace& ws, lib::Ui& ui);
    text::Status openTables();
    QByteArray field(const char* name) const;
    text::Status put(const char* name, QByteArrayView bytes);
    text::Status clear(std::initializer_list<const char*> names);
    Leave classLookup();
    Leave seatLookup();
    Leave numberLookup();
    text::Status flush();
    void remember();

    engine::Workspace& ws_;
    lib::Ui& ui_;
    QByteArray sheet_;
    bool edit_ = false;
    bool down_ = false;
    engine::RecNo seenCount_ = 0;  // rows of the table when this form last read it
    std::set<engine::RecNo> added_;  // rows this form appended: 清除空白 may remove them
};

}  // namespace lumhold::awards
