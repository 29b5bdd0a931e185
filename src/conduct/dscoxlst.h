// dscoxlst: the homeroom return slip ("班級導師加扣分、評語回條列印視窗"), without its
// widgets. Every class of the term whose mark is the form's mark box gets a sheet (and a
// continuation sheet per further 55 students) listing its seat rows, on which the
// homeroom teacher writes additions and comments; on request each row also carries the
// attendance counts up to a school week's Saturday and the term's rewards and
// punishments. The class's last sheet carries its head count.
#pragma once

#include "conduct/recount.h"
#include "conduct/sheetparts.h"
#include "lib/templates.h"

#include <QDate>

#include <array>
#include <optional>

namespace lumhold::conduct {

namespace dscoxlstText {
inline const QString kCaption = QStringLiteral("班級導師加扣分、評語回條列印視窗");
inline const QString kGirlMark = QStringLiteral("女生記號");
inline const QString kWithCounts = QStringLiteral("加印缺曠(獎懲)");
inline const QString kPrintTip = QStringLiteral("一頁最多55人");
inline const QString kNoCalendar = QStringLiteral("查無行事曆資料，請先行編曆");
inline const QString kLeft = QStringLiteral("退(休)");
}  // namespace dscoxlstText

inline constexpr int kSlipStudents = 55;  // rows 4 to 58 of a sheet

// The counts of a student on the slip, columns F to Q.
struct SlipCounts {
    int extraSlots = 0;  // F: "A " in 早修, 升旗, 午修, 降旗
    int absent = 0;      // G: periods holding "A "
    int late = 0;        // H: "B "
    int sick = 0;        // I: second character "C"
    int personal = 0;    // J: second character "D"
    std::array<int, 3> rewards{};      // K, L, M
    std::array<int, 3> punishments{};  // N, O, P
    int probation = 0;   // Q: rows of the term on probation (status 1)
};
// The counts of the student: every stored attendance row up to `end` (all nine periods),
// and the reward rows of the term `yrul` (reformed ones included).
text::Result<SlipCounts> slipCounts(engine::Workspace& ws, QByteArrayView studentNumber,
                                    const QDate& end, QByteArrayView yrul);

struct SlipOptions {
    QString markBox;
    QString girlMark = QStringLiteral("*");
    // With counts: the Saturday of the chosen week.
    std::optional<QDate> countsUpTo;
};

// "dscoxlsA.xltx" with counts, else "dscoxlst.xltx".
QString slipTemplate(bool withCounts);

// The title in A1: the year and semester in Chinese numerals, "學期導師加減分、評語回條
// (班級：<" + the class name as stored + ">)".
QString slipTitle(const lib::TermKeys& term, const QString& className);

text::Status fillReturnSlips(engine::Workspace& ws, output::Spreadsheet& xl,
                             const std::vector<RunClass>& classes, const SlipOptions& options,
                             const lib::TermKeys& term);

// "列印(P)" after the week (when counted) is known. The seat list and the class table
// are left as the class lists leave them.
lib::PrintEnd printReturnSlips(engine::Workspace& ws, const SlipOptions& options);

}  // namespace lumhold::conduct
