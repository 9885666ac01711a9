#pragma once

#include <cstdlib>
#include <string>

namespace tessera::testing
{

// `./test --long` sets TESSERA_LONG=1 for the longer versions of the reliability runs.
inline bool LongRun()
{
    const char* value = std::getenv("TESSERA_LONG");
    return value != nullptr && std::string(value) == "1";
}

// Built with AddressSanitizer (the asan preset): the simulator runs tens of times slower there.
constexpr bool SanitizedBuild()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

} // namespace tessera::testing
