#pragma once

#include "engine/Object.h"
#include "engine/ads/AdNetwork.h"

#include <string>

namespace tessera
{

class Component;

namespace ads
{
class AdSdk;
struct FormatEvents;
} // namespace ads

// One advertisement format kept loaded for its ad unit: loaded again after every display, display failure and
// close, a failed load retried after 2, 4, 8, ... 64 s, and a show request that finds nothing ready turning
// into a load. The interstitial and the rewarded format are two of these.
class AdFormatLoader
{
public:
    struct Format
    {
        ads::AdFormat format;
        // The line the debug log gets when one is displayed.
        const char* displayedLine;
        // The interstitial waits for the SDK's initialisation before it asks for a load; the rewarded format
        // asks at once.
        bool loadWaitsForInitialization;
    };

    // `host` runs the delayed retries; `sdk` and `adUnitId` are its own fields, read at each use.
    AdFormatLoader(Component& host, const Ref<ads::AdSdk>& sdk, const std::string& adUnitId, Format format);

    ads::FormatEvents& Events() const;
    // Listens to the format's events for as long as `host` exists; nothing is loaded before this.
    void Subscribe();
    void Load();
    void Show();
    // Load failures in a row since the last successful load.
    int RetryAttempt() const { return m_retryAttempt; }

private:
    void OnLoadFailed();
    // 2, 4, 8, 16, 32, 64, 64, ... seconds after the n-th failure in a row.
    static float RetryDelay(int attempt);

    Component& m_host;
    const Ref<ads::AdSdk>& m_sdk;
    const std::string& m_adUnitId;
    Format m_format;
    int m_retryAttempt = 0;
};

} // namespace tessera
