/*
 * Walks a platform mask once, character by character, and writes the matching Qt mask, keeping a
 * run of capitalised positions under one case switch.
 */
#include "lib/inputmask.h"

namespace lumhold::lib {

// With required positions "99!99999" becomes "99>X!99999": capitals go on before the X and off
// before the next digit.
QString qtInputMask(QStringView platformMask, MaskPositions positions) {
    const bool required = positions == MaskPositions::Required;
    QString out;
    bool upper = false;
    // Runs before each character other than "!", since Qt's ">" stays in force until switched off.
    auto caseOff = [&] {
        if (upper) {
            out += u'!';
            upper = false;
        }
    };
    for (QChar ch : platformMask) {
        switch (ch.unicode()) {
            case u'!':
                if (!upper) {
                    out += u'>';
                    upper = true;
                }
                out += required ? u'X' : u'x';
                continue;
            case u'9':
                caseOff();
                out += required ? u'9' : u'0';
                continue;
            case u'#':
                caseOff();
                out += u'#';
                continue;
            case u'A':
                caseOff();
                out += required ? u'A' : u'a';
                continue;
            case u'N':
                caseOff();
                out += required ? u'N' : u'n';
                continue;
            case u'X':
                caseOff();
                out += required ? u'X' : u'x';
                continue;
            default:
                break;
        }
        caseOff();
        // Characters Qt's mask language gives a meaning are escaped to stand for
        // themselves.
        static const QString meta = QStringLiteral("AaNnXx90Dd#HhBb><!\\[]{};");
        if (meta.contains(ch)) {
            out += u'\\';
        }
        out += ch;
    }
    // Closes a run that ends the mask, so "!!" gives ">XX!".
    caseOff();
    return out;
}

}  // namespace lumhold::lib
