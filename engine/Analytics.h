#pragma once

#include <memory>
#include <string>
#include <vector>

namespace tessera
{

// Where tracked events go: a JSON Lines file in the data folder, or memory in tests.
class EventSink
{
public:
    virtual ~EventSink() = default;
    virtual void TrackEvent(const std::string& name) = 0;
};

class MemoryEventSink final : public EventSink
{
public:
    void TrackEvent(const std::string& name) override { events.push_back(name); }
    std::vector<std::string> events;
};

// Appends {"time": seconds since the epoch, "name": ...} per line; the file is flushed after each event.
class JsonlEventSink final : public EventSink
{
public:
    explicit JsonlEventSink(std::string path);
    void TrackEvent(const std::string& name) override;

private:
    std::string m_path;
};

} // namespace tessera
