/*
 * Get wraps each download in a request and starts it on the transport, which reports the outcome
 * through Finish into a mutex-guarded inbox. Poll empties that inbox and runs the callbacks on its
 * caller's thread. The client owns the inbox and the transport while requests refer to both
 * weakly, so a request the game keeps prolongs neither.
 */
#include "engine/net/HttpClient.h"

#include <mutex>
#include <utility>

namespace tessera
{

// The finished requests waiting for Poll. A transport may finish a request on any thread, and after the
// client has gone (a request only holds the inbox weakly), when nobody is told any more.
class HttpInbox
{
public:
    struct Finished
    {
        std::shared_ptr<HttpRequest> request;
        HttpResponse response;
    };

    void Put(Finished finished)
    {
        std::lock_guard lock(m_mutex);
        m_finished.push_back(std::move(finished));
    }

    std::vector<Finished> Take()
    {
        // Taking the whole list at once means callbacks run without the lock, so one may call Get
        // even when the transport finishes that request immediately; the next Poll delivers it.
        std::lock_guard lock(m_mutex);
        return std::exchange(m_finished, {});
    }

private:
    std::mutex m_mutex;
    std::vector<Finished> m_finished;
};

HttpRequest::HttpRequest(std::function<void(const HttpResponse&)> onDone, std::weak_ptr<HttpInbox> inbox,
                         std::weak_ptr<HttpTransport> transport)
    : m_onDone(std::move(onDone)), m_inbox(std::move(inbox)), m_transport(std::move(transport))
{
}

void HttpRequest::Cancel()
{
    m_cancelled = true;
    m_onDone = {};
    if (const std::shared_ptr<HttpTransport> transport = m_transport.lock())
    {
        transport->OnCancel();
    }
}

void HttpRequest::Finish(HttpResponse response)
{
    if (const std::shared_ptr<HttpInbox> inbox = m_inbox.lock())
    {
        // The inbox entry shares ownership, so a request the game has let go of still lives until
        // Poll.
        inbox->Put({shared_from_this(), std::move(response)});
    }
}

HttpClient::HttpClient(std::shared_ptr<HttpTransport> transport)
    : m_inbox(std::make_shared<HttpInbox>()), m_transport(std::move(transport))
{
}

HttpClient::~HttpClient()
{
    m_transport.reset();
}

std::shared_ptr<HttpRequest> HttpClient::Get(const std::string& url, HttpOptions options,
                                             std::function<void(const HttpResponse&)> onDone)
{
    std::shared_ptr<HttpRequest> request(new HttpRequest(std::move(onDone), m_inbox, m_transport));
    ++m_pending;
    m_transport->Start(request, url, options);
    return request;
}

void HttpClient::Poll()
{
    for (HttpInbox::Finished& finished : m_inbox->Take())
    {
        // Cancelled requests count down here too, not in Cancel.
        --m_pending;
        HttpRequest& request = *finished.request;
        if (request.IsCancelled())
        {
            continue;
        }
        request.m_response = std::move(finished.response);
        request.m_done = true;
        // Moved out first, so a callback that cancels its own request does not destroy itself
        // while running.
        const auto onDone = std::exchange(request.m_onDone, {});
        if (onDone)
        {
            onDone(request.m_response);
        }
    }
}

} // namespace tessera
