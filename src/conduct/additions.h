// The class-wide additions of the conduct worksheet, without their widgets: `otheradd`
// ("其他加扣分輸入視窗") gives every student of a class the same other addition (class
// competitions, 0 to 9), `gpadd` ("群育累加分數輸入視窗") adds the same points (−9 to 9)
// to every student's 群育, lowered to 98 when above it. Rows whose remark begins with
// "退" are left alone. Each ends with one flush.
#pragma once

#include "data/term.h"
#include "engine/workspace.h"
#include "text/result.h"

#include <QByteArray>
#include <QString>

namespace lumhold::conduct {

namespace additionsText {
inline const QString kOtherCaption = QStringLiteral("其他加扣分輸入視窗");
inline const QString kOtherLabel = QStringLiteral("請輸入其他加扣分");
inline const QString kGroupCaption = QStringLiteral("群育累加分數輸入視窗");
inline const QString kGroupLabel = QStringLiteral("請輸入群育累加分數");
inline const QString kStart = QStringLiteral("開始加分");
inline constexpr int kOtherLowest = 0;
inline constexpr int kOtherHighest = 9;
inline constexpr int kGroupLowest = -9;
inline constexpr int kGroupHighest = 9;
inline constexpr int kGroupCeiling = 98;
}  // namespace additionsText

// `ds_other` of every row of the class (cl_no) set to `points`, written even when 0.
// The number of rows written. InvalidArgument outside 0 to 9.
text::Result<int> addOther(engine::Workspace& ws, const data::Term& term, QByteArrayView clNo,
                           int points);

// `ds_gp` of every row of the class raised (or lowered) by `points`, at most 98.
// InvalidArgument outside −9 to 9.
text::Result<int> addGroup(engine::Workspace& ws, const data::Term& term, QByteArrayView clNo,
                           int points);

}  // namespace lumhold::conduct
