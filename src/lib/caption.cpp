#include "lib/caption.h"

#include <QRegularExpression>

namespace lumhold::lib {

namespace {

// "(P)" with a Latin letter or digit; the last one in the caption is the access letter.
const QRegularExpression& letterMark() {
    static const QRegularExpression re(QStringLiteral("\\(([A-Za-z0-9])\\)"));
    return re;
}

// ">X" at the end of the caption, the record buttons' form ("第一筆>F").
const QRegularExpression& trailingMark() {
    static const QRegularExpression re(QStringLiteral(">([A-Za-z0-9])$"));
    return re;
}

}  // namespace

QString accessCaption(const QString& caption) {
    QString out = caption;
    out.replace(QLatin1Char('&'), QStringLiteral("&&"));
    qsizetype last = -1;
    for (auto it = letterMark().globalMatch(out); it.hasNext();) {
        last = it.next().capturedStart(1);
    }
    if (last < 0) {
        last = trailingMark().match(out).capturedStart(1);
    }
    if (last >= 0) {
        out.insert(last, QLatin1Char('&'));
    }
    return out;
}

// A caption that ends in ">X" (the record buttons') carries its letter like "(X)".
QString accessCaption(const QString& caption, QChar letter) {
    const QString mark = QStringLiteral("(%1)").arg(letter);
    if (caption.endsWith(mark, Qt::CaseInsensitive) ||
        caption.endsWith(QStringLiteral(">%1").arg(letter), Qt::CaseInsensitive)) {
        return accessCaption(caption);
    }
    QString out = caption;
    out.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return out + QStringLiteral("(&%1)").arg(letter);
}

QString accessCaptionIn(const QString& caption, QChar letter) {
    const qsizetype at = caption.lastIndexOf(letter, -1, Qt::CaseInsensitive);
    if (at < 0) {
        return accessCaption(caption, letter);
    }
    QString out = caption.left(at) + u'&' + caption.mid(at);
    // Every other "&" shows as written.
    QString escaped;
    for (qsizetype i = 0; i < out.size(); ++i) {
        escaped += out[i];
        if (out[i] == u'&' && i != at) {
            escaped += u'&';
        }
    }
    return escaped;
}

}  // namespace lumhold::lib
