// The view `dspabs`: one row per attendance record of one student number (the parameter
// `t_sc_stno`), whatever the record's class, seat and date, in date order, with the word
// of each period and extra slot as ABdsp gives it (曠 or × for a plain absence, 遲, 病 事
// 喪 公 其 by the leave letter, two blanks for an empty cell). The leave form lists it
// and counts its tallies from it; it is read again whenever it is asked for.
#pragma once

#include "engine/workspace.h"
#include "text/result.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <array>
#include <memory>
#include <vector>

namespace lumhold::attendance {

inline constexpr char kDspabsView[] = "dspabs";
inline constexpr char kDspabsParameter[] = "t_sc_stno";

// Columns: ab_date, then exp_5 .. exp_13 (periods 1 to 9), exp_14 .. exp_17 (早修, 升旗,
// 午修, 降旗).
std::shared_ptr<const engine::ViewDef> dspabsView();

// A row as the form shows it.
struct DspabsRow {
    QDate date;
    std::array<QString, 13> words;  // periods 1 to 9, then the four slots
};

// The tallies of the leave form over the rows.
struct LeaveTallies {
    int absent = 0, late = 0, sick = 0, personal = 0, bereavement = 0, official = 0;
    std::array<int, 4> slotsAbsent{0, 0, 0, 0};  // 早 升 午 降: rows whose slot word is ×
    bool operator==(const LeaveTallies&) const = default;
};
// Counts the period words among periods 1 to `periods` (其 is not counted) and the
// plain absences of the slots.
LeaveTallies tallyRows(const std::vector<DspabsRow>& rows, int periods);

// Asks the view (opened under its name the first time) for `student` and reads its rows.
text::Result<std::vector<DspabsRow>> readDspabs(engine::Workspace& ws, const QByteArray& student);

}  // namespace lumhold::attendance
