/*
 * Serves small generated pictures over real HTTP on the loopback interface, so that avatar
 * downloads can be tested against good, wrong, oversized and delayed answers. The constructor
 * registers the routes, binds a free port and starts the listening thread; httplib's workers then
 * run the handlers. Those workers and the test share the request log, the counters and the release
 * flag, all guarded by m_mutex, while m_changed wakes whichever side is waiting. Held requests
 * block inside their handler until the test releases them, and the destructor releases them before
 * it stops the server.
 */
#include "RankAvatarServer.h"

#include "engine/gfx/Image.h"
#include "support/PictureFiles.h"

#include <chrono>
#include <cstdint>
#include <httplib.h>

namespace tessera::testing
{

namespace
{

using namespace std::chrono_literals;

constexpr int kAvatarSide = 50;
// Noise does not compress, so this picture is well over the quarter megabyte an avatar may take.
constexpr int kHugeSide = 320;
// A held request keeps its worker for the whole wait, so this is also the limit on how many can be
// held together.
constexpr std::size_t kWorkerThreads = 64;

// Reads the digits as one number and cuts it into bytes; the casts drop the higher bits. FF8000
// gives 255, 128 and 0. Text that does not start with a hex number makes stoul throw.
std::vector<std::uint8_t> Rgb(const std::string& hex)
{
    const unsigned long value = std::stoul(hex, nullptr, 16);
    return {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value)};
}

// Expects side * side * 4 bytes, in red, green, blue, alpha order.
std::string PngBytes(int side, std::vector<std::uint8_t> rgba)
{
    std::vector<std::uint8_t> png = EncodePngToMemory(Bitmap{side, side, std::move(rgba)});
    return {png.begin(), png.end()};
}

std::string SolidPng(int side, const std::string& hex)
{
    const std::vector<std::uint8_t> rgb = Rgb(hex);
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < side * side; ++i)
    {
        rgba.insert(rgba.end(), {rgb[0], rgb[1], rgb[2], 255});
    }
    return PngBytes(side, rgba);
}

// The picture of one colour in the format the address asks for; like the real service, an address without an
// extension gets a GIF.
std::string SolidPicture(int side, const std::string& hex, const std::string& extension)
{
    const std::vector<std::uint8_t> rgb = Rgb(hex);
    std::vector<std::uint8_t> bytes;
    if (extension.empty() || extension == ".gif")
    {
        // Every pixel holds index 0, which the palette below maps to the requested colour; no
        // pixel uses the second, black entry.
        const IndexedPicture picture{side, side, std::vector<std::uint8_t>(static_cast<std::size_t>(side * side), 0)};
        bytes = EncodeGif({picture}, {GifColorType{rgb[0], rgb[1], rgb[2]}, GifColorType{0, 0, 0}});
    }
    else if (extension == ".jpg")
    {
        Bitmap image{side, side, {}};
        for (int i = 0; i < side * side; ++i)
        {
            image.rgba.insert(image.rgba.end(), {rgb[0], rgb[1], rgb[2], 255});
        }
        bytes = EncodeJpeg(image);
    }
    else
    {
        return SolidPng(side, hex);
    }
    return {bytes.begin(), bytes.end()};
}

// The generator starts from a fixed state, so each run yields the same picture. The top byte is
// taken because the low bits of such a generator repeat after short cycles. A side of 320 gives
// 409,600 bytes before encoding.
std::string NoisePng(int side)
{
    std::vector<std::uint8_t> rgba;
    std::uint32_t state = 12345;
    for (int i = 0; i < side * side * 4; ++i)
    {
        state = state * 1664525u + 1013904223u;
        rgba.push_back(static_cast<std::uint8_t>(state >> 24));
    }
    return PngBytes(side, rgba);
}

} // namespace

RankAvatarServer::RankAvatarServer() : m_server(std::make_unique<httplib::Server>())
{
    // Every row of a window may be held at once, each on its own kept-alive connection.
    m_server->new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
    // Runs before routing, so addresses that match no route are logged too; Unhandled lets the
    // normal routing go on. The query is cut from the raw target: in /held?color=00FF00 the
    // question mark is at index 5, and everything from there is appended to the path.
    m_server->set_pre_routing_handler(
        [this](const httplib::Request& request, httplib::Response&)
        {
            std::lock_guard lock(m_mutex);
            const auto query = request.target.find('?');
            m_requests.push_back(query == std::string::npos ? request.path
                                                            : request.path + request.target.substr(query));
            return httplib::Server::HandlerResponse::Unhandled;
        });
    m_server->Get(R"(/50/([0-9A-Fa-f]{6})/([0-9A-Fa-f]{6})(\.png|\.jpg|\.gif)?)",
                  [](const httplib::Request& request, httplib::Response& response)
                  {
                      // An address without an extension leaves this group empty, which selects the
                      // GIF and its content type.
                      const std::string extension = request.matches[3];
                      response.set_content(SolidPicture(kAvatarSide, request.matches[1], extension),
                                           extension == ".png"   ? "image/png"
                                           : extension == ".jpg" ? "image/jpeg"
                                                                 : "image/gif");
                  });
    m_server->Get("/missing",
                  [](const httplib::Request&, httplib::Response& response)
                  {
                      response.status = 404;
                      // The body is a valid red picture, so a client that ignored the status would
                      // visibly show it.
                      response.set_content(SolidPng(kAvatarSide, "FF0000"), "image/png");
                  });
    m_server->Get("/text", [](const httplib::Request&, httplib::Response& response)
                  { response.set_content("this is not a picture", "text/plain"); });
    // Filled before the server listens and not changed afterwards, so handlers can read it without
    // the lock.
    m_huge = NoisePng(kHugeSide);
    m_server->Get("/huge", [this](const httplib::Request&, httplib::Response& response)
                  { response.set_content(m_huge, "image/png"); });
    m_server->Get("/held",
                  [this](const httplib::Request& request, httplib::Response& response)
                  {
                      Hold();
                      response.set_content(SolidPng(kAvatarSide, request.get_param_value("color")), "image/png");
                      // Taken only after Hold has returned, since Hold locks the same
                      // non-recursive mutex.
                      std::lock_guard lock(m_mutex);
                      ++m_heldFinished;
                  });

    // The system picks a free port. Binding here, before the thread starts, means m_port is set
    // before anyone can ask for an address.
    m_port = m_server->bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // Waiting here means a test can connect at once and the destructor's stop() meets a running
    // server.
    while (!m_server->is_running())
    {
        std::this_thread::sleep_for(1ms);
    }
}

RankAvatarServer::~RankAvatarServer()
{
    // Must come first: workers still blocked in Hold would otherwise delay the join until their
    // wait ran out.
    ReleaseHeld();
    m_server->stop();
    m_thread.join();
}

std::string RankAvatarServer::Origin() const
{
    return "http://127.0.0.1:" + std::to_string(m_port);
}

std::string RankAvatarServer::Url(const std::string& pathAndQuery) const
{
    return Origin() + pathAndQuery;
}

std::vector<std::string> RankAvatarServer::Requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

bool RankAvatarServer::WaitUntilHeld(int count)
{
    std::unique_lock lock(m_mutex);
    // m_held is never lowered, so count means requests held since the start, including those
    // already released.
    return m_changed.wait_for(lock, 5s, [this, count] { return m_held >= count; });
}

void RankAvatarServer::ReleaseHeld()
{
    {
        std::lock_guard lock(m_mutex);
        // The flag stays set, so later requests to the held route pass straight through.
        m_released = true;
    }
    m_changed.notify_all();
}

int RankAvatarServer::HeldFinished() const
{
    std::lock_guard lock(m_mutex);
    return m_heldFinished;
}

void RankAvatarServer::Hold()
{
    std::unique_lock lock(m_mutex);
    ++m_held;
    // Wakes WaitUntilHeld. The wait below gives up the mutex while it sleeps, so other requests
    // can enter and ReleaseHeld can set the flag.
    m_changed.notify_all();
    // Bounded, so a test that forgets to release cannot hang the server's shutdown for long.
    m_changed.wait_for(lock, 5s, [this] { return m_released; });
}

} // namespace tessera::testing
