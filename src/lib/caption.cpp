#include "lib/caption.h"

#include <QRegularExpression>

namespace lumhold::lib {

namespace {

// "(P)" with a Latin letter or digit; the last one in the caption is the access letter.
const QRegularExpression& parenthesisedLetter() {
    static const QRegularExpression re(QStringLiteral("\\(([A-Za-z0-9])\\)"));
    return re;
}

// ">X" at the end of the caption, the record buttons' form ("第一筆>F").
const QRegularExpression& trailingLetter() {
    static const QRegularExpression re(QStringLiteral(">([A-Za-z0-9])$"));
    return re;
}

QString doubledAmpersands(const QString& caption) {
    QString out = caption;
    out.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return out;
}

}  // namespace

QString accessCaption(const QString& caption) {
    QString out = doubledAmpersands(caption);
    qsizetype letter = -1;
    for (auto it = parenthesisedLetter().globalMatch(out); it.hasNext();) {
        letter = it.next().capturedStart(1);
    }
    if (letter < 0) {
        if (const QRegularExpressionMatch m = trailingLetter().match(out); m.hasMatch()) {
            letter = m.capturedStart(1);
        }
    }
    if (letter >= 0) {
        out.insert(letter, QLatin1Char('&'));
    }
    return out;
}

QString accessCaption(const QString& caption, QChar letter) {
    if (caption.endsWith(QStringLiteral("(%1)").arg(letter), Qt::CaseInsensitive) ||
        caption.endsWith(QStringLiteral(">%1").arg(letter), Qt::CaseInsensitive)) {
        return accessCaption(caption);
    }
    return doubledAmpersands(caption) + QStringLiteral("(&%1)").arg(letter);
}

}  // namespace lumhold::lib
