#include "data/register.h"

#include "text/big5.h"

namespace lumhold::data {

bool hasLeftSchool(QByteArrayView stNeano, QByteArrayView sEOut) {
    const QByteArray leaving = text::trimBlankBytes(sEOut);
    if (leaving.isEmpty()) {
        return false;
    }
    // One character: a Chinese status character is two bytes.
    const qsizetype n = text::isLeadByte(leaving.front()) && leaving.size() >= 2 ? 2 : 1;
    return stNeano.startsWith(QByteArrayView(leaving).first(n));
}

bool isEnrolled(const engine::RecordView* registerRow, QByteArrayView sEOut) {
    return registerRow != nullptr && registerRow->valid() &&
           !hasLeftSchool(registerRow->field(u"st_neano"), sEOut);
}

}  // namespace lumhold::data
