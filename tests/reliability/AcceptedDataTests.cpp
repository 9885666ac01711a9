// Whatever designer data the loader accepts makes a level that can be played to its end: on every input of the
// data fuzzer's corpus that loads, the bot plays the level the input names until it is won or lost.
#include "bot/Bot.h"
#include "engine/store/MemoryStore.h"
#include "host/GameHost.h"
#include "reliability/ChildProcess.h"
#include "scene/GameData.h"
#include "tests/fuzz/GameDataInput.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace tessera::testing
{
namespace
{

namespace fs = std::filesystem;

// Far longer than any level the bot plays; a level still going then never ends.
constexpr long kFrameLimit = 60L * 60 * 20;

std::vector<fs::path> CorpusInputs()
{
    std::vector<fs::path> inputs;
    for (const auto& entry : fs::directory_iterator(fs::path(TESSERA_TEST_DIR) / "fuzz" / "corpus" / "game_data"))
    {
        inputs.push_back(entry.path());
    }
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

class AcceptedData : public ::testing::TestWithParam<fs::path>
{
};

TEST_P(AcceptedData, PlaysALevelToItsEnd)
{
    std::ifstream in(GetParam(), std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    TempFolder folder;
    const fuzz::GameDataInput input = fuzz::WriteGameDataInput(bytes.data(), bytes.size(), folder.Path());
    GameData data;
    try
    {
        data = LoadGameData(folder.Path().string());
    }
    catch (const DataError& refused)
    {
        GTEST_SKIP() << "refused: " << refused.what();
    }
    auto store = std::make_unique<MemoryStore>();
    store->SetInt("Level", input.level);
    GameHost host(std::move(store), std::make_unique<MemoryEventSink>(), 1, data);
    Bot bot(host);
    for (long frame = 0; frame < kFrameLimit && bot.Levels().empty(); ++frame)
    {
        bot.BeforeFrame();
        host.Driver().StepFrames(1);
        bot.AfterFrame();
    }
    ASSERT_FALSE(bot.Levels().empty()) << "level " << input.level << " did not end in " << kFrameLimit << " frames";
    EXPECT_TRUE(bot.Levels().front().outcome == "won" || bot.Levels().front().outcome == "lost");
}

INSTANTIATE_TEST_SUITE_P(Corpus, AcceptedData, ::testing::ValuesIn(CorpusInputs()),
                         [](const auto& info)
                         {
                             std::string name = info.param.filename().string();
                             std::replace_if(
                                 name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
                             return name;
                         });

} // namespace
} // namespace tessera::testing
