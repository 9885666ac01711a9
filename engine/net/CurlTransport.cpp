#include "engine/net/HttpClient.h"

#include <algorithm>
#include <cmath>
#include <curl/curl.h>
#include <dlfcn.h>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace tessera
{

namespace
{

// libcurl and its TLS stack are opened at the first download, not at start: most sessions start and draw
// long before they fetch anything, and many never do.
struct CurlApi
{
    decltype(&curl_easy_cleanup) easyCleanup;
    decltype(&curl_easy_getinfo) easyGetinfo;
    decltype(&curl_easy_init) easyInit;
    decltype(&curl_easy_setopt) easySetopt;
    decltype(&curl_easy_strerror) easyStrerror;
    decltype(&curl_free) freeString;
    decltype(&curl_global_init) globalInit;
    decltype(&curl_multi_add_handle) multiAddHandle;
    decltype(&curl_multi_cleanup) multiCleanup;
    decltype(&curl_multi_info_read) multiInfoRead;
    decltype(&curl_multi_init) multiInit;
    decltype(&curl_multi_perform) multiPerform;
    decltype(&curl_multi_poll) multiPoll;
    decltype(&curl_multi_remove_handle) multiRemoveHandle;
    decltype(&curl_multi_wakeup) multiWakeup;
    decltype(&curl_url) url;
    decltype(&curl_url_cleanup) urlCleanup;
    decltype(&curl_url_get) urlGet;
    decltype(&curl_url_set) urlSet;
    decltype(&curl_url_strerror) urlStrerror;
};

template <typename Function> bool Resolve(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

// Empty when libcurl is missing or lacks a function the game uses.
std::optional<CurlApi> OpenCurl()
{
    void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
    {
        return std::nullopt;
    }
    CurlApi api{};
    const bool complete =
        Resolve(library, "curl_easy_cleanup", api.easyCleanup) &&
        Resolve(library, "curl_easy_getinfo", api.easyGetinfo) && Resolve(library, "curl_easy_init", api.easyInit) &&
        Resolve(library, "curl_easy_setopt", api.easySetopt) &&
        Resolve(library, "curl_easy_strerror", api.easyStrerror) && Resolve(library, "curl_free", api.freeString) &&
        Resolve(library, "curl_global_init", api.globalInit) &&
        Resolve(library, "curl_multi_add_handle", api.multiAddHandle) &&
        Resolve(library, "curl_multi_cleanup", api.multiCleanup) &&
        Resolve(library, "curl_multi_info_read", api.multiInfoRead) &&
        Resolve(library, "curl_multi_init", api.multiInit) &&
        Resolve(library, "curl_multi_perform", api.multiPerform) &&
        Resolve(library, "curl_multi_poll", api.multiPoll) &&
        Resolve(library, "curl_multi_remove_handle", api.multiRemoveHandle) &&
        Resolve(library, "curl_multi_wakeup", api.multiWakeup) && Resolve(library, "curl_url", api.url) &&
        Resolve(library, "curl_url_cleanup", api.urlCleanup) && Resolve(library, "curl_url_get", api.urlGet) &&
        Resolve(library, "curl_url_set", api.urlSet) && Resolve(library, "curl_url_strerror", api.urlStrerror);
    if (!complete)
    {
        dlclose(library);
        return std::nullopt;
    }
    api.globalInit(CURL_GLOBAL_DEFAULT);
    return api;
}

// Opened once, on first use, and kept until exit; null when downloads cannot work on this machine.
const CurlApi* LoadedCurl()
{
    static const std::optional<CurlApi> api = OpenCurl();
    return api ? &*api : nullptr;
}

// Only once LoadedCurl has succeeded.
const CurlApi& Curl()
{
    return *LoadedCurl();
}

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
    CURLU* parsed = Curl().url();
    char* scheme = nullptr;
    CURLUcode result = Curl().urlSet(parsed, CURLUPART_URL, url.c_str(), 0);
    if (result == CURLUE_OK)
    {
        result = Curl().urlGet(parsed, CURLUPART_SCHEME, &scheme, 0);
    }
    std::string problem;
    if (result != CURLUE_OK)
    {
        problem = std::string("invalid URL: ") + Curl().urlStrerror(result);
    }
    else if (std::string(scheme) != "http" && std::string(scheme) != "https")
    {
        problem = std::string("unsupported scheme: ") + scheme;
    }
    Curl().freeString(scheme);
    Curl().urlCleanup(parsed);
    return problem;
}

// One transfer in flight; lives on the worker thread only.
class Transfer
{
public:
    Transfer(CURLM* multi, std::shared_ptr<HttpRequest> request, const std::string& url, const HttpOptions& options)
        : m_multi(multi), m_easy(Curl().easyInit()), m_request(std::move(request)), m_maxBytes(options.maxBytes),
          m_picture(options.picture)
    {
        Curl().easySetopt(m_easy, CURLOPT_URL, url.c_str());
        Curl().easySetopt(m_easy, CURLOPT_USERAGENT, "Tessera");
        // Signals would hit the game's threads; timeouts are handled without them.
        Curl().easySetopt(m_easy, CURLOPT_NOSIGNAL, 1L);
        Limit(options);
        ReportToThis();
        Curl().multiAddHandle(m_multi, m_easy);
    }

    ~Transfer()
    {
        Curl().multiRemoveHandle(m_multi, m_easy);
        Curl().easyCleanup(m_easy);
    }

    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    // At shutdown: a name lookup still running is abandoned instead of joined, so a slow DNS cannot hold up exit.
    void SkipSlowCleanup() { Curl().easySetopt(m_easy, CURLOPT_QUICK_EXIT, 1L); }

    // Hands the outcome to the request, which takes it to the game.
    void Complete(CURLcode result)
    {
        Curl().easyGetinfo(m_easy, CURLINFO_RESPONSE_CODE, &m_response.status);
        m_response.ok = result == CURLE_OK && IsSuccessStatus(m_response.status);
        if (m_overCap || result == CURLE_FILESIZE_EXCEEDED)
        {
            m_response.error = "response larger than " + std::to_string(m_maxBytes) + " bytes";
        }
        else if (result != CURLE_OK)
        {
            m_response.error = m_errorText[0] != '\0' ? m_errorText : Curl().easyStrerror(result);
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
        m_request->Finish(std::move(m_response));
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
        Curl().easySetopt(m_easy, CURLOPT_PROTOCOLS_STR, "http,https");
        Curl().easySetopt(m_easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        Curl().easySetopt(m_easy, CURLOPT_FOLLOWLOCATION, 1L);
        Curl().easySetopt(m_easy, CURLOPT_MAXREDIRS, std::max(0L, options.maxRedirects));
        Curl().easySetopt(m_easy, CURLOPT_CONNECTTIMEOUT_MS, ToMilliseconds(options.connectTimeoutSeconds));
        Curl().easySetopt(m_easy, CURLOPT_TIMEOUT_MS, ToMilliseconds(options.totalTimeoutSeconds));
        // A declared size over the cap is refused before any body arrives; OnData covers undeclared sizes.
        const auto largestSize = static_cast<std::size_t>(std::numeric_limits<curl_off_t>::max());
        Curl().easySetopt(m_easy, CURLOPT_MAXFILESIZE_LARGE,
                          static_cast<curl_off_t>(std::min(m_maxBytes, largestSize)));
    }

    void ReportToThis()
    {
        Curl().easySetopt(m_easy, CURLOPT_WRITEFUNCTION, &Transfer::OnData);
        Curl().easySetopt(m_easy, CURLOPT_WRITEDATA, this);
        Curl().easySetopt(m_easy, CURLOPT_NOPROGRESS, 0L);
        Curl().easySetopt(m_easy, CURLOPT_XFERINFOFUNCTION, &Transfer::OnProgress);
        Curl().easySetopt(m_easy, CURLOPT_XFERINFODATA, this);
        Curl().easySetopt(m_easy, CURLOPT_ERRORBUFFER, m_errorText);
        Curl().easySetopt(m_easy, CURLOPT_PRIVATE, this);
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

// The worker thread and the queue of new transfers it shares with the main thread.
class HttpWorker
{
public:
    HttpWorker() = default;

    ~HttpWorker()
    {
        if (m_multi != nullptr)
        {
            Curl().multiCleanup(m_multi);
        }
    }

    // Before the first transfer, once libcurl is loaded.
    void Open() { m_multi = Curl().multiInit(); }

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

    void Wake()
    {
        if (m_multi != nullptr)
        {
            Curl().multiWakeup(m_multi);
        }
    }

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
            Curl().multiPerform(m_multi, &running);
            CollectFinished();
            Curl().multiPoll(m_multi, nullptr, 0, kIdleWaitMilliseconds, nullptr);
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
                job.request->Finish({});
                continue;
            }
            m_transfers.push_back(std::make_unique<Transfer>(m_multi, std::move(job.request), job.url, job.options));
        }
    }

    void CollectFinished()
    {
        int queued = 0;
        while (CURLMsg* message = Curl().multiInfoRead(m_multi, &queued))
        {
            if (message->msg != CURLMSG_DONE)
            {
                continue;
            }
            Transfer* transfer = nullptr;
            Curl().easyGetinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
            transfer->Complete(message->data.result);
            std::erase_if(m_transfers, [transfer](const auto& owned) { return owned.get() == transfer; });
        }
    }

    CURLM* m_multi = nullptr;
    std::atomic<bool> m_stopping = false;
    std::mutex m_mutex;
    std::vector<Job> m_incoming;
    std::vector<std::unique_ptr<Transfer>> m_transfers;
};

// libcurl's transport: one worker thread runs every transfer. Nothing of libcurl is loaded, and no thread runs,
// before the first download.
class CurlTransport final : public HttpTransport
{
public:
    CurlTransport() = default;
    // Aborts whatever is still running and joins the worker without waiting for slow servers.
    ~CurlTransport() override
    {
        if (m_thread.joinable())
        {
            m_worker.Stop();
            m_thread.join();
        }
    }
    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;

    void Start(std::shared_ptr<HttpRequest> request, const std::string& url, const HttpOptions& options) override
    {
        std::string problem = StartWorker();
        if (problem.empty())
        {
            problem = UrlProblem(url);
        }
        if (!problem.empty())
        {
            HttpResponse response;
            response.error = problem;
            request->Finish(std::move(response));
            return;
        }
        m_worker.Submit(std::move(request), url, options);
    }

    // The worker's next pass runs the progress callbacks, which abort the cancelled transfers.
    void OnCancel() override { m_worker.Wake(); }

private:
    // Loads libcurl and starts the worker at the first download; why not when downloads cannot work.
    std::string StartWorker()
    {
        if (LoadedCurl() == nullptr)
        {
            return "downloads are unavailable: libcurl cannot be loaded";
        }
        if (!m_thread.joinable())
        {
            m_worker.Open();
            m_thread = std::thread([this] { m_worker.Run(); });
        }
        return {};
    }

    HttpWorker m_worker;
    std::thread m_thread;
};

} // namespace

HttpClient::HttpClient() : HttpClient(std::make_shared<CurlTransport>())
{
}

} // namespace tessera
