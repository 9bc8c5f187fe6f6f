// The analyser's setup panel edited through the mouse and the keyboard: every edit reaches the
// configuration (and so the analysis thread) and the modificator once, and every change of the
// configuration shows in the controls.
#include "analysis/SpectrumAnalyzerAnalog.h"
#include "analysis/SpectrumAnalyzerConfiguration.h"
#include "analysis/SpectrumAnalyzerFFT.h"
#include "analysis/SpectrumAnalyzerThread.h"
#include "analysis/SpectrumSetupComponent.h"
#include "gui/SkinStoreInternal.h"
#include "processor/SkinColourIdentifiers.h"
#include "support/Display.h"
#include "support/MessageLoop.h"
#include "support/MouseEvents.h"
#include "support/ReviewImage.h"

#include <gtest/gtest.h>

namespace PelmoraTest
{
namespace
{
using Panel = QxLib::SpectrumSetupComponent;

struct CountingModificator : QxLib::SpectrumAnalyzerWorkModeModificator
{
    void configurationEdited (QxLib::SpectrumAnalyzerConfiguration&) override { ++edits; }
    int edits = 0;
};

struct SpectrumSetupPanel : ::testing::Test
{
    static constexpr int panelWidth = 400, panelHeight = 560;

    SpectrumSetupPanel()
    {
        thread.setSampleRate (48000.0);
        thread.reconfigure();
        panel = std::make_unique<Panel> (configuration, &modificator);
        panel->setBounds (0, 0, panelWidth, panelHeight);
    }

    ~SpectrumSetupPanel() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        panel.reset();
        thread.stopAnalysis();
    }

    /** Lets the asynchronous change messages (combo boxes, configuration) arrive, then the
        analysis thread's configuration timer (1 ms) they start, then what that posts. */
    static void settle()
    {
        ASSERT_TRUE (deliverPendingMessages());
        ASSERT_TRUE (runMessageLoopPastTimersOf (1));
        ASSERT_TRUE (deliverPendingMessages());
    }

    /** Selects the item with the arrow keys, as a user with the box focused would. */
    void choose (juce::ComboBox& box, int id)
    {
        const int target = box.indexOfItemId (id);
        ASSERT_GE (target, 0);
        const auto key = target > box.getSelectedItemIndex() ? juce::KeyPress::downKey : juce::KeyPress::upKey;

        for (int i = 0; i < 40 && box.getSelectedId() != id; ++i)
            box.keyPressed (juce::KeyPress (key));

        ASSERT_EQ (box.getSelectedId(), id);
        settle();
    }

    /** Clicks the page's tab. */
    void openPage (int page)
    {
        click (*panel->tabBar.getTabButton (page - 1));
        settle();
        ASSERT_EQ (panel->tabBar.getCurrentTabIndex(), page - 1);
    }

    /** Drags the slider from the pixel of one value to the pixel of another. */
    static void dragSlider (juce::Slider& slider, double from, double to)
    {
        const float y = slider.getHeight() / 2.0f;
        const juce::Point<float> a ((float) slider.getPositionOfValue (from), y), b ((float) slider.getPositionOfValue (to), y);
        slider.mouseDown (mouseEventAt (slider, a, leftButton));
        slider.mouseDrag (mouseEventAt (slider, (a + b) / 2.0f, leftButton, a));
        slider.mouseDrag (mouseEventAt (slider, b, leftButton, a));
        slider.mouseUp (mouseEventAt (slider, b, {}, a));
        settle();
    }

    juce::Image snapshot() { return panel->createComponentSnapshot (panel->getLocalBounds(), true, 1.0f); }

    juce::SharedResourcePointer<QxLib::SkinDb::SkinStoreInternal> store;
    QxLib::SpectrumAnalyzerConfiguration configuration;
    QxLib::SpectrumAnalyzerThread thread { configuration, 2, 65536, false, false };
    CountingModificator modificator;
    std::unique_ptr<Panel> panel;
};
} // namespace

TEST_F (SpectrumSetupPanel, ShowsTheConfigurationOnTheAnalyserPage)
{
    auto& p = *panel;
    EXPECT_EQ (p.analyserTypeBox.getSelectedId(), 1);
    EXPECT_EQ (p.fftSizeBox.getSelectedId(), 14);
    EXPECT_EQ (p.fftWindowBox.getSelectedId(), 1);
    EXPECT_EQ (p.bandWidthBox.getSelectedId(), 1000);
    EXPECT_EQ (p.timeBufferModeBox.getSelectedId(), 1);
    EXPECT_EQ (p.timeBufferModeTitle->getText(), "Interval (25fps)");
    EXPECT_EQ (p.displayRangeLabel.getText(), "Min:-72dB Max:-12dB Range:60dB");

    EXPECT_TRUE (p.fftSizeBox.isVisible());
    EXPECT_TRUE (p.fftSizeTitle->isVisible());
    EXPECT_FALSE (p.bandsPerOctaveBox.isVisible());
    EXPECT_TRUE (p.timeBufferSlider.isVisible());
    EXPECT_FALSE (p.timeBufferDivisorBox.isVisible());
    EXPECT_FALSE (p.attackSlider.isVisible()) << "attack 0 is unlimited";
    EXPECT_TRUE (p.releaseSlider.isVisible());
    EXPECT_FALSE (p.displayRangeSlider.isVisible()) << "another page";
    EXPECT_FALSE (p.channelCombinerBox.isVisible());

    // Laid out in two columns under the tab bar, inside the panel.
    EXPECT_EQ (p.tabBar.getBounds(), juce::Rectangle<int> (3, 10, panelWidth - 6, p.tabHeight));
    EXPECT_EQ (p.analyserTypeBox.getWidth(), panelWidth / 2 - 6);
    EXPECT_GT (p.analyserTypeBox.getX(), panelWidth / 2 - 6);
    EXPECT_EQ (p.analyserTypeBox.getY(), p.analyserTypeTitle->getY());
    EXPECT_EQ (p.releaseSlider.getWidth(), panelWidth - 6);
    EXPECT_LE (p.releaseSlider.getBottom(), panelHeight);

    configuration.setTimeBufferInMS (20.0);
    settle();
    EXPECT_EQ (p.timeBufferModeTitle->getText(), "Interval (50fps)");
    configuration.setIsTimeBufferDefinedInMS (false);
    settle();
    EXPECT_EQ (p.timeBufferModeTitle->getText(), "Interval");
    EXPECT_TRUE (p.timeBufferDivisorBox.isVisible());
    EXPECT_FALSE (p.timeBufferSlider.isVisible());
    EXPECT_EQ (modificator.edits, 0) << "outside changes are no edits";

    writeReviewImage (snapshot(), "spectrum-setup-analyser-page");
}

TEST_F (SpectrumSetupPanel, FilterBankChosenInDivisorModeSwitchesToMilliseconds)
{
    auto& p = *panel;
    configuration.setIsTimeBufferDefinedInMS (false); // at once: nothing the new panel shows may undo it
    settle();
    ASSERT_FALSE (configuration.getIsTimeBufferDefinedInMS());
    ASSERT_EQ (p.timeBufferModeBox.getSelectedId(), 2);
    ASSERT_NE (dynamic_cast<QxLib::SpectrumAnalyzerFFT*> (thread.getEngine()), nullptr);

    choose (p.analyserTypeBox, 2);
    EXPECT_EQ (configuration.getAnalzerMode(), 2);
    EXPECT_TRUE (configuration.getIsTimeBufferDefinedInMS());
    EXPECT_EQ (p.timeBufferModeBox.getSelectedId(), 1);
    EXPECT_FALSE (p.timeBufferModeBox.isItemEnabled (2));
    EXPECT_TRUE (p.bandsPerOctaveBox.isVisible());
    EXPECT_TRUE (p.filterSteepnessTitle->isVisible());
    EXPECT_FALSE (p.fftSizeBox.isVisible());
    EXPECT_EQ (modificator.edits, 1) << "showing the new interval mode is no second edit";

    // The disabled item cannot be reached.
    p.timeBufferModeBox.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    settle();
    EXPECT_EQ (p.timeBufferModeBox.getSelectedId(), 1);
    EXPECT_TRUE (configuration.getIsTimeBufferDefinedInMS());

    ASSERT_TRUE (runMessageLoopUntil ([&] { return dynamic_cast<QxLib::SpectrumAnalyzerAnalog*> (thread.getEngine()) != nullptr; }))
        << "the thread builds the filter bank";
}

TEST_F (SpectrumSetupPanel, ComboBoxEditsWriteTheirSettingAndReconfigureTheThread)
{
    auto& p = *panel;
    auto& c = configuration;

    choose (p.fftSizeBox, 12);
    EXPECT_EQ (c.getFFTSizePowerOfTwo(), 12);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return thread.getEngine() != nullptr && thread.getEngine()->getAnalysisBlockSize() == 4096; }));

    choose (p.fftWindowBox, 12);
    EXPECT_EQ (c.getFFTWindow(), 12);

    c.setAnalzerMode (2);
    settle();
    choose (p.bandsPerOctaveBox, 6);
    EXPECT_EQ (c.getBandsPerOctave(), 6);
    choose (p.bandWidthBox, 2);
    EXPECT_EQ (c.getBandWidth(), 2);
    choose (p.bandWidthBox, 1000);
    EXPECT_EQ (c.getBandWidth(), -1);
    choose (p.filterSteepnessBox, 3);
    EXPECT_EQ (c.getFilterSteepness(), 3);
    EXPECT_EQ (p.filterSteepnessBox.getText(), "18dB/Octave");

    openPage (Panel::displayPage);
    choose (p.effectBox, 3);
    EXPECT_EQ (c.getThreeDEffectID(), 2);

    EXPECT_EQ (modificator.edits, 7);
}

TEST_F (SpectrumSetupPanel, UnofferedSteepnessGetsAnItemOfItsOwn)
{
    configuration.setAnalzerMode (2);
    configuration.setFilterSteepness (5);
    settle();
    auto& box = panel->filterSteepnessBox;
    EXPECT_EQ (box.getSelectedId(), 5);
    EXPECT_EQ (box.getText(), "30dB/Octave *");
    EXPECT_EQ (box.getItemText (box.indexOfItemId (5)), "30dB/Octave *");

    configuration.setFilterSteepness (2);
    settle();
    configuration.setFilterSteepness (5);
    settle();
    int fives = 0;

    for (int i = 0; i < box.getNumItems(); ++i)
        fives += box.getItemId (i) == 5 ? 1 : 0;

    EXPECT_EQ (fives, 1) << "added once";
}

TEST_F (SpectrumSetupPanel, DisplayRangeThumbs)
{
    auto& p = *panel;
    auto& c = configuration;
    openPage (Panel::rangePage);
    ASSERT_TRUE (p.displayRangeSlider.isVisible());
    ASSERT_GT (p.displayRangeSlider.getWidth(), 100);

    dragSlider (p.displayRangeSlider, -72.0, -90.0);
    EXPECT_FLOAT_EQ (c.getDisplayMinDb(), -90.0f);
    EXPECT_FLOAT_EQ (c.getDisplayMaxDb(), -12.0f);
    EXPECT_EQ (p.displayRangeLabel.getText(), "Min:-90dB Max:-12dB Range:78dB");

    struct Case
    {
        float minDb, maxDb;   // the range before the drag
        float expectedMin, expectedMax;
    };

    // The top thumb is pulled onto the bottom one: the range opens by 6 dB downwards, or upwards
    // when there is no room below.
    for (const auto& k : { Case { -60.0f, -30.0f, -66.0f, -60.0f }, Case { -118.0f, -100.0f, -118.0f, -112.0f } })
    {
        SCOPED_TRACE (k.minDb);
        c.setDisplayMinDb (k.minDb);
        c.setDisplayMaxDb (k.maxDb);
        settle();
        dragSlider (p.displayRangeSlider, k.maxDb, k.minDb);
        EXPECT_FLOAT_EQ (c.getDisplayMinDb(), k.expectedMin);
        EXPECT_FLOAT_EQ (c.getDisplayMaxDb(), k.expectedMax);
        EXPECT_DOUBLE_EQ (p.displayRangeSlider.getMinValue(), k.expectedMin) << "thumbs moved apart";
        EXPECT_DOUBLE_EQ (p.displayRangeSlider.getMaxValue(), k.expectedMax);
    }
}

TEST_F (SpectrumSetupPanel, UnlimitedAttackAndReleaseToggles)
{
    auto& p = *panel;
    auto& c = configuration;
    ASSERT_TRUE (p.attackMaximumToggle.getToggleState());
    ASSERT_FALSE (p.releaseMaximumToggle.getToggleState());

    struct Case
    {
        juce::ToggleButton& toggle;
        juce::Slider& slider;
        std::function<float()> value;
        float expected;
        bool sliderShown;
    };

    const Case cases[] = {
        { p.attackMaximumToggle, p.attackSlider, [&] { return c.getAttackSpeed(); }, 48.0f, true },
        { p.attackMaximumToggle, p.attackSlider, [&] { return c.getAttackSpeed(); }, 0.0f, false },
        { p.releaseMaximumToggle, p.releaseSlider, [&] { return c.getReleaseSpeed(); }, 0.0f, false },
        { p.releaseMaximumToggle, p.releaseSlider, [&] { return c.getReleaseSpeed(); }, 12.0f, true },
    };

    int edits = 0;

    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.toggle.getButtonText() + " -> " + juce::String (k.expected));
        click (k.toggle);
        settle();
        EXPECT_FLOAT_EQ (k.value(), k.expected);
        EXPECT_EQ (k.slider.isVisible(), k.sliderShown);
        EXPECT_EQ (k.toggle.getToggleState(), k.expected == 0.0f);
        EXPECT_EQ (modificator.edits, ++edits);
    }

    // The attack slider writes its value.
    dragSlider (p.attackSlider, 48.0, 100.0);
    EXPECT_NEAR (c.getAttackSpeed(), 100.0f, 1.0f);
}

TEST_F (SpectrumSetupPanel, TogglesAndSlidersOfTheOtherPages)
{
    auto& p = *panel;
    auto& c = configuration;

    openPage (Panel::rangePage);
    EXPECT_FALSE (p.slopeSlider.isEnabled()) << "pink noise reads flat by default";
    click (p.pinkNoiseToggle);
    settle();
    EXPECT_FALSE (c.getShowPinkNoiseAsFlatFrequencyResponse());
    EXPECT_TRUE (p.slopeSlider.isEnabled());
    dragSlider (p.slopeSlider, 0.0, 3.0);
    EXPECT_NEAR (c.getFrequencyResponseCompensationPerOctave(), 3.0f, 0.11f);
    click (p.autoAdjustToggle);
    settle();
    EXPECT_FALSE (c.getAutoAdjustMinMaxDbID());

    openPage (Panel::holdPage);
    click (p.holdToggle);
    settle();
    EXPECT_TRUE (c.getHoldOn());
    dragSlider (p.holdTimeSlider, 3.0, 10.0);
    EXPECT_NEAR (c.getHoldTime(), 10.0f, 0.11f);

    openPage (Panel::peaksPage);
    dragSlider (p.peakCountSlider, 2.0, 5.0);
    EXPECT_EQ (c.getNumberOfPeakFrequenciesToDetect(), 5);

    openPage (Panel::displayPage);
    click (p.statisticsToggle);
    settle();
    EXPECT_TRUE (c.getShowStatisticalData());
    dragSlider (p.brightnessSlider, 1.5, 3.0);
    EXPECT_NEAR (c.getBrightness(), 3.0f, 0.11f);

    // The RMS controls exist with the filter bank only; a note stands for them otherwise.
    openPage (Panel::rmsPage);
    EXPECT_TRUE (p.rmsNoteLabel.isVisible());
    EXPECT_FALSE (p.rmsToggle.isVisible());
    c.setAnalzerMode (2);
    settle();
    EXPECT_FALSE (p.rmsNoteLabel.isVisible());
    ASSERT_TRUE (p.rmsToggle.isVisible());
    EXPECT_TRUE (p.rmsIntegrationSlider.isVisible());
    click (p.rmsToggle);
    settle();
    EXPECT_TRUE (c.getRMSOn());

    // An outside change refreshes the controls.
    c.setBrightness (0.5f);
    c.setHoldOn (false);
    c.setFFTSizePowerOfTwo (10);
    settle();
    EXPECT_DOUBLE_EQ (p.brightnessSlider.getValue(), 0.5);
    EXPECT_FALSE (p.holdToggle.getToggleState());
    EXPECT_EQ (p.fftSizeBox.getSelectedId(), 10);
}

TEST_F (SpectrumSetupPanel, ChannelRowsAndTheMidSidePartner)
{
    auto& p = *panel;
    auto& c = configuration;
    c.setNumInputChannels (2);
    c.setWhichInputChannelsToUse ({ 0, 1, -1, 5 });
    openPage (Panel::channelsPage);

    EXPECT_TRUE (p.inputChannelBoxes[1]->isVisible());
    EXPECT_FALSE (p.inputChannelBoxes[2]->isVisible());
    EXPECT_FALSE (p.partnerChannelBoxes[0]->isVisible()) << "plain channels have no partner";
    EXPECT_EQ (p.inputChannelBoxes[1]->getWidth(), (panelWidth - 39) / 2);

    choose (p.inputChannelCountBox, 4);
    EXPECT_EQ (c.getNumInputChannels(), 4);
    EXPECT_TRUE (p.inputChannelBoxes[3]->isVisible());
    EXPECT_TRUE (p.colourBoxes[3]->isVisible());

    choose (*p.inputChannelBoxes[1], 4);
    EXPECT_EQ (c.getWhichInputChannelsToUse().values, juce::Array<int> ({ 0, 3, -1, 5 }));

    struct Case
    {
        int row, code, partner;
    };

    // Input k's partner is the other channel of its pair; a row without input gets none.
    for (const auto& k : { Case { 0, 2, 1 }, Case { 1, 3, 2 }, Case { 3, 2, 4 }, Case { 2, 3, -1 } })
    {
        SCOPED_TRACE (k.row);
        choose (*p.midSideBoxes[k.row], k.code);
        EXPECT_EQ (c.getIsMidOrSideProcessing().get (k.row), k.code);
        EXPECT_EQ (c.getCorrespondingMidOrSideChannelID().get (k.row), k.partner);
        EXPECT_TRUE (p.partnerChannelBoxes[k.row]->isVisible());
        EXPECT_TRUE (p.partnerChannelBoxes[k.row]->isEnabled());
        EXPECT_EQ (p.partnerChannelBoxes[k.row]->getWidth(), (panelWidth - 45) / 3);
    }

    EXPECT_EQ (c.getIsMidOrSideProcessing().values, juce::Array<int> ({ 2, 3, 3, 2 })) << "array written whole";

    choose (*p.partnerChannelBoxes[0], 3);
    EXPECT_EQ (c.getCorrespondingMidOrSideChannelID().get (0), 2);

    // Back to plain: the partner is kept but its box goes.
    choose (*p.midSideBoxes[0], 1);
    EXPECT_EQ (c.getCorrespondingMidOrSideChannelID().get (0), 2);
    EXPECT_FALSE (p.partnerChannelBoxes[0]->isVisible());
    EXPECT_EQ (modificator.edits, 8);

    writeReviewImage (snapshot(), "spectrum-setup-channels-page");
}

TEST_F (SpectrumSetupPanel, ColourBoxesFollowTheCombinerMode)
{
    auto& p = *panel;
    auto& c = configuration;
    c.setNumInputChannels (3);
    openPage (Panel::channelsPage);

    const auto shownColours = [&]
    {
        const auto image = snapshot();
        juce::Array<juce::Colour> colours;

        for (int i = 0; i < 3; ++i)
            colours.add (image.getPixelAt (p.colourBoxes[i]->getBounds().getCentreX(), p.colourBoxes[i]->getBounds().getCentreY()));

        return colours;
    };

    EXPECT_EQ (shownColours(), juce::Array<juce::Colour> ({ c.getChannelColour (0), c.getChannelColour (1), c.getChannelColour (2) }));

    choose (p.channelCombinerBox, 2);
    EXPECT_EQ (c.getChannelCombinerMode(), 2);
    EXPECT_EQ (shownColours(), juce::Array<juce::Colour> ({ c.getChannelColour (0), c.getChannelColour (0), c.getChannelColour (0) }));
}

TEST_F (SpectrumSetupPanel, AColourPickedInTheSelectorBecomesTheChannelColour)
{
    PELMORA_REQUIRE_DISPLAY();
    auto& p = *panel;
    auto& c = configuration;
    c.setNumInputChannels (3);
    openPage (Panel::channelsPage);
    p.addToDesktop (0);
    p.setVisible (true);

    auto& box = *p.colourBoxes[1];
    box.mouseDown (mouseEventAt (box, { 7.0f, 13.0f }, leftButton));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return box.getSelector() != nullptr && box.getSelector()->isShowing(); }))
        << "the selector pops up";
    EXPECT_EQ (box.getSelector()->getWidth(), 300);
    EXPECT_EQ (box.getSelector()->getCurrentColour(), c.getChannelColour (1));

    box.getSelector()->setCurrentColour (juce::Colour (0x80123456), juce::sendNotificationSync);
    EXPECT_EQ (c.getChannelColour (1), juce::Colour (0xff123456)) << "made opaque";
    EXPECT_EQ (modificator.edits, 1);
    juce::PopupMenu::dismissAllActiveMenus();
    settle();

    // A box beyond the colour list shows black, and a colour picked for it changes nothing.
    c.setChannelColourArray ({ juce::Colours::red });
    settle();
    EXPECT_EQ (box.getShownColour(), juce::Colours::black);
    box.mouseDown (mouseEventAt (box, { 7.0f, 13.0f }, leftButton));
    settle();
    box.getSelector()->setCurrentColour (juce::Colours::green, juce::sendNotificationSync);
    EXPECT_EQ (c.getChannelColourArray(), juce::Array<juce::Colour> ({ juce::Colours::red }));
    EXPECT_EQ (modificator.edits, 1);
}

TEST_F (SpectrumSetupPanel, SkinColoursReachTheControls)
{
    auto& p = *panel;
    const auto text = store->getColour (QxLib::SkinColourIds::FlatDesign_Text, {}, false);
    EXPECT_EQ (p.holdToggle.findColour (juce::ToggleButton::textColourId), text);
    EXPECT_EQ (p.fftSizeBox.findColour (juce::ComboBox::backgroundColourId),
               store->getColour (QxLib::SkinColourIds::Spectrum_Display_Setup_Combo_Box_Background, {}, false));
    EXPECT_EQ (p.tabBar.getTabBackgroundColour (2), p.tabColour.getColour());
    EXPECT_EQ (p.tabBar.findColour (juce::TabbedButtonBar::frontTextColourId), p.tabTextColour.getColour());
}
} // namespace PelmoraTest

namespace PelmoraTest
{
TEST (SpectrumSetupPanelHooks, AModificatorNarrowsThePanelAndAddsItsPage)
{
    struct Narrowing : QxLib::SpectrumAnalyzerWorkModeModificator
    {
        void prepareSetup() override { ++prepared; }
        bool isAnalyserTypeSelectable() override { return false; }
        bool areChannelRowsEditable() override { return false; }
        juce::String getExtraPageTitle() override { return "Presets"; }
        int prepared = 0;
    };

    juce::SharedResourcePointer<QxLib::SkinDb::SkinStoreInternal> store;
    QxLib::SpectrumAnalyzerConfiguration configuration;
    Narrowing modificator;
    auto extra = std::make_unique<juce::Component>();
    auto* extraComponent = extra.get();
    QxLib::SpectrumSetupComponent panel (configuration, &modificator, std::move (extra));
    panel.setBounds (0, 0, 600, 400);

    EXPECT_EQ (modificator.prepared, 1);
    EXPECT_FALSE (panel.analyserTypeBox.isEnabled());
    EXPECT_FALSE (panel.inputChannelBoxes[0]->isEnabled());
    EXPECT_FALSE (panel.midSideBoxes[0]->isEnabled());
    ASSERT_EQ (panel.tabBar.getNumTabs(), 8);
    EXPECT_EQ (panel.tabBar.getTabNames()[7], "Presets");

    EXPECT_FALSE (extraComponent->isVisible());
    click (*panel.tabBar.getTabButton (7));
    ASSERT_TRUE (deliverPendingMessages());
    ASSERT_TRUE (extraComponent->isVisible());
    EXPECT_EQ (extraComponent->getBounds(), juce::Rectangle<int> (100, extraComponent->getY(), 400, 325)) << "centred, 400 wide";
    EXPECT_FALSE (panel.analyserTypeBox.isVisible());
}
} // namespace PelmoraTest
