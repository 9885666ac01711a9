/*
 * Shifts the bars and the top bar's outer children by the room the window has beyond the reference
 * canvas. Home positions are recorded once per top bar node, and Apply computes from them rather
 * than from current positions, so repeated resizes do not add up.
 */
#include "app/EdgeLayout.h"

#include "Scripts/SceneContract.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/Ui.h"

#include <algorithm>
#include <cmath>

namespace tessera::app
{

namespace
{

// Buttons of the top bar farther than this from its middle, in reference units, belong to one of its ends.
constexpr float kBarEnd = 200;

} // namespace

// Order matters: Apply knows the top bar by index 0 and the item bar by index 1. If either is
// missing the list stays empty and nothing is moved.
void EdgeLayout::Remember(Scene& scene)
{
    m_placed.clear();
    Node* top = scene.Find(childNames::kTopBar);
    Node* items = scene.Find(childNames::kItemBar);
    m_topBar = top != nullptr ? Ref<Node>(*top) : Ref<Node>();
    if (top == nullptr || items == nullptr)
    {
        return;
    }
    for (Node* node : {top, items})
    {
        m_placed.push_back({Ref<Node>(*node), node->LocalPosition()});
    }
    for (Node* child : top->Children())
    {
        m_placed.push_back({Ref<Node>(*child), child->LocalPosition()});
    }
}

void EdgeLayout::Apply(Scene& scene, int width, int height)
{
    if (!m_topBar || m_topBar.Get() != scene.Find(childNames::kTopBar))
    {
        Remember(scene);
    }
    if (m_placed.size() < 2)
    {
        return;
    }
    float unit = ReferenceScale(static_cast<float>(width), static_cast<float>(height));
    // What the window has beyond the canvas on each side, in reference units.
    float spareHeight = std::max(0.0f, (static_cast<float>(height) / unit - kReferenceCanvas.y) / 2);
    // Halved because the spare room is shared by two sides: 300 units too wide gives 150 each.
    float spareWidth = std::max(0.0f, (static_cast<float>(width) / unit - kReferenceCanvas.x) / 2);
    for (std::size_t i = 0; i < m_placed.size(); ++i)
    {
        Node* node = m_placed[i].node.Get();
        if (node == nullptr)
        {
            continue;
        }
        Vec3 at = m_placed[i].home;
        if (i == 0)
        {
            at.y += spareHeight;
        }
        else if (i == 1)
        {
            at.y -= spareHeight;
        }
        else if (std::fabs(at.x) > kBarEnd)
        {
            // With 150 spare, a child at 250 moves to 400 and one at -250 to -400, while one at
            // 100 stays.
            at.x += at.x > 0 ? spareWidth : -spareWidth;
        }
        node->SetLocalPosition(at);
    }
}

} // namespace tessera::app
