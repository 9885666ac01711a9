#pragma once

// One input of the designer-data fuzz target: its first line may name the file that gets the rest of the bytes,
// with the level to open ("locks.json 5"); the other two files are the game's own. Without such a line the whole
// input is the board.

#include "scene/GameData.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace tessera::fuzz
{

inline constexpr const char* kDataFiles[] = {"board.json", "locks.json", "tuning.json"};
inline constexpr int kMaxInputLevel = 200;

struct GameDataInput
{
    std::string file = "board.json";
    int level = 2;
    std::size_t offset = 0; // where the file's bytes begin
};

inline GameDataInput ReadGameDataInput(const std::uint8_t* data, std::size_t size)
{
    GameDataInput input;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t end = bytes.find('\n');
    if (end == std::string_view::npos)
    {
        return input;
    }
    std::istringstream header{std::string(bytes.substr(0, end))};
    std::string file;
    int level = input.level;
    header >> file >> level;
    for (const char* known : kDataFiles)
    {
        if (file == known)
        {
            input.file = file;
            input.level = std::clamp(level, 1, kMaxInputLevel);
            input.offset = end + 1;
        }
    }
    return input;
}

// Writes the game's own data files into the folder, then the input's file over its namesake.
inline GameDataInput WriteGameDataInput(const std::uint8_t* data, std::size_t size, const std::filesystem::path& folder)
{
    for (const char* file : kDataFiles)
    {
        std::filesystem::copy_file(std::filesystem::path(DefaultDataFolder()) / file, folder / file,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    const GameDataInput input = ReadGameDataInput(data, size);
    std::ofstream(folder / input.file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data + input.offset), static_cast<std::streamsize>(size - input.offset));
    return input;
}

} // namespace tessera::fuzz
