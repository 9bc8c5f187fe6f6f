// The oversampling settings panel, shown on the desktop: what its refresh shows for the factor,
// filter type and offline factor, the filter its plot computes, edits through the boxes, sliders
// and "Reset" written into the processor's configuration with one re-preparation each, its layout,
// stored values no setting of the panel can make, and the window that hosts it.
#include <gtest/gtest.h>

#include "extras/DiagramWithAxes.h"
#include "extras/OversamplingConfigurationComponent.h"
#include "extras/OversamplingConfigurationWindow.h"
#include "filterdesign/OversamplingFirFilter.h"
#include "gui/FilterKernelDisplay.h"
#include "support/Display.h"
#include "support/MessageLoop.h"
#include "support/MouseEvents.h"
#include "support/TestProductProcessor.h"

#include <cmath>

using namespace PelmoraTest;
using QxLib::OversamplingConfigurationComponent;

namespace
{
/** A product processor that is also a change broadcaster, as the plug-in's own is. */
struct BroadcastingProcessor : TestProductProcessor,
                               juce::ChangeBroadcaster
{
    void prepareHook (double sampleRate, int samplesPerBlock) override
    {
        lastPreparedAt = juce::Time::getMillisecondCounter();
        TestProductProcessor::prepareHook (sampleRate, samplesPerBlock);
    }

    juce::uint32 lastPreparedAt = 0;
};

struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

struct PanelFixture : ::testing::Test
{
    void SetUp() override
    {
        if (! haveDisplay())
            GTEST_SKIP() << "needs an X display (DISPLAY is unset)";

        tolerateXErrors();
        processor.setRateAndBufferSizeDetails (44100.0, 512);
        processor.prepareToPlay (44100.0, 512);
        processor.addChangeListener (&processorMessages);
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        panel.reset();
        processor.removeChangeListener (&processorMessages);
        deliverPendingMessages();
    }

    /** Shows a new panel on the desktop and waits for the refresh that its appearance runs. */
    void showPanel()
    {
        panel = std::make_unique<OversamplingConfigurationComponent> (configuration, processor);
        panel->setSize (400, 570);
        panel->addToDesktop (0);
        panel->setVisible (true);
        ASSERT_TRUE (runMessageLoopUntil ([this] { return panel->statusLabel.getText().isNotEmpty(); }));
        settle();
        display().addChangeListener (&plotResults);
    }

    /** Delivers the pending change messages (configuration, processor, display). */
    void settle() { ASSERT_TRUE (deliverPendingMessages()); }

    /** Waits for the plot's next computed result. */
    bool waitForPlot()
    {
        const int before = plotResults.count;
        return runMessageLoopUntil ([&] { return plotResults.count > before; });
    }

    QxLib::FilterKernelDisplay& display() { return panel->getKernelDisplay(); }

    /** Item texts, or "-" before a disabled one. */
    static juce::StringArray itemsOf (juce::ComboBox& box)
    {
        juce::StringArray items;
        for (int i = 0; i < box.getNumItems(); ++i)
            items.add ((box.isItemEnabled (box.getItemId (i)) ? "" : "-") + box.getItemText (i));
        return items;
    }

    /** A key press on a box, as the framework delivers it to the focused box; the choice
        arrives asynchronously. */
    void press (juce::ComboBox& box, int keyCode)
    {
        box.keyPressed (juce::KeyPress (keyCode));
        settle();
    }

    /** Drags the slider's thumb from its current value to the value. */
    static void dragSlider (juce::Slider& slider, double value)
    {
        const auto y = (float) slider.getHeight() / 2.0f;
        const juce::Point<float> from ((float) slider.getPositionOfValue (slider.getValue()), y);
        const juce::Point<float> to ((float) slider.getPositionOfValue (value), y);
        slider.mouseDown (mouseEventAt (slider, from, leftButton));
        slider.mouseDrag (mouseEventAt (slider, to, leftButton, from));
        slider.mouseUp (mouseEventAt (slider, to, {}, from));
    }

    BroadcastingProcessor processor;
    QxLib::OverSamplingConfiguration& configuration = processor.getOverSamplingConfiguration();
    std::unique_ptr<OversamplingConfigurationComponent> panel;
    ChangeCounter processorMessages, plotResults;
};
} // namespace

//==============================================================================
TEST_F (PanelFixture, WithoutOversamplingTheFilterControlsAreOffAndNothingIsPlotted)
{
    showPanel();

    EXPECT_EQ (panel->filterTypeBox.getText(), "use linear-phase filter");
    EXPECT_EQ (panel->onlineFactorBox.getText(), "x1 (no oversampling)");
    EXPECT_EQ (panel->offlineFactorBox.getText(), "same as online");
    EXPECT_EQ (itemsOf (panel->onlineFactorBox), juce::StringArray ({ "x1 (no oversampling)", "x2" }));
    EXPECT_EQ (itemsOf (panel->offlineFactorBox), juce::StringArray ({ "same as online", "x2" }));

    EXPECT_EQ (panel->kernelSizeBox.getNumItems(), 0);
    EXPECT_FALSE (panel->kernelSizeBox.isEnabled());
    EXPECT_FALSE (panel->cutOffSlider.isEnabled());
    EXPECT_FALSE (panel->orderSlider.isEnabled());
    EXPECT_TRUE (panel->kernelSizeBox.isVisible());
    EXPECT_FALSE (panel->orderSlider.isVisible());
    EXPECT_EQ (panel->cutOffSlider.getValue(), 100.0);
    EXPECT_EQ (panel->cutOffSlider.getTextFromValue (95.5), "95.5%");

    // No plot is asked for: none has started once the display's start timer (10 ms) would have.
    ASSERT_TRUE (runMessageLoopPastTimersOf (10));
    EXPECT_EQ (display().getRunningThread(), nullptr);
    EXPECT_EQ (display().getPendingThread(), nullptr);
    EXPECT_EQ (panel->statusLabel.getText(), "Current Latency: 0 samples / 0.00ms");
}

TEST_F (PanelFixture, LinearPhaseOffersSixKernelSizesAndPlotsTheWindowedSincAtTheOversampledRate)
{
    configuration.setOversamplingFactor (2);
    showPanel();

    EXPECT_EQ (itemsOf (panel->kernelSizeBox),
               juce::StringArray ({ "4 *2 = 8 Taps", "8 *2 = 16 Taps", "16 *2 = 32 Taps", "32 *2 = 64 Taps",
                                    "64 *2 = 128 Taps", "128 *2 = 256 Taps" }));
    EXPECT_EQ (panel->kernelSizeBox.getSelectedId(), 16);
    EXPECT_TRUE (panel->kernelSizeBox.isEnabled());
    EXPECT_TRUE (panel->cutOffSlider.isEnabled());

    // The refresh started a computation for the 32-tap kernel; wait until it has been shown.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return display().getRunningThread() != nullptr
                                                   && display().getRunningThread()->finished; }));
    settle();
    EXPECT_EQ (display().getRunningThread()->kernelLength, 32);
    EXPECT_EQ (display().getSampleRate(), 88200.0);
    EXPECT_EQ (display().getNyquistMarker(), 22050.0);

    // Rendered: the curve runs on the 0 dB row in the pass band and is gone below the diagram's
    // bottom in the stop band.
    const auto image = panel->createComponentSnapshot (panel->getLocalBounds(), true, 1.0f);

    auto& plot = panel->getResponsePlot();
    const auto area = plot.getDiagramArea() + plot.getPosition();
    const int n = display().getRunningThread()->fftSize;
    const auto columnOf = [&] (double frequency)
    {
        const double lnFirst = std::log (1.0 / n);
        const double x = (std::log (frequency / 88200.0) - lnFirst) / (std::log (0.5) - lnFirst);
        return area.getX() + (int) (x * area.getWidth());
    };
    const auto darkRowsIn = [&] (int column)
    {
        juce::Array<int> rows;
        for (int y = area.getY() + 2; y < area.getBottom() - 2; ++y)
            if (image.getPixelAt (column, y).getPerceivedBrightness() < 0.3f)
                rows.add (y - area.getY());
        return rows;
    };

    const int zeroDbRow = (int) (6.0f / 78.0f * (float) area.getHeight());

    // The 32-point transform's first bin is 88200 / 32 Hz, the left edge of the frequency axis.
    for (const double passFrequency : { 4000.0, 10000.0 })
    {
        const auto rows = darkRowsIn (columnOf (passFrequency));
        ASSERT_FALSE (rows.isEmpty()) << passFrequency;
        EXPECT_NEAR (rows.getFirst(), zeroDbRow, 2) << passFrequency;
    }

    for (const double stopFrequency : { 38000.0, 42000.0 })
        EXPECT_TRUE (darkRowsIn (columnOf (stopFrequency)).isEmpty()) << stopFrequency;
}

TEST_F (PanelFixture, MinimumPhaseShowsTheOrderSliderAndPlotsTheButterworthFilter)
{
    configuration.setOversamplingFactor (2);
    configuration.useMinimumPhase = true;
    configuration.minimumPhaseOrder = 2;
    showPanel();

    EXPECT_EQ (panel->filterTypeBox.getSelectedId(), 2);
    EXPECT_TRUE (panel->orderSlider.isVisible());
    EXPECT_TRUE (panel->orderLabel->isVisible());
    EXPECT_FALSE (panel->kernelSizeBox.isVisible());
    EXPECT_FALSE (panel->kernelSizeLabel->isVisible());

    // An order below 4 widens the slider to 1..20.
    EXPECT_EQ (panel->orderSlider.getMinimum(), 1.0);
    EXPECT_EQ (panel->orderSlider.getMaximum(), 20.0);
    EXPECT_EQ (panel->orderSlider.getValue(), 2.0);

    ASSERT_TRUE (runMessageLoopUntil ([&] { return display().getRunningThread() != nullptr
                                                   && display().getRunningThread()->finished; }));
    EXPECT_EQ (display().getRunningThread()->fftSize, QxLib::FilterKernelDisplay::CalcFreqResponseThread::impulseLength)
        << "an impulse response of a filter";
    EXPECT_EQ (display().getSampleRate(), 88200.0);
}

TEST_F (PanelFixture, AnOfflineFactorGreysOutNoOversamplingOnline)
{
    configuration.setOfflineOversamplingFactor (2);
    showPanel();

    EXPECT_EQ (configuration.factor, 2) << "raised by the configuration";
    EXPECT_EQ (itemsOf (panel->onlineFactorBox), juce::StringArray ({ "-x1 (no oversampling)", "x2" }));
    EXPECT_EQ (panel->offlineFactorBox.getSelectedId(), 10002);

    // The keyboard cannot select the disabled item.
    const int preparesBefore = processor.prepareCalls;
    press (panel->onlineFactorBox, juce::KeyPress::upKey);
    EXPECT_EQ (configuration.factor, 2);
    EXPECT_EQ (processor.prepareCalls, preparesBefore);

    // Back to "same as online": the item is offered again.
    press (panel->offlineFactorBox, juce::KeyPress::upKey);
    EXPECT_EQ (configuration.offlineFactor, 0);
    EXPECT_EQ (itemsOf (panel->onlineFactorBox), juce::StringArray ({ "x1 (no oversampling)", "x2" }));
}

TEST_F (PanelFixture, EveryBoxEditWritesTheConfigurationAndReprepares)
{
    showPanel();

    struct Step
    {
        const char* what;
        juce::ComboBox OversamplingConfigurationComponent::*box;
        int key;
        std::function<bool (const QxLib::OverSamplingConfiguration&)> expected;
        bool reprepares;
    };

    const Step steps[] = {
        { "online x2", &OversamplingConfigurationComponent::onlineFactorBox, juce::KeyPress::downKey,
          [] (auto& c) { return c.factor == 2; }, true },
        { "kernel size 32", &OversamplingConfigurationComponent::kernelSizeBox, juce::KeyPress::downKey,
          [] (auto& c) { return c.bandlimitFilterSize == 32; }, true },
        { "offline x2 (while rendering in real time)", &OversamplingConfigurationComponent::offlineFactorBox,
          juce::KeyPress::downKey, [] (auto& c) { return c.offlineFactor == 2 && c.factor == 2; }, false },
        { "minimal phase", &OversamplingConfigurationComponent::filterTypeBox, juce::KeyPress::downKey,
          [] (auto& c) { return c.useMinimumPhase; }, true },
        { "linear phase", &OversamplingConfigurationComponent::filterTypeBox, juce::KeyPress::upKey,
          [] (auto& c) { return ! c.useMinimumPhase; }, true },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        const int preparesBefore = processor.prepareCalls, messagesBefore = processorMessages.count;
        press ((*panel).*step.box, step.key);
        EXPECT_TRUE (step.expected (configuration));
        EXPECT_EQ (processor.prepareCalls - preparesBefore, step.reprepares ? 1 : 0);
        EXPECT_EQ (processorMessages.count - messagesBefore, 1) << "the processor's change message";
    }

    // The kernel box follows the new factor after the configuration's message.
    EXPECT_EQ (panel->kernelSizeBox.getText(), "32 *2 = 64 Taps");
}

TEST_F (PanelFixture, TheFilterTypeBoxPopUpChoosesWithTheMouse)
{
    configuration.setOversamplingFactor (2);
    showPanel();
    ASSERT_TRUE (settleWindowFocus (*panel));

    auto& box = panel->filterTypeBox;
    const auto centre = box.getLocalBounds().getCentre().toFloat();
    box.mouseDown (mouseEventAt (box, centre, leftButton));
    box.mouseUp (mouseEventAt (box, centre, {}));

    juce::Component* menu = nullptr;
    ASSERT_TRUE (runMessageLoopUntil ([&]
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = desktop.getNumComponents(); --i >= 0;)
            if (auto* c = desktop.getComponent (i); c->getName() == "menu" && c->isVisible())
                menu = c;
        return menu != nullptr;
    }));

    // The pop-up highlights the current item; one step down is the minimal-phase filter.
    menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return configuration.useMinimumPhase; }));
    settle();
    EXPECT_TRUE (panel->orderSlider.isVisible());
    EXPECT_EQ (processor.getFloatOversamplingManager().useMinimumPhase, true) << "re-prepared";
}

TEST_F (PanelFixture, SliderMovesAreAppliedOnceHalfASecondAfterTheLast)
{
    configuration.setOversamplingFactor (2);
    configuration.useMinimumPhase = true;
    configuration.minimumPhaseOrder = 8;
    showPanel();
    ASSERT_EQ (panel->orderSlider.getMinimum(), 4.0) << "an order of 4 or more keeps the slider at 4..20";

    const int preparesBefore = processor.prepareCalls, messagesBefore = processorMessages.count;

    // No message is delivered while the sliders move, so the delay cannot run out between two
    // moves however long the pauses take. The last move comes more than half a second after the
    // first, so a delay counted from the first is due by then. The time is read before the last
    // move and when the processor is prepared again (which follows the written values after a
    // fade): a busy machine can only lengthen what is measured.

    for (const double percent : { 80.0, 60.0, 50.0 })
    {
        dragSlider (panel->cutOffSlider, percent);
        juce::Thread::sleep (200);
    }

    const auto lastMove = juce::Time::getMillisecondCounter();
    dragSlider (panel->orderSlider, 12.0);
    EXPECT_EQ (panel->cutOffSlider.getValue(), 50.0);
    EXPECT_EQ (panel->orderSlider.getValue(), 12.0);
    EXPECT_EQ (configuration.cutOffNyquist, 1.0) << "still moving: nothing written yet";
    EXPECT_EQ (processor.prepareCalls, preparesBefore);

    ASSERT_TRUE (runMessageLoopUntil ([&] { return configuration.cutOffNyquist == 0.5 && configuration.minimumPhaseOrder == 12; }));
    ASSERT_GT (processor.prepareCalls, preparesBefore);
    EXPECT_GE (processor.lastPreparedAt - lastMove, 500u) << "applied before the last move was half a second old";

    // Nothing more follows: a second application would come within another delay.
    ASSERT_TRUE (runMessageLoopPastTimersOf (OversamplingConfigurationComponent::sliderApplyDelayMs));
    ASSERT_TRUE (deliverPendingMessages());
    EXPECT_EQ (processor.prepareCalls - preparesBefore, 1);
    EXPECT_EQ (processorMessages.count - messagesBefore, 1);

    EXPECT_EQ (processor.getFloatOversamplingManager().cutOffNyquist, 0.5);
    EXPECT_EQ (processor.getFloatOversamplingManager().minimumPhaseOrder, 12);
}

TEST_F (PanelFixture, ResetRestoresTheDefaultsAndReprepares)
{
    configuration.setOversamplingFactor (2);
    configuration.setOfflineOversamplingFactor (2);
    configuration.cutOffNyquist = 0.7;
    configuration.bandlimitFilterSize = 64;
    configuration.useMinimumPhase = true;
    configuration.minimumPhaseOrder = 9;
    processor.reprepareIfNeeded (false);
    showPanel();

    const int preparesBefore = processor.prepareCalls;
    click (panel->resetButton);
    settle();

    EXPECT_EQ (configuration.factor, 1);
    EXPECT_EQ (configuration.offlineFactor, 0);
    EXPECT_EQ (configuration.cutOffNyquist, 1.0);
    EXPECT_EQ (configuration.bandlimitFilterSize, 16);
    EXPECT_FALSE (configuration.useMinimumPhase);
    EXPECT_EQ (configuration.minimumPhaseOrder, 1);
    EXPECT_EQ (processor.prepareCalls - preparesBefore, 1);
    EXPECT_EQ (processorMessages.count, 1);

    EXPECT_EQ (panel->onlineFactorBox.getSelectedId(), 1);
    EXPECT_FALSE (panel->kernelSizeBox.isEnabled());
    EXPECT_EQ (panel->statusLabel.getText(), "Current Latency: 0 samples / 0.00ms");
}

TEST_F (PanelFixture, TheStatusShowsTheProcessorsLatencyInSamplesAndMilliseconds)
{
    processor.baseLatency = 441;
    processor.reprepareIfNeeded (false);
    showPanel();
    EXPECT_EQ (panel->statusLabel.getText(), "Current Latency: 441 samples / 10.00ms");

    processor.baseLatency = 100;
    processor.reprepareIfNeeded (false);
    configuration.sendChangeMessage();
    settle();
    EXPECT_EQ (panel->statusLabel.getText(), "Current Latency: 100 samples / 2.27ms");
}

TEST_F (PanelFixture, TheFactorRowsHoldLabelAndBoxSideBySide)
{
    showPanel();
    const juce::Rectangle<int> expected[] = { { 10, 75, 180, 30 }, { 210, 75, 180, 30 },
                                              { 10, 111, 180, 30 }, { 210, 111, 180, 30 } };
    const juce::Component* children[] = { panel->onlineFactorLabel, &panel->onlineFactorBox, panel->offlineFactorLabel,
                                          &panel->offlineFactorBox };

    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (children[i]->getBounds(), expected[i]) << i;

    // Every other child spans the width less the borders; the plot is 120 high; all fit.
    EXPECT_EQ (panel->filterTypeBox.getBounds(), juce::Rectangle<int> (10, 39, 380, 30));
    EXPECT_EQ (panel->getResponsePlot().getWidth(), 380);
    EXPECT_EQ (panel->getResponsePlot().getHeight(), 120);
    EXPECT_LE (panel->resetButton.getBottom(), 570);
    EXPECT_TRUE (panel->resetButton.getTransform().isIdentity());
    EXPECT_EQ (panel->resetButton.findColour (juce::TextButton::buttonColourId), juce::Colour (0xFF555555));
    EXPECT_EQ (panel->resetButton.findColour (juce::TextButton::textColourOffId), juce::Colours::white);
}

TEST_F (PanelFixture, StoredValuesNoControlOffersRefreshSafely)
{
    configuration.setOversamplingFactor (2);
    showPanel();

    // Kernel sizes a state may hold: no taps, negative, and far beyond any sensible length.
    for (const int size : { 0, -5, 1000000000 })
    {
        SCOPED_TRACE (size);
        configuration.bandlimitFilterSize = size;
        configuration.sendChangeMessage();
        settle();
        EXPECT_EQ (panel->kernelSizeBox.getSelectedId(), 0) << "no item of that size";
    }

    // The last one is designed with the longest kernel the filter allows.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return display().getRunningThread() != nullptr
                                                   && display().getRunningThread()->finished
                                                   && display().getRunningThread()->kernelLength
                                                          == QxLib::OversamplingFirFilter::maxTaps; }));
    const auto* lastComputation = display().getRunningThread();

    // Factors the managers apply as 1: no oversampling shown, nothing plotted.
    for (const int factor : { 0, -2, 300 })
    {
        SCOPED_TRACE (factor);
        configuration.factor = factor;
        configuration.sendChangeMessage();
        settle();
        EXPECT_FALSE (panel->kernelSizeBox.isEnabled());
        EXPECT_EQ (display().getPendingThread(), nullptr);
        EXPECT_EQ (display().getRunningThread(), lastComputation);
    }

    // Minimum-phase orders outside the slider's range.
    configuration.factor = 2;
    configuration.useMinimumPhase = true;

    for (const int order : { 0, -5, 51 })
    {
        SCOPED_TRACE (order);
        configuration.minimumPhaseOrder = order;
        configuration.sendChangeMessage();
        settle();
        EXPECT_EQ (panel->orderSlider.getMinimum(), 1.0);
    }

    ASSERT_TRUE (deliverPendingMessages());
}

TEST_F (PanelFixture, TheWindowHostsThePanelAndOnlyReportsItsCloseButton)
{
    auto window = std::make_unique<QxLib::OversamplingConfigurationWindow> (configuration, processor);
    ChangeCounter closes;
    window->addChangeListener (&closes);

    EXPECT_EQ (window->getName(), "Oversampling Configuration");
    EXPECT_EQ (window->getBackgroundColour(), juce::Colour (0xFFE7E7E7));
    EXPECT_EQ (window->getDesktopWindowStyleFlags() & juce::ComponentPeer::windowHasCloseButton,
               juce::ComponentPeer::windowHasCloseButton);
    EXPECT_EQ (window->getDesktopWindowStyleFlags() & juce::ComponentPeer::windowHasMinimiseButton, 0);
    EXPECT_TRUE (window->isUsingNativeTitleBar());
    EXPECT_TRUE (window->isAlwaysOnTop());
    EXPECT_TRUE (window->isOnDesktop());
    EXPECT_TRUE (window->isVisible());
    EXPECT_EQ (window->getWidth(), 400);
    EXPECT_EQ (window->getHeight(), 570);

    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    EXPECT_NEAR (window->getBounds().getCentreX(), screen.getCentreX(), 1);

    auto& panelInWindow = window->getPanel();
    EXPECT_EQ (panelInWindow.getBounds(), juce::Rectangle<int> (0, 0, 400, 570));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return panelInWindow.statusLabel.getText().isNotEmpty(); }))
        << "the panel refreshes when the window shows it";

    window->closeButtonPressed();
    ASSERT_TRUE (deliverPendingMessages());
    EXPECT_EQ (closes.count, 1);
    EXPECT_TRUE (window->isVisible()) << "closing is the owner's business";

    window->removeChangeListener (&closes);
    window.reset();
}
