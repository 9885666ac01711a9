#pragma once

// ./test runs the client suites on a virtual display and sets TESSERA_REQUIRE_DISPLAY=1: there a window that
// does not open fails the test. A developer running a suite by hand without a display sees the tests skip.

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace tessera::app::testing
{

inline bool DisplayRequired()
{
    const char* required = std::getenv("TESSERA_REQUIRE_DISPLAY");
    return required != nullptr && std::string_view(required) == "1";
}

// Ends, from SetUp, a test whose window could not open: its body does not run after a skip or a fatal failure.
inline void NoWindow(const std::string& reason)
{
    if (DisplayRequired())
    {
        FAIL() << reason << " (TESSERA_REQUIRE_DISPLAY=1: a display is required)";
    }
    GTEST_SKIP() << reason;
}

} // namespace tessera::app::testing
