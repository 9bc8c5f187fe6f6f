#include "filterdesign/ChebyshevPrototypes.h"

#include <algorithm>
#include <cmath>

namespace Dsp
{
namespace
{
    constexpr double pi = 3.141592653589793;
}

namespace Chebyshev
{
void designLowShelf (PoleZeroLayout& layout, int n, double gainDb, double bandEdgeDb) noexcept
{
    layout.reset();

    if (n <= 0)
        return;

    if (gainDb == 0.0)
    {
        // Gb = G = 1 leaves the formulas without a finite layout; a 0 dB shelf is flat.
        for (int i = 1; i <= n / 2; ++i)
        {
            const auto a = (2 * i - 1) * pi / (2 * n);
            const Complex pole (-std::sin (a), std::cos (a));
            layout.addConjugatePair (pole, pole);
        }

        if (n % 2 == 1)
            layout.addSingle (-1.0, -1.0);

        return;
    }

    // The gain sign is flipped, band is capped at |gainDb| and takes gainPrime's sign. For
    // example, gainDb 6 with bandEdgeDb 3 gives gainPrime -6, band -3, g about 0.501 and gb about
    // 0.708.
    const auto gainPrime = -gainDb;
    auto band = std::min (std::abs (gainDb), bandEdgeDb);

    if (gainPrime < 0.0)
        band = -band;

    const auto g = std::pow (10.0, gainPrime / 20.0);
    const auto gb = std::pow (10.0, (gainPrime - band) / 20.0);
    // gb equals exactly 1 when bandEdgeDb is at least |gainDb|, and the general formula would then
    // divide by zero, so g - 1 is used instead.
    const auto eps = gb != 1.0 ? std::sqrt ((g * g - gb * gb) / (gb * gb - 1.0)) : g - 1.0;
    const auto r = std::sqrt (1.0 + 1.0 / (eps * eps));
    // u and v are n-th-root logarithms that set the sinh and cosh spread of the poles and of the
    // zeros respectively.
    const auto u = std::log (std::pow (g / eps + gb * r, 1.0 / n));
    const auto v = std::log (std::pow (1.0 / eps + r, 1.0 / n));

    for (int i = 1; i <= n / 2; ++i)
    {
        const auto a = (2 * i - 1) * pi / (2 * n);
        // Pole i and zero i share the angle a and differ only in using u or v.
        layout.addConjugatePair ({ -std::sin (a) * std::sinh (u), std::cos (a) * std::cosh (u) },
                                 { -std::sin (a) * std::sinh (v), std::cos (a) * std::cosh (v) });
    }

    if (n % 2 == 1)
        layout.addSingle (-std::sinh (u), -std::sinh (v));
}
} // namespace Chebyshev

namespace ChebyshevI
{
AnalogLowPassPrototype::AnalogLowPassPrototype (StagePolesZeros* storage, int poleCapacity) noexcept
    : PoleZeroLayout (storage, poleCapacity)
{
}

void AnalogLowPassPrototype::design (int order, double rippleDb) noexcept
{
    // designedOrder starts at -1, so the first call always designs.
    if (order == designedOrder && rippleDb == designedRippleDb)
        return;

    designedOrder = order;
    designedRippleDb = rippleDb;
    reset();

    const int n = order;
    normalW = 0.0;
    // Odd orders are normalised to 1 at DC, while even orders sit at the bottom of the ripple:
    // rippleDb 1 gives about 0.891.
    normalGain = n % 2 == 1 ? 1.0 : std::pow (10.0, -rippleDb / 20.0);

    if (n <= 0)
        return;

    // rippleDb 1 gives eps about 0.509, and mu is asinh(1/eps)/n written out with log and sqrt.
    const auto eps = std::sqrt (std::pow (10.0, rippleDb / 10.0) - 1.0);
    const auto mu = std::log (1.0 / eps + std::sqrt (1.0 / (eps * eps) + 1.0)) / n;

    for (int i = 0; i < n / 2; ++i)
    {
        // t steps from (1-n)pi/(2n) upwards; n = 3 gives t = -pi/3 for the single pair.
        const auto t = (2 * i + 1 - n) * pi / (2 * n);
        addConjugatePair ({ -std::sinh (mu) * std::cos (t), std::cosh (mu) * std::sin (t) }, infinity());
    }

    if (n % 2 == 1)
        addSingle (-std::sinh (mu), infinity().real());
}

AnalogLowShelfPrototype::AnalogLowShelfPrototype (StagePolesZeros* storage, int poleCapacity) noexcept
    : PoleZeroLayout (storage, poleCapacity)
{
    normalW = pi;
    normalGain = 1.0;
}

void AnalogLowShelfPrototype::design (int order, double gainDb, double rippleDb) noexcept
{
    if (order == designedOrder && rippleDb == designedRippleDb && gainDb == designedGainDb)
        return;

    designedOrder = order;
    designedRippleDb = rippleDb;
    designedGainDb = gainDb;
    Chebyshev::designLowShelf (*this, order, gainDb, rippleDb);
}
} // namespace ChebyshevI

namespace ChebyshevII
{
AnalogLowPassPrototype::AnalogLowPassPrototype (StagePolesZeros* storage, int poleCapacity) noexcept
    : PoleZeroLayout (storage, poleCapacity)
{
    normalW = 0.0;
    normalGain = 1.0;
}

void AnalogLowPassPrototype::design (int order, double stopBandDb) noexcept
{
    if (order == designedOrder && stopBandDb == designedStopBandDb)
        return;

    designedOrder = order;
    designedStopBandDb = stopBandDb;
    reset();

    const int n = order;

    if (n <= 0)
        return;

    // stopBandDb 40 gives eps about 0.01; mu is then asinh(1/eps)/n, as in Chebyshev I.
    const auto eps = std::sqrt (1.0 / (std::pow (10.0, stopBandDb / 10.0) - 1.0));
    const auto mu = std::log (1.0 / eps + std::sqrt (1.0 / (eps * eps) + 1.0)) / n;

    for (int i = 0; i < n / 2; ++i)
    {
        const int m = 2 * i + 1;
        const auto t = (m - n) * pi / (2 * n);
        const auto x = -std::sinh (mu) * std::cos (t);
        const auto y = std::cosh (mu) * std::sin (t);
        const auto a = x * x + y * y;
        // The zeros lie on the imaginary axis at 1/cos(m pi/(2n)); n = 2 and m = 1 give about
        // 1.414j.
        addConjugatePair ({ x / a, y / a }, { 0.0, 1.0 / std::cos (m * pi / (2 * n)) });
    }

    if (n % 2 == 1)
        addSingle (-1.0 / std::sinh (mu), infinity().real());
}

AnalogLowShelfPrototype::AnalogLowShelfPrototype (StagePolesZeros* storage, int poleCapacity) noexcept
    : PoleZeroLayout (storage, poleCapacity)
{
    normalW = pi;
    normalGain = 1.0;
}

void AnalogLowShelfPrototype::design (int order, double gainDb, double stopBandDb) noexcept
{
    // The cached order, stop-band and gain must all match for the call to leave the layout
    // unchanged.
    if (order == designedOrder && stopBandDb == designedStopBandDb && gainDb == designedGainDb)
        return;

    designedOrder = order;
    designedStopBandDb = stopBandDb;
    designedGainDb = gainDb;
    Chebyshev::designLowShelf (*this, order, gainDb, stopBandDb);
}
} // namespace ChebyshevII
} // namespace Dsp
