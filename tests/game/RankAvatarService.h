#pragma once

#include "engine/net/HttpClient.h"

#include <memory>
#include <string>
#include <vector>

namespace tessera::testing
{

// A placeholder-image service for the leaderboard's avatars, answered in-process as the HTTP client's transport:
// no socket and no thread, so a test steps frames without waiting for anything. One route per way a download can
// go wrong:
//   /50/<background>/<text colour>  a 50 x 50 GIF in the background colour, as the real service answers;
//                                   with .png, .jpg or .gif after it, a picture in that format
//   /missing                        status 404, with a good PNG as its body
//   /text                           status 200, a body that is no picture
//   /huge                           status 200, a good PNG larger than an avatar may be
//   /held?color=<rrggbb>            a PNG in that colour, sent only once the test releases it; until then the
//                                   request times out, as a stalled server's does, after its total timeout
class RankAvatarService final : public HttpTransport
{
public:
    RankAvatarService();

    void Start(std::shared_ptr<HttpRequest> request, const std::string& url, const HttpOptions& options) override;
    // A cancelled request that is held is dropped, as the client aborts its transfer.
    void OnCancel() override;
    // Game time passes for the held requests.
    void Advance(double seconds);

    std::string Origin() const;
    std::string Url(const std::string& pathAndQuery) const;
    // Every request so far as path and query, in arrival order.
    const std::vector<std::string>& Requests() const { return m_requests; }
    // Requests held now, neither released, timed out nor cancelled.
    std::size_t HeldCount() const { return m_held.size(); }
    // Answers the held requests, and from now on every held one at once.
    void ReleaseHeld();
    std::size_t HugePictureBytes() const { return m_huge.size(); }

private:
    struct Held
    {
        std::shared_ptr<HttpRequest> request;
        HttpOptions options;
        std::string pathAndQuery;
        double waitedSeconds = 0;
    };

    void Answer(HttpRequest& request, const std::string& pathAndQuery, const HttpOptions& options);

    std::string m_huge;
    std::vector<std::string> m_requests;
    std::vector<Held> m_held;
    bool m_released = false;
};

} // namespace tessera::testing
