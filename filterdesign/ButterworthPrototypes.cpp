/*
 * Places the poles and zeros of the analog Butterworth low-pass and low-shelf prototypes into
 * their layouts. Each design call stores its parameters, so a repeated call with the same values
 * leaves the layout untouched.
 */
#include "filterdesign/ButterworthPrototypes.h"

#include <cmath>

namespace Dsp
{
namespace Butterworth
{
namespace
{
    constexpr double pi = 3.141592653589793;
}

AnalogLowPassPrototype::AnalogLowPassPrototype (StagePolesZeros* storage, int poleCapacity) noexcept
    : PoleZeroLayout (storage, poleCapacity)
{
    normalW = 0.0;
    normalGain = 1.0;
}

void AnalogLowPassPrototype::design (int order) noexcept
{
    // designedOrder starts at -1, so the first call with any order of 0 or more always designs.
    if (order == designedOrder)
        return;

    designedOrder = order;
    reset();

    const int n = order;

    for (int i = 0; i < n / 2; ++i)
    {
        // Each pole sits at angle (2i+1)pi/(2n) + pi/2 on the unit circle, and addConjugatePair
        // adds its conjugate; n = 4 gives 5pi/8 and 7pi/8.
        const auto theta = (2 * i + 1) * pi / (2 * n) + pi / 2;
        addConjugatePair (std::polar (1.0, theta), infinity());
    }

    if (n % 2 == 1)
        addSingle (-1.0, infinity().real());
}

AnalogLowShelfPrototype::AnalogLowShelfPrototype (StagePolesZeros* storage, int poleCapacity) noexcept
    : PoleZeroLayout (storage, poleCapacity)
{
    normalW = pi;
    normalGain = 1.0;
}

void AnalogLowShelfPrototype::design (int order, double gainDb) noexcept
{
    if (order == designedOrder && gainDb == designedGainDb)
        return;

    designedOrder = order;
    designedGainDb = gainDb;
    reset();

    const int n = order;

    if (n <= 0)
        return;

    // g is the linear shelf gain taken to the 1/(2n) power: 6.02 dB with n = 2 gives 2^(1/4),
    // about 1.189.
    const auto g = std::pow (std::pow (10.0, gainDb / 20.0), 1.0 / (2 * n));

    for (int i = 0; i < n / 2; ++i)
    {
        const auto theta = (0.5 - (2 * i + 1) / (2.0 * n)) * pi;
        const Complex c (std::cos (theta), std::sin (theta));
        addConjugatePair (-c / g, -g * c);
    }

    if (n % 2 == 1)
        addSingle (-1.0 / g, -g);
}
} // namespace Butterworth
} // namespace Dsp
