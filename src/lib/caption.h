// Captions with access letters. The system writes them as "列印(P)" and "離開(X)", and the
// record buttons as "離開>X": the letter is underlined and Alt with it presses the
// control, and the caption reads as written. Qt marks the letter with "&",
// so every caption that carries one goes through here on its way to a widget.
#pragma once

#include <QChar>
#include <QString>

namespace lumhold::lib {

// "列印(P)" gives "列印(&P)": the letter of the last "(L)" in the caption, else of a ">L"
// that ends it ("離開>X" gives "離開>&X"). A caption without either only has its own "&"
// doubled, so it shows as written ("A&B" stays "A&B" on screen).
QString accessCaption(const QString& caption);

// A caption whose access letter is given apart ("離開" with X): "離開(&X)". When the
// caption already ends in "(X)" it is used as it stands.
QString accessCaption(const QString& caption, QChar letter);

// A caption that holds its access letter in its text ("新增>A" with A): the last
// occurrence of the letter is marked, "新增>&A". When the letter does not occur, as
// accessCaption(caption, letter).
QString accessCaptionIn(const QString& caption, QChar letter);

}  // namespace lumhold::lib
