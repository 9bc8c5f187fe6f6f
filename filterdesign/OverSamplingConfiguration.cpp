/*
 * Implements the setters, factor texts and value-tree persistence of the oversampling settings.
 * The two setters and the reader announce changes through the broadcaster. writeToValueTree sends
 * nothing, which lets the constructor fill defaultValues from the member defaults.
 */
#include "filterdesign/OverSamplingConfiguration.h"

#include "processor/NumberText.h"

namespace QxLib
{
const juce::Identifier OverSamplingConfiguration::factorId ("OverSamplingFactor");
const juce::Identifier OverSamplingConfiguration::factorOfflineId ("OverSamplingFactorOffline");
const juce::Identifier OverSamplingConfiguration::cutOffNyquistId ("OverSamplingCutOffNyquist");
const juce::Identifier OverSamplingConfiguration::bandlimitFilterSizeId ("OverSamplingBandlimitFilterSize");
const juce::Identifier OverSamplingConfiguration::useMinimumPhaseId ("OverSamplingUseMinimumPhase");
const juce::Identifier OverSamplingConfiguration::minimumPhaseOrderId ("OverSamplingMinimumPhaseOrder");

OverSamplingConfiguration::OverSamplingConfiguration (double cutOffNyquistDefault)
    : defaultCutOffNyquist (cutOffNyquistDefault),
      cutOffNyquist (cutOffNyquistDefault)
{
    // The members still hold their defaults here, so defaultValues receives the default of each of
    // the six settings, and reading it back later restores them.
    writeToValueTree (defaultValues);
}

OverSamplingConfiguration::~OverSamplingConfiguration() = default;

void OverSamplingConfiguration::setOversamplingFactor (int value)
{
    if (value == factor)
        return;

    factor = value;
    sendChangeMessage();
}

void OverSamplingConfiguration::setOfflineOversamplingFactor (int value)
{
    if (value == offlineFactor)
        return;

    offlineFactor = value;

    // Offline oversampling switches real-time oversampling on: offline 4 while real-time is 1 sets
    // real-time to 2, which sends a change message of its own before the one below.
    if (value > 1 && factor == 1)
        setOversamplingFactor (2);

    sendChangeMessage();
}

juce::String OverSamplingConfiguration::getFactorText (bool offline) const
{
    // An offline factor of 0 means "same as online", so it falls back: offline requested,
    // offlineFactor 0 and factor 2 give "x2".
    return "x" + juce::String (offline && offlineFactor != 0 ? offlineFactor : factor);
}

juce::String OverSamplingConfiguration::getFactorText (int value)
{
    if (value == 0)
        return "same as online";

    if (value == 1)
        return "x1 (no oversampling)";

    // Only factors above 32 get the warning; 32 itself reads "x32".
    if (value > 32)
        return "x" + juce::String (value) + " (high CPU usage)";

    return "x" + juce::String (value);
}

void OverSamplingConfiguration::writeToValueTree (juce::ValueTree tree) const
{
    // An invalid tree is skipped without writing anything.
    if (! tree.isValid())
        return;

    // No undo manager is passed, so these writes cannot be undone; the six identifiers are the
    // keys readFromValueTree looks up.
    tree.setProperty (factorId, factor, nullptr);
    tree.setProperty (factorOfflineId, offlineFactor, nullptr);
    tree.setProperty (cutOffNyquistId, cutOffNyquist, nullptr);
    tree.setProperty (bandlimitFilterSizeId, bandlimitFilterSize, nullptr);
    tree.setProperty (useMinimumPhaseId, useMinimumPhase, nullptr);
    tree.setProperty (minimumPhaseOrderId, minimumPhaseOrder, nullptr);
}

void OverSamplingConfiguration::readFromValueTree (const juce::ValueTree& tree)
{
    // A missing property gives its default, and NumberText turns the stored var into a number; no
    // range is enforced, so a stored factor of 0 is taken as it is.
    factor = NumberText::toInt (tree.getProperty (factorId, defaultFactor));
    offlineFactor = NumberText::toInt (tree.getProperty (factorOfflineId, defaultOfflineFactor));
    cutOffNyquist = NumberText::toDouble (tree.getProperty (cutOffNyquistId, defaultCutOffNyquist));
    bandlimitFilterSize = NumberText::toInt (tree.getProperty (bandlimitFilterSizeId, defaultBandlimitFilterSize));
    // The phase flag uses the var's own bool conversion rather than NumberText.
    useMinimumPhase = (bool) tree.getProperty (useMinimumPhaseId, defaultUseMinimumPhase);
    minimumPhaseOrder = NumberText::toInt (tree.getProperty (minimumPhaseOrderId, defaultMinimumPhaseOrder));
    // One change message after all six settings are set, so listeners never see a half-read set.
    sendChangeMessage();
}
} // namespace QxLib
