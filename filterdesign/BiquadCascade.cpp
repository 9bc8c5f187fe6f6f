#include "filterdesign/BiquadCascade.h"

#include <cmath>

namespace Dsp
{
namespace
{
    constexpr double twoPi = 2.0 * 3.141592653589793;

    // Runs NumInGroup consecutive stages over the block, sample by sample through the stages in
    // order. The stages of a group are independent per sample step, so their recursions overlap
    // in the pipeline; the arithmetic is that of one stage after the other.
    template <int NumInGroup>
    void processGroup (int numSamples, double* samples, const BiquadCoefficients* c, DirectFormII* state) noexcept
    {
        double w1[(std::size_t) NumInGroup], w2[(std::size_t) NumInGroup];

        for (int k = 0; k < NumInGroup; ++k)
        {
            w1[k] = state[k].w1;
            w2[k] = state[k].w2;
        }

        for (int i = 0; i < numSamples; ++i)
        {
            auto v = samples[i];

            for (int k = 0; k < NumInGroup; ++k)
            {
                const auto w = v - c[k].a1 * w1[k] - c[k].a2 * w2[k];
                v = c[k].b0 * w + c[k].b1 * w1[k] + c[k].b2 * w2[k];
                w2[k] = w1[k];
                w1[k] = w;
            }

            samples[i] = v;
        }

        for (int k = 0; k < NumInGroup; ++k)
        {
            state[k].w1 = w1[k];
            state[k].w2 = w2[k];
        }
    }

    // One stage's numerator over its denominator. The cascade's response is the product of these
    // ratios: with a high order near 0 Hz or a narrow band, numerators and denominators around
    // 1e-7 per stage multiplied up separately underflow to 0 long before their ratio leaves the
    // range of a double. A numerator that vanishes (a zero on the unit circle at this frequency)
    // gives exactly 0, even where rounding leaves nothing of a nearby pole pair's denominator.
    Complex stageRatio (const BiquadCoefficients& stage, double normalisedFrequency) noexcept
    {
        Complex n, d;
        stage.getResponseTerms (normalisedFrequency, n, d);
        return n == Complex() ? Complex() : n / d;
    }
} // namespace

void BiquadCascade::processBlock (int numSamples, double* samples, DirectFormII* state) const noexcept
{
    int k = 0;

    for (; k + 4 <= numStages; k += 4)
        processGroup<4> (numSamples, samples, stages + k, state + k);

    switch (numStages - k)
    {
        case 3:  processGroup<3> (numSamples, samples, stages + k, state + k); break;
        case 2:  processGroup<2> (numSamples, samples, stages + k, state + k); break;
        case 1:  processGroup<1> (numSamples, samples, stages + k, state + k); break;
        default: break;
    }
}

Complex BiquadCascade::getResponse (double normalisedFrequency) const noexcept
{
    Complex response (1.0);

    for (int i = 0; i < numStages && response != Complex(); ++i)
        response *= stageRatio (stages[i], normalisedFrequency);

    return response;
}

void BiquadCascade::setFromLayout (const PoleZeroLayout& layout, bool orientation) noexcept
{
    const int newNumStages = std::min (layout.getNumSections(), maxStages);
    const auto f = layout.normalW / twoPi;

    // First pass: the new stages and their response at normalW, without touching the cascade.
    Complex response (1.0);

    for (int i = 0; i < newNumStages; ++i)
    {
        BiquadCoefficients stage;
        stage.setFromSection (layout.pairs[i], orientation);

        if (! stage.isFinite())
            return;

        response *= stageRatio (stage, f);
    }

    numStages = newNumStages;

    for (int i = 0; i < newNumStages; ++i)
        stages[i].setFromSection (layout.pairs[i], orientation);

    if (newNumStages == 0)
        return;

    const auto magnitude = std::abs (response);
    const auto scale = layout.normalGain / magnitude;

    if (magnitude == 0.0 || ! std::isfinite (magnitude) || ! std::isfinite (scale))
        return;

    auto scaled = stages[0];
    scaled.applyScale (scale);

    if (scaled.isFinite())
        stages[0] = scaled;
}
} // namespace Dsp
