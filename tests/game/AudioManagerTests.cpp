/*
 * Checks which sounds the game plays by asking the audio backend what its sources did, not by
 * asking the sound player itself. Music and effects are told apart by looping: the looping source
 * is the music, and a source that has played without looping is the effects'. The two settings are
 * stored integers, "SoundEffect" and "Sound", where 1 means off and a missing key means on.
 * Several tests reload the scene, which replaces the game controller but keeps the sound player
 * and its music source.
 */
#include "GameFixture.h"
#include "Scripts/AudioManager.h"

#include <gtest/gtest.h>

using namespace tessera;
using tessera::testing::GameFixture;

namespace
{

constexpr SoundId kEffects[] = {SoundId::Click, SoundId::TilePlace, SoundId::TileReturn,   SoundId::TileDestroy,
                                SoundId::Good,  SoundId::Excellent, SoundId::Unbelievable, SoundId::NewTiles,
                                SoundId::Win,   SoundId::Retry};

// Returns the first looping source, or 0 when nothing loops; callers assert that it is not 0
// before they ask about the source.
int MusicSource(const GameFixture& f)
{
    for (int source = 1; source <= 8; ++source)
    {
        if (f.audio->IsLooping(source))
        {
            return source;
        }
    }
    return 0;
}

// Takes the lowest-numbered source that does not loop and has played at least once. This gives the
// latest effect as long as effects share one source; the result is empty if none has played.
std::string LastEffect(const GameFixture& f)
{
    for (int source = 1; source <= 8; ++source)
    {
        if (!f.audio->IsLooping(source) && f.audio->PlayCount(source) > 0)
        {
            return f.audio->CurrentClipName(source);
        }
    }
    return "";
}

// The first scene is loaded anew, as the game's Home does.
void LoadSceneAgain(GameFixture& f)
{
    // The old scene's controller is destroyed by this, so callers must fetch f.Game() again and
    // not keep a reference across the call.
    f.scene.LoadFirstScene();
    f.driver.StepFrames(2);
}

} // namespace

TEST(AudioManager, EveryEffectPlaysItsOwnClipOnTheEffectSource)
{
    GameFixture f;
    f.driver.StepFrames(1);
    AudioManager& audio = f.host.GetAudioManager();
    for (SoundId effect : kEffects)
    {
        // Play counts add up over the whole test, so each effect is measured against the count
        // just before it.
        int plays = f.EffectPlays();
        audio.PlayEffect(effect);
        EXPECT_EQ(f.EffectPlays(), plays + 1) << sounds::Name(effect);
        EXPECT_EQ(LastEffect(f), sounds::Name(effect));
    }
    int plays = f.EffectPlays();
    audio.PlayEffect(SoundId::Win);
    audio.PlayEffect(SoundId::Win); // the same clip again starts from the beginning
    // The clip name is the same for both plays, so only the count can show that the second call
    // was not ignored.
    EXPECT_EQ(f.EffectPlays(), plays + 2);
    EXPECT_EQ(LastEffect(f), "Win");
}

TEST(AudioManager, WithSoundEffectsOffNothingSoundsAndTheMusicPlaysOn)
{
    auto store = std::make_shared<MemoryStore>();
    // Stored before the fixture is built, so the setting is already there at the first level
    // start.
    store->SetInt("SoundEffect", 1);
    GameFixture f(1, store);
    f.OpenLevel(); // the level start's own "Click" stays silent
    EXPECT_EQ(f.EffectPlays(), 0);
    for (SoundId effect : kEffects)
    {
        f.host.GetAudioManager().PlayEffect(effect);
    }
    EXPECT_EQ(f.EffectPlays(), 0);
    int music = MusicSource(f);
    ASSERT_NE(music, 0);
    EXPECT_TRUE(f.audio->IsPlaying(music));
    EXPECT_FALSE(f.audio->IsMuted(music));
}

TEST(AudioManager, WithTheMusicOffTheMusicIsMutedAndEffectsStillPlay)
{
    auto store = std::make_shared<MemoryStore>();
    store->SetInt("Sound", 1);
    GameFixture f(1, store);
    f.driver.StepFrames(1);
    int music = MusicSource(f);
    ASSERT_NE(music, 0);
    // The source is still found as looping here: turning the music off mutes it and does not stop
    // it.
    EXPECT_TRUE(f.audio->IsMuted(music));
    f.host.GetAudioManager().PlayEffect(SoundId::Good);
    EXPECT_EQ(LastEffect(f), "good");

    // The music source outlives the scene; each new level set-up applies the stored setting to it.
    LoadSceneAgain(f);
    EXPECT_TRUE(f.audio->IsMuted(music));
    // Removing the key restores the default, music on. The change is made behind the game's back,
    // so it takes the next load to reach the source.
    f.store->DeleteKey("Sound");
    LoadSceneAgain(f);
    EXPECT_FALSE(f.audio->IsMuted(music));
}

TEST(AudioManager, TheHostsSoundPlayerOutlivesSceneLoadsAsTheOnlyOne)
{
    GameFixture f;
    f.driver.StepFrames(1);
    AudioManager* first = &f.host.GetAudioManager();
    // A Ref turns false once its object is destroyed, which a plain pointer could not show.
    Ref<GameManager> firstGame(f.Game());
    int music = MusicSource(f);
    ASSERT_NE(music, 0);

    // The second load starts from a scene that already took over the surviving player, so a
    // duplicate created on a reload would show up here too.
    for (int load = 0; load < 2; ++load)
    {
        LoadSceneAgain(f);
        EXPECT_FALSE(firstGame); // the scene itself was built anew
        EXPECT_EQ(f.scene.FindObjectsOfType<AudioManager>(true), std::vector<AudioManager*>{first});
        EXPECT_EQ(f.scene.Find("AudioManager"), &first->GetNode());
        EXPECT_EQ(first->m_gameManager.Get(), &f.Game()); // the new scene's controller
    }
    // The music was started once and never again.
    EXPECT_TRUE(f.audio->IsPlaying(music));
    // A count of 2 or 3 would mean that a load had restarted the music.
    EXPECT_EQ(f.audio->PlayCount(music), 1);
    first->PlayEffect(SoundId::Click);
    EXPECT_EQ(LastEffect(f), "Click");
}

TEST(AudioManager, PlayFollowsTheSoundEffectSettingOfTheReloadedScene)
{
    GameFixture f;
    f.driver.StepFrames(1);
    f.Game().SoundEffectToggle(); // off, and stored
    LoadSceneAgain(f);
    // All later counts are relative to this one: 0 more while off, 1 after switching on, 2 after
    // the reload, and still 2 once off again. The toggles themselves play nothing.
    int plays = f.EffectPlays();
    f.host.GetAudioManager().PlayEffect(SoundId::Click);
    EXPECT_EQ(f.EffectPlays(), plays);

    f.Game().SoundEffectToggle(); // on, through the new controller
    f.host.GetAudioManager().PlayEffect(SoundId::Click);
    EXPECT_EQ(f.EffectPlays(), plays + 1);

    LoadSceneAgain(f);
    f.host.GetAudioManager().PlayEffect(SoundId::Click);
    EXPECT_EQ(f.EffectPlays(), plays + 2);
    f.Game().SoundEffectToggle();
    f.host.GetAudioManager().PlayEffect(SoundId::Click);
    EXPECT_EQ(f.EffectPlays(), plays + 2);
}
