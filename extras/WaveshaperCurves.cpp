/*
 * Transfer curves for a waveshaper, each mapping one sample to an output and shaped by a parameter
 * p. setParameter computes a curve's coefficients once, some through shared coefficient structs,
 * and apply evaluates the curve per sample from them. The constructors first set parameter to 1 so
 * that setParameter (0) passes its equality check and computes the starting coefficients.
 */
#include "extras/WaveshaperCurves.h"

#include <algorithm>
#include <cmath>

namespace QxLib
{
namespace
{
constexpr float pi = 3.14159265358979f;
constexpr float halfPi = 1.57079632679490f;

float signOf (float x) noexcept
{
    // Zero maps to zero, so curves that multiply by this sign keep silence silent.
    return x > 0.0f ? 1.0f : (x < 0.0f ? -1.0f : 0.0f);
}

float limitToUnit (float x) noexcept
{
    return x > 1.0f ? 1.0f : (x < -1.0f ? -1.0f : x);
}

/** s × ((k + 1) |a| − |a|^e k), the polynomial curve inside ±1. */
float polynomial (const PolynomialCoefficients& c, float a) noexcept
{
    const float m = std::abs (a);
    // At |a| = 1 the value is (k + 1) − k = 1, and since k (exponent − 1) = 1 the slope there is
    // zero, so the curve meets the ±1 clip without a corner.
    return signOf (a) * ((c.k + 1.0f) * m - std::pow (m, c.exponent) * c.k);
}
} // namespace

//==============================================================================
SineKneeClipCurve::SineKneeClipCurve()
{
    parameter = 1.0f; // differs from the starting value, so that the coefficients are computed
    setParameter (0.0f);
}

void SineKneeClipCurve::setParameter (float p)
{
    if (p == parameter)
        return;

    parameter = p;
    // b is 1 − p clamped to [0, 0.999]; p = 0.5 gives knee π, inputGain 1.5π and outputGain about
    // 0.242, so the curve is linear up to |x| = 2/3 and a sine above; p = 1 gives sin(πx/2).
    const float b = 1.0f - p < 0.0f ? 0.0f : std::min (0.999f, 1.0f - p);
    knee = b * pi / (1.0f - b);
    inputGain = knee + halfPi;
    outputGain = 1.0f / (knee + 1.0f);
}

float SineKneeClipCurve::apply (float x) const
{
    if (x > 1.0f)
        return 1.0f;

    if (x < -1.0f)
        return -1.0f;

    const float u = x * inputGain;

    // At |u| = knee both branches give knee × outputGain, and at |x| = 1 the sine part reaches 1,
    // so the curve is continuous and ends at ±1.
    if (knee > std::abs (u))
        return outputGain * u;

    if (u > 0.0f)
        return (std::sin (u - knee) + knee) * outputGain;

    return (std::sin (knee + u) - knee) * outputGain;
}

//==============================================================================
ArcTangentClipCurve::ArcTangentClipCurve()
{
    parameter = 1.0f;
    setParameter (0.0f);
}

void ArcTangentClipCurve::setParameter (float p)
{
    if (p == parameter)
        return;

    parameter = p;
    const float b = std::clamp (p, 0.0f, 1.0f);
    // p = 0 gives exponent 2^6.5 ≈ 90.5, p = 1 gives 2; the output is not clipped and tends to
    // (π/2)^(1/exponent), about 1.25 at exponent 2.
    exponent = std::pow (2.0f, (1.0f - b) * 5.5f + 1.0f);
    inverseExponent = 1.0f / exponent;
}

float ArcTangentClipCurve::apply (float x) const
{
    const float y = std::pow (std::atan (std::pow (std::abs (x), exponent)), inverseExponent);
    return x < 0.0f ? -y : y;
}

//==============================================================================
void KneeGainCoefficients::compute (float p)
{
    // Gain rises to 12 dB, about 3.98, at p = 1, making the knee about 0.063; for p ≤ 0 the knee
    // is 1, so the log branch in apply is never reached and the infinite inverseNegLogKnee never
    // used.
    gain = p > 0.0f ? std::pow (10.0f, p * 12.0f / 20.0f) : 1.0f;
    knee = 1.0f / (gain * gain);
    logKnee = std::log (knee);
    negLogKnee = -logKnee;
    inverseNegLogKnee = 1.0f / negLogKnee;
}

float SquareRootClipCurve::apply (float x) const
{
    const float s = signOf (x);
    const float u = s * x;

    if (u >= 1.0f)
        return s;

    if (u < c.knee)
        return u * c.gain * s;

    // Mathematically this is s × √u, which equals the linear part's 1/gain at the knee and 1 at
    // |x| = 1; e.g. at p = 1, x = 0.25 gives 0.5.
    return std::exp ((std::log (u) - c.logKnee) * c.inverseNegLogKnee * 0.5f * c.negLogKnee + c.logKnee) * c.gain * s;
}

float LogQuadraticClipCurve::apply (float x) const
{
    const float s = signOf (x);
    const float u = s * x;

    if (u >= 1.0f)
        return s;

    if (u < c.knee)
        return u * c.gain * s;

    // v runs from 0 at the knee to 1 at |x| = 1; the output's log is quadratic in v with zero
    // slope at v = 1, so the curve reaches ±1 flat.
    const float v = (std::log (u) - c.logKnee) * c.inverseNegLogKnee;
    return std::exp ((1.0f - v * 0.5f) * v * c.negLogKnee + c.logKnee) * c.gain * s;
}

//==============================================================================
void PolynomialCoefficients::compute (float p)
{
    // b is 1 − p clamped to [0.001, 1]; p = 0.5 gives exponent 2^3.75 ≈ 13.45 and k ≈ 0.080.
    b = 1.0f - p < 0.001f ? 0.001f : std::min (1.0f, 1.0f - p);
    exponent = std::pow (2.0f, b * 7.5f);
    k = 1.0f / (exponent - 1.0f);
}

TrimmedPolynomialClipCurve::TrimmedPolynomialClipCurve()
{
    parameter = 1.0f;
    setParameter (0.0f);
}

void TrimmedPolynomialClipCurve::setParameter (float p)
{
    if (p == parameter)
        return;

    parameter = p;
    c.compute (p);
    const float d = 1.0f - c.b;
    const float e = d - 0.05f;
    trim = 1.0f - e * e * e * 0.67f - d * 0.04f - 0.0056080217f;
}

float TrimmedPolynomialClipCurve::apply (float x) const
{
    const float a = x * trim;

    if (a > 1.0f)
        return 1.0f;

    if (a < -1.0f)
        return -1.0f;

    // p ≤ 0 makes b = 1, and the trimmed input then passes through straight.
    if (c.b >= 1.0f)
        return a;

    return polynomial (c, a);
}

float PolynomialClipCurve::apply (float x) const
{
    if (x > 1.0f)
        return 1.0f;

    if (x < -1.0f)
        return -1.0f;

    if (c.b >= 1.0f)
        return x;

    return polynomial (c, x);
}

//==============================================================================
void HardClipCurve::setParameter (float p)
{
    // Stored only; apply ignores it.
    parameter = p;
}

float HardClipCurve::apply (float x) const
{
    return limitToUnit (x);
}
} // namespace QxLib
