// The columns of the two grids over reward and punishment rows: the sheet entry form's
// eighteen and the filtered window's seventeen (no student number, and no look-ups),
// with their headings, the fields they show and what each cell takes. Both forms and
// their lists go by these, so a heading is written once.
#pragma once

#include <QString>

#include <vector>

namespace lumhold::awards {

// A column of a reward grid.
struct SheetColumn {
    enum Id {
        Mark,        // 記
        ClassCode,   // 代碼
        ClassName,   // 班級名稱
        Seat,        // 座
        StudentNo,   // 學號
        Name,        // 姓名
        FactDate,    // 事實日期
        MajorMerit,  // 大功
        MinorMerit,  // 小功
        Commend,     // 嘉獎
        MajorDemerit,  // 大過
        MinorDemerit,  // 小過
        Warning,     // 警告
        Status,      // N
        Memo,        // 特殊
        Reason,      // 獎懲事項
        Cancel,      // 改過日期
        EntryDate,   // 輸入日期
    };
    Id id;
    QString field;
    QString heading;
    // The cell's input mask in the platform's mask language (lib/inputmask.h); empty
    // for free text or a date.
    QString mask;
    bool readOnly = false;
};

// The sheet entry form's columns 1 to 18, in order.
const std::vector<SheetColumn>& entryColumns();
// The filtered window's columns 1 to 17: the entry form's without 學號, with the masks of
// the mark and of the six counts only (a count takes a digit or a blank, as in the entry
// form).
const std::vector<SheetColumn>& filterColumns();
// The six count columns 大功 .. 警告.
bool isCount(SheetColumn::Id id);
// Whether a typed count can be stored: one digit 0 to 9, or blank.
bool isCountText(const QString& typed);
// The stop box of a count that is neither.
inline const QString kCountDigit = QStringLiteral("次數只能輸入0到9的一個數字，或空白");
// The index of a column in a list; -1 when it has none.
int columnIndex(const std::vector<SheetColumn>& columns, SheetColumn::Id id);

}  // namespace lumhold::awards
