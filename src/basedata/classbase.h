// The term class set-up form `classbase`, without its widgets: the grid over the shared
// class table under the class-mark selector's limitation, where every field of a class
// is typed in place, a blank row added by moving past the last, a class deleted, and
// the listed classes printed into a blank workbook.
//
// Opening removes the class rows of any term whose `cl_no` is empty (the blank rows the
// grid left behind), but not a row an add-a-class dialog is still filling on some
// workstation: that row carries the dialog's "A" in all three marks from the moment it
// is made, which a row added on the grid never does.
#pragma once

#include "basedata/appclass.h"
#include "basedata/clmarksel.h"
#include "lib/templates.h"
#include "text/result.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace lumhold::basedata {

namespace classbaseText {
inline const QString kCaption = QStringLiteral("學年編班表作業");
inline const QString kTitleLabel = QStringLiteral("[學年班級表]");
inline const QString kDeleteAsk = QStringLiteral("您確定要刪除嗎");
inline const QString kAdd = QStringLiteral("新增班級");
inline const QString kAddTip = QStringLiteral("新增一個班級");
inline const QString kDelete = QStringLiteral("刪除班級");
inline const QString kDeleteTip = QStringLiteral("刪除指定班級");
inline const QString kPrint = QStringLiteral("列印");
inline const QString kExit = QStringLiteral("離開(X)");
// The print.
inline const QString kPrintFont = QStringLiteral("細明體");
inline constexpr double kPrintFontSize = 9;
inline const QString kCodeHeading = QStringLiteral("代碼");
inline const QString kNameHeading = QStringLiteral("班級名稱");
inline const QString kPageHeading = QStringLiteral("頁次");
}  // namespace classbaseText

// How a grid column is edited.
enum class GridEdit {
    Mark,      // one character, letters upper-cased
    Text,      // typed freely (within the field's width)
    ReadOnly,  // the teacher's name
    Teacher,   // a drop-down of the teachers: code and name written together
    Number,    // a typed number
    Kind,      // a drop-down of the seven class kinds; the position is stored
};

struct GridColumn {
    QString heading;
    QString field;
    GridEdit edit;
};

// The grid's columns, in order: 記, 班號, 班級名稱, 導師姓名, 碼, (上), (下), 種類,
// 鐘點費, 教室代碼.
const std::vector<GridColumn>& classbaseColumns();

// A row of the print: the class code, the name and the page number.
struct ClassListRow {
    QString code;
    QString name;
    int page = 0;
    bool operator==(const ClassListRow&) const = default;
};

// Fills the active sheet of a blank workbook: the font 細明體 9 on every cell, the
// headings in row 1, a class a row from row 2, columns A to C fitted.
text::Status fillClassList(output::Spreadsheet& xl, const std::vector<ClassListRow>& rows);

class ClassBase {
  public:
    // Reads the settings file (`readSettings`), removes the empty rows (above), sets the
    // selector's opening limitation and stands on the first class. Errors of the
    // settings file or the tables as they are.
    static text::Result<std::unique_ptr<ClassBase>> open(
        engine::Workspace& ws, TermSource term = runningTerm,
        std::function<text::Status()> readSettings = {});

    ClassMarkSelector& selector() { return *selector_; }
    engine::Workspace& workspace() { return ws_; }
    text::Result<engine::Cursor*> classes() { return selector_->classes(); }

    // The rows the grid shows: the table's rows under the limitation, in its order.
    text::Result<std::vector<engine::RecNo>> rows() { return selector_->rows(); }

    // What a cell shows.
    QString cellText(engine::RecNo n, const GridColumn& column);

    // A typed cell (Mark, Text, Number columns), written at once. InvalidArgument in
    // words for the person for what the field cannot take (the cell keeps its value);
    // for the read-only and drop-down columns too.
    text::Status setCell(engine::RecNo n, const GridColumn& column, const QString& typed);
    // The teacher picked on row n: `cl_sirno` and `cl_sir`.
    text::Status pickTeacher(engine::RecNo n, const Teacher& teacher);
    // The kind picked on row n, 1 to 7 (InvalidArgument otherwise).
    text::Status setKind(engine::RecNo n, int kind);
    // Moving past the last row: a blank row appended, current.
    text::Result<engine::RecNo> appendBlankRow();

    // "刪除班級": asks kDeleteAsk; on Yes deletes class row n and stands on the row given
    // as the one before it (0: the first row). Returns whether it deleted.
    text::Result<bool> deleteRow(lib::Ui& ui, engine::RecNo n, engine::RecNo before);

    // The rows of the print: the classes of `rows`, pages numbered 1, 2, 3 in list order.
    text::Result<std::vector<ClassListRow>> printRows(const std::vector<engine::RecNo>& rows);
    // "列印": the rows into a blank workbook, left open for the person.
    lib::PrintEnd print(const std::vector<engine::RecNo>& rows);

    // Closing: the limitation lifted.
    text::Status close();

  private:
    ClassBase(engine::Workspace& ws) : ws_(ws) {}
    text::Status removeEmptyRows();

    engine::Workspace& ws_;
    std::unique_ptr<ClassMarkSelector> selector_;
};

}  // namespace lumhold::basedata
