/*
 * Plays the game through its pointer input and records how each level went. BeforeFrame sends one
 * queued pointer step per frame and decides anew only when the queue is empty: panels first, then
 * a pending remove pick, then an item, then a placement. AfterFrame compares gold, item counts,
 * combo and the retry panel with the values kept from before and adds the differences to the
 * current level's record. FinishLevel stores that record and starts the next. The two have to be
 * called around every frame, or changes get merged or missed.
 */
#include "bot/Bot.h"

#include "Scripts/GameManager.h"
#include "Scripts/PlaneManager.h"
#include "Scripts/Tile.h"
#include "Scripts/TileController.h"
#include "Scripts/TilesHolder.h"
#include "Scripts/TilesHolderChecker.h"
#include "Scripts/TilesHolderSpawner.h"
#include "engine/Camera.h"
#include "engine/Node.h"
#include "engine/ads/AdOverlay.h"
#include "engine/ads/AdSdk.h"
#include "engine/ui/Ui.h"
#include "host/DragPath.h"
#include "host/GameHost.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <set>

namespace tessera
{

namespace
{

// Item presses at a count of 0 have this limit of their own, since an advertisement that never
// arrives would otherwise be asked for without end.
constexpr int kAdRequestsPerLevel = 8;

int ColourCount(const TilesHolder& stack)
{
    std::set<int> colours;
    for (const auto& tile : stack.tiles)
    {
        colours.insert(tile->colorId);
    }
    return static_cast<int>(colours.size());
}

Node* FindActive(Scene& scene, const std::string& name)
{
    return scene.Find(name);
}

} // namespace

void Bot::BeforeFrame()
{
    Scene& scene = m_host.GetScene();
    if (!m_started)
    {
        // The first call takes the starting values, so gold already owned is not counted as earned
        // in the first level.
        m_started = true;
        m_current.level = m_host.Game().levelNo;
        m_levelStart = scene.GetTime().unscaledTime;
        m_lastGold = m_host.Game().TotalGold();
        NoteItemUses();
        CountShownAds();
    }
    // While steps are queued the panels are not looked at either, so a press and its release are
    // not torn apart by a new decision.
    if (m_gesture.empty() && !HandlePanels())
    {
        if (m_useItems && m_host.Game().IsRemovePickActive())
        {
            if (const TilesHolder* target = RemovalTarget())
            {
                Tap(target->GetNode().WorldPosition());
            }
        }
        else if (ReadyToPlace() && !(m_useItems && UseItem()))
        {
            ChooseMove();
        }
    }
    // Checked again because the decisions above may have filled the queue; its first step then
    // goes out in this same frame.
    if (m_gesture.empty())
    {
        return;
    }
    Play(scene.GetInput(), m_gesture.front());
    m_gesture.pop_front();
}

void Bot::AfterFrame()
{
    NoteItemUses();
    NoteGold();
    // The retry panel closing after a press on the revive button is what counts as a revive.
    // Clearing the flag allows another one later in the level.
    if (m_reviveAsked && !m_host.Game().retryPanel->ActiveSelf())
    {
        m_reviveAsked = false;
        ++m_current.revives;
    }
    int combo = m_host.Checker().CurrentMatchedCount();
    // Only rises are added: readings of 2, 3, 0, 1 after a 0 give 2 + 1 + 1 = 4 bursts and a
    // largest combo of 3.
    if (combo > m_lastCombo)
    {
        m_current.bursts += combo - m_lastCombo;
        m_current.largestCombo = std::max(m_current.largestCombo, combo);
    }
    m_lastCombo = combo;
}

bool Bot::HandlePanels()
{
    // An advertisement covers everything: the bot waits out its countdown and closes it, as a player does.
    const auto* overlay = m_host.GetScene().FindObjectOfType<ads::AdOverlay>();
    if (overlay != nullptr && overlay->IsOpen())
    {
        // The result is ignored on purpose: without a button to press the bot still has to wait
        // for the overlay.
        ClickButton("AdCloseButton");
        return true;
    }
    GameManager& game = m_host.Game();
    if (game.m_rewardPanel->ActiveSelf())
    {
        // The record stays open here; FinishLevel stores it once the win panel is handled.
        if (m_current.outcome.empty())
        {
            m_current.outcome = "won";
        }
        return ClickButton("ClaimButton");
    }
    // A panel still growing to full scale is not pressed yet; the last line of this method reports
    // it as active, so the bot waits.
    if (game.winPanel->ActiveSelf() && game.winPanel->LocalScale().x > 0.99f)
    {
        FinishLevel("won");
        return ClickButton("NextButton");
    }
    if (game.retryPanel->ActiveSelf() && game.retryPanel->LocalScale().x > 0.99f)
    {
        // One press is made per appearance of the panel. If it is still up at the next look,
        // m_reviveAsked is still set and the level is given up below.
        if (m_useItems && !m_reviveAsked && m_current.revives < kRevivesPerLevel)
        {
            m_reviveAsked = true;
            return ClickButton("ReviveButton");
        }
        // No revive left, or the advertisement was not there: the level is lost.
        m_reviveAsked = false;
        FinishLevel("lost");
        return ClickButton("ReloadButton");
    }
    return game.m_rewardPanel->ActiveSelf() || game.winPanel->ActiveSelf() || game.retryPanel->ActiveSelf();
}

void Bot::NoteGold()
{
    const int gold = m_host.Game().TotalGold();
    // Compares frame by frame, so 50, 80, 60 gives 30 earned and 20 spent, while a gain and a cost
    // within one frame leave only their difference.
    if (gold > m_lastGold)
    {
        m_current.goldEarned += gold - m_lastGold;
    }
    else
    {
        m_current.goldSpent += m_lastGold - gold;
    }
    m_lastGold = gold;
}

void Bot::CountShownAds()
{
    ads::AdSdk* sdk = ads::AdSdk::Find(m_host.GetScene());
    if (sdk == nullptr)
    {
        return;
    }
    // The handlers hold a pointer to this bot, which must stay where it is while they are
    // subscribed. They write to whatever record is current when the advertisement shows. Without
    // an SDK both counts stay as they are.
    m_interstitialShown =
        sdk->Events(ads::AdFormat::Interstitial)
            .displayed.Subscribe([this](const std::string&, const ads::AdInfo&) { ++m_current.interstitialAds; });
    m_rewardedShown =
        sdk->Events(ads::AdFormat::Rewarded)
            .displayed.Subscribe([this](const std::string&, const ads::AdInfo&) { ++m_current.rewardedAds; });
}

void Bot::FinishLevel(const std::string& outcome)
{
    m_current.outcome = outcome;
    m_current.target = m_host.Game().GetProgress().MaxValue();
    m_current.progress = m_host.Game().GetProgress().Value();
    m_current.seconds = m_host.GetScene().GetTime().unscaledTime - m_levelStart;
    // The record is complete only after the lines above, and is replaced right after the copy.
    // m_lastGold and m_lastCounts are not reset, because their differences run on across levels.
    m_levels.push_back(m_current);
    m_current = LevelRecord{};
    m_current.level = m_host.Game().levelNo;
    m_levelStart = m_host.GetScene().GetTime().unscaledTime;
    m_lastCombo = 0;
    std::fill(std::begin(m_itemPresses), std::end(m_itemPresses), 0);
    m_adRequests = 0;
}

bool Bot::ClickButton(const std::string& nodeName)
{
    Node* node = FindActive(m_host.GetScene(), nodeName);
    Button* button = node ? node->GetComponent<Button>() : nullptr;
    if (!button)
    {
        return false;
    }
    // The rectangle is read once, now, and both steps use its centre. The four steps take four
    // frames, as BeforeFrame plays one in each. If no button is found nothing is queued.
    UiElement::Rect r = button->ScreenRect();
    Vec2 centre{(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
    m_gesture.push_back({PointerStep::Kind::Down, centre});
    m_gesture.push_back({PointerStep::Kind::Up, centre});
    // Give the panel a moment to change before looking again.
    m_gesture.push_back({PointerStep::Kind::Wait, centre});
    m_gesture.push_back({PointerStep::Kind::Wait, centre});
    return true;
}

bool Bot::ReadyToPlace() const
{
    GameManager& game = m_host.Game();
    // The item buttons are off while an exchange moves stacks or the remove pick waits for its press.
    if (game.m_isGamePaused || m_host.Checker().m_isCheckingTilesHolders || !game.m_exchangeButton->Enabled())
    {
        return false;
    }
    for (auto& holder : m_host.Tray().tilesHolders)
    {
        auto* controller = holder->GetNode().GetComponent<TileController>();
        // A tray stack counts as placeable only if its controller has a game manager; ChooseMove
        // applies the same test, so the two must change together.
        if (controller && controller->m_gameManager)
        {
            return true;
        }
    }
    return false;
}

bool Bot::Settled() const
{
    return !m_host.Checker().m_isCheckingTilesHolders && m_gesture.empty();
}

float Bot::Score(const TilesHolder& stack, const PlaneBase& cell) const
{
    int colour = stack.m_colorId;
    int gathered = stack.CheckMatchedTileNum(colour);
    int matching = 0;
    int clashing = 0;
    int emptyAround = 0;
    for (const auto& neighbour : cell.m_neibors)
    {
        if (neighbour->m_state == PlaneState::Empty)
        {
            ++emptyAround;
            continue;
        }
        const TilesHolder* other = neighbour->m_tilesHolder.Get();
        // Neighbours that are neither empty nor hold a live stack count neither for nor against
        // the cell.
        if (neighbour->m_state != PlaneState::Occupied || !other || !other->Enabled() || other->m_isDestorying)
        {
            continue;
        }
        if (other->m_colorId == colour)
        {
            gathered += other->CheckMatchedTileNum(colour);
            ++matching;
        }
        else
        {
            ++clashing;
        }
    }
    // A stack counting 4 of its colour, beside matching neighbours counting 3 and 2, one clash and
    // two empty cells, scores 2 * 4 + 9 - 0.6 - 0.4 = 16, before the bonus for reaching a burst.
    float score = static_cast<float>(matching) * 4 + static_cast<float>(gathered) - static_cast<float>(clashing) * 0.6f;
    if (gathered >= TilesHolder::kBurstSize)
    {
        score += 100;
    }
    // Keep open ground around the board's gaps: corners first when nothing matches.
    return score - static_cast<float>(emptyAround) * 0.2f;
}

void Bot::ChooseMove()
{
    const auto& tray = m_host.Tray().tilesHolders;
    const auto& planes = m_host.Board().m_planes;
    // Scores can be negative, so the search starts from the lowest float; min() would be the
    // smallest positive one.
    float best = -std::numeric_limits<float>::max();
    int bestStack = -1;
    int bestCell = -1;
    for (std::size_t s = 0; s < tray.size(); ++s)
    {
        auto* controller = tray[s]->GetNode().GetComponent<TileController>();
        if (!controller || !controller->m_gameManager)
        {
            continue;
        }
        for (std::size_t c = 0; c < planes.size(); ++c)
        {
            if (planes[c]->m_state != PlaneState::Empty)
            {
                continue;
            }
            float score = Score(*tray[s], *planes[c]);
            // On equal scores the earlier stack and cell stay chosen. With no empty cell bestStack
            // remains -1 and nothing is queued.
            if (score > best)
            {
                best = score;
                bestStack = static_cast<int>(s);
                bestCell = static_cast<int>(c);
            }
        }
    }
    if (bestStack >= 0)
    {
        PlanDrag(bestStack, bestCell);
    }
}

void Bot::NoteItemUses()
{
    GameManager& game = m_host.Game();
    const int counts[3] = {game.ItemRemoveNum(), game.ItemExchangeNum(), game.ItemRespawnNum()};
    int* uses[3] = {&m_current.removes, &m_current.exchanges, &m_current.respawns};
    for (std::size_t i = 0; i < 3; ++i)
    {
        // A falling count is a use; a rising one, such as a granted item, only moves the value
        // compared with next time.
        if (counts[i] < m_lastCounts[i])
        {
            *uses[i] += m_lastCounts[i] - counts[i];
        }
        m_lastCounts[i] = counts[i];
    }
}

// On a crowded board: an exchange when a colour stands apart, else a fresh tray, else a removal. An item at a
// count of 0 is first asked for through a rewarded advertisement.
bool Bot::UseItem()
{
    const auto& planes = m_host.Board().m_planes;
    auto empty =
        std::count_if(planes.begin(), planes.end(), [](const auto& p) { return p->m_state == PlaneState::Empty; });
    if (empty > kCrowdedEmptyCells)
    {
        return false;
    }
    GameManager& game = m_host.Game();
    struct Choice
    {
        std::size_t item;
        const char* button;
        int count;
        bool worthIt;
    };
    // The order is the preference, and `item` indexes m_itemPresses. A respawn is always worth it,
    // so a removal gets its turn only when the respawn has reached one of its limits.
    const Choice choices[] = {
        {1, "ExchangeButton", game.ItemExchangeNum(), HasSplitColour()},
        {2, "RespawnButton", game.ItemRespawnNum(), true},
        {0, "RemoveButton", game.ItemRemoveNum(), RemovalTarget() != nullptr},
    };
    for (const Choice& choice : choices)
    {
        if (!choice.worthIt || m_itemPresses[choice.item] >= kUsesPerItemAndLevel)
        {
            continue;
        }
        // Asking for an item counts against m_adRequests and not against the item's own presses,
        // which are kept for real uses.
        if (choice.count <= 0)
        {
            if (m_adRequests >= kAdRequestsPerLevel)
            {
                continue;
            }
            ++m_adRequests;
            return ClickButton(choice.button);
        }
        ++m_itemPresses[choice.item];
        return ClickButton(choice.button);
    }
    return false;
}

bool Bot::HasSplitColour() const
{
    const auto& planes = m_host.Board().m_planes;
    for (const auto& a : planes)
    {
        if (a->m_state != PlaneState::Occupied || !a->m_tilesHolder)
        {
            continue;
        }
        for (const auto& b : planes)
        {
            bool apart =
                std::none_of(a->m_neibors.begin(), a->m_neibors.end(), [&b](const auto& n) { return n == b.Get(); });
            // A cell is not its own neighbour and would pass as apart from itself, hence b != a.
            // Only direct neighbours count as together: the ends of a row of three equal colours
            // are apart.
            if (b != a && b->m_state == PlaneState::Occupied && b->m_tilesHolder && apart &&
                b->m_tilesHolder->m_colorId == a->m_tilesHolder->m_colorId)
            {
                return true;
            }
        }
    }
    return false;
}

// The board stack with the most neighbours of another top colour.
const TilesHolder* Bot::RemovalTarget() const
{
    const TilesHolder* best = nullptr;
    // Starting at -1 lets a stack without any clash be chosen too, so the result is null only when
    // the board holds no live stack. Ties go to the first one found.
    int bestClashes = -1;
    for (const auto& plane : m_host.Board().m_planes)
    {
        const TilesHolder* holder = plane->m_tilesHolder.Get();
        if (plane->m_state != PlaneState::Occupied || !holder || !holder->Enabled() || holder->m_isDestorying)
        {
            continue;
        }
        int clashes = 0;
        for (const auto& n : plane->m_neibors)
        {
            const TilesHolder* other = n->m_tilesHolder.Get();
            clashes += n->m_state == PlaneState::Occupied && other && other->m_colorId != holder->m_colorId ? 1 : 0;
        }
        if (clashes > bestClashes)
        {
            best = holder;
            bestClashes = clashes;
        }
    }
    return best;
}

void Bot::Tap(Vec3 world)
{
    // Aimed at the middle of the stack's collider.
    Vec2 at = m_host.GetScene().MainCamera()->WorldToScreen(world + Vec3{0, 1.1f, 0});
    // The wait between pressing and releasing holds the pointer down for one more frame.
    m_gesture.push_back({PointerStep::Kind::Down, at});
    m_gesture.push_back({PointerStep::Kind::Wait, at});
    m_gesture.push_back({PointerStep::Kind::Up, at});
    m_gesture.push_back({PointerStep::Kind::Wait, at});
}

bool Bot::PlanDrag(int trayIndex, int cellIndex)
{
    const auto& tray = m_host.Tray().tilesHolders;
    const auto& planes = m_host.Board().m_planes;
    if (trayIndex < 0 || trayIndex >= static_cast<int>(tray.size()) || cellIndex < 0 ||
        cellIndex >= static_cast<int>(planes.size()))
    {
        return false;
    }
    Scene& scene = m_host.GetScene();
    // The speed is in pixels per second: 2 screens per second on a height of 1920 would be 3840.
    // The path is cut by the driver's step because one point is sent per frame, and it must hold
    // at least one point.
    const std::vector<Vec2> path = FlickPath(
        *scene.MainCamera(), tray[static_cast<std::size_t>(trayIndex)]->GetNode().WorldPosition(),
        planes[static_cast<std::size_t>(cellIndex)]->GetNode().WorldPosition(),
        kPlayerDragScreensPerSecond * static_cast<float>(scene.ScreenHeight()), m_host.Driver().StepSeconds());
    m_gesture.push_back({PointerStep::Kind::Down, path.front()});
    for (auto point = path.begin() + 1; point != path.end(); ++point)
    {
        m_gesture.push_back({PointerStep::Kind::Move, *point});
    }
    m_gesture.push_back({PointerStep::Kind::Up, path.back()});
    m_gesture.push_back({PointerStep::Kind::Wait, {}});
    ++m_current.placements;
    // Counted while the drag is only queued, because the tray index still names this stack now and
    // may not after the drop.
    ++m_current.stacksByColourCount[ColourCount(*tray[static_cast<std::size_t>(trayIndex)])];
    return true;
}

} // namespace tessera
