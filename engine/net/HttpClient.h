#pragma once

#include "engine/gfx/Image.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tessera
{

struct HttpOptions
{
    std::size_t maxBytes = 1 << 20;
    double connectTimeoutSeconds = 5;
    double totalTimeoutSeconds = 10;
    long maxRedirects = 3;
    // Set: the body is a picture, decoded within these limits off the main thread (HttpResponse::picture).
    std::optional<DecodeLimits> picture;
};

struct HttpResponse
{
    bool ok = false; // a 2xx status with a complete body within maxBytes
    long status = 0;
    std::vector<std::uint8_t> body;
    std::string error;
    // The decoded picture when one was asked for and the body is one within the limits; null otherwise.
    std::shared_ptr<const Bitmap> picture;
};

class HttpWorker;

// One GET, shared between the game and the worker thread that runs it.
class HttpRequest
{
public:
    // The completion has been delivered by HttpClient::Poll on the main thread.
    bool IsDone() const { return m_done; }
    bool IsCancelled() const { return m_cancelled; }
    const HttpResponse& Response() const { return m_response; }
    // From the main thread: the callback will not run, and a transfer in progress is aborted.
    void Cancel();

private:
    friend class HttpClient;

    HttpRequest(std::function<void(const HttpResponse&)> onDone, std::weak_ptr<HttpWorker> worker);

    std::function<void(const HttpResponse&)> m_onDone;
    std::weak_ptr<HttpWorker> m_worker;
    HttpResponse m_response;
    bool m_done = false;
    std::atomic<bool> m_cancelled = false;
};

// Downloads over http and https without ever blocking the frame: transfers run on a worker thread, and their
// results reach the game only through Poll, on the main thread. All methods are for the main thread. Nothing
// of libcurl is loaded, and no thread runs, before the first Get.
class HttpClient
{
public:
    HttpClient();
    // Aborts whatever is still running and joins the worker without waiting for slow servers.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    std::shared_ptr<HttpRequest> Get(const std::string& url, HttpOptions options = {},
                                     std::function<void(const HttpResponse&)> onDone = {});
    // Once per frame: delivers the requests that finished since the last call.
    void Poll();
    // Requests started and not yet delivered or dropped after a cancel.
    std::size_t PendingCount() const { return m_pending; }

private:
    // Loads libcurl and starts the worker at the first download; why not when downloads cannot work.
    std::string StartWorker();

    std::shared_ptr<HttpWorker> m_worker;
    std::thread m_thread;
    std::size_t m_pending = 0;
};

} // namespace tessera
