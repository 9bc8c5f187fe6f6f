// One impulse-channel row of the editor: the channel number, the name of the audio file that plays
// on the channel and the file channel used ("Hall C:1"), on the colour of the channel's trigger
// action. Files dragged from the right panel's file browser onto a row are pooled and assigned to
// this channel and the following ones, one impulse channel per file channel; files that cannot be
// used are listed in an "Audio File Issues" window. The left panel's patch bay holds the rows as the
// label boxes of its impulse channels. Message thread only.
#pragma once

#include "audiopool/TriggerAssociatedDragableComponent.h"

namespace QxLib
{
class ConvPluginMainFunctionalityAndData;
class QXAudioProcessorEditor;

class ImpulseChannelContainingComponent : public TriggerAssociatedDragableComponent
{
public:
    /** The row's colour while its channel has no action. */
    static constexpr juce::uint32 emptyColour = 0xFF555555;

    /** Width of the number box at the left edge; a one-pixel separator follows it. */
    static constexpr int numberBoxWidth = 30;

    /** The drag description of the file browser's entries. */
    static constexpr const char* fileTreeDragDescription = "AudioFileTree";

    /** Neither is owned; the editor supplies the file browser, the default folder and the dialog
        slot. Both may be null (the row then only shows its mapping). */
    ImpulseChannelContainingComponent (Trigger channelTrigger, ConvPluginMainFunctionalityAndData* project,
                                       QXAudioProcessorEditor* editor);
    ~ImpulseChannelContainingComponent() override;

    /** New rows for the impulse channels 0 .. count - 1, in order; the caller owns them. */
    static juce::Array<juce::Component*> createImpulseChannelComponents (int count, ConvPluginMainFunctionalityAndData* project,
                                                                       QXAudioProcessorEditor* editor);

    /** Shows the action: "<file name> C:<file channel>" on the action's colour, "not_found C:n" for
        a pool item the pool does not hold, "<empty>" on the empty colour without an action. */
    void actionChanged (Trigger shownTrigger, TriggerAction action) override;

    /** A drop from the file browser: the entries selected there are added from this channel on. */
    void otherItemDropped (const SourceDetails& details) override;

    void paint (juce::Graphics& g) override;

    const juce::String& getLabel() const noexcept { return label; }
    juce::Colour getColour() const noexcept { return colour; }
    int getChannelNumber() const noexcept { return channelNumber; }

private:
    QXAudioProcessorEditor* editor;
    ConvPluginMainFunctionalityAndData* project;
    juce::String label;
    juce::Colour colour { emptyColour };
    int channelNumber = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImpulseChannelContainingComponent)
};
} // namespace QxLib
