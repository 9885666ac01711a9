#pragma once

#include <string>

namespace tessera
{

// The wall clock, as a service, so that game logic never reads it directly and tests can fix it.
class Clock
{
public:
    virtual ~Clock() = default;
    // The current local date and time in the platform's usual text form.
    virtual std::string LocalDateTimeText() const = 0;
};

class SystemClock final : public Clock
{
public:
    std::string LocalDateTimeText() const override;
};

} // namespace tessera
