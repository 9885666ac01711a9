#pragma once

// Reading what OpenAL Soft's wave writer recorded: a test points ALSOFT_CONF at a config that selects the
// "wave" driver, plays, closes the device and reads the file.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace tessera::testing
{

struct WaveFile
{
    int channels = 0;
    int sampleRate = 0;
    std::vector<float> samples;
};

inline std::uint32_t ReadLe(const std::vector<char>& bytes, std::size_t at, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
    {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return value;
}

// Reads 16-bit integer or 32-bit float PCM, in a plain or extensible format chunk.
inline bool ReadWave(const std::filesystem::path& path, WaveFile& wave, std::string& problem)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    {
        problem = "not a WAV file (" + std::to_string(bytes.size()) + " bytes)";
        return false;
    }
    int format = 0;
    int bits = 0;
    for (std::size_t at = 12; at + 8 <= bytes.size();)
    {
        const std::string id(bytes.data() + at, 4);
        const std::size_t declared = ReadLe(bytes, at + 4, 4);
        const std::size_t size = std::min(declared, bytes.size() - at - 8);
        const std::size_t body = at + 8;
        if (id == "fmt " && size >= 16)
        {
            format = static_cast<int>(ReadLe(bytes, body, 2));
            wave.channels = static_cast<int>(ReadLe(bytes, body + 2, 2));
            wave.sampleRate = static_cast<int>(ReadLe(bytes, body + 4, 4));
            bits = static_cast<int>(ReadLe(bytes, body + 14, 2));
            if (format == 0xFFFE && size >= 26)
            {
                format = static_cast<int>(ReadLe(bytes, body + 24, 2)); // the sub-format GUID starts with the tag
            }
        }
        else if (id == "data")
        {
            const bool pcm16 = format == 1 && bits == 16;
            const bool float32 = format == 3 && bits == 32;
            if (!pcm16 && !float32)
            {
                problem = "unexpected sample format " + std::to_string(format) + "/" + std::to_string(bits);
                return false;
            }
            const std::size_t width = pcm16 ? 2 : 4;
            for (std::size_t i = body; i + width <= body + size; i += width)
            {
                const std::uint32_t raw = ReadLe(bytes, i, static_cast<int>(width));
                float value = 0.0f;
                if (pcm16)
                {
                    value = static_cast<float>(static_cast<std::int16_t>(raw)) / 32768.0f;
                }
                else
                {
                    std::memcpy(&value, &raw, sizeof value);
                }
                wave.samples.push_back(value);
            }
            return true;
        }
        at = body + size + (size % 2);
    }
    problem = "no data chunk";
    return false;
}

// A fresh folder for one test, removed with everything in it.
class TemporaryFolder
{
public:
    TemporaryFolder()
    {
        std::string name = ::testing::TempDir() + "tessera-audio-XXXXXX";
        if (mkdtemp(name.data()) != nullptr)
        {
            m_path = name;
        }
    }

    ~TemporaryFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }

    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// Writes the config that makes OpenAL Soft record into `output` and points the process at it.
inline void SelectWaveWriter(const std::filesystem::path& folder, const std::filesystem::path& output)
{
    std::ofstream(folder / "alsoft.conf") << "[general]\ndrivers=wave\n[wave]\nfile=" << output.string() << "\n";
    setenv("ALSOFT_CONF", (folder / "alsoft.conf").c_str(), 1);
}

} // namespace tessera::testing
