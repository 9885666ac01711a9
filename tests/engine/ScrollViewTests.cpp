/*
 * Checks that a scroll view keeps its offset within the content height minus its own height, moves
 * the content to match and tells listeners only about real changes.
 */
#include "engine/Scene.h"
#include "engine/ui/Ui.h"

#include <gtest/gtest.h>
#include <vector>

namespace tessera
{
namespace
{

TEST(ScrollViewTest, ShrinkingTheContentPullsTheViewBackWithinItsEnd)
{
    Scene scene;
    Node& viewNode = scene.CreateNode("View");
    auto& view = viewNode.AddComponent<ScrollView>();
    view.size = {800, 1000};
    Node& content = scene.CreateNode("Content", &viewNode);
    view.content = &content;
    std::vector<float> heard;
    view.AddListener([&](Vec2) { heard.push_back(view.ScrollOffset()); });

    view.SetContentHeight(2400);
    EXPECT_TRUE(heard.empty()) << "the view did not move";
    // The content's top edge sits at the viewport's top edge, raised by the offset.
    EXPECT_FLOAT_EQ(content.LocalPosition().y, 500);

    // The furthest offset is 2400 - 1000 = 1400; y is half the view's height plus that, 500 +
    // 1400.
    view.SetScrollOffset(1400);
    EXPECT_FLOAT_EQ(content.LocalPosition().y, 1900);

    view.SetContentHeight(1200);
    EXPECT_FLOAT_EQ(view.ScrollOffset(), 200);
    EXPECT_FLOAT_EQ(content.LocalPosition().y, 700);

    view.SetContentHeight(600);
    EXPECT_FLOAT_EQ(view.ScrollOffset(), 0);
    EXPECT_FLOAT_EQ(content.LocalPosition().y, 500);
    // Content of 600 fits in the view, so 300 is cut to 0 and no listener hears of it.
    view.SetScrollOffset(300);

    EXPECT_EQ(heard, (std::vector<float>{1400, 200, 0}));
}

} // namespace
} // namespace tessera
