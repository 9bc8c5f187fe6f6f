/*
 * Stores the analyser settings as properties of one ValueTree guarded by a recursive
 * CriticalSection: getters read with a default and setters write without checks. Every property
 * change reaches valueTreePropertyChanged, which sends a change message and starts each registered
 * thread's configuration timer. It also holds a frozen snapshot, made of magnitude, hold and RMS
 * buffers plus a copy of the settings taken by freeze. getStateWithFrozenState writes that
 * snapshot into the tree with the buffers scrambled by a fixed key, and restoreState reads it
 * back. Channel colours are cached in channelColours alongside their property, and ensureContrast
 * lightens colours that sit too close above a reference.
 */
#include "SpectrumAnalyzerConfiguration.h"

#include "audiopool/AudioBufferUtilities.h"
#include "processor/GuiIdentifiers.h"

#include <cmath>

namespace QxLib
{
namespace Ids = SpectrumAnalyzerIds;

namespace
{
// Scrambles the stored frozen buffers. Stored states depend on it: never change it.
constexpr juce::uint64 frozenBufferKey = 0x3a7c51e96b0d2f84ULL;

// This is a weighted root of the squared channels. White gives sqrt (0.241 + 0.691 + 0.068) = 1
// and black gives 0.
float perceivedBrightness (juce::Colour c)
{
    const float r = c.getFloatRed(), g = c.getFloatGreen(), b = c.getFloatBlue();
    return std::sqrt (0.241f * r * r + 0.691f * g * g + 0.068f * b * b);
}

// 255 - (255 - c) / 1.05 truncated as a whole, that is 255 - ceil ((255 - c) * 20 / 21), in
// integers so that no rounding of 1.05 moves a result by one unit.
juce::uint8 lightenChannel (juce::uint8 c)
{
    // For example, c = 0 gives (5100 + 20) / 21 = 243, so the result is 12, matching 255 - 242.86
    // truncated. c = 255 stays 255, so white is a fixed point.
    return (juce::uint8) (255 - ((255 - c) * 20 + 20) / 21);
}
} // namespace

//==============================================================================
SpectrumAnalyzerConfiguration::InitialChannelColours::InitialChannelColours()
{
    const float blueHue = juce::Colour (0xff0000ffu).getHue();
    const float saturation = juce::Colour (0xff0000ffu).getSaturation();
    const float brightness = juce::Colour (0xff0000ffu).getBrightness();

    for (int i = 0; i < 16; ++i)
    {
        // The hue steps by 0.3 of the circle per channel, starting at blue, and is wrapped back
        // into 0..1.
        float hue = blueHue + 0.3f * (float) i;
        hue -= std::floor (hue);
        colours.add (juce::Colour::fromHSV (hue, saturation, brightness, 1.0f));
    }

    // Channels 2 and 5 are replaced by fixed colours instead of their computed hues.
    colours.set (2, juce::Colour (0xff008000u));
    colours.set (5, juce::Colour (0xfff0e68cu));
}

const SpectrumAnalyzerConfiguration::InitialChannelColours& SpectrumAnalyzerConfiguration::InitialChannelColours::getInstance()
{
    // This is a function-local static, built once on first use.
    static const InitialChannelColours instance;
    return instance;
}

//==============================================================================
SpectrumAnalyzerConfiguration::SpectrumAnalyzerConfiguration()
    : state (Ids::SpectrumAnalyzerConfiguration),
      resistantState (Ids::SpectrumAnalyzerConfigurationResistant),
      initialState (Ids::SpectrumAnalyzerConfiguration)
{
    state.addListener (this);
    setChannelColourArray (InitialChannelColours::getInstance().colours);
    // The initial copy is taken after the colours are written, so it includes them.
    initialState = state.createCopy();
}

SpectrumAnalyzerConfiguration::~SpectrumAnalyzerConfiguration()
{
    state.removeListener (this);
}

void SpectrumAnalyzerConfiguration::registerThread (SpectrumAnalyzerThread* thread, juce::Timer& configurationTimer)
{
    const juce::ScopedLock sl (lock);
    // A raw pointer to the timer is kept, so the timer must stay alive until unregisterThread.
    registeredThreads.add ({ thread, &configurationTimer });
}

void SpectrumAnalyzerConfiguration::unregisterThread (SpectrumAnalyzerThread* thread)
{
    const juce::ScopedLock sl (lock);
    // Every entry for this thread is removed, including duplicates.
    registeredThreads.removeIf ([thread] (const RegisteredThread& r) { return r.thread == thread; });
}

//==============================================================================
juce::var SpectrumAnalyzerConfiguration::read (const juce::Identifier& key, const juce::var& defaultValue) const
{
    const juce::ScopedLock sl (lock);
    return state.getProperty (key, defaultValue);
}

void SpectrumAnalyzerConfiguration::write (const juce::Identifier& key, const juce::var& value)
{
    const juce::ScopedLock sl (lock);
    state.setProperty (key, value, nullptr);
}

IntArrayWithDefault SpectrumAnalyzerConfiguration::readArray (const juce::Identifier& key,
                                                              const IntArrayWithDefault& defaultValue) const
{
    const juce::ScopedLock sl (lock);

    // An absent property returns the whole default. A present one is converted with fromVar, which
    // receives only the default's defaultValue member.
    if (! state.hasProperty (key))
        return defaultValue;

    return IntArrayWithDefault::fromVar (state.getProperty (key), defaultValue.defaultValue);
}

void SpectrumAnalyzerConfiguration::writeArray (const juce::Identifier& key, const juce::Array<int>& values)
{
    // The array is stored as a var array, so each write replaces the whole array and fires one
    // change notification.
    juce::Array<juce::var> vars;

    for (auto v : values)
        vars.add (v);

    write (key, vars);
}

// Plain settings: the getter reads with the table's default, the setter stores without clamping.
#define QX_ANALYSER_SETTING(Type, StoredType, Name, defaultValue)                                            \
    Type SpectrumAnalyzerConfiguration::get##Name() const { return (Type) (StoredType) read (Ids::Name, (StoredType) (defaultValue)); } \
    void SpectrumAnalyzerConfiguration::set##Name (Type v) { write (Ids::Name, (StoredType) v); }

// Float settings are stored as double and read back through double before the cast to float.
QX_ANALYSER_SETTING (int, int, NumInputChannels, 2)
QX_ANALYSER_SETTING (int, int, ChannelCombinerMode, 1)
QX_ANALYSER_SETTING (bool, bool, Frozen, false)
QX_ANALYSER_SETTING (float, double, AttackSpeed, 0.0)
QX_ANALYSER_SETTING (float, double, ReleaseSpeed, 18.0)
QX_ANALYSER_SETTING (bool, bool, HoldOn, false)
QX_ANALYSER_SETTING (float, double, HoldSpeed, 2.0)
QX_ANALYSER_SETTING (float, double, HoldTime, 3.0)
QX_ANALYSER_SETTING (bool, bool, RMSOn, false)
QX_ANALYSER_SETTING (float, double, RMSIntegration, 6.0)
QX_ANALYSER_SETTING (bool, bool, RMSSinusWeighted, true)
QX_ANALYSER_SETTING (int, int, AnalzerMode, 1)
QX_ANALYSER_SETTING (int, int, FFTWindow, 1)
QX_ANALYSER_SETTING (int, int, BandsPerOctave, 3)
QX_ANALYSER_SETTING (int, int, BandWidth, -1)
QX_ANALYSER_SETTING (int, int, FilterSteepness, 2)
QX_ANALYSER_SETTING (int, int, DefaultFFTSizePowerOfTwo, 14)
QX_ANALYSER_SETTING (int, int, TimeBufferDivisor, 3)
QX_ANALYSER_SETTING (bool, bool, IsTimeBufferDefinedInMS, true)
QX_ANALYSER_SETTING (bool, bool, ShowPinkNoiseAsFlatFrequencyResponse, true)
QX_ANALYSER_SETTING (float, double, FrequencyResponseCompensationPerOctave, 0.0)
QX_ANALYSER_SETTING (float, double, MinimunPitchDistancesInHalftonesOfDetectedFrequencies, 5.0)
QX_ANALYSER_SETTING (int, int, NumberOfPeakFrequenciesToDetect, 2)
QX_ANALYSER_SETTING (float, double, Smoothing, 0.0)
QX_ANALYSER_SETTING (float, double, FrequencyPeakHold, 3.0)
QX_ANALYSER_SETTING (float, double, DisplayMinDb, -72.0)
QX_ANALYSER_SETTING (float, double, DisplayMaxDb, -12.0)
QX_ANALYSER_SETTING (bool, bool, AutoAdjustMinMaxDbID, true)
QX_ANALYSER_SETTING (float, double, DefaultBrightness, 1.5)
QX_ANALYSER_SETTING (bool, bool, ShowContour, false)
QX_ANALYSER_SETTING (bool, bool, MixColours, true)
QX_ANALYSER_SETTING (int, int, ThreeDEffectID, 0)
QX_ANALYSER_SETTING (float, double, ShineTrough, 0.0)
QX_ANALYSER_SETTING (bool, bool, ShowStatisticalData, false)

#undef QX_ANALYSER_SETTING

// Settings whose default is another setting: the default is read first, inside the same lock.
int SpectrumAnalyzerConfiguration::getFFTSizePowerOfTwo() const
{
    // CriticalSection is reentrant, so read and the default getter lock again safely. Doing both
    // under one lock stops a concurrent write from landing between them.
    const juce::ScopedLock sl (lock);
    return (int) read (Ids::FFTSizePowerOfTwo, getDefaultFFTSizePowerOfTwo());
}

void SpectrumAnalyzerConfiguration::setFFTSizePowerOfTwo (int v) { write (Ids::FFTSizePowerOfTwo, v); }

double SpectrumAnalyzerConfiguration::getDefaultTimeBufferInMS() const
{
    // An unset default time buffer reads as 40 ms.
    return (double) read (Ids::DefaultTimeBufferInMS, 40);
}

void SpectrumAnalyzerConfiguration::setDefaultTimeBufferInMS (int v) { write (Ids::DefaultTimeBufferInMS, v); }

double SpectrumAnalyzerConfiguration::getTimeBufferInMS() const
{
    const juce::ScopedLock sl (lock);
    return (double) read (Ids::TimeBufferInMS, getDefaultTimeBufferInMS());
}

void SpectrumAnalyzerConfiguration::setTimeBufferInMS (double v) { write (Ids::TimeBufferInMS, v); }

float SpectrumAnalyzerConfiguration::getSmoothingAvg() const
{
    const juce::ScopedLock sl (lock);
    // An unset SmoothingAvg falls back to the current Smoothing value.
    return (float) (double) read (Ids::SmoothingAvg, (double) getSmoothing());
}

void SpectrumAnalyzerConfiguration::setSmoothingAvg (float v) { write (Ids::SmoothingAvg, (double) v); }

float SpectrumAnalyzerConfiguration::getBrightness() const
{
    const juce::ScopedLock sl (lock);
    // An unset Brightness falls back to DefaultBrightness, which itself defaults to 1.5.
    return (float) (double) read (Ids::Brightness, (double) getDefaultBrightness());
}

void SpectrumAnalyzerConfiguration::setBrightness (float v) { write (Ids::Brightness, (double) v); }

// Per-channel int arrays.
IntArrayWithDefault SpectrumAnalyzerConfiguration::getWhichInputChannelsToUse() const
{
    // When unset, channels 0 and 1 are used, and -1 is the fallback passed to fromVar.
    return readArray (Ids::WhichInputChannelsToUse, { { 0, 1 }, -1 });
}

void SpectrumAnalyzerConfiguration::setWhichInputChannelsToUse (const juce::Array<int>& v) { writeArray (Ids::WhichInputChannelsToUse, v); }

IntArrayWithDefault SpectrumAnalyzerConfiguration::getIsMidOrSideProcessing() const
{
    return readArray (Ids::IsMidOrSideProcessing, { {}, 1 });
}

void SpectrumAnalyzerConfiguration::setIsMidOrSideProcessing (const juce::Array<int>& v) { writeArray (Ids::IsMidOrSideProcessing, v); }

IntArrayWithDefault SpectrumAnalyzerConfiguration::getCorrespondingMidOrSideChannelID() const
{
    return readArray (Ids::CorrespondingMidOrSideChannelID, { {}, -1 });
}

void SpectrumAnalyzerConfiguration::setCorrespondingMidOrSideChannelID (const juce::Array<int>& v)
{
    writeArray (Ids::CorrespondingMidOrSideChannelID, v);
}

//==============================================================================
juce::Array<juce::Colour> SpectrumAnalyzerConfiguration::getChannelColourArray() const
{
    const juce::ScopedLock sl (lock);
    juce::Array<juce::Colour> colours;

    // A missing or non-array property gives an empty list.
    if (const auto* values = state.getProperty (Ids::ChannelColourArray).getArray())
        for (const auto& v : *values)
            colours.add (juce::Colour ((juce::uint32) (juce::int64) v));

    return colours;
}

void SpectrumAnalyzerConfiguration::setChannelColourArray (const juce::Array<juce::Colour>& colours)
{
    const juce::ScopedLock sl (lock);
    // The cached copy lets getChannelColour answer without parsing the tree.
    channelColours = colours;

    juce::Array<juce::var> values;

    for (auto c : colours)
        values.add ((juce::int64) c.getARGB());

    write (Ids::ChannelColourArray, values);
}

juce::Colour SpectrumAnalyzerConfiguration::getChannelColour (int index) const
{
    const juce::ScopedLock sl (lock);

    // An index outside the cache returns a fixed fallback colour.
    if (! juce::isPositiveAndBelow (index, channelColours.size()))
        return juce::Colour (0xff000000u);

    return channelColours.getUnchecked (index);
}

void SpectrumAnalyzerConfiguration::setChannelColour (int index, juce::Colour colour)
{
    const juce::ScopedLock sl (lock);

    if (juce::isPositiveAndBelow (index, channelColours.size()))
        channelColours.set (index, colour);

    // A copy is passed rather than the member that the call overwrites. An out-of-range index
    // still rewrites the whole array and fires a change notification.
    const auto copy = channelColours;
    setChannelColourArray (copy);
}

float SpectrumAnalyzerConfiguration::getDisplayRangeDb() const
{
    const juce::ScopedLock sl (lock);
    // The range is clamped at 0. For example, min -12 and max -72 gives 0, not -60.
    return juce::jmax (0.0f, getDisplayMaxDb() - getDisplayMinDb());
}

//==============================================================================
juce::ValueTree SpectrumAnalyzerConfiguration::getState() const
{
    const juce::ScopedLock sl (lock);
    // A copy is returned, so callers cannot change the live settings through it.
    return state.createCopy();
}

juce::ValueTree SpectrumAnalyzerConfiguration::getStateWithFrozenState() const
{
    const juce::ScopedLock sl (lock);
    auto tree = getState();

    // The snapshot is written only when all four parts exist. Its children are found by name on
    // restore, not by order.
    if (! hasFrozenState())
        return tree;

    juce::ValueTree frozen (Ids::FrozenState);
    frozen.appendChild (frozenConfiguration->getState(), nullptr);
    frozen.appendChild (storeAudioBufferToTree (*frozenMagnitude, Ids::FrozenMagnitudeBuffer, frozenBufferKey), nullptr);
    frozen.appendChild (storeAudioBufferToTree (*frozenHold, Ids::FrozenHoldBuffer, frozenBufferKey), nullptr);
    frozen.appendChild (storeAudioBufferToTree (*frozenRms, Ids::FrozenRMSBuffer, frozenBufferKey), nullptr);
    tree.appendChild (frozen, nullptr);
    return tree;
}

void SpectrumAnalyzerConfiguration::restoreState (const juce::ValueTree& tree)
{
    const juce::ScopedLock sl (lock);

    // An invalid tree restores an empty configuration, so every getter returns its default.
    auto work = tree.isValid() ? tree.createCopy() : juce::ValueTree (Ids::SpectrumAnalyzerConfiguration);

    const auto resistant = work.getChildWithName (Ids::SpectrumAnalyzerConfigurationResistant);

    // The resistant child is dropped and not restored into state.
    if (resistant.isValid())
        work.removeChild (resistant, nullptr);

    const auto frozen = work.getChildWithName (Ids::FrozenState);

    if (frozen.isValid())
    {
        // The frozen configuration is created lazily and reused across restores.
        if (frozenConfiguration == nullptr)
            frozenConfiguration = std::make_unique<SpectrumAnalyzerConfiguration>();

        const auto frozenSettings = frozen.getChildWithName (Ids::SpectrumAnalyzerConfiguration);
        auto readBuffer = [&frozen] (const juce::Identifier& type)
        {
            // Buffers are read with the channel and bin limits. A null result leaves
            // hasFrozenState false.
            return readAudioBufferFromTree (frozen.getChildWithName (type), frozenBufferKey, maxFrozenChannels, maxFrozenBins);
        };

        // Frozen settings that carry their own FrozenState would otherwise be restored
        // recursively. Instead the buffers are dropped, the snapshot becomes unusable, and the
        // frozen configuration keeps its old settings.
        if (frozenSettings.getChildWithName (Ids::FrozenState).isValid())
        {
            frozenMagnitude.reset();
            frozenHold.reset();
            frozenRms.reset();
        }
        else
        {
            frozenConfiguration->restoreState (frozenSettings);
            frozenMagnitude = readBuffer (Ids::FrozenMagnitudeBuffer);
            frozenHold = readBuffer (Ids::FrozenHoldBuffer);
            frozenRms = readBuffer (Ids::FrozenRMSBuffer);
        }

        // The snapshot is stripped so that state holds only plain settings.
        // getStateWithFrozenState rebuilds it.
        work.removeChild (frozen, nullptr);
    }

    state = work;

    const auto colours = getChannelColourArray();
    // An empty or missing colour list is replaced by the initial colours, and either way the cache
    // is refreshed.
    setChannelColourArray (colours.isEmpty() ? InitialChannelColours::getInstance().colours : colours);

    // One explicit notification follows the whole restore.
    notifyChange();
}

void SpectrumAnalyzerConfiguration::freeze (const juce::AudioBuffer<float>& magnitude,
                                            const juce::AudioBuffer<float>& hold,
                                            const juce::AudioBuffer<float>& rms)
{
    const juce::ScopedLock sl (lock);
    // Each buffer is copied, so later analysis does not change the snapshot.
    frozenMagnitude = std::make_unique<juce::AudioBuffer<float>> (magnitude);
    frozenHold = std::make_unique<juce::AudioBuffer<float>> (hold);
    frozenRms = std::make_unique<juce::AudioBuffer<float>> (rms);

    if (frozenConfiguration == nullptr)
        frozenConfiguration = std::make_unique<SpectrumAnalyzerConfiguration>();

    // The frozen configuration receives the settings as they are at the moment of freezing, which
    // is what isFrozenStateUsable compares against.
    frozenConfiguration->restoreState (getState());
}

bool SpectrumAnalyzerConfiguration::hasFrozenState() const
{
    const juce::ScopedLock sl (lock);
    // A snapshot counts only when the three buffers and the settings copy all exist.
    return frozenMagnitude != nullptr && frozenHold != nullptr && frozenRms != nullptr && frozenConfiguration != nullptr;
}

bool SpectrumAnalyzerConfiguration::isFrozenStateUsable() const
{
    const juce::ScopedLock sl (lock);
    // The snapshot is usable only while the analysis setup still matches the frozen one. Display
    // settings such as the dB range or colours may differ.
    return hasFrozenState() && ! differsInAnalysisSetup (*frozenConfiguration);
}

bool SpectrumAnalyzerConfiguration::differsInAnalysisSetup (const SpectrumAnalyzerConfiguration& other) const
{
    return getAnalzerMode() != other.getAnalzerMode()
        || getFFTWindow() != other.getFFTWindow()
        || getFFTSizePowerOfTwo() != other.getFFTSizePowerOfTwo()
        || getTimeBufferInMS() != other.getTimeBufferInMS()
        || getTimeBufferDivisor() != other.getTimeBufferDivisor()
        || getIsTimeBufferDefinedInMS() != other.getIsTimeBufferDefinedInMS()
        || getBandsPerOctave() != other.getBandsPerOctave()
        || getBandWidth() != other.getBandWidth()
        || getFilterSteepness() != other.getFilterSteepness()
        || getHoldOn() != other.getHoldOn()
        || getNumInputChannels() != other.getNumInputChannels()
        || getWhichInputChannelsToUse() != other.getWhichInputChannelsToUse()
        || getCorrespondingMidOrSideChannelID() != other.getCorrespondingMidOrSideChannelID()
        || getIsMidOrSideProcessing() != other.getIsMidOrSideProcessing();
}

void SpectrumAnalyzerConfiguration::notifyChange()
{
    // The change message is sent before the lock is taken, and the timers are started under the
    // lock so the registration list cannot change meanwhile.
    sendChangeMessage();

    const juce::ScopedLock sl (lock);

    // Each registered thread's timer is started with a 1 ms interval.
    for (const auto& r : registeredThreads)
        r.configurationTimer->startTimer (1);
}

void SpectrumAnalyzerConfiguration::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&)
{
    // Every setter, setChannelColourArray included, ends here through the listener added in the
    // constructor.
    notifyChange();
}

juce::Colour SpectrumAnalyzerConfiguration::ensureContrast (juce::Colour colour, juce::Colour reference, float minimumDifference)
{
    const float referenceBrightness = perceivedBrightness (reference);

    // Colours that are not brighter than the reference, equal ones included, are returned
    // unchanged.
    if (! (perceivedBrightness (colour) > referenceBrightness))
        return colour;

    // Each step moves every channel about 1/21 of the way towards 255. The loop stops once the
    // brightness gap reaches minimumDifference, or after 100 steps.
    for (int step = 0; step < 100 && perceivedBrightness (colour) - referenceBrightness < minimumDifference; ++step)
        colour = juce::Colour (lightenChannel (colour.getRed()), lightenChannel (colour.getGreen()),
                               lightenChannel (colour.getBlue()), colour.getAlpha());

    return colour;
}
} // namespace QxLib
