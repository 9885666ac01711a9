/*
 * Fills the tray with stacks and deals again when the last one has left. Each deal goes through
 * CreateTileHolder, which reuses a retired stack if it can, then a fill, an entry in tilesHolders
 * and SlideIn. DecreaseTileHolderCount takes a stack out and triggers the next deal once the list
 * is empty. While m_isFirstTime is set, Update also polls GuideCheck, which points from the first
 * stack in the tray to a target cell.
 */
#include "Scripts/TilesHolderSpawner.h"

#include "Scripts/AnalyticsManager.h"
#include "Scripts/AudioManager.h"
#include "Scripts/GameManager.h"
#include "Scripts/PlaneManager.h"
#include "Scripts/TileController.h"
#include "Scripts/TilesHolderChecker.h"
#include "engine/Bound.h"
#include "engine/Node.h"
#include "engine/Tween.h"
#include "engine/ui/Ui.h"

#include <algorithm>
#include <sstream>

namespace tessera
{

const std::vector<TilesHolder::SpawnData>& TilesHolderSpawner::GuidedTray()
{
    // Each pair is a tile count and a colour id, bottom first: the second stack has two tiles of
    // colour 2 under six of colour 1.
    static const std::vector<TilesHolder::SpawnData> tray{{{5, 0}}, {{2, 2}, {6, 1}}, {{3, 2}, {4, 1}}};
    return tray;
}

void TilesHolderSpawner::Awake()
{
    m_planeManager = GetScene().FindObjectOfType<PlaneManager>();
    m_gameManager = GetScene().FindObjectOfType<GameManager>();
    m_checker = GetScene().FindObjectOfType<TilesHolderChecker>();
}

// The caller has to fill the stack and enter it in tilesHolders. A reused stack gets its rotation
// and scale reset, and moving it under this node takes it out of the pool, so the next call finds
// another first child.
TilesHolder& TilesHolderSpawner::CreateTileHolder(Node& spaPoint)
{
    Node* pool = m_holderDestroyPool.Get();
    if (!pool || pool->ChildCount() == 0)
    {
        Node& node = GetScene().Instantiate(tilesHolderPrefab, spaPoint.WorldPosition(), {}, &GetNode());
        std::ostringstream name;
        name << "Name " << GetScene().GetTime().timeScale << GetScene().GetRandom().Range(0, 100);
        node.SetName(name.str());
        return *node.GetComponent<TilesHolder>();
    }
    Node& node = *pool->Child(0);
    node.SetWorldPosition(spaPoint.WorldPosition());
    node.SetLocalEulerAngles({});
    node.SetLocalScale({1, 1, 1});
    node.SetParent(&GetNode(), true);
    node.SetActive(true);
    return *node.GetComponent<TilesHolder>();
}

// The stack gets its TileController only when the slide is over. A guided slide also sets
// m_isFirstTime at that point, so the guide does not start before a stack has arrived.
void TilesHolderSpawner::SlideIn(TilesHolder& holder, bool guided)
{
    Node& node = holder.GetNode();
    GetScene()
        .Tweens()
        .MoveX(node, node.WorldPosition().x - slideDistance, kSlideSeconds)
        .SetEase(Ease::InOutSine)
        .OnComplete(Bound(node, [audio = m_audioManager](Node& stack)
                          { stack.AddComponent<TileController>().m_audioManager = audio; }))
        .OnComplete(Bound(*this,
                          [guided, stack = Ref<Node>(node)](TilesHolderSpawner& self)
                          {
                              if (guided && stack)
                              {
                                  self.m_isFirstTime = true;
                              }
                          }));
}

void TilesHolderSpawner::TryToSpawnTileHolders()
{
    if (!tilesHolders.empty())
    {
        return;
    }
    // The guided tray has just been used up, so the guide ends here and the next deals are
    // ordinary ones.
    if (m_isFirstTime)
    {
        m_isFirstTime = false;
        m_analyticsManager->TrackEvent("4");
    }
    StartCoroutine(SpawnTileHolders());
}

// Deals one stack per frame. Each is listed before the wait, so ResetSpawner can find it, and is
// held by a Ref across the wait because it may be gone afterwards.
Routine TilesHolderSpawner::SpawnTileHolders()
{
    co_await WaitForFrame();
    for (std::size_t i = 0; i < spawnPoints.size(); ++i)
    {
        TilesHolder& holder = CreateTileHolder(*spawnPoints[i]);
        holder.StartSpawn();
        tilesHolders.emplace_back(holder);
        Ref<TilesHolder> ref(holder);
        co_await WaitForFrame();
        if (ref)
        {
            SlideIn(*ref, false);
        }
    }
    m_audioManager->PlayEffect(SoundId::NewTiles);
}

void TilesHolderSpawner::SpawnFirstTiles()
{
    const auto& tray = GuidedTray();
    for (std::size_t i = 0; i < spawnPoints.size() && i < tray.size(); ++i)
    {
        TilesHolder& holder = CreateTileHolder(*spawnPoints[i]);
        holder.SpawnTilesWithData(tray[i]);
        tilesHolders.emplace_back(holder);
        SlideIn(holder, true);
    }
    m_analyticsManager->TrackEvent("1");
}

// Deals stacks of a single colour, drawn without putting back until the list runs out. With
// colours 1 and 2 and three spawn points, the first two stacks get one colour each and the third
// draws from a fresh copy. An empty list deals nothing.
void TilesHolderSpawner::SpwanTilesByColors(const std::vector<int>& colors)
{
    if (colors.empty())
    {
        return;
    }
    Random& random = GetScene().GetRandom();
    std::vector<int> working = colors;
    for (auto& point : spawnPoints)
    {
        if (working.empty())
        {
            working = colors;
        }
        // The index relies on Range leaving out its upper bound; by the same rule the stack below
        // gets 3 to 6 tiles.
        int colour = working[static_cast<std::size_t>(random.Range(0, static_cast<int>(working.size())))];
        TilesHolder& holder = CreateTileHolder(*point);
        holder.SpawnTilesWithData({{random.Range(3, 7), colour}});
        tilesHolders.emplace_back(holder);
        // Erases a single entry, so a colour listed twice can be drawn twice before the refill.
        working.erase(std::find(working.begin(), working.end(), colour));
        SlideIn(holder, false);
    }
}

void TilesHolderSpawner::DecreaseTileHolderCount(TilesHolder& tilesHolder)
{
    std::erase_if(tilesHolders, [&tilesHolder](const Ref<TilesHolder>& h) { return h == &tilesHolder; });
    TryToSpawnTileHolders();
}

void TilesHolderSpawner::ResetSpawner()
{
    // Stopped first, so that a deal still waiting for its next frame cannot add stacks after the
    // list is cleared.
    StopAllCoroutines();
    for (auto& holder : tilesHolders)
    {
        if (!holder)
        {
            continue;
        }
        holder->ResetTilesHolder();
        // SlideIn adds a new TileController when the stack is used again, so the old one has to
        // go.
        if (auto* controller = holder->GetNode().GetComponent<TileController>())
        {
            GetScene().Destroy(*controller);
        }
    }
    tilesHolders.clear();
}

void TilesHolderSpawner::Update()
{
    GuideCheck();
}

void TilesHolderSpawner::GuideCheck()
{
    // An active guide image also ends the check, so the event and ShowGuide are not repeated each
    // frame while the guide is up.
    if (!m_isFirstTime || (m_checker && m_checker->m_isCheckingTilesHolders) || tilesHolders.empty() ||
        !m_gameManager || (m_gameManager->guideImage && m_gameManager->guideImage->GetNode().ActiveSelf()))
    {
        return;
    }
    PlaneBase* target = GuideTarget();
    if (!target)
    {
        return;
    }
    TrackGuideEvent();
    m_gameManager->ShowGuide(tilesHolders.front()->GetNode(), target->GetNode());
}

PlaneBase* TilesHolderSpawner::GuideTarget() const
{
    const auto& planes = m_planeManager->m_planes;
    auto occupied = [](const Ref<PlaneBase>& p) { return p->m_state == PlaneState::Occupied; };
    const Ref<PlaneBase>& guided = planes[static_cast<std::size_t>(guidedCell)];
    if (std::none_of(planes.begin(), planes.end(), occupied))
    {
        return guided.Get();
    }
    // If the guided cell is free but others are taken, the first occupied cell in plane order
    // serves as the anchor. The none_of test above guarantees that find_if finds one.
    PlaneBase* anchor = occupied(guided) ? guided.Get() : std::find_if(planes.begin(), planes.end(), occupied)->Get();
    for (auto& neighbour : anchor->m_neibors)
    {
        if (neighbour->m_state == PlaneState::Empty)
        {
            return neighbour.Get();
        }
    }
    return nullptr;
}

void TilesHolderSpawner::TrackGuideEvent()
{
    // Two stacks left give event "2" and one left gives "3". A full tray of three is skipped
    // because SpawnFirstTiles has sent "1", and "4" follows when the tray is empty.
    if (m_isFirstTime && tilesHolders.size() != 3)
    {
        m_analyticsManager->TrackEvent(std::to_string(4 - static_cast<int>(tilesHolders.size())));
    }
}

} // namespace tessera
