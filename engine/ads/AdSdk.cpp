/*
 * Runs initialisation, loads and the shown advertisement as countdowns that Update shortens by the
 * unscaled frame time, and reports their outcomes through events. Load gets an answer at once but
 * holds it in the unit until its latency has run out; FinishLoad then reports a failure or marks
 * the unit ready. Show uses up that ready advertisement, and the overlay's close control ends it
 * once its countdown is over. State is updated before the events that depend on it, because
 * handlers may call back into the SDK.
 */
#include "engine/ads/AdSdk.h"

#include "engine/Analytics.h"
#include "engine/Bound.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ads/AdOverlay.h"
#include "engine/ui/Ui.h"

#include <vector>

namespace tessera::ads
{

namespace
{

// Countdowns are sums of float steps, so a rounding remainder such as 0.000002 s counts as
// finished instead of costing another frame.
constexpr float kEpsilon = 1e-5f;

} // namespace

AdSdk* AdSdk::Find(const Scene& scene)
{
    return scene.FindObjectOfType<AdSdk>();
}

void AdSdk::Awake()
{
    GetScene().DontDestroyOnLoad(GetNode());
}

void AdSdk::Update()
{
    float dt = GetScene().GetTime().unscaledDeltaTime;
    // The order lets one frame carry work forward: a Load made by an initialized handler already
    // loses this dt in AdvanceLoads, and a Show made by a loaded handler loses it in
    // AdvanceShownAd.
    AdvanceInitialisation(dt);
    AdvanceLoads(dt);
    AdvanceShownAd(dt);
}

void AdSdk::Initialize()
{
    if (m_initialized)
    {
        // A second request is answered like the first, on a later frame.
        m_reportInitialized = true;
        return;
    }
    // Repeated calls while initialisation is running do not restart the countdown.
    if (!m_initializing)
    {
        m_initializing = true;
        m_initRemaining = initializeSeconds;
    }
}

void AdSdk::AdvanceInitialisation(float dt)
{
    if (m_initializing)
    {
        m_initRemaining -= dt;
        if (m_initRemaining <= kEpsilon)
        {
            m_initializing = false;
            m_initialized = true;
            m_reportInitialized = true;
        }
    }
    if (m_reportInitialized)
    {
        // Cleared before the event, so a handler that calls Initialize again sets it anew and is
        // answered next frame.
        m_reportInitialized = false;
        initialized.Raise();
    }
}

void AdSdk::SetOverlay(AdOverlay& overlay)
{
    m_overlay = &overlay;
    if (overlay.closeButton)
    {
        overlay.closeButton->AddListener(Bound(*this, &AdSdk::CloseShownAd));
    }
    if (overlay.body)
    {
        overlay.body->AddListener(Bound(*this, &AdSdk::ClickShownAd));
    }
    overlay.Hide();
}

void AdSdk::Load(AdFormat format, const std::string& adUnitId)
{
    Unit& unit = m_units[{format, adUnitId}];
    // A unit holds one request or one advertisement at a time; a further Load is dropped without
    // an event. After a failure neither is set, so Load works again.
    if (unit.loading || unit.ready)
    {
        return;
    }
    unit.loading = true;
    if (!m_initialized)
    {
        // Refusals wait in the unit like real answers, with no latency, so loadFailed comes from
        // Update and not from inside Load.
        unit.answer = FillResult{false, 0, {kErrorNotInitialized, "The SDK is not initialised"}, {}, 0};
    }
    else if (!m_network)
    {
        unit.answer = FillResult{false, 0, {kErrorNoFill, "Advertisements are switched off"}, {}, 0};
    }
    else
    {
        unit.answer = m_network->RequestFill(format, adUnitId, GetScene().GetTime().unscaledTime);
    }
    unit.remaining = unit.answer.latencySeconds;
}

void AdSdk::AdvanceLoads(float dt)
{
    std::vector<UnitKey> finished;
    for (auto& [key, unit] : m_units)
    {
        if (!unit.loading)
        {
            continue;
        }
        unit.remaining -= dt;
        if (unit.remaining <= kEpsilon)
        {
            finished.push_back(key);
        }
    }
    // Handlers may ask for new loads, so the answers are delivered after the walk.
    for (const UnitKey& key : finished)
    {
        FinishLoad(key);
    }
}

void AdSdk::FinishLoad(const UnitKey& key)
{
    Unit& unit = m_units[key];
    // Cleared before the events so that a loadFailed handler can retry at once. That retry
    // overwrites unit.answer, hence the copy below.
    unit.loading = false;
    FillResult answer = unit.answer;
    FormatEvents& events = Events(key.first);
    if (!answer.filled)
    {
        events.loadFailed.Raise(key.second, answer.error);
        return;
    }
    AdInfo info{key.second, key.first, m_network ? m_network->Name() : "", answer.creative, answer.revenue};
    unit.ready = info;
    events.loaded.Raise(key.second, info);
}

bool AdSdk::IsReady(AdFormat format, const std::string& adUnitId) const
{
    // A lookup with find, because operator[] would add a unit just for asking.
    auto it = m_units.find({format, adUnitId});
    return it != m_units.end() && it->second.ready.has_value();
}

void AdSdk::Show(AdFormat format, const std::string& adUnitId)
{
    FormatEvents& events = Events(format);
    AdInfo request{adUnitId, format, m_network ? m_network->Name() : "", {}, 0};
    if (!m_initialized)
    {
        events.displayFailed.Raise(adUnitId, {kErrorNotInitialized, "The SDK is not initialised"}, request);
        return;
    }
    if (m_showing)
    {
        events.displayFailed.Raise(adUnitId, {kErrorAlreadyShowing, "Another advertisement is showing"}, request);
        return;
    }
    auto it = m_units.find({format, adUnitId});
    if (it == m_units.end() || !it->second.ready)
    {
        events.displayFailed.Raise(adUnitId, {kErrorNotReady, "No advertisement is ready"}, request);
        return;
    }
    // Asked last, so that requests refused for another reason do not reach the network's cap.
    if (m_network && !m_network->AllowShow(format, GetScene().GetTime().unscaledTime))
    {
        // Refused by the network's frequency cap: the advertisement stays loaded for a later request.
        events.displayFailed.Raise(adUnitId, {kErrorFrequencyCapped, "Frequency cap reached"}, request);
        return;
    }
    AdInfo info = *it->second.ready;
    // Emptied before the events: an advertisement is shown once, and a displayed handler can
    // already load the next one.
    it->second.ready.reset();
    float seconds = m_network ? m_network->DisplaySeconds(format) : 0;
    if (seconds <= 0 || !m_overlay)
    {
        ShowAtOnce(info);
        return;
    }
    // Set before the overlay opens and the events go out, so a Show from a handler is refused as
    // already showing.
    m_showing = ShownAd{info, seconds, false};
    m_overlay->Open(info, seconds);
    events.displayed.Raise(adUnitId, info);
    events.revenuePaid.Raise(adUnitId, info);
}

// The whole sequence runs inside Show, with the reward before hidden. m_showing stays empty, so
// IsShowing does not turn true.
void AdSdk::ShowAtOnce(const AdInfo& info)
{
    FormatEvents& events = Events(info.format);
    events.displayed.Raise(info.adUnitId, info);
    events.revenuePaid.Raise(info.adUnitId, info);
    GrantReward(info);
    events.hidden.Raise(info.adUnitId, info);
}

void AdSdk::GrantReward(const AdInfo& info)
{
    if (info.format == AdFormat::Rewarded)
    {
        Events(info.format).rewardReceived.Raise(info.adUnitId, Reward{"reward", 1}, info);
    }
}

void AdSdk::AdvanceShownAd(float dt)
{
    // Leaving once closable is set makes the reward come only once, at the end of the countdown
    // and not on closing.
    if (!m_showing || m_showing->closable)
    {
        return;
    }
    m_showing->remaining -= dt;
    if (m_overlay)
    {
        // The last value can be slightly negative: 0.01 s left and a 0.016 s frame pass -0.006.
        m_overlay->ShowRemaining(m_showing->remaining);
    }
    if (m_showing->remaining > kEpsilon)
    {
        return;
    }
    m_showing->closable = true;
    if (m_overlay)
    {
        m_overlay->AllowClose();
    }
    // A copy: the reward handler may start another show request, which is refused while this one is open.
    AdInfo info = m_showing->info;
    GrantReward(info);
}

void AdSdk::CloseShownAd()
{
    if (!m_showing || !m_showing->closable)
    {
        return;
    }
    AdInfo info = m_showing->info;
    // Cleared, and the overlay hidden, before the event: a hidden handler may show the next
    // advertisement, which must be neither refused nor hidden again.
    m_showing.reset();
    if (m_overlay)
    {
        m_overlay->Hide();
    }
    Events(info.format).hidden.Raise(info.adUnitId, info);
}

void AdSdk::ClickShownAd()
{
    // A click leaves the countdown and the overlay as they are.
    if (m_showing)
    {
        AdInfo info = m_showing->info;
        Events(info.format).clicked.Raise(info.adUnitId, info);
    }
}

void AdSdk::TrackEvent(const std::string& name)
{
    // Events tracked before initialisation are dropped, not queued.
    if (!m_initialized)
    {
        return;
    }
    if (EventSink* sink = GetScene().GetServices().analytics)
    {
        sink->TrackEvent(name);
    }
}

} // namespace tessera::ads
