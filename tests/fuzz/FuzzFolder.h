#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace tessera::fuzz
{

// One scratch folder per fuzzing process, emptied before every input.
inline const std::filesystem::path& ScratchFolder()
{
    static const std::filesystem::path folder = []
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tessera-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
        {
            std::abort();
        }
        return std::filesystem::path(pattern);
    }();
    return folder;
}

inline void EmptyScratchFolder()
{
    for (const auto& entry : std::filesystem::directory_iterator(ScratchFolder()))
    {
        std::filesystem::remove_all(entry.path());
    }
}

inline void WriteBytes(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Stops the fuzzer with a message: a broken promise of the code under test, not a crash of its own.
[[noreturn]] inline void Broken(const char* what)
{
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
}

} // namespace tessera::fuzz
