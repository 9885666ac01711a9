#include "engine/audio/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace tessera::synth
{

namespace
{

constexpr int SineTableSize = 4096;

// A table lookup is several times cheaper than std::sin, and start-up builds seconds of music.
float Sine(double phase)
{
    static const std::array<float, SineTableSize + 1> table = []
    {
        std::array<float, SineTableSize + 1> values{};
        for (int i = 0; i <= SineTableSize; ++i)
        {
            values[static_cast<std::size_t>(i)] =
                static_cast<float>(std::sin(2.0 * std::numbers::pi * i / SineTableSize));
        }
        return values;
    }();
    const double position = phase * SineTableSize;
    // A phase a rounding step below 1 can land on the last entry; the guard entry keeps that in range.
    const auto index = std::min(static_cast<std::size_t>(position), static_cast<std::size_t>(SineTableSize - 1));
    const auto fraction = static_cast<float>(position - static_cast<double>(index));
    return table[index] + (table[index + 1] - table[index]) * fraction;
}

// Smooths the jump of a square or saw over one sample so that high notes do not alias.
double PolyBlep(double phase, double step)
{
    if (phase < step)
    {
        const double t = phase / step;
        return t + t - t * t - 1.0;
    }
    if (phase > 1.0 - step)
    {
        const double t = (phase - 1.0) / step;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double Wrap(double phase)
{
    return phase - std::floor(phase);
}

float TriangleWave(double phase)
{
    return static_cast<float>(phase < 0.25 ? 4.0 * phase : phase < 0.75 ? 2.0 - 4.0 * phase : 4.0 * phase - 4.0);
}

float SquareWave(double phase, double step)
{
    const double edges = PolyBlep(phase, step) - PolyBlep(Wrap(phase + 0.5), step);
    return static_cast<float>((phase < 0.5 ? 1.0 : -1.0) + edges);
}

float SawWave(double phase, double step)
{
    return static_cast<float>(2.0 * phase - 1.0 - PolyBlep(phase, step));
}

// Steps a swept frequency sample by sample: a constant ratio per sample glides evenly in pitch.
class SweepCursor
{
public:
    explicit SweepCursor(const Sweep& sweep)
        : m_hz(sweep.startHz), m_endHz(sweep.endHz), m_remaining(SampleCount(sweep.seconds)),
          m_ratio(m_remaining > 0 ? std::pow(static_cast<double>(sweep.endHz) / sweep.startHz, 1.0 / m_remaining) : 1.0)
    {
        if (m_remaining == 0)
        {
            m_hz = m_endHz;
        }
    }

    double Next()
    {
        const double hz = m_hz;
        if (m_remaining > 0)
        {
            --m_remaining;
            // Landing exactly on the end pitch keeps rounding from drifting past it.
            m_hz = m_remaining > 0 ? m_hz * m_ratio : m_endHz;
        }
        return hz;
    }

private:
    double m_hz;
    double m_endHz;
    int m_remaining;
    double m_ratio;
};

// One-pole filters from the bilinear transform, so that the cutoff is exactly the -3 dB point at any pitch.
class OnePole
{
public:
    void SetLowPass(double cutoffHz)
    {
        const double k = Warp(cutoffHz);
        m_b0 = k / (1.0 + k);
        m_b1 = m_b0;
        m_a1 = (k - 1.0) / (k + 1.0);
    }

    void SetHighPass(double cutoffHz)
    {
        const double k = Warp(cutoffHz);
        m_b0 = 1.0 / (1.0 + k);
        m_b1 = -m_b0;
        m_a1 = (k - 1.0) / (k + 1.0);
    }

    float Step(float input)
    {
        const double output = m_b0 * input + m_b1 * m_previousInput - m_a1 * m_previousOutput;
        m_previousInput = input;
        m_previousOutput = output;
        return static_cast<float>(output);
    }

private:
    static double Warp(double cutoffHz)
    {
        return std::tan(std::numbers::pi * std::min(cutoffHz, 0.49 * SampleRate) / SampleRate);
    }

    double m_b0 = 1.0;
    double m_b1 = 0.0;
    double m_a1 = 0.0;
    double m_previousInput = 0.0;
    double m_previousOutput = 0.0;
};

template <typename Wave> void Render(Signal& signal, const Sweep& pitch, Wave wave)
{
    SweepCursor hz(pitch);
    double phase = 0.0;
    for (float& sample : signal)
    {
        const double step = hz.Next() / SampleRate;
        sample = wave(phase, step);
        phase += step;
        if (phase >= 1.0)
        {
            phase = Wrap(phase);
        }
    }
}

// A steady sine by the recurrence sin(x + 4w) = 2 cos(4w) sin(x) - sin(x - 4w), run as four interleaved chains so
// that the processor can work on them side by side. In double precision it stays exact to far below hearing
// over minutes, and it costs a few operations a sample: the pads of the music are made of these.
void RenderSteadySine(Signal& signal, double hz)
{
    constexpr std::size_t Chains = 4;
    const double w = 2.0 * std::numbers::pi * hz / SampleRate;
    const double twoCos = 2.0 * std::cos(Chains * w);
    std::array<double, Chains> previous{};
    std::array<double, Chains> beforePrevious{};
    for (std::size_t k = 0; k < Chains; ++k)
    {
        previous[k] = std::sin(static_cast<double>(k) * w);
        beforePrevious[k] = std::sin((static_cast<double>(k) - static_cast<double>(Chains)) * w);
    }
    const std::size_t whole = signal.size() - signal.size() % Chains;
    for (std::size_t i = 0; i < whole; i += Chains)
    {
        for (std::size_t k = 0; k < Chains; ++k)
        {
            signal[i + k] = static_cast<float>(previous[k]);
            const double next = twoCos * previous[k] - beforePrevious[k];
            beforePrevious[k] = previous[k];
            previous[k] = next;
        }
    }
    for (std::size_t i = whole; i < signal.size(); ++i)
    {
        signal[i] = static_cast<float>(previous[i - whole]);
    }
}

} // namespace

Sweep Steady(float hz)
{
    return Sweep{hz, hz, 0.0f};
}

Sweep Glide(float startHz, float endHz, float seconds)
{
    return Sweep{startHz, endHz, seconds};
}

int SampleCount(double seconds)
{
    return std::max(0, static_cast<int>(std::lround(seconds * SampleRate)));
}

double Seconds(int sampleCount)
{
    return static_cast<double>(sampleCount) / SampleRate;
}

float NoteHz(int midiNote)
{
    return static_cast<float>(440.0 * std::exp2((midiNote - 69) / 12.0));
}

Signal Oscillator(Waveform waveform, const Sweep& pitch, double seconds)
{
    Signal signal(static_cast<std::size_t>(SampleCount(seconds)));
    const bool steady = pitch.seconds <= 0.0f || pitch.startHz == pitch.endHz;
    switch (waveform)
    {
    case Waveform::Sine:
        if (steady)
        {
            RenderSteadySine(signal, pitch.endHz);
        }
        else
        {
            Render(signal, pitch, [](double phase, double) { return Sine(phase); });
        }
        break;
    case Waveform::Triangle:
        Render(signal, pitch, [](double phase, double) { return TriangleWave(phase); });
        break;
    case Waveform::Square:
        Render(signal, pitch, [](double phase, double step) { return SquareWave(phase, step); });
        break;
    case Waveform::Saw:
        Render(signal, pitch, [](double phase, double step) { return SawWave(phase, step); });
        break;
    }
    return signal;
}

Signal Oscillator(Waveform waveform, float hz, double seconds)
{
    return Oscillator(waveform, Steady(hz), seconds);
}

Signal Noise(double seconds, std::uint32_t seed)
{
    Signal signal(static_cast<std::size_t>(SampleCount(seconds)));
    std::uint32_t state = seed != 0 ? seed : 0x9e3779b9u;
    for (float& sample : signal)
    {
        // xorshift32: plenty for noise, and the same on every platform.
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        sample = static_cast<float>(state / 2147483647.5 - 1.0);
    }
    return signal;
}

void ApplyAdsr(Signal& signal, const Adsr& adsr)
{
    const std::size_t count = signal.size();
    const std::size_t decayBegin = std::min(count, static_cast<std::size_t>(SampleCount(adsr.attack)));
    const std::size_t decayEnd = std::min(count, decayBegin + static_cast<std::size_t>(SampleCount(adsr.decay)));
    for (std::size_t i = decayBegin; i < decayEnd; ++i)
    {
        const double progress = static_cast<double>(i - decayBegin) / static_cast<double>(decayEnd - decayBegin);
        signal[i] *= static_cast<float>(1.0 - (1.0 - adsr.sustain) * progress);
    }
    for (std::size_t i = decayEnd; i < count; ++i)
    {
        signal[i] *= adsr.sustain;
    }
    // Attack and release are straight ramps, the same as fades.
    FadeEdges(signal, adsr.attack, adsr.release);
}

void ApplyExponential(Signal& signal, float attack, float decay)
{
    const std::size_t attackCount = std::min(signal.size(), static_cast<std::size_t>(SampleCount(attack)));
    const double fall = std::exp(-1.0 / (static_cast<double>(decay) * SampleRate));
    double level = 1.0;
    for (std::size_t i = attackCount; i < signal.size(); ++i)
    {
        signal[i] *= static_cast<float>(level);
        level *= fall;
    }
    // The rise is a straight ramp; a short fade closes a tail that has not quite died away.
    FadeEdges(signal, attack, 0.005f);
}

void FadeEdges(Signal& signal, float fadeIn, float fadeOut)
{
    if (signal.empty())
    {
        return;
    }
    const std::size_t count = signal.size();
    const std::size_t inCount = std::min(count, static_cast<std::size_t>(SampleCount(fadeIn)));
    const std::size_t outCount = std::min(count, static_cast<std::size_t>(SampleCount(fadeOut)));
    for (std::size_t i = 0; i < inCount; ++i)
    {
        signal[i] *= static_cast<float>(i) / static_cast<float>(inCount);
    }
    for (std::size_t i = 0; i < outCount; ++i)
    {
        signal[count - 1 - i] *= static_cast<float>(i) / static_cast<float>(outCount);
    }
    signal.front() = 0.0f;
    signal.back() = 0.0f;
}

void LowPass(Signal& signal, float cutoffHz)
{
    OnePole filter;
    filter.SetLowPass(cutoffHz);
    for (float& sample : signal)
    {
        sample = filter.Step(sample);
    }
}

void LowPass(Signal& signal, const Sweep& cutoff)
{
    SweepCursor hz(cutoff);
    OnePole filter;
    for (float& sample : signal)
    {
        filter.SetLowPass(hz.Next());
        sample = filter.Step(sample);
    }
}

void HighPass(Signal& signal, float cutoffHz)
{
    OnePole filter;
    filter.SetHighPass(cutoffHz);
    for (float& sample : signal)
    {
        sample = filter.Step(sample);
    }
}

void Scale(Signal& signal, float gain)
{
    for (float& sample : signal)
    {
        sample *= gain;
    }
}

void MixInto(Signal& mix, const Signal& source, float gain, double atSeconds)
{
    const auto start = static_cast<std::size_t>(SampleCount(atSeconds));
    mix.resize(std::max(mix.size(), start + source.size()), 0.0f);
    for (std::size_t i = 0; i < source.size(); ++i)
    {
        mix[start + i] += gain * source[i];
    }
}

void MixIntoLoop(Signal& loop, const Signal& source, float gain, double atSeconds)
{
    if (loop.empty())
    {
        return;
    }
    std::size_t position = static_cast<std::size_t>(SampleCount(atSeconds)) % loop.size();
    for (std::size_t done = 0; done < source.size(); position = 0)
    {
        const std::size_t span = std::min(source.size() - done, loop.size() - position);
        for (std::size_t i = 0; i < span; ++i)
        {
            loop[position + i] += gain * source[done + i];
        }
        done += span;
    }
}

float Peak(const Signal& signal)
{
    float peak = 0.0f;
    for (const float sample : signal)
    {
        peak = std::max(peak, std::abs(sample));
    }
    return peak;
}

void Normalize(Signal& signal, float peak)
{
    const float current = Peak(signal);
    if (current > 0.0f)
    {
        Scale(signal, peak / current);
    }
}

void RemoveDc(Signal& signal)
{
    if (signal.size() < 3)
    {
        return;
    }
    double sum = 0.0;
    for (const float sample : signal)
    {
        sum += sample;
    }
    // Over samples 0..n the window 1 - cos(2 pi i / n) adds up to exactly n, so taking sum / n of it out of
    // every sample removes the whole offset.
    const auto last = static_cast<double>(signal.size() - 1);
    const double amount = sum / last;
    for (std::size_t i = 0; i < signal.size(); ++i)
    {
        const double window = 1.0 - Sine(Wrap(static_cast<double>(i) / last + 0.25));
        signal[i] -= static_cast<float>(amount * window);
    }
}

} // namespace tessera::synth
