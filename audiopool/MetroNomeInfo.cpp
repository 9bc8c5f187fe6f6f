#include "audiopool/MetroNomeInfo.h"
#include "audiopool/StoredValueLimits.h"
#include "processor/NumberText.h"

#include <cmath>

namespace QxLib
{
namespace
{
const juce::Identifier onId ("on");
const juce::Identifier bpmId ("bpm");
const juce::Identifier offsetId ("offset");
const juce::Identifier beatId ("beat");
const juce::Identifier barId ("bar");
const juce::Identifier volumeId ("volume");
const juce::Identifier lowPassFrequencyId ("lowPassFrequency");
const juce::Identifier mixConfigId ("mixConfig");
} // namespace

MetroNomeInfo::MetroNomeInfo()
    : mixConfig (createDefaultMixConfig())
{
}

MetroNomeInfo::MetroNomeInfo (const MetroNomeInfo& other)
    : RestoreableObject(), on (other.on), bpm (other.bpm), volume (other.volume), mixConfig (other.mixConfig),
      bar (other.bar), beat (other.beat), offset (other.offset), lowPassFrequency (other.lowPassFrequency)
{
}

MetroNomeInfo& MetroNomeInfo::operator= (const MetroNomeInfo& other)
{
    on = other.on;
    bpm = other.bpm;
    volume = other.volume;
    mixConfig = other.mixConfig;
    bar = other.bar;
    beat = other.beat;
    offset = other.offset;
    lowPassFrequency = other.lowPassFrequency;
    return *this;
}

juce::Identifier MetroNomeInfo::getTypeName() const
{
    static const juce::Identifier type ("MetronomeInfo");
    return type;
}

ChannelMixerArray<float> MetroNomeInfo::createDefaultMixConfig()
{
    return ChannelMixerArray<float>::createMonoToStereo();
}

bool MetroNomeInfo::hasUsableTiming() const noexcept
{
    using namespace StoredValueLimits;
    return std::isfinite (bpm) && bpm >= minBpm && bpm <= maxBpm
        && bar >= 1 && beat >= 1 && beat <= maxBeat
        && std::isfinite (offset) && std::abs (offset) <= maxTimeSeconds;
}

void MetroNomeInfo::storeState()
{
    setProperty (onId, on);
    setProperty (bpmId, bpm);
    setProperty (offsetId, offset);
    setProperty (beatId, beat);
    setProperty (barId, bar);
    setProperty (volumeId, volume.toText());
    setProperty (lowPassFrequencyId, lowPassFrequency);
    storeChild (mixConfigId, mixConfig);
}

void MetroNomeInfo::restoreState()
{
    const auto storedBpm = NumberText::toDouble (getProperty (bpmId, 120.0));
    const auto storedOffset = NumberText::toDouble (getProperty (offsetId, 0.0));

    // A tempo or offset that is no finite number is not kept (it could not be written back);
    // the metronome it belonged to stays off.
    on = (bool) getProperty (onId, false);
    bpm = StoredValueLimits::finiteOr (storedBpm, 120.0);
    offset = StoredValueLimits::finiteOr (storedOffset, 0.0);
    beat = NumberText::toInt (getProperty (beatId, 4));
    bar = NumberText::toInt (getProperty (barId, 4));
    lowPassFrequency = StoredValueLimits::finiteOr (NumberText::toDouble (getProperty (lowPassFrequencyId, 1.0)), 1.0);
    volume = StoredValueLimits::level (getProperty (volumeId, "0").toString());

    if (! restoreChild (mixConfigId, mixConfig))
        mixConfig = createDefaultMixConfig();

    if (! std::isfinite (storedBpm) || ! std::isfinite (storedOffset) || ! hasUsableTiming())
        on = false;
}
} // namespace QxLib
