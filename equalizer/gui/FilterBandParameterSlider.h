// One host-parameter slot of one equalizer band in its band panel: the slot name, the parameter's
// value text and a rotary slider; on the Q slot a small button for the gain/Q link mode, and on
// the Order slot a steepness selecter instead of slider and text. The value follows a vertical
// drag on the control itself (400 px for the whole range, ten times finer with a modifier), the
// rotary slider (800 px) or a typed entry. Every write goes to the owner's host parameter; the
// control shows the band again at each change message of the Core. Message thread only.
#pragma once

#include "equalizer/gui/FilterBandParameterPanel.h"
#include "gui/PluginParameterAssociated.h"
#include "gui/SkinColourReference.h"
#include "gui/SkinStoreInternal.h"

#include <memory>

namespace QxLib::Equalizer
{
class Core;
}

namespace QxLib::Equalizer::GUI
{
class EqualizerGuiContext;

class FilterBandParameterPanel::ParameterSlider : public juce::Component,
                                                  public PluginParameterAssociated,
                                                  public juce::Slider::Listener,
                                                  public juce::ChangeListener,
                                                  public juce::Button::Listener
{
public:
    /** The filter order as slopes in dB per octave (SteepnessSelecter.h). */
    class SteepnessSelecter;

    /** The control of host parameter hostParameterIndex, a slot of band bandIndex. The Core, the
        context and the panel must outlive it. */
    ParameterSlider (Core* core, EqualizerGuiContext* context, FilterBandParameterPanel* panel,
                     int hostParameterIndex, int bandIndex);
    ~ParameterSlider() override;

    /** Whether the rotary slider may be shown; ignored on the Order slot. */
    void setShowSlider (bool shouldShowSlider);
    bool isShowingSlider() const noexcept { return showSlider; }

    /** Takes the parameter's current value text, repainting when it changed. */
    void updateValueText();
    const juce::String& getValueText() const noexcept { return valueText; }

    /** Applies the current skin colours to the children. */
    void updateColours();

    /** One step of a drag on the control's own area: the mouse moving up by 400 px (4000 px when
        fine) adds 1 to the change since the press. */
    void addDragDelta (const juce::MouseEvent& event, bool fine);

    /** The band's slot of the parameter, -1 when the index belongs to no band. */
    int getSlot() const noexcept;

    /** The link-mode menu: items 1 to 3 named by the panel's link, the band's mode ticked. */
    juce::PopupMenu createLinkModeMenu() const;

    /** Result handler of the link-mode menu: a result of 1 to 3 becomes the band's link mode and
        the control shows it. Nothing for other results or when the control is gone. */
    static void linkModeChosen (int result, ParameterSlider* slider);

    juce::Slider& getSlider() noexcept { return slider; }
    SteepnessSelecter& getSteepnessSelecter() noexcept { return *steepnessSelecter; }
    juce::Label& getNameLabel() noexcept { return nameLabel; }
    juce::TextButton& getLinkModeButton() noexcept { return linkModeButton; }

    //==============================================================================================
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    void buttonClicked (juce::Button*) override;

private:
    juce::AudioProcessorParameter* getParameter() const;
    juce::AudioProcessorParameter* getBypassParameter() const;
    bool isOrderSlot() const noexcept;
    bool bandExists() const;
    juce::Colour currentColour (const SkinColourReference& reference) const;
    void setNotifyingHost (juce::AudioProcessorParameter& parameter, float value);
    void touch (int index);
    void beginGesture();
    void endGesture();
    void setValueAndFollowLink (float value);
    void synchroniseLink();
    void applySteepnessChoice();
    void showBand();

    SkinColourReference textColour;
    SkinColourReference sliderColour;
    SkinColourReference buttonColour;
    SkinColourReference buttonTextColour;
    SkinColourReference buttonActiveColour;
    Core* core = nullptr;
    EqualizerGuiContext* context = nullptr;
    FilterBandParameterPanel* panel = nullptr;
    juce::int32 bandIndex = 0;
    juce::Slider slider;
    std::unique_ptr<SteepnessSelecter> steepnessSelecter;
    juce::Label nameLabel;
    juce::String valueText;
    float dragStartValue = 0.0f;
    bool isDragging = false;
    juce::int32 lastMouseY = 0;
    float dragAccumulator = 0.0f;
    juce::TextButton linkModeButton;
    juce::SharedResourcePointer<SkinDb::SkinStoreInternal> skinStore;
    bool showSlider = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterSlider)
};
} // namespace QxLib::Equalizer::GUI
