/*
 * Tabbed settings panel that edits one SpectrumAnalyzerConfiguration. Every control is tagged with
 * its page's group number. refreshFromConfiguration writes the configuration into the controls
 * without notifications and shows only the current page's group. The combo, button and slider
 * callbacks write edits back to the configuration and then report them to the modificator, which
 * is the given one or the panel's own. The panel listens to the configuration, the skin
 * broadcaster and its tab bar, and stops listening on destruction.
 */
#include "analysis/SpectrumSetupComponent.h"

#include "analysis/SpectrumAnalyzerConfiguration.h"
#include "processor/GuiIdentifiers.h"
#include "processor/SkinColourIdentifiers.h"

#include <cmath>

namespace QxLib
{
namespace
{
// Number of choices in the channel-count box, and of input items in each channel row.
constexpr int maxChannels = 16;

// Stores the page group in the component's properties under QLayout_Group; this is the tag that
// the per-page setGroupVisible calls compare.
void setGroup (juce::Component& c, int group)
{
    c.getProperties().set (GuiIds::QLayout_Group, group);
}

// Tolerates null, because title pointers are only filled in when a title was created.
void show (juce::Component* c, bool visible)
{
    if (c != nullptr)
        c->setVisible (visible);
}
} // namespace

//==============================================================================
SpectrumSetupComponent::SpectrumSetupComponent (SpectrumAnalyzerConfiguration& configurationToEdit,
                                                SpectrumAnalyzerWorkModeModificator* modificatorToTell,
                                                std::unique_ptr<juce::Component> extra)
    : configuration (configurationToEdit),
      extraComponent (std::move (extra)),
      modificator (modificatorToTell != nullptr ? modificatorToTell : &ownModificator),
      tabColour (SkinColourIds::Spectrum_Display_Setup_Button, juce::Colour (0xff303030)),
      tabTextColour (SkinColourIds::Spectrum_Display_Setup_Button_Text, juce::Colours::white)
{
    // The modificator is prepared before any of its answers, such as the extra page title or
    // editability, are queried.
    modificator->prepareSetup();

    // Tab order matters: refreshFromConfiguration treats tab index + 1 as the page group, and
    // showPage subtracts 1, so the tabs must follow the page numbering.
    tabBar.addTab ("Analyser", tabColour.getColour(), -1);
    tabBar.addTab ("Range", tabColour.getColour(), -1);
    tabBar.addTab ("Hold", tabColour.getColour(), -1);
    tabBar.addTab ("Peaks", tabColour.getColour(), -1);
    tabBar.addTab ("RMS", tabColour.getColour(), -1);
    tabBar.addTab ("Channels", tabColour.getColour(), -1);
    tabBar.addTab ("Display", tabColour.getColour(), -1);

    if (extraComponent != nullptr)
    {
        const auto title = modificator->getExtraPageTitle();
        // The extra tab exists only with an extra component; an empty title falls back to "Extra".
        tabBar.addTab (title.isNotEmpty() ? title : juce::String ("Extra"), tabColour.getColour(), -1);
    }

    // No notification is sent here; the refresh at the end of the constructor does the first page
    // switch.
    tabBar.setCurrentTabIndex (0, false);
    addAndMakeVisible (tabBar);
    // Tab changes arrive through changeListenerCallback and, not being the skin broadcaster, cause
    // a refresh.
    tabBar.addChangeListener (this);

    // Analyser page.
    addCombo (analyserTypeBox, &analyserTypeTitle, "Analyser", analysisPage);
    analyserTypeBox.addItem ("FFT", 1);
    analyserTypeBox.addItem ("Filter Bank", 2);
    analyserTypeBox.setEnabled (modificator->isAnalyserTypeSelectable());

    addCombo (fftSizeBox, &fftSizeTitle, "FFT Size", analysisPage);
    // IDs are the power-of-two order, so ID 10 shows 1024 and is stored directly as the FFT size
    // exponent.
    for (int order = 6; order <= 16; ++order)
        fftSizeBox.addItem (juce::String (1 << order), order);

    addCombo (fftWindowBox, &fftWindowTitle, "Window", analysisPage);
    fftWindowBox.addItem ("Blackman", 1);
    // Window IDs are not consecutive; each is passed unchanged to setFFTWindow.
    fftWindowBox.addItem ("Blackman-Harris", 11);
    fftWindowBox.addItem ("Hann", 12);
    fftWindowBox.addItem ("Hamming", 13);
    fftWindowBox.addItem ("Rectangular", 20);

    addCombo (bandsPerOctaveBox, &bandsPerOctaveTitle, "Bands per Octave", analysisPage);
    for (int bands : { 1, 2, 3, 4, 6, 8, 12, 24 })
        bandsPerOctaveBox.addItem (juce::String (bands), bands);

    addCombo (bandWidthBox, &bandWidthTitle, "Band Width", analysisPage);
    // ID 1000 stands for the configuration value −1; both refreshFromConfiguration and
    // comboBoxChanged translate between the two.
    bandWidthBox.addItem ("Band Spacing", 1000);
    for (int width : { 1, 2, 3, 4, 6, 8, 12, 24 })
        bandWidthBox.addItem ("1/" + juce::String (width) + " Octave", width);

    addCombo (filterSteepnessBox, &filterSteepnessTitle, "Steepness", analysisPage);
    // The ID is the filter order; each order adds 6 dB/octave, so ID 3 is labelled 18dB/Octave.
    for (int order = 1; order <= 4; ++order)
        filterSteepnessBox.addItem (juce::String (6 * order) + "dB/Octave", order);

    // The title is kept so refreshFromConfiguration can append the frame rate to it.
    timeBufferModeTitle = addTitle ("Interval", analysisPage);
    addAndMakeVisible (timeBufferModeBox);
    setGroup (timeBufferModeBox, analysisPage);
    // These two boxes are set up by hand rather than through addCombo, since they share the
    // Interval title.
    timeBufferModeBox.addItem ("Milliseconds", 1);
    timeBufferModeBox.addItem ("Divisor", 2);
    timeBufferModeBox.addListener (this);

    addAndMakeVisible (timeBufferDivisorBox);
    setGroup (timeBufferDivisorBox, analysisPage);
    for (int divisor : { 1, 2, 3, 4, 6, 8, 16 })
        timeBufferDivisorBox.addItem ("FFT Size / " + juce::String (divisor), divisor);
    timeBufferDivisorBox.addListener (this);

    addSlider (timeBufferSlider, {}, analysisPage, 5.0, 1000.0, 1.0, " ms");

    // An unlimited toggle corresponds to a speed of 0 or less; refreshFromConfiguration hides the
    // matching slider then.
    addToggle (attackMaximumToggle, "Unlimited Attack", analysisPage);
    addSlider (attackSlider, {}, analysisPage, 1.0, 400.0, 1.0, " dB/s");
    addToggle (releaseMaximumToggle, "Unlimited Release", analysisPage);
    addSlider (releaseSlider, {}, analysisPage, 1.0, 400.0, 1.0, " dB/s");

    // Range page.
    addAndMakeVisible (displayRangeLabel);
    setGroup (displayRangeLabel, rangePage);
    addAndMakeVisible (displayRangeSlider);
    setGroup (displayRangeSlider, rangePage);
    // The range slider takes its bounds from the configuration, in 1 dB steps.
    displayRangeSlider.setRange (configuration.minimumSelectableDb, configuration.maximumSelectableDb, 1.0);
    displayRangeSlider.addListener (this);
    addToggle (autoAdjustToggle, "Auto Adjust Range", rangePage);
    addToggle (pinkNoiseToggle, "Pink Noise Flat", rangePage);
    addSlider (slopeSlider, "Slope", rangePage, -6.0, 6.0, 0.1, " dB/Oct");

    // Hold page.
    addToggle (holdToggle, "Hold", holdPage);
    addSlider (holdSpeedSlider, "Hold Fall", holdPage, 0.0, 60.0, 0.5, " dB/s");
    addSlider (holdTimeSlider, "Hold Time", holdPage, 0.0, 30.0, 0.1, " s");

    // Peaks page.
    addSlider (peakCountSlider, "Peaks", peaksPage, 0.0, 10.0, 1.0, {});
    addSlider (pitchDistanceSlider, "Min. Distance", peaksPage, 0.0, 24.0, 0.5, " st");
    addSlider (peakHoldSlider, "Peak Hold", peaksPage, 0.0, 30.0, 0.1, " s");

    // RMS page.
    addAndMakeVisible (rmsNoteLabel);
    setGroup (rmsNoteLabel, rmsPage);
    // This note is shown on the RMS page in place of the RMS controls when the filter bank is not
    // selected.
    rmsNoteLabel.setText ("RMS is shown with the filter bank analyser only.", juce::dontSendNotification);
    rmsTitle = addTitle ("RMS", rmsPage);
    addToggle (rmsToggle, "Show RMS", rmsPage);
    rmsIntegrationTitle = addTitle ("RMS Integration", rmsPage);
    addSlider (rmsIntegrationSlider, {}, rmsPage, 0.1, 60.0, 0.1, " dB/s");
    addToggle (rmsSineWeightedToggle, "Sine Weighted", rmsPage);

    // Channels page.
    addCombo (channelCombinerBox, nullptr, {}, channelsPage);
    channelCombinerBox.addItem ("Separate Channels", 1);
    channelCombinerBox.addItem ("Average of Channels", 2);
    channelCombinerBox.addItem ("Maximum of Channels", 3);
    channelCombinerBox.addItem ("Minimum of Channels", 4);

    addCombo (inputChannelCountBox, nullptr, "Channels", channelsPage);
    for (int n = 1; n <= maxChannels; ++n)
        inputChannelCountBox.addItem (juce::String (n), n);

    // Channel rows are built up front for the maximum row count and are later shown or hidden to
    // match the channel count.
    for (int row = 0; row < numChannelRows; ++row)
        addChannelRow (row);

    // Display page.
    addSlider (smoothingSlider, "Smoothing", displayPage, 0.0, 2.0, 0.01, " Oct");
    addSlider (smoothingAvgSlider, "Peak Smoothing", displayPage, 0.0, 2.0, 0.01, " Oct");
    addCombo (effectBox, nullptr, "Effect", displayPage);
    effectBox.addItem ("None", 1);
    effectBox.addItem ("Shade", 2);
    effectBox.addItem ("3D", 3);
    effectBox.addItem ("Shade and 3D", 4);
    addSlider (brightnessSlider, "Brightness", displayPage, 0.0, 5.0, 0.1, {});
    addSlider (shineThroughSlider, "Shine Through", displayPage, 0.0, 1.0, 0.01, {});
    addToggle (contourToggle, "Contour", displayPage);
    addToggle (statisticsToggle, "Statistics", displayPage);

    if (extraComponent != nullptr)
    {
        addAndMakeVisible (*extraComponent);
        setGroup (*extraComponent, extraPage);
    }

    // Only once every control exists does the panel start listening, apply the skin and fill the
    // controls from the configuration.
    setHelpText (modificator->getHelpText());

    configuration.addChangeListener (this);
    skinStore->getReferenceBroadcaster().addChangeListener (this);

    applySkinColours();
    refreshFromConfiguration();
}

// Listeners are removed first, so that no callback reaches a panel whose children are being
// destroyed.
SpectrumSetupComponent::~SpectrumSetupComponent()
{
    configuration.removeChangeListener (this);
    skinStore->getReferenceBroadcaster().removeChangeListener (this);
    tabBar.removeChangeListener (this);
    extraComponent.reset();
    ownedComponents.clear();
}

//==============================================================================
juce::Label* SpectrumSetupComponent::addTitle (const juce::String& text, int group)
{
    // The label is owned by ownedComponents, so the returned pointer stays valid for the panel's
    // lifetime.
    auto* label = new juce::Label ({}, text);
    ownedComponents.add (label);
    addAndMakeVisible (label);
    setGroup (*label, group);
    return label;
}

// A title is created only for non-empty text, and *title is written only then; without text, the
// caller's pointer is left as it was.
juce::ComboBox& SpectrumSetupComponent::addCombo (juce::ComboBox& box, juce::Component** title,
                                                  const juce::String& text, int group)
{
    if (text.isNotEmpty())
    {
        auto* label = addTitle (text, group);

        if (title != nullptr)
            *title = label;
    }

    addAndMakeVisible (box);
    setGroup (box, group);
    box.addListener (this);
    return box;
}

// The step given here also quantises the slider's value, for example 0.5 dB/s for the hold fall.
juce::Slider& SpectrumSetupComponent::addSlider (juce::Slider& slider, const juce::String& text, int group, double lo,
                                                 double hi, double step, const juce::String& suffix)
{
    if (text.isNotEmpty())
        addTitle (text, group);

    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 80, 20);
    slider.setRange (lo, hi, step);
    slider.setTextValueSuffix (suffix);
    addAndMakeVisible (slider);
    setGroup (slider, group);
    slider.addListener (this);
    return slider;
}

juce::ToggleButton& SpectrumSetupComponent::addToggle (juce::ToggleButton& toggle, const juce::String& text, int group)
{
    toggle.setButtonText (text);
    addAndMakeVisible (toggle);
    setGroup (toggle, group);
    toggle.addListener (this);
    return toggle;
}

// Adds one colour box and three combo boxes to parallel arrays at index row. Whether the combos
// are editable is decided once, here, by the modificator.
void SpectrumSetupComponent::addChannelRow (int row)
{
    const bool editable = modificator->areChannelRowsEditable();

    auto* colourBox = new ColourBox (*this);
    colourBox->channelIndex = row;
    ownedComponents.add (colourBox);
    addAndMakeVisible (colourBox);
    setGroup (*colourBox, channelsPage);
    colourBoxes.add (colourBox);

    auto makeBox = [&] (juce::Array<juce::ComboBox*>& boxes)
    {
        auto* box = new juce::ComboBox();
        ownedComponents.add (box);
        addAndMakeVisible (box);
        setGroup (*box, channelsPage);
        box->setEnabled (editable);
        box->addListener (this);
        boxes.add (box);
        return box;
    };

    auto* input = makeBox (inputChannelBoxes);
    auto* midSide = makeBox (midSideBoxes);
    auto* partner = makeBox (partnerChannelBoxes);

    // Item IDs are channel + 1, so a stored −1 becomes ID 0, which matches no item.
    for (int channel = 0; channel < maxChannels; ++channel)
    {
        input->addItem ("Input " + juce::String (channel + 1), channel + 1);
        partner->addItem ("with Input " + juce::String (channel + 1), channel + 1);
    }

    // Mid/side IDs are the configuration codes themselves: 1 plain, 2 mid, 3 side.
    midSide->addItem ("Plain", 1);
    midSide->addItem ("Mid", 2);
    midSide->addItem ("Side", 3);
}

//==============================================================================
void SpectrumSetupComponent::showPage (int page)
{
    // page is 1-based, like the page group numbers.
    tabBar.setCurrentTabIndex (page - 1, false);
    refreshFromConfiguration();
}

void SpectrumSetupComponent::refreshFromConfiguration()
{
    auto& c = configuration;
    // The whole page group is shown first; the visibility calls below then hide controls that do
    // not apply to the current mode.
    const int p = tabBar.getCurrentTabIndex() + 1;

    for (int g : { pageGroups[0], pageGroups[1], pageGroups[2], pageGroups[3], pageGroups[4], pageGroups[5],
                   pageGroups[6], pageGroups[7] })
        QLayout::setGroupVisible (*this, g, g == p);

    // Analyser type and its controls.
    const int m = c.getAnalzerMode();
    const bool analysis = p == analysisPage;
    analyserTypeBox.setSelectedId (m, juce::dontSendNotification);

    // FFT controls appear only on the analyser page in mode 1, and filter-bank controls only in
    // mode 2.
    for (auto* fftControl : { fftSizeTitle, (juce::Component*) &fftSizeBox, fftWindowTitle, (juce::Component*) &fftWindowBox })
        show (fftControl, analysis && m == 1);

    for (auto* bankControl : { bandsPerOctaveTitle, (juce::Component*) &bandsPerOctaveBox, bandWidthTitle,
                               (juce::Component*) &bandWidthBox, filterSteepnessTitle, (juce::Component*) &filterSteepnessBox })
        show (bankControl, analysis && m == 2);

    fftSizeBox.setSelectedId (c.getFFTSizePowerOfTwo(), juce::dontSendNotification);
    fftWindowBox.setSelectedId (c.getFFTWindow(), juce::dontSendNotification);
    bandsPerOctaveBox.setSelectedId (c.getBandsPerOctave(), juce::dontSendNotification);
    const int bandWidth = c.getBandWidth();
    bandWidthBox.setSelectedId (bandWidth == -1 ? 1000 : bandWidth, juce::dontSendNotification);

    const int steepness = c.getFilterSteepness();

    // A stored steepness outside 1 to 4 gets its own item marked with an asterisk so it can still
    // be displayed; 6 appears as "36dB/Octave *", and the item stays in the box afterwards. A
    // value of 0 is left unselected.
    if (filterSteepnessBox.indexOfItemId (steepness) < 0 && steepness != 0)
        filterSteepnessBox.addItem (juce::String (6 * steepness) + "dB/Octave *", steepness);

    filterSteepnessBox.setSelectedId (steepness, juce::dontSendNotification);

    // Interval.
    const bool inMs = c.getIsTimeBufferDefinedInMS();
    // Shown without a notification: an echo arriving later could write a stale mode back over a
    // change made elsewhere in the meantime.
    timeBufferModeBox.setSelectedId (inMs ? 1 : 2, juce::dontSendNotification);
    // Divisor mode applies only to the FFT analyser; comboBoxChanged also switches to milliseconds
    // when the filter bank is chosen.
    timeBufferModeBox.setItemEnabled (2, m == 1);
    timeBufferDivisorBox.setSelectedId (c.getTimeBufferDivisor(), juce::dontSendNotification);
    timeBufferSlider.setValue (c.getTimeBufferInMS(), juce::dontSendNotification);

    // Visibility is set only on the analyser page; on any other page it would show controls that
    // do not belong there.
    if (analysis)
    {
        timeBufferDivisorBox.setVisible (! inMs);
        timeBufferSlider.setVisible (inMs);
    }

    juce::String interval ("Interval");

    // The title shows the rounded frame rate: 40 ms gives 25, and 33 ms gives floor(30.3 + 0.5) =
    // 30.
    if (inMs)
        interval << " (" << (int) std::floor (1000.0 / c.getTimeBufferInMS() + 0.5) << "fps)";

    timeBufferModeTitle->setText (interval, juce::dontSendNotification);

    // Display range.
    auto lo = c.getDisplayMinDb(), hi = c.getDisplayMaxDb();

    // A reversed stored range is shown in order.
    if (lo > hi)
        std::swap (lo, hi);

    // Clamps to the slider's range and snaps to its step grid measured from the minimum; with a
    // minimum of −100 and step 1, −47.6 becomes −48.
    const auto constrain = [this] (double v)
    {
        const double lowest = displayRangeSlider.getMinimum(), step = displayRangeSlider.getInterval();
        v = juce::jlimit (lowest, displayRangeSlider.getMaximum(), v);
        return step > 0.0 ? lowest + std::round ((v - lowest) / step) * step : v;
    };
    const auto loShown = constrain (lo), hiShown = constrain (hi);

    // The slider is touched only when a shown value differs, and without a notification, so
    // editDisplayRange is not called again.
    if (loShown != displayRangeSlider.getMinValue() || hiShown != displayRangeSlider.getMaxValue())
    {
        displayRangeSlider.setMinAndMaxValues (loShown, hiShown, juce::dontSendNotification);
        displayRangeSlider.repaint();
    }

    // The label shows the configuration's own values, not the snapped ones.
    displayRangeLabel.setText ("Min:" + juce::String (lo) + "dB Max:" + juce::String (hi) + "dB Range:"
                                   + juce::String (c.getDisplayRangeDb()) + "dB",
                               juce::dontSendNotification);

    // Toggles and sliders.
    pinkNoiseToggle.setToggleState (c.getShowPinkNoiseAsFlatFrequencyResponse(), juce::dontSendNotification);
    slopeSlider.setValue (c.getFrequencyResponseCompensationPerOctave(), juce::dontSendNotification);
    autoAdjustToggle.setToggleState (c.getAutoAdjustMinMaxDbID(), juce::dontSendNotification);
    const auto attack = c.getAttackSpeed(), release = c.getReleaseSpeed();
    attackMaximumToggle.setToggleState (attack <= 0.0f, juce::dontSendNotification);
    attackSlider.setValue (attack, juce::dontSendNotification);
    releaseMaximumToggle.setToggleState (release <= 0.0f, juce::dontSendNotification);
    releaseSlider.setValue (release, juce::dontSendNotification);
    holdToggle.setToggleState (c.getHoldOn(), juce::dontSendNotification);
    holdSpeedSlider.setValue (c.getHoldSpeed(), juce::dontSendNotification);
    holdTimeSlider.setValue (c.getHoldTime(), juce::dontSendNotification);
    rmsToggle.setToggleState (c.getRMSOn(), juce::dontSendNotification);
    rmsIntegrationSlider.setValue (c.getRMSIntegration(), juce::dontSendNotification);
    rmsSineWeightedToggle.setToggleState (c.getRMSSinusWeighted(), juce::dontSendNotification);
    peakCountSlider.setValue (c.getNumberOfPeakFrequenciesToDetect(), juce::dontSendNotification);
    pitchDistanceSlider.setValue (c.getMinimunPitchDistancesInHalftonesOfDetectedFrequencies(), juce::dontSendNotification);
    peakHoldSlider.setValue (c.getFrequencyPeakHold(), juce::dontSendNotification);
    smoothingSlider.setValue (c.getSmoothing(), juce::dontSendNotification);
    smoothingAvgSlider.setValue (c.getSmoothingAvg(), juce::dontSendNotification);

    if (analysis)
    {
        attackSlider.setVisible (attack > 0.0f);
        releaseSlider.setVisible (release > 0.0f);
    }

    // RMS page.
    const bool rms = p == rmsPage;
    // The note and the RMS controls take turns: the note shows unless the filter bank (mode 2) is
    // active, and the controls show only then.
    rmsNoteLabel.setVisible (rms && m != 2);

    for (auto* rmsControl : { rmsTitle, (juce::Component*) &rmsToggle, rmsIntegrationTitle,
                              (juce::Component*) &rmsIntegrationSlider, (juce::Component*) &rmsSineWeightedToggle })
        show (rmsControl, rms && m == 2);

    // Slope compensation is disabled while pink noise is shown flat.
    slopeSlider.setEnabled (! c.getShowPinkNoiseAsFlatFrequencyResponse());

    // Channel rows.
    const int n = c.getNumInputChannels();
    const auto inputs = c.getWhichInputChannelsToUse();
    const auto midSide = c.getIsMidOrSideProcessing();
    const auto partners = c.getCorrespondingMidOrSideChannelID();
    const bool channels = p == channelsPage;
    const int combiner = c.getChannelCombinerMode();

    for (int i = 0; i < numChannelRows; ++i)
    {
        // Configuration indices are 0-based and item IDs are index + 1, while mid/side codes are
        // used as IDs directly.
        inputChannelBoxes[i]->setSelectedId (inputs.get (i) + 1, juce::dontSendNotification);
        midSideBoxes[i]->setSelectedId (midSide.get (i), juce::dontSendNotification);
        partnerChannelBoxes[i]->setSelectedId (partners.get (i) + 1, juce::dontSendNotification);
        // A partner channel matters only for mid or side rows, code 2 or 3.
        partnerChannelBoxes[i]->setEnabled (midSide.get (i) != 1 && modificator->areChannelRowsEditable());

        // Rows at or beyond the channel count are hidden, but only while the channels page is
        // showing.
        if (channels)
        {
            inputChannelBoxes[i]->setVisible (i < n);
            midSideBoxes[i]->setVisible (i < n);
            colourBoxes[i]->setVisible (i < n);
            partnerChannelBoxes[i]->setVisible (i < n && midSide.get (i) != 1);
        }

        // When channels are combined (any combiner other than 1), every colour box shows and edits
        // channel 0's colour, because one combined curve is drawn.
        const int shownIndex = combiner == 1 ? i : 0;

        if (colourBoxes[i]->channelIndex != shownIndex)
        {
            colourBoxes[i]->channelIndex = shownIndex;
            colourBoxes[i]->repaint();
        }
    }

    effectBox.setSelectedId (c.getThreeDEffectID() + 1, juce::dontSendNotification);
    brightnessSlider.setValue (c.getBrightness(), juce::dontSendNotification);
    shineThroughSlider.setValue (c.getShineTrough(), juce::dontSendNotification);
    contourToggle.setToggleState (c.getShowContour(), juce::dontSendNotification);
    statisticsToggle.setToggleState (c.getShowStatisticalData(), juce::dontSendNotification);
    channelCombinerBox.setSelectedId (combiner, juce::dontSendNotification);
    inputChannelCountBox.setSelectedId (n, juce::dontSendNotification);

    // Partner visibility changes the row widths, so the layout is redone.
    resized();
}

//==============================================================================
void SpectrumSetupComponent::applySkinColours()
{
    skinStore->skinAllComboBoxes (*this, SkinColourIds::Spectrum_Display_Setup_Combo_Box_Background,
                                  SkinColourIds::Spectrum_Display_Setup_Combo_Box_Button,
                                  SkinColourIds::Spectrum_Display_Setup_Combo_Box_Text,
                                  SkinColourIds::Spectrum_Display_Setup_Combo_Box_Text);
    skinStore->skinLabelsAndToggleButtons (*this, SkinColourIds::FlatDesign_Text);

    tabBar.setColour (juce::TabbedButtonBar::tabTextColourId, tabTextColour.getColour());
    tabBar.setColour (juce::TabbedButtonBar::frontTextColourId, tabTextColour.getColour());

    // Each tab's background is updated only where it differs from the current skin colour.
    for (int i = 0; i < tabBar.getNumTabs(); ++i)
        if (tabBar.getTabBackgroundColour (i) != tabColour.getColour())
            tabBar.setTabBackgroundColour (i, tabColour.getColour());

    repaint();
}

// Sizes are set per component and then layoutChildren flows them. Default controls are half the
// width minus 6, so two fit per row; a width of 400 gives 194, and the interval title and box get
// 94 each.
void SpectrumSetupComponent::resized()
{
    const int width = getWidth(), height = getHeight();

    layoutParameters.defaultBorders = juce::BorderSize<int> (rowGap / 2, 3, rowGap / 2, 3);
    layoutParameters.defaultWidth = width / 2 - 6;
    layoutParameters.defaultHeight = 25;

    QLayout::setSize (tabBar, width - 6, tabHeight);
    QLayout::setSize (*timeBufferModeTitle, width / 4 - 6, 25);
    QLayout::setSize (timeBufferModeBox, width / 4 - 6, 25);

    // These controls take a full row each.
    for (auto* c : { (juce::Component*) &attackSlider, (juce::Component*) &releaseSlider,
                     (juce::Component*) &displayRangeSlider, (juce::Component*) &holdSpeedSlider,
                     (juce::Component*) &holdTimeSlider, (juce::Component*) &rmsNoteLabel,
                     (juce::Component*) &rmsIntegrationSlider, (juce::Component*) &rmsSineWeightedToggle,
                     (juce::Component*) &channelCombinerBox })
        QLayout::setSize (*c, width - 6, 26);

    if (extraComponent != nullptr)
    {
        // The extra page is at most 400 wide and is centred: a width of 600 gives a left border of
        // 100.
        const int e = juce::jmin (width - 6, 400);
        QLayout::setSize (*extraComponent, e, height - 75);
        QLayout::setBorder (*extraComponent, { 5, juce::jmax (3, (width - e) / 2), 0, 0 });
    }

    // A row with a partner box splits into three boxes of (width − 45) / 3; one without splits
    // into two of (width − 39) / 2. A width of 400 gives 118 or 180, beside the 15 px colour box.
    for (int i = 0; i < numChannelRows; ++i)
    {
        QLayout::setSize (*colourBoxes[i], 15, 26);

        if (partnerChannelBoxes[i]->isVisible())
        {
            for (auto* box : { inputChannelBoxes[i], midSideBoxes[i], partnerChannelBoxes[i] })
                QLayout::setSize (*box, (width - 45) / 3, 26);
        }
        else
        {
            for (auto* box : { inputChannelBoxes[i], midSideBoxes[i] })
                QLayout::setSize (*box, (width - 39) / 2, 26);
        }
    }

    QLayout::setBorder (tabBar, { 10, 3, 15, 3 });
    QLayout::layoutChildren (layoutParameters, this);
}

//==============================================================================
void SpectrumSetupComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Skin changes only recolour; configuration and tab changes refresh the controls.
    if (source == &skinStore->getReferenceBroadcaster())
        applySkinColours();
    else
        refreshFromConfiguration();
}

// The whole array is read, one element set and written back under the configuration's lock, so two
// edits holding that lock cannot interleave and lose one another.
void SpectrumSetupComponent::setArrayElement (ArraySetting setting, int row, int value)
{
    auto& c = configuration;
    const juce::ScopedLock sl (c.getLock());

    switch (setting)
    {
        case ArraySetting::inputChannels:
        {
            auto values = c.getWhichInputChannelsToUse();
            values.set (row, value);
            c.setWhichInputChannelsToUse (values.values);
            break;
        }
        case ArraySetting::midSide:
        {
            auto values = c.getIsMidOrSideProcessing();
            values.set (row, value);
            c.setIsMidOrSideProcessing (values.values);
            break;
        }
        case ArraySetting::partners:
        {
            auto values = c.getCorrespondingMidOrSideChannelID();
            values.set (row, value);
            c.setCorrespondingMidOrSideChannelID (values.values);
            break;
        }
    }
}

// When a row leaves plain mode, its partner is set to the neighbouring input of its pair: 0-based
// input 2 gets 3, and input 5 gets 4. A row with no input, k below 0, keeps its partner. The
// partner is written before the mode.
void SpectrumSetupComponent::editMidSide (int row, int code)
{
    if (configuration.getIsMidOrSideProcessing().get (row) == 1 && code != 1)
    {
        const int k = configuration.getWhichInputChannelsToUse().get (row);

        if (k >= 0)
            setArrayElement (ArraySetting::partners, row, (k % 2) != 0 ? k - 1 : k + 1);
    }

    setArrayElement (ArraySetting::midSide, row, code);
}

// Each branch writes one setting; the modificator is told afterwards in every case.
void SpectrumSetupComponent::comboBoxChanged (juce::ComboBox* box)
{
    auto& c = configuration;
    const int id = box->getSelectedId();

    if (box == &analyserTypeBox)
    {
        c.setAnalzerMode (id);

        // The filter bank has no divisor mode, so the interval is switched to milliseconds.
        if (id == 2 && ! c.getIsTimeBufferDefinedInMS())
            c.setIsTimeBufferDefinedInMS (true);
    }
    else if (box == &fftSizeBox)
        c.setFFTSizePowerOfTwo (id);
    else if (box == &fftWindowBox)
        c.setFFTWindow (id);
    else if (box == &bandsPerOctaveBox)
        c.setBandsPerOctave (id);
    else if (box == &bandWidthBox)
        c.setBandWidth (id == 1000 ? -1 : id);
    else if (box == &filterSteepnessBox)
        c.setFilterSteepness (id);
    else if (box == &timeBufferModeBox)
    {
        c.setIsTimeBufferDefinedInMS (id == 1);
        // The mode swaps which interval control is visible and changes the title text, so the
        // controls are refreshed at once.
        refreshFromConfiguration();
    }
    else if (box == &timeBufferDivisorBox)
        c.setTimeBufferDivisor (id);
    else if (box == &channelCombinerBox)
    {
        c.setChannelCombinerMode (id);
        // The combiner mode and channel count change which rows and colours are shown, so these
        // branches refresh as well.
        refreshFromConfiguration();
    }
    else if (box == &inputChannelCountBox)
    {
        c.setNumInputChannels (id);
        refreshFromConfiguration();
    }
    else if (box == &effectBox)
        c.setThreeDEffectID (id - 1);
    else if (const int row = inputChannelBoxes.indexOf (box); row >= 0)
        setArrayElement (ArraySetting::inputChannels, row, id - 1);
    else if (const int msRow = midSideBoxes.indexOf (box); msRow >= 0)
        editMidSide (msRow, id);
    else if (const int partnerRow = partnerChannelBoxes.indexOf (box); partnerRow >= 0)
        setArrayElement (ArraySetting::partners, partnerRow, id - 1);

    modificator->configurationEdited (c);
}

void SpectrumSetupComponent::buttonClicked (juce::Button* button)
{
    auto& c = configuration;
    const bool on = button->getToggleState();

    if (button == &pinkNoiseToggle)
        c.setShowPinkNoiseAsFlatFrequencyResponse (on);
    else if (button == &autoAdjustToggle)
        c.setAutoAdjustMinMaxDbID (on);
    else if (button == &attackMaximumToggle)
        c.setAttackSpeed (on ? 0.0f : 48.0f);
    else if (button == &releaseMaximumToggle)
        c.setReleaseSpeed (on ? 0.0f : 12.0f);
    else if (button == &holdToggle)
        c.setHoldOn (on);
    else if (button == &rmsToggle)
        c.setRMSOn (on);
    else if (button == &rmsSineWeightedToggle)
        c.setRMSSinusWeighted (on);
    else if (button == &contourToggle)
        c.setShowContour (on);
    else if (button == &statisticsToggle)
        c.setShowStatisticalData (on);

    modificator->configurationEdited (c);
}

// Thumbs in order are applied directly. Equal thumbs are pushed 6 dB apart: down at the minimum if
// that stays above the lowest selectable level, otherwise up at the maximum. With both at −40 and
// a lowest of −120, the range becomes −46 to −40.
void SpectrumSetupComponent::editDisplayRange()
{
    auto& c = configuration;
    const auto lo = (float) displayRangeSlider.getMinValue(), hi = (float) displayRangeSlider.getMaxValue();

    if (lo < hi)
    {
        c.setDisplayMinDb (lo);
        c.setDisplayMaxDb (hi);
        return;
    }

    if (lo - 6.0f > c.minimumSelectableDb)
    {
        c.setDisplayMinDb (lo - 6.0f);
        c.setDisplayMaxDb (hi);
    }
    else
    {
        c.setDisplayMinDb (lo);
        c.setDisplayMaxDb (hi + 6.0f);
    }

    // The refresh moves the slider thumbs to the adjusted range.
    refreshFromConfiguration();
}

void SpectrumSetupComponent::sliderValueChanged (juce::Slider* slider)
{
    auto& c = configuration;
    const auto v = (float) slider->getValue();

    if (slider == &displayRangeSlider)
        editDisplayRange();
    else if (slider == &slopeSlider)
        c.setFrequencyResponseCompensationPerOctave (v);
    else if (slider == &timeBufferSlider)
        c.setTimeBufferInMS (slider->getValue());
    else if (slider == &attackSlider)
        c.setAttackSpeed (v);
    else if (slider == &releaseSlider)
        c.setReleaseSpeed (v);
    else if (slider == &holdSpeedSlider)
        c.setHoldSpeed (v);
    else if (slider == &holdTimeSlider)
        c.setHoldTime (v);
    else if (slider == &rmsIntegrationSlider)
        c.setRMSIntegration (v);
    else if (slider == &peakCountSlider)
        c.setNumberOfPeakFrequenciesToDetect ((int) slider->getValue());
    else if (slider == &pitchDistanceSlider)
        c.setMinimunPitchDistancesInHalftonesOfDetectedFrequencies (v);
    else if (slider == &peakHoldSlider)
        c.setFrequencyPeakHold (v);
    else if (slider == &smoothingSlider)
        c.setSmoothing (v);
    else if (slider == &smoothingAvgSlider)
        c.setSmoothingAvg (v);
    else if (slider == &brightnessSlider)
        c.setBrightness (v);
    else if (slider == &shineThroughSlider)
        c.setShineTrough (v);

    modificator->configurationEdited (c);
}

//==============================================================================
SpectrumSetupComponent::ColourBox::ColourBox (SpectrumSetupComponent& ownerToUse) : owner (ownerToUse) {}

// The selector is owned by the box, so its listener is removed before both are destroyed.
SpectrumSetupComponent::ColourBox::~ColourBox()
{
    if (selector != nullptr)
        selector->removeChangeListener (this);
}

juce::Colour SpectrumSetupComponent::ColourBox::getShownColour() const
{
    // channelIndex is 0 for every box when channels are combined, so all of them show channel 0.
    return owner.configuration.getChannelColour (channelIndex);
}

void SpectrumSetupComponent::ColourBox::paint (juce::Graphics& g)
{
    g.fillAll (getShownColour());
}

void SpectrumSetupComponent::ColourBox::mouseDown (const juce::MouseEvent&)
{
    // The selector is created on the first click and reused afterwards.
    if (selector == nullptr)
    {
        selector = std::make_unique<juce::ColourSelector> (juce::ColourSelector::showColourspace);
        selector->addChangeListener (this);
    }

    // The current colour is set without a notification, so opening the popup does not write the
    // colour back.
    selector->setCurrentColour (getShownColour(), juce::dontSendNotification);

    juce::PopupMenu menu;
    menu.addCustomItem (1, *selector, 300, 300, false);
    // The menu is asynchronous, so mouseDown returns at once; edits arrive later through
    // changeListenerCallback.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this));
}

void SpectrumSetupComponent::ColourBox::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (selector == nullptr || source != selector.get())
        return;

    // The index is checked against the colour array before writing, since a row may lie beyond the
    // stored colours.
    if (channelIndex < 0 || channelIndex >= owner.configuration.getChannelColourArray().size())
        return;

    // The selector shows no alpha channel, so the colour is made opaque.
    owner.configuration.setChannelColour (channelIndex, selector->getCurrentColour().withAlpha ((juce::uint8) 0xFF));
    // The box repaints before the modificator is told, so the new colour shows at once.
    repaint();
    owner.modificator->configurationEdited (owner.configuration);
}
} // namespace QxLib
