// The two output levels of the plug-in: the dry level (the unprocessed input routed by the engine
// container's dry path) and the wet level (the sum of the convolution outputs), each a level in dB
// with an "off" state. The project model owns one, persists it as its child "parameters" and turns
// the levels into linear gains on every audio block; the editor's faders change them.
#pragma once

#include "gui/ScaleValue.h"
#include "processor/RestoreableObject.h"

#include <atomic>

namespace QxLib
{
class ConvPluginAutomationParameters : public RestoreableObject
{
public:
    ConvPluginAutomationParameters() = default;

    juce::Identifier getTypeName() const override;

    /** Any thread: each level and each off flag is read and written as a whole value. */
    ScaleValue getDryLevel() const noexcept { return makeLevel (dryLevelDb, dryOff); }
    ScaleValue getWetLevel() const noexcept { return makeLevel (wetLevelDb, wetOff); }
    void setDryLevel (ScaleValue level) noexcept;
    void setWetLevel (ScaleValue level) noexcept;

    /** 0 when off, else 10^(dB / 20), in single precision; no lock, audio thread. */
    float getDryGain() const noexcept { return linearGain (dryLevelDb.load(), dryOff.load()); }
    float getWetGain() const noexcept { return linearGain (wetLevelDb.load(), wetOff.load()); }

    static float linearGain (double levelDb, bool off) noexcept;

protected:
    void storeState() override;
    void restoreState() override;

private:
    static ScaleValue makeLevel (double levelDb, bool off) noexcept
    {
        ScaleValue level;
        level.value = levelDb;
        level.minusInfinity = off;
        return level;
    }

    /** The text store writes: "-oo" when off, else the number in the framework's default form. */
    static juce::String toText (double levelDb, bool off);

    std::atomic<double> dryLevelDb { 0.0 };
    std::atomic<bool> dryOff { true };
    std::atomic<double> wetLevelDb { -12.0 };
    std::atomic<bool> wetOff { false };

    JUCE_DECLARE_NON_COPYABLE (ConvPluginAutomationParameters)
};
} // namespace QxLib
