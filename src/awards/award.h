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
#include "awards/sheetform.h"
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

// The checks of the award grids' cells over the current row of `award`: what was typed
// into the column stored (a mark upper-cased, the remark into the memo file), then the
// look-up of the class code, the seat or the student number, with the sheet number
// `sheet` (the entry form's shown sheet; the filtered window's row's own). A failed
// look-up shows its stop box and keeps the cursor in the cell (Stay).
Leave leaveAwardCell(engine::Workspace& ws, lib::Ui& ui, const QByteArray& sheet,
                     AwardColumn::Id column, const QString& typed);
Leave checkAwardCell(engine::Workspace& ws, lib::Ui& ui, const QByteArray& sheet,
                     AwardColumn::Id column);

// One row of the award list "awlst_aw", columns 1 to 10: class name, student number,
// seat, name, start and end dates (full ROC year), item, organiser, prize, remark (outer
// blanks removed; only a trailing line break dropped).
std::vector<QString> awardListRow(const engine::Cursor& award, engine::RecNo n);
// The award list of the rows given, in their order.
lib::PrintEnd printAwards(engine::Workspace& ws, const std::vector<engine::RecNo>& rows);
inline const QString kAwardTemplate = QStringLiteral("awlst_aw.xltx");

class AwardEntry : public SheetForm {
  public:
    // Opens the form: `award` created when missing, its tables on `ws` (which must
    // outlive it), the current term's last sheet shown (a blank number when the term has
    // none), browse mode, the Enter direction right. An error is returned after a box.
    static text::Result<std::unique_ptr<AwardEntry>> open(engine::Workspace& ws, lib::Ui& ui);
    ~AwardEntry() override;

    engine::Cursor& award() const { return table(); }

    // The shown sheet's rows, in stored order.
    text::Result<std::vector<engine::RecNo>> rows() const override;

    // Shows a sheet: the number box, the grid limited to its rows, from the first one.
    text::Status showSheet(const QByteArray& number) override;
    // The number query's "開始": the typed number shown, rows or not.
    text::Status findSheet(const QString& typed);

    text::Status addRow();       // 新增: a row of the shown sheet, current; edit mode
    text::Status deleteRow();    // 刪除: asks, deletes the current row
    // 列印: the list of the rows the grid shows.
    lib::PrintEnd print();
    // The condition of a double-click on a column of the current row (edit mode only):
    // the class's rows of this term on 代碼 and 班級名稱, the student's rows of every term
    // on 座, 學號 and 姓名; nothing elsewhere.
    std::optional<AwardQuery> doubleClickQuery(int column) const;

    // Stores what was typed into a column of the current row, then runs its look-up.
    Leave leaveCell(int column, const QString& typed);
    Leave checkCell(int column);

  protected:
    // First and last sheets in stored order; "下一筆" and "開新單" reserve under the lock.
    text::Result<QByteArray> firstSheet() override;
    text::Result<QByteArray> lastSheet() override;
    text::Result<bool> makeSheet(const QByteArray& number) override;
    text::Result<std::optional<QByteArray>> reserveSheet() override;
    text::Result<std::vector<engine::RecNo>> rowsOf(const QByteArray& number) const override;
    QString askDeleteSheet(const QString& number) const override;
    QString askClearBlank() const override;
    // 清除空白 takes the current term's rows without a student number.
    bool incomplete(const engine::RecordView& row) const override;
    // A row appended since this form last read the table.
    bool mayBeFilling(engine::RecNo n, const engine::RecordView& row) const override;
    std::set<engine::RecNo>& added() override { return added_; }

  private:
    AwardEntry(engine::Workspace& ws, lib::Ui& ui);
    text::Status openTables();
    void remember();

    engine::RecNo seenCount_ = 0;  // rows of the table when this form last read it
    std::set<engine::RecNo> added_;  // rows this form appended: 清除空白 may remove them
};

}  // namespace lumhold::awards
