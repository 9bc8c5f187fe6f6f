// Helpers for checking filter designs against analog references: decibels, and the bilinear
// frequency map between a digital frequency and the analog prototype frequency it stands for.
#pragma once

#include "filterdesign/ParamInfo.h"

#include <cmath>
#include <complex>

namespace PelmoraTest
{
constexpr double pi = 3.141592653589793;

inline double toDb (double magnitude)      { return 20.0 * std::log10 (magnitude); }

/** |response| in dB of anything with getResponse (normalised frequency). */
template <class Design>
double responseDb (const Design& d, double normalisedFrequency)
{
    return toDb (std::abs (d.getResponse (normalisedFrequency)));
}

/** The prototype frequency (1 = the cut-off) that normalised frequency f stands for in a
    low-pass design with normalised cut-off fc. */
inline double analogFrequency (double f, double fc)     { return std::tan (pi * f) / std::tan (pi * fc); }

/** The inverse: the normalised frequency at prototype frequency omega. */
inline double digitalFrequency (double omega, double fc) { return std::atan (omega * std::tan (pi * fc)) / pi; }

/** A parameter set with the given values in index order (sample rate first). */
template <typename... Values>
Dsp::FilterParams makeParams (Values... values)
{
    Dsp::FilterParams p;
    int i = 0;
    ((p[i++] = (double) values), ...);
    return p;
}

/** Chebyshev polynomial T_n(x) for any real x. */
inline double chebyshevT (int n, double x)
{
    if (std::abs (x) <= 1.0)
        return std::cos (n * std::acos (x));

    const auto t = std::cosh (n * std::acosh (std::abs (x)));
    return x < 0 && n % 2 == 1 ? -t : t;
}
} // namespace PelmoraTest
