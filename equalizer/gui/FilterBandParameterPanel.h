// The strip of controls for one equalizer band: bypass, channel-mode and phase-mode buttons, the
// filter-kind icon and type-name buttons, and one ParameterSlider per band slot, of which only
// those the band's filter type offers are shown. Which buttons exist is the GUI context's choice.
// The strip shows the band again at every change message of the Core; everything it changes goes
// through the owner's host parameters (the phase mode through the Core). Inside a bands panel
// (layoutHost) the children flow in cells of the column's width; alone they stand side by side.
// Its nested controls live in headers of their own: FilterBandParameterSlider.h
// (ParameterSlider), SteepnessSelecter.h and ParameterAssociatedTextButton.h. Message thread only.
#pragma once

#include "extras/AudioProcessorParameterLink.h"
#include "gui/QLayout.h"
#include "gui/SkinStoreInternal.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace QxLib::Equalizer
{
class Core;
}

namespace QxLib::Equalizer::GUI
{
class BasicFilterTypButton;
class EqualizerGuiContext;
class FilterBandsPanel;

class FilterBandParameterPanel : public juce::Component,
                                 public juce::ChangeListener,
                                 public juce::Button::Listener
{
public:
    class ParameterSlider;
    class ParameterAssociatedTextButton;

    /** The strip of band bandIndex (from 0) of the Core, drawn highlighted in bandColour. The Core
        and the context must outlive it. */
    FilterBandParameterPanel (int bandIndex, Core* core, EqualizerGuiContext* context, juce::Colour bandColour);
    ~FilterBandParameterPanel() override;

    /** Applies the current skin colours to the bypass, channel-mode and phase-mode buttons. */
    void updateColours();

    /** Shows exactly the sliders of the slots the band's type offers, then lays out again. */
    void updateSliderVisibility();

    /** Inside a bands panel: cell sizes from the host's column width and the strip's height. */
    void applyHostSizes();

    /** 1 from a height of 250 on, falling linearly to 0.6 at 200 and below. */
    static float getHeightScale (int height);
    /** 40 pixels scaled by getHeightScale: 24 up to 200, 40 from 250 on. */
    static int getButtonHeight (int height);

    /** The channel-mode menu: the modes the Core's channels allow (ids mode + 1, the band's mode
        ticked), a separator and "active M/S Channels" (40). */
    juce::PopupMenu createChannelModeMenu() const;
    /** Result of the channel-mode menu: 1 to 12 becomes the band's channel mode result - 1;
        anything else, and a strip that is gone, changes nothing. */
    static void channelModeChosen (int result, FilterBandParameterPanel* panel);

    /** The phase-mode menu: "Minimal" (100) and "Linear" (101). */
    static juce::PopupMenu createPhaseModeMenu();
    /** Result of the phase-mode menu: 100 or 101 becomes the band's phase mode 0 or 1. */
    static void phaseModeChosen (int result, FilterBandParameterPanel* panel);

    int getBandIndex() const noexcept { return bandIndex; }
    juce::Colour getBandColour() const noexcept { return bandColour; }

    juce::TextButton& getBypassButton() noexcept;
    juce::TextButton& getChannelModeButton() noexcept;
    juce::TextButton& getPhaseModeButton() noexcept { return phaseModeButton; }
    BasicFilterTypButton& getTypeIconButton() noexcept { return *typeIconButton; }
    juce::TextButton& getTypeNameButton() noexcept;
    juce::Label& getOutOfRangeLabel() noexcept { return outOfRangeLabel; }
    /** The slider of band slot 1, 2, 3, 4, 6, 7, 8, 9 or 10; null for any other slot. */
    ParameterSlider* getSlider (int slot) const noexcept;

    //==============================================================================================
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    void buttonClicked (juce::Button*) override;

    /** The bands panel the strip sits in, or null (set by the owner of the bands panel). */
    FilterBandsPanel* layoutHost = nullptr;

    /** Links the band's Gain (first) and Q (second) host parameters; the sliders keep it in step.
        Null when the band has no host parameters (an index past the last band). */
    std::unique_ptr<AudioProcessorParameterLink> parameterLink;

private:
    /** Host parameter index of a slot of this band. */
    int parameterIndexOf (int slot) const noexcept;
    /** The processor's host parameter of a slot of this band, null when there is none. */
    juce::AudioProcessorParameter* hostParameterOf (int slot) const;
    /** The sliders in child order: frequency, gain, Q, bandwidth, slope, order, ripple, stop band,
        transition width. */
    std::array<ParameterSlider*, 9> getSlidersInChildOrder() const noexcept;
    void showBand();
    void setTypeButtonColours();

    juce::int32 bandIndex = 0;
    Core* core = nullptr;
    std::unique_ptr<ParameterAssociatedTextButton> bypassButton;
    std::unique_ptr<ParameterAssociatedTextButton> channelModeButton;
    juce::TextButton phaseModeButton;
    std::unique_ptr<BasicFilterTypButton> typeIconButton;
    std::unique_ptr<ParameterAssociatedTextButton> typeNameButton;
    juce::Label outOfRangeLabel;
    std::unique_ptr<ParameterSlider> gainSlider, qSlider, bandwidthSlider, frequencySlider, slopeSlider, orderSlider,
        rippleSlider, stopBandSlider, transitionWidthSlider;
    QLayout layout;
    float lastTypeValue = -2.0f;
    juce::Colour bandColour;
    EqualizerGuiContext* context = nullptr;
    juce::SharedResourcePointer<SkinDb::SkinStoreInternal> skinStore;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterBandParameterPanel)
};
} // namespace QxLib::Equalizer::GUI
