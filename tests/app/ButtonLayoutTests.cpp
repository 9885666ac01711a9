// Captions and the video badges beside them, measured with the font the interface is drawn in, and the bars of
// buttons along the window's edges.
#include "Scripts/SceneContract.h"
#include "app/ClientOptions.h"
#include "app/EdgeLayout.h"
#include "app/InterfaceRenderer.h"
#include "app/gfx/Font.h"
#include "engine/ui/Ui.h"
#include "host/GameHost.h"

#include <gtest/gtest.h>

namespace tessera::app
{
namespace
{

TEST(ButtonLayoutTest, NoVideoBadgeCoversItsButtonsCaption)
{
    std::string error;
    std::optional<gfx::Font> bold = gfx::Font::Load(InterfaceFonts::InFolder(ClientOptions{}.fontDir).bold, error);
    ASSERT_TRUE(bold) << error;
    GameHost host(GameServices{}, 1, LoadGameData(DefaultDataFolder()));
    Scene& scene = host.GetScene();

    int badged = 0;
    for (Node* root : scene.Roots())
    {
        for (Button* button : root->GetComponentsInChildren<Button>(true))
        {
            Node* badge = button->GetNode().FindChild("Video");
            Node* caption = button->GetNode().FindChild("Caption");
            if (badge == nullptr || caption == nullptr)
            {
                continue;
            }
            SCOPED_TRACE(button->GetNode().Name());
            ++badged;
            const Text& text = *caption->GetComponent<Text>();
            const float captionLeft = caption->LocalPosition().x - bold->Measure(text.text, text.fontSize).x / 2;
            const float badgeRight = badge->LocalPosition().x + badge->GetComponent<Image>()->size.x / 2;
            EXPECT_GE(captionLeft - badgeRight, 12) << "\"" << text.text << "\"";
            const float captionRight = caption->LocalPosition().x + bold->Measure(text.text, text.fontSize).x / 2;
            EXPECT_LE(captionRight, button->size.x / 2 - 12) << "\"" << text.text << "\" runs off its button";
        }
    }
    EXPECT_GE(badged, 3); // double claim, great start, revive
}

// The outermost edges of a group's buttons, panels and labels on screen.
UiElement::Rect Extent(const Node& group)
{
    UiElement::Rect extent{1e9f, 1e9f, -1e9f, -1e9f};
    for (const UiElement* element : group.GetComponentsInChildren<UiElement>())
    {
        UiElement::Rect r = element->ScreenRect();
        extent = {std::min(extent.x0, r.x0), std::min(extent.y0, r.y0), std::max(extent.x1, r.x1),
                  std::max(extent.y1, r.y1)};
    }
    return extent;
}

// A phone's tall window puts the top bar at its top and the item buttons at its bottom, with no band of
// backdrop beyond them; a wide window spreads the top bar's two ends to its sides. Margins are those the bars
// keep on the reference canvas.
TEST(ButtonLayoutTest, TheBarsOfButtonsReachTheWindowsEdges)
{
    GameHost host(GameServices{}, 1, LoadGameData(DefaultDataFolder()));
    Scene& scene = host.GetScene();
    EdgeLayout edges;
    struct Window
    {
        int width;
        int height;
    };
    for (Window window : {Window{390, 844}, Window{720, 1280}, Window{1280, 720}, Window{2560, 1080}})
    {
        SCOPED_TRACE(std::to_string(window.width) + "x" + std::to_string(window.height));
        scene.SetScreenSize(window.width, window.height);
        edges.Apply(scene, window.width, window.height);
        scene.Step(1.0f / 60);
        const float unit = ReferenceScale(static_cast<float>(window.width), static_cast<float>(window.height));
        const float margin = 60 * unit;
        UiElement::Rect top = Extent(*scene.Find(childNames::kTopBar));
        UiElement::Rect items = Extent(*scene.Find(childNames::kItemBar));
        EXPECT_GT(top.y1, static_cast<float>(window.height) - margin) << "blank above the top bar";
        EXPECT_LE(top.y1, static_cast<float>(window.height));
        EXPECT_LT(items.y0, margin) << "blank below the item buttons";
        EXPECT_GE(items.y0, 0);
        EXPECT_LT(top.x0, margin) << "the top bar's left end";
        EXPECT_GT(top.x1, static_cast<float>(window.width) - margin) << "the top bar's right end";
        EXPECT_GE(top.x0, 0);
        EXPECT_LE(top.x1, static_cast<float>(window.width));
    }
}

} // namespace
} // namespace tessera::app
