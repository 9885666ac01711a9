// The client end to end: the real game scene drawn into a hidden window and read back where the scene projects
// known objects, and the window's own input callbacks playing it.

#include "ClientFixture.h"
#include "Scripts/AudioManager.h"
#include "Scripts/GameManager.h"
#include "Scripts/PlaneBase.h"
#include "Scripts/PlaneManager.h"
#include "Scripts/SceneContract.h"
#include "Scripts/Tile.h"
#include "Scripts/TileController.h"
#include "Scripts/TilesHolder.h"
#include "Scripts/TilesHolderChecker.h"
#include "Scripts/TilesHolderSpawner.h"
#include "engine/Render.h"
#include "engine/Tween.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/LateAudioDevice.h"
#include "engine/gfx/Image.h"
#include "engine/store/SqliteStore.h"
#include "engine/ui/Ui.h"
#include "host/DragPath.h"
#include "host/KeyboardPlay.h"
#include "scene/GameData.h"
#include "scene/UiKit.h"

#include <GLFW/glfw3.h>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace tessera::app::testing
{
namespace
{

GameManager& Game(Scene& scene)
{
    return *scene.FindObjectOfType<GameManager>();
}

PlaneBase& Cell(Scene& scene, int index)
{
    return *scene.FindObjectOfType<PlaneManager>()->m_planes[static_cast<std::size_t>(index)];
}

std::vector<Ref<TilesHolder>>& Tray(Scene& scene)
{
    return scene.FindObjectOfType<TilesHolderSpawner>()->tilesHolders;
}

bool TrayReady(Scene& scene)
{
    auto& tray = Tray(scene);
    return !tray.empty() && std::all_of(tray.begin(), tray.end(),
                                        [](const Ref<TilesHolder>& holder)
                                        {
                                            const auto* controller =
                                                holder ? holder->GetNode().GetComponent<TileController>() : nullptr;
                                            return controller != nullptr && controller->m_gameManager;
                                        });
}

Color ColourOf(const Tile& tile)
{
    return tile.GetNode().GetComponent<MeshRenderer>()->material->color;
}

// A point on the top face of a stack's top tile, beside the symbol in its middle.
Vec3 TopFaceOf(const TilesHolder& stack)
{
    const Tile& top = *stack.tiles.back();
    return top.GetNode().WorldPosition() + Vec3{0.5f, -0.03f, 0.15f};
}

Vec2 Centre(const UiElement::Rect& r)
{
    return {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
}

bool IsBright(Rgb c)
{
    return c.r > 220 && c.g > 220 && c.b > 220;
}

TEST_F(ClientTest, LevelOneOpensWithItsTargetBannerOverTheBoard)
{
    Open();
    RunSeconds(0.5f);
    Picture picture = Render();
    ASSERT_EQ(picture.Width(), 720);
    ASSERT_EQ(picture.Height(), 1280);
    Scene& scene = GetScene();
    GameManager& game = Game(scene);

    Node* banner = game.targetInfoPanel->FindChild("Banner");
    ASSERT_NE(banner, nullptr);
    ASSERT_TRUE(banner->ActiveInHierarchy());
    UiElement::Rect bannerRect = banner->GetComponent<Image>()->ScreenRect();
    // Inside the banner, left of its text: the panel's dark blue, not the board behind it.
    Rgb panel = picture.At(static_cast<int>(bannerRect.x0 + 30), static_cast<int>(Centre(bannerRect).y));
    EXPECT_LT(Distance(panel, ToRgb(palette::kPanel)), 30) << panel;
    // The target value is written large in white in the banner's middle.
    EXPECT_GT(picture.Count(bannerRect.x0, bannerRect.y0, bannerRect.x1, bannerRect.y1, IsBright), 1500);

    // The cells the banner does not cover show the light ground colour on their top faces.
    int groundCells = 0;
    for (auto& cell : scene.FindObjectOfType<PlaneManager>()->m_planes)
    {
        Vec2 at = ScreenOf(cell->GetNode().WorldPosition() + Vec3{0.3f, 0, 0});
        if (bannerRect.Contains(at) || cell->m_state != PlaneState::Empty)
        {
            continue;
        }
        EXPECT_LT(Distance(picture.At(at), ToRgb(game.groundMat->color)), 40) << picture.At(at);
        ++groundCells;
    }
    EXPECT_GE(groundCells, 8);

    UiElement::Rect label = game.levelText->ScreenRect();
    EXPECT_EQ(game.levelText->text, "Level 1");
    EXPECT_GT(picture.Count(label.x0, label.y0, label.x1, label.y1, IsBright), 400) << "the level label is drawn";
}

TEST_F(ClientTest, GuidedTraySlidesInBesideTheStackOnCellEleven)
{
    Open();
    ASSERT_TRUE(RunUntil([&] { return TrayReady(GetScene()); }, 5));
    RunSeconds(0.5f);
    Picture picture = Render();
    Scene& scene = GetScene();

    PlaneBase& fixed = Cell(scene, 11);
    ASSERT_EQ(fixed.m_state, PlaneState::Occupied);
    const TilesHolder& stack = *fixed.m_tilesHolder;
    Rgb onCell = picture.At(ScreenOf(TopFaceOf(stack)));
    EXPECT_LT(Distance(onCell, ToRgb(ColourOf(*stack.tiles.back()))), 40) << "cell 11 shows its top tile: " << onCell;

    for (const Ref<TilesHolder>& holder : Tray(scene))
    {
        Rgb top = picture.At(ScreenOf(TopFaceOf(*holder)));
        EXPECT_LT(Distance(top, ToRgb(ColourOf(*holder->tiles.back()))), 40) << "tray stack top: " << top;
    }
    // The guide hand points the way during the first level.
    Image& hand = *Game(scene).guideImage;
    ASSERT_TRUE(hand.GetNode().ActiveInHierarchy());
    UiElement::Rect handRect = hand.ScreenRect();
    EXPECT_GT(picture.Count(handRect.x0, handRect.y0, handRect.x1, handRect.y1, IsBright), 300);
}

TEST_F(ClientTest, LevelInPlayFillsTheProgressBar)
{
    // Progress saved on disk: the client opens the player's real store file in its data folder.
    SqliteStore::Open((m_data.Path() / "store.sqlite").string())->SetInt("Level", 3);
    ClientOptions options = TestOptions(m_data.Path());
    options.autoplay = true;
    Open(options);
    Scene& scene = GetScene();
    GameManager& game = Game(scene);
    ASSERT_EQ(game.levelNo, 3);
    ASSERT_TRUE(RunUntil([&] { return game.slider->NormalizedValue() > 0.25f; }, 120)) << "the bot scores";
    Picture picture = Render();

    Slider& bar = *game.slider;
    UiElement::Rect r = bar.ScreenRect();
    float filledUpTo = r.x0 + (r.x1 - r.x0) * bar.NormalizedValue();
    float y = r.y0 + (r.y1 - r.y0) * 0.3f;
    Rgb filled = picture.At(static_cast<int>(r.x0 + (filledUpTo - r.x0) * 0.3f), static_cast<int>(y));
    Rgb empty = picture.At(static_cast<int>(r.x1 - (r.x1 - r.x0) * 0.08f), static_cast<int>(y));
    EXPECT_LT(Distance(filled, ToRgb(bar.fillColor)), 45) << filled;
    EXPECT_GT(Distance(empty, ToRgb(bar.fillColor)), 120) << empty;
    EXPECT_EQ(game.levelText->text, "Level 3");
    UiElement::Rect label = game.levelText->ScreenRect();
    EXPECT_GT(picture.Count(label.x0, label.y0, label.x1, label.y1, IsBright), 400);

    // Every occupied cell shows the colour of its stack's top tile.
    int checked = 0;
    for (auto& cell : scene.FindObjectOfType<PlaneManager>()->m_planes)
    {
        const TilesHolder* stack = cell->m_tilesHolder.Get();
        if (cell->m_state != PlaneState::Occupied || !stack || stack->tiles.empty() || stack->m_isDestorying)
        {
            continue;
        }
        Rgb top = picture.At(ScreenOf(TopFaceOf(*stack)));
        // Stacks in front can hide the back of a taller one: most tops, not all, are in view.
        checked += Distance(top, ToRgb(ColourOf(*stack->tiles.back()))) < 45 ? 1 : 0;
    }
    EXPECT_GE(checked, 3);
    // However full the board, it is a handful of instanced draw calls: the backdrop, the shadows, the translucent
    // prisms, and the tops and the sides of each look of opaque prism.
    EXPECT_LE(m_client->LastDrawStats().boardDrawCalls, 11);
    // The interface draws one call per run of one kind of shape, however many shapes the run holds.
    EXPECT_LE(m_client->LastDrawStats().interfaceDrawCalls, 80);
    EXPECT_GT(m_client->LastDrawStats().prisms, 60);
}

// The callbacks the client installed on its window, called as GLFW calls them for real mouse events.
struct WindowCallbacks
{
    explicit WindowCallbacks(GLFWwindow* window) : window(window)
    {
        cursor = glfwSetCursorPosCallback(window, nullptr);
        glfwSetCursorPosCallback(window, cursor);
        button = glfwSetMouseButtonCallback(window, nullptr);
        glfwSetMouseButtonCallback(window, button);
        key = glfwSetKeyCallback(window, nullptr);
        glfwSetKeyCallback(window, key);
    }
    // Scene pixels (y up) to the window's coordinates (y down), as GLFW reports the cursor.
    void MoveTo(Vec2 scene) const
    {
        int width = 0;
        int height = 0;
        int framebufferWidth = 0;
        int framebufferHeight = 0;
        glfwGetWindowSize(window, &width, &height);
        glfwGetFramebufferSize(window, &framebufferWidth, &framebufferHeight);
        double x = scene.x * width / static_cast<double>(framebufferWidth);
        double y = height - scene.y * height / static_cast<double>(framebufferHeight);
        cursor(window, x, y);
    }
    void Press() const { button(window, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0); }
    void Release() const { button(window, GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0); }
    void Key(int code) const { key(window, code, 0, GLFW_PRESS, 0); }

    GLFWwindow* window;
    GLFWcursorposfun cursor = nullptr;
    GLFWmousebuttonfun button = nullptr;
    GLFWkeyfun key = nullptr;
};

// A drag through the window's own callbacks: pressed at the path's first point, one point a frame, let go at the
// last.
void DragAlong(const WindowCallbacks& mouse, Client& client, const std::vector<Vec2>& path)
{
    mouse.MoveTo(path.front());
    mouse.Press();
    client.Advance(kStep);
    for (auto point = path.begin() + 1; point != path.end(); ++point)
    {
        mouse.MoveTo(*point);
        client.Advance(kStep);
    }
    mouse.Release();
}

// In a tall window the tray is a row in front of the board, in a wide one a column beside it: either way the
// stack lands on the cell the pointer is over.
TEST_F(ClientTest, MouseDragThroughTheWindowDropsATrayStackOnACell)
{
    InTallAndWideWindows(
        [this](int, int)
        {
            Scene& scene = GetScene();
            ASSERT_TRUE(RunUntil([&] { return TrayReady(scene); }, 5));
            WindowCallbacks mouse(m_client->Window());
            ASSERT_NE(mouse.cursor, nullptr);
            ASSERT_NE(mouse.button, nullptr);

            TilesHolder& stack = *Tray(scene).front();
            std::size_t traySize = Tray(scene).size();
            PlaneBase& cell = Cell(scene, 12);
            ASSERT_EQ(cell.m_state, PlaneState::Empty);
            const std::vector<Vec2> path =
                DragPath(*scene.MainCamera(), stack.GetNode().WorldPosition(), cell.GetNode().WorldPosition(), 12);

            DragAlong(mouse, *m_client, path);
            RunSeconds(0.2f);

            EXPECT_EQ(cell.m_state, PlaneState::Occupied);
            EXPECT_EQ(cell.m_tilesHolder.Get(), &stack);
            EXPECT_LT(Tray(scene).size(), traySize);
            Picture picture = Render();
            Rgb top = picture.At(ScreenOf(TopFaceOf(stack)));
            EXPECT_LT(Distance(top, ToRgb(ColourOf(*stack.tiles.back()))), 40)
                << "the dropped stack is drawn on its cell";
        });
}

// Takes every stack off the board and deals a fresh tray, so that each flick starts from the same board.
void DealOverAnEmptyBoard(Scene& scene)
{
    scene.FindObjectOfType<TilesHolderSpawner>()->ResetSpawner();
    for (TilesHolder* holder : Game(scene).m_holdersPool->GetComponentsInChildren<TilesHolder>())
    {
        holder->ResetTilesHolder();
    }
    scene.FindObjectOfType<PlaneManager>()->ResetPanels();
    scene.FindObjectOfType<TilesHolderSpawner>()->TryToSpawnTileHolders();
}

// A flick is a straight line on screen at a steady speed, pressed on a tray stack and released the frame after
// the last move, over the cell: the stack lands on that cell, whatever the speed, from every tray place onto
// every cell of an empty board, in a tall and a wide window. A fast flick's last frames take the stack into its
// cell and past the edge of a neighbour at once.
TEST_F(ClientTest, EveryFlickFromTheTrayLandsOnTheCellItIsReleasedOver)
{
    InTallAndWideWindows(
        [this](int, int)
        {
            Scene& scene = GetScene();
            WindowCallbacks mouse(m_client->Window());
            auto& checker = *scene.FindObjectOfType<TilesHolderChecker>();
            auto ready = [&] { return TrayReady(scene) && !Game(scene).m_isGamePaused; };
            const auto& planes = scene.FindObjectOfType<PlaneManager>()->m_planes;
            std::vector<std::string> missed;
            for (float speed : {300.0f, 1500.0f, 2000.0f, 2500.0f, 3000.0f})
            {
                for (std::size_t trayIndex = 0; trayIndex < 3; ++trayIndex)
                {
                    for (std::size_t cellIndex = 0; cellIndex < planes.size(); ++cellIndex)
                    {
                        ASSERT_TRUE(RunUntil([&] { return !checker.m_isCheckingTilesHolders; }, 5));
                        DealOverAnEmptyBoard(scene);
                        ASSERT_TRUE(RunUntil(ready, 5));
                        TilesHolder& stack = *Tray(scene)[trayIndex];
                        PlaneBase& cell = *planes[cellIndex];
                        const std::vector<Vec2> path = FlickPath(*scene.MainCamera(), stack.GetNode().WorldPosition(),
                                                                 cell.GetNode().WorldPosition(), speed, kStep);
                        DragAlong(mouse, *m_client, path);
                        m_client->Advance(kStep);
                        if (cell.m_tilesHolder.Get() != &stack)
                        {
                            missed.push_back(std::to_string(static_cast<int>(speed)) + " px/s, tray " +
                                             std::to_string(trayIndex) + " to cell " + std::to_string(cellIndex));
                        }
                    }
                }
            }
            EXPECT_EQ(missed, std::vector<std::string>{});
        });
}

// The window shapes the game is played in: phones in portrait at three densities and a landscape desktop.
struct WindowShape
{
    int width;
    int height;
};

std::ostream& operator<<(std::ostream& out, WindowShape shape)
{
    return out << shape.width << "x" << shape.height;
}

class PointingTest : public ClientTest, public ::testing::WithParamInterface<WindowShape>
{
protected:
    void OpenShaped()
    {
        ClientOptions options = TestOptions(m_data.Path());
        options.width = GetParam().width;
        options.height = GetParam().height;
        Open(options);
        m_mouse = std::make_unique<WindowCallbacks>(m_client->Window());
    }
    // The board is still and the first tray stack may be picked up.
    bool ReadyForADrop()
    {
        Scene& scene = GetScene();
        return TrayReady(scene) && !Game(scene).m_isGamePaused &&
               !scene.FindObjectOfType<TilesHolderChecker>()->m_isCheckingTilesHolders;
    }
    void Click(Vec2 at)
    {
        m_mouse->MoveTo(at);
        m_mouse->Press();
        m_client->Advance(kStep);
        m_mouse->Release();
        m_client->Advance(kStep);
    }
    // The cell, empty and ready for a drop. A level that has ended (the drops in board order burst stacks and
    // win it) is started afresh as a player would: the game is opened again on the unchanged store. A stack on
    // the cell is cleared with the remove item.
    PlaneBase& EmptyForADrop(int index)
    {
        GameManager* game = &Game(GetScene());
        EXPECT_TRUE(RunUntil([&] { return ReadyForADrop() || game->m_isGamePaused; }, 10));
        if (game->m_isGamePaused)
        {
            m_client.reset();
            OpenShaped();
            game = &Game(GetScene());
            EXPECT_TRUE(RunUntil([&] { return ReadyForADrop(); }, 10));
        }
        PlaneBase& cell = Cell(GetScene(), index);
        if (cell.m_state == PlaneState::Occupied)
        {
            game->SetItemRemoveNum(1);
            Click(Centre(game->m_removeButton->ScreenRect()));
            Click(ScreenOf(cell.GetNode().WorldPosition() + Vec3{0, 1.1f, 0}));
            EXPECT_TRUE(RunUntil([&] { return cell.m_state == PlaneState::Empty && ReadyForADrop(); }, 10));
        }
        return cell;
    }
    // Presses the first tray stack and drags it in straight lines on screen through the points, holding it at
    // the last.
    TilesHolder& PressAndDragThrough(const std::vector<Vec2>& points)
    {
        TilesHolder& stack = *Tray(GetScene()).front();
        m_pointer = ScreenOf(stack.GetNode().WorldPosition());
        m_mouse->MoveTo(m_pointer);
        m_mouse->Press();
        m_client->Advance(kStep);
        DragOnThrough(points);
        return stack;
    }
    // Drags the held stack on from where the pointer is.
    void DragOnThrough(const std::vector<Vec2>& points)
    {
        for (Vec2 to : points)
        {
            for (int i = 1; i <= kDragSteps; ++i)
            {
                float t = static_cast<float>(i) / kDragSteps;
                m_mouse->MoveTo({m_pointer.x + (to.x - m_pointer.x) * t, m_pointer.y + (to.y - m_pointer.y) * t});
                m_client->Advance(kStep);
            }
            m_pointer = to;
        }
        m_client->Advance(kStep);
    }
    TilesHolder& PressAndDragTo(Vec2 to) { return PressAndDragThrough({to}); }
    void ReleaseAndSettle()
    {
        m_mouse->Release();
        m_client->Advance(kStep);
    }

    // The guide hand's places, frame by frame, over one whole slide from the tray stack to the cell (the hand
    // jumps back to the stack between two slides).
    std::vector<Vec2> OneGuideSlide(const Image& hand)
    {
        auto at = [&] { return Vec2{hand.GetNode().WorldPosition().x, hand.GetNode().WorldPosition().y}; };
        auto jumpedBack = [](Vec2 from, Vec2 to) { return std::hypot(to.x - from.x, to.y - from.y) > 40; };
        std::vector<Vec2> slide;
        Vec2 last = at();
        bool started = false;
        for (int frame = 0; frame < 180; ++frame)
        {
            m_client->Advance(kStep);
            Vec2 now = at();
            if (jumpedBack(last, now))
            {
                if (started)
                {
                    return slide;
                }
                started = true;
            }
            if (started)
            {
                slide.push_back(now);
            }
            last = now;
        }
        ADD_FAILURE() << "the guide hand does not slide again and again";
        return slide;
    }

    static constexpr int kDragSteps = 16;
    std::unique_ptr<WindowCallbacks> m_mouse;
    Vec2 m_pointer;
};

TEST_P(PointingTest, EveryCellIsItsOwnTargetUnderThePointer)
{
    OpenShaped();
    ASSERT_EQ(GetScene().FindObjectOfType<PlaneManager>()->m_planes.size(), 24u);
    std::vector<int> notTargeted;
    std::vector<int> notPlaced;
    for (int i = 0; i < 24; ++i)
    {
        PlaneBase& cell = EmptyForADrop(i);
        ASSERT_EQ(cell.m_state, PlaneState::Empty) << "cell " << i;
        Vec2 centre = ScreenOf(cell.GetNode().WorldPosition());
        TilesHolder& stack = PressAndDragTo(centre);
        auto* controller = stack.GetNode().GetComponent<TileController>();
        ASSERT_NE(controller, nullptr);
        if (controller->targetPos.Get() != &cell.GetNode() ||
            cell.GetNode().GetComponent<MeshRenderer>()->material != Game(GetScene()).selectedGroundMat)
        {
            notTargeted.push_back(i);
        }
        // The lifted stack is drawn above the finger on screen, not under it.
        EXPECT_GT(ScreenOf(stack.GetNode().WorldPosition()).y, centre.y) << "cell " << i;
        ReleaseAndSettle();
        if (cell.m_tilesHolder.Get() != &stack)
        {
            notPlaced.push_back(i);
        }
    }
    EXPECT_EQ(notTargeted, std::vector<int>{});
    EXPECT_EQ(notPlaced, std::vector<int>{});
}

TEST_P(PointingTest, FollowingTheGuideHandLandsEachGuidedDropOnTheHandsCell)
{
    OpenShaped();
    Scene& scene = GetScene();
    Image& hand = *Game(scene).guideImage;
    const auto& planes = scene.FindObjectOfType<PlaneManager>()->m_planes;
    for (int drop = 0; drop < 3; ++drop)
    {
        ASSERT_TRUE(RunUntil([&] { return ReadyForADrop() && hand.GetNode().ActiveSelf(); }, 10)) << "drop " << drop;
        std::vector<Vec2> slide = OneGuideSlide(hand);
        ASSERT_GT(slide.size(), 30u);
        if (drop == 0)
        {
            // At the end of a slide, over the cell, the tip of the hand's finger is drawn on the point it stands on.
            auto atTheEnd = [&]
            {
                Vec3 p = hand.GetNode().WorldPosition();
                return std::hypot(p.x - slide.back().x, p.y - slide.back().y) < 0.5f;
            };
            ASSERT_TRUE(RunUntil(atTheEnd, 2));
            Vec3 at = hand.GetNode().WorldPosition();
            float unit = (hand.ScreenRect().y1 - hand.ScreenRect().y0) / 2;
            Picture picture = Render();
            auto white = [](Rgb c) { return std::min({c.r, c.g, c.b}) >= 250; }; // the hand, not the cells
            float tip = hand.ScreenRect().y1;
            while (tip > at.y - unit && !white(picture.At(Vec2{at.x, tip})))
            {
                tip -= 1;
            }
            EXPECT_NEAR(tip, at.y, 0.12f * unit) << "the top of the hand's finger";
        }
        // The hand's cell: the one whose screen centre the slide ends on.
        Vec2 end = slide.back();
        PlaneBase* handsCell = nullptr;
        float nearest = 1e9f;
        for (const auto& plane : planes)
        {
            Vec2 centre = ScreenOf(plane->GetNode().WorldPosition());
            float distance = std::hypot(centre.x - end.x, centre.y - end.y);
            if (distance < nearest)
            {
                nearest = distance;
                handsCell = plane.Get();
            }
        }
        ASSERT_LT(nearest, 2.0f) << "drop " << drop << ": the slide ends on a cell's screen centre";
        ASSERT_EQ(handsCell->m_state, PlaneState::Empty);

        TilesHolder& stack = *Tray(scene).front();
        m_mouse->MoveTo(slide.front());
        m_mouse->Press();
        m_client->Advance(kStep);
        for (Vec2 p : slide)
        {
            m_mouse->MoveTo(p);
            m_client->Advance(kStep);
        }
        ReleaseAndSettle();
        EXPECT_EQ(handsCell->m_tilesHolder.Get(), &stack) << "drop " << drop;
    }
}

// Turned from portrait to landscape or back while the guide hand slides, the window lays the tray out anew, and
// the hand's next slide starts from the stack where it stands now.
TEST_P(PointingTest, TheGuideHandFollowsTheTrayWhenTheWindowTurns)
{
    OpenShaped();
    Scene& scene = GetScene();
    Image& hand = *Game(scene).guideImage;
    ASSERT_TRUE(RunUntil([&] { return ReadyForADrop() && hand.GetNode().ActiveSelf(); }, 10));
    OneGuideSlide(hand);
    glfwSetWindowSize(m_client->Window(), GetParam().height, GetParam().width);
    ASSERT_TRUE(RunUntil([&] { return scene.ScreenWidth() == GetParam().height; }, 2)) << "the window turned";
    std::vector<Vec2> slide = OneGuideSlide(hand);
    ASSERT_FALSE(slide.empty());
    Vec2 stack = ScreenOf(Tray(scene).front()->GetNode().WorldPosition());
    EXPECT_LT(std::hypot(slide.front().x - stack.x, slide.front().y - stack.y), 2.0f)
        << "the slide starts at (" << slide.front().x << ", " << slide.front().y << "), the stack stands at ("
        << stack.x << ", " << stack.y << ")";
}

// A release without a target: the stack is back in its tray place in the same frame and no cell stays lit.
TEST_P(PointingTest, ReleasesWithoutATargetPutTheStackBackInTheTrayAtOnce)
{
    // The second level has a locked cell and stacks already standing.
    SqliteStore::Open((m_data.Path() / "store.sqlite").string())->SetInt("Level", 2);
    OpenShaped();
    ASSERT_TRUE(RunUntil([&] { return ReadyForADrop(); }, 10));
    Scene& scene = GetScene();
    GameManager& game = Game(scene);
    const auto& planes = scene.FindObjectOfType<PlaneManager>()->m_planes;
    auto first = [&](auto test) -> PlaneBase&
    {
        auto found = std::find_if(planes.begin(), planes.end(), [&](const Ref<PlaneBase>& p) { return test(*p); });
        EXPECT_NE(found, planes.end());
        return **found;
    };
    auto centreOf = [&](const PlaneBase& cell) { return ScreenOf(cell.GetNode().WorldPosition()); };
    PlaneBase& locked = first([](const PlaneBase& cell) { return cell.m_state == PlaneState::Locked; });
    PlaneBase& occupied = first([](const PlaneBase& cell) { return cell.m_state == PlaneState::Occupied; });

    struct Case
    {
        const char* name;
        std::vector<Vec2> path;
    };
    const Case cases[] = {
        {"off the board", {{10.0f, static_cast<float>(scene.ScreenHeight()) - 10}}},
        {"over a stack", {centreOf(occupied)}},
        {"over a locked cell", {centreOf(locked)}},
    };
    std::vector<PlaneState> states;
    for (const auto& plane : planes)
    {
        states.push_back(plane->m_state);
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TilesHolder& stack = PressAndDragThrough(c.path);
        auto* controller = stack.GetNode().GetComponent<TileController>();
        ASSERT_NE(controller, nullptr);
        EXPECT_NEAR(stack.GetNode().WorldPosition().y, TileController::kDragHeight, 1e-4f) << "lifted";
        EXPECT_FALSE(controller->targetPos);
        ReleaseAndSettle();
        EXPECT_EQ(stack.GetNode().WorldPosition(), controller->initialPos);
        EXPECT_EQ(Tray(scene).size(), 3u);
        for (std::size_t i = 0; i < planes.size(); ++i)
        {
            EXPECT_EQ(planes[i]->m_state, states[i]) << "cell " << i;
            EXPECT_EQ(planes[i]->GetNode().GetComponent<MeshRenderer>()->material, game.groundMat) << "cell " << i;
        }
    }
}

// The empty cell the stack entered last is the target, even while the stack still overlaps the one before; a
// stack that leaves its target while it still overlaps another empty cell makes that cell the target.
TEST_P(PointingTest, LeavingTheTargetOverAnotherEmptyCellHandsTheTargetToIt)
{
    OpenShaped();
    ASSERT_TRUE(RunUntil([&] { return ReadyForADrop(); }, 10));
    Scene& scene = GetScene();
    GameManager& game = Game(scene);
    const auto& planes = scene.FindObjectOfType<PlaneManager>()->m_planes;
    auto centreOf = [&](const PlaneBase& cell) { return ScreenOf(cell.GetNode().WorldPosition()); };
    auto empty = [](const PlaneBase& cell) { return cell.m_state == PlaneState::Empty; };
    // A and B side by side in a row: the grip's offset (mostly towards the camera) keeps the point between them
    // within reach of both.
    auto sideBySide = [&](const PlaneBase& cell, const Ref<PlaneBase>& n)
    { return empty(*n) && std::fabs(n->GetNode().WorldPosition().z - cell.GetNode().WorldPosition().z) < 0.1f; };
    auto hasSideNeighbour = [&](const Ref<PlaneBase>& cell)
    {
        return empty(*cell) && std::any_of(cell->m_neibors.begin(), cell->m_neibors.end(),
                                           [&](const Ref<PlaneBase>& n) { return sideBySide(*cell, n); });
    };
    auto foundA = std::find_if(planes.begin(), planes.end(), hasSideNeighbour);
    ASSERT_NE(foundA, planes.end());
    PlaneBase& a = **foundA;
    PlaneBase& b = **std::find_if(a.m_neibors.begin(), a.m_neibors.end(),
                                  [&](const Ref<PlaneBase>& n) { return sideBySide(a, n); });
    auto lit = [&](const PlaneBase& cell)
    { return cell.GetNode().GetComponent<MeshRenderer>()->material == game.selectedGroundMat; };

    TilesHolder& stack =
        PressAndDragThrough({centreOf(a), {(centreOf(a).x + centreOf(b).x) / 2, (centreOf(a).y + centreOf(b).y) / 2}});
    auto* controller = stack.GetNode().GetComponent<TileController>();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->targetPos.Get(), &b.GetNode()) << "between the cells, B was entered last";
    EXPECT_TRUE(lit(b));
    EXPECT_FALSE(lit(a));

    DragOnThrough({centreOf(a)});
    EXPECT_EQ(controller->targetPos.Get(), &a.GetNode()) << "back over A, the stack has left B";
    EXPECT_TRUE(lit(a));
    EXPECT_FALSE(lit(b));
    ReleaseAndSettle();
    EXPECT_EQ(a.m_tilesHolder.Get(), &stack);
    EXPECT_EQ(b.m_state, PlaneState::Empty);
}

INSTANTIATE_TEST_SUITE_P(WindowShapes, PointingTest,
                         ::testing::Values(WindowShape{720, 1280}, WindowShape{1080, 1920}, WindowShape{1280, 720},
                                           WindowShape{360, 640}),
                         [](const auto& info)
                         { return std::to_string(info.param.width) + "x" + std::to_string(info.param.height); });

TEST_F(ClientTest, EscapeOpensAndClosesTheSettingsOnlyWhileTheGameRuns)
{
    Open();
    Scene& scene = GetScene();
    GameManager& game = Game(scene);
    WindowCallbacks keys(m_client->Window());
    ASSERT_NE(keys.key, nullptr);

    // Over the level banner Esc opens nothing, and the level starts running when the banner ends.
    m_client->Advance(kStep);
    ASSERT_TRUE(game.targetInfoPanel->ActiveSelf());
    keys.Key(GLFW_KEY_ESCAPE);
    m_client->Advance(kStep);
    EXPECT_FALSE(game.settingsPanel->ActiveSelf());
    ASSERT_TRUE(RunUntil([&] { return TrayReady(scene); }, 5));
    EXPECT_FALSE(game.m_isGamePaused);
    EXPECT_EQ(scene.GetTime().timeScale, 1);

    keys.Key(GLFW_KEY_ESCAPE);
    m_client->Advance(kStep);
    EXPECT_TRUE(game.settingsPanel->ActiveSelf());
    EXPECT_TRUE(game.m_isGamePaused);
    RunSeconds(0.5f);
    Picture picture = Render();
    Node& card = *game.settingsPanel->FindChild("Card");
    UiElement::Rect cardRect = card.GetComponent<Image>()->ScreenRect();
    Rgb face = picture.At(static_cast<int>(cardRect.x0 + 24), static_cast<int>(Centre(cardRect).y));
    EXPECT_LT(Distance(face, ToRgb(palette::kPanelLight)), 20) << face;

    keys.Key(GLFW_KEY_ESCAPE);
    m_client->Advance(kStep);
    EXPECT_FALSE(game.settingsPanel->ActiveSelf());
    EXPECT_FALSE(game.m_isGamePaused);

    // Over a panel that paused the game, closing the settings would resume play behind it: Esc does nothing.
    game.Retry();
    RunSeconds(0.2f);
    ASSERT_TRUE(game.m_isGamePaused);
    keys.Key(GLFW_KEY_ESCAPE);
    m_client->Advance(kStep);
    EXPECT_FALSE(game.settingsPanel->ActiveSelf());
    EXPECT_TRUE(game.retryPanel->ActiveSelf());
}

// Play with keys only, through the window's key callback.
class KeyboardTest : public ClientTest
{
protected:
    void TakeKeys() { m_keys = std::make_unique<WindowCallbacks>(m_client->Window()); }
    void Key(int code, int mods = 0)
    {
        m_keys->key(m_client->Window(), code, 0, GLFW_PRESS, mods);
        m_client->Advance(kStep);
    }
    // The first tray place with a stack in it.
    TileController* LiftAStack()
    {
        for (int key : {GLFW_KEY_1, GLFW_KEY_2, GLFW_KEY_3})
        {
            Key(key);
            if (Keyboard().Lifted() != nullptr)
            {
                return Keyboard().Lifted();
            }
        }
        return nullptr;
    }
    const KeyboardPlay& Keyboard() { return m_client->Host().Controls().Keyboard(); }
    bool ReadyForADrop()
    {
        Scene& scene = GetScene();
        return TrayReady(scene) && !Game(scene).m_isGamePaused &&
               !scene.FindObjectOfType<TilesHolderChecker>()->m_isCheckingTilesHolders;
    }
    // The cell the keys carry the lifted stack over.
    PlaneBase* Over()
    {
        Vec2 at = Keyboard().Pointer();
        for (const auto& cell : GetScene().FindObjectOfType<PlaneManager>()->m_planes)
        {
            Vec2 centre = ScreenOf(cell->GetNode().WorldPosition());
            if (std::hypot(centre.x - at.x, centre.y - at.y) < 1)
            {
                return cell.Get();
            }
        }
        return nullptr;
    }
    // Arrow keys, each the one pointing most nearly at the cell on screen, until the stack is carried over it.
    bool ArrowTo(const PlaneBase& cell)
    {
        const std::pair<int, Vec2> arrows[] = {
            {GLFW_KEY_LEFT, {-1, 0}}, {GLFW_KEY_RIGHT, {1, 0}}, {GLFW_KEY_UP, {0, 1}}, {GLFW_KEY_DOWN, {0, -1}}};
        for (int press = 0; press < 16 && Over() != &cell; ++press)
        {
            Vec2 from = Keyboard().Pointer();
            Vec2 to = ScreenOf(cell.GetNode().WorldPosition());
            Vec2 d{to.x - from.x, to.y - from.y};
            auto best =
                std::max_element(std::begin(arrows), std::end(arrows),
                                 [&](const auto& a, const auto& b)
                                 { return a.second.x * d.x + a.second.y * d.y < b.second.x * d.x + b.second.y * d.y; });
            Key(best->first);
        }
        return Over() == &cell;
    }
    // The guide's cell while the guide leads, else the empty cell with most neighbours of the stack's top colour.
    PlaneBase& ChooseCell(const TilesHolder& stack)
    {
        Scene& scene = GetScene();
        if (PlaneBase* guided = scene.FindObjectOfType<TilesHolderSpawner>()->GuideTarget())
        {
            return *guided;
        }
        int colour = stack.tiles.back()->colorId;
        PlaneBase* best = nullptr;
        int bestMatches = -1;
        for (const auto& cell : scene.FindObjectOfType<PlaneManager>()->m_planes)
        {
            if (cell->m_state != PlaneState::Empty)
            {
                continue;
            }
            int matches = 0;
            for (const auto& n : cell->m_neibors)
            {
                matches += n->m_tilesHolder && n->m_tilesHolder->tiles.back()->colorId == colour ? 1 : 0;
            }
            if (matches > bestMatches)
            {
                bestMatches = matches;
                best = cell.Get();
            }
        }
        return *best;
    }
    // Tab until the named button has the focus.
    bool TabTo(const std::string& name)
    {
        for (int press = 0; press < 40; ++press)
        {
            const Selectable* focused = Keyboard().Focused();
            if (focused != nullptr && focused->GetNode().Name() == name)
            {
                return true;
            }
            Key(GLFW_KEY_TAB);
        }
        return false;
    }

    // The focus ring's two bands, dark outside light, beside the button's left edge.
    bool RingIsDrawnAround(const Selectable& button)
    {
        m_client->Advance(kStep);
        Picture picture = Render();
        UiElement::Rect rect = button.ScreenRect();
        float scale = ReferenceScale(static_cast<float>(picture.Width()), static_cast<float>(picture.Height()));
        float y = Centre(rect).y;
        Rgb light = picture.At(Vec2{rect.x0 - 8.5f * scale, y});
        Rgb dark = picture.At(Vec2{rect.x0 - 14.5f * scale, y});
        EXPECT_GT(Distance(dark, light), 120) << dark << " outside " << light;
        return IsBright(light) && Distance(dark, ToRgb(palette::kInk)) < 40;
    }

    std::unique_ptr<WindowCallbacks> m_keys;
};

// The first level, the guided one, from the first stack to the claimed reward with keys alone, in a tall and a
// wide window: a number lifts a stack, arrows carry it, the target lights as under a drag, Enter puts it down,
// Tab and Enter claim the reward.
TEST_F(KeyboardTest, KeysAloneWinTheFirstLevel)
{
    InTallAndWideWindows(
        [this](int, int)
        {
            TakeKeys();
            Scene& scene = GetScene();
            GameManager& game = Game(scene);
            int drops = 0;
            while (!game.m_rewardPanel->ActiveSelf() && drops < 40)
            {
                ASSERT_TRUE(RunUntil([&] { return ReadyForADrop() || game.m_rewardPanel->ActiveSelf(); }, 10));
                if (game.m_rewardPanel->ActiveSelf())
                {
                    break;
                }
                TileController* lifted = LiftAStack();
                ASSERT_NE(lifted, nullptr) << "drop " << drops;
                TilesHolder& stack = *lifted->GetNode().GetComponent<TilesHolder>();
                PlaneBase& cell = ChooseCell(stack);
                ASSERT_TRUE(ArrowTo(cell)) << "drop " << drops;
                EXPECT_EQ(lifted->targetPos.Get(), &cell.GetNode()) << "drop " << drops;
                EXPECT_EQ(cell.GetNode().GetComponent<MeshRenderer>()->material, game.selectedGroundMat)
                    << "the target is lit as under a drag";
                Key(GLFW_KEY_ENTER);
                m_client->Advance(kStep);
                ASSERT_EQ(cell.m_tilesHolder.Get(), &stack) << "drop " << drops;
                ++drops;
            }
            ASSERT_TRUE(RunUntil([&] { return game.m_rewardPanel->ActiveSelf(); }, 10)) << "the level is won";
            RunSeconds(1);
            ASSERT_TRUE(TabTo("ClaimButton"));
            m_client->Advance(kStep);
            EXPECT_TRUE(RingIsDrawnAround(*Keyboard().Focused()));
            Key(GLFW_KEY_ENTER);
            EXPECT_TRUE(RunUntil([&] { return game.levelNo == 2; }, 10)) << "the reward is claimed";
        });
}

TEST_F(KeyboardTest, EscPutsALiftedStackBackAndOtherwiseOpensTheSettings)
{
    Open();
    TakeKeys();
    Scene& scene = GetScene();
    GameManager& game = Game(scene);
    ASSERT_TRUE(RunUntil([&] { return ReadyForADrop(); }, 10));
    TileController* lifted = LiftAStack();
    ASSERT_NE(lifted, nullptr);
    Ref<TileController> stack = lifted;
    Key(GLFW_KEY_UP);
    Key(GLFW_KEY_UP);
    ASSERT_TRUE(stack->targetPos) << "a cell is lit under the carried stack";

    Key(GLFW_KEY_ESCAPE);
    RunSeconds(0.1f);
    EXPECT_EQ(Keyboard().Lifted(), nullptr);
    EXPECT_EQ(stack->GetNode().WorldPosition(), stack->initialPos) << "back in its tray place";
    EXPECT_EQ(Tray(scene).size(), 3u);
    for (const auto& cell : scene.FindObjectOfType<PlaneManager>()->m_planes)
    {
        EXPECT_EQ(cell->GetNode().GetComponent<MeshRenderer>()->material, game.groundMat);
    }
    EXPECT_FALSE(game.settingsPanel->ActiveSelf()) << "that Esc was the stack's";

    Key(GLFW_KEY_ESCAPE);
    ASSERT_TRUE(game.settingsPanel->ActiveSelf());
    RunSeconds(0.5f);
    // Under the open settings Tab walks every button of the panel and nothing behind it, round and back again.
    std::vector<std::string> walked;
    for (int press = 0; press < 12; ++press)
    {
        Key(GLFW_KEY_TAB);
        const Selectable* focused = Keyboard().Focused();
        ASSERT_NE(focused, nullptr);
        bool onThePanel = false;
        for (const Node* n = &focused->GetNode(); n != nullptr; n = n->Parent())
        {
            onThePanel = onThePanel || n == game.settingsPanel.Get();
        }
        EXPECT_TRUE(onThePanel) << focused->GetNode().Name();
        walked.push_back(focused->GetNode().Name());
    }
    std::vector<std::string> panelButtons;
    for (const Selectable* control : scene.FindObjectsOfType<Selectable>())
    {
        for (const Node* n = &control->GetNode(); n != nullptr; n = n->Parent())
        {
            if (n == game.settingsPanel.Get() && control->interactable)
            {
                panelButtons.push_back(control->GetNode().Name());
            }
        }
    }
    for (const std::string& name : panelButtons)
    {
        EXPECT_NE(std::find(walked.begin(), walked.end(), name), walked.end()) << name << " is never in focus";
    }
    ASSERT_TRUE(TabTo("CloseButton"));
    Key(GLFW_KEY_TAB);
    Key(GLFW_KEY_TAB, GLFW_MOD_SHIFT);
    EXPECT_EQ(Keyboard().Focused()->GetNode().Name(), "CloseButton") << "Shift+Tab walks back";
    EXPECT_TRUE(RingIsDrawnAround(*Keyboard().Focused()));
    Key(GLFW_KEY_ENTER);
    Key(GLFW_KEY_ENTER);
    EXPECT_FALSE(game.settingsPanel->ActiveSelf());
    EXPECT_FALSE(game.m_isGamePaused);
}

// Nothing on a desktop vibrates: its settings have no vibration switch, and no gap where it would be.
TEST_F(ClientTest, TheDesktopSettingsHaveNoVibrationSwitch)
{
    Open();
    GameManager& game = Game(GetScene());
    ASSERT_TRUE(m_client->Host().Controls().OpenPanel("settings"));
    RunSeconds(0.5f);
    Node& card = *game.settingsPanel->FindChild("Card");
    EXPECT_FALSE(card.FindChild("VibrateToggleRow")->ActiveSelf());
    EXPECT_EQ(card.FindChild("SoundEffectToggleRow")->LocalPosition().y,
              card.FindChild("VibrateToggleRow")->LocalPosition().y)
        << "in the vibration switch's place";
}

// The settings' "Reduce motion" switch, clicked in the window, is kept with the other settings and calms the game
// feel at once; the browser's prefers-reduced-motion does the same without the switch.
TEST_F(ClientTest, TheReduceMotionSwitchIsStoredAndTakesHold)
{
    Open();
    GameManager& game = Game(GetScene());
    ASSERT_TRUE(m_client->Host().Controls().OpenPanel("settings"));
    RunSeconds(0.5f);
    WindowCallbacks mouse(m_client->Window());
    auto* toggle =
        game.settingsPanel->FindChild("Card")->FindChild("ReducedMotionToggleRow")->FindChild("ReducedMotionToggle");
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(game.GetSettings().reducedMotionValue) << "off until asked for";
    EXPECT_FALSE(toggle->GetComponent<Toggle>()->isOn) << "the track is drawn off, as the knob stands";
    UiElement::Rect rect = toggle->GetComponent<Toggle>()->ScreenRect();
    mouse.MoveTo(Centre(rect));
    mouse.Press();
    m_client->Advance(kStep);
    mouse.Release();
    m_client->Advance(kStep);
    EXPECT_TRUE(game.GetSettings().reducedMotionValue);
    EXPECT_TRUE(m_client->Host().Store().HasKey("ReducedMotion"));
    EXPECT_TRUE(m_client->Host().Controls().ReducedMotion());

    mouse.Press();
    m_client->Advance(kStep);
    mouse.Release();
    m_client->Advance(kStep);
    EXPECT_FALSE(m_client->Host().Store().HasKey("ReducedMotion"));
    m_client->Host().Controls().SetSystemReducedMotion(true);
    m_client->Advance(kStep);
    EXPECT_TRUE(game.GetSettings().ReducedMotion()) << "the device's wish, with the switch off";
}

// Interface elements of a test canvas drawn above the game's.
struct TestCanvas
{
    explicit TestCanvas(Scene& scene) : scene(scene), root(scene.CreateNode("TestCanvas"))
    {
        root.AddComponent<Canvas>().sortOrder = 10;
    }
    Image& Panel(Node* parent, Vec2 at, Vec2 size, Color colour)
    {
        Node& node = scene.CreateNode("Panel", parent != nullptr ? parent : &root);
        node.SetLocalPosition({at.x, at.y, 0});
        Image& image = node.AddComponent<Image>();
        image.size = size;
        image.color = colour;
        image.cornerRadius = 0;
        return image;
    }
    Button& MakeButton(Vec2 at)
    {
        Image& face = Panel(nullptr, at, {220, 140}, palette::kBlue);
        Button& button = face.GetNode().AddComponent<Button>();
        button.size = face.size;
        return button;
    }

    Scene& scene;
    Node& root;
};

std::shared_ptr<Texture> SolidTexture(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    auto texture = std::make_shared<Texture>();
    texture->width = 2;
    texture->height = 2;
    for (int i = 0; i < 4; ++i)
    {
        texture->rgba.insert(texture->rgba.end(), {r, g, b, 255});
    }
    return texture;
}

float Saturation(Rgb c)
{
    int high = std::max({c.r, c.g, c.b});
    int low = std::min({c.r, c.g, c.b});
    return high > 0 ? static_cast<float>(high - low) / static_cast<float>(high) : 0.0f;
}

TEST_F(ClientTest, InterfaceDrawsPicturesClipsScrollViewsAndShowsButtonStates)
{
    Open();
    Scene& scene = GetScene();
    TestCanvas ui(scene);

    Image& picture = ui.Panel(nullptr, {-300, -300}, {200, 200}, {1, 1, 1, 1});
    picture.shape = ImageShape::Sprite;
    picture.sprite = std::make_shared<Sprite>();
    picture.sprite->texture = SolidTexture(230, 20, 20);

    Image& viewport = ui.Panel(nullptr, {200, -300}, {200, 200}, {0, 0, 0, 1});
    auto& view = viewport.GetNode().AddComponent<ScrollView>();
    view.size = viewport.size;
    Node& content = scene.CreateNode("Content", &viewport.GetNode());
    view.content = &content;
    view.contentHeight = 600;
    view.SetScrollOffset(0);
    ui.Panel(&content, {0, -300}, {200, 600}, {1, 0.85f, 0.1f, 1});

    Button& normal = ui.MakeButton({-300, 300});
    Button& pressed = ui.MakeButton({0, 300});
    Button& disabled = ui.MakeButton({300, 300});
    disabled.interactable = false;
    m_client->Advance(kStep);
    // A press that is not released yet: the button is held down.
    scene.GetInput().PointerDown(Centre(pressed.ScreenRect()));
    m_client->Advance(kStep);
    ASSERT_TRUE(pressed.IsPressed());

    Picture first = Render();
    Vec2 pictureAt = Centre(picture.ScreenRect());
    EXPECT_LT(Distance(first.At(pictureAt), {230, 20, 20}), 6) << first.At(pictureAt);

    UiElement::Rect viewRect = view.ScreenRect();
    Rgb inside = first.At(Centre(viewRect));
    Rgb below = first.At(static_cast<int>(Centre(viewRect).x), static_cast<int>(viewRect.y0 - 20));
    EXPECT_LT(Distance(inside, {255, 217, 26}), 6) << inside;
    EXPECT_GT(Distance(below, {255, 217, 26}), 80) << "the content is clipped to the viewport: " << below;

    Rgb normalFace = first.At(Centre(normal.ScreenRect()));
    Rgb pressedFace = first.At(Centre(pressed.ScreenRect()));
    Rgb disabledFace = first.At(Centre(disabled.ScreenRect()));
    EXPECT_LT(pressedFace.r + pressedFace.g + pressedFace.b, normalFace.r + normalFace.g + normalFace.b - 30)
        << "held down: darker " << pressedFace << " vs " << normalFace;
    EXPECT_LT(Saturation(disabledFace), Saturation(normalFace) * 0.5f)
        << "not interactable: greyed " << disabledFace << " vs " << normalFace;
    disabled.SetEnabled(false);
    Rgb switchedOff = Render().At(Centre(disabled.ScreenRect()));
    EXPECT_LT(Saturation(switchedOff), Saturation(normalFace) * 0.5f) << "a switched-off button is greyed too";

    // A picture whose pixels change is uploaded again, and so is a new picture.
    std::fill(picture.sprite->texture->rgba.begin(), picture.sprite->texture->rgba.end(), std::uint8_t{255});
    ++picture.sprite->texture->version;
    EXPECT_LT(Distance(Render().At(pictureAt), {255, 255, 255}), 6);
    picture.sprite->texture = SolidTexture(20, 200, 40);
    EXPECT_LT(Distance(Render().At(pictureAt), {20, 200, 40}), 6);
}

TEST_F(ClientTest, F11SwitchesToFullScreenAndBackToTheWindow)
{
    Open();
    GLFWwindow* window = m_client->Window();
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    if (monitor == nullptr)
    {
        GTEST_SKIP() << "the display has no monitor to fill";
    }
    const GLFWvidmode* mode = glfwGetVideoMode(monitor);
    WindowCallbacks keys(window);

    keys.Key(GLFW_KEY_F11);
    m_client->Advance(kStep);
    EXPECT_EQ(glfwGetWindowMonitor(window), monitor);
    m_client->Advance(kStep);
    EXPECT_EQ(GetScene().ScreenWidth(), mode->width) << "the scene follows the framebuffer";
    EXPECT_EQ(GetScene().ScreenHeight(), mode->height);

    keys.Key(GLFW_KEY_F11);
    m_client->Advance(kStep);
    m_client->Advance(kStep);
    EXPECT_EQ(glfwGetWindowMonitor(window), nullptr);
    EXPECT_EQ(GetScene().ScreenWidth(), 720);
    EXPECT_EQ(GetScene().ScreenHeight(), 1280);
}

struct WindowState
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool fullscreen = false;
};

WindowState StateOf(GLFWwindow* window)
{
    WindowState state;
    glfwGetWindowPos(window, &state.x, &state.y);
    glfwGetWindowSize(window, &state.width, &state.height);
    state.fullscreen = glfwGetWindowMonitor(window) != nullptr;
    return state;
}

} // namespace
} // namespace tessera::app::testing

// The X11 window behind a GLFW window, as GLFW's native header declares it (that header would need the
// XRandR headers, which only this needs).
extern "C" unsigned long glfwGetX11Window(GLFWwindow* window);

namespace tessera::app::testing
{
namespace
{

// What the display says of the window: its class and its icon.
std::string WindowProperties(GLFWwindow* window)
{
    std::string command = "xprop -id " + std::to_string(glfwGetX11Window(window)) + " WM_CLASS _NET_WM_ICON";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr && out.size() < 4096)
        {
            out += buffer;
        }
        pclose(pipe);
    }
    return out.substr(0, out.find('\n', out.find("_NET_WM_ICON")));
}

// Without a size asked for, a played game's window is the largest of the game's shape that the screen's work
// area holds, and the next run opens it as the player left it: its place, its size, full screen or not.
TEST_F(ClientTest, TheWindowFitsTheScreenAndOpensAsItWasLeft)
{
    ClientOptions options = TestOptions(m_data.Path());
    options.sizeGiven = false;
    Open(options);
    GLFWwindow* window = m_client->Window();
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    if (monitor == nullptr)
    {
        GTEST_SKIP() << "the display has no monitor";
    }
    int areaX = 0;
    int areaY = 0;
    int areaWidth = 0;
    int areaHeight = 0;
    glfwGetMonitorWorkarea(monitor, &areaX, &areaY, &areaWidth, &areaHeight);
    WindowState opened = StateOf(window);
    EXPECT_TRUE(opened.height == areaHeight || opened.width == areaWidth) << opened.width << "x" << opened.height;
    EXPECT_LE(opened.width, areaWidth);
    EXPECT_LE(opened.height, areaHeight);
    EXPECT_NEAR(static_cast<float>(opened.width) / static_cast<float>(opened.height), 720.0f / 1280.0f, 0.002f);

    // The class a desktop matches to the menu entry's StartupWMClass, and the game's icon.
    std::string properties = WindowProperties(window);
    EXPECT_NE(properties.find("WM_CLASS(STRING) = \"tessera\", \"org.tessera.Tessera\""), std::string::npos)
        << properties;
    EXPECT_NE(properties.find("Icon (128 x 128)"), std::string::npos) << properties;

    glfwSetWindowSize(window, 500, 900);
    glfwSetWindowPos(window, 40, 30);
    RunUntil([&] { return StateOf(window).width == 500 && StateOf(window).x == 40; }, 1);
    m_client.reset();
    Open(options);
    WindowState reopened = StateOf(m_client->Window());
    EXPECT_EQ(reopened.width, 500);
    EXPECT_EQ(reopened.height, 900);
    EXPECT_EQ(reopened.x, 40);
    EXPECT_EQ(reopened.y, 30);
    EXPECT_FALSE(reopened.fullscreen);

    WindowCallbacks keys(m_client->Window());
    keys.Key(GLFW_KEY_F11);
    m_client->Advance(kStep);
    ASSERT_TRUE(StateOf(m_client->Window()).fullscreen);
    m_client.reset();
    Open(options);
    EXPECT_TRUE(StateOf(m_client->Window()).fullscreen) << "full screen again";
    WindowCallbacks again(m_client->Window());
    again.Key(GLFW_KEY_F11);
    m_client->Advance(kStep);
    WindowState back = StateOf(m_client->Window());
    EXPECT_FALSE(back.fullscreen);
    EXPECT_EQ(back.width, 500) << "and back to the window it was";
    EXPECT_EQ(back.height, 900);
}

double ResidentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// A storm of resizes, with full screen and back every seventh, allocates frame pictures of many sizes: once
// the window has settled, the memory they took is given back.
TEST_F(ClientTest, AResizeStormGivesItsMemoryBackOnceTheWindowSettles)
{
    // A shown window, as a player resizes it, drawn and swapped every frame.
    ClientOptions options = TestOptions(m_data.Path());
    options.visible = true;
    Open(options);
    GLFWwindow* window = m_client->Window();
    WindowCallbacks keys(window);
    // Long enough for the last size to arrive from a busy display server and hold past the window's wait.
    auto settle = [&]
    {
        for (int i = 0; i < 120; ++i)
        {
            m_client->Frame(kStep);
        }
    };
    settle();
    const double before = ResidentMegabytes();
    std::mt19937 random(7);
    std::uniform_int_distribution<int> side(300, 1300);
    for (int i = 1; i <= 400; ++i)
    {
        if (i % 7 == 0)
        {
            keys.Key(GLFW_KEY_F11);
        }
        else
        {
            glfwSetWindowSize(window, side(random), side(random));
        }
        m_client->Frame(kStep);
    }
    if (glfwGetWindowMonitor(window) != nullptr)
    {
        keys.Key(GLFW_KEY_F11);
    }
    settle();
    const double after = ResidentMegabytes();
    EXPECT_LT(after - before, 5.0) << "resident memory " << before << " MB before the storm, " << after
                                   << " MB after it";
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(ClientTest, ScreenshotRunsAreRepeatable)
{
    std::vector<std::vector<std::uint8_t>> files;
    for (int run = 0; run < 2; ++run)
    {
        ClientOptions options = TestOptions(m_data.Path());
        options.mode = RunMode::Screenshot;
        options.dataDir.clear(); // a fresh game, whatever is saved
        options.seed = 0;
        options.screenshotPath = (m_data.Path() / "shots" / ("run" + std::to_string(run) + ".png")).string();
        options.screenshotAfter = 2;
        options.width = 360;
        options.height = 640;
        Open(options);
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(m_client->Run(), kExitOk);
        EXPECT_NE(::testing::internal::GetCapturedStdout().find("360x640"), std::string::npos);
        m_client.reset();
        files.push_back(ReadBytes(options.screenshotPath));
    }
    ASSERT_GT(files[0].size(), 1000u) << "a PNG was written into a folder made for it";
    EXPECT_EQ(std::string(files[0].begin() + 1, files[0].begin() + 4), "PNG");
    EXPECT_TRUE(files[0] == files[1]) << "the same picture twice";
}

TEST_F(ClientTest, BenchmarkPrintsFrameTimesAndDrawCalls)
{
    ClientOptions options = TestOptions(m_data.Path());
    options.mode = RunMode::Bench;
    options.benchFrames = 20;
    Open(options);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(m_client->Run(), kExitOk);
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("bench: 20 frames at 720x1280"), std::string::npos) << out;
    EXPECT_NE(out.find("median"), std::string::npos) << out;
    EXPECT_NE(out.find("99th percentile"), std::string::npos) << out;
    EXPECT_NE(out.find("draw calls per frame"), std::string::npos) << out;
}

// A board at rest is not drawn again, though the game steps on; anything that moves or changes on screen, and any
// input, draws again at once.
TEST_F(ClientTest, ABoardAtRestDrawsNoFramesUntilSomethingChanges)
{
    // Level 1's guide hand moves all the time.
    SqliteStore::Open((m_data.Path() / "store.sqlite").string())->SetInt("Level", 2);
    Open();
    Scene& scene = GetScene();
    auto framesDrawnOver = [&](float seconds)
    {
        const long before = m_client->FramesDrawn();
        for (int i = static_cast<int>(std::lround(seconds / kStep)); i > 0; --i)
        {
            m_client->PlayFrame(kStep);
        }
        return m_client->FramesDrawn() - before;
    };
    EXPECT_GT(framesDrawnOver(kStep), 0) << "the first frame";
    bool atRest = false;
    for (int second = 0; second < 15 && !atRest; ++second)
    {
        atRest = framesDrawnOver(1) == 0;
    }
    ASSERT_TRUE(atRest) << "the level's banner and the tray's arrival end";
    const long stepsBefore = scene.GetTime().frameCount;
    EXPECT_EQ(framesDrawnOver(3), 0);
    EXPECT_EQ(scene.GetTime().frameCount - stepsBefore, 180) << "the game keeps its steps";

    Node& label = Game(scene).levelText->GetNode();
    scene.Tweens().Scale(label, {1.2f, 1.2f, 1}, 0.5f);
    EXPECT_EQ(framesDrawnOver(kStep), 1) << "a tween draws at once";
    EXPECT_EQ(framesDrawnOver(0.5f), 29) << "every other frame of its 30";
    EXPECT_EQ(framesDrawnOver(1), 0) << "and rests when it ends";

    Game(scene).levelText->text = "Level 99";
    EXPECT_EQ(framesDrawnOver(kStep), 1) << "a changed text draws at once";
    Game(scene).bgMat->color = {0.9f, 0.2f, 0.2f, 1};
    EXPECT_EQ(framesDrawnOver(kStep), 1) << "a changed colour on the board draws at once";

    WindowCallbacks mouse(m_client->Window());
    mouse.MoveTo({5, 5});
    EXPECT_EQ(framesDrawnOver(kStep), 1) << "input draws at once";
    glfwSetWindowSize(m_client->Window(), 700, 1200);
    EXPECT_GT(framesDrawnOver(0.2f), 0) << "a resize draws again";
    EXPECT_EQ(framesDrawnOver(1), 0);
}

// Plays nothing aloud but is no silent back end either, as a sound card is not: what the game asked it is kept.
class AudibleOutput final : public RequestKeepingAudioDevice
{
public:
    int CreateSource() override { return m_requests->CreateSource(); }
    void Play(int source, std::shared_ptr<const AudioClip> clip, bool loop) override
    {
        m_requests->Play(source, std::move(clip), loop);
    }
    void Stop(int source) override { m_requests->Stop(source); }
    void SetMuted(int source, bool muted) override { m_requests->SetMuted(source, muted); }
    void SetVolume(int source, float volume) override { m_requests->SetVolume(source, volume); }
    bool IsPlaying(int source) const override { return m_requests->IsPlaying(source); }
    void Update() override {}
    bool IsSilent() const override { return false; }
};

// The window shows the game before its sound starts: the output is opened, and the sounds synthesised for it, once
// the first frame is drawn, and the music then plays from its start in the clip the game holds. With no output
// nothing is synthesised.
TEST_F(ClientTest, TheSoundStartsOnceTheFirstFrameIsDrawn)
{
    for (const bool audible : {true, false})
    {
        SCOPED_TRACE(audible ? "an output that plays" : "no output");
        m_client.reset();
        Open(TestOptions(m_data.Path()),
             [audible]() -> std::unique_ptr<AudioDevice>
             {
                 if (audible)
                 {
                     return std::make_unique<AudibleOutput>();
                 }
                 return MakeSilentAudioDevice();
             });
        auto& audio = dynamic_cast<LateAudioDevice&>(m_client->Host().Audio());
        const AudioSource& music = *m_client->Host().GetAudioManager().bgAudioSource;
        RunSeconds(0.5f);
        EXPECT_FALSE(audio.TakenOver());
        EXPECT_TRUE(music.clip->samples.empty());

        m_client->Render();
        // The sound is made on a thread of its own, which a busy machine may keep waiting: the wait is in real time.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!audio.TakenOver() && std::chrono::steady_clock::now() < deadline)
        {
            m_client->Advance(kStep);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_TRUE(audio.TakenOver()) << "the sound output took over";
        EXPECT_EQ(music.clip->samples.empty(), !audible);
        EXPECT_EQ(music.IsPlaying(), audible);
    }
}

TEST_F(ClientTest, AWonLevelIsSavedAndTrackedInTheDataFolder)
{
    ClientOptions options = TestOptions(m_data.Path());
    options.autoplay = true;
    Open(options);
    GameManager& game = Game(GetScene());
    ASSERT_TRUE(RunUntil([&] { return game.levelNo == 2; }, 90)) << "the bot wins the first level and claims";
    m_client.reset();

    EXPECT_EQ(SqliteStore::Open((m_data.Path() / "store.sqlite").string())->GetInt("Level"), 2);
    std::ifstream events(m_data.Path() / "events.jsonl");
    std::string first;
    ASSERT_TRUE(std::getline(events, first)) << "the win was tracked";
    EXPECT_NE(first.find("\"name\""), std::string::npos) << first;
}

TEST_F(ClientTest, TheBotClosesAdvertisementsAndPlaysOn)
{
    // From level 2 on: the first level is never covered by an advertisement.
    SqliteStore::Open((m_data.Path() / "store.sqlite").string())->SetInt("Level", 2);
    ClientOptions options = TestOptions(m_data.Path());
    options.autoplay = true;
    options.ads = true;
    Open(options);
    GameManager& game = Game(GetScene());
    ASSERT_TRUE(RunUntil([&] { return GetScene().Find("AdPanel") != nullptr; }, 5)) << "the app-open advertisement";
    EXPECT_TRUE(RunUntil([&] { return game.levelNo == 3; }, 120)) << "the bot closes it and wins the level";
}

TEST_F(ClientTest, AdsOnBringsTheHouseNetworksAdvertisementsIntoTheWindowFromLevelTwoOn)
{
    struct Case
    {
        bool ads;
        int level;
        bool shown;
    };
    // A newcomer's guided first level is never covered by an advertisement.
    for (const Case& c : {Case{true, 2, true}, Case{false, 2, false}, Case{true, 1, false}})
    {
        SCOPED_TRACE(std::to_string(c.level) + (c.ads ? " with ads" : " without ads"));
        std::filesystem::remove(m_data.Path() / "store.sqlite");
        SqliteStore::Open((m_data.Path() / "store.sqlite").string())->SetInt("Level", c.level);
        ClientOptions options = TestOptions(m_data.Path());
        options.ads = c.ads;
        Open(options);
        // The app-open advertisement is requested at start and arrives after the network's latency.
        bool shown = RunUntil([&] { return GetScene().Find("AdPanel") != nullptr; }, 4);
        EXPECT_EQ(shown, c.shown);
        if (shown)
        {
            Node& card = *GetScene().Find("AdPanel")->FindChild("Creative");
            UiElement::Rect r = card.GetComponent<Image>()->ScreenRect();
            Rgb top = Render().At(static_cast<int>(Centre(r).x), static_cast<int>(r.y1 - 12));
            EXPECT_LT(Distance(top, ToRgb(card.GetComponent<Image>()->gradientTop)), 30) << top;
        }
        m_client.reset();
    }
}

TEST_F(ClientTest, BrokenDesignerDataIsOneErrorNamingTheFile)
{
    std::filesystem::copy(DefaultDataFolder(), m_data.Path() / "data");
    std::ofstream(m_data.Path() / "data" / "tuning.json") << "{ \"sliderIncreaseTime\": ";
    ClientOptions options = TestOptions(m_data.Path());
    options.gameDataDir = (m_data.Path() / "data").string();
    ClientError error;
    EXPECT_EQ(Client::Create(options, error), nullptr);
    EXPECT_EQ(error.exitCode, kExitData);
    EXPECT_NE(error.message.find("tuning.json"), std::string::npos) << error.message;
    EXPECT_EQ(error.message.find('\n'), std::string::npos) << "one line";
}

// Where a write of the saved game or of the events cannot be made, the player sees it: a notice at the top of
// the window, closed by its own button (the press does not reach the board), gone once saving works again.
struct UnsavedCase
{
    std::string name;
    std::string blockedFile; // made a folder, so that it cannot be written
    bool recovers;           // the folder is removed again: the retry saves everything
};

TEST_F(ClientTest, UnsavedProgressShowsANoticeThatTheCloseButtonOrASaveTakesAway)
{
    for (const UnsavedCase& unsaved :
         {UnsavedCase{"store", "store.sqlite", false}, UnsavedCase{"events", "events.jsonl", true}})
    {
        SCOPED_TRACE(unsaved.name);
        TempFolder data;
        std::filesystem::create_directories(data.Path() / unsaved.blockedFile);
        Open(TestOptions(data.Path()));
        GameManager& game = Game(GetScene());
        // The level's start is tracked as an event and the gold is written at start.
        ASSERT_TRUE(RunUntil([&] { return m_client->Notice().IsShown(); }, 5));
        RunSeconds(0.1f);
        Node& card = *GetScene().Find("SavingNotice")->FindChild("Card");
        UiElement::Rect rect = card.GetComponent<Image>()->ScreenRect();
        Picture picture = Render();
        EXPECT_LT(
            Distance(picture.At(static_cast<int>(rect.x0 + 40), static_cast<int>(rect.y1 - 12)), ToRgb(palette::kRed)),
            40);
        EXPECT_GT(picture.Count(rect.x0, rect.y0, rect.x1, rect.y1, IsBright), 200) << "the notice's words";

        if (unsaved.recovers)
        {
            std::filesystem::remove_all(data.Path() / unsaved.blockedFile);
            EXPECT_TRUE(RunUntil([&] { return !m_client->Notice().IsShown(); }, SavingNotice::kRetrySeconds + 1));
        }
        else
        {
            WindowCallbacks mouse(m_client->Window());
            Node& close = *card.FindChild("CloseNotice");
            const int levelBefore = game.levelNo;
            mouse.MoveTo(Centre(close.GetComponent<Image>()->ScreenRect()));
            mouse.Press();
            m_client->Advance(kStep);
            mouse.Release();
            RunSeconds(0.2f);
            EXPECT_FALSE(m_client->Notice().IsShown());
            EXPECT_EQ(game.levelNo, levelBefore);
            RunSeconds(SavingNotice::kRetrySeconds + 1);
            EXPECT_FALSE(m_client->Notice().IsShown()) << "closed, it stays closed for the same failure";
        }
        m_client.reset();
    }
}

TEST_F(ClientTest, ASecondClientOnTheSameDataFolderIsRefusedWithAClearMessage)
{
    Open();
    ClientError error;
    EXPECT_EQ(Client::Create(TestOptions(m_data.Path()), error), nullptr);
    EXPECT_EQ(error.exitCode, kExitDataFolder);
    EXPECT_NE(error.message.find("already running"), std::string::npos) << error.message;
}

} // namespace
} // namespace tessera::app::testing
