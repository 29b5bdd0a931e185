// Controls the reward and punishment print forms build alike: the six-digit sheet box,
// the one-character mark box (typed letters upper-cased), a labelled option group.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class QGroupBox;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace lumhold::awards::printControls {

// A sheet-number box: six digits, the tooltip given.
QLineEdit* sheetBox(const QString& tip, QWidget* parent);
// A box of one character, upper-cased as typed, input method off.
QLineEdit* markBox(const QString& tip, QWidget* parent);
// A print form opened modal over the application window stands in the middle of it, at
// its own size; a form standing alone is left where the window system puts it. Called
// from the form's showEvent.
void centreOnParent(QWidget* form);

// A titled group of exclusive options; the buttons in the order of `captions`.
QGroupBox* optionGroup(const QString& title, const QStringList& captions,
                       std::vector<QRadioButton*>& buttons, QWidget* parent);

}  // namespace lumhold::awards::printControls
