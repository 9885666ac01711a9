/*
 * Turns what the game tells during a step into short effects that run on their own clocks. The
 * event handlers only queue a call in m_heard; Observe, run after the step, ages the effects
 * already there, runs the queue and then lays out what depends on the scene. Sprays, coins and
 * figures are plain values in screen pixels, while the combo banner, gold label, cards and guide
 * hand are scene objects changed in place. Draw only reads, so it relies on an earlier Observe for
 * scale, plates and ages.
 */
#include "app/GameFeel.h"

#include "Scripts/Numbers.h"
#include "Scripts/SceneContract.h"
#include "app/Colours.h"
#include "app/gfx/Font.h"
#include "engine/Camera.h"
#include "engine/Node.h"
#include "engine/Render.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "engine/ui/Ui.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iterator>
#include <utility>

namespace tessera::app
{

namespace
{

constexpr float kGravity = -1500; // reference units per second squared
constexpr int kBurstChips = 26;
constexpr float kFlashSeconds = 0.35f;
constexpr float kFloaterSeconds = 1.1f;
constexpr float kFloaterRise = 70;    // reference units
constexpr float kFloaterSize = 84;    // reference units
constexpr float kFloaterGap = 12;     // between a figure's plate and a button
constexpr float kPlateHeight = 1.25f; // of the figure's size
// The figure is gold on a dark plate, so it reads over the light cells as over the dark backdrop.
constexpr Color kFloaterPlate{0.09f, 0.08f, 0.14f, 1};
constexpr float kComboPopSeconds = 0.35f;
constexpr float kComboBadgeDelaySeconds = 0.1f; // the multiplier's badge pops in this long after the banner
constexpr int kShowerCoins = 12;
constexpr float kCoinFlightSeconds = 0.55f;
constexpr float kCoinStagger = 0.05f;
constexpr float kGoldTickSeconds = 0.8f;
constexpr int kConfettiPieces = 90;
constexpr float kCardSeconds = 0.3f;
// Reduced motion keeps one piece in four and a slower pace.
constexpr int kCalmShare = 4;
// Scales launch speeds only: gravity and lifetimes stay the same, so calm chips rise less high but
// last as long.
constexpr float kCalmPace = 0.4f;
constexpr float kCardStartScale = 0.6f;
constexpr Color kGold{0.99f, 0.76f, 0.20f, 1};
constexpr Color kComboBadge{0.55f, 0.20f, 0.85f, 1};
constexpr Color kConfettiColours[] = {
    {0.95f, 0.30f, 0.30f, 1}, {0.25f, 0.60f, 0.95f, 1}, {0.99f, 0.80f, 0.20f, 1},
    {0.30f, 0.80f, 0.50f, 1}, {0.75f, 0.40f, 0.90f, 1}, {1.00f, 1.00f, 1.00f, 1},
};

Vec2 operator+(Vec2 a, Vec2 b)
{
    return {a.x + b.x, a.y + b.y};
}
Vec2 operator-(Vec2 a, Vec2 b)
{
    return {a.x - b.x, a.y - b.y};
}
Vec2 operator*(Vec2 a, float s)
{
    return {a.x * s, a.y * s};
}
Vec2& operator+=(Vec2& a, Vec2 b)
{
    return a = a + b;
}

std::string MultiplierText(float multiplier)
{
    return "\xC3\x97" + NumberText(multiplier);
}

Vec2 CentreOf(const UiElement& element)
{
    UiElement::Rect r = element.ScreenRect();
    return {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
}

// White stands in when the tile is gone or has no mesh renderer or material, so the burst can
// still be drawn.
Color ColourOf(const Ref<Node>& tile)
{
    const auto* renderer = tile ? tile->GetComponent<MeshRenderer>() : nullptr;
    return renderer != nullptr && renderer->material ? renderer->material->color : Color{1, 1, 1, 1};
}

bool Opened(const Ref<Node>& node)
{
    return node && node->ActiveInHierarchy();
}

Vec2 Bezier(Vec2 a, Vec2 b, Vec2 c, float t)
{
    float u = 1 - t;
    return a * (u * u) + b * (2 * u * t) + c * (t * t);
}

} // namespace

// The arguments are captured by value, because they arrive as references and the queued call runs
// later, in Observe. All events share one queue, so effects start in the order the game told them,
// even across different events.
template <typename... Payload>
void GameFeel::HearAfterTheStep(Event<Payload...>& event, void (GameFeel::*show)(const Payload&...))
{
    m_subscriptions.push_back(
        event.Subscribe([this, show](const Payload&... told)
                        { m_heard.push_back([this, show, told...] { (this->*show)(told...); }); }));
}

// Call it once for a set of events: a second call would add another subscription to each, and one
// burst would then show twice.
void GameFeel::Listen(GameEvents& events)
{
    HearAfterTheStep(events.burst, &GameFeel::ShowBurst);
    HearAfterTheStep(events.comboShown, &GameFeel::PopCombo);
    HearAfterTheStep(events.rewardClaimed, &GameFeel::ShowerCoins);
    HearAfterTheStep(events.goldChanged, &GameFeel::CountGold);
    HearAfterTheStep(events.panelOpened, &GameFeel::OpenCard);
    HearAfterTheStep(events.winShown, &GameFeel::ThrowConfetti);
    HearAfterTheStep(events.guideShown, &GameFeel::SeeGuide);
    HearAfterTheStep(events.stackLifted, &GameFeel::HoldStack);
    HearAfterTheStep(events.stackReleased, &GameFeel::LetGoOfStack);
}

void GameFeel::Observe(Scene& scene, float seconds)
{
    m_screen = {static_cast<float>(scene.ScreenWidth()), static_cast<float>(scene.ScreenHeight())};
    m_unit = ReferenceScale(m_screen.x, m_screen.y);
    m_camera = scene.MainCamera();
    // Ageing comes before the new shows, so a burst told in this step starts at age zero instead
    // of losing this step's seconds.
    Age(seconds);
    // The queue is swapped out before it runs, so anything told while a show runs lands in a fresh
    // list for the next step and cannot grow the vector being walked.
    for (const auto& show : std::exchange(m_heard, {}))
    {
        show();
    }
    SeeButtons(scene);
    PlaceFloaters();
    ShowCombo();
    TickGold(seconds);
    ScaleCardsIn(seconds);
    HideGuideWhileDragging();
}

// Only a different hand resets the saved alpha. Were it reset for the same hand while hidden, zero
// would be saved as its own alpha and the hand would not come back.
void GameFeel::SeeGuide(const GameEvents::GuideShown& guide)
{
    if (!(m_guideHand == guide.hand))
    {
        m_guideHand = guide.hand;
        m_guideAlpha = -1;
    }
}

void GameFeel::HoldStack(const GameEvents::StackLifted& lifted)
{
    m_heldStack = lifted.stack;
}

void GameFeel::LetGoOfStack()
{
    m_heldStack.Reset();
}

// The guide hand shows where to drag; while the player holds a stack it would only slide over it.
void GameFeel::HideGuideWhileDragging()
{
    Image* hand = m_guideHand.Get();
    if (hand == nullptr)
    {
        return;
    }
    bool dragging = static_cast<bool>(m_heldStack);
    // A negative m_guideAlpha means nothing is saved, so the alpha is taken once, on the first
    // step of the drag. A hand at 0.8 is saved and set to 0; the release writes 0.8 back.
    if (dragging && m_guideAlpha < 0)
    {
        m_guideAlpha = hand->color.a;
        hand->color.a = 0;
    }
    else if (!dragging && m_guideAlpha >= 0)
    {
        hand->color.a = m_guideAlpha;
        m_guideAlpha = -1;
    }
}

void GameFeel::ShowBurst(const GameEvents::Burst& burst)
{
    if (const Camera* camera = m_camera.Get())
    {
        StartBurst(camera->WorldToScreen(burst.where), ColourOf(burst.tile), burst.amount);
    }
}

int GameFeel::Pieces(int count) const
{
    // Whole division: 26 chips become 6, 12 coins 3 and 90 confetti pieces 22. The lower bound
    // keeps one piece for counts below four.
    return m_reducedMotion ? std::max(1, count / kCalmShare) : count;
}

float GameFeel::Pace() const
{
    return m_reducedMotion ? kCalmPace : 1.0f;
}

void GameFeel::StartBurst(Vec2 centre, Color colour, int amount)
{
    m_lastBurst = {centre, amount};
    m_flashes.push_back({centre, 0, 110 * Unit(), colour});
    for (int i = 0; i < Pieces(kBurstChips); ++i)
    {
        float angle = Rand(0.15f, 2.99f);
        float speed = Rand(350, 900) * Unit() * Pace();
        Particle chip;
        chip.position = centre + Vec2{Rand(-40, 40), Rand(-50, 50)} * Unit();
        chip.velocity = Vec2{std::cos(angle), std::sin(angle)} * speed;
        chip.life = Rand(0.55f, 0.95f);
        chip.size = Rand(9, 20) * Unit();
        chip.colour = i % 5 == 0 ? Shade(colour, 0.6f) : colour;
        m_particles.push_back(chip);
    }
    // The plate is left empty here; PlaceFloaters fills it later in the same Observe, before Draw
    // can use it.
    m_floaters.push_back({centre, 0, "+" + std::to_string(amount), {}});
}

// The combo banner pops in again for every burst that shows it.
void GameFeel::PopCombo(const GameEvents::ComboShown& combo)
{
    m_comboBanner = combo.banner;
    m_comboMultiplier = combo.multiplier;
    m_comboAge = 0;
}

void GameFeel::ShowCombo()
{
    Node* banner = m_comboBanner.Get();
    m_comboShown = banner != nullptr && banner->ActiveInHierarchy();
    if (banner == nullptr)
    {
        return;
    }
    float t = std::min(m_comboAge / kComboPopSeconds, 1.0f);
    // The pop runs from 0.4, overshoots full size and settles at 1 after 0.35 s. A hidden banner
    // is put back to 1, so it is not left half popped.
    float scale = m_comboShown ? 0.4f + 0.6f * Evaluate(Ease::OutBack, t) : 1.0f;
    banner->SetLocalScale({scale, scale, 1});
    if (const auto* image = banner->GetComponent<Image>())
    {
        UiElement::Rect r = image->ScreenRect();
        m_comboRect = {r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
    }
}

bool GameFeel::IsMoving() const
{
    // The badge settles last, at 0.1 + 0.35 = 0.45 s after the event, so this span covers the
    // banner's own pop too.
    const bool badgePopping = m_comboShown && m_comboAge < kComboBadgeDelaySeconds + kComboPopSeconds;
    return badgePopping || !m_particles.empty() || !m_flashes.empty() || !m_floaters.empty() || !m_coins.empty();
}

std::string GameFeel::ComboMultiplierText() const
{
    return m_comboShown ? MultiplierText(m_comboMultiplier) : std::string();
}

std::vector<GameFeel::Label> GameFeel::FloatingLabels() const
{
    std::vector<Label> labels;
    for (const Floater& floater : m_floaters)
    {
        labels.push_back({floater.text, floater.plate});
    }
    return labels;
}

void GameFeel::SeeButtons(Scene& scene)
{
    m_buttons.clear();
    for (Node* root : scene.Roots())
    {
        for (Button* button : root->GetComponentsInChildren<Button>())
        {
            UiElement::Rect r = button->ScreenRect();
            m_buttons.push_back({r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0});
        }
    }
}

// A figure rises a little from its burst and pops in; its plate is as wide as its digits.
void GameFeel::PlaceFloaters()
{
    for (Floater& f : m_floaters)
    {
        float t = f.age / kFloaterSeconds;
        float rise = Evaluate(Ease::OutSine, t) * kFloaterRise * m_unit;
        float px = kFloaterSize * m_unit * (1 + 0.35f * std::max(0.0f, 1 - t * 6));
        // The width is estimated from the byte count, which fits because the text is a plus sign
        // and digits. "+12" at unit 1, once the pop is over, is (2.25 + 0.6) * 84, about 239 wide,
        // and 105 high.
        float w = (0.75f * static_cast<float>(f.text.size()) + 0.6f) * px;
        float h = kPlateHeight * px;
        f.plate = KeptOffTheButtons({f.start.x - w / 2, f.start.y + rise - h / 2, w, h});
    }
}

// Moved off any button it would cover: below the buttons of the top half, above those of the bottom half, so
// that it is always pushed towards the board.
gfx::Rect GameFeel::KeptOffTheButtons(gfx::Rect plate) const
{
    float gap = kFloaterGap * m_unit;
    // Leaving one button can put the plate on another, so the walk repeats until a pass moves
    // nothing; eight passes bound it when the buttons leave no free place.
    for (int pass = 0; pass < 8; ++pass)
    {
        bool moved = false;
        for (const gfx::Rect& b : m_buttons)
        {
            bool apart = plate.x + plate.w + gap <= b.x || b.x + b.w + gap <= plate.x ||
                         plate.y + plate.h + gap <= b.y || b.y + b.h + gap <= plate.y;
            if (!apart)
            {
                // y grows upwards and plate.y is the lower edge. On a screen 1080 high at unit 1,
                // a button at 900 with height 100 has its centre at 950, above 540, so a plate 105
                // high goes to 900 - 12 - 105 = 783.
                plate.y = b.y + b.h / 2 > m_screen.y / 2 ? b.y - gap - plate.h : b.y + b.h + gap;
                moved = true;
            }
        }
        // The inner max keeps the upper bound from falling below zero when the plate is wider than
        // the screen, which std::clamp does not allow.
        plate.x = std::clamp(plate.x, 0.0f, std::max(0.0f, m_screen.x - plate.w));
        if (!moved)
        {
            break;
        }
    }
    return plate;
}

// The claimed reward's coin flies to the gold counter; a shower of coins follows it.
void GameFeel::ShowerCoins(const GameEvents::RewardClaimed& reward)
{
    const Image* counter = reward.counter ? reward.counter->GetComponent<Image>() : nullptr;
    if (!reward.coin || counter == nullptr)
    {
        return;
    }
    Vec3 from = reward.coin->WorldPosition();
    Vec2 to = CentreOf(*counter);
    for (int i = 0; i < Pieces(kShowerCoins); ++i)
    {
        Vec2 start = Vec2{from.x, from.y} + Vec2{Rand(-160, 160), Rand(-90, 90)} * Unit();
        Vec2 bend = (start + to) * 0.5f + Vec2{Rand(-320, 320), Rand(-120, 200)} * Unit();
        // The delays string the coins out: the twelfth leaves at 0.55 s and lands at 1.10 s. The
        // target is fixed here, so coins in flight do not follow a counter that moves.
        m_coins.push_back({start, bend, to, kCoinStagger * static_cast<float>(i), 0});
    }
}

// The gold label counts up to a raised total instead of jumping to it. A reloaded scene's label starts at its own
// figure; the first label heard counts on from what it showed.
void GameFeel::CountGold(const GameEvents::GoldChanged& change)
{
    if (!(m_goldCounter == change.counter))
    {
        // The first label starts at change.from, so the count up begins below. A replacement
        // starts at change.to, and then neither branch below applies.
        const bool reloaded = m_goldCounter.Id() != ObjectId{};
        m_goldCounter = change.counter;
        m_shownGold = m_tickFrom = m_tickTo = reloaded ? change.to : change.from;
    }
    // A total below the shown figure is taken over at once. A raise restarts the clock from what
    // is shown: with 130 on screen on the way from 100 to 150, a new total of 180 counts from 130
    // to 180. The same target told again leaves the count running.
    if (change.to < m_shownGold)
    {
        m_shownGold = m_tickFrom = m_tickTo = change.to;
    }
    else if (change.to != m_tickTo)
    {
        m_tickFrom = m_shownGold;
        m_tickTo = change.to;
        m_tickAge = 0;
    }
}

void GameFeel::TickGold(float seconds)
{
    Text* label = m_goldCounter.Get();
    if (label == nullptr)
    {
        return;
    }
    m_tickAge += seconds;
    float t = std::min(m_tickAge / kGoldTickSeconds, 1.0f);
    m_shownGold = m_tickFrom + static_cast<int>(std::lround(static_cast<float>(m_tickTo - m_tickFrom) * t));
    label->text = std::to_string(m_shownGold);
}

void GameFeel::ThrowConfetti()
{
    for (int i = 0; i < Pieces(kConfettiPieces); ++i)
    {
        Particle piece;
        piece.position = {Rand(0, m_screen.x), m_screen.y + Rand(0, 500) * Unit()};
        piece.velocity = Vec2{Rand(-120, 120), Rand(-500, -150)} * (Unit() * Pace());
        piece.life = Rand(2.2f, 3.4f);
        piece.size = Rand(16, 30) * Unit();
        piece.angle = Rand(0, 6.28f);
        piece.spin = Rand(-9, 9) * (m_reducedMotion ? 0.0f : 1.0f);
        piece.colour = kConfettiColours[i % std::size(kConfettiColours)];
        piece.strip = true;
        m_particles.push_back(piece);
    }
}

// A panel's card scales in each time the panel comes up.
void GameFeel::OpenCard(const GameEvents::PanelOpened& opened)
{
    std::erase_if(m_cards, [](const Card& card) { return !card.panel; });
    auto card = std::find_if(m_cards.begin(), m_cards.end(), [&](const Card& c) { return c.panel == opened.panel; });
    if (card == m_cards.end())
    {
        m_cards.push_back({opened.panel, false, kCardSeconds});
        card = std::prev(m_cards.end());
    }
    // wasOpen holds the state at the previous Observe, because ScaleCardsIn updates it later in
    // the same call. A panel told open while already open keeps its scale; one that was closed
    // starts again at age zero.
    if (!card->wasOpen)
    {
        card->age = 0;
    }
}

void GameFeel::ScaleCardsIn(float seconds)
{
    for (Card& card : m_cards)
    {
        bool open = Opened(card.panel);
        card.wasOpen = open;
        if (!open || card.age >= kCardSeconds)
        {
            continue;
        }
        // Age grows before the scale is worked out, so the last step reaches t = 1 and leaves the
        // card at full size; after that its scale is not touched.
        card.age += seconds;
        float t = std::min(card.age / kCardSeconds, 1.0f);
        float scale = kCardStartScale + (1 - kCardStartScale) * Evaluate(Ease::OutBack, t);
        if (Node* face = card.panel->FindChild(childNames::kCard))
        {
            face->SetLocalScale({scale, scale, 1});
        }
    }
}

void GameFeel::Age(float seconds)
{
    float gravity = kGravity * m_unit;
    for (Particle& p : m_particles)
    {
        p.age += seconds;
        // Strips feel 0.12 of gravity, 180 units per second squared, against a drag of 1.6 per
        // second, so their fall settles near 180 / 1.6, about 112 units per second. Chips fall
        // freely.
        if (p.strip)
        {
            // Paper flutters: strong drag, a sway, a slow fall.
            p.velocity = p.velocity * std::exp(-1.6f * seconds) + Vec2{0, gravity * 0.12f * seconds};
            p.position += Vec2{std::sin(p.age * 3 + p.angle) * 60 * m_unit * seconds, 0};
        }
        else
        {
            p.velocity += Vec2{0, gravity * seconds};
        }
        p.position += p.velocity * seconds;
        p.angle += p.spin * seconds;
    }
    std::erase_if(m_particles, [](const Particle& p) { return p.age >= p.life; });
    for (Flash& f : m_flashes)
    {
        f.age += seconds;
    }
    // Removing spent effects here keeps the fraction of life below 1 for flashes, figures and
    // coins, which are later eased by age over these same spans without an upper clamp.
    std::erase_if(m_flashes, [](const Flash& f) { return f.age >= kFlashSeconds; });
    for (Floater& f : m_floaters)
    {
        f.age += seconds;
    }
    std::erase_if(m_floaters, [](const Floater& f) { return f.age >= kFloaterSeconds; });
    for (Coin& c : m_coins)
    {
        c.age += seconds;
    }
    std::erase_if(m_coins, [](const Coin& c) { return c.age >= c.delay + kCoinFlightSeconds; });
    m_comboAge += seconds;
}

float GameFeel::Rand(float low, float high)
{
    return std::uniform_real_distribution<float>(low, high)(m_random);
}

void GameFeel::Draw(gfx::Canvas2D& canvas, const gfx::Font& bold) const
{
    for (const Flash& f : m_flashes)
    {
        float t = f.age / kFlashSeconds;
        float fade = 1 - t;
        canvas.FillCircle(f.centre, f.radius * (0.4f + 0.6f * t), {1, 1, 1, 0.55f * fade});
        canvas.DrawRing(f.centre, f.radius * (0.5f + 0.9f * t), 10 * m_unit * fade + 1,
                        WithAlpha(Shade(f.colour, 0.4f), fade));
    }
    for (const Particle& p : m_particles)
    {
        float fade = std::clamp((p.life - p.age) / 0.3f, 0.0f, 1.0f);
        Color colour = WithAlpha(p.colour, fade);
        if (p.strip)
        {
            // A strip seen turning: its length shrinks and grows as it spins.
            Vec2 along{std::cos(p.angle), std::sin(p.angle)};
            float length = p.size * (0.35f + 0.65f * std::fabs(std::sin(p.age * 5 + p.angle)));
            canvas.DrawLine(p.position - along * (length / 2), p.position + along * (length / 2), p.size * 0.45f,
                            colour);
        }
        else
        {
            canvas.FillCircle(p.position, p.size * (0.5f + 0.5f * fade), colour);
        }
    }
    for (const Coin& c : m_coins)
    {
        float t = (c.age - c.delay) / kCoinFlightSeconds;
        if (t < 0)
        {
            continue;
        }
        float eased = Evaluate(Ease::InOutSine, t);
        float size = (90 - 40 * eased) * m_unit;
        canvas.DrawIcon(gfx::Icon::Coin, Bezier(c.from, c.bend, c.to, eased), size, kGold, Shade(kGold, -0.3f));
    }
    for (const Floater& f : m_floaters)
    {
        // Whole until it fades out at the very end.
        float alpha = std::clamp((1 - f.age / kFloaterSeconds) / 0.2f, 0.0f, 1.0f);
        const gfx::Rect& r = f.plate;
        canvas.FillRect(r, WithAlpha(kFloaterPlate, alpha), r.h / 2);
        // Dividing by kPlateHeight gives back the figure size that PlaceFloaters used: 105 / 1.25
        // = 84. Both places must share the constant, or the digits no longer fit their plate.
        bold.Draw(canvas, f.text, {r.x + r.w / 2, r.y + r.h / 2}, r.h / kPlateHeight, WithAlpha(kGold, alpha),
                  gfx::Align::Center, gfx::VAlign::Middle);
    }
    if (m_comboShown)
    {
        // The multiplier sits on the banner's right end as a badge that pops in a moment after the banner.
        float t = std::clamp((m_comboAge - kComboBadgeDelaySeconds) / kComboPopSeconds, 0.0f, 1.0f);
        float radius = 78 * m_unit * Evaluate(Ease::OutBack, t);
        Vec2 centre{m_comboRect.x + m_comboRect.w - 30 * m_unit, m_comboRect.y + m_comboRect.h / 2};
        // During the badge's delay t is 0 and there is no radius, so nothing is drawn until it has
        // begun to grow.
        if (radius > 1)
        {
            canvas.FillCircle(centre, radius, kComboBadge);
            canvas.DrawRing(centre, radius - 4 * m_unit, 8 * m_unit, {1, 1, 1, 0.9f});
            bold.Draw(canvas, MultiplierText(m_comboMultiplier), centre, radius * 0.6f, {1, 1, 1, 1},
                      gfx::Align::Center, gfx::VAlign::Middle);
        }
    }
}

} // namespace tessera::app
