// Big5 conversion and byte cuts. Bytes are written as hex text ("A5 5C") so each
// case reads like the field it stands for.
#include "text/big5.h"

#include <gtest/gtest.h>

using namespace lumhold::text;

namespace {

// Checks the Big5 codec and the cuts, trims and searches that count in Big5 bytes, using tables of
// short cases. A character takes one or two bytes, and its second byte may look like ASCII, such
// as 5C, or like a first byte, so many cases place such bytes where a plain byte scan would go
// wrong. Inputs and expected bytes are turned from hex into real bytes, and results are turned
// back into hex or UTF-8 before comparing, so a failure prints something readable. Conversions
// must refuse what has no code, while cuts must always give an answer and put a blank where a
// character was split.
QByteArray B(const char* hex) {
    return QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
}

// Gives the spelling the cases use, such as "A5 5C". Expected bytes go through it too, so both
// sides of a comparison are formatted alike.
std::string H(const QByteArray& bytes) {
    return bytes.toHex(' ').toUpper().toStdString();
}

// UTF-8 text that the test framework can print, which it can't do legibly for a QString.
std::string U(const QString& s) {
    return s.toStdString();
}

}  // namespace

// --- conversion ---

struct DecodeCase {
    const char* name;
    const char* bytes;
    // Ends at the first zero, so a text with a zero inside can't be a case in this table.
    const char16_t* text;
};

TEST(Big5Decode, MapsCodePage950) {
    // Both directions of the mapping matter: the byte cases with a 5C second byte must not yield a
    // backslash, while a 5C standing after a whole character must. Bytes in the user-defined range
    // get private-use code points instead of an error.
    const DecodeCase cases[] = {
        {"empty", "", u""},
        {"ascii with backslash", "61 5C 62", u"a\\b"},
        {"trail 5C gong", "A5 5C", u"功"},
        {"trail 5C xu", "B3 5C", u"許"},
        {"trail 5C then ascii backslash", "A5 5C 5C", u"功\\"},
        {"euro", "A3 E1", u"€"},
        {"user-defined FA40 to private use", "FA 40", u"\uE000"},
        {"ETEN C6A1 as Windows maps it", "C6 A1", u"\uF6B1"},
        {"ETEN extension F9D6", "F9 D6", u"碁"},
        {"ideographic space", "A1 40", u"\u3000"},
        {"hyphenation point A145", "A1 45", u"\u2027"},
        {"one-byte 80", "80", u"\u0080"},
        {"one-byte FF", "FF", u"\uF8F8"},
        {"mixed", "41 A4 A4 42 A4 E5", u"A中B文"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<QString> r = decodeBig5(B(c.bytes));
        ASSERT_TRUE(r.ok()) << U(r.status().toString());
        EXPECT_EQ(U(*r), U(QString::fromUtf16(c.text)));
    }
    // A zero byte is an ordinary character and must not end the text. The length 3 is given
    // because the literal would otherwise be measured only up to the zero.
    EXPECT_EQ(decodeBig5(B("61 00 62")).value(), QStringView(u"a\0b", 3).toString());
}

struct DecodeErrorCase {
    const char* name;
    const char* bytes;
    const char* position;  // in the message, counted from 1
    const char* named;     // the bytes the message names
};

TEST(Big5Decode, RefusesBytesWithoutCharacterAndNamesThem) {
    // The position is that of the first byte of the bad character. In "A5 5C A5 20 61" the first
    // pair is good and the bad one starts at index 2, so the message says 3 and names "A5 20" as a
    // pair; the 20 isn't taken for a separate space.
    const DecodeErrorCase cases[] = {
        {"unassigned pair", "61 62 A3 C0", "第 3 位元組", "A3 C0"},
        {"lead byte cut off at the end", "61 62 A5", "第 3 位元組", "A5"},
        {"lead with ascii trail", "A5 5C A5 20 61", "第 3 位元組", "A5 20"},
        {"lead with digit trail", "81 30", "第 1 位元組", "81 30"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<QString> r = decodeBig5(B(c.bytes));
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.status().kind(), Status::Kind::InvalidArgument);
        const std::string msg = U(r.status().message());
        // Looks only for the position and the bytes, so the rest of the message may be reworded.
        EXPECT_NE(msg.find(c.position), std::string::npos) << msg;
        EXPECT_NE(msg.find(c.named), std::string::npos) << msg;
    }
}

struct EncodeCase {
    const char* name;
    const char16_t* text;
    const char* bytes;
};

TEST(Big5Encode, GivesCodePage950Bytes) {
    // Several rows are decode cases turned round, so that both directions are held to the same
    // codes.
    const EncodeCase cases[] = {
        {"empty", u"", ""},
        {"ascii", u"AB 1\\", "41 42 20 31 5C"},
        {"trail 5C characters", u"功許", "A5 5C B3 5C"},
        {"euro", u"€", "A3 E1"},
        {"private use to user-defined", u"\uE000", "FA 40"},
        {"ETEN extension", u"碁", "F9 D6"},
        {"ideographic space", u"\u3000", "A1 40"},
        {"name", u"王小明", "A4 FD A4 70 A9 FA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<QByteArray> r = encodeBig5(QStringView(c.text));
        ASSERT_TRUE(r.ok()) << U(r.status().toString());
        EXPECT_EQ(H(*r), H(B(c.bytes)));
    }
}

struct EncodeErrorCase {
    const char* name;
    QString text;
    // Counts from 0, whereas the message counts from 1: index 1 goes with "第 2 字".
    qsizetype index;        // firstUnencodable
    const char* position;   // in the message
    const char* codePoint;  // in the message
};

TEST(Big5Encode, RefusesCharacterWithoutCodeInsteadOfReplacingIt) {
    // Two texts are built from QChar on purpose. A lone surrogate can't be written as an escape in
    // a literal, and fromUtf16 would take a leading U+FEFF as a byte order mark and drop it before
    // the test began.
    const EncodeErrorCase cases[] = {
        {"hiragana", QString::fromUtf16(u"王あ"), 1, "第 2 字", "U+3042"},
        {"simplified only", QString::fromUtf16(u"中国"), 1, "第 2 字", "U+56FD"},
        {"no-break space", QString::fromUtf16(u"a\u00A0"), 1, "第 2 字", "U+00A0"},
        {"replacement character itself", QString::fromUtf16(u"\uFFFD"), 0, "第 1 字", "U+FFFD"},
        {"astral after astral counts as one", QString::fromUtf16(u"😀a😀"), 0, "第 1 字", "U+1F600"},
        {"astral after text", QString::fromUtf16(u"王😀"), 1, "第 2 字", "U+1F600"},
        {"lone surrogate", QString(QChar(0xD800)), 0, "第 1 字", "U+D800"},
        // ICU drops these "ignorable" characters without an error: they must be refused.
        {"leading byte order mark", QString(QChar(0xFEFF)) + QString::fromUtf16(u"王"), 0,
         "第 1 字", "U+FEFF"},
        {"zero-width space", QString::fromUtf16(u"王\u200B明"), 1, "第 2 字", "U+200B"},
        {"variation selector", QString::fromUtf16(u"王\uFE0F"), 1, "第 2 字", "U+FE0F"},
        {"soft hyphen", QString::fromUtf16(u"a\u00ADb"), 1, "第 2 字", "U+00AD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The search and the encoder are checked on the same text, so they can't drift apart on
        // which character is the first bad one.
        EXPECT_EQ(firstUnencodable(c.text), c.index);
        const Result<QByteArray> r = encodeBig5(c.text);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.status().kind(), Status::Kind::InvalidArgument);
        const std::string msg = U(r.status().message());
        EXPECT_NE(msg.find(c.position), std::string::npos) << msg;
        EXPECT_NE(msg.find(c.codePoint), std::string::npos) << msg;
    }
    // With nothing to refuse, the result is -1.
    EXPECT_EQ(firstUnencodable(u"王小明€"), -1);
}

// Guards the codec choice: every character that encodes must come back as itself
// (no one-way fallback), and big5Width() must agree with the real byte count.
TEST(Big5Encode, EveryEncodableCharacterRoundTripsWithItsWidth) {
    int encodable = 0;
    // The counter is wider than 16 bits so that it can reach 0x10000 and end the loop; a char16_t
    // would wrap round to 0.
    for (char32_t u = 1; u < 0x10000; ++u) {
        // Surrogates are halves of a pair and no characters by themselves; their refusal is tested
        // above.
        if (u >= 0xD800 && u < 0xE000) {
            continue;
        }
        const QString s(QChar(static_cast<char16_t>(u)));  // fromUcs4 would drop U+FEFF
        const Result<QByteArray> encoded = encodeBig5(s);
        // A refusal is expected for many code points here and isn't an error; only those that
        // encode are checked further.
        if (!encoded) {
            continue;
        }
        const QByteArray& b = *encoded;
        ++encodable;
        // ASSERT stops at the first mismatch, since a broken mapping could otherwise report
        // thousands. The code point is printed in hex to identify it.
        ASSERT_EQ(b.size(), big5Width(u)) << std::hex << static_cast<uint32_t>(u);
        const Result<QString> back = decodeBig5(b);
        ASSERT_TRUE(back.ok()) << std::hex << static_cast<uint32_t>(u);
        ASSERT_EQ(*back, s) << std::hex << static_cast<uint32_t>(u);
    }
    // Keeps the test from passing with nothing checked, as it would if the encoder refused
    // everything.
    EXPECT_GT(encodable, 19000);
}

// --- widths and cuts ---

TEST(Big5Width, CountsBytes) {
    const struct {
        // "3年A班" measures 1 + 2 + 1 + 2 = 6. An emoji counts as 2 although the encoder refuses it,
        // so a measured width doesn't mean that the text can be stored.
        const char* name;
        QString text;
        qsizetype bytes;
    } cases[] = {
        {"empty", QString(), 0},
        {"ascii", QStringLiteral("abc"), 3},
        {"two characters", QString::fromUtf16(u"功許"), 4},
        {"euro", QString::fromUtf16(u"€"), 2},
        {"ideographic space", QString::fromUtf16(u"\u3000"), 2},
        {"one-byte F8F8", QString(QChar(0xF8F8)), 1},
        {"astral counted as two", QString::fromUtf16(u"😀"), 2},
        {"mixed", QString::fromUtf16(u"3年A班"), 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(byteLength(c.text), c.bytes);
    }
}

// Shared by the left, middle and fit tests; only the middle one uses the start position. A count
// of -1 means different things: nothing for a left cut, everything up to the end for a middle cut.
struct CutCase {
    const char* name;
    const char* bytes;
    qsizetype pos;
    qsizetype n;
    const char* expected;
};

TEST(Big5Cut, LeftNeverSplitsACharacter) {
    // pos unused here: leftBytes(bytes, n).
    const CutCase cases[] = {
        {"whole characters", "A5 5C B3 5C", 0, 2, "A5 5C"},
        {"odd cut pads with a blank", "A5 5C B3 5C", 0, 3, "A5 5C 20"},
        {"cut in the first character", "A5 5C", 0, 1, "20"},
        {"three characters cut at five", "A5 5C B3 5C A3 E1", 0, 5, "A5 5C B3 5C 20"},
        {"trail byte in lead range is not a lead", "A4 A4 61", 0, 2, "A4 A4"},
        {"ascii then character", "61 A5 5C", 0, 2, "61 20"},
        {"trail 5C then ascii", "A5 5C 5C 61", 0, 3, "A5 5C 5C"},
        {"shorter input is not padded", "61 A5 5C", 0, 10, "61 A5 5C"},
        {"lone lead at the end becomes a blank", "61 62 A5", 0, 3, "61 62 20"},
        {"one-byte 80 and FF", "80 FF 61", 0, 2, "80 FF"},
        {"zero", "61 62", 0, 0, ""},
        {"negative", "61 62", 0, -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(H(leftBytes(B(c.bytes), c.n)), H(B(c.expected)));
    }
}

TEST(Big5Cut, MidKeepsBytePositions) {
    // Each half of a split character becomes one blank, so what follows keeps its place. Taking 4
    // bytes from position 1 of "A5 5C B3 5C A3 E1" starts on a second half and ends on a first
    // half, giving "20 B3 5C 20". A start of -3 is moved to 0 without shortening the count.
    const CutCase cases[] = {
        {"aligned", "A5 5C B3 5C A3 E1", 2, 2, "B3 5C"},
        {"starts on a second half", "A5 5C B3 5C A3 E1", 1, 3, "20 B3 5C"},
        {"both ends inside characters", "A5 5C B3 5C A3 E1", 1, 4, "20 B3 5C 20"},
        {"inside one character", "A5 5C B3 5C", 1, 2, "20 20"},
        {"to the end", "A5 5C B3 5C A3 E1", 3, -1, "20 A3 E1"},
        {"trail 5C is not a boundary", "61 A5 5C 62", 2, 2, "20 62"},
        {"trail in lead range", "A4 A4 A4 E5", 1, 2, "20 20"},
        {"ascii after character", "A4 A4 61", 1, 2, "20 61"},
        {"past the end", "61 62", 5, 2, ""},
        {"count past the end", "61 A4 A4", 1, 10, "A4 A4"},
        {"negative start from 0", "61 62", -3, 1, "61"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(H(midBytes(B(c.bytes), c.pos, c.n)), H(B(c.expected)));
    }
}

TEST(Big5Cut, FitPadsOrCutsToWidth) {
    // Works like a left cut followed by blanks up to the width, so a result has exactly the width
    // asked for: 2 bytes fitted to 5 gain three blanks, and an empty input becomes all blanks.
    const CutCase cases[] = {
        {"pads", "A5 5C", 0, 5, "A5 5C 20 20 20"},
        {"cuts at odd width", "A5 5C B3 5C", 0, 3, "A5 5C 20"},
        {"exact", "61 62", 0, 2, "61 62"},
        {"empty to width", "", 0, 2, "20 20"},
        {"zero width", "61", 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(H(fitBytes(B(c.bytes), c.n)), H(B(c.expected)));
    }
}

struct TextCutCase {
    const char* name;
    const char16_t* text;
    // Start and count are Big5 bytes even though the text is UTF-16, so they aren't character
    // indexes.
    qsizetype pos;
    qsizetype n;
    const char16_t* expected;
};

TEST(Big5Cut, TextCutsMeasureBig5Bytes) {
    // For "王小明" cut at 5, two characters use 4 bytes and the third would need 2 more, so the last
    // byte becomes a blank. An emoji is cut by its width of 2, though it has no Big5 code.
    const TextCutCase left[] = {
        {"name cut at odd byte", u"王小明", 0, 5, u"王小 "},
        {"name whole", u"王小明", 0, 6, u"王小明"},
        {"mixed", u"3年A班", 0, 3, u"3年"},
        {"mixed odd", u"3年A班", 0, 2, u"3 "},
        {"astral is two wide", u"😀a", 0, 1, u" "},
    };
    for (const auto& c : left) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(U(leftText(c.text, c.n)), U(QString::fromUtf16(c.expected)));
    }
    // "功許€" from byte 1 for 3 bytes begins in the middle of "功", which leaves one blank, and then
    // "許" fits whole.
    const TextCutCase mid[] = {
        {"second half start", u"功許€", 1, 3, u" 許"},
        {"both ends inside", u"功許€", 1, 4, u" 許 "},
        {"aligned", u"功許€", 2, -1, u"許€"},
        {"ascii after character", u"中a", 1, 2, u" a"},
    };
    for (const auto& c : mid) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(U(midText(c.text, c.pos, c.n)), U(QString::fromUtf16(c.expected)));
    }
    const TextCutCase fit[] = {
        {"pads to width", u"王小明", 0, 8, u"王小明  "},
        {"cuts to odd width", u"王小明", 0, 5, u"王小 "},
        {"zero", u"王", 0, 0, u""},
    };
    for (const auto& c : fit) {
        SCOPED_TRACE(c.name);
        const QString got = fitText(c.text, c.n);
        EXPECT_EQ(U(got), U(QString::fromUtf16(c.expected)));
        // Checks the width by measuring the result, apart from the expected text: "王小明" fitted to
        // 8 is 6 bytes plus two blanks.
        EXPECT_EQ(byteLength(got), std::max<qsizetype>(c.n, 0));
    }
}

// --- blanks ---

TEST(Big5Trim, BlankIsAsciiSpaceUnlessIdeographicAsked) {
    // A tab is kept in every mode. When both kinds of blank are asked for, they may stand mixed in
    // any order, as in a space followed by U+3000, so trimming one kind and then the other once
    // isn't enough in general.
    const struct {
        const char* name;
        const char16_t* text;
        TrimSide side;
        Blanks blanks;
        const char16_t* expected;
    } cases[] = {
        {"both", u"  王 ", TrimSide::Both, Blanks::Ascii, u"王"},
        {"ideographic kept", u"\u3000一 ", TrimSide::Both, Blanks::Ascii, u"\u3000一"},
        {"ideographic removed", u" \u3000一\u3000 ", TrimSide::Both, Blanks::AsciiAndIdeographic,
         u"一"},
        {"tab is not a blank", u"\t王 ", TrimSide::Both, Blanks::Ascii, u"\t王"},
        {"left only", u"  王  ", TrimSide::Left, Blanks::Ascii, u"王  "},
        {"right only", u"  王  ", TrimSide::Right, Blanks::Ascii, u"  王"},
        {"inner blanks stay", u" 王 明 ", TrimSide::Both, Blanks::Ascii, u"王 明"},
        {"all blank", u"   ", TrimSide::Both, Blanks::Ascii, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(U(trimBlanks(c.text, c.side, c.blanks)), U(QString::fromUtf16(c.expected)));
    }
}

// The ideographic space is the pair A1 40 and counts only where a character starts. A byte 20
// directly after a first byte belongs to that pair and stays, although decoding would refuse the
// pair. The right end therefore can't be trimmed by looking at the last bytes alone.
TEST(Big5Trim, BytesTrimWholeCharactersOnly) {
    const struct {
        const char* name;
        const char* bytes;
        TrimSide side;
        Blanks blanks;
        const char* expected;
    } cases[] = {
        {"ascii", "20 A4 A4 20 20", TrimSide::Both, Blanks::Ascii, "A4 A4"},
        {"ideographic kept", "A1 40 A4 A4 20", TrimSide::Both, Blanks::Ascii, "A1 40 A4 A4"},
        {"ideographic removed", "A1 40 A4 A4 A1 40 20", TrimSide::Both, Blanks::AsciiAndIdeographic,
         "A4 A4"},
        // A4 A1 is one character and 40 is "@": there is no ideographic space here.
        {"A1 40 across characters", "A4 A1 40", TrimSide::Both, Blanks::AsciiAndIdeographic,
         "A4 A1 40"},
        {"trail 20 is not a blank", "61 A5 20", TrimSide::Right, Blanks::Ascii, "61 A5 20"},
        {"right only", "20 61 20", TrimSide::Right, Blanks::Ascii, "20 61"},
        {"left only", "20 61 20", TrimSide::Left, Blanks::Ascii, "61 20"},
        {"all blank", "20 A1 40", TrimSide::Both, Blanks::AsciiAndIdeographic, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(H(trimBlankBytes(B(c.bytes), c.side, c.blanks)), H(B(c.expected)));
    }
}

// --- search ---

struct SearchCase {
    const char* name;
    const char* big5;
    const char* what;
    // Both this and the expected result are byte positions counted from 0; -1 means not found.
    qsizetype from;
    qsizetype at;
};

TEST(Big5Search, FindsWholeCharactersOnly) {
    // A match must begin where a character begins. In "A4 A4 A5 BF" the bytes "A4 A5" do occur at
    // position 1, but that is the second half of the first character, so the result is -1. An
    // empty search text is found at the start position, even at the very end of the text, while a
    // start past the end finds nothing.
    const SearchCase cases[] = {
        {"ascii", "61 62 63", "62 63", 0, 1},
        {"chinese", "A5 5C B3 5C", "B3 5C", 0, 2},
        {"backslash not inside xu", "B3 5C 61", "5C", 0, -1},
        {"backslash after xu", "B3 5C 5C", "5C", 0, 2},
        {"not across two characters", "A4 A4 A5 BF", "A4 A5", 0, -1},
        {"trail then ascii not a start", "A4 41 42", "41 42", 0, -1},
        {"from skips the first", "61 62 61 62", "61", 1, 2},
        {"longer than the text", "61", "61 62", 0, -1},
        {"empty text found at from", "61 62", "", 1, 1},
        {"empty text at the end", "61", "", 1, 1},
        {"from past the end", "61", "61", 2, -1},
    };
    for (const SearchCase& c : cases) {
        EXPECT_EQ(indexOfBig5(B(c.big5), B(c.what), c.from), c.at) << c.name;
        // containsBig5 takes no start position, so it can be compared only with the cases that
        // search from 0.
        if (c.from == 0) {
            EXPECT_EQ(containsBig5(B(c.big5), B(c.what)), c.at >= 0) << c.name;
        }
    }
}
