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
    Complex numerator (1.0), denominator (1.0);

    for (int i = 0; i < numStages; ++i)
    {
        Complex n, d;
        stages[i].getResponseTerms (normalisedFrequency, n, d);
        numerator *= n;
        denominator *= d;
    }

    return numerator / denominator;
}

void BiquadCascade::setFromLayout (const PoleZeroLayout& layout, bool orientation) noexcept
{
    const int newNumStages = std::min (layout.getNumSections(), maxStages);
    const auto f = layout.normalW / twoPi;

    // First pass: the new stages and their response at normalW, without touching the cascade.
    Complex numerator (1.0), denominator (1.0);

    for (int i = 0; i < newNumStages; ++i)
    {
        BiquadCoefficients stage;
        stage.setFromSection (layout.pairs[i], orientation);

        if (! stage.isFinite())
            return;

        Complex n, d;
        stage.getResponseTerms (f, n, d);
        numerator *= n;
        denominator *= d;
    }

    numStages = newNumStages;

    for (int i = 0; i < newNumStages; ++i)
        stages[i].setFromSection (layout.pairs[i], orientation);

    if (newNumStages == 0)
        return;

    const auto magnitude = std::abs (numerator / denominator);
    const auto scale = layout.normalGain / magnitude;

    if (magnitude == 0.0 || ! std::isfinite (magnitude) || ! std::isfinite (scale))
        return;

    auto scaled = stages[0];
    scaled.applyScale (scale);

    if (scaled.isFinite())
        stages[0] = scaled;
}
} // namespace Dsp
