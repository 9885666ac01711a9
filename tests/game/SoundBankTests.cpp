/*
 * Measures the generated sound clips as plain sample data: length, peak, mean, sign changes and
 * the step across the loop. The effects and the music are made once for the suite and shared, so
 * the tests must leave them unchanged and work on copies where they need a damaged set. The last
 * two tests turn to how clips are handed over, first sorted by sound with faulty sets refused,
 * then given out empty and filled later.
 */
#include "scene/SoundBank.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <stdexcept>
#include <string>

namespace tessera
{
namespace
{

double Seconds(const AudioClip& clip)
{
    // The cast comes before the division, which would otherwise drop the fraction: 22050 samples
    // at 44100 per second give 0.5.
    return static_cast<double>(clip.samples.size()) / clip.sampleRate;
}

// The clip's samples back in -1..1.
std::vector<float> Floats(const AudioClip& clip)
{
    std::vector<float> samples;
    samples.reserve(clip.samples.size());
    for (const std::int16_t sample : clip.samples)
    {
        // Dividing by 32767 maps the largest sample to exactly 1; the lowest 16-bit value, -32768,
        // would land just below -1.
        samples.push_back(static_cast<float>(sample) / 32767.0f);
    }
    return samples;
}

// Largest magnitude in the half-open range from begin up to, but not including, end; an empty
// range gives 0.
float Peak(const std::vector<float>& samples, std::size_t begin, std::size_t end)
{
    float peak = 0.0f;
    for (std::size_t i = begin; i < end; ++i)
    {
        peak = std::max(peak, std::abs(samples[i]));
    }
    return peak;
}

double Mean(const std::vector<float>& samples)
{
    // Summed in double, as rounding in a long float sum could be as large as the small tolerances
    // the mean is held to.
    double sum = 0.0;
    for (const float sample : samples)
    {
        sum += sample;
    }
    return sum / static_cast<double>(samples.size());
}

double ZeroCrossingRate(const AudioClip& clip)
{
    int crossings = 0;
    for (std::size_t i = 1; i < clip.samples.size(); ++i)
    {
        // Zero counts as positive, so a run of silence adds no crossings. A pure tone changes sign
        // twice per period, so 440 Hz gives about 880 per second, which makes the rate a rough
        // measure of pitch.
        crossings += (clip.samples[i - 1] < 0) != (clip.samples[i] < 0) ? 1 : 0;
    }
    return crossings / Seconds(clip);
}

class SoundBank : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Runs once before the first test of the suite, which saves generating the clips again for
        // each test.
        s_effects = MakeEffectClips();
        s_music = MakeMusicClip();
    }

    static void TearDownTestSuite()
    {
        // Static members would otherwise keep the samples in memory until the program ends.
        s_effects.clear();
        s_music.reset();
    }

    static std::vector<std::shared_ptr<AudioClip>> s_effects;
    static std::shared_ptr<AudioClip> s_music;
};

std::vector<std::shared_ptr<AudioClip>> SoundBank::s_effects;
std::shared_ptr<AudioClip> SoundBank::s_music;

TEST_F(SoundBank, HoldsEveryEffectOnceAtItsLength)
{
    struct Expected
    {
        double minSeconds;
        double maxSeconds;
    };
    const std::map<std::string, Expected> expected{
        {"Click", {0.02, 0.1}}, {"TilePlace", {0.1, 0.2}},  {"TileReturn", {0.12, 0.22}}, {"TileDestroy", {0.08, 0.16}},
        {"good", {0.4, 0.8}},   {"excellent", {0.4, 0.8}},  {"unbelievable", {0.4, 0.8}}, {"Win", {1.0, 1.4}},
        {"Retry", {0.6, 1.0}},  {"NewTiles", {0.28, 0.42}},
    };
    // Counts by name, so that a clip present twice fails as well as a missing one.
    std::map<std::string, int> seen;
    for (const auto& clip : s_effects)
    {
        ASSERT_NE(clip, nullptr);
        ++seen[clip->name];
        const auto found = expected.find(clip->name);
        ASSERT_NE(found, expected.end()) << "unexpected clip " << clip->name;
        EXPECT_GE(Seconds(*clip), found->second.minSeconds) << clip->name;
        EXPECT_LE(Seconds(*clip), found->second.maxSeconds) << clip->name;
    }
    for (const auto& [name, range] : expected)
    {
        // Looking up a name never seen inserts it with a count of 0, so a missing clip fails here
        // under its own name.
        EXPECT_EQ(seen[name], 1) << name;
    }
}

TEST_F(SoundBank, EffectsAreCleanAudio)
{
    // In samples: 44100 per second make about 44 per millisecond.
    constexpr std::size_t Millisecond = 44;
    for (const auto& clip : s_effects)
    {
        SCOPED_TRACE(clip->name);
        const std::vector<float> samples = Floats(*clip);
        // Guarantees that the first and last millisecond do not overlap and that the ranges passed
        // to Peak lie inside the clip.
        ASSERT_GT(samples.size(), 4 * Millisecond);
        EXPECT_EQ(clip->sampleRate, 44100);
        const float peak = Peak(samples, 0, samples.size());
        EXPECT_GT(peak, 0.2f);
        EXPECT_LE(peak, 0.9f);
        // A mean away from zero would be a constant offset, which is heard as a click where a clip
        // starts or stops.
        EXPECT_NEAR(Mean(samples), 0.0, 1e-4);
        // Soft ends: silence at the very edges and no sudden jump in the first or last millisecond.
        EXPECT_EQ(samples.front(), 0.0f);
        EXPECT_EQ(samples.back(), 0.0f);
        EXPECT_LT(Peak(samples, 0, Millisecond), 0.5f * peak);
        EXPECT_LT(Peak(samples, samples.size() - Millisecond, samples.size()), 0.5f * peak);
    }
}

TEST_F(SoundBank, EffectsSoundDifferent)
{
    for (std::size_t i = 0; i < s_effects.size(); ++i)
    {
        // Starting at i + 1 visits each pair once and never compares a clip with itself.
        for (std::size_t j = i + 1; j < s_effects.size(); ++j)
        {
            const AudioClip& a = *s_effects[i];
            const AudioClip& b = *s_effects[j];
            // Larger over smaller keeps the ratio at 1 or above whichever clip is longer. Lengths
            // of 0.52 and 0.50 s give 1.04, which is not enough, so such a pair has to differ by
            // over a tenth in crossing rate.
            const double lengthRatio = std::max(Seconds(a), Seconds(b)) / std::min(Seconds(a), Seconds(b));
            const double pitchRatio =
                std::max(ZeroCrossingRate(a), ZeroCrossingRate(b)) / std::min(ZeroCrossingRate(a), ZeroCrossingRate(b));
            EXPECT_TRUE(lengthRatio > 1.05 || pitchRatio > 1.1) << a.name << " and " << b.name;
        }
    }
}

TEST_F(SoundBank, BetterPraiseRingsLonger)
{
    const auto length = [](const std::string& name)
    {
        const auto found =
            std::find_if(s_effects.begin(), s_effects.end(), [&](const auto& clip) { return clip->name == name; });
        // A name that is not found counts as 0 seconds.
        return found != s_effects.end() ? Seconds(**found) : 0.0;
    };
    EXPECT_LT(length("good"), length("excellent"));
    EXPECT_LT(length("excellent"), length("unbelievable"));
}

TEST_F(SoundBank, MusicIsAQuietSeamlessLoop)
{
    ASSERT_NE(s_music, nullptr);
    const std::vector<float> samples = Floats(*s_music);
    EXPECT_EQ(s_music->name, "Music");
    EXPECT_EQ(s_music->sampleRate, 44100);
    EXPECT_GE(Seconds(*s_music), 8.0);
    EXPECT_LE(Seconds(*s_music), 16.0);
    const float peak = Peak(samples, 0, samples.size());
    EXPECT_GT(peak, 0.2f);
    // The limit is a third of the 0.9 allowed to effects, so the effects can stand out over the
    // music.
    EXPECT_LE(peak, 0.3f);
    EXPECT_NEAR(Mean(samples), 0.0, 0.005);

    // Played in a loop, the last sample is followed by the first: that step must be no bigger than the steps
    // the music takes anywhere else, or the loop would click.
    float largestStep = 0.0f;
    for (std::size_t i = 1; i < samples.size(); ++i)
    {
        largestStep = std::max(largestStep, std::abs(samples[i] - samples[i - 1]));
    }
    // The fixed limit catches a click even in music whose own largest step is big; the comparison
    // below ties the seam to the music itself.
    EXPECT_LT(std::abs(samples.front() - samples.back()), 0.01f);
    EXPECT_LE(std::abs(samples.front() - samples.back()), largestStep);
}

TEST_F(SoundBank, FilesEveryClipUnderItsSoundAndRefusesAMissingDoubledOrUnknownOne)
{
    const SoundClips all{s_effects, s_music};
    const SoundClipsById bySound = ClipsBySound(all);
    for (std::size_t i = 0; i < sounds::kCount; ++i)
    {
        ASSERT_NE(bySound[i], nullptr) << sounds::kNames[i];
        // The result is indexed in the order of kNames, so each position has to hold the clip of
        // that very name.
        EXPECT_EQ(bySound[i]->name, sounds::kNames[i]);
    }

    const auto without = [](const std::string& name)
    {
        // The returned function keeps its own copy of the name, because the parameter is gone by
        // the time the case is run.
        return [name](SoundClips& clips)
        { std::erase_if(clips.effects, [&name](const auto& clip) { return clip->name == name; }); };
    };
    struct Case
    {
        const char* what;
        std::function<void(SoundClips&)> spoil;
        const char* message;
    };
    const Case cases[] = {
        {"an effect left out", without("Win"), "the sound bank has no clip for the sound \"Win\""},
        {"no music", [](SoundClips& clips) { clips.music.reset(); },
         "the sound bank has no clip for the sound \"Music\""},
        {"an effect twice", [](SoundClips& clips) { clips.effects.push_back(clips.effects.back()); },
         "two clips for the sound"},
        {"a misspelt name",
         [](SoundClips& clips)
         {
             // Copied before renaming, since the clip is shared with s_effects and a change in
             // place would reach the other tests. The set now also lacks the original name, yet
             // the expected message is about the unknown one.
             auto renamed = std::make_shared<AudioClip>(*clips.effects.front());
             renamed->name = "click";
             clips.effects.front() = renamed;
         },
         "the clip \"click\", which no sound is named after"},
    };
    for (const Case& c : cases)
    {
        // Copies the list of pointers but not the clips, so adding, erasing or replacing entries
        // leaves the good set as it was.
        SoundClips spoilt = all;
        c.spoil(spoilt);
        try
        {
            ClipsBySound(spoilt);
            // Reached only if nothing was thrown; without it a faulty set that was accepted would
            // pass unnoticed.
            ADD_FAILURE() << c.what << " was accepted";
        }
        catch (const std::runtime_error& error)
        {
            // Searches for a part of the message, so the wording around it is free to differ.
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << c.what << ": " << error.what();
        }
    }
}

// A client draws its first frames before its sounds exist: the scene holds every clip from the start, by name,
// and the clips get their samples in place.
TEST_F(SoundBank, PostponedClipsAreFilledInTheClipsTheSceneHolds)
{
    PostponedSoundClips postponed;
    // Taken before Fill and kept, since the test is about these same objects receiving their
    // samples later.
    const SoundClips clips = postponed.Clips();
    ASSERT_EQ(clips.effects.size(), s_effects.size());
    ASSERT_NE(clips.music, nullptr);
    EXPECT_EQ(clips.music->name, "Music");
    for (const auto& clip : clips.effects)
    {
        EXPECT_TRUE(clip->samples.empty()) << clip->name;
    }

    postponed.Fill(MakeSoundClips());
    for (std::size_t i = 0; i < s_effects.size(); ++i)
    {
        // Both lists are compared by index, so the postponed clips have to come in the same order
        // as the generated ones.
        EXPECT_EQ(clips.effects[i]->name, s_effects[i]->name);
        EXPECT_EQ(clips.effects[i]->samples, s_effects[i]->samples) << s_effects[i]->name;
    }
    EXPECT_EQ(clips.music->samples, s_music->samples);
    // Once filled, the clips are the scene's alone: later clips change nothing in them.
    postponed.Fill({{}, std::make_shared<AudioClip>(AudioClip{"Music", 44100, {1, 2, 3}})});
    EXPECT_EQ(clips.music->samples, s_music->samples);
}

} // namespace
} // namespace tessera
