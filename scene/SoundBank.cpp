#include "scene/SoundBank.h"

#include "engine/audio/Synth.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <utility>

namespace tessera
{

namespace
{

using namespace synth;

// Every effect ends the same way: no offset, a set loudness, and ends that open and close on silence.
std::shared_ptr<AudioClip> Finish(SoundId id, Signal signal, float peak)
{
    FadeEdges(signal, 0.001f, 0.003f);
    RemoveDc(signal);
    Normalize(signal, peak);
    return std::make_shared<AudioClip>(AudioClip{sounds::Name(id), SampleRate, ToPcm16(signal)});
}

Signal Decaying(Signal signal, float attack, float decay)
{
    ApplyExponential(signal, attack, decay);
    return signal;
}

Signal Shaped(Signal signal, const Adsr& adsr)
{
    ApplyAdsr(signal, adsr);
    return signal;
}

Signal Filtered(Signal signal, float highPassHz, float lowPassHz)
{
    HighPass(signal, highPassHz);
    LowPass(signal, lowPassHz);
    return signal;
}

// A struck bell: a few inharmonic partials, the higher ones dying sooner. More partials sound richer.
Signal Bell(float hz, double seconds, int partials)
{
    struct Partial
    {
        float ratio;
        float gain;
        float decay;
    };
    static constexpr std::array<Partial, 5> BellPartials{{
        {1.0f, 1.0f, 0.30f},
        {2.0f, 0.45f, 0.20f},
        {2.76f, 0.30f, 0.13f},
        {4.07f, 0.18f, 0.09f},
        {5.43f, 0.10f, 0.06f},
    }};
    Signal note;
    for (int i = 0; i < partials && i < static_cast<int>(BellPartials.size()); ++i)
    {
        const Partial& partial = BellPartials[static_cast<std::size_t>(i)];
        MixInto(note, Decaying(Oscillator(Waveform::Sine, hz * partial.ratio, seconds), 0.003f, partial.decay),
                partial.gain, 0.0);
    }
    return note;
}

// A soft brass-like voice: a filtered saw over a sine.
Signal Horn(float hz, double seconds, const Adsr& adsr)
{
    Signal voice = Oscillator(Waveform::Sine, hz, seconds);
    Signal edge = Oscillator(Waveform::Saw, hz, seconds);
    LowPass(edge, 2200.0f);
    MixInto(voice, edge, 0.35f, 0.0);
    return Shaped(std::move(voice), adsr);
}

Signal Click()
{
    Signal click = Decaying(Filtered(Noise(0.012, 11u), 2000.0f, 9000.0f), 0.0025f, 0.002f);
    MixInto(click, Decaying(Oscillator(Waveform::Sine, 2600.0f, 0.045), 0.0025f, 0.008f), 0.6f, 0.0);
    return click;
}

Signal TilePlace()
{
    const Sweep drop = Glide(190.0f, 58.0f, 0.07f);
    Signal thud = Decaying(Oscillator(Waveform::Sine, drop, 0.15), 0.002f, 0.045f);
    MixInto(thud, Decaying(Oscillator(Waveform::Sine, Glide(380.0f, 116.0f, 0.07f), 0.15), 0.002f, 0.025f), 0.3f, 0.0);
    Signal knock = Filtered(Noise(0.03, 23u), 100.0f, 1400.0f);
    MixInto(thud, Decaying(std::move(knock), 0.001f, 0.008f), 0.5f, 0.0);
    return thud;
}

Signal TileReturn()
{
    // Two soft, muted knocks a step down: "not there", without the weight of a tile put down.
    Signal knocks;
    const std::array<int, 2> falling{59, 55};
    for (std::size_t i = 0; i < falling.size(); ++i)
    {
        Signal knock = Oscillator(Waveform::Triangle, NoteHz(falling[i]), 0.09);
        LowPass(knock, 900.0f);
        MixInto(knocks, Decaying(std::move(knock), 0.003f, 0.025f), 1.0f, 0.08 * static_cast<double>(i));
    }
    return knocks;
}

Signal TileDestroy()
{
    // Played for a run of tiles in a row, so it stays short and quiet.
    Signal pop = Decaying(Oscillator(Waveform::Sine, Glide(420.0f, 1100.0f, 0.09f), 0.12), 0.003f, 0.04f);
    MixInto(pop, Decaying(Oscillator(Waveform::Sine, Glide(630.0f, 1650.0f, 0.09f), 0.12), 0.003f, 0.025f), 0.25f, 0.0);
    return pop;
}

// Rising notes of a C major arpeggio; each better praise adds a note and a partial.
Signal Chime(int notes)
{
    static constexpr std::array<int, 4> Arpeggio{72, 76, 79, 84};
    constexpr double Spacing = 0.085;
    Signal chime;
    for (int i = 0; i < notes; ++i)
    {
        const bool last = i == notes - 1;
        MixInto(chime, Bell(NoteHz(Arpeggio[static_cast<std::size_t>(i)]), last ? 0.5 : 0.4, notes + 1),
                last ? 1.0f : 0.8f, Spacing * i);
    }
    return chime;
}

Signal Win()
{
    struct Note
    {
        int midi;
        double at;
        double seconds;
        float gain;
    };
    static constexpr std::array<Note, 8> Fanfare{{
        {67, 0.00, 0.16, 0.7f},
        {72, 0.12, 0.16, 0.7f},
        {76, 0.24, 0.16, 0.7f},
        {79, 0.36, 0.18, 0.8f},
        {84, 0.50, 0.70, 1.0f},
        {72, 0.50, 0.70, 0.45f},
        {76, 0.50, 0.70, 0.45f},
        {79, 0.50, 0.70, 0.45f},
    }};
    const Adsr adsr{0.012f, 0.08f, 0.75f, 0.09f};
    const Adsr held{0.02f, 0.15f, 0.6f, 0.45f};
    Signal fanfare;
    for (const Note& note : Fanfare)
    {
        MixInto(fanfare, Horn(NoteHz(note.midi), note.seconds, note.seconds > 0.5 ? held : adsr), note.gain, note.at);
    }
    MixInto(fanfare, Bell(NoteHz(96), 0.6, 3), 0.25f, 0.52);
    return fanfare;
}

Signal Retry()
{
    // Three falling notes, the last one sagging a semitone: disappointed, not harsh.
    Signal tone;
    const std::array<int, 3> falling{67, 64, 60};
    for (std::size_t i = 0; i < falling.size(); ++i)
    {
        const bool last = i + 1 == falling.size();
        const float hz = NoteHz(falling[i]);
        const double seconds = last ? 0.4 : 0.22;
        Signal note = Oscillator(Waveform::Triangle, last ? Glide(hz, hz * 0.944f, 0.4f) : Steady(hz), seconds);
        MixInto(note, Oscillator(Waveform::Sine, hz * 0.5f, seconds), 0.5f, 0.0);
        LowPass(note, 1500.0f);
        MixInto(tone, Shaped(std::move(note), Adsr{0.02f, 0.1f, 0.7f, last ? 0.3f : 0.08f}), 1.0f,
                0.2 * static_cast<double>(i));
    }
    return tone;
}

Signal NewTiles()
{
    // Three quick swishes of noise whose brightness rises, like tiles sliding in.
    Signal shuffle;
    for (int i = 0; i < 3; ++i)
    {
        Signal swish = Noise(0.12, 101u + static_cast<std::uint32_t>(i));
        LowPass(swish, Glide(700.0f, 5000.0f, 0.1f));
        HighPass(swish, 300.0f);
        MixInto(shuffle, Shaped(std::move(swish), Adsr{0.045f, 0.0f, 1.0f, 0.075f}), 0.8f + 0.1f * i, 0.11 * i);
    }
    return shuffle;
}

// Every effect: its sound's id, how it sounds and the loudness it peaks at.
struct Effect
{
    SoundId id;
    Signal (*sound)();
    float peak;
};

constexpr std::array<Effect, 10> kEffects{{
    {SoundId::Click, Click, 0.35f},
    {SoundId::TilePlace, TilePlace, 0.7f},
    {SoundId::TileReturn, TileReturn, 0.45f},
    {SoundId::TileDestroy, TileDestroy, 0.45f},
    {SoundId::Good, [] { return Chime(2); }, 0.55f},
    {SoundId::Excellent, [] { return Chime(3); }, 0.6f},
    {SoundId::Unbelievable, [] { return Chime(4); }, 0.65f},
    {SoundId::Win, Win, 0.7f},
    {SoundId::Retry, Retry, 0.5f},
    {SoundId::NewTiles, NewTiles, 0.4f},
}};

// The music: 80 beats a minute, four bars of four beats over C, Am, D(sus) and G(sus); every note comes from
// the C major pentatonic scale so nothing clashes.
constexpr double Beat = 0.75;
constexpr double LoopSeconds = 16 * Beat;

Signal Pad(float hz, double seconds)
{
    Signal pad = Oscillator(Waveform::Sine, hz, seconds);
    MixInto(pad, Oscillator(Waveform::Sine, hz * 1.004f, seconds), 0.5f, 0.0);
    MixInto(pad, Oscillator(Waveform::Sine, hz * 2.0f, seconds), 0.2f, 0.0);
    LowPass(pad, 1200.0f);
    return Shaped(std::move(pad), Adsr{1.0f, 0.6f, 0.8f, 1.5f});
}

Signal Pluck(float hz, double seconds)
{
    Signal pluck = Oscillator(Waveform::Sine, hz, seconds);
    MixInto(pluck, Oscillator(Waveform::Sine, hz * 2.0f, seconds), 0.25f, 0.0);
    MixInto(pluck, Oscillator(Waveform::Sine, hz * 3.0f, seconds), 0.08f, 0.0);
    return Decaying(std::move(pluck), 0.012f, 0.45f);
}

Signal PadLayer()
{
    static constexpr std::array<std::array<int, 3>, 4> Chords{{
        {48, 55, 64},
        {45, 52, 60},
        {50, 57, 64},
        {43, 50, 57},
    }};
    Signal pads(static_cast<std::size_t>(SampleCount(LoopSeconds)), 0.0f);
    for (std::size_t bar = 0; bar < Chords.size(); ++bar)
    {
        for (const int midi : Chords[bar])
        {
            // Each chord rings on into the next; the last one's tail wraps round into the first bar.
            MixIntoLoop(pads, Pad(NoteHz(midi), 4 * Beat + 1.2), 0.35f, 4 * Beat * static_cast<double>(bar));
        }
    }
    return pads;
}

// Mixes the melody into the music twice: as played and as a soft echo a dotted eighth later, both wrapping so
// the loop stays seamless. Each note goes straight into the music, so no second loop-long buffer is held.
void MixMelody(Signal& music)
{
    struct Note
    {
        int midi;
        double beat;
        double beats;
    };
    static constexpr std::array<Note, 15> Melody{{
        {76, 0.0, 2.0},
        {79, 2.0, 1.0},
        {81, 3.0, 1.0},
        {79, 4.0, 1.5},
        {76, 5.5, 0.5},
        {72, 6.0, 2.0},
        {74, 8.0, 1.0},
        {76, 9.0, 1.0},
        {79, 10.0, 1.0},
        {81, 11.0, 1.0},
        {79, 12.0, 2.0},
        {74, 14.0, 1.0},
        {76, 15.0, 1.0},
        {72, 6.5, 1.0},
        {67, 14.5, 0.5},
    }};
    constexpr float Played = 0.9f;
    constexpr float Echo = 0.3f;
    constexpr double EchoDelay = 0.75 * Beat;
    for (const Note& note : Melody)
    {
        const float gain = note.midi < 72 ? 0.5f : 1.0f;
        const Signal pluck = Pluck(NoteHz(note.midi), note.beats * Beat + 0.6);
        MixIntoLoop(music, pluck, gain * Played, note.beat * Beat);
        MixIntoLoop(music, pluck, gain * Echo, note.beat * Beat + EchoDelay);
    }
}

} // namespace

std::vector<std::shared_ptr<AudioClip>> MakeEffectClips()
{
    std::vector<std::shared_ptr<AudioClip>> clips;
    for (const Effect& effect : kEffects)
    {
        clips.push_back(Finish(effect.id, effect.sound(), effect.peak));
    }
    return clips;
}

std::shared_ptr<AudioClip> MakeMusicClip()
{
    Signal music = PadLayer();
    MixMelody(music);
    Normalize(music, 0.25f);
    return std::make_shared<AudioClip>(AudioClip{sounds::Name(SoundId::Music), SampleRate, ToPcm16(music)});
}

SoundClips MakeSoundClips()
{
    return {MakeEffectClips(), MakeMusicClip()};
}

PostponedSoundClips::PostponedSoundClips()
{
    auto unsynthesised = [](SoundId id) {
        return std::make_shared<AudioClip>(AudioClip{sounds::Name(id), SampleRate, {}});
    };
    for (const Effect& effect : kEffects)
    {
        m_clips.effects.push_back(unsynthesised(effect.id));
    }
    m_clips.music = unsynthesised(SoundId::Music);
}

void PostponedSoundClips::Fill(SoundClips made)
{
    SoundClips waiting = std::exchange(m_clips, {});
    if (!waiting.music)
    {
        return; // filled before: the clips are the scene's alone
    }
    waiting.effects.push_back(std::move(waiting.music));
    made.effects.push_back(std::move(made.music));
    for (const std::shared_ptr<AudioClip>& clip : waiting.effects)
    {
        for (const std::shared_ptr<AudioClip>& synthesised : made.effects)
        {
            if (synthesised && synthesised->name == clip->name)
            {
                clip->samples = std::move(synthesised->samples);
            }
        }
    }
}

SoundClipsById ClipsBySound(SoundClips clips)
{
    std::vector<std::shared_ptr<AudioClip>> all = std::move(clips.effects);
    all.push_back(std::move(clips.music));
    SoundClipsById byId;
    for (std::shared_ptr<AudioClip>& clip : all)
    {
        if (!clip)
        {
            continue; // a sound without its clip, told below
        }
        const std::string& name = clip->name;
        const auto named = std::find_if(sounds::kNames.begin(), sounds::kNames.end(),
                                        [&name](const char* soundName) { return name == soundName; });
        if (named == sounds::kNames.end())
        {
            throw std::runtime_error("the sound bank holds the clip \"" + name + "\", which no sound is named after");
        }
        std::shared_ptr<const AudioClip>& filed = byId[static_cast<std::size_t>(named - sounds::kNames.begin())];
        if (filed)
        {
            throw std::runtime_error("the sound bank holds two clips for the sound \"" + name + "\"");
        }
        filed = std::move(clip);
    }
    for (std::size_t i = 0; i < byId.size(); ++i)
    {
        if (!byId[i])
        {
            throw std::runtime_error(std::string("the sound bank has no clip for the sound \"") + sounds::kNames[i] +
                                     "\"");
        }
    }
    return byId;
}

} // namespace tessera
