// Writes the settings file of the test session's suite root.
#pragma once

#include "lib/settings.h"

#include <gtest/gtest.h>

#include <map>

namespace lumhold::attendance::testing {

inline void writeSettings(const std::map<QString, double>& numbers) {
    lib::Settings s;
    for (const auto& [name, value] : numbers) {
        s.set(name, value);
    }
    ASSERT_TRUE(s.write(lib::settingsPath()).ok());
}

// The settings the code-entry forms' tests start from: eight periods, the four extra slots
// and the automatic slot ticks on, the period count from the work table as `autoPeriods`
// says; `extra` overrides any of them.
inline void writeEntrySettings(double autoPeriods, const std::map<QString, double>& extra) {
    std::map<QString, double> s = {{"s_pind", 8},
                                   {"s_abs_a", 1},
                                   {"s_abs_b", 1},
                                   {"s_abs_c", 1},
                                   {"s_abs_d", 1},
                                   {"s_auto_abcd", 1},
                                   {"s_autopind", autoPeriods}};
    for (const auto& [k, v] : extra) {
        s[k] = v;
    }
    writeSettings(s);
}

}  // namespace lumhold::attendance::testing
