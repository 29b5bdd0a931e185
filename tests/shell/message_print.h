// Shows a message box readably when a test's expectation on it fails.
#pragma once

#include "lib/ui.h"

#include <ostream>

namespace lumhold::lib {

inline void PrintTo(const Message& m, std::ostream* os) {
    *os << "{" << m.title.toStdString() << ", icon " << static_cast<int>(m.icon) << ", buttons "
        << static_cast<int>(m.buttons) << ", \"" << m.text.toStdString() << "\"}";
}

}  // namespace lumhold::lib
