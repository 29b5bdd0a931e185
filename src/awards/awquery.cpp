#include "awards/awquery.h"

#include "data/awrec.h"
#include "data/classcode.h"
#include "text/big5.h"

namespace lumhold::awards {

namespace aw = data::awrec;

bool AwQuery::matches(const engine::RecordView& row, QByteArrayView yrul) const {
    const QByteArrayView sheet = row.field(u"a_no");
    if (class5 && row.field(u"a_clnano") != text::fitBytes(*class5, data::kClass5Width)) {
        return false;
    }
    if (thisTerm && !aw::isOfTerm(sheet, yrul)) {
        return false;
    }
    if (termText && !aw::matchesTermText(sheet, *termText)) {
        return false;
    }
    const QByteArrayView stno = row.field(u"a_stno");
    if (studentExact && stno != text::fitBytes(*studentExact, stno.size())) {
        return false;
    }
    if (studentPart && !text::containsBig5(stno, text::trimBlankBytes(*studentPart))) {
        return false;
    }
    if (status) {
        const QByteArrayView lsch = row.field(u"a_lsch");
        if (lsch.size() != 1 || lsch[0] != *status) {
            return false;
        }
    }
    if (minWeight && aw::punishmentWeight(aw::counts(row)) < *minWeight) {
        return false;
    }
    if (keyword) {
        const QByteArray k = *keyword;
        if (k.isEmpty() || !text::containsBig5(row.field(u"a_beca"), k)) {
            return false;
        }
    }
    if (unreformedOnly && aw::isReformed(aw::cancelDate(row))) {
        return false;
    }
    return true;
}

AwQuery AwQuery::classThisTerm(QByteArrayView class5) {
    AwQuery q;
    q.class5 = class5.toByteArray();
    q.thisTerm = true;
    return q;
}

AwQuery AwQuery::student(QByteArrayView number) {
    AwQuery q;
    q.studentExact = number.toByteArray();
    return q;
}

AwQuery AwQuery::studentContaining(QByteArrayView part) {
    AwQuery q;
    q.studentPart = part.toByteArray();
    return q;
}

}  // namespace lumhold::awards
