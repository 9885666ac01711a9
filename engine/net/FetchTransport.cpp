#ifdef __EMSCRIPTEN__

// The browser's transport: the page's own fetch runs the transfers and calls back between frames, so nothing
// blocks the frame and no thread is needed. Results still reach the game only through HttpClient::Poll. Pictures are
// decoded by the browser's own decoders (which run outside the page's thread and its memory), within the same limits as
// on the desktop: the declared size is checked before decoding, the decoded size after, and a decoding that
// takes too long is given up.

#include "engine/net/HttpClient.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <emscripten.h>
#include <emscripten/fetch.h>
#include <map>
#include <utility>

namespace tessera
{

namespace
{

bool IsSuccessStatus(long status)
{
    return status >= 200 && status < 300;
}

// Empty when the URL may be fetched; otherwise why not. Only http and https ever reach the network.
std::string UrlProblem(const std::string& url)
{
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

// One transfer in flight, owned by the fetch until its callback runs.
struct Transfer
{
    std::shared_ptr<HttpRequest> request;
    std::size_t maxBytes = 0;
    std::optional<DecodeLimits> picture;
};

// A downloaded picture the browser is decoding, by the number the page's callback brings back.
struct Decoding
{
    std::shared_ptr<HttpRequest> request;
    HttpResponse response;
};

std::map<int, Decoding>& Decodings()
{
    static std::map<int, Decoding> decodings;
    return decodings;
}

// Decodes the bytes with the browser's decoder (of an animation, the first frame), then calls
// tessera_picture_decoded with the RGBA pixels in memory the game frees, or with none: not a picture, over the
// limits, or not done in time.
// clang-format off
EM_JS(void, DecodeInPage, (int id, const std::uint8_t* data, int size, int maxSide, double maxBytes, int maxMs), {
    var bytes = HEAPU8.slice(data, data + size);
    var done = false;
    function finish(pixels, width, height) {
        if (done) return;
        done = true;
        var at = 0;
        if (pixels) {
            at = _malloc(pixels.length);
            HEAPU8.set(pixels, at);
        }
        _tessera_picture_decoded(id, at, width, height);
    }
    setTimeout(function() { finish(null, 0, 0); }, maxMs);
    try {
        createImageBitmap(new Blob([bytes]), {premultiplyAlpha: 'none', colorSpaceConversion: 'none'})
            .then(function(bitmap) {
                var width = bitmap.width;
                var height = bitmap.height;
                if (width < 1 || height < 1 || width > maxSide || height > maxSide || width * height * 4 > maxBytes) {
                    bitmap.close();
                    finish(null, 0, 0);
                    return;
                }
                var canvas = new OffscreenCanvas(width, height);
                var context = canvas.getContext('2d');
                context.drawImage(bitmap, 0, 0);
                bitmap.close();
                finish(context.getImageData(0, 0, width, height).data, width, height);
            }, function() { finish(null, 0, 0); });
    } catch (e) {
        finish(null, 0, 0);
    }
});
// clang-format on

// Hands a downloaded picture to the browser when its header promises one within the limits.
bool StartDecoding(const Transfer& transfer, HttpResponse& response)
{
    static int nextId = 0;
    const std::optional<std::pair<int, int>> size = DeclaredPictureSize(response.body.data(), response.body.size());
    if (!size || !FitsDecodeLimits(size->first, size->second, *transfer.picture))
    {
        return false;
    }
    const int id = ++nextId;
    const DecodeLimits& limits = *transfer.picture;
    Decodings()[id] = {transfer.request, std::move(response)};
    const HttpResponse& kept = Decodings()[id].response;
    DecodeInPage(id, kept.body.data(), static_cast<int>(kept.body.size()), limits.maxSide,
                 static_cast<double>(limits.maxDecodedBytes), static_cast<int>(limits.maxTime.count()));
    return true;
}

HttpResponse ResponseOf(const emscripten_fetch_t& fetch, std::size_t maxBytes, bool succeeded)
{
    HttpResponse response;
    response.status = fetch.status;
    if (!succeeded)
    {
        response.error = fetch.status == 0 ? "network error or timeout" : "HTTP status " + std::to_string(fetch.status);
        return response;
    }
    if (!IsSuccessStatus(response.status))
    {
        response.error = "HTTP status " + std::to_string(response.status);
        return response;
    }
    const auto bytes = static_cast<std::size_t>(fetch.numBytes);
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

void Complete(emscripten_fetch_t* fetch, bool succeeded)
{
    auto* transfer = static_cast<Transfer*>(fetch->userData);
    HttpResponse response = ResponseOf(*fetch, transfer->maxBytes, succeeded);
    if (!(transfer->picture && response.ok && StartDecoding(*transfer, response)))
    {
        transfer->request->Finish(std::move(response));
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

// The page cannot be told to drop a download reliably: a cancelled one's result is dropped when it arrives.
class FetchTransport final : public HttpTransport
{
public:
    void Start(std::shared_ptr<HttpRequest> request, const std::string& url, const HttpOptions& options) override
    {
        const std::string problem = UrlProblem(url);
        if (!problem.empty())
        {
            HttpResponse response;
            response.error = problem;
            request->Finish(std::move(response));
            return;
        }
        emscripten_fetch_attr_t attributes;
        emscripten_fetch_attr_init(&attributes);
        std::strcpy(attributes.requestMethod, "GET");
        attributes.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        attributes.timeoutMSecs =
            static_cast<unsigned>(std::max(1L, std::lround(options.totalTimeoutSeconds * 1000.0)));
        attributes.onsuccess = &OnSuccess;
        attributes.onerror = &OnError;
        attributes.userData = new Transfer{std::move(request), options.maxBytes, options.picture};
        emscripten_fetch(&attributes, url.c_str());
    }
};

} // namespace

HttpClient::HttpClient() : HttpClient(std::make_shared<FetchTransport>())
{
}

} // namespace tessera

// The page's answer to DecodeInPage.
extern "C" EMSCRIPTEN_KEEPALIVE void tessera_picture_decoded(int id, std::uint8_t* rgba, int width, int height)
{
    using namespace tessera;
    const auto found = Decodings().find(id);
    if (found != Decodings().end())
    {
        Decoding decoding = std::move(found->second);
        Decodings().erase(found);
        if (rgba != nullptr)
        {
            Bitmap picture{width, height, {}};
            picture.rgba.assign(rgba, rgba + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
            decoding.response.picture = std::make_shared<const Bitmap>(std::move(picture));
        }
        decoding.request->Finish(std::move(decoding.response));
    }
    std::free(rgba);
}

#endif
