#include "conduct/tally.h"

#include "data/awrec.h"

#include <QString>

namespace lumhold::conduct {

namespace {

// The count a period code goes into, or -1.
int periodCount(QByteArrayView code) {
    if (code == "A ") {
        return 0;
    }
    if (code == "B ") {
        return 1;
    }
    if (code.size() == 2 && (code[0] == 'A' || code[0] == 'B')) {
        switch (code[1]) {
            case 'C': return 2;
            case 'D': return 3;
            case 'E': return 4;
            case 'F': return 5;
            default: return -1;
        }
    }
    return -1;
}

}  // namespace

void addAttendance(AttendanceTally& tally, const engine::RecordView& row, int periods,
                   bool countFlagLowering) {
    const int last = std::min(periods, 9);
    for (int p = 1; p <= last; ++p) {
        const int k = periodCount(row.field(QStringLiteral("ab_seg%1").arg(p)));
        if (k >= 0) {
            ++tally[static_cast<std::size_t>(k)];
        }
    }
    for (const char16_t* slot : {u"ab_sega", u"ab_segc"}) {
        if (row.field(slot) == "A ") {
            ++tally[6];
        }
    }
    if (row.field(u"ab_segb") == "A ") {
        ++tally[7];
    }
    if (countFlagLowering && row.field(u"ab_segd") == "A ") {
        ++tally[7];
    }
}

void addAwards(AwardTally& tally, const engine::RecordView& awrecRow) {
    const data::awrec::Counts c = data::awrec::counts(awrecRow);
    for (std::size_t k = 0; k < 3; ++k) {
        tally.rewards[k] += data::awrec::countValue(c.rewards[k]);
        tally.punishments[k] += data::awrec::countValue(c.punishments[k]);
    }
}

bool fullAttendance(const AttendanceTally& t) {
    return t[0] == 0 && t[1] == 0 && t[2] == 0 && t[3] == 0 && t[6] == 0 && t[7] == 0;
}

Counts countsOf(const AttendanceTally& attendance, const AwardTally& awards) {
    Counts c;
    for (std::size_t k = 0; k < 8; ++k) {
        c.abs[k] = static_cast<double>(attendance[k]);
    }
    for (std::size_t k = 0; k < 3; ++k) {
        c.aw[k] = static_cast<double>(awards.rewards[k]);
        c.pu[k] = static_cast<double>(awards.punishments[k]);
    }
    return c;
}

}  // namespace lumhold::conduct
