// Widgets the attendance report forms build alike: an option group of radio
// buttons, a short box under an input mask, and the paper choice "[輸出格式]".
// None of them reads or writes a table.
#pragma once

#include <QString>
#include <QStringList>

namespace lumhold::lib {
class Settings;
}

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QWidget;

namespace lumhold::attendreports {

// A group box titled `title` with one radio button per caption (tips by
// position, may be shorter), the one at `checked` on; the buttons' ids are
// their positions in `group`.
QGroupBox* optionGroup(QWidget* parent, const QString& title, const QStringList& captions,
                       const QStringList& tips, int checked, QButtonGroup*& group);

// A box under the platform mask `mask` (positions optional), `chars` characters
// wide, with its tip; the input method is off when `plain`.
QLineEdit* shortBox(QWidget* parent, const QString& mask, int chars, const QString& tip,
                    bool plain = true);

// The first option's caption of the continuous-form papers: 9x11" (連續報表).
QString continuousCaption();

// The school's short name (s_ttle3c), or its full title (s_ttl) where the settings hold
// no short name, so a letterhead never goes without the school.
QString schoolName(const lib::Settings& settings);

// The number a box holds (its leading digits); `otherwise` when it holds none.
int boxNumber(const QLineEdit* box, int otherwise = 0);

}  // namespace lumhold::attendreports
