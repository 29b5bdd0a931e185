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

}  // namespace lumhold::attendance::testing
