// Waveshaper curves that map a normalised input to a normalised output (±1 being the clipping
// level), each shaped by one parameter between 0 and 1. All arithmetic is single precision.
// A curve keeps its coefficients until setParameter is given a different value; setParameter and
// apply must not run at the same time on one object. CurveAudioFunction lets a transfer-curve
// display show a curve.
#pragma once

#include "extras/AudioFunction.h"

#include <utility>

namespace QxLib
{
/** A sine knee: linear up to the knee, then a quarter sine wave up to ±1 at ±1. p = 1 is the pure
    sine sin (x π/2); p = 0 is linear almost to ±1. Starts at p = 0. */
class SineKneeClipCurve
{
public:
    SineKneeClipCurve();
    void setParameter (float p);
    float apply (float x) const;

    float parameter = 0.0f;
    float knee = 0.0f, inputGain = 0.0f, outputGain = 0.0f;
};

/** atan (|x|^e)^(1/e) with the sign of x: soft for p = 1 (e = 2), hard for p = 0 (e = 2^6.5).
    Not limited at ±1: large inputs approach (π/2)^(1/e). Starts at p = 0. */
class ArcTangentClipCurve
{
public:
    ArcTangentClipCurve();
    void setParameter (float p);
    float apply (float x) const;

    float parameter = 0.0f;
    float exponent = 0.0f, inverseExponent = 0.0f;
};

/** Coefficients shared by the square-root and the log-quadratic curve: a gain g of 0 to +12 dB
    (p × 12 dB) below the knee t = 1 / g², and a curve that reaches exactly ±1 at ±1. */
struct KneeGainCoefficients
{
    void compute (float p);

    float gain = 1.0f, knee = 1.0f, logKnee = 0.0f, negLogKnee = 0.0f, inverseNegLogKnee = 0.0f;
};

/** A curve whose coefficients come from its parameter alone: computed at construction for the
    starting value p = 0, and again whenever setParameter is given a different value. */
template <class Coefficients>
class CoefficientCurve
{
public:
    CoefficientCurve() { c.compute (parameter); }

    void setParameter (float p)
    {
        if (p == parameter)
            return;

        parameter = p;
        c.compute (p);
    }

    float parameter = 0.0f;
    Coefficients c;
};

/** Linear with gain g below the knee, then s √|x|. Starts at p = 0 (linear up to ±1). */
class SquareRootClipCurve : public CoefficientCurve<KneeGainCoefficients>
{
public:
    float apply (float x) const;
};

/** Linear with gain g below the knee, then a parabola in the logarithm that joins the linear
    part with its slope and meets ±1 at ±1 with zero slope. Starts at p = 0. */
class LogQuadraticClipCurve : public CoefficientCurve<KneeGainCoefficients>
{
public:
    float apply (float x) const;
};

/** Coefficients of the two polynomial curves (e |x| − |x|^e) / (e − 1). */
struct PolynomialCoefficients
{
    void compute (float p);

    float b = 1.0f, exponent = 1.0f, k = 0.0f;
};

/** The polynomial curve after an input trim; p ≤ 0 leaves it linear (trimmed) up to ±1.
    Starts at p = 0. */
class TrimmedPolynomialClipCurve
{
public:
    TrimmedPolynomialClipCurve();
    void setParameter (float p);
    float apply (float x) const;

    float parameter = 0.0f;
    PolynomialCoefficients c;
    float trim = 1.0f;
};

/** (e |x| − |x|^e) / (e − 1) with the sign of x, limited to ±1; p ≤ 0 leaves it linear.
    Starts at p = 0. */
class PolynomialClipCurve : public CoefficientCurve<PolynomialCoefficients>
{
public:
    float apply (float x) const;
};

/** Limits to ±1; the parameter changes nothing. */
class HardClipCurve
{
public:
    void setParameter (float p);
    float apply (float x) const;

    float parameter = 0.0f;
};

/** An AudioFunction that forwards to a curve it owns. */
template <class Curve>
class CurveAudioFunction : public AudioFunction
{
public:
    CurveAudioFunction() = default;
    explicit CurveAudioFunction (Curve c) : curve (std::move (c)) {}

    float apply (float x) override { return curve.apply (x); }

    Curve curve;
};
} // namespace QxLib
