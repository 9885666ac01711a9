#include "Scripts/AudioManager.h"
#include "engine/audio/AudioDevice.h"
#include "engine/store/MemoryStore.h"
#include "host/GameHost.h"
#include "scene/GameData.h"
#include "support/WaveFile.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <thread>

using namespace tessera;

namespace
{

// Plays the game's own "Click" through the sound player and OpenAL Soft's wave writer; returns the loudest
// sample heard, or a negative number when the output could not be opened or read.
float LoudestClickSample()
{
    tessera::testing::TemporaryFolder folder;
    const std::filesystem::path output = folder.Path() / "out.wav";
    tessera::testing::SelectWaveWriter(folder.Path(), output);
    {
        std::unique_ptr<AudioDevice> device = OpenAudioDevice();
        if (device->IsSilent())
        {
            return -1;
        }
        auto store = std::make_shared<MemoryStore>();
        store->SetInt("Sound", 1); // music off, so only the effect is heard
        AudioDevice* speaker = device.get();
        {
            GameHost host(GameServices{store, nullptr, std::move(device)}, 1, LoadGameData(DefaultDataFolder()));
            host.GetScene().Step(1.0f / 60);
            host.GetAudioManager().PlayEffect(SoundId::Click);
            for (int i = 0; i < 30; ++i)
            {
                speaker->Update();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
    }
    tessera::testing::WaveFile wave;
    std::string problem;
    if (!tessera::testing::ReadWave(output, wave, problem))
    {
        return -2;
    }
    float loudest = 0;
    for (float sample : wave.samples)
    {
        loudest = std::max(loudest, std::fabs(sample));
    }
    return loudest;
}

} // namespace

TEST(SoundOutput, TheGamesClickIsHeardThroughTheAudioBackEnd)
{
    // OpenAL reads its configuration once per process, so the playing happens in a child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            float loudest = LoudestClickSample();
            std::fprintf(stderr, "loudest %.3f\n", loudest);
            std::exit(loudest > 0.05f ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "loudest");
}
