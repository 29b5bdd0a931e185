// `AwQuery`: the selection the filtered reward and punishment window is opened with. A
// set of criteria, each optional; a row is shown when it meets every one given. The
// values are compared with the fields as data: no criterion is ever turned into an
// expression, so a typed keyword or number can only be matched, never run.
#pragma once

#include "engine/record.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace lumhold::awards {

struct AwQuery {
    // `a_clnano` equals this `class5`.
    std::optional<QByteArray> class5;
    // The sheet belongs to the current term (its first three characters are `yrul`).
    bool thisTerm = false;
    // The sheet number begins with this text (blanks around it removed); an empty text
    // shows no row. "91" takes both semesters of year 91 and never year 89's "891".
    std::optional<QByteArray> termText;
    // `a_stno` equals this number.
    std::optional<QByteArray> studentExact;
    // `a_stno` contains this text.
    std::optional<QByteArray> studentPart;
    // `a_lsch` equals this `LschCode`.
    std::optional<char> status;
    // The row's punishment weight (9 × 大過 + 3 × 小過 + 警告) is at least this.
    std::optional<int> minWeight;
    // `a_beca` contains this text (Big5, as whole characters); an empty text shows no row.
    std::optional<QByteArray> keyword;
    // The row has no reform date.
    bool unreformedOnly = false;

    // Whether a row of `awrec` meets every criterion given; `yrul` is the current term's.
    bool matches(const engine::RecordView& row, QByteArrayView yrul) const;

    // The selections the forms open the window with.
    static AwQuery classThisTerm(QByteArrayView class5);
    static AwQuery student(QByteArrayView number);
    static AwQuery studentContaining(QByteArrayView part);
};

}  // namespace lumhold::awards
