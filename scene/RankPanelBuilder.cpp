/*
 * Builds two leaderboard panels that differ only in node name and title, and stores each in the
 * game manager. The row pictures are made once and handed to a row template, which the scrolling
 * list keeps for its rows and which, with another background, also makes the player's own row
 * below the list. Each panel is assembled from the inside out: card, close button, list and own
 * row come first, then the component that is bound to them all.
 */
#include "scene/RankPanelBuilder.h"

#include "Scripts/GameManager.h"
#include "Scripts/Rank/RankItem.h"
#include "Scripts/Rank/RankPanel.h"
#include "Scripts/Rank/RecyclableRankList.h"
#include "Scripts/SceneContract.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/Ui.h"
#include "scene/UiKit.h"

#include <cmath>
#include <string>
#include <vector>

namespace tessera
{

namespace
{

using namespace palette;

constexpr float kCardHeight = 1500;
// Used both to centre a row's contents and as the list's item height, so the two must stay equal.
// The 108-high background leaves a gap of 12 between neighbouring rows.
constexpr float kRowHeight = 120;
constexpr Vec2 kViewportSize{780, 1000};
// Measured from the card's centre with y pointing up: the viewport spans 590 down to -410 on a
// card spanning 750 to -750, which leaves the bottom 340 for the player's row.
constexpr float kViewportCentreY = 90;
// The title's box: centred on the card and clear of the close button in its corner.
constexpr Vec2 kTitleSize{540, 100};

// A plain picture of one colour, for row backgrounds and the avatar placeholder.
SpriteRef SolidSprite(Color color)
{
    constexpr int kSide = 4;
    auto texture = std::make_shared<Texture>();
    texture->width = kSide;
    texture->height = kSide;
    // Clamping comes first because the cast to a byte would wrap values outside 0 to 255; 0.93
    // becomes 237.
    const auto channel = [](float value) { return static_cast<std::uint8_t>(std::lround(Clamp01(value) * 255)); };
    for (int i = 0; i < kSide * kSide; ++i)
    {
        texture->rgba.insert(texture->rgba.end(),
                             {channel(color.r), channel(color.g), channel(color.b), channel(color.a)});
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = std::move(texture);
    return sprite;
}

struct RowLook
{
    SpriteRef background;
    // Gold, silver and bronze for ranks 1 to 3.
    std::vector<SpriteRef> topRanks;
    SpriteRef avatarPlaceholder;
};

Image& SpriteImage(UiKit& ui, Node& parent, const std::string& name, Vec2 position, Vec2 size, SpriteRef sprite)
{
    Image& image = ui.Panel(&parent, name, position, size, kWhite, 0);
    image.shape = ImageShape::Sprite;
    image.sprite = std::move(sprite);
    return image;
}

// One row view. Its origin is the row's top edge, since the list stacks rows downwards from the content's top.
NodeTemplate RankItemTemplate(RowLook look)
{
    // Captures the look by value, since the list keeps the template after the builder's local
    // looks are gone. The sprites themselves are shared by the rows.
    return [look](Scene& scene, Node* parent) -> Node&
    {
        UiKit ui{scene};
        Node& row = ui.Group(parent, "RankItem");
        const float middle = -kRowHeight / 2;
        Image& background = SpriteImage(ui, row, "Background", {0, middle}, {760, 108}, look.background);
        Text& rank = ui.Label(&row, "Rank", {-325, middle}, "", 52, kInk, true, {100, 100});
        // Three layers share one spot: a circle, the initial on it, and the picture on top. The
        // radius 42 is half the side of 84.
        Image& avatarBack = ui.Panel(&row, "AvatarBack", {-225, middle}, {84, 84}, kInk, 42);
        avatarBack.shape = ImageShape::Circle;
        avatarBack.raycastTarget = false;
        Text& initial = ui.Label(&avatarBack.GetNode(), "Initial", {0, 0}, "", 48, kWhite, true, {84, 84});
        Image& avatar = SpriteImage(ui, row, "Avatar", {-225, middle}, {84, 84}, look.avatarPlaceholder);
        avatar.raycastTarget = false;
        Text& name = ui.Label(&row, "Name", {-20, middle}, "", 44, kInk, false, {300, 90});
        name.align = TextAlign::Left;
        Text& score = ui.Label(&row, "Score", {270, middle}, "", 44, kInk, true, {200, 90});
        score.align = TextAlign::Right;

        auto& item = row.AddComponent<RankItem>();
        item.rankText = Bind(rank);
        item.nameText = Bind(name);
        item.scoreText = Bind(score);
        item.avatarImage = Bind(avatar);
        item.avatarBack = Bind(avatarBack);
        item.avatarInitial = Bind(initial);
        item.bgImage = Bind(background);
        item.bgs = look.topRanks;
        return row;
    };
}

Button& CloseButton(UiKit& ui, Node& card)
{
    // Spans x from 295 to 405, so it starts 25 to the right of the title box, which ends at 270.
    Button& button = ui.MakeButton(&card, "CloseButton", {350, kCardHeight / 2 - 70}, {110, 110}, kInk, "", nullptr);
    ui.IconImage(&button.GetNode(), "Icon", {0, 0}, 60, icons::kClose);
    return button;
}

RecyclableRankList& RankList(UiKit& ui, Node& card, const NodeTemplate& rowTemplate)
{
    Node& listNode = ui.Group(&card, "RankList", {0, kViewportCentreY});
    auto& scrollView = listNode.AddComponent<ScrollView>();
    scrollView.size = kViewportSize;
    Node& content = ui.Group(&listNode, "Content");
    auto& contentRect = content.AddComponent<UiElement>();
    contentRect.size = {kViewportSize.x, 0};
    // Must be set before the scroll offset, which positions this node.
    scrollView.content = &content;
    // Puts the content's top edge at the viewport's top edge.
    scrollView.SetScrollOffset(0);

    auto& list = listNode.AddComponent<RecyclableRankList>();
    list.viewport = Ref<UiElement>(scrollView);
    list.contentRoot = Bind(contentRect);
    list.itemPrefab = rowTemplate;
    list.itemHeight = kRowHeight;
    return list;
}

// Reuses the row template outside the list. The template has to add a RankItem, because the result
// is dereferenced unchecked.
RankItem& SelfRankItem(UiKit& ui, Node& card, const NodeTemplate& rowTemplate)
{
    // The viewport's bottom edge, 90 - 500 = -410. The caption is centred at -450 and the row,
    // hanging from its top edge, fills -480 to -600.
    const float top = kViewportCentreY - kViewportSize.y / 2;
    ui.Label(&card, "SelfCaption", {0, top - 40}, "Your place, by tiles burst", 40, kInk, true);
    Node& row = ui.scene.Instantiate(rowTemplate, {}, {}, &card);
    row.SetName("SelfRankItem");
    row.SetLocalPosition({0, top - 70, 0});
    return *row.GetComponent<RankItem>();
}

Node& BuildRankPanel(UiKit& ui, Node* root, const std::string& name, const std::string& title, const RowLook& look,
                     GameManager& game)
{
    Node& panelNode = ui.ModalPanel(root, name, title, kCardHeight);
    // Relies on the modal panel having made the card and its "Title" child; neither lookup is
    // checked for null.
    Node& card = *panelNode.FindChild(childNames::kCard);
    card.FindChild("Title")->GetComponent<Text>()->size = kTitleSize;
    Button& close = CloseButton(ui, card);
    RecyclableRankList& list = RankList(ui, card, RankItemTemplate(look));
    // A copy, so the pale yellow background marks only the player's row while the list keeps the
    // plain one.
    RowLook selfLook = look;
    selfLook.background = SolidSprite({1.0f, 0.93f, 0.72f, 1});
    RankItem& self = SelfRankItem(ui, card, RankItemTemplate(selfLook));

    // Added after the list, so that the list is set up before the panel fills it on their common first frame.
    auto& panel = panelNode.AddComponent<RankPanel>();
    panel.closeBtn = Bind(close);
    panel.rankList = Bind(list);
    panel.selfRankItem = Bind(self);
    panel.gameManager = Bind(game);
    return panelNode;
}

} // namespace

void BuildRankPanels(UiKit& ui, Node* root, GameManager& game)
{
    const RowLook look{
        SolidSprite(kWhite),
        {SolidSprite({0.99f, 0.80f, 0.25f, 1}), SolidSprite({0.80f, 0.82f, 0.86f, 1}),
         SolidSprite({0.84f, 0.56f, 0.34f, 1})},
        // Clear: the generated avatar under it shows until a picture arrives.
        SolidSprite({0, 0, 0, 0}),
    };
    game.m_rankPanel = BuildRankPanel(ui, root, "RankPanel", "World ranking", look, game);
    game.m_groupRankPanel = BuildRankPanel(ui, root, "GroupRankPanel", "Group ranking", look, game);
}

} // namespace tessera
