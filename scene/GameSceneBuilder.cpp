/*
 * Builds the game's node tree in code and links the components to one another.
 * BuildServiceComponents makes the advertising, audio and analytics components first;
 * BuildGameScene then takes them with the loaded GameData, creates the GameManager and fills its
 * fields while it builds the board, the tray, the interface and the cards. Cells, tiles and stacks
 * are given as templates, functions that create a new node tree at each call, so they run later
 * than the code that sets them up. What they capture must still be alive then, above all the
 * GameData, which the cell template holds by reference.
 */
#include "scene/GameSceneBuilder.h"

#include "Scripts/AdsManager.h"
#include "Scripts/AlreadyTilesSpawner.h"
#include "Scripts/AnalyticsManager.h"
#include "Scripts/AudioManager.h"
#include "Scripts/GameManager.h"
#include "Scripts/LossProgressView.h"
#include "Scripts/ObjectPositionData.h"
#include "Scripts/PlaneBase.h"
#include "Scripts/PlaneManager.h"
#include "Scripts/SceneContract.h"
#include "Scripts/ShopPanel.h"
#include "Scripts/TargetInfoPanel.h"
#include "Scripts/Tile.h"
#include "Scripts/TilesHolder.h"
#include "Scripts/TilesHolderChecker.h"
#include "Scripts/TilesHolderSpawner.h"
#include "Scripts/TilesPoolManager.h"
#include "Scripts/TipsManager.h"
#include "engine/Bound.h"
#include "engine/Camera.h"
#include "engine/Physics.h"
#include "engine/Scene.h"
#include "engine/ads/AdOverlay.h"
#include "engine/ads/AdSdk.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Ui.h"
#include "scene/RankPanelBuilder.h"
#include "scene/SoundBank.h"
#include "scene/UiKit.h"

namespace tessera
{

namespace
{

using namespace palette;

// The two materials are held as shared pointers, but the data is held by reference and its lock
// colour is read when a cell is made. The GameData must therefore outlive the last call of the
// template.
NodeTemplate CellTemplate(const GameData& data, const MaterialRef& groundMat, const MaterialRef& lockMat)
{
    return [groundMat, lockMat, &data](Scene& scene, Node* parent) -> Node&
    {
        Node& cell = scene.CreateNode("Hexa", parent);
        auto& renderer = cell.AddComponent<MeshRenderer>();
        renderer.mesh = meshes::kCell;
        renderer.material = groundMat;
        auto& trigger = cell.AddComponent<CylinderCollider>();
        // A trigger rather than a solid body, centred 3 above the cell and 10 high, against 2.4
        // for a stack's own collider.
        trigger.isTrigger = true;
        trigger.radius = 0.95f;
        trigger.height = 10;
        trigger.center = {0, 3, 0};
        auto& plane = cell.AddComponent<PlaneBase>();

        // The lock overlay: a small interface that stands over the cell on screen.
        Node& overlay = scene.CreateNode("LockOverlay", &cell);
        auto& canvas = overlay.AddComponent<Canvas>();
        canvas.anchorToParent = true;
        canvas.sortOrder = -1; // under the interface, so open panels cover the lock buttons
        // Hidden on every new cell, because the template is not told which cells are to be locked.
        overlay.SetActive(false);
        Node& button = scene.CreateNode("LockButton", &overlay);
        auto& image = button.AddComponent<Image>();
        image.size = {150, 150};
        image.shape = ImageShape::Sprite;
        image.sprite = Icon(icons::kLock);
        // The board draws the padlock on the cell, where stacks in front hide it; the button is its touch area.
        image.color = {data.lockColor.r, data.lockColor.g, data.lockColor.b, 0};
        // One material serves the lock buttons of all cells, so a value set on it shows on each of
        // them, not on a single cell.
        image.material = lockMat;
        // The touch area takes its size from the image, so a change to the image's size carries
        // over to it.
        button.AddComponent<Button>().size = image.size;
        // A tap on the lock offers a rewarded advertisement, so it carries the item buttons' video badge.
        UiKit{scene}.IconImage(&button, childNames::kVideoBadge, {50, 50}, 70, icons::kVideo, kGreen);
        plane.m_lockBtn = button;
        return cell;
    };
}

// The colour id is the index in the data's list of tile colours. It goes into the node's name and
// the Tile component, while the material that shows it comes from the caller, who has to pass a
// matching pair.
NodeTemplate TileTemplate(int colorId, const MaterialRef& material, Ref<AudioManager> audio)
{
    return [colorId, material, audio](Scene& scene, Node* parent) -> Node&
    {
        Node& node = scene.CreateNode("Tile" + std::to_string(colorId), parent);
        auto& tile = node.AddComponent<Tile>();
        tile.colorId = colorId;
        tile.m_audioManager = audio;
        auto& renderer = node.AddComponent<MeshRenderer>();
        renderer.mesh = meshes::kTile;
        renderer.material = material;
        auto& box = node.AddComponent<BoxCollider>();
        box.size = {1.7f, board::kTileSpacing, 1.7f};
        // Raised by half its height, so the box stands on the node's origin instead of being
        // centred on it; boxes of tiles set kTileSpacing apart then touch without overlapping.
        box.center = {0, board::kTileSpacing / 2, 0};
        return node;
    };
}

// Makes a stack without tiles: it gives the holder the tile templates and creates one burst token
// for it. The token layer is needed at every call, so it must exist for as long as stacks are
// made.
NodeTemplate StackTemplate(std::vector<NodeTemplate> tilesPrefabs, Ref<Node> tokenLayer, Ref<AudioManager> audio)
{
    return [tilesPrefabs, tokenLayer, audio](Scene& scene, Node* parent) -> Node&
    {
        Node& node = scene.CreateNode("Stack", parent);
        auto& holder = node.AddComponent<TilesHolder>();
        holder.tilesPrefabs = tilesPrefabs;
        holder.m_audioManager = audio;
        auto& collider = node.AddComponent<CylinderCollider>();
        collider.radius = 0.4f;
        collider.height = 2.4f;
        collider.center = {0, 1.1f, 0};
        // The burst token flies on the screen overlay, so it lives there rather than under the stack.
        Node& token = scene.CreateNode("CollectionToken", tokenLayer.Get());
        auto& image = token.AddComponent<Image>();
        image.size = {90, 90};
        image.shape = ImageShape::Sprite;
        image.sprite = Icon(icons::kStar);
        image.color = kAccent;
        // A flying token takes no presses, so a control under its path stays usable.
        image.raycastTarget = false;
        token.SetActive(false);
        // The token is not a child of the stack, so moving or hiding the stack does not carry it
        // along; this field is the link between them.
        holder.collectionObj = token;
        return node;
    };
}

// The advertisement SDK and the full-screen overlay its advertisements are shown on, above everything else.
// Both live for the whole run, like the SDK of a phone.
ads::AdSdk& BuildAdvertising(Scene& scene)
{
    auto& sdk = scene.CreateNode("AdSdk").AddComponent<ads::AdSdk>();
    UiKit ui{scene};
    Node& root = scene.CreateNode("AdOverlay");
    // Above the other canvases built here, whose orders are -1, 0, 5 and 10; a new layer has to
    // stay below 100 to keep the advertisement on top.
    root.AddComponent<Canvas>().sortOrder = 100;
    scene.DontDestroyOnLoad(root);
    auto& overlay = root.AddComponent<ads::AdOverlay>();

    // Three times the layout's 1080 by 1920 in both directions, so it still covers a screen of
    // other proportions.
    Image& shade = ui.Panel(&root, "AdPanel", {0, 0}, {1080 * 3, 1920 * 3}, {0.05f, 0.06f, 0.09f, 0.97f}, 0);
    overlay.panel = shade.GetNode();
    // The whole shade is the button, with its size taken from the panel. The card and the timer on
    // it are no raycast targets, so a press on them reaches this button.
    overlay.body = Bind(shade.GetNode().AddComponent<Button>());
    overlay.body->size = shade.size;
    Image& card = ui.Panel(&shade.GetNode(), "Creative", {0, 80}, {860, 1100}, kPanel, 56);
    card.raycastTarget = false;
    card.gradientTop = {0.25f, 0.55f, 0.92f, 1};
    ui.Label(&card.GetNode(), "AdLabel", {-330, 490}, "Ad", 44, kAccent, true, {160, 70});
    ui.IconImage(&card.GetNode(), "Logo", {0, 150}, 260, icons::kStar, kAccent);
    overlay.headline = Bind(ui.Label(&card.GetNode(), "Headline", {0, -120}, "", 76, kWhite, true, {800, 120}));
    ui.Label(&card.GetNode(), "Note", {0, -230}, "An advertisement of the house network", 40, kWhite, false, {800, 80});
    Image& timer = ui.Panel(&shade.GetNode(), "Timer", {400, 820}, {120, 120}, kShade, 60);
    timer.shape = ImageShape::Circle;
    timer.raycastTarget = false;
    overlay.countdown = Bind(ui.Label(&timer.GetNode(), "Countdown", {0, 0}, "", 60, kWhite, true, {120, 120}));
    // Stands exactly where the timer stands, with the same size. It gets no press handler here;
    // the overlay receives the button itself.
    Button& close = ui.MakeButton(&shade.GetNode(), "AdCloseButton", {400, 820}, {120, 120}, kPanelLight, "", nullptr);
    ui.IconImage(&close.GetNode(), "Icon", {0, 0}, 70, icons::kClose, kInk);
    overlay.closeButton = Bind(close);
    // Done last, when the overlay's fields have been filled.
    sdk.SetOverlay(overlay);
    return sdk;
}

AudioManager& BuildAudio(Scene& scene, SoundClips sounds)
{
    Node& audio = scene.CreateNode("AudioManager");
    scene.DontDestroyOnLoad(audio);
    // Two sources on one node keep the looping music apart from the effects, so each has its own
    // clip and settings.
    auto& effects = audio.AddComponent<AudioSource>();
    auto& music = audio.AddComponent<AudioSource>();
    auto& manager = audio.AddComponent<AudioManager>();
    manager.audioClips = ClipsBySound(std::move(sounds));
    // The clip is taken from the manager because the sounds were moved into its list just before;
    // the parameter can no longer be relied on. The list is indexed by SoundId, so it must be
    // filled by ClipsBySound first.
    music.clip = manager.audioClips[static_cast<std::size_t>(SoundId::Music)];
    music.loop = true;
    music.playOnAwake = true;
    manager.audioSource = effects;
    manager.bgAudioSource = music;
    return manager;
}

// Gives a service a node of its own that is kept when scenes are loaded. The caller sets the links
// on the component it returns.
template <typename T> T& BuildService(Scene& scene, const char* name)
{
    Node& node = scene.CreateNode(name);
    scene.DontDestroyOnLoad(node);
    return node.AddComponent<T>();
}

} // namespace

ServiceComponents BuildServiceComponents(Scene& scene, SoundClips sounds)
{
    // The links between the services are set before EndBatch closes the batch; keep new services
    // and their links between the two calls.
    scene.BeginBatch();
    ads::AdSdk& sdk = BuildAdvertising(scene);
    AudioManager& audio = BuildAudio(scene, std::move(sounds));
    auto& adsManager = BuildService<AdsManager>(scene, "AdsManager");
    adsManager.m_sdk = sdk;
    auto& analytics = BuildService<AnalyticsManager>(scene, "AnalyticsManager");
    analytics.m_sdk = sdk;
    scene.EndBatch();
    return {audio, adsManager, analytics, sdk};
}

// Relies on the checks of LoadGameData: at least one background colour and exactly three shop
// items. The GameManager comes first because the other parts are stored in its fields and the
// buttons' handlers are bound to it. Those handlers are made by the local "call", which stores a
// method with fixed arguments, so that one method can serve two buttons, as with claim and double
// claim.
void BuildGameScene(Scene& scene, const GameData& data, const ServiceComponents& services, GameEvents& events,
                    const PlatformFeatures& platform)
{
    Node& gameNode = scene.CreateNode("GameManager");
    GameManager& game = gameNode.AddComponent<GameManager>();
    // A plain pointer, also given to the TipsManager below, so the events object must outlive
    // both.
    game.m_events = &events;
    game.m_audioManager = services.audio;
    game.m_adsManager = services.ads;
    game.m_analyticsManager = services.analytics;
    // The link runs both ways. The audio node is kept across scene loads while the GameManager is
    // made anew, so each build has to point the audio at its own.
    services.audio->m_gameManager = game;
    UiKit ui{scene};

    // Camera and the ground under the board.
    Node& cameraNode = scene.CreateNode("Main Camera");
    // From a height of 23, a line tilted 58 degrees down meets the ground about 14.4 away. The
    // camera stands 13.5 from the origin along z, so as placed here it looks at a point close to
    // the origin.
    cameraNode.SetLocalPosition({0, 23, 13.5f});
    cameraNode.SetLocalEulerAngles({-58, 0, 0});
    cameraNode.AddComponent<Camera>().fieldOfView = 50;

    // front() needs a list with an entry, which LoadTuning ensures. The ground and the game share
    // this one material, so a new colour set through game.bgMat shows on the ground.
    auto bgMat = std::make_shared<Material>("Background", data.bgColors.front());
    game.bgMat = bgMat;
    Node& ground = scene.CreateNode("Ground");
    auto& groundRenderer = ground.AddComponent<MeshRenderer>();
    groundRenderer.mesh = meshes::kGround;
    groundRenderer.material = bgMat;
    game.groundMat = std::make_shared<Material>("Ground", data.groundColor);
    game.selectedGroundMat = std::make_shared<Material>("SelectedGround", data.selectedGroundColor);
    auto lockMat = std::make_shared<Material>("Lock", data.lockColor);
    lockMat->SetFloat(materialFloats::kProgress, 0);

    // Pools.
    Node& holdersPool = scene.CreateNode("TilesHolderPool");
    Node& tilesPool = scene.CreateNode("TilesPool");
    tilesPool.AddComponent<TilesPoolManager>();
    // The game, the tray spawner and the spawner of pre-placed stacks are all handed this same
    // node.
    Node& destroyPool = scene.CreateNode("TilesHolderDestroyPool");
    game.m_holdersPool = holdersPool;
    game.m_pool = tilesPool;
    game.m_destroyPool = destroyPool;

    // The interface canvas; the token layer draws above it.
    Node& canvasNode = scene.CreateNode("Canvas");
    canvasNode.AddComponent<Canvas>().sortOrder = 0;
    // Tokens, the coin and the guide hand are placed in screen pixels, above everything else.
    Node& tokenLayer = scene.CreateNode("TokenLayer");
    auto& tokenCanvas = tokenLayer.AddComponent<Canvas>();
    tokenCanvas.sortOrder = 5;
    // Positions on this canvas count from a corner, while those on the main canvas count from the
    // middle. A position cannot be carried from one to the other without converting it.
    tokenCanvas.originAtCorner = true;
    Node* root = &canvasNode;

    // Board.
    Node& board = scene.CreateNode("Board");
    auto& layout = board.AddComponent<ObjectPositionData>();
    for (Vec3 cell : data.cells)
    {
        layout.childrenPositions.push_back({cell});
    }
    auto& planes = board.AddComponent<PlaneManager>();
    // The template copies the material pointers, so game.groundMat must have been set before this
    // line.
    planes.planePrefab = CellTemplate(data, game.groundMat, lockMat);
    for (const LockRow& row : data.lockRows)
    {
        PlaneManager::LockCellData cellData{row.level, {}};
        for (const LockOrder& order : row.levels)
        {
            // Passed by position, and the three values are whole numbers: two swapped by mistake
            // would still compile.
            cellData.levels.push_back({order.num, order.maxNum, order.level});
        }
        planes.lockCellDatas.push_back(cellData);
    }

    // Stack templates.
    std::vector<NodeTemplate> tilePrefabs;
    // The index is the tile's colour id, part of its material's name and its symbol at once.
    // Reordering the colours in tuning.json therefore changes which colour goes with which symbol.
    for (std::size_t i = 0; i < data.tileColors.size(); ++i)
    {
        auto material = std::make_shared<Material>("Tile" + std::to_string(i), data.tileColors[i]);
        material->SetFloat(materialFloats::kSymbol, static_cast<float>(i));
        tilePrefabs.push_back(TileTemplate(static_cast<int>(i), material, services.audio));
    }
    // The tray and the pre-placed stacks get the same template, so a stack is built alike wherever
    // it comes from.
    NodeTemplate stackPrefab = StackTemplate(tilePrefabs, Ref<Node>(tokenLayer), services.audio);

    scene.CreateNode("TilesHolderChecker").AddComponent<TilesHolderChecker>();
    Node& trayNode = scene.CreateNode("TilesHolderSpawner");
    auto& tray = trayNode.AddComponent<TilesHolderSpawner>();
    tray.tilesHolderPrefab = stackPrefab;
    tray.guidedCell = data.guidedCell;
    tray.slideDistance = data.traySlide;
    tray.m_holderDestroyPool = destroyPool;
    tray.m_audioManager = services.audio;
    tray.m_analyticsManager = services.analytics;
    for (std::size_t i = 0; i < data.trayPlaces.size(); ++i)
    {
        Node& point = scene.CreateNode("SpawnPoint" + std::to_string(i), &trayNode);
        // The point stands beside the final place, shifted in x by the slide. A place at x 2 with
        // a slide of 10 gets its point at 12, and slideDistance holds the same 10, so point and
        // distance together give the place back.
        point.SetLocalPosition(data.trayPlaces[i] + Vec3{data.traySlide, 0, 0});
        tray.spawnPoints.emplace_back(point);
    }
    auto& preplaced = scene.CreateNode("AlreadyTilesSpawner").AddComponent<AlreadyTilesSpawner>();
    preplaced.tileHolderPrefab = stackPrefab;
    // The same cell the tray received above; the two must agree, or the guide would lead to
    // another place than the pre-placed stack's.
    preplaced.guidedCell = data.guidedCell;
    preplaced.m_holderPool = holdersPool;
    preplaced.m_holderDestroyPool = destroyPool;

    // A control's press calls the controller while it lives.
    auto call = [&game](auto method, auto... args)
    { return Bound(game, [method, args...](GameManager& target) { std::invoke(method, target, args...); }); };

    // Top bar: settings, level, progress, gold.
    Node& top = ui.Group(root, childNames::kTopBar, {0, 820});
    Button& settingsButton = ui.MakeButton(&top, "SettingsButton", {-440, 40}, {130, 130}, kPanel, "",
                                           call(&GameManager::onSettingsButtonClicked));
    ui.IconImage(&settingsButton.GetNode(), "Gear", {0, 0}, 80, icons::kGear);
    game.levelText = Bind(ui.Label(&top, "LevelText", {0, 70}, "Level 1", 72, kWhite, true));
    Node& bar = ui.Group(&top, "ProgressBar", {0, -40});
    auto& slider = bar.AddComponent<Slider>();
    slider.size = {600, 56}; // clear of the shop button at its right end
    slider.fillColor = kAccent;
    slider.backColor = {0, 0, 0, 0.35f};
    game.slider = Bind(slider);
    game.sliderValueText = Bind(ui.Label(&bar, "ValueText", {-210, 0}, "0", 40, kWhite, true, {200, 56}));
    game.maxValueText = Bind(ui.Label(&bar, "MaxValueText", {210, 0}, "30", 40, kWhite, true, {200, 56}));
    // An empty group without an image: it marks a spot at the bar's middle and draws nothing.
    Node& collect = ui.Group(&bar, "CollectTarget", {0, 0});
    game.collectTarget = collect;
    Image& goldPill = ui.Panel(&top, "Gold", {400, 40}, {240, 100}, kPanel, 50);
    goldPill.raycastTarget = false;
    ui.IconImage(&goldPill.GetNode(), "Coin", {-80, 0}, 70, icons::kCoin, kAccent);
    game.m_goldText = Bind(ui.Label(&goldPill.GetNode(), "GoldText", {30, 0}, "0", 48, kWhite, true, {150, 80}));
    game.m_coinDestination = goldPill.GetNode();

    // Items along the bottom, each with its count label and its video badge.
    Node& items = ui.Group(root, childNames::kItemBar, {0, -830});
    // Builds one item button and writes its count label and video badge into the two references,
    // which are the game's own fields. Count and badge share the spot {70, 70}, so they cover one
    // another when both are active.
    auto itemButton = [&](const std::string& name, float x, IconId icon, std::function<void()> onClick,
                          Ref<Text>& label, Ref<Image>& badge) -> Button&
    {
        Button& button = ui.MakeButton(&items, name, {x, 0}, {190, 190}, kPanelLight, "", std::move(onClick));
        ui.IconImage(&button.GetNode(), "Icon", {0, 0}, 120, icon, kInk);
        // The count label is its own node (a red disc with the number), and so is the video badge.
        Image& countBack = ui.Panel(&button.GetNode(), "Count", {70, 70}, {70, 70}, kRed, 35);
        countBack.raycastTarget = false;
        countBack.shape = ImageShape::Circle;
        // The number sits on the disc's own node, so hiding the label's node hides the disc as
        // well.
        auto& count = countBack.GetNode().AddComponent<Text>();
        count.text = "0";
        count.fontSize = 40;
        count.bold = true;
        count.size = {70, 70};
        label = Bind(count);
        Image& video = ui.IconImage(&button.GetNode(), childNames::kVideoBadge, {70, 70}, 76, icons::kVideo, kGreen);
        badge = Bind(video);
        return button;
    };
    // Gets no press handler here, unlike its two neighbours; the game holds the button through
    // this field.
    game.m_removeButton =
        Bind(itemButton("RemoveButton", -300, icons::kRemove, nullptr, game.m_removeText, game.m_removeVideoImage));
    game.m_exchangeButton =
        Bind(itemButton("ExchangeButton", 0, icons::kExchange, call(&GameManager::OnItemExchangeClicked),
                        game.m_exchangeText, game.m_exchangeVideoImage));
    game.m_respawnButton =
        Bind(itemButton("RespawnButton", 300, icons::kRespawn, call(&GameManager::OnItemRespawnClicked),
                        game.m_respawnText, game.m_respawnVideoImage));
    // Tips and feedback.
    Node& tipsNode = scene.CreateNode("TipsManager");
    auto& tips = tipsNode.AddComponent<TipsManager>();
    tips.m_events = &events;
    tips.countdownDuration = data.countdownDuration;
    tips.tipDisplayDuration = data.tipDisplayDuration;
    // Makes one hidden bubble per text, all at the same place, so they are meant to be shown one
    // at a time. The order of the file is kept, and with it the rule that the last tip is for
    // boards with locked cells.
    for (std::size_t i = 0; i < data.tips.size(); ++i)
    {
        Image& tip = ui.Panel(root, "Tip" + std::to_string(i), {0, -600}, {900, 130}, kShade, 65);
        tip.raycastTarget = false;
        ui.Label(&tip.GetNode(), "Text", {0, 0}, data.tips[i], 46, kWhite, false, {860, 110});
        tip.GetNode().SetActive(false);
        tips.tips.emplace_back(tip.GetNode());
    }
    // Makes a hidden banner that lets presses through, and returns the panel's node, so that
    // showing it brings its text along.
    auto banner = [&](const std::string& name, Vec2 at, const std::string& text, Color color) -> Node&
    {
        Image& panel = ui.Panel(root, name, at, {760, 140}, color, 70);
        panel.raycastTarget = false;
        ui.Label(&panel.GetNode(), "Text", {0, 0}, text, 64, kWhite, true, {740, 120});
        panel.GetNode().SetActive(false);
        return panel.GetNode();
    };
    // Below the tray, so that it never hides the stacks that just burst.
    tips.m_comboImage = banner("ComboImage", {0, -560}, data.comboText, {0.93f, 0.45f, 0.20f, 0.95f});
    tips.m_oneEmptyTileTip = banner("OneEmptyTileTip", {0, 300}, data.oneEmptyTipText, {0.85f, 0.28f, 0.28f, 0.95f});
    game.m_removeTip = banner("RemoveTip", {0, -600}, data.removeTipText, {0.20f, 0.45f, 0.85f, 0.95f});
    game.m_noLockTip = banner("NoLockTip", {0, -600}, data.noLockTipText, kShade);

    // The guide of the first level.
    // Its one bubble teaches what the first drop shows at once: the stack merges and bursts.
    Image& guidePanel = ui.Panel(root, "GuidePanel", {0, -470}, {860, 170}, kShade, 60);
    guidePanel.raycastTarget = false;
    ui.Label(&guidePanel.GetNode(), "Text", {0, 35}, "Drag the stack next to the same colour", 46, kWhite, true,
             {820, 70});
    ui.Label(&guidePanel.GetNode(), "Burst", {0, -38}, "Ten tiles of one colour burst into points", 40, kWhite, false,
             {820, 60});
    guidePanel.GetNode().SetActive(false);
    game.guidePanel = guidePanel.GetNode();
    // These share the tips' part of the screen. The guide reaches down to -470 - 85 = -555 while a
    // tip reaches up to -600 + 65 = -535, and the two banners have the tips' own centre. The list
    // is filled here because the three nodes must exist first.
    tips.otherBubbles = {game.guidePanel, game.m_removeTip, game.m_noLockTip};
    Image& hand = ui.IconImage(&tokenLayer, "GuideHand", {0, 0}, 110, icons::kGuideHand);
    // The tip of the drawn hand's finger stands on the guide's path: the player presses and lets go where it points.
    hand.pivot = icons::kGuideHandFingertip;
    hand.GetNode().SetActive(false);
    game.guideImage = Bind(hand);

    // Level-target banner.
    Node& bannerRoot = ui.Group(root, "TargetInfoPanel");
    auto& targetInfo = bannerRoot.AddComponent<TargetInfoPanel>();
    Image& bannerBack = ui.Panel(&bannerRoot, "Banner", {0, 0}, {820, 300}, kPanel, 60);
    bannerBack.raycastTarget = false;
    ui.Label(&bannerBack.GetNode(), "Title", {0, 70}, "Target", 56, kAccent, true);
    targetInfo.targetInfoPanel = bannerBack.GetNode();
    targetInfo.targetInfoText =
        Bind(ui.Label(&bannerBack.GetNode(), "Value", {0, -30}, "30", 110, kWhite, true, {760, 140}));
    game.targetInfoPanel = bannerRoot;

    // Cards lie above the token layer: the guide hand and flying tokens never show through an open card.
    Node& panelLayer = scene.CreateNode("PanelLayer");
    panelLayer.AddComponent<Canvas>().sortOrder = 10;
    auto panel = [&](const std::string& name, const std::string& title, float cardHeight) -> Node&
    { return ui.ModalPanel(&panelLayer, name, title, cardHeight); };
    // Controls belong on the card inside a panel, not on the panel node. The result is used
    // directly, so the panel must have a child of this name.
    auto card = [](Node& panelNode) { return panelNode.FindChild(childNames::kCard); };
    // A video badge at the left of a button, with the caption moved right so that the badge never covers it.
    auto videoBadge = [&ui](Button& button, float x)
    {
        ui.IconImage(&button.GetNode(), childNames::kVideoBadge, {x, 0}, 70, icons::kVideo);
        // Finds the caption through the button's Text, so this suits buttons made with a caption
        // and not the ones that carry only an icon.
        button.GetNode().GetComponentInChildren<Text>(true)->GetNode().SetLocalPosition({40, 0, 0});
    };

    Node& reward = panel("RewardPanel", "Level complete!", 720);
    ui.IconImage(card(reward), "Coin", {-90, 90}, 120, icons::kCoin, kAccent);
    game.m_rewardText = Bind(ui.Label(card(reward), "RewardText", {60, 90}, "x30", 84, kInk, true, {300, 120}));
    // This button and the next call the same method; the flag stored with the handler tells the
    // plain claim from the double one.
    ui.MakeButton(card(reward), "ClaimButton", {0, -80}, {520, 130}, kGreen, "Claim",
                  call(&GameManager::OnRewardClaimClicked, false));
    Button& doubleClaim = ui.MakeButton(card(reward), "DoubleClaimButton", {0, -240}, {520, 130}, kBlue, "Claim x2",
                                        call(&GameManager::OnRewardClaimClicked, true));
    videoBadge(doubleClaim, -200);
    game.m_rewardPanel = reward;
    // On the token layer, which counts from a corner, {540, 960} is the middle of the 1080 by 1920
    // layout. The layer's order of 5 puts the coin under any open card.
    Image& coin = ui.IconImage(&tokenLayer, "RewardCoin", {540, 960}, 110, icons::kCoin, kAccent);
    coin.GetNode().SetActive(false);
    game.m_rewardCoin = coin.GetNode();

    Node& winNode = panel("WinPanel", "Well done!", 760);
    ui.IconImage(card(winNode), "Trophy", {0, 110}, 170, icons::kTrophy, kAccent);
    ui.MakeButton(card(winNode), "NextButton", {0, -110}, {520, 130}, kGreen, "Next level", call(&GameManager::Next));
    // The great start: one item of each kind and the next level begins afresh, for a rewarded advertisement.
    Button& greatStart = ui.MakeButton(card(winNode), "GreatStartButton", {0, -270}, {520, 130}, kBlue, "Great start",
                                       call(&GameManager::OnGreatStartButtonClicked));
    videoBadge(greatStart, -200);
    game.winPanel = winNode;

    Node& retry = panel("RetryPanel", "No room left", 720);
    // How close the level came: the progress bar as it stood, with its figures.
    auto& lossView = card(retry)->AddComponent<LossProgressView>();
    lossView.progressText = Bind(ui.Label(card(retry), "LossProgressText", {0, 175}, "", 48, kInk, true, {700, 70}));
    Node& lossBar = ui.Group(card(retry), "LossProgressBar", {0, 105});
    auto& lossSlider = lossBar.AddComponent<Slider>();
    lossSlider.size = {600, 44};
    lossSlider.fillColor = kAccent;
    lossSlider.backColor = {0, 0, 0, 0.15f};
    lossView.progressBar = Bind(lossSlider);
    Button& revive = ui.MakeButton(card(retry), "ReviveButton", {0, -30}, {560, 130}, kBlue, "Revive",
                                   call(&GameManager::OnReviveButtonClicked));
    videoBadge(revive, -220);
    game.m_revivalButton = Bind(revive);
    ui.MakeButton(card(retry), "ReloadButton", {0, -195}, {560, 130}, kRed, "Try again", call(&GameManager::Reload));
    // Starts at a tenth of its width and height; whatever opens the card has to scale it up, or it
    // stays tiny.
    retry.SetLocalScale({0.1f, 0.1f, 1});
    game.retryPanel = retry;

    Node& settings = panel("SettingsPanel", "Settings", 1180);
    // The switches, top to bottom, one under the other; the vibration switch only where something can vibrate
    // (it is built all the same, hidden, so that the setting keeps its switch).
    float switchY = 330;
    // Each shown switch moves the next one 150 down, because switchY is captured by reference.
    // With vibration the rows stand at 330, 180, 30 and -120. Without it the hidden switch is
    // built at 180 and does not advance, so the sound effects take 180 and the rows close up to
    // 330, 180 and 30.
    auto settingSwitch = [&](const char* name, const char* caption, auto method, bool shown = true) -> Toggle&
    {
        Toggle& toggle = ui.MakeSwitch(card(settings), name, {0, switchY}, caption, call(method));
        // Acts on the toggle's parent rather than the toggle, so that what stands with it under
        // that parent is hidden too.
        toggle.GetNode().Parent()->SetActive(shown);
        switchY -= shown ? 150 : 0;
        return toggle;
    };
    game.soundToggle = Bind(settingSwitch("SoundToggle", "Music", &GameManager::SoundToggle));
    game.vibrateToggle =
        Bind(settingSwitch("VibrateToggle", "Vibration", &GameManager::VibrateToggle, platform.vibration));
    game.soundEffectToggle = Bind(settingSwitch("SoundEffectToggle", "Sound effects", &GameManager::SoundEffectToggle));
    game.reducedMotionToggle =
        Bind(settingSwitch("ReducedMotionToggle", "Reduce motion", &GameManager::ReducedMotionToggle));
    ui.MakeButton(card(settings), "CloseButton", {0, -300}, {520, 120}, kGreen, "Resume",
                  call(&GameManager::onCloseSettingsButtonClicked));
    // Erasing every stored key asks first; the question lies on top of the button that opens it.
    Ref<Node> confirm(ui.Group(card(settings), childNames::kResetConfirm, {0, -450}));
    ui.MakeButton(card(settings), "ResetButton", {0, -450}, {520, 110}, {0.55f, 0.58f, 0.66f, 1}, "Reset progress",
                  [confirm] { confirm->SetActive(true); });
    // The reset button was added after the question and would lie over it; the last index puts the
    // question back on top. A control added to this card later has to come before this line or it
    // would take that place.
    confirm->SetSiblingIndex(card(settings)->ChildCount() - 1);
    Image& confirmBack = ui.Panel(confirm.Get(), "Back", {0, 0}, {800, 150}, kRed, 40);
    ui.Label(&confirmBack.GetNode(), "Question", {-185, 0}, "Erase all progress?", 44, kWhite, true, {390, 100});
    ui.MakeButton(&confirmBack.GetNode(), "Yes", {130, 0}, {140, 100}, kInk, "Yes", call(&GameManager::Home));
    ui.MakeButton(&confirmBack.GetNode(), "No", {300, 0}, {140, 100}, kInk, "No",
                  [confirm] { confirm->SetActive(false); });
    // Hidden once its contents are in place, so a press on the reset button is needed to reach
    // "Yes".
    confirm->SetActive(false);
    game.settingsPanel = settings;

    Node& shop = panel("ShopPanel", "Shop", 1000);
    auto& shopView = shop.AddComponent<ShopPanel>();
    shopView.buyColor = kGreen;
    shopView.dimmedColor = {0.62f, 0.65f, 0.70f, 1};
    const IconId shopIcons[] = {icons::kRemove, icons::kExchange, icons::kRespawn};
    // The index ties a row together: its icon, its text, its height on the card and the item that
    // is bought. The rows stand at 230, 30 and -170. The list is read without a size check because
    // LoadTuning accepts exactly three items.
    for (int i = 0; i < 3; ++i)
    {
        float y = 230 - 200.0f * static_cast<float>(i);
        const ShopItemText& item = data.shopItems[static_cast<std::size_t>(i)];
        Image& tile =
            ui.Panel(card(shop), "ItemTile" + std::to_string(i), {-335, y}, {130, 130}, {0.88f, 0.87f, 0.84f, 1}, 36);
        tile.raycastTarget = false;
        ui.IconImage(&tile.GetNode(), "ItemIcon", {0, 0}, 90, shopIcons[i], kInk);
        Text& name =
            ui.Label(card(shop), "ItemName" + std::to_string(i), {-25, y + 32}, item.name, 50, kInk, true, {410, 64});
        name.align = TextAlign::Left;
        Text& about = ui.Label(card(shop), "ItemText" + std::to_string(i), {-25, y - 30}, item.description, 32,
                               {0.36f, 0.38f, 0.45f, 1}, false, {410, 56});
        about.align = TextAlign::Left;
        // A press has two listeners: the panel's OnBuyPressed, registered first, and then the
        // purchase with this row's index.
        Button& buy = ui.MakeButton(card(shop), "Buy" + std::to_string(i), {305, y}, {170, 110}, kGreen, "",
                                    Bound(shopView, &ShopPanel::OnBuyPressed));
        buy.AddListener(call(&GameManager::OnPurchaseButtonClicked, i));
        ui.IconImage(&buy.GetNode(), "Coin", {-48, 0}, 52, icons::kCoin, kAccent);
        // The figure comes from the game's own price constant, so label and charge share one
        // source. The cast drops any fraction, and the text is written once, when the scene is
        // built.
        ui.Label(&buy.GetNode(), "Price", {26, 0}, std::to_string(static_cast<int>(GameManager::kItemPrice)), 42,
                 kWhite, true, {84, 80});
        // Added in row order, so position i belongs to item i, as with the purchase index.
        shopView.buyImages.push_back(Bind(*buy.GetNode().GetComponent<Image>()));
    }
    // Fits the gap between the rows and the close button: the last buy button ends at -225, the
    // message spans -265 to -355, and the close button starts at -365. A taller message or a
    // fourth row would need a new layout.
    Image& notEnough = ui.Panel(card(shop), "NotEnoughGold", {0, -310}, {700, 90}, kRed, 45);
    notEnough.raycastTarget = false;
    ui.Label(&notEnough.GetNode(), "Text", {0, 0}, data.notEnoughGoldText, 42, kWhite, true, {660, 80});
    notEnough.GetNode().SetActive(false);
    shopView.notEnoughGoldMessage = notEnough.GetNode();
    ui.MakeButton(card(shop), "CloseShop", {0, -420}, {400, 110}, kInk, "Close",
                  call(&GameManager::OnShopButtonClicked, false));
    game.m_shopPanel = shop;
    // Opens the shop with the method that closes it, told apart by the flag. Its left edge is at
    // 400 - 80 = 320, and the progress bar ends at 300, which leaves 20 between them.
    ui.MakeButton(&top, "ShopButton", {400, -70}, {160, 80}, kPanel, "Shop",
                  call(&GameManager::OnShopButtonClicked, true));

    Node& collectPanel = panel("CollectPanel", "Thanks for coming back!", 600);
    game.m_collectButton =
        Bind(ui.MakeButton(card(collectPanel), "CollectButton", {0, -120}, {520, 130}, kGreen, "Collect", nullptr));
    game.m_collectPanel = collectPanel;
    // The rank cards go on the same panel layer, so they too cover the guide hand and the flying
    // tokens.
    BuildRankPanels(ui, &panelLayer, game);
    Button& rankButton =
        ui.MakeButton(&top, "RankButton", {-440, -110}, {110, 110}, kPanel, "", call(&GameManager::ShowRankPanel));
    ui.IconImage(&rankButton.GetNode(), "Trophy", {0, 0}, 70, icons::kTrophy, kAccent);
    Button& groupRankButton = ui.MakeButton(&top, "GroupRankButton", {-440, -240}, {110, 110}, kPanel, "",
                                            call(&GameManager::OnGroupRankButtonClicked));
    ui.IconImage(&groupRankButton.GetNode(), "Star", {0, 0}, 70, icons::kStar, kAccent);

    // The two pairs receive the same two icons, so a change of icon has to be made in both.
    game.vedioSprite = Icon(icons::kVideo);
    game.shareSprite = Icon(icons::kShare);
    game.revivalSprite = Icon(icons::kVideo);
    game.revivalShareSprite = Icon(icons::kShare);
    game.sliderIncreaseTime = data.sliderIncreaseTime;
    game.difficulty = data.difficulty;
    // The ground was given the first entry of this list above, so the material starts out matching
    // index 0.
    game.bgColors = data.bgColors;
}

} // namespace tessera
