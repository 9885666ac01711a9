/*
 * Checks the sound synthesiser by measuring its signals, and the audio devices by asking what each
 * source plays. Crossings give pitch, root mean square gives loudness, and a single-frequency
 * filter tells two tones apart in a recording. The device tests feed short synthesised clips to
 * the silent back end, to the late device that hands its state to another one, and to whatever
 * device the machine opens. The last test plays through OpenAL Soft into a wave file, in a process
 * of its own, and listens to the result.
 */
#include "engine/Log.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/LateAudioDevice.h"
#include "engine/audio/Synth.h"
#include "support/WaveFile.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

namespace tessera
{
namespace
{

using namespace synth;
using testing::ReadWave;
using testing::SelectWaveWriter;
using testing::TemporaryFolder;
using testing::WaveFile;

// Counts sign changes between neighbours inside the range; zero counts as positive. A full cycle
// gives two, so 441 Hz over one second gives about 882. Tests allow a few either way, since a
// crossing at the edge of the range may fall outside it.
int ZeroCrossings(const Signal& signal, std::size_t begin, std::size_t end)
{
    int crossings = 0;
    for (std::size_t i = begin + 1; i < end; ++i)
    {
        if ((signal[i - 1] < 0.0f) != (signal[i] < 0.0f))
        {
            ++crossings;
        }
    }
    return crossings;
}

// Root mean square over the half-open range, which must not be empty: the sum is divided by its
// length. A full-scale sine gives about 0.707.
double Rms(const Signal& signal, std::size_t begin, std::size_t end)
{
    double sum = 0.0;
    for (std::size_t i = begin; i < end; ++i)
    {
        sum += static_cast<double>(signal[i]) * signal[i];
    }
    return std::sqrt(sum / static_cast<double>(end - begin));
}

// Loudness of one frequency in a signal (the Goertzel filter).
double ToneLevel(const std::vector<float>& signal, double hz, int sampleRate)
{
    // The two previous values form a resonator tuned to the frequency. Its final power, divided by
    // the length, makes the result independent of duration: a steady sine of amplitude A at that
    // frequency gives about A / 2.
    const double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * hz / sampleRate);
    double previous = 0.0;
    double beforePrevious = 0.0;
    for (const float sample : signal)
    {
        const double current = sample + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    const double power =
        previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
    // Rounding can leave a power slightly below zero when the tone is absent, and its square root
    // would not be a number.
    return std::sqrt(std::max(power, 0.0)) / static_cast<double>(signal.size());
}

// ---- Synth ----

TEST(Synth, OscillatorsPlayTheirPitchAtFullScale)
{
    for (const Waveform waveform : {Waveform::Sine, Waveform::Triangle, Waveform::Square, Waveform::Saw})
    {
        SCOPED_TRACE(static_cast<int>(waveform));
        const Signal tone = Oscillator(waveform, 441.0f, 1.0);
        ASSERT_EQ(tone.size(), 44100u);
        EXPECT_NEAR(ZeroCrossings(tone, 0, tone.size()), 882, 2);
        EXPECT_NEAR(Peak(tone), 1.0f, 0.1f);
    }
    // Sine and triangle start at zero, so a tone begins without a jump.
    EXPECT_EQ(Oscillator(Waveform::Sine, 441.0f, 0.1).front(), 0.0f);
    EXPECT_EQ(Oscillator(Waveform::Triangle, 441.0f, 0.1).front(), 0.0f);
}

TEST(Synth, SineMatchesTheMathLibrary)
{
    const Signal tone = Oscillator(Waveform::Sine, 1000.0f, 0.05);
    for (std::size_t i = 0; i < tone.size(); ++i)
    {
        // The reference takes its phase from the sample index, so an error that builds up over the
        // 50 cycles would show in the later samples.
        ASSERT_NEAR(tone[i], std::sin(2.0 * std::numbers::pi * 1000.0 * static_cast<double>(i) / SampleRate), 1e-4)
            << i;
    }
}

TEST(Synth, GlideMovesEvenlyInPitchThenHolds)
{
    const Signal tone = Oscillator(Waveform::Sine, Glide(200.0f, 800.0f, 1.0f), 1.5);
    const std::size_t glideEnd = 44100;
    // An even glide in pitch spends (800 - 200) / ln 4 cycles on the way, fewer than a straight line in Hz would.
    EXPECT_NEAR(ZeroCrossings(tone, 0, glideEnd), 2.0 * 600.0 / std::log(4.0), 4.0);
    // Halfway through in time is halfway in pitch: 400 Hz.
    EXPECT_NEAR(ZeroCrossings(tone, 22050 - 2205, 22050 + 2205), 2.0 * 400.0 * 0.1, 3.0);
    // The remaining half second holds 800 Hz: 400 cycles, 800 crossings.
    EXPECT_NEAR(ZeroCrossings(tone, glideEnd, tone.size()), 800, 2);
}

// Note 69 is 440 Hz and twelve notes double the pitch, so note 60 is 440 * 2^(-9/12) = 261.626 Hz.
TEST(Synth, NoteHzFollowsEqualTemperament)
{
    EXPECT_FLOAT_EQ(NoteHz(69), 440.0f);
    EXPECT_FLOAT_EQ(NoteHz(81), 880.0f);
    EXPECT_FLOAT_EQ(NoteHz(57), 220.0f);
    EXPECT_NEAR(NoteHz(60), 261.626f, 0.001f);
}

TEST(Synth, NoiseIsRepeatableAndZeroCentred)
{
    const Signal noise = Noise(1.0, 7u);
    EXPECT_EQ(noise, Noise(1.0, 7u));
    EXPECT_NE(noise, Noise(1.0, 8u));
    EXPECT_LE(Peak(noise), 1.0f);
    // Values spread evenly between -1 and 1 have a root mean square of 1/sqrt(3), about 0.577;
    // noise bunched near zero or near full scale would miss it.
    EXPECT_NEAR(Rms(noise, 0, noise.size()), 1.0 / std::sqrt(3.0), 0.01);
    double sum = 0.0;
    for (const float sample : noise)
    {
        sum += sample;
    }
    EXPECT_NEAR(sum / static_cast<double>(noise.size()), 0.0, 0.01);
}

TEST(Synth, AdsrShapesEveryStage)
{
    // A signal of ones turns into the envelope itself, so each sample below reads the gain at that
    // moment.
    Signal ones(static_cast<std::size_t>(SampleCount(1.0)), 1.0f);
    ApplyAdsr(ones, Adsr{0.1f, 0.1f, 0.5f, 0.2f});
    EXPECT_EQ(ones.front(), 0.0f);
    EXPECT_EQ(ones.back(), 0.0f);
    EXPECT_NEAR(ones[static_cast<std::size_t>(SampleCount(0.05))], 0.5f, 0.01f);  // halfway up the attack
    EXPECT_NEAR(ones[static_cast<std::size_t>(SampleCount(0.1))], 1.0f, 0.01f);   // the top
    EXPECT_NEAR(ones[static_cast<std::size_t>(SampleCount(0.15))], 0.75f, 0.01f); // halfway down the decay
    EXPECT_NEAR(ones[static_cast<std::size_t>(SampleCount(0.5))], 0.5f, 0.01f);   // sustain
    // The release fills the last 0.2 s of the signal and falls from the sustain level: 0.1 s
    // before the end it is half of 0.5.
    EXPECT_NEAR(ones[ones.size() - 1 - static_cast<std::size_t>(SampleCount(0.1))], 0.25f, 0.01f); // mid-release
}

TEST(Synth, ExponentialFallsByEEveryDecayAndClosesOnZero)
{
    Signal ones(static_cast<std::size_t>(SampleCount(0.5)), 1.0f);
    // The attack lasts 0.01 s and the decay is timed from its end, so one decay is over at 0.11 s
    // and two at 0.21 s. At the last sample the curve alone would still stand at about 0.007; it
    // has to be closed to exactly zero.
    ApplyExponential(ones, 0.01f, 0.1f);
    EXPECT_EQ(ones.front(), 0.0f);
    EXPECT_EQ(ones.back(), 0.0f);
    EXPECT_NEAR(ones[static_cast<std::size_t>(SampleCount(0.005))], 0.5f, 0.01f);
    EXPECT_NEAR(ones[static_cast<std::size_t>(SampleCount(0.11))], std::exp(-1.0f), 0.01f);
    EXPECT_NEAR(ones[static_cast<std::size_t>(SampleCount(0.21))], std::exp(-2.0f), 0.01f);
}

TEST(Synth, OnePoleFiltersHalveThePowerAtTheirCutoff)
{
    struct Case
    {
        bool lowPass;
        float toneHz;
        double expectedGain;
    };
    // A one-pole filter passes its cutoff at 1/sqrt(2) and falls 6 dB per octave beyond it.
    const Case cases[] = {
        {true, 1000.0f, 1.0 / std::sqrt(2.0)},  {true, 100.0f, 0.995},   {true, 8000.0f, 0.111},
        {false, 1000.0f, 1.0 / std::sqrt(2.0)}, {false, 8000.0f, 0.994}, {false, 100.0f, 0.099},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.lowPass ? "low pass " : "high pass ") + std::to_string(c.toneHz));
        Signal tone = Oscillator(Waveform::Sine, c.toneHz, 1.0);
        // Only the second half is measured, before and after, so the filter's settling at the
        // start does not count.
        const double before = Rms(tone, 22050, tone.size());
        c.lowPass ? LowPass(tone, 1000.0f) : HighPass(tone, 1000.0f);
        EXPECT_NEAR(Rms(tone, 22050, tone.size()) / before, c.expectedGain, 0.01);
    }
}

TEST(Synth, SweptLowPassFollowsItsCutoff)
{
    Signal steady = Noise(0.5, 3u);
    Signal swept = steady;
    LowPass(steady, 2000.0f);
    LowPass(swept, Steady(2000.0f));
    // Compared exactly: a sweep that stands still must give the same samples as the fixed cutoff,
    // not merely close ones.
    EXPECT_EQ(swept, steady);

    Signal opening = Oscillator(Waveform::Sine, 4000.0f, 1.0);
    LowPass(opening, Glide(200.0f, 20000.0f, 1.0f));
    // In the first tenth of a second the cutoff climbs only from 200 to about 317 Hz, far below
    // the 4000 Hz tone. In the last tenth it is above 12000 Hz, and the tone comes through near
    // its full 0.707.
    EXPECT_LT(Rms(opening, 0, 4410), 0.2);
    EXPECT_GT(Rms(opening, opening.size() - 4410, opening.size()), 0.6);
}

TEST(Synth, MixIntoOffsetsAndGrows)
{
    Signal mix(10, 1.0f);
    // The offset is given in seconds; Seconds(5) is the time of five samples. The mix grows from
    // 10 to 15 samples, and past its old end holds only the added signal at half gain.
    MixInto(mix, Signal(10, 1.0f), 0.5f, Seconds(5));
    ASSERT_EQ(mix.size(), 15u);
    EXPECT_EQ(mix[4], 1.0f);
    EXPECT_EQ(mix[5], 1.5f);
    EXPECT_EQ(mix[9], 1.5f);
    EXPECT_EQ(mix[10], 0.5f);
}

TEST(Synth, MixIntoLoopWrapsPastTheEnd)
{
    // The loop starts silent, so each value is the number of times the added signal passed that
    // place.
    Signal loop(10, 0.0f);
    MixIntoLoop(loop, Signal(25, 1.0f), 1.0f, Seconds(8));
    // 25 samples from index 8: two on the tail, then the whole loop twice over, then three more.
    const Signal expected{3, 3, 3, 2, 2, 2, 2, 2, 3, 3};
    EXPECT_EQ(loop, expected);
}

TEST(Synth, NormalizeSetsThePeak)
{
    Signal tone = Oscillator(Waveform::Saw, 300.0f, 0.1);
    // Raises the peak to about three times full scale, so normalising has to turn the signal down.
    Scale(tone, 3.0f);
    Normalize(tone, 0.8f);
    EXPECT_FLOAT_EQ(Peak(tone), 0.8f);
    Signal silence(100, 0.0f);
    // Silence has no peak to scale from and must stay silent rather than be divided by zero.
    Normalize(silence, 0.8f);
    EXPECT_EQ(Peak(silence), 0.0f);
}

TEST(Synth, RemoveDcZeroesTheMeanAndKeepsTheEnds)
{
    Signal biased = Oscillator(Waveform::Sine, 50.0f, 0.1);
    for (float& sample : biased)
    {
        // Five whole cycles average to nothing, so the mean of about 0.2 is all offset. With the
        // ends then set to zero, subtracting that mean evenly would push them to about -0.2; the
        // checks below demand a correction that leaves them alone.
        sample = 0.5f * sample + 0.2f;
    }
    biased.front() = 0.0f;
    biased.back() = 0.0f;
    RemoveDc(biased);
    double sum = 0.0;
    for (const float sample : biased)
    {
        sum += sample;
    }
    EXPECT_NEAR(sum / static_cast<double>(biased.size()), 0.0, 1e-5);
    EXPECT_EQ(biased.front(), 0.0f);
    EXPECT_NEAR(biased.back(), 0.0f, 1e-6f);
}

TEST(AudioClip, Pcm16RoundsAndClampsToFullScale)
{
    const std::vector<float> samples{0.0f, 1.0f, -1.0f, 0.5f, -0.25f, 1.7f, -3.0f, 0.00002f};
    // Full scale is 32767 both ways, so -1 gives -32767 and louder samples clamp there. Values
    // round to the nearest step: 0.5 gives 16383.5 and becomes 16384, and 0.00002 gives 0.66 and
    // becomes 1.
    const std::vector<std::int16_t> expected{0, 32767, -32767, 16384, -8192, 32767, -32767, 1};
    EXPECT_EQ(ToPcm16(samples), expected);
}

// ---- The silent back end ----

std::shared_ptr<const AudioClip> MakeClip(const std::string& name, float hz, double seconds, float gain = 0.5f)
{
    // The 5 ms fades at both ends keep a clip from starting or stopping with a click, and need a
    // clip longer than 10 ms.
    Signal tone = Oscillator(Waveform::Sine, hz, seconds);
    FadeEdges(tone, 0.005f, 0.005f);
    Scale(tone, gain);
    return std::make_shared<const AudioClip>(AudioClip{name, SampleRate, ToPcm16(tone)});
}

TEST(SilentAudioDevice, RemembersWhatEachSourcePlays)
{
    const std::unique_ptr<AudioDevice> device = MakeSilentAudioDevice();
    EXPECT_TRUE(device->IsSilent());
    const int effects = device->CreateSource();
    const int music = device->CreateSource();
    // Ids count up from 1, and the tests below rely on it.
    EXPECT_EQ(effects, 1);
    EXPECT_EQ(music, 2);
    EXPECT_EQ(device->CurrentClipName(effects), "");
    EXPECT_EQ(device->Volume(effects), 1.0f);

    device->Play(effects, MakeClip("Click", 2000.0f, 0.05), false);
    device->Play(music, MakeClip("Music", 220.0f, 1.0), true);
    EXPECT_TRUE(device->IsPlaying(effects));
    EXPECT_FALSE(device->IsLooping(effects));
    EXPECT_TRUE(device->IsLooping(music));
    EXPECT_EQ(device->CurrentClipName(effects), "Click");

    // A new clip cuts the one before; the music source is untouched.
    device->Play(effects, MakeClip("Win", 500.0f, 0.2), false);
    EXPECT_EQ(device->CurrentClipName(effects), "Win");
    EXPECT_EQ(device->PlayCount(effects), 2);
    EXPECT_EQ(device->CurrentClipName(music), "Music");
    EXPECT_EQ(device->PlayCount(music), 1);

    // Stopping keeps the clip in the source, as a player keeps its tape.
    device->Stop(effects);
    // An update after the stop must not clear the clip's name or disturb the other source.
    device->Update();
    EXPECT_FALSE(device->IsPlaying(effects));
    EXPECT_EQ(device->CurrentClipName(effects), "Win");
    EXPECT_TRUE(device->IsPlaying(music));
}

TEST(SilentAudioDevice, MuteAndVolumeAreKeptApart)
{
    const std::unique_ptr<AudioDevice> device = MakeSilentAudioDevice();
    const int music = device->CreateSource();
    device->Play(music, MakeClip("Music", 220.0f, 1.0), true);
    device->SetVolume(music, 0.4f);
    // Muting leaves the stored volume and the playing state alone, so unmuting brings back 0.4
    // without the caller remembering it.
    device->SetMuted(music, true);
    EXPECT_TRUE(device->IsMuted(music));
    EXPECT_TRUE(device->IsPlaying(music));
    EXPECT_FLOAT_EQ(device->Volume(music), 0.4f);
    device->SetMuted(music, false);
    EXPECT_FALSE(device->IsMuted(music));
    EXPECT_FLOAT_EQ(device->Volume(music), 0.4f);

    // Volumes outside 0 to 1 are clamped, not refused.
    device->SetVolume(music, 1.7f);
    EXPECT_FLOAT_EQ(device->Volume(music), 1.0f);
    device->SetVolume(music, -0.5f);
    EXPECT_FLOAT_EQ(device->Volume(music), 0.0f);
}

TEST(SilentAudioDevice, NullAndEmptyClipsPlayNothing)
{
    const std::unique_ptr<AudioDevice> device = MakeSilentAudioDevice();
    const int source = device->CreateSource();
    device->Play(source, MakeClip("Click", 2000.0f, 0.05), false);
    // Playing null stops the source but does not count as a play: the old name and the count of 1
    // remain.
    device->Play(source, nullptr, false);
    EXPECT_FALSE(device->IsPlaying(source));
    EXPECT_EQ(device->CurrentClipName(source), "Click");
    EXPECT_EQ(device->PlayCount(source), 1);

    // An empty clip does count: it takes over the name and raises the count to 2, yet nothing is
    // playing afterwards.
    device->Play(source, std::make_shared<const AudioClip>(AudioClip{"Empty", SampleRate, {}}), false);
    EXPECT_FALSE(device->IsPlaying(source));
    EXPECT_EQ(device->CurrentClipName(source), "Empty");
    EXPECT_EQ(device->PlayCount(source), 2);
}

TEST(SilentAudioDevice, UnknownSourcesAreIgnored)
{
    const std::unique_ptr<AudioDevice> device = MakeSilentAudioDevice();
    const int known = device->CreateSource();
    // Zero and below are never handed out, and known + 1 is not handed out yet. Queries for such
    // ids answer with empty values; the volume is 0, not the 1 a new source starts with.
    for (const int unknown : {0, -1, known + 1})
    {
        SCOPED_TRACE(unknown);
        device->Play(unknown, MakeClip("Click", 2000.0f, 0.05), true);
        device->SetMuted(unknown, true);
        device->SetVolume(unknown, 0.5f);
        device->Stop(unknown);
        EXPECT_FALSE(device->IsPlaying(unknown));
        EXPECT_EQ(device->CurrentClipName(unknown), "");
        EXPECT_EQ(device->PlayCount(unknown), 0);
        EXPECT_FALSE(device->IsLooping(unknown));
        EXPECT_FALSE(device->IsMuted(unknown));
        EXPECT_EQ(device->Volume(unknown), 0.0f);
    }
    // The requests for unknown ids must not have landed on the one real source.
    EXPECT_EQ(device->PlayCount(known), 0);
    EXPECT_FALSE(device->IsMuted(known));
}

// A late back end gets the state the game left its sources in, and every request after, under its own ids.
TEST(LateAudioDevice, HandsTheSourcesStateOverToTheBackEnd)
{
    LateAudioDevice late;
    EXPECT_TRUE(late.IsSilent());
    // The three sources cover the cases of a takeover: a one-off sound, a muted loop that is
    // running, and a loop already stopped.
    const int effects = late.CreateSource();
    const int music = late.CreateSource();
    const int stopped = late.CreateSource();
    late.Play(effects, MakeClip("Click", 2000.0f, 0.05), false);
    late.Play(music, MakeClip("Music", 220.0f, 1.0), true);
    late.SetVolume(music, 0.4f);
    late.SetMuted(music, true);
    late.Play(stopped, MakeClip("Music", 220.0f, 1.0), true);
    late.Stop(stopped);
    // Before a back end takes over, the game's requests are answered as asked.
    EXPECT_TRUE(late.IsPlaying(music));
    EXPECT_TRUE(late.IsMuted(music));

    std::unique_ptr<AudioDevice> owned = MakeSilentAudioDevice();
    // Takes the back end's id 1, so the game's sources 1, 2 and 3 become 2, 3 and 4 there. Without
    // it the ids would match, and a missing translation would go unnoticed.
    owned->CreateSource(); // the back end's ids need not be the game's
    // Taken before the move, since the late device owns the back end afterwards; it stays usable
    // for as long as that device keeps it.
    AudioDevice& backEnd = *owned;
    late.TakeOver(std::move(owned));
    ASSERT_TRUE(late.TakenOver());
    const int effectsVoice = 2;
    const int musicVoice = 3;
    const int stoppedVoice = 4;
    // The loop plays on, muted at its volume; a one-off sound from before the takeover is not played late.
    EXPECT_EQ(backEnd.CurrentClipName(musicVoice), "Music");
    EXPECT_TRUE(backEnd.IsLooping(musicVoice));
    EXPECT_TRUE(backEnd.IsMuted(musicVoice));
    EXPECT_FLOAT_EQ(backEnd.Volume(musicVoice), 0.4f);
    EXPECT_EQ(backEnd.PlayCount(effectsVoice), 0);
    EXPECT_EQ(backEnd.PlayCount(stoppedVoice), 0);

    late.Play(effects, MakeClip("Win", 500.0f, 0.2), false);
    late.SetMuted(music, false);
    const int later = late.CreateSource();
    late.Play(later, MakeClip("Click", 2000.0f, 0.05), false);
    EXPECT_EQ(backEnd.CurrentClipName(effectsVoice), "Win");
    EXPECT_FALSE(backEnd.IsMuted(musicVoice));
    // A source made after the takeover gets the back end's next id, 5.
    EXPECT_EQ(backEnd.CurrentClipName(stoppedVoice + 1), "Click");
    // The game's own record runs on across the takeover.
    EXPECT_EQ(late.PlayCount(effects), 2);
    EXPECT_EQ(late.CurrentClipName(later), "Click");
    EXPECT_TRUE(late.IsSilent()); // the back end that took over is the silent one

    // Only the first back end takes over.
    late.TakeOver(MakeSilentAudioDevice());
    // The stop has to reach the first back end, which shows that the second offer did not replace
    // it.
    late.Stop(effects);
    EXPECT_FALSE(backEnd.IsPlaying(effectsVoice));
}

// ---- Opening the real device ----

TEST(OpenAudioDevice, FallsBackToSilenceWithOneLogLine)
{
    // OpenAL reads its configuration once per process; this process never points it at a wave file.
    unsetenv("ALSOFT_CONF");
    // Must exist before the device opens, or the line written while opening would be missed.
    LogCapture log;
    const std::unique_ptr<AudioDevice> device = OpenAudioDevice();
    ASSERT_NE(device, nullptr);
    // Only a machine without sound output takes the silent path, so elsewhere there is nothing to
    // check.
    if (!device->IsSilent())
    {
        GTEST_SKIP() << "this machine has a sound output";
    }
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines().front().find("Audio"), std::string::npos) << log.Lines().front();

    const int source = device->CreateSource();
    device->Play(source, MakeClip("Click", 2000.0f, 0.05), false);
    EXPECT_EQ(device->CurrentClipName(source), "Click");
    // Playing on the fallback adds no further lines: the loss of sound is reported once, not with
    // each clip.
    EXPECT_EQ(log.Lines().size(), 1u);
}

// The samples of a WAV file, channels interleaved, as floats.
// Plays through OpenAL Soft's wave writer and listens to the file. Runs in a fresh process, because OpenAL reads
// its configuration once per process. Returns what went wrong, or nothing.
std::string PlayThroughWaveFile()
{
    const TemporaryFolder temporary;
    if (temporary.Path().empty())
    {
        return "no temporary folder";
    }
    const std::filesystem::path& folder = temporary.Path();
    const std::filesystem::path output = folder / "out.wav";
    // Has to come before the device opens, because the configuration is read only once.
    SelectWaveWriter(folder, output);

    {
        std::unique_ptr<AudioDevice> device = OpenAudioDevice();
        if (device->IsSilent())
        {
            return "the wave writer did not open";
        }
        const int effects = device->CreateSource();
        const int music = device->CreateSource();
        const auto beep = MakeClip("Beep", 440.0f, 0.3);
        // The muted loop must stay unheard: the file should hold the beep's 440 Hz and almost no 1000 Hz.
        device->SetMuted(music, true);
        device->Play(music, MakeClip("Hum", 1000.0f, 0.1), true);
        device->Play(effects, beep, false);
        // The second play cuts the first and starts over; the count must still reach 2.
        device->Play(effects, beep, false);
        if (!device->IsPlaying(effects) || device->CurrentClipName(effects) != "Beep" ||
            device->PlayCount(effects) != 2)
        {
            return "the effect source does not report its clip";
        }
        // The beep lasts 0.3 s; the limit of 5 s turns a device that never finishes into a message
        // instead of a hang.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (device->IsPlaying(effects) && std::chrono::steady_clock::now() < giveUp)
        {
            device->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (device->IsPlaying(effects))
        {
            return "the beep never ended";
        }
        if (!device->IsPlaying(music))
        {
            return "the loop stopped";
        }
        // Gives the loop a further tenth of a second alone, when a hum that leaked through would
        // have nothing to hide it.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }

    WaveFile wave;
    std::string problem;
    if (!ReadWave(output, wave, problem))
    {
        return problem;
    }
    // Besides an empty file this catches a channel count of zero, with which the loop below would
    // never advance.
    if (wave.channels < 1 || wave.samples.empty())
    {
        return "the wave file is empty";
    }
    std::vector<float> left;
    // Samples of all channels are interleaved, so stepping by the channel count picks out the
    // first one.
    for (std::size_t i = 0; i < wave.samples.size(); i += static_cast<std::size_t>(wave.channels))
    {
        left.push_back(wave.samples[i]);
    }
    const double rms = Rms(left, 0, left.size());
    const double beepLevel = ToneLevel(left, 440.0, wave.sampleRate);
    const double humLevel = ToneLevel(left, 1000.0, wave.sampleRate);
    std::fprintf(stderr, "wave rms %.4f, 440 Hz %.5f, 1000 Hz %.5f, %zu frames\n", rms, beepLevel, humLevel,
                 left.size());
    if (rms < 0.02)
    {
        return "the wave file is silent";
    }
    // The limit is relative, so it holds at any output level. Both clips have the same gain and
    // the hum runs longer than the beep, so if it were heard it would come out far above a
    // twentieth.
    if (humLevel > 0.05 * beepLevel)
    {
        return "the muted loop was heard";
    }
    return {};
}

TEST(OpenAlAudioDevice, PlaysIntoOpenAlSoftsWaveWriter)
{
    // In this style the child process starts the test program afresh instead of carrying on from a
    // fork, so OpenAL has not yet read its configuration there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child reports in two ways, and both must match: exit code 0 and the words on its error
    // output. On failure those words name the problem instead.
    EXPECT_EXIT(
        {
            const std::string problem = PlayThroughWaveFile();
            std::fprintf(stderr, "%s\n", problem.empty() ? "heard the beep" : problem.c_str());
            std::exit(problem.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "heard the beep");
}

} // namespace
} // namespace tessera
