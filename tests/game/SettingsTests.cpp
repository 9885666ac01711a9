/*
 * Checks that the settings switches, the pause and the stored progress agree between the panel,
 * the audio device and the key-value store. Most tests use GameFixture; the restart test builds a
 * Session on a store file and opens that file three times in turn. The tap and audio helpers are
 * templates that rely only on the members scene, driver and audio, which both kinds of game offer
 * under the same names.
 */
#include "GameFixture.h"
#include "engine/store/SqliteStore.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

using namespace tessera;
using tessera::testing::GameFixture;

namespace
{

// Local x of a switch's knob at its two ends; a knob strictly between them is still sliding.
constexpr float kOn = -44.0f;
constexpr float kOff = -95.0f;

// The real game on any store, as the program runs it on the player's store file (which the test keeps).
struct Session
{
    // The shared pointer is made from an empty owner and the address of the store, so it points at
    // the store without owning it and never deletes it. The caller's store must therefore outlive
    // the session.
    explicit Session(KeyValueStore& store)
        : host(GameServices{std::shared_ptr<KeyValueStore>(std::shared_ptr<void>(), &store)}, 1,
               LoadGameData(DefaultDataFolder())),
          scene(host.GetScene()), driver(host.Driver()), audio(&host.Audio())
    {
    }

    GameManager& Game() const { return host.Game(); }

    // Comes first because the members below are initialized from it, and it is destroyed after
    // them.
    GameHost host;
    Scene& scene;
    HeadlessDriver& driver;
    // A pointer although the host gives a reference, so that the helpers can write f.audio-> for
    // both kinds of game.
    AudioDevice* audio;
};

// A folder of its own for the store file, removed afterwards.
struct TempFolder
{
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tessera-settings-XXXXXX").string();
        // Replaces the six X characters in place with a unique ending, hence the writable buffer,
        // and creates the folder.
        path = mkdtemp(pattern.data());
    }
    ~TempFolder() { std::filesystem::remove_all(path); }

    std::filesystem::path path;
};

template <typename Game> void Tap(Game& f, const Node& control)
{
    Vec3 p = control.WorldPosition();
    // Press and release fall on the same point, so this is a tap and not a drag. The frame stepped
    // afterwards lets the game act on it before the caller looks.
    f.scene.GetInput().PointerDown({p.x, p.y});
    f.scene.GetInput().PointerUp({p.x, p.y});
    f.driver.StepFrames(1);
}

template <typename Game> void Tap(Game& f, const std::string& control)
{
    Node* node = f.scene.Find(control);
    ASSERT_NE(node, nullptr) << control;
    Tap(f, *node);
}

template <typename Game> int MusicSource(const Game& f)
{
    // Takes the first looping source among 1 to 8 to be the music; 0 stands for none, as the
    // search begins at 1.
    for (int source = 1; source <= 8; ++source)
    {
        if (f.audio->IsLooping(source))
        {
            return source;
        }
    }
    return 0;
}

template <typename Game> int EffectPlays(const Game& f)
{
    int plays = 0;
    for (int source = 1; source <= 8; ++source)
    {
        // Looping sources add nothing, so the sum holds the effects alone and the music does not
        // disturb it.
        plays += f.audio->IsLooping(source) ? 0 : f.audio->PlayCount(source);
    }
    return plays;
}

float KnobX(const Toggle& toggle)
{
    return toggle.GetNode().FindChild("SwitchHandle")->LocalPosition().x;
}

// One settings switch: its toggle, the controller's flag and the key that stands for "off".
struct Switch
{
    // Pointers to members name the toggle and flag without tying the table to one game, so every
    // session can be tested with the same rows.
    Ref<Toggle> GameManager::*toggle;
    bool Settings::*value;
    const char* key;
};

const Switch kSwitches[] = {
    {&GameManager::soundToggle, &Settings::soundToggleValue, "Sound"},
    {&GameManager::vibrateToggle, &Settings::vibrateToggleValue, "Vibrate"},
    {&GameManager::soundEffectToggle, &Settings::soundEffectToggleValue, "SoundEffect"},
};

} // namespace

TEST(Settings, TheOpenPanelPausesAndPlacesTheKnobsAtOnce)
{
    auto store = std::make_shared<MemoryStore>();
    // A stored 1 means off and a missing key means on, so only the vibration knob starts at its
    // off end.
    store->SetInt("Vibrate", 1);
    GameFixture f(1, store);
    f.OpenLevel();
    Tap(f, "SettingsButton");
    GameManager& game = f.Game();
    EXPECT_TRUE(game.settingsPanel->ActiveSelf());
    EXPECT_EQ(f.scene.GetTime().timeScale, 0);
    EXPECT_TRUE(game.m_isGamePaused);
    // Tap has stepped a single frame, too few for a slide, so the knobs must have been placed
    // directly on opening.
    EXPECT_EQ(KnobX(*game.soundToggle), kOn);
    EXPECT_EQ(KnobX(*game.vibrateToggle), kOff);
    EXPECT_EQ(KnobX(*game.soundEffectToggle), kOn);
    EXPECT_EQ(game.vibrateToggle->GetNode().FindChild("SwitchHandle")->LocalPosition(), (Vec3{kOff, 0, 0}));

    Tap(f, "CloseButton");
    EXPECT_FALSE(game.settingsPanel->ActiveSelf());
    EXPECT_EQ(f.scene.GetTime().timeScale, 1);
    EXPECT_FALSE(game.m_isGamePaused);
}

// The level banner runs on real time and starts the level when it ends. The settings key does nothing over it;
// settings opened with their button over it keep the game paused when the level starts, until they close.
TEST(Settings, OverTheLevelBannerTheKeyOpensNothingAndTheOpenPanelKeepsTheGamePausedPastIt)
{
    GameFixture f;
    GameManager& game = f.Game();
    f.driver.StepFrames(1);
    ASSERT_TRUE(game.targetInfoPanel->ActiveSelf());
    // Goes through the controls as the key does, unlike the button tapped further down, which is
    // allowed to open the panel here.
    f.host.Controls().ToggleSettings();
    f.driver.StepFrames(1);
    EXPECT_FALSE(game.settingsPanel->ActiveSelf());

    Tap(f, "SettingsButton");
    ASSERT_TRUE(game.settingsPanel->ActiveSelf());
    f.OpenLevel();
    ASSERT_FALSE(game.targetInfoPanel->ActiveSelf()) << "the level has started";
    // The start of the level would normally set the game running; with the panel open the time
    // scale has to stay at 0.
    EXPECT_EQ(f.scene.GetTime().timeScale, 0);
    EXPECT_TRUE(game.m_isGamePaused);

    Tap(f, "CloseButton");
    EXPECT_EQ(f.scene.GetTime().timeScale, 1);
    EXPECT_FALSE(game.m_isGamePaused);
    f.driver.RunSeconds(1);
    EXPECT_EQ(f.BoardStacks(), 1) << "the first level's stack stands";
}

TEST(Settings, EachSwitchStoresOffAsItsKeyAndSlidesItsKnobWhileTheGameIsPaused)
{
    GameFixture f;
    f.OpenLevel();
    Tap(f, "SettingsButton");
    GameManager& game = f.Game();
    for (const Switch& s : kSwitches)
    {
        // The member access s.toggle binds tighter than .*, so this reads the pointer to member
        // from the row first and then applies it to the game.
        Toggle& toggle = *(game.*s.toggle);
        Tap(f, toggle.GetNode());
        EXPECT_FALSE(game.GetSettings().*s.value) << s.key;
        EXPECT_EQ(f.store->GetInt(s.key, 0), 1) << s.key;
        f.driver.RunSeconds(0.1f);
        // After 0.1 s the knob is between its ends, and after 0.25 s in all it has arrived. The
        // game's time scale is 0 meanwhile, so the slide has to run on real time.
        EXPECT_GT(KnobX(toggle), kOff) << s.key;
        EXPECT_LT(KnobX(toggle), kOn) << s.key;
        f.driver.RunSeconds(0.15f);
        EXPECT_FLOAT_EQ(KnobX(toggle), kOff) << s.key;

        Tap(f, toggle.GetNode());
        EXPECT_TRUE(game.GetSettings().*s.value) << s.key;
        // Switching on removes the key instead of storing 0, which leaves the store as it was
        // before the first tap.
        EXPECT_FALSE(f.store->HasKey(s.key)) << s.key;
        f.driver.RunSeconds(0.25f);
        EXPECT_FLOAT_EQ(KnobX(toggle), kOn) << s.key;
    }
    EXPECT_EQ(f.scene.GetTime().timeScale, 0); // the panel kept the game paused throughout
}

TEST(Settings, TheMusicSwitchMutesAndUnmutesTheMusicAtOnce)
{
    GameFixture f;
    f.OpenLevel();
    int music = MusicSource(f);
    ASSERT_NE(music, 0);
    Tap(f, "SettingsButton");
    Tap(f, f.Game().soundToggle->GetNode());
    EXPECT_TRUE(f.audio->IsMuted(music));
    EXPECT_TRUE(f.audio->IsPlaying(music)); // a muted source plays on unheard
    Tap(f, f.Game().soundToggle->GetNode());
    EXPECT_FALSE(f.audio->IsMuted(music));
    // Still one play: unmuting lets the running music be heard again and does not start it anew.
    EXPECT_EQ(f.audio->PlayCount(music), 1);
}

TEST(Settings, SettingsLevelGoldAndItemsSurviveARestartOnTheStoreFile)
{
    // Declared outside the three blocks, so each session and its store are closed before the next
    // opens the file, and the folder is removed last.
    TempFolder folder;
    std::string path = (folder.path / "store.sqlite").string();
    {
        auto store = SqliteStore::Open(path);
        store->SetInt("TotalGold", 100);
        Session first(*store);
        // Long enough for the level banner to end, so the taps that follow meet a running level.
        first.driver.RunSeconds(1.6f);
        Tap(first, "ShopButton");
        Tap(first, "Buy0");
        Tap(first, "CloseShop");
        Tap(first, "SettingsButton");
        for (const Switch& s : kSwitches)
        {
            Tap(first, (first.Game().*s.toggle)->GetNode());
        }
        Tap(first, "CloseButton");
        first.Game().IncreaseLevelSlider(30);
        first.driver.RunSeconds(1.0f);
        Tap(first, "ClaimButton");
        first.driver.RunSeconds(0.6f);
        // The purchase takes the 100 gold down to 0 and the first level's claim adds 30. One
        // remove item and level 2 are what else the next session should find.
        ASSERT_EQ(first.Game().TotalGold(), 30);
    }
    {
        auto store = SqliteStore::Open(path);
        Session second(*store);
        second.driver.StepFrames(1);
        GameManager& game = second.Game();
        EXPECT_EQ(game.levelText->text, "Level 2");
        EXPECT_EQ(game.m_goldText->text, "30");
        EXPECT_EQ(game.ItemRemoveNum(), 1);
        EXPECT_TRUE(game.m_removeText->GetNode().ActiveSelf());
        EXPECT_FALSE(game.GetSettings().soundToggleValue);
        EXPECT_FALSE(game.GetSettings().vibrateToggleValue);
        EXPECT_FALSE(game.GetSettings().soundEffectToggleValue);
        // The stored switch has to act on the device at startup, without the panel being opened
        // first.
        EXPECT_TRUE(second.audio->IsMuted(MusicSource(second)));
        Tap(second, "SettingsButton");
        EXPECT_EQ(EffectPlays(second), 0); // not even the settings button's "Click"
        for (const Switch& s : kSwitches)
        {
            EXPECT_EQ(KnobX(*(game.*s.toggle)), kOff) << s.key;
            // Switches everything back on, so the third session also proves that a deleted key
            // stays deleted in the file.
            Tap(second, (game.*s.toggle)->GetNode());
        }
    }
    {
        auto store = SqliteStore::Open(path);
        Session third(*store);
        third.driver.StepFrames(1);
        GameManager& game = third.Game();
        for (const Switch& s : kSwitches)
        {
            EXPECT_TRUE(game.GetSettings().*s.value) << s.key;
        }
        EXPECT_FALSE(third.audio->IsMuted(MusicSource(third)));
        EXPECT_EQ(game.levelText->text, "Level 2");
    }
}
