#include "app/TrayPlacement.h"

#include "Scripts/TileController.h"
#include "Scripts/TilesHolder.h"
#include "Scripts/TilesHolderSpawner.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/Ui.h"

#include <algorithm>
#include <cmath>

namespace tessera::app
{

namespace
{

constexpr float kColumnGap = 2.2f;     // world units between the board's side and the tray's stacks
constexpr float kColumnSpacing = 3.4f; // between the tray's stacks, front to back
// In landscape the board reaches from below the top bar's buttons (a release over a button would not reach
// the board) down to just above the guide's line.
constexpr float kLandscapeBoardTop = 505;
constexpr float kLandscapeBoardBottom = -400;
constexpr float kLandscapeSideMargin = 40;
// A narrower lens from farther away: the column at the side of a wide window is then seen nearly as straight on
// as the board, not turned towards the middle.
constexpr float kLandscapeFieldOfView = 30;

float SquaredDistance(Vec3 a, Vec3 b)
{
    Vec3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

std::size_t NearestOf(const std::vector<Vec3>& places, Vec3 point)
{
    std::size_t best = 0;
    for (std::size_t i = 1; i < places.size(); ++i)
    {
        if (SquaredDistance(places[i], point) < SquaredDistance(places[best], point))
        {
            best = i;
        }
    }
    return best;
}

} // namespace

std::vector<Vec3> TrayPlacement::ColumnBesideTheBoard() const
{
    float right = m_portrait.cells.front().x;
    float nearest = m_portrait.cells.front().z;
    float farthest = nearest;
    for (Vec3 cell : m_portrait.cells)
    {
        right = std::max(right, cell.x);
        nearest = std::max(nearest, cell.z);
        farthest = std::min(farthest, cell.z);
    }
    std::size_t count = m_portrait.trayPlaces.size();
    float middle = (nearest + farthest) / 2;
    float y = m_portrait.trayPlaces.empty() ? 0 : m_portrait.trayPlaces.front().y;
    std::vector<Vec3> column;
    for (std::size_t i = 0; i < count; ++i)
    {
        float offset = (static_cast<float>(i) - static_cast<float>(count - 1) / 2) * kColumnSpacing;
        column.push_back({right + m_portrait.cellRadius + kColumnGap, y, middle + offset});
    }
    return column;
}

bool TrayPlacement::Apply(Scene& scene, int width, int height)
{
    int shape = IsLandscape(width, height) ? 1 : 0;
    auto* spawner = scene.FindObjectOfType<TilesHolderSpawner>();
    bool newScene = spawner != m_spawner.Get();
    bool resized = shape == 1 && (width != m_width || height != m_height);
    m_width = width;
    m_height = height;
    if (shape == m_shape && !newScene)
    {
        return resized;
    }
    // A scene built anew stands its tray where the scene's data puts it.
    std::vector<Vec3> from = m_places.empty() || newScene ? m_portrait.trayPlaces : m_places;
    m_places = shape == 1 ? ColumnBesideTheBoard() : m_portrait.trayPlaces;
    m_shape = shape;
    m_spawner = spawner != nullptr ? Ref<TilesHolderSpawner>(*spawner) : Ref<TilesHolderSpawner>();
    if (spawner == nullptr || from.size() != m_places.size())
    {
        return true;
    }
    for (std::size_t i = 0; i < spawner->spawnPoints.size() && i < m_places.size(); ++i)
    {
        if (Node* point = spawner->spawnPoints[i].Get())
        {
            point->SetWorldPosition(point->WorldPosition() + (m_places[i] - from[i]));
        }
    }
    // Stacks already dealt move with their places; one held by the player stays in the hand.
    for (Ref<TilesHolder>& holder : spawner->tilesHolders)
    {
        if (!holder)
        {
            continue;
        }
        Node& node = holder->GetNode();
        auto* controller = node.GetComponent<TileController>();
        if (controller != nullptr && controller->isMouseDown)
        {
            continue;
        }
        std::size_t place = NearestOf(from, node.WorldPosition());
        Vec3 shift = m_places[place] - from[place];
        node.SetWorldPosition(node.WorldPosition() + shift);
        if (controller != nullptr)
        {
            controller->initialPos += shift;
        }
    }
    return true;
}

FramedContent TrayPlacement::Content() const
{
    if (m_shape != 1)
    {
        return m_portrait;
    }
    // The column is framed as part of the board; the board's near edge takes the place of the tray's foot.
    FramedContent content{m_portrait.cells, {}, m_portrait.cellRadius};
    content.cells.insert(content.cells.end(), m_places.begin(), m_places.end());
    float nearest = m_portrait.cells.front().z;
    float left = content.cells.front().x;
    float right = left;
    for (Vec3 cell : m_portrait.cells)
    {
        nearest = std::max(nearest, cell.z);
    }
    for (Vec3 cell : content.cells)
    {
        left = std::min(left, cell.x);
        right = std::max(right, cell.x);
    }
    content.trayPlaces.push_back({(left + right) / 2, 0, nearest + m_portrait.cellRadius});
    return content;
}

FramingGoal TrayPlacement::Goal(int width, int height) const
{
    FramingGoal goal;
    if (m_shape != 1)
    {
        return goal;
    }
    float scale = ReferenceScale(static_cast<float>(width), static_cast<float>(height));
    goal.boardTop = kLandscapeBoardTop;
    goal.trayBase = kLandscapeBoardBottom;
    goal.halfWidth = static_cast<float>(width) / scale / 2 - kLandscapeSideMargin;
    goal.fieldOfView = kLandscapeFieldOfView;
    return goal;
}

} // namespace tessera::app
