#pragma once

#include "engine/Object.h"

namespace tessera
{

class AudioManager;
class Component;
class Node;
class Toggle;

// The music, vibration, sound-effect and reduced-motion settings: their values, their stored keys and the
// settings panel's switches.
class Settings
{
public:
    struct Widgets
    {
        const Ref<Node>& settingsPanel;
        const Ref<Toggle>& soundToggle;
        const Ref<Toggle>& vibrateToggle;
        const Ref<Toggle>& soundEffectToggle;
        const Ref<Toggle>& reducedMotionToggle;
    };

    bool soundToggleValue = true;
    bool vibrateToggleValue = true;
    // Read by the sound player: no effect plays while it is false.
    bool soundEffectToggleValue = true;
    // Calmer confetti, sprays and shakes for players whom motion troubles; what they show stays.
    bool reducedMotionValue = false;
    // The device's own wish for reduced motion (a browser's prefers-reduced-motion), told by the front end.
    bool systemReducedMotion = false;
    // What every moving effect asks: the player's setting or the device's.
    bool ReducedMotion() const { return reducedMotionValue || systemReducedMotion; }

    // The widgets and the sound player are the controller's fields, read at each use.
    Settings(Component& host, Widgets widgets, const Ref<AudioManager>& audio);

    // Every level set-up reads the values back from the store and mutes or unmutes the music.
    void LoadSettingsValues();
    // The panel opens with its knobs placed at once and closes; pausing is the level flow's.
    void Open();
    void Close();
    void SetTogglesByValue();
    void SoundToggle();
    void VibrateToggle();
    void SoundEffectToggle();
    void ReducedMotionToggle();

private:
    void SetToggleSwitch(Toggle& toggle, bool state, bool isAnimate = true);
    // Flips the setting and stores it as the presence of its key while the value is `keyMeans`.
    void FlipSetting(bool& value, Toggle& toggle, const char* key, bool keyMeans = false);
    void ApplyMusic() const;

    Component& m_host;
    Widgets m_widgets;
    const Ref<AudioManager>& m_audio;
};

} // namespace tessera
