// The designer's data files: any bytes either load, or fail with DataError; data that loads builds a game that
// opens its level and runs without a fault. The input's first line may name the file that gets the rest of the
// bytes, with the level to open ("locks.json 5"); the other two files are the game's own. Without such a line
// the whole input is the board.
#include "engine/Log.h"
#include "engine/store/MemoryStore.h"
#include "scene/GameData.h"
#include "tests/fuzz/FuzzFolder.h"
#include "tools/sim/GameHost.h"

#include <algorithm>
#include <sstream>
#include <string_view>

namespace
{

using namespace tessera;

constexpr const char* kFiles[] = {"board.json", "locks.json", "tuning.json"};
constexpr int kMaxLevel = 200;

struct Target
{
    std::string file = "board.json";
    int level = 2;
    std::size_t offset = 0;  // where the file's bytes begin
};

Target ReadTarget(const std::uint8_t* data, std::size_t size)
{
    Target target;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t end = bytes.find('\n');
    if (end == std::string_view::npos)
    {
        return target;
    }
    std::istringstream header{std::string(bytes.substr(0, end))};
    std::string file;
    int level = target.level;
    header >> file >> level;
    for (const char* known : kFiles)
    {
        if (file == known)
        {
            target.file = file;
            target.level = std::clamp(level, 1, kMaxLevel);
            target.offset = end + 1;
        }
    }
    return target;
}

void CopyGoodFiles()
{
    for (const char* file : kFiles)
    {
        std::filesystem::copy_file(std::filesystem::path(DefaultDataFolder()) / file, fuzz::ScratchFolder() / file,
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Log::SetSink([](const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::EmptyScratchFolder();
    CopyGoodFiles();
    const Target target = ReadTarget(data, size);
    fuzz::WriteBytes(fuzz::ScratchFolder() / target.file, data + target.offset, size - target.offset);
    GameData gameData;
    try
    {
        gameData = LoadGameData(fuzz::ScratchFolder().string());
    }
    catch (const DataError&)
    {
        return 0;
    }
    auto store = std::make_unique<MemoryStore>();
    store->SetInt("Level", target.level);
    GameHost host(std::move(store), std::make_unique<MemoryEventSink>(), 1, gameData);
    // The level-target banner, the pre-placed stacks and the first tray.
    host.Driver().RunSeconds(3);
    return 0;
}
