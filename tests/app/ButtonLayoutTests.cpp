// Captions and the video badges beside them, measured with the font the interface is drawn in.
#include "app/ClientOptions.h"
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

} // namespace
} // namespace tessera::app
