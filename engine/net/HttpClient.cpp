#include "engine/net/HttpClient.h"

#include <algorithm>
#include <cmath>
#include <curl/curl.h>
#include <limits>
#include <mutex>
#include <utility>

namespace tessera
{

namespace
{

// How long the worker sleeps when nothing happens; new requests, cancels and shutdown wake it at once.
constexpr int kIdleWaitMilliseconds = 1000;

long ToMilliseconds(double seconds)
{
    // curl reads 0 as "no limit", which would let a stalled server hold a transfer forever.
    return std::max(1L, std::lround(seconds * 1000.0));
}

bool IsSuccessStatus(long status)
{
    return status >= 200 && status < 300;
}

// Empty when the URL may be fetched; otherwise why not. Only http and https ever reach the network.
std::string UrlProblem(const std::string& url)
{
    CURLU* parsed = curl_url();
    char* scheme = nullptr;
    CURLUcode result = curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0);
    if (result == CURLUE_OK)
    {
        result = curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0);
    }
    std::string problem;
    if (result != CURLUE_OK)
    {
        problem = std::string("invalid URL: ") + curl_url_strerror(result);
    }
    else if (std::string(scheme) != "http" && std::string(scheme) != "https")
    {
        problem = std::string("unsupported scheme: ") + scheme;
    }
    curl_free(scheme);
    curl_url_cleanup(parsed);
    return problem;
}

void InitializeCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Finished
{
    std::shared_ptr<HttpRequest> request;
    HttpResponse response;
};

// One transfer in flight; lives on the worker thread only.
class Transfer
{
public:
    Transfer(CURLM* multi, std::shared_ptr<HttpRequest> request, const std::string& url, const HttpOptions& options)
        : m_multi(multi), m_easy(curl_easy_init()), m_request(std::move(request)), m_maxBytes(options.maxBytes),
          m_picture(options.picture)
    {
        curl_easy_setopt(m_easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(m_easy, CURLOPT_USERAGENT, "Tessera");
        // Signals would hit the game's threads; timeouts are handled without them.
        curl_easy_setopt(m_easy, CURLOPT_NOSIGNAL, 1L);
        Limit(options);
        ReportToThis();
        curl_multi_add_handle(m_multi, m_easy);
    }

    ~Transfer()
    {
        curl_multi_remove_handle(m_multi, m_easy);
        curl_easy_cleanup(m_easy);
    }

    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    // At shutdown: a name lookup still running is abandoned instead of joined, so a slow DNS cannot hold up exit.
    void SkipSlowCleanup() { curl_easy_setopt(m_easy, CURLOPT_QUICK_EXIT, 1L); }

    Finished Complete(CURLcode result)
    {
        curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &m_response.status);
        m_response.ok = result == CURLE_OK && IsSuccessStatus(m_response.status);
        if (m_overCap || result == CURLE_FILESIZE_EXCEEDED)
        {
            m_response.error = "response larger than " + std::to_string(m_maxBytes) + " bytes";
        }
        else if (result != CURLE_OK)
        {
            m_response.error = m_errorText[0] != '\0' ? m_errorText : curl_easy_strerror(result);
        }
        else if (!m_response.ok)
        {
            m_response.error = "HTTP status " + std::to_string(m_response.status);
        }
        if (result != CURLE_OK)
        {
            // A cut-off body is never handed to the game.
            m_response.body.clear();
        }
        DecodePicture();
        return {m_request, std::move(m_response)};
    }

private:
    // On this worker thread, so that a slow or hostile picture never holds up a frame.
    void DecodePicture()
    {
        if (!m_picture || !m_response.ok)
        {
            return;
        }
        if (std::optional<Bitmap> picture = DecodeImage(m_response.body.data(), m_response.body.size(), *m_picture))
        {
            m_response.picture = std::make_shared<const Bitmap>(std::move(*picture));
        }
    }

    void Limit(const HttpOptions& options)
    {
        curl_easy_setopt(m_easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(m_easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(m_easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(m_easy, CURLOPT_MAXREDIRS, std::max(0L, options.maxRedirects));
        curl_easy_setopt(m_easy, CURLOPT_CONNECTTIMEOUT_MS, ToMilliseconds(options.connectTimeoutSeconds));
        curl_easy_setopt(m_easy, CURLOPT_TIMEOUT_MS, ToMilliseconds(options.totalTimeoutSeconds));
        // A declared size over the cap is refused before any body arrives; OnData covers undeclared sizes.
        const auto largestSize = static_cast<std::size_t>(std::numeric_limits<curl_off_t>::max());
        curl_easy_setopt(m_easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(std::min(m_maxBytes, largestSize)));
    }

    void ReportToThis()
    {
        curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, &Transfer::OnData);
        curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(m_easy, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(m_easy, CURLOPT_XFERINFOFUNCTION, &Transfer::OnProgress);
        curl_easy_setopt(m_easy, CURLOPT_XFERINFODATA, this);
        curl_easy_setopt(m_easy, CURLOPT_ERRORBUFFER, m_errorText);
        curl_easy_setopt(m_easy, CURLOPT_PRIVATE, this);
    }

    static std::size_t OnData(char* data, std::size_t size, std::size_t count, void* user)
    {
        auto* transfer = static_cast<Transfer*>(user);
        const std::size_t bytes = size * count;
        if (transfer->m_response.body.size() + bytes > transfer->m_maxBytes)
        {
            transfer->m_overCap = true;
            return CURL_WRITEFUNC_ERROR;
        }
        transfer->m_response.body.insert(transfer->m_response.body.end(), data, data + bytes);
        return bytes;
    }

    static int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        // Non-zero aborts the transfer.
        return static_cast<Transfer*>(user)->m_request->IsCancelled() ? 1 : 0;
    }

    CURLM* m_multi;
    CURL* m_easy;
    std::shared_ptr<HttpRequest> m_request;
    std::size_t m_maxBytes;
    std::optional<DecodeLimits> m_picture;
    bool m_overCap = false;
    HttpResponse m_response;
    char m_errorText[CURL_ERROR_SIZE] = {};
};

} // namespace

// The worker thread and the queues it shares with the main thread.
class HttpWorker
{
public:
    HttpWorker()
    {
        InitializeCurlOnce();
        m_multi = curl_multi_init();
    }

    ~HttpWorker() { curl_multi_cleanup(m_multi); }

    HttpWorker(const HttpWorker&) = delete;
    HttpWorker& operator=(const HttpWorker&) = delete;

    void Submit(std::shared_ptr<HttpRequest> request, std::string url, HttpOptions options)
    {
        {
            std::lock_guard lock(m_mutex);
            m_incoming.push_back({std::move(request), std::move(url), options});
        }
        Wake();
    }

    void Finish(Finished finished)
    {
        std::lock_guard lock(m_mutex);
        m_finished.push_back(std::move(finished));
    }

    std::vector<Finished> TakeFinished()
    {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_finished, {});
    }

    void Wake() { curl_multi_wakeup(m_multi); }

    void Stop()
    {
        m_stopping = true;
        Wake();
    }

    void Run()
    {
        while (!m_stopping)
        {
            StartIncoming();
            int running = 0;
            curl_multi_perform(m_multi, &running);
            CollectFinished();
            curl_multi_poll(m_multi, nullptr, 0, kIdleWaitMilliseconds, nullptr);
        }
        // Shutdown does not wait for servers: unfinished transfers are simply dropped.
        for (const auto& transfer : m_transfers)
        {
            transfer->SkipSlowCleanup();
        }
        m_transfers.clear();
    }

private:
    struct Job
    {
        std::shared_ptr<HttpRequest> request;
        std::string url;
        HttpOptions options;
    };

    void StartIncoming()
    {
        std::vector<Job> jobs;
        {
            std::lock_guard lock(m_mutex);
            jobs = std::exchange(m_incoming, {});
        }
        for (Job& job : jobs)
        {
            if (job.request->IsCancelled())
            {
                Finish({std::move(job.request), {}});
                continue;
            }
            m_transfers.push_back(std::make_unique<Transfer>(m_multi, std::move(job.request), job.url, job.options));
        }
    }

    void CollectFinished()
    {
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(m_multi, &queued))
        {
            if (message->msg != CURLMSG_DONE)
            {
                continue;
            }
            Transfer* transfer = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
            Finish(transfer->Complete(message->data.result));
            std::erase_if(m_transfers, [transfer](const auto& owned) { return owned.get() == transfer; });
        }
    }

    CURLM* m_multi = nullptr;
    std::atomic<bool> m_stopping = false;
    std::mutex m_mutex;
    std::vector<Job> m_incoming;
    std::vector<Finished> m_finished;
    std::vector<std::unique_ptr<Transfer>> m_transfers;
};

HttpRequest::HttpRequest(std::function<void(const HttpResponse&)> onDone, std::weak_ptr<HttpWorker> worker)
    : m_onDone(std::move(onDone)), m_worker(std::move(worker))
{
}

void HttpRequest::Cancel()
{
    m_cancelled = true;
    m_onDone = {};
    if (const std::shared_ptr<HttpWorker> worker = m_worker.lock())
    {
        // The worker's next pass runs the progress callbacks, which abort this transfer.
        worker->Wake();
    }
}

HttpClient::HttpClient() : m_worker(std::make_shared<HttpWorker>())
{
    m_thread = std::thread([worker = m_worker.get()] { worker->Run(); });
}

HttpClient::~HttpClient()
{
    m_worker->Stop();
    m_thread.join();
}

std::shared_ptr<HttpRequest> HttpClient::Get(const std::string& url, HttpOptions options,
                                             std::function<void(const HttpResponse&)> onDone)
{
    std::shared_ptr<HttpRequest> request(new HttpRequest(std::move(onDone), m_worker));
    ++m_pending;
    const std::string problem = UrlProblem(url);
    if (!problem.empty())
    {
        HttpResponse response;
        response.error = problem;
        m_worker->Finish({request, std::move(response)});
        return request;
    }
    m_worker->Submit(request, url, options);
    return request;
}

void HttpClient::Poll()
{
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
        const auto onDone = std::exchange(request.m_onDone, {});
        if (onDone)
        {
            onDone(request.m_response);
        }
    }
}

} // namespace tessera
