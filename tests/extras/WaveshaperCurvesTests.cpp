// The waveshaper curves at known points (against the closed forms they stand for), their limits
// and symmetry, and setParameter leaving the coefficients alone for the stored value.
#include <gtest/gtest.h>

#include "extras/WaveshaperCurves.h"

#include <cmath>
#include <functional>

using namespace QxLib;

namespace
{
struct Point
{
    float p, x, y;
};

template <class Curve>
void expectCurve (const char* name, std::initializer_list<Point> points, float tolerance = 1.0e-4f)
{
    for (const auto& pt : points)
    {
        Curve curve;
        curve.setParameter (pt.p);
        EXPECT_NEAR (curve.apply (pt.x), pt.y, tolerance) << name << " p " << pt.p << " x " << pt.x;
        EXPECT_NEAR (curve.apply (-pt.x), -pt.y, tolerance) << name << " p " << pt.p << " x " << -pt.x << " (odd)";
    }
}

const float sqrtHalf = std::sqrt (0.5f);
} // namespace

TEST (WaveshaperCurves, KnownPoints)
{
    expectCurve<SineKneeClipCurve> ("sine knee",
                                    { { 1.0f, 0.5f, sqrtHalf }, { 1.0f, 0.25f, std::sin (0.125f * 3.14159265f) },
                                      { 1.0f, 1.0f, 1.0f }, { 1.0f, 3.0f, 1.0f },
                                      // p = 0: linear with slope (w + π/2) / (w + 1), w = 999 π, to ±1.
                                      { 0.0f, 0.5f, 0.500091f }, { 0.0f, 0.99f, 0.99018f }, { 0.0f, 0.9999f, 1.0f }, { 0.5f, 1.0f, 1.0f }, { 0.5f, 0.0f, 0.0f } });

    // p = 1: exponent 2, so sqrt (atan (x²)); no limit at 1.
    expectCurve<ArcTangentClipCurve> ("arc tangent", { { 1.0f, 1.0f, 0.886227f },
                                                       { 1.0f, 1.0e6f, 1.253314f },
                                                       { 1.0f, 0.5f, std::sqrt (std::atan (0.25f)) },
                                                       { 2.0f, 1.0f, 0.886227f },
                                                       { 0.0f, 0.5f, std::pow (std::atan (std::pow (0.5f, 90.50967f)), 1.0f / 90.50967f) } });

    // p = 1: g = 10^0.6 below the knee 1/g², then s √|x|.
    expectCurve<SquareRootClipCurve> ("square root", { { 1.0f, 0.01f, 0.0398107f },
                                                       { 1.0f, 0.25f, 0.5f },
                                                       { 1.0f, 0.09f, 0.3f },
                                                       { 1.0f, 2.0f, 1.0f },
                                                       { 1.0f, 1.0f, 1.0f },
                                                       { 0.0f, 0.7f, 0.7f },
                                                       { 0.5f, 0.5f, std::sqrt (0.5f) } });

    // (e |x| − |x|^e) / (e − 1) with e = 2^7.5 (p = 0, left linear) down to 2^0.0075.
    const float e = std::pow (2.0f, 0.5f * 7.5f);
    const auto poly = [e] (float x) { return (e * x - std::pow (x, e)) / (e - 1.0f); };
    expectCurve<PolynomialClipCurve> ("polynomial", { { 0.0f, 0.5f, 0.5f }, { 0.0f, 1.5f, 1.0f },
                                                      { 0.5f, 0.3f, poly (0.3f) }, { 0.5f, 1.0f, 1.0f },
                                                      { 0.5f, 0.9f, poly (0.9f) } });

    expectCurve<TrimmedPolynomialClipCurve> ("trimmed polynomial", { { 0.0f, 0.5f, 0.5f * 0.994476f },
                                                                     { 0.0f, 1.0f, 0.994476f },
                                                                     { 0.0f, 1.1f, 1.0f } });

    expectCurve<HardClipCurve> ("hard clip", { { 0.0f, 0.3f, 0.3f }, { 0.0f, 1.0f, 1.0f }, { 0.0f, 7.0f, 1.0f },
                                               { 1.0f, 0.999f, 0.999f } });
}

TEST (WaveshaperCurves, LogQuadraticJoinsTheLinePartAndMeetsOneFlat)
{
    for (float p : { 0.25f, 0.5f, 1.0f })
    {
        SCOPED_TRACE (testing::Message() << "p " << p);
        LogQuadraticClipCurve curve;
        curve.setParameter (p);
        const float g = std::pow (10.0f, p * 12.0f / 20.0f), t = 1.0f / (g * g);

        EXPECT_NEAR (curve.apply (1.0f), 1.0f, 1.0e-5f);
        EXPECT_NEAR (curve.apply (0.999f), 1.0f, 1.0e-4f) << "zero slope at 1";
        EXPECT_NEAR (curve.apply (t * 0.999f), t * 0.999f * g, 1.0e-4f);
        EXPECT_NEAR (curve.apply (t * 1.001f), t * 1.001f * g, 1.0e-4f) << "continuous at the knee";
        EXPECT_NEAR (curve.apply (-0.5f), -curve.apply (0.5f), 1.0e-6f);

        // Rising throughout.
        float previous = 0.0f;

        for (float x = 0.01f; x <= 1.0f; x += 0.01f)
        {
            EXPECT_GE (curve.apply (x), previous - 1.0e-6f) << x;
            previous = curve.apply (x);
        }
    }
}

TEST (WaveshaperCurves, SettingTheStoredParameterKeepsTheCoefficients)
{
    // Coefficients tampered with after a set stay tampered with when the same value comes again,
    // and are recomputed for a new value.
    SineKneeClipCurve sine;
    sine.setParameter (0.3f);
    const float knee = sine.knee;
    sine.knee = 123.0f;
    sine.setParameter (0.3f);
    EXPECT_EQ (sine.knee, 123.0f);
    sine.setParameter (0.4f);
    sine.setParameter (0.3f);
    EXPECT_EQ (sine.knee, knee);

    ArcTangentClipCurve arc;
    arc.setParameter (0.0f);
    arc.exponent = 5.0f;
    arc.setParameter (0.0f);
    EXPECT_EQ (arc.exponent, 5.0f) << "the starting parameter is 0";

    SquareRootClipCurve root;
    root.setParameter (1.0f);
    root.c.gain = 2.0f;
    root.setParameter (1.0f);
    EXPECT_EQ (root.c.gain, 2.0f);

    TrimmedPolynomialClipCurve trimmed;
    trimmed.setParameter (0.5f);
    trimmed.trim = 0.25f;
    trimmed.setParameter (0.5f);
    EXPECT_EQ (trimmed.trim, 0.25f);
    trimmed.setParameter (0.0f);
    EXPECT_NEAR (trimmed.trim, 0.994476f, 1.0e-6f);
}

TEST (WaveshaperCurves, CurveAudioFunctionForwardsToItsCurve)
{
    CurveAudioFunction<SquareRootClipCurve> function;
    function.curve.setParameter (1.0f);
    AudioFunction& asFunction = function;
    EXPECT_NEAR (asFunction.apply (0.25f), 0.5f, 1.0e-5f);
    EXPECT_EQ (asFunction.apply (3.0f), 1.0f);
}
