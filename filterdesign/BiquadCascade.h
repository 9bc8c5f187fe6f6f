// A cascade of biquads run in Direct Form II in double precision, and the per-channel states it
// runs with. The analog-family design objects own the stage storage and build the cascade from a
// digital pole/zero layout; FilterDesign keeps one CascadeState per channel.
#pragma once

#include "filterdesign/PoleZeroLayout.h"

#include <algorithm>
#include <cstddef>
#include <type_traits>

namespace Dsp
{
/** The state of one channel of a cascade of up to NumStages stages. */
template <int NumStages>
struct CascadeState
{
    DirectFormII* state;
    DirectFormII stages[(std::size_t) NumStages];

    CascadeState() noexcept : state (stages)    {}
    CascadeState (const CascadeState&) = delete;
    CascadeState& operator= (const CascadeState&) = delete;

    void reset() noexcept
    {
        for (auto& s : stages)
            s.reset();
    }
};

/** The states of NumChannels channels of a cascade of up to NumStages stages. */
template <int NumChannels, int NumStages>
struct ChannelStates
{
    CascadeState<NumStages> channels[(std::size_t) NumChannels];

    CascadeState<NumStages>& operator[] (int channel) noexcept      { return channels[channel]; }

    void reset() noexcept
    {
        for (auto& c : channels)
            c.reset();
    }
};

struct BiquadCascade
{
    int numStages = 0;
    int maxStages = 0;
    BiquadCoefficients* stages = nullptr;

    BiquadCascade() = default;
    BiquadCascade (BiquadCoefficients* storage, int capacity) noexcept
        : maxStages (capacity), stages (storage) {}

    /** Builds one stage per layout section and scales stage 0 so that the magnitude at
        layout.normalW equals layout.normalGain. A layout that yields non-finite coefficients
        leaves the cascade as it was; one whose response at normalW is 0 or not finite is not
        scaled. */
    void setFromLayout (const PoleZeroLayout& layout, bool orientation) noexcept;

    /** The transfer value at e^(j 2 pi normalisedFrequency), multiplied up stage by stage;
        exactly 1 with no stages, exactly 0 where a stage's numerator vanishes. */
    Complex getResponse (double normalisedFrequency) const noexcept;

    /** Runs numSamples samples in place through all stages with one channel's stage states.
        With no stages the samples pass unchanged. */
    template <typename Sample>
    void process (int numSamples, Sample* samples, DirectFormII* state) const noexcept;

private:
    void processBlock (int numSamples, double* samples, DirectFormII* state) const noexcept;
};

template <typename Sample>
void BiquadCascade::process (int numSamples, Sample* samples, DirectFormII* state) const noexcept
{
    if (numStages <= 0)
        return;

    if constexpr (std::is_same_v<Sample, double>)
    {
        processBlock (numSamples, samples, state);
    }
    else
    {
        // Intermediate values between the stages stay in double precision.
        constexpr int chunkSize = 256;
        double chunk[chunkSize];

        for (int start = 0; start < numSamples; start += chunkSize)
        {
            const int n = std::min (chunkSize, numSamples - start);

            for (int i = 0; i < n; ++i)
                chunk[i] = (double) samples[start + i];

            processBlock (n, chunk, state);

            for (int i = 0; i < n; ++i)
                samples[start + i] = (Sample) chunk[i];
        }
    }
}
} // namespace Dsp
