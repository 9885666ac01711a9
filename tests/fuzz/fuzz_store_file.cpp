// The player's store file may be damaged or foreign: opening any bytes as the store never stops the game, the
// store always takes writes, and a store that was set aside starts healthy and keeps what was written next.
// An input may carry a write-ahead log after a line "TESSERA-WAL": those bytes become the file's -wal side file.
#include "engine/Log.h"
#include "engine/store/SqliteStore.h"
#include "tests/fuzz/FuzzFolder.h"

#include <algorithm>
#include <string_view>

namespace
{

using namespace tessera;

constexpr std::string_view kWalMarker = "\nTESSERA-WAL\n";

void PlayASession(KeyValueStore& store)
{
    // What the game does on its first frame and when a level is won.
    store.HasKey("Level");
    store.GetInt("Level", 1);
    store.GetInt("TotalGold", 0);
    store.GetString("LastGetFavoriteRewardTime", "");
    store.SetInt("TotalGold", 120);
    store.SetString("LastGetFavoriteRewardTime", "2026-01-01");
    store.DeleteKey("ItemRemoveNum");
    store.SetInt("Level", 7);
    if (store.GetInt("Level", 1) != 7 || store.GetInt("TotalGold", 0) != 120)
    {
        fuzz::Broken("an opened store lost a write of the same session");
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
    const std::filesystem::path file = fuzz::ScratchFolder() / "store.sqlite";
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t marker = bytes.find(kWalMarker);
    fuzz::WriteBytes(file, data, std::min(size, marker));
    if (marker != std::string_view::npos)
    {
        std::filesystem::path wal = file;
        wal += "-wal";
        const std::size_t walStart = marker + kWalMarker.size();
        fuzz::WriteBytes(wal, data + walStart, size - walStart);
    }

    {
        LogCapture log;
        auto store = SqliteStore::Open(file.string());
        PlayASession(*store);
        // Either the file was good, or it was set aside and a fresh one took its place; never memory only, and
        // never a file that fails once the game uses it.
        for (const std::string& line : log.Lines())
        {
            if (line.find("moved it to") != std::string::npos)
            {
                continue;
            }
            std::fprintf(stderr, "%s\n", line.c_str());
            fuzz::Broken(line.find("cannot be used") != std::string::npos
                             ? "a damaged file left the store in memory only: progress would be lost on every start"
                             : "a file that passed the opening checks failed in use: progress would be lost");
        }
    }
    LogCapture log;
    auto reopened = SqliteStore::Open(file.string());
    if (!log.Lines().empty())
    {
        std::fprintf(stderr, "%s\n", log.Lines().front().c_str());
        fuzz::Broken("the store written in the last session does not open cleanly");
    }
    if (reopened->GetInt("Level", 1) != 7 || reopened->GetInt("TotalGold", 0) != 120)
    {
        fuzz::Broken("the last session's writes are gone after reopening");
    }
    return 0;
}
