#pragma once

#include "engine/Object.h"
#include "host/KeyboardPlay.h"

#include <string_view>

namespace tessera
{

class GameManager;
class Material;
class Scene;

// What a front end asks of the game, besides the pointer: the settings key, the panels a screenshot opens, the
// player's vibration setting and the highlight the board is drawn with. The game may be built anew (a reset
// rebuilds the scene), so each answer is about the game that is running now.
class GameControls
{
public:
    explicit GameControls(Scene& scene) : m_scene(scene), m_keyboard(scene) {}

    // Esc: opens the settings, or closes them when open. Not over the level banner or another panel, whose
    // pause closing the settings would lift.
    void ToggleSettings();
    // Opens a panel by name as its button would: "settings", "reset", "shop", "rank" or "loss". False when
    // there is no such panel or no game.
    bool OpenPanel(std::string_view panel);
    bool VibrationOn();
    // The cells a held stack may land on are drawn in this material; null before the game is built.
    const Material* HighlightMaterial();

    // A key of play without a pointer; Esc with no stack lifted is the settings key.
    void PressPlayKey(PlayKey key);
    // Call once before every frame: the keys' pointer steps reach the scene one a frame.
    void BeforeFrame();
    const KeyboardPlay& Keyboard() const { return m_keyboard; }

    // The device asks for reduced motion (a browser's prefers-reduced-motion); the game hears it every frame.
    void SetSystemReducedMotion(bool reduced) { m_systemReducedMotion = reduced; }
    // The player's setting or the device's: effects are calmed.
    bool ReducedMotion();

private:
    GameManager* Game();

    Scene& m_scene;
    Ref<GameManager> m_game;
    KeyboardPlay m_keyboard;
    bool m_systemReducedMotion = false;
};

} // namespace tessera
