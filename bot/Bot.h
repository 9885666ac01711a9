#pragma once

#include "engine/Event.h"
#include "engine/Math.h"
#include "host/DragPath.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace tessera
{

class GameHost;
class PlaneBase;
class TilesHolder;

struct LevelRecord
{
    int level = 0;
    std::string outcome; // "won" or "lost"
    int placements = 0;
    int bursts = 0;
    int largestCombo = 0;
    double seconds = 0;
    // Items used (each use costs one) and revives taken; only a bot that uses items has any.
    int removes = 0;
    int exchanges = 0;
    int respawns = 0;
    int revives = 0;
    // Stacks placed, by the number of colours each held when it was picked up.
    std::map<int, int> stacksByColourCount;
    // The level's target and the progress reached: all of it on a win, where the board filled up on a loss.
    float target = 0;
    float progress = 0;
    // Gold that came in (rewards) and went out (purchases) while the level was played and its panels open.
    int goldEarned = 0;
    int goldSpent = 0;
    // Advertisements shown to the end or closed, by format.
    int interstitialAds = 0;
    int rewardedAds = 0;
};

// Plays through the real input path: presses a tray stack, drags it over the board and releases it over the
// chosen cell; claims rewards and presses Next or Try again on the panels. A bot that uses items also presses
// the item buttons when the board is crowded (at a count of 0 that asks for a rewarded advertisement) and
// takes the revive after a loss, a few times per level.
class Bot
{
public:
    static constexpr int kCrowdedEmptyCells = 3;
    static constexpr int kUsesPerItemAndLevel = 2;
    static constexpr int kRevivesPerLevel = 3;

    explicit Bot(GameHost& host, bool useItems = false) : m_host(host), m_useItems(useItems) {}

    // Call once before every frame: queues this frame's pointer events.
    void BeforeFrame();
    // Call once after every frame: notes bursts and outcomes.
    void AfterFrame();

    const std::vector<LevelRecord>& Levels() const { return m_levels; }
    bool Busy() const { return !m_gesture.empty(); }

    // Queues a drag of the tray stack onto the cell; false when that stack cannot be dragged now.
    bool PlanDrag(int trayIndex, int cellIndex);
    bool ReadyToPlace() const;
    bool Settled() const;

private:
    bool HandlePanels();
    bool ClickButton(const std::string& nodeName);
    void ChooseMove();
    float Score(const TilesHolder& stack, const PlaneBase& cell) const;
    void FinishLevel(const std::string& outcome);
    bool UseItem();
    bool HasSplitColour() const;
    const TilesHolder* RemovalTarget() const;
    void Tap(Vec3 world);
    void NoteItemUses();
    void NoteGold();
    void CountShownAds();

    GameHost& m_host;
    bool m_useItems = false;
    std::deque<PointerStep> m_gesture;
    std::vector<LevelRecord> m_levels;
    LevelRecord m_current;
    double m_levelStart = 0;
    int m_lastCombo = 0;
    bool m_started = false;
    // Per level: presses of each item button (remove, exchange, respawn) and rewarded requests made.
    int m_itemPresses[3] = {0, 0, 0};
    int m_adRequests = 0;
    int m_lastCounts[3] = {0, 0, 0};
    bool m_reviveAsked = false;
    int m_lastGold = 0;
    Subscription m_interstitialShown;
    Subscription m_rewardedShown;
};

} // namespace tessera
