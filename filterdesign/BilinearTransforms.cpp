/*
 * Maps an analog prototype layout onto a digital one with the bilinear transform. Each transform's
 * constructor first derives its constants from the cut-off or the band edges. It then clears the
 * digital layout and passes every analog section through its own transform method, using one of
 * two section walkers. Last, it copies or derives the normalisation frequency and gain. Low- and
 * high-pass transforms map one point to one point; band transforms map one analog point to two
 * digital ones, which doubles the number of sections.
 */
#include "filterdesign/BilinearTransforms.h"

#include <cmath>

namespace Dsp
{
namespace
{
    constexpr double pi = 3.141592653589793;
    // The edges are in radians; they keep both half-angle tangents finite and positive.
    constexpr double lowestEdge = 1e-8;
    constexpr double highestEdge = 3.141592653589793 - 1e-8;

    // A zero at infinity is stored with an infinite real part, so only that part is tested.
    bool isInfinite (Complex c) noexcept      { return std::isinf (c.real()); }

    // Converts a centre and a width given as fractions of the sample rate into band edges in
    // radians, centred on 2π fc; fc = 0.1 and bw = 0.02 give wl = 0.18π and wh = 0.22π.
    void computeBandEdges (double fc, double bw, double& wl, double& wh) noexcept
    {
        wl = 2.0 * pi * fc - pi * bw;
        wh = wl + 2.0 * pi * bw;

        // Each edge is clamped on its own, so a band that crosses a limit gets narrower instead of
        // shifting.
        if (wl < lowestEdge)
            wl = lowestEdge;

        if (wh > highestEdge)
            wh = highestEdge;
    }

    // The first-order section of an odd layout, transformed point by point.
    template <typename Transform>
    void mapSections (PoleZeroLayout& digital, const PoleZeroLayout& analog, Transform&& t) noexcept
    {
        digital.reset();

        for (int k = 0; k < analog.count / 2; ++k)
        {
            const auto& s = analog.pairs[k];

            // A section of two real zeros (a Bessel cut) is mapped point by point; the usual
            // conjugate section needs only its first pole and zero.
            if (s.poles[1] == std::conj (s.poles[0]) && s.zeros[1] == std::conj (s.zeros[0]))
                digital.addConjugatePair (t (s.poles[0]), t (s.zeros[0]));
            else
                digital.addPair (t (s.poles[0]), t (s.poles[1]), t (s.zeros[0]), t (s.zeros[1]));
        }

        if (analog.count % 2 == 1)
        {
            const auto& last = analog.pairs[analog.count / 2];
            // A real analog point maps to a real digital point under these transforms, so only the
            // real parts are kept.
            digital.addSingle (t (last.poles[0]).real(), t (last.zeros[0]).real());
        }
    }

    // Each analog point gives two digital points, and each of them becomes its own conjugate
    // section; when conjugateEqualZeros is set and both mapped zeros coincide, the second is
    // replaced by the conjugate of the first.
    template <typename Transform>
    void mapBandSections (PoleZeroLayout& digital, const PoleZeroLayout& analog, Transform&& t,
                          bool conjugateEqualZeros) noexcept
    {
        digital.reset();

        for (int k = 0; k < analog.count / 2; ++k)
        {
            const auto p = t (analog.pairs[k].poles[0]);
            auto z = t (analog.pairs[k].zeros[0]);

            if (conjugateEqualZeros && z.second == z.first)
                z.second = std::conj (z.first);

            digital.addConjugatePair (p.first, z.first);
            digital.addConjugatePair (p.second, z.second);
        }

        // The odd real analog pole and zero each map to two points, which form one second-order
        // section.
        if (analog.count % 2 == 1)
        {
            const auto& last = analog.pairs[analog.count / 2];
            const auto p = t (last.poles[0]);
            const auto z = t (last.zeros[0]);
            digital.addPair (p.first, p.second, z.first, z.second);
        }
    }
} // namespace

//==============================================================================
BilinearLowPassTransform::BilinearLowPassTransform (double fc, PoleZeroLayout& digital,
                                                    const PoleZeroLayout& analog) noexcept
    : f (std::tan (pi * fc))
{
    // With f = tan(π fc), s = j maps to (1 + jf) / (1 − jf) = e^(j2πfc); for fc = 0.25, f = 1 and
    // j maps to j, at angle π/2.
    mapSections (digital, analog, [this] (Complex c) { return transform (c); });
    digital.normalW = analog.normalW;
    digital.normalGain = analog.normalGain;
}

Complex BilinearLowPassTransform::transform (Complex c) const noexcept
{
    // A zero at infinity lands at z = −1, the Nyquist frequency.
    if (isInfinite (c))
        return { -1.0, 0.0 };

    const auto y = f * c;
    return (1.0 + y) / (1.0 - y);
}

//==============================================================================
BilinearHighPassTransform::BilinearHighPassTransform (double fc, PoleZeroLayout& digital,
                                                      const PoleZeroLayout& analog) noexcept
    : f (1.0 / std::tan (pi * fc))
{
    mapSections (digital, analog, [this] (Complex c) { return transform (c); });
    // Mirrors the normalisation frequency, so an analog normalisation at DC becomes π.
    digital.normalW = pi - analog.normalW;
    digital.normalGain = analog.normalGain;
}

Complex BilinearHighPassTransform::transform (Complex c) const noexcept
{
    // A zero at infinity lands at z = +1, that is, at DC.
    if (isInfinite (c))
        return { 1.0, 0.0 };

    const auto y = f * c;
    return -(1.0 + y) / (1.0 - y);
}

//==============================================================================
BilinearBandPassTransform::BilinearBandPassTransform (double fc, double bw, PoleZeroLayout& digital,
                                                      const PoleZeroLayout& analog) noexcept
{
    computeBandEdges (fc, bw, wl, wh);
    // a follows the band centre and b is the cotangent of the half width; the squares and products
    // are cached for transform.
    a = std::cos ((wh + wl) * 0.5) / std::cos ((wh - wl) * 0.5);
    b = 1.0 / std::tan ((wh - wl) * 0.5);
    a2 = a * a;
    b2 = b * b;
    ab = a * b;
    ab2 = 2.0 * ab;

    mapBandSections (digital, analog, [this] (Complex c) { return transform (c); }, false);

    const auto wn = analog.normalW;
    // Places the analog normalisation frequency inside the band; for wn = 0 this is the geometric
    // centre of the edges in the tangent domain.
    digital.normalW = 2.0 * std::atan (std::sqrt (std::tan ((wn + wl) * 0.5) * std::tan ((wn + wh) * 0.5)));
    digital.normalGain = analog.normalGain;
}

BilinearBandPassTransform::PointPair BilinearBandPassTransform::transform (Complex c) const noexcept
{
    // Zeros at infinity go to −1 and +1, so a band-pass has zeros at both Nyquist and DC.
    if (isInfinite (c))
        return { { -1.0, 0.0 }, { 1.0, 0.0 } };

    // The two results solve one quadratic in y and differ only in the sign of the square root.
    const auto y = (1.0 + c) / (1.0 - c);
    const auto t = b2 * (a2 - 1.0);

    auto v = 4.0 * (t + 1.0) * y + 8.0 * (t - 1.0);
    v = v * y + 4.0 * (t + 1.0);
    v = std::sqrt (v);

    const auto u = -v + ab2 * y + ab2;
    v = v + ab2 * y + ab2;

    const auto d = 2.0 * (b - 1.0) * y + 2.0 * (b + 1.0);
    return { u / d, v / d };
}

//==============================================================================
BilinearBandStopTransform::BilinearBandStopTransform (double fc, double bw, PoleZeroLayout& digital,
                                                      const PoleZeroLayout& analog) noexcept
{
    computeBandEdges (fc, bw, wl, wh);
    a = std::cos ((wh + wl) * 0.5) / std::cos ((wh - wl) * 0.5);
    b = std::tan ((wh - wl) * 0.5);
    a2 = a * a;
    b2 = b * b;

    mapBandSections (digital, analog, [this] (Complex c) { return transform (c); }, true);

    digital.normalW = fc < 0.25 ? pi : 0.0;
    digital.normalGain = analog.normalGain;
}

BilinearBandStopTransform::PointPair BilinearBandStopTransform::transform (Complex c) const noexcept
{
    // Unlike the band-pass, a zero at infinity is not special-cased: it takes y = −1 and goes
    // through the same quadratic.
    const auto y = isInfinite (c) ? Complex (-1.0, 0.0) : (1.0 + c) / (1.0 - c);

    auto u = 4.0 * (b2 + a2 - 1.0) * y + 8.0 * (b2 - a2 + 1.0);
    u = u * y + 4.0 * (a2 + b2 - 1.0);
    u = std::sqrt (u);

    const auto v = -0.5 * u + a - a * y;
    const auto w = 0.5 * u + a - a * y;
    const auto d = (b + 1.0) + (b - 1.0) * y;
    return { w / d, v / d };
}
} // namespace Dsp
