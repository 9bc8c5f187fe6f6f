// The oversampling settings of one processor: real-time and offline factor, relative cut-off,
// band-limit filter length, linear or minimum phase and the IIR order, with a fixed set of
// defaults. The processor base owns one, its two oversampling managers read it when they are
// configured, its state hooks persist it as six properties, and the settings panel edits it.
// Every change is announced through the change broadcaster.
#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

namespace QxLib
{
class OverSamplingConfiguration : public juce::ChangeBroadcaster
{
public:
    /** Current and default cut-off = cutOffNyquistDefault; defaultValues holds the defaults. */
    explicit OverSamplingConfiguration (double cutOffNyquistDefault);
    ~OverSamplingConfiguration() override;

    /** Stores a new real-time factor and sends a change message; nothing when it is unchanged. */
    void setOversamplingFactor (int value);

    /** Stores a new offline factor (0 = same as real-time); a factor above 1 while the real-time
        factor is 1 also sets the real-time factor to 2. Sends a change message when changed. */
    void setOfflineOversamplingFactor (int value);

    /** "x" and the offline factor when offline is asked for and set, else the real-time factor. */
    juce::String getFactorText (bool offline) const;

    /** The menu text of a factor: 0 "same as online", 1 "x1 (no oversampling)", above 32 with
        " (high CPU usage)". */
    static juce::String getFactorText (int value);

    /** Writes the six current settings into a valid tree (no undo, no change message). */
    void writeToValueTree (juce::ValueTree tree) const;

    /** Reads the six settings (a missing property, or an invalid tree, gives the default) without
        range checks, then sends one change message. Reading defaultValues restores the defaults. */
    void readFromValueTree (const juce::ValueTree& tree);

    static const juce::Identifier factorId;
    static const juce::Identifier factorOfflineId;
    static const juce::Identifier cutOffNyquistId;
    static const juce::Identifier bandlimitFilterSizeId;
    static const juce::Identifier useMinimumPhaseId;
    static const juce::Identifier minimumPhaseOrderId;

    const int defaultFactor = 1;
    const int defaultOfflineFactor = 0;
    const double defaultCutOffNyquist;
    const int defaultBandlimitFilterSize = 16;
    const bool defaultUseMinimumPhase = false;
    const int defaultMinimumPhaseOrder = 1;

    /** Whether the managers build the up- and down-sampling filters. Not persisted; nothing in
        this product switches them on, so its managers build no filter. */
    bool filterUpsampling = false;
    bool filterDownsampling = false;
    /** Whether long FIR filters may run in the partitioned engine. */
    bool fastConvolution = true;

    int factor = 1;
    int offlineFactor = 0;
    double cutOffNyquist;
    int bandlimitFilterSize = 16;
    bool useMinimumPhase = false;
    int minimumPhaseOrder = 1;

    /** Factors offered for selection: 2^0 .. 2^maxFactorExponent. */
    const int maxFactorExponent = 1;

    juce::ValueTree defaultValues { "defaultValues" };

private:
    JUCE_DECLARE_NON_COPYABLE (OverSamplingConfiguration)
};
} // namespace QxLib
