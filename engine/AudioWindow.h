// Window functions with their amplitude correction factors. The equalizer's linear-phase mode
// shapes its FIR kernels with them and the FFT analysers window their analysis blocks; both pick
// a window by a small integer id through getWindowForId and share the one object of each class.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace QxLib
{
class AudioWindow
{
public:
    virtual ~AudioWindow() = default;

    /** The inverse of the window's mean value; restores the level of a windowed signal. */
    virtual float getCorrectionFactor() const = 0;

    /** Multiplies every channel by the window. */
    virtual void applyTo (juce::AudioBuffer<float>&) const {}
    /** Sets every sample to 1 - w. */
    virtual void fillComplement (juce::AudioBuffer<float>&) const {}
    /** Sets every sample to w. */
    virtual void fillWindow (juce::AudioBuffer<float>&) const {}

    virtual juce::String getName() const = 0;
};

/** A window given by a formula w (index, step), step = 1 / (N - 1). A buffer of one sample
    takes w = 1. */
class AbstractWindow : public AudioWindow
{
public:
    void applyTo (juce::AudioBuffer<float>& buffer) const override;
    void fillComplement (juce::AudioBuffer<float>& buffer) const override;
    void fillWindow (juce::AudioBuffer<float>& buffer) const override;

    /** value x w (index, step), the window sum formed first. */
    virtual float getWindowValue (float value, float index, float step) const = 0;
};

class BlackmanWindow2 : public AbstractWindow
{
public:
    float getCorrectionFactor() const override { return 2.3809524f; }
    juce::String getName() const override { return "Blackman"; }
    float getWindowValue (float value, float index, float step) const override;
};

/** Evaluated at half-sample offsets (index + 0.5) with the step of N - 1 points, so the window
    is not symmetric within the buffer. */
class BlackmanHarrisWindow : public AbstractWindow
{
public:
    float getCorrectionFactor() const override { return 2.7874565f; }
    juce::String getName() const override { return "Blackman Harris"; }
    float getWindowValue (float value, float index, float step) const override;
};

class HannWindow : public AbstractWindow
{
public:
    float getCorrectionFactor() const override { return 2.0f; }
    juce::String getName() const override { return "Hann"; }
    float getWindowValue (float value, float index, float step) const override;
};

class HammingWindow : public AbstractWindow
{
public:
    float getCorrectionFactor() const override { return 1.8518518f; }
    juce::String getName() const override { return "Hamming"; }
    float getWindowValue (float value, float index, float step) const override;
};

/** Leaves every buffer unchanged. */
class RectangularWindow : public AudioWindow
{
public:
    float getCorrectionFactor() const override { return 1.0f; }
    juce::String getName() const override { return "Rectangular"; }
};

/** The process-wide window for an id: 11 Blackman-Harris, 12 Hann, 13 Hamming, 20 rectangular,
    1 and every other value Blackman. */
const AudioWindow& getWindowForId (int id) noexcept;
} // namespace QxLib
