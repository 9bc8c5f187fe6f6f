/*
 * Keeps each level as a dB value and an off flag in separate atomics. It writes them as text
 * properties and reads them back through StoredValueLimits::outputLevel.
 */
#include "audiopool/ConvPluginAutomationParameters.h"

#include "audiopool/StoredValueLimits.h"

#include <cmath>

namespace QxLib
{
namespace
{
const juce::Identifier dryId ("dry");
const juce::Identifier wetId ("wet");
} // namespace

juce::Identifier ConvPluginAutomationParameters::getTypeName() const
{
    return "PluginParameters";
}

void ConvPluginAutomationParameters::setDryLevel (ScaleValue level) noexcept
{
    dryLevelDb = level.value;
    dryOff = level.isMinusInfinity();
}

void ConvPluginAutomationParameters::setWetLevel (ScaleValue level) noexcept
{
    wetLevelDb = level.value;
    wetOff = level.isMinusInfinity();
}

float ConvPluginAutomationParameters::linearGain (double levelDb, bool off) noexcept
{
    // For example, -12 dB gives 10^(-0.6), about 0.251.
    return off ? 0.0f : std::pow (10.0f, (float) levelDb / 20.0f);
}

juce::String ConvPluginAutomationParameters::toText (double levelDb, bool off)
{
    return off ? juce::String ("-oo") : juce::String (levelDb);
}

void ConvPluginAutomationParameters::storeState()
{
    // Off is written as "-oo" in place of the number, so the dB value is not stored while the
    // level is off.
    setProperty (dryId, toText (dryLevelDb, dryOff));
    setProperty (wetId, toText (wetLevelDb, wetOff));
}

void ConvPluginAutomationParameters::restoreState()
{
    auto readLevel = [this] (const juce::Identifier& key, std::atomic<double>& levelDb, std::atomic<bool>& off)
    {
        // The current level in its stored text form is the fallback when the property is missing.
        const auto text = getProperty (key, toText (levelDb, off)).toString();
        const auto level = StoredValueLimits::outputLevel (text);
        levelDb = level.value;
        off = level.isMinusInfinity();
    };

    readLevel (dryId, dryLevelDb, dryOff);
    readLevel (wetId, wetLevelDb, wetOff);
}
} // namespace QxLib
