// A sample-by-sample function of one input value, the characteristic of a clipper or waveshaper.
// AudioFunctionDisplay draws one as its transfer curve; CurveAudioFunction wraps a waveshaper
// curve as one.
#pragma once

namespace QxLib
{
class AudioFunction
{
public:
    virtual ~AudioFunction() = default;

    /** The output for the input x (both normalised: ±1 is the clipping level). */
    virtual float apply (float x) = 0;
};
} // namespace QxLib
