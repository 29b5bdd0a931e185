// The student query dialog `p_query`, without its widgets: five boxes (number, name,
// identity number, phone, address), each with a filter button beside it. Pressing a
// button gives the condition "this field of `perdata` contains this text"; an empty box,
// or closing the dialog, gives the empty condition, which asks for none. The dialog reads
// no table: the student forms apply the condition to `perdata`.
//
// The condition is compared as a value. The typed text is turned into Big5 bytes once and
// looked for in the stored bytes of the field, whole characters only (a backslash typed
// in the name box does not match the second byte of 珮 or 許), case-sensitive, with
// quotes, "%" and every other character taken literally. It is never pasted into a
// filter expression.
#pragma once

#include "engine/cursor.h"
#include "engine/tag.h"
#include "text/result.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

namespace lumhold::basedata {

namespace studentQueryText {
inline const QString kCaption = QStringLiteral("查詢資料視窗");
// "查詢的文字有 Big5 無法表示的字：" + the character.
QString unencodable(const QString& character);
}  // namespace studentQueryText

// The five boxes, top to bottom.
enum class QueryBox { Number, Name, Identity, Phone, Address };
inline constexpr std::array<QueryBox, 5> kQueryBoxes = {
    QueryBox::Number, QueryBox::Name, QueryBox::Identity, QueryBox::Phone, QueryBox::Address};

struct QueryBoxInfo {
    QString caption;  // "學號"
    QString field;    // `p_no`
    QString mask;     // the platform's input mask, empty for free text
    bool chinese;     // the Chinese input method is on in the box
};
const QueryBoxInfo& queryBoxInfo(QueryBox box);

// A condition on `perdata`: the rows whose `field` contains `text`.
struct StudentCondition {
    QString field;
    QString text;
    bool operator==(const StudentCondition&) const = default;
};
// No value: the empty result, which clears the caller's filter.
using StudentQuery = std::optional<StudentCondition>;

// The filter button beside `box` pressed with `typed` in that box: the empty result when
// the box holds blanks only, else the box's field and the text without its leading and
// trailing blanks. InvalidArgument (the message of studentQueryText::unencodable) when
// the text holds a character Big5 has no code for: no stored value can hold it, and the
// person is told so rather than shown an empty list.
text::Result<StudentQuery> pressFilter(QueryBox box, const QString& typed);

// The filter of a condition over rows of `layout`: the rows whose field's stored bytes
// contain the condition's Big5 bytes as whole characters. InvalidArgument when the
// layout has no such text field or the text cannot be put in Big5.
text::Result<engine::RecordPredicate> conditionFilter(const engine::Layout& layout,
                                                      const StudentCondition& condition);

// What the student forms do with the result at once: the empty result clears the filter
// on `perdata`, a condition replaces it; then the cursor is put in student-number order
// (`p_no`) on the first row the filter lets through (at eof when none does). Errors of
// the table or of the condition are returned; the filter is not changed by a condition
// that cannot be applied.
text::Status applyStudentQuery(engine::Cursor& perdata, const StudentQuery& query);

}  // namespace lumhold::basedata
