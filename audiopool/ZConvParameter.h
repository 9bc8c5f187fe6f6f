// The routing parameter of the convolution engine: how the plug-in's input channels reach impulse
// channels and how impulse channels reach output channels. The patch bay and the routing presets
// write it, the project model owns and persists the live copy, and the engine container copies it
// at every rebuild, removes what the host layout cannot serve and compacts it into the dense
// channel numbering of the engine, recording how engine channels map back to host channels.
#pragma once

#include "audiopool/ChannelMixerArray.h"

namespace QxLib
{
class ZConvParameter : public RestoreableObject
{
public:
    ZConvParameter();
    ZConvParameter (const ZConvParameter& other);
    ZConvParameter& operator= (const ZConvParameter& other);
    ~ZConvParameter() override;

    juce::Identifier getTypeName() const override;

    /** Clears every cell of "matrix" whose output is numOutputs or more or whose input row is
        numInputs or more, recording the cleared values in "removedConnections". */
    void removeInvalidConnections (int numInputs, int numOutputs);

    /** Renumbers the used outputs of "matrix" densely in ascending order and records in
        "outputRerouting" (engine output, host output) = 1 where each one came from. */
    void compactOutputChannels();

    /** Drops the rows of "matrix" without a connection and records in "inputRerouting" row 0 the
        host input of each remaining (engine) input. */
    void compactInputChannels();

    /** The highest output of "matrix" plus 1; 0 when it has no rows. */
    int getNumOutputs() const noexcept;

    /** Trims all six matrices. */
    void trimAll();

    /** The input -> impulse channel -> output routing: the output channel, or -1. */
    ChannelMixerArray<int> matrix { -1 };
    /** Patch-bay input-to-impulse wires that are not part of a complete path. */
    ChannelMixerArray<bool> looseConnectionsInput { false };
    /** Patch-bay impulse-to-output wires that are not part of a complete path. */
    ChannelMixerArray<bool> looseConnectionsOutput { false };
    /** (engine output, host output) = 1 where the engine output feeds that host output. */
    ChannelMixerArray<float> outputRerouting { 0.0f };
    /** Row 0: the host input feeding each engine input. */
    ChannelMixerArray<int> inputRerouting { -1 };
    /** The outputs that removeInvalidConnections took out of "matrix". */
    ChannelMixerArray<int> removedConnections { -1 };

protected:
    void storeState() override;
    void restoreState() override;
};
} // namespace QxLib
