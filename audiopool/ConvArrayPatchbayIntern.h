// The routing view of the convolution project as a patch bay: 16 input pins on the left, one or
// more pin rows per impulse channel in the middle (each row with a label box of its channel over
// it) and 16 output pins on the right. Wires input -> row -> output mean "this input is convolved
// with the row's impulse channel and sent to that output"; wires that stop at a row are kept as
// loose connections so that a half-drawn route survives a save and reload. It converts between
// its wires and a ZConvParameter. ConvArrayPatchbay wraps it for the editor.
#pragma once

#include "audiopool/ZConvParameter.h"
#include "gui/PatchBay.h"

namespace QxLib
{
class ConvArrayPatchbayIntern : public PatchBay
{
public:
    /** Pin types of the routing view. */
    enum PinType
    {
        inputPin = 1,
        impulseRowPin = 2,
        outputPin = 3
    };

    /** Takes over the label boxes: box ch sits over the rows of impulse channel ch. Missing boxes
        are replaced by a default box, boxes beyond numImpulseChannels are deleted. No pins exist
        until setConnectionsFromParameter. */
    ConvArrayPatchbayIntern (int numImpulseChannels, juce::Array<juce::Component*> labelBoxes);
    ~ConvArrayPatchbayIntern() override;

    /** Only input -> impulse row and impulse row -> output. */
    bool canConnect (int fromType, int fromIndex, int toType, int toIndex) override;

    /** Rebuilds rows, pins and wires from the parameter (no change message); afterwards no wire
        counts as newly drawn. */
    void setConnectionsFromParameter (const ZConvParameter& parameter);

    /** The routing the wires express. Where one routing cell cannot hold everything drawn, a wire
        the user just drew wins over older ones, and a new route to an output that another input
        already reaches is refused (its wire is kept as loose). */
    ZConvParameter createParameterFromConnections() const;

    /** Lays out the label boxes over their channels' rows. */
    void resized() override;

    int getNumImpulseChannels() const noexcept { return numImpulseChannels; }
    int getTotalRows() const noexcept { return totalRows; }
    /** The impulse channel of a pin row, or -1. */
    int getChannelOfRow (int row) const noexcept { return juce::isPositiveAndBelow (row, rowChannel.size()) ? rowChannel[row] : -1; }
    int getNumRowsOfChannel (int channel) const noexcept { return rowsPerChannel[channel]; }
    /** The label box of an impulse channel (owned by this patch bay). */
    juce::Component* getLabelBox (int channel) const noexcept { return labelBoxes[channel]; }

    static constexpr int numInputs = 16;
    static constexpr int numOutputs = 16;

private:
    juce::Point<double> rowPosition (int row, bool rightPin) const;

    int numImpulseChannels;
    juce::Array<int> rowsPerChannel;
    juce::Array<int> rowChannel;
    juce::OwnedArray<juce::Component> labelBoxes;
    int totalRows = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConvArrayPatchbayIntern)
};
} // namespace QxLib
