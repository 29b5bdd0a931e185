// The command language's tokens. A line is read as a list of tokens: names, numbers,
// texts in "..." or '...', dates in {...} (the ROC form people type: {115/07/10},
// {89/7/10}; {} is the blank date), the dot words .T. .F. .AND. .OR. .NOT., and the
// operators ( ) , + - * / = == <> != # < <= > >= $ ! -> ?. Names and dot words are
// matched without regard to case. "&&" outside a text starts a note to the end of the line.
#pragma once

#include "text/result.h"

#include <QDate>
#include <QString>
#include <QStringView>

#include <vector>

namespace lumhold::engine::command {

enum class TokenKind {
    End,
    Name,
    Number,
    Text,
    Date,
    True,
    False,
    And,
    Or,
    Not,
    LeftParen,
    RightParen,
    Comma,
    Plus,
    Minus,
    Star,
    Slash,
    Equal,         // =
    SameAs,        // ==
    NotEqual,      // <> != #
    Less,          // <
    LessEqual,     // <=
    Greater,       // >
    GreaterEqual,  // >=
    Contained,     // $
    Arrow,         // ->
    Question,      // ?
};

struct Token {
    TokenKind kind = TokenKind::End;
    QString text;  // a name as typed, a text literal's characters
    double number = 0;
    QDate date;      // a date literal; null for {}
    int column = 0;  // 1-based position of the token's first character in the line

    bool isWord(const char* upperWord) const;  // a name spelled so, case aside
};

// The tokens of one line, ending with an End token. InvalidArgument naming the column
// for a character that starts no token, a text without its closing quote or a date
// that is not one.
text::Result<std::vector<Token>> tokenize(QStringView line);

// The error of a line at a column (counted from 1), as every step of a run reports it.
text::Status errorAt(int column, const QString& what);

}  // namespace lumhold::engine::command
