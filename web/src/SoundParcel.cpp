/*
 * Turns a set of sound clips into a flat run of bytes and back. Packing appends length-prefixed
 * fields to one growing vector; unpacking walks them through a single reader whose position moves
 * on with each successful read. The two sides share no format tag, so a field added or reordered
 * in one must change in the other too.
 */
#include "web/src/SoundParcel.h"

#include <cstdint>
#include <cstring>

namespace tessera::web
{

namespace
{

void PutNumber(std::vector<char>& bytes, std::uint32_t number)
{
    // Copied in the machine's own byte order, which Number reads back unchanged.
    const char* start = reinterpret_cast<const char*>(&number);
    bytes.insert(bytes.end(), start, start + sizeof number);
}

// A clip with a 2-byte name and 3 samples takes 4 + 2 + 4 + 4 + 6 = 20 bytes.
void PutClip(std::vector<char>& bytes, const AudioClip& clip)
{
    PutNumber(bytes, static_cast<std::uint32_t>(clip.name.size()));
    bytes.insert(bytes.end(), clip.name.begin(), clip.name.end());
    PutNumber(bytes, static_cast<std::uint32_t>(clip.sampleRate));
    PutNumber(bytes, static_cast<std::uint32_t>(clip.samples.size()));
    const char* samples = reinterpret_cast<const char*>(clip.samples.data());
    bytes.insert(bytes.end(), samples, samples + clip.samples.size() * sizeof(std::int16_t));
}

// Reads the parcel front to back; every read past its end fails.
class ParcelReader
{
public:
    ParcelReader(const char* bytes, std::size_t size) : m_bytes(bytes), m_left(size) {}

    // All or nothing: a failed read copies nothing and leaves the position where it was.
    bool Take(void* into, std::size_t size)
    {
        if (size > m_left)
        {
            return false;
        }
        std::memcpy(into, m_bytes, size);
        m_bytes += size;
        m_left -= size;
        return true;
    }

    bool Number(std::uint32_t& number) { return Take(&number, sizeof number); }

    std::shared_ptr<AudioClip> Clip()
    {
        auto clip = std::make_shared<AudioClip>();
        std::uint32_t nameSize = 0;
        std::uint32_t sampleRate = 0;
        std::uint32_t sampleCount = 0;
        // Checked before the resize, so a bad length cannot ask for a huge allocation.
        if (!Number(nameSize) || nameSize > m_left)
        {
            return nullptr;
        }
        clip->name.resize(nameSize);
        // Dividing avoids the overflow that multiplying a large count could cause; with 5 bytes
        // left, at most 2 samples pass.
        if (!Take(clip->name.data(), nameSize) || !Number(sampleRate) || !Number(sampleCount) ||
            sampleCount > m_left / sizeof(std::int16_t))
        {
            return nullptr;
        }
        clip->sampleRate = static_cast<int>(sampleRate);
        clip->samples.resize(sampleCount);
        return Take(clip->samples.data(), sampleCount * sizeof(std::int16_t)) ? clip : nullptr;
    }

    bool AtEnd() const { return m_left == 0; }

private:
    const char* m_bytes;
    std::size_t m_left;
};

} // namespace

std::vector<char> PackSoundClips(const SoundClips& clips)
{
    std::vector<char> bytes;
    PutNumber(bytes, static_cast<std::uint32_t>(clips.effects.size()));
    for (const std::shared_ptr<AudioClip>& effect : clips.effects)
    {
        PutClip(bytes, *effect);
    }
    // The music and every effect must be non-null here.
    PutClip(bytes, *clips.music);
    return bytes;
}

std::optional<SoundClips> UnpackSoundClips(const char* bytes, std::size_t size)
{
    ParcelReader reader(bytes, size);
    std::uint32_t effects = 0;
    if (!reader.Number(effects))
    {
        return std::nullopt;
    }
    SoundClips clips;
    // An overlarge count ends at the first clip the bytes cannot fill.
    for (std::uint32_t i = 0; i < effects; ++i)
    {
        std::shared_ptr<AudioClip> effect = reader.Clip();
        if (!effect)
        {
            return std::nullopt;
        }
        clips.effects.push_back(std::move(effect));
    }
    clips.music = reader.Clip();
    // Leftover bytes also reject the parcel.
    if (!clips.music || !reader.AtEnd())
    {
        return std::nullopt;
    }
    return clips;
}

} // namespace tessera::web
