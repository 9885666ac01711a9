/*
 * Drives one ad format through its load and show cycle by reacting to SDK events. Subscribe wires
 * those events up; from then on a display, a failed display or a close calls Load directly, while
 * a failed load goes through OnLoadFailed and a growing delay. Only a successful load resets the
 * retry count that the delay is computed from.
 */
#include "Scripts/AdFormatLoader.h"

#include "engine/Bound.h"
#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/ads/AdSdk.h"

#include <algorithm>
#include <cmath>

namespace tessera
{

AdFormatLoader::AdFormatLoader(Component& host, const Ref<ads::AdSdk>& sdk, const std::string& adUnitId, Format format)
    : m_host(host), m_sdk(sdk), m_adUnitId(adUnitId), m_format(format)
{
}

ads::FormatEvents& AdFormatLoader::Events() const
{
    // Unlike Load and Show, this uses the SDK reference unchecked, so it must be set before
    // Subscribe is called.
    return m_sdk->Events(m_format.format);
}

void AdFormatLoader::Subscribe()
{
    ads::FormatEvents& events = Events();
    events.loaded.Subscribe(m_host, [this](Component&, const std::string&, const ads::AdInfo&) { m_retryAttempt = 0; });
    events.loadFailed.Subscribe(m_host,
                                [this](Component&, const std::string&, const ads::ErrorInfo&) { OnLoadFailed(); });
    events.displayed.Subscribe(m_host,
                               [this](Component&, const std::string&, const ads::AdInfo&)
                               {
                                   Log::Write(m_format.displayedLine);
                                   Load();
                               });
    events.displayFailed.Subscribe(
        m_host, [this](Component&, const std::string&, const ads::ErrorInfo&, const ads::AdInfo&) { Load(); });
    events.hidden.Subscribe(m_host, [this](Component&, const std::string&, const ads::AdInfo&) { Load(); });
}

void AdFormatLoader::Load()
{
    ads::AdSdk* sdk = m_sdk.Get();
    // A request made too early is dropped, not queued, so a later call has to ask again.
    if (sdk && (!m_format.loadWaitsForInitialization || sdk->IsInitialized()))
    {
        sdk->Load(m_format.format, m_adUnitId);
    }
}

void AdFormatLoader::Show()
{
    ads::AdSdk* sdk = m_sdk.Get();
    if (!sdk || !sdk->IsInitialized())
    {
        return;
    }
    if (sdk->IsReady(m_format.format, m_adUnitId))
    {
        sdk->Show(m_format.format, m_adUnitId);
    }
    else
    {
        Load();
    }
}

void AdFormatLoader::OnLoadFailed()
{
    // Counted before the delay is computed: the first failure passes 1 and waits 2 s, while the
    // ninth has its exponent capped at 6 and waits 64 s.
    ++m_retryAttempt;
    m_host.Invoke(Bound(m_host, [this](Component&) { Load(); }), RetryDelay(m_retryAttempt));
}

float AdFormatLoader::RetryDelay(int attempt)
{
    return std::pow(2.0f, static_cast<float>(std::min(6, attempt)));
}

} // namespace tessera
