// The designer's data files: any bytes either load, or fail with DataError; data that loads builds a game that
// opens its level and runs without a fault. GameDataInput.h tells how an input names its file and level.
#include "engine/Log.h"
#include "engine/store/MemoryStore.h"
#include "host/GameHost.h"
#include "scene/GameData.h"
#include "tests/fuzz/FuzzFolder.h"
#include "tests/fuzz/GameDataInput.h"

using namespace tessera;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Log::SetSink([](const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::EmptyScratchFolder();
    const fuzz::GameDataInput target = fuzz::WriteGameDataInput(data, size, fuzz::ScratchFolder());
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
