/*
 * Answers ad requests from two interchangeable sources: one draws its outcome at random and paces
 * what is shown, the other replays scripted answers and logs each request. Nothing here waits or
 * reads a clock; the caller passes the time in and gets the latency back as a number. In the house
 * network, AllowShow records the show times that later fill requests and caps are measured
 * against.
 */
#include "engine/ads/AdNetwork.h"

namespace tessera::ads
{

const char* FormatName(AdFormat format)
{
    switch (format)
    {
    case AdFormat::Interstitial:
        return "interstitial";
    case AdFormat::Rewarded:
        return "rewarded";
    case AdFormat::AppOpen:
        return "app-open";
    }
    return "";
}

HouseAdNetwork::HouseAdNetwork(HouseAdSettings settings, std::uint64_t seed)
    : m_settings(std::move(settings)), m_random(seed)
{
}

// Refusals are tested in order, and the held and quiet ones return before any random draw. The
// rates multiply: with the defaults, 0.95 * 0.9 gives about 85% filled.
FillResult HouseAdNetwork::RequestFill(AdFormat format, const std::string& /*adUnitId*/, double now)
{
    FillResult result;
    result.latencySeconds = m_settings.latencySeconds;
    if (m_held)
    {
        result.error = {kErrorNoFill, "No fill during the first level"};
        return result;
    }
    // The previous show may be of any format. With 30 quiet seconds and a show at 100, a request
    // at 120 is refused and one at 130 goes on.
    if (format == AdFormat::AppOpen && m_lastShown && now - *m_lastShown < m_settings.pacing.appOpenQuietSeconds)
    {
        result.error = {kErrorNoFill, "No fill so soon after the previous advertisement"};
        return result;
    }
    if (m_random.Value() < m_settings.failureRate)
    {
        result.error = {kErrorNetwork, "The house network did not answer"};
        return result;
    }
    // Testing for an empty list first also keeps the modulo below from dividing by zero.
    if (m_settings.creatives.empty() || m_random.Value() >= m_settings.fillRate)
    {
        result.error = {kErrorNoFill, "No fill"};
        return result;
    }
    result.filled = true;
    result.creative = m_settings.creatives[m_nextCreative++ % m_settings.creatives.size()];
    return result;
}

// Has side effects, so call it once per intended show: an interstitial request counts as a level
// end even when refused.
bool HouseAdNetwork::AllowShow(AdFormat format, double now)
{
    if (format == AdFormat::Interstitial)
    {
        ++m_levelEndsSinceInterstitial;
        if (InterstitialCapped(now))
        {
            return false;
        }
        // Reset only on success. By default, a third request 90 seconds after the last
        // interstitial is refused, but the count stays, so a fourth at 130 seconds passes.
        m_levelEndsSinceInterstitial = 0;
        m_lastInterstitial = now;
    }
    m_lastShown = now;
    return true;
}

bool HouseAdNetwork::InterstitialCapped(double now) const
{
    const AdPacing& pacing = m_settings.pacing;
    // Either limit alone refuses. Before the first interstitial only the level-end count applies.
    return m_levelEndsSinceInterstitial < pacing.interstitialLevelEnds ||
           (m_lastInterstitial && now - *m_lastInterstitial < pacing.interstitialMinSeconds);
}

float HouseAdNetwork::DisplaySeconds(AdFormat format) const
{
    switch (format)
    {
    case AdFormat::Interstitial:
        return m_settings.interstitialSeconds;
    case AdFormat::Rewarded:
        return m_settings.rewardedSeconds;
    case AdFormat::AppOpen:
        return m_settings.appOpenSeconds;
    }
    return 0;
}

FillResult FakeAdNetwork::RequestFill(AdFormat format, const std::string& adUnitId, double now)
{
    // Logged before the answer is chosen, so unfilled requests count too.
    m_requests.push_back({format, adUnitId, now});
    std::deque<bool>& script = m_scripts[Index(format)];
    bool filled = m_defaults[Index(format)];
    if (!script.empty())
    {
        filled = script.front();
        script.pop_front();
    }
    FillResult result;
    result.latencySeconds = m_latencies[Index(format)];
    result.filled = filled;
    if (filled)
    {
        result.creative = std::string("Fake ") + FormatName(format);
    }
    else
    {
        result.error = {kErrorNoFill, "No fill"};
    }
    return result;
}

float FakeAdNetwork::DisplaySeconds(AdFormat format) const
{
    return m_displaySeconds[Index(format)];
}

void FakeAdNetwork::Script(AdFormat format, std::vector<bool> fills)
{
    // Replaces answers still queued; an empty list brings the default back at once.
    m_scripts[Index(format)].assign(fills.begin(), fills.end());
}

void FakeAdNetwork::SetDefaultFill(AdFormat format, bool filled)
{
    m_defaults[Index(format)] = filled;
}

void FakeAdNetwork::SetDisplaySeconds(AdFormat format, float seconds)
{
    m_displaySeconds[Index(format)] = seconds;
}

std::vector<double> FakeAdNetwork::RequestTimes(AdFormat format) const
{
    std::vector<double> times;
    for (const Request& request : m_requests)
    {
        if (request.format == format)
        {
            times.push_back(request.time);
        }
    }
    return times;
}

int FakeAdNetwork::RequestCount(AdFormat format) const
{
    return static_cast<int>(RequestTimes(format).size());
}

} // namespace tessera::ads
