/*
 * Answers avatar requests inside the process, with no sockets, threads or real time, so tests
 * decide exactly when each reply arrives. Start logs the address and either finishes the request
 * before returning or parks it in m_held. A parked request leaves by one of three ways: it is
 * cancelled, Advance carries it past its timeout, or ReleaseHeld answers it. Replies pass through
 * ResponseTo, which applies the caller's size cap and picture limits. Nothing is locked, so calls
 * must not overlap between threads.
 */
#include "RankAvatarService.h"

#include "engine/gfx/Image.h"
#include "support/PictureFiles.h"

#include <cstdint>
#include <optional>
#include <regex>
#include <utility>

namespace tessera::testing
{

namespace
{

constexpr int kAvatarSide = 50;
// Noise does not compress, so this picture is well over the quarter megabyte an avatar may take.
constexpr int kHugeSide = 320;

// Shifts and narrowing casts pick out one byte each: 336699 becomes 51, 102 and 153.
std::vector<std::uint8_t> Rgb(const std::string& hex)
{
    const unsigned long value = std::stoul(hex, nullptr, 16);
    return {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value)};
}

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
        // A side of 50 makes 2,500 indices, all 0, so the whole picture takes the first palette
        // colour.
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

// Unsigned arithmetic wraps at 32 bits by definition, so the bytes are the same on every platform
// and in every run.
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

// What the service sends for one address.
struct Reply
{
    long status = 200;
    std::string body;
};

bool StartsWith(const std::string& text, const std::string& start)
{
    // compare shortens the range when text is the shorter one, so a short address simply does not
    // match and nothing is thrown.
    return text.compare(0, start.size(), start) == 0;
}

constexpr const char* kHeldRoute = "/held?color=";

// As libcurl's transport hands a reply to the game: a body over the cap is refused, a failed status keeps its
// body but is no success, and a picture asked for is decoded within its limits.
HttpResponse ResponseTo(const Reply& reply, const HttpOptions& options)
{
    HttpResponse response;
    response.status = reply.status;
    // A body of exactly maxBytes still passes. A larger one is dropped whole: the response keeps
    // the status and an error, but no bytes.
    if (reply.body.size() > options.maxBytes)
    {
        response.error = "response larger than " + std::to_string(options.maxBytes) + " bytes";
        return response;
    }
    // Copied before the status is judged, which is how a 404 keeps its body.
    response.body.assign(reply.body.begin(), reply.body.end());
    response.ok = reply.status >= 200 && reply.status < 300;
    if (!response.ok)
    {
        response.error = "HTTP status " + std::to_string(reply.status);
        return response;
    }
    // A body that cannot be decoded leaves picture empty while ok stays true, as with /text, so
    // callers must check both.
    if (options.picture)
    {
        if (std::optional<Bitmap> picture = DecodeImage(response.body.data(), response.body.size(), *options.picture))
        {
            response.picture = std::make_shared<const Bitmap>(std::move(*picture));
        }
    }
    return response;
}

// For requests that got no reply at all: only the error is filled in, and the other fields keep
// their defaults.
HttpResponse Failure(const std::string& error)
{
    HttpResponse response;
    response.error = error;
    return response;
}

} // namespace

RankAvatarService::RankAvatarService() : m_huge(NoisePng(kHugeSide))
{
}

std::string RankAvatarService::Origin() const
{
    // The .invalid domain is reserved and never resolves, so a request that slipped out to a real
    // network would reach no one.
    return "http://avatars.invalid";
}

std::string RankAvatarService::Url(const std::string& pathAndQuery) const
{
    return Origin() + pathAndQuery;
}

void RankAvatarService::Start(std::shared_ptr<HttpRequest> request, const std::string& url, const HttpOptions& options)
{
    // The added slash makes the host name end there, so a longer name that merely begins the same
    // way is refused. Refused addresses are not logged.
    if (!StartsWith(url, Origin() + "/"))
    {
        request->Finish(Failure("could not resolve host"));
        return;
    }
    const std::string pathAndQuery = url.substr(Origin().size());
    m_requests.push_back(pathAndQuery);
    if (StartsWith(pathAndQuery, kHeldRoute) && !m_released)
    {
        // Ownership of the request moves into the list, so it must not be touched after this. The
        // path and options are kept because the answer is built only on release.
        m_held.push_back({std::move(request), options, pathAndQuery});
        return;
    }
    Answer(*request, pathAndQuery, options);
}

void RankAvatarService::Answer(HttpRequest& request, const std::string& pathAndQuery, const HttpOptions& options)
{
    // Compiled once, on first use. The last group allows a query, because path and query are
    // matched here as one string and regex_match must cover all of it.
    static const std::regex sample(R"(/50/([0-9A-Fa-f]{6})/([0-9A-Fa-f]{6})(\.png|\.jpg|\.gif)?(\?.*)?)");
    std::smatch match;
    // An address that matches no branch below keeps this 404 with an empty body.
    Reply reply{404, {}};
    if (std::regex_match(pathAndQuery, match, sample))
    {
        reply = {200, SolidPicture(kAvatarSide, match[1], match[3])};
    }
    else if (pathAndQuery == "/missing")
    {
        reply = {404, SolidPng(kAvatarSide, "FF0000")};
    }
    else if (pathAndQuery == "/text")
    {
        reply = {200, "this is not a picture"};
    }
    else if (pathAndQuery == "/huge")
    {
        reply = {200, m_huge};
    }
    else if (StartsWith(pathAndQuery, kHeldRoute))
    {
        // Cutting off the 12 characters of the route leaves the colour: /held?color=00FF00 yields
        // 00FF00.
        reply = {200, SolidPng(kAvatarSide, pathAndQuery.substr(std::string(kHeldRoute).size()))};
    }
    request.Finish(ResponseTo(reply, options));
}

// Works in two passes: each cancelled request is first finished with an empty response, then
// dropped from the list. Requests that were not cancelled stay parked.
void RankAvatarService::OnCancel()
{
    for (const Held& held : m_held)
    {
        if (held.request->IsCancelled())
        {
            held.request->Finish({});
        }
    }
    std::erase_if(m_held, [](const Held& held) { return held.request->IsCancelled(); });
}

// Adds the step to each parked request and drops those whose total has reached their own timeout.
// With a limit of 10 and steps of 4 the totals run 4, 8, 12, so the third call ends the request;
// reaching exactly 10 would end it too.
void RankAvatarService::Advance(double seconds)
{
    std::erase_if(m_held,
                  [seconds](Held& held)
                  {
                      held.waitedSeconds += seconds;
                      const bool timedOut = held.waitedSeconds >= held.options.totalTimeoutSeconds;
                      if (timedOut)
                      {
                          held.request->Finish(Failure("operation timed out"));
                      }
                      return timedOut;
                  });
}

void RankAvatarService::ReleaseHeld()
{
    // Set before any answer goes out, and the list is emptied by the exchange below. A held
    // address started while an answer is being delivered is therefore answered at once and cannot
    // disturb the loop.
    m_released = true;
    for (const Held& held : std::exchange(m_held, {}))
    {
        Answer(*held.request, held.pathAndQuery, held.options);
    }
}

} // namespace tessera::testing
