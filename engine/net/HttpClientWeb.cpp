/*
 * Runs HTTP GETs in the browser and hands each result to its caller's handler from Poll. Get
 * checks the URL, then gives the fetch a heap-allocated Transfer; when the fetch ends, Complete
 * turns it into an HttpResponse and queues it in the HttpWorker. Poll empties that queue, stores
 * each response in its request and calls the handler. A refused URL goes through the same queue,
 * so handlers never run inside Get.
 */
#ifdef __EMSCRIPTEN__

// The browser's HttpClient: the page's own fetch runs the transfers and calls back between frames, so nothing
// blocks the frame and no thread is needed. Results still reach the game only through Poll.

#include "engine/net/HttpClient.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <utility>

namespace tessera
{

namespace
{

struct Finished
{
    std::shared_ptr<HttpRequest> request;
    HttpResponse response;
};

bool IsSuccessStatus(long status)
{
    return status >= 200 && status < 300;
}

// Empty when the URL may be fetched; otherwise why not. Only http and https ever reach the network.
std::string UrlProblem(const std::string& url)
{
    // "example.com/a" has no colon and is invalid; "localhost:80" reads as the scheme "localhost"
    // and is unsupported.
    const std::size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0)
    {
        return "invalid URL: " + url;
    }
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    if (scheme != "http" && scheme != "https")
    {
        return "unsupported scheme: " + scheme;
    }
    if (url.compare(colon, 3, "://") != 0 || url.size() <= colon + 3)
    {
        return "invalid URL: " + url;
    }
    return {};
}

} // namespace

// The finished transfers waiting for Poll.
class HttpWorker
{
public:
    void Finish(Finished finished) { m_finished.push_back(std::move(finished)); }
    std::vector<Finished> TakeFinished() { return std::exchange(m_finished, {}); }

private:
    std::vector<Finished> m_finished;
};

namespace
{

// One transfer in flight, owned by the fetch until its callback runs.
struct Transfer
{
    // Weak, so a transfer that outlives its client does not keep the queue alive.
    std::weak_ptr<HttpWorker> worker;
    // Keeps the request alive while the caller holds no pointer to it; dropping the pointer does
    // not cancel it.
    std::shared_ptr<HttpRequest> request;
    std::size_t maxBytes = 0;
};

// Each failure returns early with its reason; only the last path fills the body and sets ok.
HttpResponse ResponseOf(const emscripten_fetch_t& fetch, std::size_t maxBytes, bool succeeded)
{
    HttpResponse response;
    response.status = fetch.status;
    if (!succeeded)
    {
        // Status 0 means that no HTTP answer arrived at all, so there is no number to report.
        response.error = fetch.status == 0 ? "network error or timeout" : "HTTP status " + std::to_string(fetch.status);
        return response;
    }
    if (!IsSuccessStatus(response.status))
    {
        response.error = "HTTP status " + std::to_string(response.status);
        return response;
    }
    const auto bytes = static_cast<std::size_t>(fetch.numBytes);
    // The download is already in memory here, so the limit decides what is copied and delivered. A
    // body of exactly maxBytes passes.
    if (bytes > maxBytes)
    {
        response.error = "response larger than " + std::to_string(maxBytes) + " bytes";
        return response;
    }
    const auto* data = reinterpret_cast<const std::uint8_t*>(fetch.data);
    response.body.assign(data, data + bytes);
    response.ok = true;
    return response;
}

// Runs once per transfer and ends it. The body is copied before the close, which frees the fetch's
// data; the transfer and the fetch are released even when the client is gone.
void Complete(emscripten_fetch_t* fetch, bool succeeded)
{
    auto* transfer = static_cast<Transfer*>(fetch->userData);
    if (const std::shared_ptr<HttpWorker> worker = transfer->worker.lock())
    {
        worker->Finish({transfer->request, ResponseOf(*fetch, transfer->maxBytes, succeeded)});
    }
    delete transfer;
    emscripten_fetch_close(fetch);
}

void OnSuccess(emscripten_fetch_t* fetch)
{
    Complete(fetch, true);
}

void OnError(emscripten_fetch_t* fetch)
{
    Complete(fetch, false);
}

} // namespace

HttpRequest::HttpRequest(std::function<void(const HttpResponse&)> onDone, std::weak_ptr<HttpWorker> worker)
    : m_onDone(std::move(onDone)), m_worker(std::move(worker))
{
}

void HttpRequest::Cancel()
{
    // The page cannot be told to drop a download reliably; its result is dropped when it arrives instead.
    m_cancelled = true;
    // Frees what the handler captured now, not when the transfer ends.
    m_onDone = {};
}

HttpClient::HttpClient() : m_worker(std::make_shared<HttpWorker>())
{
}

HttpClient::~HttpClient() = default;

std::shared_ptr<HttpRequest> HttpClient::Get(const std::string& url, HttpOptions options,
                                             std::function<void(const HttpResponse&)> onDone)
{
    std::shared_ptr<HttpRequest> request(new HttpRequest(std::move(onDone), m_worker));
    // Counted before the URL check, because both paths queue one result and Poll takes one off for
    // each, cancelled or not.
    ++m_pending;
    const std::string problem = UrlProblem(url);
    if (!problem.empty())
    {
        HttpResponse response;
        response.error = problem;
        m_worker->Finish({request, std::move(response)});
        return request;
    }
    emscripten_fetch_attr_t attributes;
    emscripten_fetch_attr_init(&attributes);
    std::strcpy(attributes.requestMethod, "GET");
    attributes.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    // At least 1 ms, since a browser timeout of 0 means no limit: 0.0004 s rounds to 0 and becomes
    // 1.
    attributes.timeoutMSecs =
        static_cast<unsigned>(std::max(1L, std::lround(options.totalTimeoutSeconds * 1000.0)));
    attributes.onsuccess = &OnSuccess;
    attributes.onerror = &OnError;
    attributes.userData = new Transfer{m_worker, request, options.maxBytes};
    emscripten_fetch(&attributes, url.c_str());
    return request;
}

void HttpClient::Poll()
{
    // The queue is taken whole, so a handler that calls Get with a bad URL adds to a new queue and
    // not to the one being walked; that result waits for the next Poll.
    for (Finished& finished : m_worker->TakeFinished())
    {
        --m_pending;
        HttpRequest& request = *finished.request;
        if (request.IsCancelled())
        {
            continue;
        }
        request.m_response = std::move(finished.response);
        request.m_done = true;
        // Moved out before the call: a handler may cancel its own request, which would otherwise
        // destroy the function while it runs.
        const auto onDone = std::exchange(request.m_onDone, {});
        if (onDone)
        {
            onDone(request.m_response);
        }
    }
}

} // namespace tessera

#endif
