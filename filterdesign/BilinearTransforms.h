// The bilinear transforms that map an analog prototype layout to a digital low-pass, high-pass,
// band-pass or band-stop layout and carry over its normalisation. Each object does the whole
// mapping in its constructor and keeps the derived constants; the analog design objects use them
// (shelves too: low shelves the low-pass, high shelves the high-pass, band shelves the band-pass).
#pragma once

#include "filterdesign/PoleZeroLayout.h"

namespace Dsp
{
/** fc is the frequency divided by the sample rate and must lie strictly between 0 and 0.5. */
class BilinearLowPassTransform
{
public:
    BilinearLowPassTransform (double fc, PoleZeroLayout& digital, const PoleZeroLayout& analog) noexcept;

    double f;

private:
    Complex transform (Complex c) const noexcept;
};

/** fc is the frequency divided by the sample rate and must lie strictly between 0 and 0.5. */
class BilinearHighPassTransform
{
public:
    BilinearHighPassTransform (double fc, PoleZeroLayout& digital, const PoleZeroLayout& analog) noexcept;

    double f;

private:
    Complex transform (Complex c) const noexcept;
};

/** fc and bw are the centre and the width divided by the sample rate; band edges below 0 or
    beyond the Nyquist frequency are clamped to 1e-8 and pi - 1e-8 radians. The digital layout
    gets twice the analog poles. */
class BilinearBandPassTransform
{
public:
    BilinearBandPassTransform (double fc, double bw, PoleZeroLayout& digital, const PoleZeroLayout& analog) noexcept;

    double wl, wh;
    double a, b, a2, b2, ab, ab2;

private:
    struct PointPair { Complex first, second; };
    PointPair transform (Complex c) const noexcept;
};

/** As the band-pass transform; the result is normalised at pi for a centre below a quarter of
    the sample rate and at 0 from there upward. */
class BilinearBandStopTransform
{
public:
    BilinearBandStopTransform (double fc, double bw, PoleZeroLayout& digital, const PoleZeroLayout& analog) noexcept;

    double wl, wh;
    double a, b, a2, b2;

private:
    struct PointPair { Complex first, second; };
    PointPair transform (Complex c) const noexcept;
};
} // namespace Dsp
