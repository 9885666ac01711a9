#pragma once

#include "engine/Object.h"

namespace tessera
{

class Component;
class Node;
class Toggle;

// The music, vibration and sound-effect settings: their values, their stored keys and the settings panel's
// three switches.
class Settings
{
public:
    struct Widgets
    {
        const Ref<Node>& settingsPanel;
        const Ref<Toggle>& soundToggle;
        const Ref<Toggle>& vibrateToggle;
        const Ref<Toggle>& soundEffectToggle;
    };

    bool soundToggleValue = true;
    bool vibrateToggleValue = true;
    // Read by the sound player: no effect plays while it is false.
    bool soundEffectToggleValue = true;

    // The widgets are the controller's fields, read at each use.
    Settings(Component& host, Widgets widgets);

    // Every level set-up reads the values back from the store and mutes or unmutes the music.
    void LoadSettingsValues();
    // The panel opens with its knobs placed at once and closes; pausing is the level flow's.
    void Open();
    void Close();
    void SetTogglesByValue();
    void SoundToggle();
    void VibrateToggle();
    void SoundEffectToggle();

private:
    void SetToggleSwitch(Toggle& toggle, bool state, bool isAnimate = true);
    void FlipSetting(bool& value, Toggle& toggle, const char* offKey);
    void ApplyMusic() const;

    Component& m_host;
    Widgets m_widgets;
};

} // namespace tessera
