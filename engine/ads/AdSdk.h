#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/ads/AdNetwork.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace tessera
{
class Scene;
} // namespace tessera

namespace tessera::ads
{

class AdOverlay;

// The events of one advertisement format. Every handler receives the ad-unit identifier first.
struct FormatEvents
{
    Event<std::string, AdInfo> loaded;
    Event<std::string, ErrorInfo> loadFailed;
    Event<std::string, AdInfo> displayed;
    Event<std::string, ErrorInfo, AdInfo> displayFailed;
    Event<std::string, AdInfo> clicked;
    Event<std::string, AdInfo> hidden;
    Event<std::string, AdInfo> revenuePaid;
    Event<std::string, Reward, AdInfo> rewardReceived;
};

// The advertisement mediation SDK: initialisation, load / ready / show per format and ad unit with their
// events, and event tracking by name. It runs on the scene's real (unscaled) time and lives for the whole run.
// Without a network, advertisements are switched off: every load answers "no fill".
class AdSdk final : public Component
{
public:
    // Real seconds the initialisation takes.
    float initializeSeconds = 0.25f;
    Event<> initialized;

    static AdSdk* Find(const Scene& scene);

    void Awake() override;
    void Update() override;

    void Initialize();
    bool IsInitialized() const { return m_initialized; }

    void SetNetwork(std::shared_ptr<AdNetwork> network) { m_network = std::move(network); }
    AdNetwork* Network() const { return m_network.get(); }
    void SetOverlay(AdOverlay& overlay);

    void Load(AdFormat format, const std::string& adUnitId);
    // True only for a loaded advertisement that has not been shown.
    bool IsReady(AdFormat format, const std::string& adUnitId) const;
    void Show(AdFormat format, const std::string& adUnitId);
    bool IsShowing() const { return m_showing.has_value(); }
    FormatEvents& Events(AdFormat format) { return m_events[static_cast<std::size_t>(format)]; }

    // Passes the event to the scene's analytics sink once the SDK is initialised.
    void TrackEvent(const std::string& name);

    // The overlay's controls.
    void CloseShownAd();
    void ClickShownAd();

private:
    using UnitKey = std::pair<AdFormat, std::string>;
    struct Unit
    {
        bool loading = false;
        float remaining = 0;
        FillResult answer;
        std::optional<AdInfo> ready;
    };
    struct ShownAd
    {
        AdInfo info;
        float remaining = 0;
        bool closable = false;
    };

    void AdvanceInitialisation(float dt);
    void AdvanceLoads(float dt);
    void AdvanceShownAd(float dt);
    void FinishLoad(const UnitKey& key);
    void GrantReward(const AdInfo& info);
    void ShowAtOnce(const AdInfo& info);

    std::shared_ptr<AdNetwork> m_network;
    Ref<AdOverlay> m_overlay;
    std::array<FormatEvents, 3> m_events;
    std::map<UnitKey, Unit> m_units;
    std::optional<ShownAd> m_showing;
    bool m_initializing = false;
    bool m_initialized = false;
    bool m_reportInitialized = false;
    float m_initRemaining = 0;
};

} // namespace tessera::ads
