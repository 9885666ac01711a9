#pragma once

// What makes the game's moments feel good, drawn over the interface: a flash, a spray of tiles and a floating
// "+N" where a run bursts; the combo banner popping in with its multiplier; a shower of coins into the gold
// counter while the count ticks up; confetti over the win card; cards that scale in. It hears the moments the
// game tells and shows them after the step they happened in; it never changes what the game does, so the game
// plays the same with or without it. Its randomness is its own: the game's random numbers are never drawn.

#include "Scripts/GameEvents.h"
#include "app/gfx/Canvas2D.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Object.h"

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace tessera
{
class Camera;
class Image;
class Node;
class Scene;
class Text;
} // namespace tessera

namespace tessera::gfx
{
class Font;
}

namespace tessera::app
{

class GameFeel
{
public:
    GameFeel() = default;
    // Its handlers point back at it.
    GameFeel(const GameFeel&) = delete;
    GameFeel& operator=(const GameFeel&) = delete;

    // Hears the moments of `events`, for as long as this lives.
    void Listen(GameEvents& events);
    // After each step of the scene, with the real seconds the step covered.
    void Observe(Scene& scene, float seconds);
    // True while something the feel draws still moves (what it changes in the scene is seen there).
    bool IsMoving() const;
    // Draws into a canvas that has begun a frame of the scene's screen size.
    void Draw(gfx::Canvas2D& canvas, const gfx::Font& bold) const;

    // Fewer pieces, slower and without spin, for a player or a device that asks for reduced motion; every
    // effect still shows.
    void SetReducedMotion(bool reduced) { m_reducedMotion = reduced; }

    struct Burst
    {
        Vec2 centre;
        int amount = 0;
    };

    // What is on screen right now, for tests.
    const Burst& LastBurst() const { return m_lastBurst; }
    int Particles() const { return static_cast<int>(m_particles.size()); }
    int Coins() const { return static_cast<int>(m_coins.size()); }
    // A burst's floating "+N" on its plate, in screen pixels.
    struct Label
    {
        std::string text;
        gfx::Rect rect;
    };
    std::vector<Label> FloatingLabels() const;
    std::string ComboMultiplierText() const;

private:
    struct Particle
    {
        Vec2 position;
        Vec2 velocity;
        float age = 0;
        float life = 1;
        float size = 10;
        float angle = 0;
        float spin = 0;
        Color colour;
        bool strip = false; // confetti: a spinning strip instead of a round chip
    };
    struct Flash
    {
        Vec2 centre;
        float age = 0;
        float radius = 0;
        Color colour;
    };
    struct Floater
    {
        Vec2 start;
        float age = 0;
        std::string text;
        gfx::Rect plate; // where it is drawn now
    };
    struct Coin
    {
        Vec2 from;
        Vec2 bend;
        Vec2 to;
        float delay = 0;
        float age = 0;
    };
    struct Card
    {
        Ref<Node> panel;
        bool wasOpen = false;
        float age = 0;
    };

    // Keeps what `event` tells until the step is over; `show` then runs with it.
    template <typename... Payload>
    void HearAfterTheStep(Event<Payload...>& event, void (GameFeel::*show)(const Payload&...));
    void ShowBurst(const GameEvents::Burst& burst);
    void StartBurst(Vec2 centre, Color colour, int amount);
    void PopCombo(const GameEvents::ComboShown& combo);
    void ShowerCoins(const GameEvents::RewardClaimed& reward);
    void CountGold(const GameEvents::GoldChanged& change);
    void OpenCard(const GameEvents::PanelOpened& opened);
    void ThrowConfetti();
    void SeeGuide(const GameEvents::GuideShown& guide);
    void HoldStack(const GameEvents::StackLifted& lifted);
    void LetGoOfStack();
    void SeeButtons(Scene& scene);
    void PlaceFloaters();
    gfx::Rect KeptOffTheButtons(gfx::Rect plate) const;
    void ShowCombo();
    void TickGold(float seconds);
    void ScaleCardsIn(float seconds);
    void HideGuideWhileDragging();
    void Age(float seconds);
    float Rand(float low, float high);
    float Unit() const { return m_unit; }
    int Pieces(int count) const;
    float Pace() const;

    std::mt19937 m_random{20260614u};
    Vec2 m_screen;
    float m_unit = 1; // screen pixels per reference unit of the interface
    bool m_reducedMotion = false;
    std::vector<Subscription> m_subscriptions;
    std::vector<std::function<void()>> m_heard; // during the step, in the order told
    Ref<Camera> m_camera;

    Burst m_lastBurst;
    std::vector<Particle> m_particles;
    std::vector<Flash> m_flashes;
    std::vector<Floater> m_floaters;
    std::vector<gfx::Rect> m_buttons; // the buttons on screen, which a floating figure keeps off
    std::vector<Coin> m_coins;

    Ref<Node> m_comboBanner;
    bool m_comboShown = false;
    float m_comboAge = 0;
    float m_comboMultiplier = 1;
    gfx::Rect m_comboRect;

    Ref<Text> m_goldCounter;
    int m_shownGold = 0;
    int m_tickFrom = 0;
    int m_tickTo = 0;
    float m_tickAge = 0;

    std::vector<Card> m_cards;
    Ref<Image> m_guideHand;
    Ref<Node> m_heldStack;
    float m_guideAlpha = -1; // the guide hand's own alpha while it is faded out
};

} // namespace tessera::app
