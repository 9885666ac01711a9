/*
 * Keeps the player's settings in step in three places: the value fields, the persistent store and
 * the switches on the settings panel. LoadSettingsValues fills the fields from the store and sets
 * the music's mute; Open shows the panel and places each knob from those fields. A press on a
 * switch goes through FlipSetting, which changes the field, slides the knob and writes the store,
 * so the next load reads back the same value.
 */
#include "Scripts/Settings.h"

#include "Scripts/AudioManager.h"
#include "Scripts/SceneContract.h"
#include "Scripts/StoreKeys.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "engine/audio/AudioSource.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Ui.h"

namespace tessera
{

Settings::Settings(Component& host, Widgets widgets, const Ref<AudioManager>& audio)
    : m_host(host), m_widgets(widgets), m_audio(audio)
{
}

void Settings::LoadSettingsValues()
{
    KeyValueStore& store = *m_host.GetScene().GetServices().store;
    // A key that was never stored leaves music, vibration and effects on and reduced motion off.
    soundToggleValue = !store.HasKey(StoreKeys::kSoundOff);
    ApplyMusic();
    vibrateToggleValue = !store.HasKey(StoreKeys::kVibrateOff);
    soundEffectToggleValue = !store.HasKey(StoreKeys::kSoundEffectOff);
    reducedMotionValue = store.HasKey(StoreKeys::kReducedMotionOn);
}

void Settings::ApplyMusic() const
{
    m_audio->bgAudioSource->SetMute(!soundToggleValue);
}

void Settings::Open()
{
    m_widgets.settingsPanel->SetActive(true);
    SetTogglesByValue();
}

void Settings::Close()
{
    m_widgets.settingsPanel->SetActive(false);
}

void Settings::SetTogglesByValue()
{
    SetToggleSwitch(*m_widgets.soundToggle, soundToggleValue, false);
    SetToggleSwitch(*m_widgets.vibrateToggle, vibrateToggleValue, false);
    SetToggleSwitch(*m_widgets.soundEffectToggle, soundEffectToggleValue, false);
    SetToggleSwitch(*m_widgets.reducedMotionToggle, reducedMotionValue, false);
}

void Settings::SetToggleSwitch(Toggle& toggle, bool state, bool isAnimate)
{
    // The track's colour shows the toggle's state, the knob's place the setting's: they must agree.
    toggle.SetIsOnWithoutNotify(state);
    Node* knob = toggle.GetNode().FindChild(childNames::kSwitchKnob);
    // A switch without a knob node still gets its on or off state; just the sliding is left out.
    if (!knob)
    {
        return;
    }
    Vec3 place{state ? switchKnob::kOnX : switchKnob::kOffX, 0, 0};
    if (!isAnimate)
    {
        knob->SetLocalPosition(place);
        return;
    }
    // The panel pauses the game: the knob moves on unscaled time.
    Scene& scene = m_host.GetScene();
    // A second press within the 0.2 seconds must end the earlier slide, or two tweens would pull
    // the knob to opposite ends.
    scene.Tweens().Kill(*knob);
    scene.Tweens().LocalMove(*knob, place, 0.2f).SetUpdate(true).SetEase(Ease::InOutSine);
}

void Settings::FlipSetting(bool& value, Toggle& toggle, const char* key, bool keyMeans)
{
    value = !value;
    SetToggleSwitch(toggle, value, true);
    KeyValueStore& store = *m_host.GetScene().GetServices().store;
    // Pressing sound while it is on makes the value false, which equals the default keyMeans, so
    // the key is written and the next load finds it and reads off. Reduced motion passes true, so
    // its key is written when it turns on.
    if (value == keyMeans)
    {
        store.SetInt(key, 1);
    }
    else
    {
        store.DeleteKey(key);
    }
}

void Settings::SoundToggle()
{
    FlipSetting(soundToggleValue, *m_widgets.soundToggle, StoreKeys::kSoundOff);
    ApplyMusic();
}

void Settings::VibrateToggle()
{
    FlipSetting(vibrateToggleValue, *m_widgets.vibrateToggle, StoreKeys::kVibrateOff);
}

void Settings::ReducedMotionToggle()
{
    FlipSetting(reducedMotionValue, *m_widgets.reducedMotionToggle, StoreKeys::kReducedMotionOn, true);
}

void Settings::SoundEffectToggle()
{
    FlipSetting(soundEffectToggleValue, *m_widgets.soundEffectToggle, StoreKeys::kSoundEffectOff);
}

} // namespace tessera
