// Small widget pieces the club windows share: the three-character code box and the
// right click on a button.
#pragma once

#include <QObject>

#include <functional>

class QLineEdit;
class QWidget;

namespace lumhold::clubs {

// A club code box: three characters, upper-cased as typed, input method off.
void makeCodeBox(QLineEdit* box, int width = 3);

// Runs `action` on a right click on `widget` (the left click keeps its own meaning).
void onRightClick(QWidget* widget, std::function<void()> action);

}  // namespace lumhold::clubs
