/*
 * Cuts one line into a flat list of tokens in a single pass from left to right. The first
 * character at each position picks the branch: blanks are skipped, then names, numbers, dot words,
 * quoted texts and braced dates are tried in turn, and operators come last. A branch moves i past
 * what it consumed and returns to the loop, while a character that no branch accepts ends the call
 * with an error at its column. A successful list is closed by an End token, which the parser needs
 * to know where to stop.
 */
#include "engine/command/lexer.h"

#include "text/rocdate.h"

namespace lumhold::engine::command {

using text::Result;
using text::Status;

namespace {

// The ranges are ASCII only, so Chinese letters can stand inside a text but not in a name.
bool isNameStart(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

// Digits count after the first character only: `st2` is one name, but `2st` is read as the number
// 2 followed by the name `st`.
bool isNamePart(QChar c) {
    return isNameStart(c) || (c >= u'0' && c <= u'9');
}

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

}  // namespace

Status errorAt(int column, const QString& what) {
    return Status::invalidArgument(QStringLiteral("第 %1 個字元：%2").arg(column).arg(what));
}

// The kind is tested first so that a text literal such as "use" does not pass for the keyword.
bool Token::isWord(const char* upperWord) const {
    return kind == TokenKind::Name &&
           text.compare(QLatin1String(upperWord), Qt::CaseInsensitive) == 0;
}

Result<std::vector<Token>> tokenize(QStringView line) {
    std::vector<Token> out;
    const qsizetype n = line.size();
    qsizetype i = 0;
    // For tokens that carry no value: records the kind and column, then moves i past the token.
    // Branches that store a text, number or date build their token themselves and advance i on
    // their own.
    auto add = [&](TokenKind kind, qsizetype start, qsizetype length) {
        Token t;
        t.kind = kind;
        t.column = static_cast<int>(start) + 1;
        out.push_back(t);
        i = start + length;
    };
    while (i < n) {
        const QChar c = line[i];
        if (c == u' ' || c == u'\t') {
            ++i;
            continue;
        }
        const qsizetype start = i;
        const int column = static_cast<int>(start) + 1;
        if (isNameStart(c)) {
            while (i < n && isNamePart(line[i])) {
                ++i;
            }
            Token t;
            t.kind = TokenKind::Name;
            t.text = line.sliced(start, i - start).toString();
            t.column = column;
            out.push_back(t);
            continue;
        }
        if (isDigit(c) || (c == u'.' && i + 1 < n && isDigit(line[i + 1]))) {
            while (i < n && isDigit(line[i])) {
                ++i;
            }
            // A dot belongs to the number only when a digit follows it. In `1.and.x` the scan
            // stops after 1 and leaves `.and.` for the dot-word branch; in `.5` the first loop
            // reads nothing and this step takes the whole number.
            if (i < n && line[i] == u'.' && i + 1 < n && isDigit(line[i + 1])) {
                ++i;
                while (i < n && isDigit(line[i])) {
                    ++i;
                }
            }
            Token t;
            t.kind = TokenKind::Number;
            t.number = line.sliced(start, i - start).toDouble();
            t.column = column;
            out.push_back(t);
            continue;
        }
        if (c == u'.') {
            qsizetype j = i + 1;
            while (j < n && isNameStart(line[j])) {
                ++j;
            }
            // Requires a closing dot and at least one character between the dots, so `..` is not
            // taken as an empty word.
            if (j < n && line[j] == u'.' && j > i + 1) {
                const QString word = line.sliced(i + 1, j - i - 1).toString().toUpper();
                // End serves as the "no match" mark here; it is not added to the list from this
                // branch.
                TokenKind kind = TokenKind::End;
                if (word == u"T" || word == u"Y") {
                    kind = TokenKind::True;
                } else if (word == u"F" || word == u"N") {
                    kind = TokenKind::False;
                } else if (word == u"AND") {
                    kind = TokenKind::And;
                } else if (word == u"OR") {
                    kind = TokenKind::Or;
                } else if (word == u"NOT") {
                    kind = TokenKind::Not;
                }
                if (kind != TokenKind::End) {
                    add(kind, start, j + 1 - start);
                    continue;
                }
            }
            return errorAt(column, QStringLiteral("無法辨識「.」"));
        }
        if (c == u'"' || c == u'\'') {
            // The text runs to the next quote of the same kind, so the other kind can stand inside
            // it, as in "it's". There is no escape for the opening quote. Two quotes side by side
            // give an empty text, since close is then i + 1 and the slice has length 0.
            const qsizetype close = line.indexOf(c, i + 1);
            if (close < 0) {
                return errorAt(column, QStringLiteral("文字少了結尾的 %1").arg(c));
            }
            Token t;
            t.kind = TokenKind::Text;
            t.text = line.sliced(i + 1, close - i - 1).toString();
            t.column = column;
            out.push_back(t);
            i = close + 1;
            continue;
        }
        if (c == u'{') {
            const qsizetype close = line.indexOf(u'}', i + 1);
            if (close < 0) {
                return errorAt(column, QStringLiteral("日期少了結尾的 }"));
            }
            const QStringView inside = line.sliced(i + 1, close - i - 1);
            const Result<QDate> d = text::parseDate(inside);
            if (!d) {
                return errorAt(column, QStringLiteral("{%1} 不是日期").arg(inside));
            }
            Token t;
            t.kind = TokenKind::Date;
            t.date = *d;
            t.column = column;
            out.push_back(t);
            i = close + 1;
            continue;
        }
        // A null character stands in at the end of the line; it matches none of the second
        // characters tested below.
        const QChar next = i + 1 < n ? line[i + 1] : QChar();
        // This break leaves the while loop, not a switch, so the End token is still added. A
        // single & goes on to the switch and is refused.
        if (c == u'&' && next == u'&') {
            break;  // the rest of the line is a note
        }
        // Each case uses continue to return to the while loop; only default breaks out, to the
        // error below. Two-character operators are checked before their first character alone, so
        // `a->b` gives Arrow and not Minus then Greater.
        switch (c.unicode()) {
            case u'(':
                add(TokenKind::LeftParen, start, 1);
                continue;
            case u')':
                add(TokenKind::RightParen, start, 1);
                continue;
            case u',':
                add(TokenKind::Comma, start, 1);
                continue;
            case u'+':
                add(TokenKind::Plus, start, 1);
                continue;
            case u'-':
                if (next == u'>') {
                    add(TokenKind::Arrow, start, 2);
                } else {
                    add(TokenKind::Minus, start, 1);
                }
                continue;
            case u'*':
                add(TokenKind::Star, start, 1);
                continue;
            case u'/':
                add(TokenKind::Slash, start, 1);
                continue;
            case u'=':
                if (next == u'=') {
                    add(TokenKind::SameAs, start, 2);
                } else {
                    add(TokenKind::Equal, start, 1);
                }
                continue;
            case u'<':
                if (next == u'>') {
                    add(TokenKind::NotEqual, start, 2);
                } else if (next == u'=') {
                    add(TokenKind::LessEqual, start, 2);
                } else {
                    add(TokenKind::Less, start, 1);
                }
                continue;
            case u'>':
                if (next == u'=') {
                    add(TokenKind::GreaterEqual, start, 2);
                } else {
                    add(TokenKind::Greater, start, 1);
                }
                continue;
            case u'!':
                if (next == u'=') {
                    add(TokenKind::NotEqual, start, 2);
                } else {
                    add(TokenKind::Not, start, 1);
                }
                continue;
            case u'#':
                add(TokenKind::NotEqual, start, 1);
                continue;
            case u'$':
                add(TokenKind::Contained, start, 1);
                continue;
            case u'?':
                add(TokenKind::Question, start, 1);
                continue;
            default:
                break;
        }
        return errorAt(column, QStringLiteral("無法辨識「%1」").arg(c));
    }
    Token end;
    end.kind = TokenKind::End;
    // Points one past the last character, even when a note cut the reading short.
    end.column = static_cast<int>(n) + 1;
    out.push_back(end);
    return out;
}

}  // namespace lumhold::engine::command
