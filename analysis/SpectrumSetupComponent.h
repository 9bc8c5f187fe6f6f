// The settings panel of a spectrum analyser: a tab bar of pages over combo boxes, sliders and
// toggle buttons, each bound to one setting of a SpectrumAnalyzerConfiguration. Every edit is
// written into the configuration at once (the analysis thread reconfigures itself from there) and
// reported to the work-mode modificator; every change of the configuration, from here or from
// elsewhere, refreshes all controls, shows the controls of the selected page and hides those that
// do not apply to the selected analyser type. One row per analysed channel picks its input, its
// mid/side processing with the partner channel, and its colour in a pop-up colour selector.
//
// Pages: "Analyser" (type, FFT size and window or bands, band width and steepness, interval,
// attack and release), "Range" (display range, auto adjustment, tilt), "Hold", "Peaks",
// "RMS" (filter bank only), "Channels" (combiner, channel count, 16 channel rows), "Display"
// (smoothing, effect, brightness, contour, statistics) and, when an extra component is given, a
// page with the modificator's extra page title that shows it centred. Message thread only.
#pragma once

#include "analysis/SpectrumAnalyzerWorkModeModificator.h"
#include "gui/QLayout.h"
#include "gui/SkinColourReference.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <array>
#include <memory>

namespace QxLib
{
class SpectrumAnalyzerConfiguration;

class SpectrumSetupComponent : public juce::Component,
                               public juce::ComboBox::Listener,
                               public juce::ChangeListener,
                               public juce::Button::Listener,
                               public juce::Slider::Listener
{
public:
    /** A swatch of one channel colour; a click picks a new one in a pop-up colour selector. */
    class ColourBox : public juce::Component,
                      public juce::ChangeListener
    {
    public:
        explicit ColourBox (SpectrumSetupComponent& owner);
        ~ColourBox() override;

        void paint (juce::Graphics& g) override;
        void mouseDown (const juce::MouseEvent& e) override;
        void changeListenerCallback (juce::ChangeBroadcaster* source) override;

        /** The colour shown: the configuration's channel colour, black outside its list. */
        juce::Colour getShownColour() const;
        /** The selector of the last pop-up (null before the first click). */
        juce::ColourSelector* getSelector() const noexcept { return selector.get(); }

        int channelIndex = 0;

    private:
        std::unique_ptr<juce::ColourSelector> selector;
        SpectrumSetupComponent& owner;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ColourBox)
    };

    /** Pages (tab index + 1). */
    enum Page
    {
        analysisPage = 1,
        rangePage,
        holdPage,
        peaksPage,
        rmsPage,
        channelsPage,
        displayPage,
        extraPage
    };

    static constexpr int numChannelRows = 16;

    /** Edits the configuration (which outlives the panel). Edits are reported to the given
        modificator, or to the panel's own when none is given. The optional extra component is
        shown centred on a page of its own. */
    explicit SpectrumSetupComponent (SpectrumAnalyzerConfiguration& configuration,
                                     SpectrumAnalyzerWorkModeModificator* modificator = nullptr,
                                     std::unique_ptr<juce::Component> extraComponent = nullptr);
    ~SpectrumSetupComponent() override;

    /** Shows every setting and the controls of the selected page that apply. */
    void refreshFromConfiguration();
    void applySkinColours();

    /** Selects the page (1 .. number of tabs) and refreshes. */
    void showPage (int page);

    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void comboBoxChanged (juce::ComboBox* box) override;
    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider* slider) override;

    SpectrumAnalyzerWorkModeModificator ownModificator;
    QLayout layoutParameters;
    juce::OwnedArray<juce::Component> ownedComponents;
    juce::TabbedButtonBar tabBar { juce::TabbedButtonBar::TabsAtTop };

    juce::Component* analyserTypeTitle = nullptr;
    juce::ComboBox analyserTypeBox;
    juce::Component* fftSizeTitle = nullptr;
    juce::ComboBox fftSizeBox;
    juce::Component* fftWindowTitle = nullptr;
    juce::ComboBox fftWindowBox;
    juce::Component* bandsPerOctaveTitle = nullptr;
    juce::ComboBox bandsPerOctaveBox;
    juce::Component* bandWidthTitle = nullptr;
    juce::ComboBox bandWidthBox;
    juce::Component* filterSteepnessTitle = nullptr;
    juce::ComboBox filterSteepnessBox;
    juce::Label* timeBufferModeTitle = nullptr;
    juce::ComboBox timeBufferModeBox;
    juce::ComboBox timeBufferDivisorBox;

    juce::ToggleButton pinkNoiseToggle;
    juce::Slider slopeSlider, timeBufferSlider;
    juce::Slider displayRangeSlider { juce::Slider::TwoValueHorizontal, juce::Slider::NoTextBox };
    juce::Label displayRangeLabel;
    juce::ToggleButton autoAdjustToggle, attackMaximumToggle;
    juce::Slider attackSlider;
    juce::ToggleButton releaseMaximumToggle;
    juce::Slider releaseSlider;
    juce::ToggleButton holdToggle;
    juce::Slider holdSpeedSlider, holdTimeSlider;
    juce::Label rmsNoteLabel;
    juce::Component* rmsIntegrationTitle = nullptr;
    juce::Component* rmsTitle = nullptr;
    juce::ToggleButton rmsToggle;
    juce::Slider rmsIntegrationSlider;
    juce::ToggleButton rmsSineWeightedToggle;
    juce::Slider peakCountSlider, pitchDistanceSlider, peakHoldSlider;
    juce::ComboBox channelCombinerBox, inputChannelCountBox;

    juce::Array<juce::ComboBox*> inputChannelBoxes, midSideBoxes, partnerChannelBoxes;
    juce::Array<ColourBox*> colourBoxes;

    juce::Slider smoothingSlider, smoothingAvgSlider;
    juce::ComboBox effectBox;
    juce::Slider brightnessSlider, shineThroughSlider;
    juce::ToggleButton contourToggle, statisticsToggle;

    SpectrumAnalyzerConfiguration& configuration;
    std::unique_ptr<juce::Component> extraComponent;
    int tabHeight = 24, rowGap = 4;
    std::array<int, 8> pageGroups { analysisPage, rangePage, holdPage, peaksPage,
                                    rmsPage,      channelsPage, displayPage,  extraPage };
    SpectrumAnalyzerWorkModeModificator* modificator = nullptr;
    SkinColourReference tabColour, tabTextColour;

private:
    juce::Label* addTitle (const juce::String& text, int group);
    juce::ComboBox& addCombo (juce::ComboBox& box, juce::Component** title, const juce::String& text, int group);
    juce::Slider& addSlider (juce::Slider& slider, const juce::String& text, int group, double lo, double hi,
                             double step, const juce::String& suffix);
    juce::ToggleButton& addToggle (juce::ToggleButton& toggle, const juce::String& text, int group);
    void addChannelRow (int row);

    void editDisplayRange();
    void editMidSide (int row, int code);
    enum class ArraySetting
    {
        inputChannels,
        midSide,
        partners
    };

    /** Sets element row of an array setting, growing it with the array's default value. */
    void setArrayElement (ArraySetting setting, int row, int value);

    juce::SharedResourcePointer<SkinDb::SkinStoreInternal> skinStore;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectrumSetupComponent)
};
} // namespace QxLib
