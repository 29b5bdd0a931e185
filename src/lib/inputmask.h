// The one translation of the input masks the forms are written with (the platform's
// picture language) into Qt's input-mask language. The two differ: in Qt "!" switches
// case conversion off and "9" is a required digit, while the platform's "!" is any
// character turned to a capital and its positions are never required.
//
//   platform   meaning                               Qt (required / optional)
//   9          a digit                               9 / 0
//   #          a digit, blank or sign                # / #
//   A          a letter                              A / a
//   N          a letter or digit                     N / n
//   X          any character                         X / x
//   !          any character, letters capitalised    >X! / >x!  (runs are merged)
//   other      itself                                escaped when Qt gives it a meaning
//
// Required positions keep a box from finishing its edit while they are unfilled, so
// boxes whose text may be shorter than the mask (a seat of one digit in a box of four)
// take the optional forms and are checked when they lose the focus.
#pragma once

#include <QString>
#include <QStringView>

namespace lumhold::lib {

enum class MaskPositions { Required, Optional };

QString qtInputMask(QStringView platformMask, MaskPositions positions = MaskPositions::Required);

}  // namespace lumhold::lib
