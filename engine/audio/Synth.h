#pragma once

#include <cstdint>
#include <vector>

// A small kit for making the game's sounds in code: oscillators, envelopes, filters and mixing over plain
// sample buffers. Everything works at one rate and is cheap enough to build every clip at start-up.
namespace tessera::synth
{

constexpr int SampleRate = 44100;

using Signal = std::vector<float>;

enum class Waveform
{
    Sine,
    Triangle,
    Square,
    Saw
};

// A pitch that glides from `startHz` to `endHz` (both above zero) over `seconds`, evenly in musical steps, then
// holds `endHz`.
struct Sweep
{
    float startHz = 440.0f;
    float endHz = 440.0f;
    float seconds = 0.0f;
};

Sweep Steady(float hz);
Sweep Glide(float startHz, float endHz, float seconds);

int SampleCount(double seconds);
double Seconds(int sampleCount);

// The frequency of a MIDI note number: 69 is A4 at 440 Hz, 60 is middle C.
float NoteHz(int midiNote);

// Oscillators start at phase zero (so a sine starts on zero); square and saw are band-limited.
Signal Oscillator(Waveform waveform, const Sweep& pitch, double seconds);
Signal Oscillator(Waveform waveform, float hz, double seconds);
// White noise in -1..1; the same seed gives the same noise.
Signal Noise(double seconds, std::uint32_t seed);

// Envelopes multiply the signal in place and leave its first and last samples at zero.
struct Adsr
{
    float attack = 0.01f;
    float decay = 0.1f;
    float sustain = 0.7f;
    float release = 0.1f; // ends on the last sample
};
void ApplyAdsr(Signal& signal, const Adsr& adsr);
// A linear rise over `attack` seconds, then a fall by a factor e every `decay` seconds; a short fade closes it.
void ApplyExponential(Signal& signal, float attack, float decay);
// Linear fades at both ends; the first and last samples become zero even for zero-length fades.
void FadeEdges(Signal& signal, float fadeIn, float fadeOut);

// One-pole filters: gentle (6 dB per octave) and cheap.
void LowPass(Signal& signal, float cutoffHz);
void LowPass(Signal& signal, const Sweep& cutoff);
void HighPass(Signal& signal, float cutoffHz);

void Scale(Signal& signal, float gain);
// Adds `source` times `gain` into `mix`, starting `atSeconds` in; the mix grows to hold it.
void MixInto(Signal& mix, const Signal& source, float gain, double atSeconds);
// Adds into a loop of fixed length: whatever runs past the end continues at the start, so the loop is seamless.
void MixIntoLoop(Signal& loop, const Signal& source, float gain, double atSeconds);

float Peak(const Signal& signal);
// Scales the signal so that its largest magnitude is `peak`; a silent signal stays silent.
void Normalize(Signal& signal, float peak);
// Makes the mean zero without moving the first and last samples: the offset is taken out under a raised-cosine
// window, which is zero at both ends.
void RemoveDc(Signal& signal);

} // namespace tessera::synth
