#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib
{
class Server;
}

namespace tessera::testing
{

// A placeholder-image service on 127.0.0.1 for the leaderboard's avatars, with one route per way a download
// can go wrong.
//   /50/<background>/<text colour>  a 50 x 50 GIF in the background colour, as the real service answers;
//                                   with .png, .jpg or .gif after it, a picture in that format
//   /missing                        status 404, with a good PNG as its body
//   /text                           status 200, a body that is no picture
//   /huge                           status 200, a good PNG larger than an avatar may be
//   /held?color=<rrggbb>            a PNG in that colour, sent only once the test releases it
class RankAvatarServer
{
public:
    RankAvatarServer();
    ~RankAvatarServer();
    RankAvatarServer(const RankAvatarServer&) = delete;
    RankAvatarServer& operator=(const RankAvatarServer&) = delete;

    std::string Origin() const;
    std::string Url(const std::string& pathAndQuery) const;
    // Every request so far as path and query, in arrival order.
    std::vector<std::string> Requests() const;
    // Waits (at most a few seconds) until that many requests are held; false if they never came.
    bool WaitUntilHeld(int count);
    void ReleaseHeld();
    // Held requests whose handler has finished, answered or dropped.
    int HeldFinished() const;
    std::size_t HugePictureBytes() const { return m_huge.size(); }

private:
    void Hold();

    std::unique_ptr<httplib::Server> m_server;
    std::string m_huge;
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_requests;
    int m_held = 0;
    int m_heldFinished = 0;
    bool m_released = false;
};

} // namespace tessera::testing
