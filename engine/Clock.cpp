/*
 * Reads the system clock and formats it as local time, with localtime_r filling the function's own
 * buffer.
 */
#include "engine/Clock.h"

#include <chrono>
#include <ctime>

namespace tessera
{

std::string SystemClock::LocalDateTimeText() const
{
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    std::strftime(text, sizeof(text), "%c", &local);
    return text;
}

} // namespace tessera
