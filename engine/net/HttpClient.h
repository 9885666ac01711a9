#pragma once

#include "engine/gfx/Image.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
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

class HttpInbox;
class HttpTransport;

// One GET, shared between the game and the transport that runs it.
class HttpRequest : public std::enable_shared_from_this<HttpRequest>
{
public:
    // The completion has been delivered by HttpClient::Poll on the main thread.
    bool IsDone() const { return m_done; }
    bool IsCancelled() const { return m_cancelled; }
    const HttpResponse& Response() const { return m_response; }
    // From the main thread: the callback will not run, and the transport may abort a transfer in progress.
    void Cancel();
    // From the transport, on any thread, once: the outcome that the next HttpClient::Poll hands to the game.
    void Finish(HttpResponse response);

private:
    friend class HttpClient;

    HttpRequest(std::function<void(const HttpResponse&)> onDone, std::weak_ptr<HttpInbox> inbox,
                std::weak_ptr<HttpTransport> transport);

    std::function<void(const HttpResponse&)> m_onDone;
    std::weak_ptr<HttpInbox> m_inbox;
    std::weak_ptr<HttpTransport> m_transport;
    HttpResponse m_response;
    bool m_done = false;
    std::atomic<bool> m_cancelled = false;
};

// What runs the transfers of an HttpClient: libcurl on a worker thread on the desktop, the page's fetch in the
// browser, or a test's own answers.
class HttpTransport
{
public:
    virtual ~HttpTransport() = default;
    // From the main thread. Every request started is finished exactly once (HttpRequest::Finish), whether it
    // succeeds, fails, is refused at once (a bad address) or is cancelled on the way; a transport that cannot
    // run at all finishes each one with the reason.
    virtual void Start(std::shared_ptr<HttpRequest> request, const std::string& url, const HttpOptions& options) = 0;
    // From the main thread when one of its requests has been cancelled, so that the transfer can stop early.
    virtual void OnCancel() {}
};

// Downloads over http and https without ever blocking the frame: the transport runs the transfers, and their
// results reach the game only through Poll, on the main thread. All methods are for the main thread.
class HttpClient
{
public:
    // On the platform's own transport (libcurl's, or the browser's fetch), which that back end defines.
    HttpClient();
    explicit HttpClient(std::shared_ptr<HttpTransport> transport);
    // Lets go of the transport first: the platform's own then aborts what it still runs, without waiting for slow
    // servers, while the requests' inbox still stands.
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
    std::shared_ptr<HttpInbox> m_inbox;
    std::shared_ptr<HttpTransport> m_transport;
    std::size_t m_pending = 0;
};

} // namespace tessera
