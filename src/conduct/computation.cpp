#include "conduct/computation.h"

#include "data/dscou.h"
#include "text/big5.h"

#include <cmath>

namespace lumhold::conduct {

namespace {

constexpr double kUnweighted = 9999;

bool blank(QByteArrayView text) { return text::trimBlankBytes(text).isEmpty(); }

double restrictExcellent(double score, bool hasRecord, const Options& o) {
    return o.excellenceLimit && hasRecord && score >= 90 ? 89 : score;
}

double capped(double score, const Weights& w) { return score > w.cap ? w.cap : score; }

// The stored value of a score: rounded halves away from zero.
double stored(double score) { return std::round(score); }

}  // namespace

// The deduction adds fractions such as 3 × (1 ÷ 6), which binary arithmetic may leave a
// hair below one half; such a hair is no part of the count.
double roundHalfUp(double v) { return std::floor(v + 0.5 + 1e-9); }

RowValues rowValues(const engine::RecordView& row) {
    RowValues v;
    v.base = data::dscou::value(row.field(u"ds_bas"));
    v.addition = data::dscou::value(row.field(u"ds_add"));
    v.other = data::dscou::value(row.field(u"ds_other"));
    v.fullAttendance = data::dscou::value(row.field(u"ds_xabs"));
    v.group = data::dscou::value(row.field(u"ds_gp"));
    const auto& abs = data::dscou::absenceFields();
    for (std::size_t k = 0; k < abs.size(); ++k) {
        v.counts.abs[k] = data::dscou::value(row.field(abs[k]));
    }
    for (std::size_t k = 0; k < 3; ++k) {
        v.counts.aw[k] = data::dscou::value(row.field(data::dscou::rewardFields()[k]));
        v.counts.pu[k] = data::dscou::value(row.field(data::dscou::punishmentFields()[k]));
    }
    for (const char16_t* f : {u"ds_pu1", u"ds_pu2", u"ds_pu3", u"ds_abs1", u"ds_abs2", u"ds_abs3",
                              u"ds_abs4", u"ds_abs7", u"ds_abs8"}) {
        if (!blank(row.field(f))) {
            v.hasRecord = true;
        }
    }
    return v;
}

double rewardPoints(const Counts& c, const Weights& w) {
    double a = 0;
    for (std::size_t k = 0; k < 3; ++k) {
        a += (c.aw[k] - c.pu[k]) * w.awpu[k];
    }
    return a;
}

double attendanceDeduction(const Counts& c, const Weights& w) {
    double sum = 0;
    for (std::size_t k = 0; k < 8; ++k) {
        const double weight = w.abs[k] == 0 ? kUnweighted : w.abs[k];
        sum += c.abs[k] * (1.0 / weight);
    }
    return roundHalfUp(sum);
}

double groupBonus(double g) {
    struct Band {
        double low, high, bonus;
    };
    static constexpr Band bands[] = {
        {95, 100, 7}, {90, 94, 5}, {85, 89, 3}, {80, 84, 1}, {70, 79, 0},
        {60, 69, -1}, {50, 59, -3}, {40, 49, -5},
    };
    for (const Band& b : bands) {
        if (g >= b.low && g <= b.high) {
            return b.bonus;
        }
    }
    return g > 0 && g < 40 ? -7 : 0;
}

double semesterConduct(double moral, double group, const Options& o, const Weights& w) {
    if (o.percent) {
        return moral * w.moralPercent / 100 + group * w.groupPercent / 100;
    }
    return moral + groupBonus(group);
}

Result computeRow(const RowValues& row, bool secondSemester, bool onProbation,
                  const std::optional<Counts>& afterProbation,
                  const std::optional<FirstSemester>& first, const Options& o,
                  const Weights& w) {
    double s = 0;
    if (onProbation && o.probation == ProbationMode::Sixty) {
        s = 60;
    } else {
        const Counts& counts = onProbation && o.probation == ProbationMode::ConditionalEntry &&
                                       afterProbation.has_value()
                                   ? *afterProbation
                                   : row.counts;
        s = row.base + rewardPoints(counts, w) - attendanceDeduction(counts, w) + row.other +
            row.addition + row.fullAttendance;
    }
    s = capped(restrictExcellent(s, row.hasRecord, o), w);

    Result out;
    out.moral = s;
    const double storedMoral = stored(s);
    if (!secondSemester) {
        if (o.creditSystem) {
            const double d = semesterConduct(storedMoral, row.group, o, w);
            out.conduct = capped(restrictExcellent(d, row.hasRecord, o), w);
        } else {
            out.conduct = storedMoral;
        }
        return out;
    }

    // The second semester's 德行 is only capped.
    const double sd =
        o.creditSystem ? capped(semesterConduct(storedMoral, row.group, o, w), w) : storedMoral;
    const FirstSemester f = first.value_or(FirstSemester{s, sd});

    double y = f.moral == 0 ? s : roundHalfUp((f.moral + s) / 2);
    if (y < 60 && f.moral >= o.yearPassLimit && s >= 60) {
        y = 60;
    }
    y = capped(restrictExcellent(y, row.hasRecord, o), w);
    out.yearMoral = y;

    if (!o.creditSystem) {
        out.conduct = storedMoral;
        out.yearConduct = stored(y);
        return out;
    }
    out.conduct = sd;
    double yd = f.conduct == 0 ? sd : roundHalfUp((f.conduct + sd) / 2);
    if (o.yearConductLikeMoral) {
        yd = capped(restrictExcellent(yd, row.hasRecord, o), w);
        if (yd < 60 && f.conduct >= o.yearPassLimit && sd >= 60) {
            yd = 60;
        }
    }
    out.yearConduct = yd;
    return out;
}

}  // namespace lumhold::conduct
