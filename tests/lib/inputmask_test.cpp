// The translation of the forms' input masks into Qt's, and what a box with the
// translated mask accepts as it is typed into.
#include "lib/inputmask.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace lumhold::lib {
namespace {

// Neighbouring "!" places share one switch to capitals, so "!!99" becomes ">XX!99". The optional
// form lets places stay empty: 9 becomes 0 and X becomes x. Letters and signs that Qt would read
// as part of the mask get a backslash.
TEST(InputMask, Translations) {
    struct Case {
        const char16_t* mask;
        const char* required;
        const char* optional;
    };
    const Case cases[] = {
        {u"!!99", ">XX!99", ">xx!00"},
        {u"99!99999", "99>X!99999", "00>x!00000"},
        {u"!!!!!", ">XXXXX!", ">xxxxx!"},
        {u"AN#X", "AN#X", "an#x"},
        {u"99/99", "99/99", "00/00"},
        {u"9-a;b", "9-\\a\\;\\b", "0-\\a\\;\\b"},
        {u"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.mask).toStdString());
        EXPECT_EQ(qtInputMask(c.mask), QString::fromLatin1(c.required));
        EXPECT_EQ(qtInputMask(c.mask, MaskPositions::Optional), QString::fromLatin1(c.optional));
    }
}

// The first two places take any character, the last two digits alone. "105" thus fills three
// places; in "12ab" both letters meet digit places and are dropped; in "B1x5" the x is dropped and
// the 5 takes its place, giving "B15".
TEST(InputMask, AGridBoxTakesASeatWithOrWithoutALetter) {
    struct Case {
        const char* typed;
        const char* text;
    };
    const Case cases[] = {
        {"5", "5"},       {"05", "05"},   {"105", "105"},   {"b05", "B05"},
        {"d105", "D105"}, {"12ab", "12"}, {"1050", "1050"}, {"B1x5", "B15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QLineEdit e;
        e.setInputMask(qtInputMask(u"!!99", MaskPositions::Optional));
        e.setCursorPosition(0);
        QTest::keyClicks(&e, QString::fromLatin1(c.typed));
        EXPECT_EQ(e.text().trimmed(), QString::fromLatin1(c.text));
    }
}

}  // namespace
}  // namespace lumhold::lib
