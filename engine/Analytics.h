#pragma once

#include <cstddef>
#include <deque>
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
    // Events that could not be written yet; the player is told, and they are written with the next attempt.
    virtual bool HasUnsavedWrites() const { return false; }
    virtual void RetryUnsaved() {}
};

class MemoryEventSink final : public EventSink
{
public:
    void TrackEvent(const std::string& name) override { events.push_back(name); }
    std::vector<std::string> events;
};

// Appends {"time": seconds since the epoch, "name": ...} per line. Only a regular file is written, never through
// a symbolic link. Once the file reaches maxBytes it becomes "<path>.1" (replacing the one before) and a new
// file begins, so the newest events are kept in at most twice that. Lines that cannot be written wait (the
// newest kMaxUnsaved of them) and go out with the next write.
class JsonlEventSink final : public EventSink
{
public:
    static constexpr std::size_t kDefaultMaxBytes = 1 << 20;
    static constexpr std::size_t kMaxUnsaved = 1000;

    explicit JsonlEventSink(std::string path, std::size_t maxBytes = kDefaultMaxBytes);
    void TrackEvent(const std::string& name) override;
    bool HasUnsavedWrites() const override { return !m_unsaved.empty(); }
    void RetryUnsaved() override;

private:
    // Writes every waiting line, or none of them.
    bool Append(const std::string& lines);
    void ReportFailure(const std::string& reason);

    std::string m_path;
    std::size_t m_maxBytes;
    std::deque<std::string> m_unsaved;
    bool m_failureLogged = false;
};

} // namespace tessera
