#pragma once

#include "engine/Random.h"

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace tessera::ads
{

enum class AdFormat
{
    Interstitial,
    Rewarded,
    AppOpen,
};

inline constexpr std::array<AdFormat, 3> kAllFormats{AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::AppOpen};

const char* FormatName(AdFormat format);

// What the SDK tells its handlers about one advertisement.
struct AdInfo
{
    std::string adUnitId;
    AdFormat format = AdFormat::Interstitial;
    std::string networkName;
    std::string creative;
    double revenue = 0;
};

struct ErrorInfo
{
    int code = 0;
    std::string message;
};

struct Reward
{
    std::string label;
    int amount = 0;
};

// Error codes the SDK reports.
inline constexpr int kErrorNoFill = 204;
inline constexpr int kErrorNetwork = -1009;
inline constexpr int kErrorNotInitialized = -5201;
inline constexpr int kErrorNotReady = -24;
inline constexpr int kErrorAlreadyShowing = -23;
inline constexpr int kErrorFrequencyCapped = -25;

// A network's answer to one load request.
struct FillResult
{
    bool filled = false;
    float latencySeconds = 0; // real seconds until the answer arrives
    ErrorInfo error;          // why nothing was filled
    std::string creative;
    double revenue = 0;
};

// Where the SDK gets its advertisements from.
class AdNetwork
{
public:
    virtual ~AdNetwork() = default;
    virtual std::string Name() const = 0;
    // `now` is the SDK's clock in real seconds.
    virtual FillResult RequestFill(AdFormat format, const std::string& adUnitId, double now) = 0;
    // Real seconds a shown advertisement runs before it can be closed; 0 shows and closes it at once.
    virtual float DisplaySeconds(AdFormat format) const = 0;
    // Asked before a loaded advertisement is shown: a network's frequency caps refuse it here, and the SDK keeps
    // it loaded for a later request. A network records what it lets through.
    virtual bool AllowShow(AdFormat /*format*/, double /*now*/) { return true; }
};

// How often the house network lets the advertisements that interrupt play through, as real networks offer in
// their settings. Every interstitial request counts as one level end: the game asks for one at each.
struct AdPacing
{
    float interstitialMinSeconds = 120; // at most one interstitial in this many real seconds
    int interstitialLevelEnds = 3;      // and at most one every this many level ends
    float appOpenQuietSeconds = 30;     // no app-open fill this soon after the previous advertisement
};

struct HouseAdSettings
{
    float fillRate = 0.9f;       // share of the answered requests that get an advertisement
    float failureRate = 0.05f;   // share of the requests that fail with a network error
    float latencySeconds = 1.5f; // real time until a request is answered
    float interstitialSeconds = 5;
    float rewardedSeconds = 10;
    float appOpenSeconds = 3;
    std::vector<std::string> creatives{"Tessera", "Stack, sort and burst", "New levels every day"};
    AdPacing pacing;
};

// The local house-ad network: it fills from its own creatives after a short delay, with configurable fill and
// failure rates, drawn from its own generator so the game's random numbers are never touched.
class HouseAdNetwork final : public AdNetwork
{
public:
    explicit HouseAdNetwork(HouseAdSettings settings = {}, std::uint64_t seed = 1);

    std::string Name() const override { return "House"; }
    FillResult RequestFill(AdFormat format, const std::string& adUnitId, double now) override;
    float DisplaySeconds(AdFormat format) const override;
    bool AllowShow(AdFormat format, double now) override;
    const HouseAdSettings& Settings() const { return m_settings; }
    // While held, nothing is filled (the game's guided first level).
    void HoldFills(bool hold) { m_held = hold; }

private:
    bool InterstitialCapped(double now) const;

    HouseAdSettings m_settings;
    Random m_random;
    std::size_t m_nextCreative = 0;
    bool m_held = false;
    std::optional<double> m_lastShown;
    std::optional<double> m_lastInterstitial;
    int m_levelEndsSinceInterstitial = 0;
};

// A network for tests and the simulator: every request is answered as scripted, by default filled at once,
// and a shown advertisement ends at once unless display seconds are set.
class FakeAdNetwork final : public AdNetwork
{
public:
    struct Request
    {
        AdFormat format;
        std::string adUnitId;
        double time;
    };

    std::string Name() const override { return "Fake"; }
    FillResult RequestFill(AdFormat format, const std::string& adUnitId, double now) override;
    float DisplaySeconds(AdFormat format) const override;

    // The next answers for a format, in order; once they are used up, the format's default applies.
    void Script(AdFormat format, std::vector<bool> fills);
    void SetDefaultFill(AdFormat format, bool filled);
    void SetLatency(float seconds) { m_latencies.fill(seconds); }
    // A format's own answer time; an infinite one never answers.
    void SetLatency(AdFormat format, float seconds) { m_latencies[Index(format)] = seconds; }
    void SetDisplaySeconds(AdFormat format, float seconds);

    const std::vector<Request>& Requests() const { return m_requests; }
    std::vector<double> RequestTimes(AdFormat format) const;
    int RequestCount(AdFormat format) const;

private:
    static std::size_t Index(AdFormat format) { return static_cast<std::size_t>(format); }

    std::array<std::deque<bool>, 3> m_scripts;
    std::array<bool, 3> m_defaults{true, true, true};
    std::array<float, 3> m_displaySeconds{0, 0, 0};
    std::array<float, 3> m_latencies{0, 0, 0};
    std::vector<Request> m_requests;
};

} // namespace tessera::ads
