/*
 * Edits an oversampling configuration. Combo box changes are written into the configuration at
 * once, while slider moves wait for a quiet period on a timer before applySliders writes them.
 * Each applied edit asks the processor to reprepare and, when the processor is a
 * ChangeBroadcaster, broadcasts from it. The component also listens to the configuration itself
 * and rebuilds every control in updateStatus. That includes the kernel size list, the latency text
 * and a plot of the filter the current settings would design.
 */
#include "extras/OversamplingConfigurationComponent.h"

#include "extras/DiagramWithAxes.h"
#include "filterdesign/OverSamplingConfiguration.h"
#include "filterdesign/OversamplingManager.h"
#include "gui/FilterKernelDisplay.h"
#include "processor/QXAudioProcessor.h"

namespace QxLib
{
namespace
{
// JUCE combo box item ids must not be zero, but an offline factor of 0 means "same as online".
// Offsetting every offline id makes 0 become 10000 and a factor of 4 become 10004.
constexpr int offlineIdOffset = 10000;
// Per-factor kernel lengths: the filter gets k × factor taps.
constexpr int kernelSizes[] = { 4, 8, 16, 32, 64, 128 };

/** The factor the oversampling managers apply: one outside 1..256 counts as 1. */
int appliedFactor (int factor)
{
    // Example: a factor of 0 or 512 gives 1, which means no oversampling.
    return factor < 1 || factor > 256 ? 1 : factor;
}
} // namespace

OversamplingConfigurationComponent::OversamplingConfigurationComponent (OverSamplingConfiguration& configurationToEdit,
                                                                        QXAudioProcessor& processorToPrepare)
    : AppearsOnScreenDetector (static_cast<juce::Component&> (*this)),
      configuration (configurationToEdit),
      processor (processorToPrepare)
{
    layout.defaultBorders = juce::BorderSize<int> (3, 10, 3, 10);
    QLayout::setShrinkableByDefault (layout);
    layout.shrinkToFit = true;

    QLayout::addLabel (layout, *this, "Filter type used for oversampling");

    filterTypeBox.addItem ("use linear-phase filter", 1);
    filterTypeBox.addItem ("use minimal-phase filter", 2);
    addAndMakeVisible (filterTypeBox);

    onlineFactorLabel = QLayout::addLabel (layout, *this, "Oversampling Factor Online");

    // Each item's id is the factor itself, so the selected id maps straight to the stored factor.
    // Example: a maxFactorExponent of 3 gives 1x, 2x, 4x and 8x with ids 1, 2, 4 and 8.
    for (int i = 0; i <= configuration.maxFactorExponent; ++i)
        onlineFactorBox.addItem (OverSamplingConfiguration::getFactorText (1 << i), 1 << i);

    addAndMakeVisible (onlineFactorBox);

    offlineFactorLabel = QLayout::addLabel (layout, *this, "Oversampling Factor Offline");

    offlineFactorBox.addItem ("same as online", offlineIdOffset);
    // The offline list starts at 2x; its first item, "same as online", stands in for a stored
    // factor of 0.
    for (int i = 1; i <= configuration.maxFactorExponent; ++i)
        offlineFactorBox.addItem (OverSamplingConfiguration::getFactorText (1 << i), offlineIdOffset + (1 << i));

    addAndMakeVisible (offlineFactorBox);

    QLayout::addLabel (layout, *this, "Whether or not offline mode is supported, depends on the host.");

    kernelSizeLabel = QLayout::addLabel (layout, *this, "Filter kernel size");
    addAndMakeVisible (kernelSizeBox);

    orderLabel = QLayout::addLabel (layout, *this, "Filter order");
    orderSlider.setRange (4.0, 20.0, 1.0);
    addAndMakeVisible (orderSlider);

    QLayout::addLabel (layout, *this, "Filter Cut Off: Percentage of Source-Nyquist-Frequency");
    cutOffSlider.setRange (1.0, 100.0, 0.1);
    cutOffSlider.setTextValueSuffix ("%");
    addAndMakeVisible (cutOffSlider);

    QLayout::addLabel (layout, *this, "Oversampled frequency spectrum");

    auto display = std::make_unique<FilterKernelDisplay>();
    display->initColours();
    // kernelDisplay is a plain pointer into the display, which responsePlot owns once it is moved
    // in, so the pointer stays valid only as long as responsePlot does.
    kernelDisplay = display.get();
    responsePlot = std::make_unique<DiagramWithAxes> (std::move (display), nullptr, 30, 10, true, true, true, false);
    QLayout::setHeight (*responsePlot, 120);
    addAndMakeVisible (*responsePlot);

    addAndMakeVisible (statusLabel);

    resetButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0xFF555555));
    resetButton.setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    resetButton.setColour (juce::TextButton::textColourOnId, juce::Colours::white);
    addAndMakeVisible (resetButton);

    for (auto* box : { &filterTypeBox, &onlineFactorBox, &offlineFactorBox, &kernelSizeBox })
        box->addListener (this);

    orderSlider.addListener (this);
    cutOffSlider.addListener (this);
    resetButton.addListener (this);
    configuration.addChangeListener (this);

    // updateStatus does nothing while the component is not showing; appearsOnScreen fills the
    // controls once it appears.
    updateStatus();
}

OversamplingConfigurationComponent::~OversamplingConfigurationComponent()
{
    // The timer is stopped first so a pending slider apply can't run while the component is being
    // torn down. The children are removed before the plot they include is freed.
    stopTimer();
    configuration.removeChangeListener (this);
    removeAllChildren();
    responsePlot.reset();
}

//==============================================================================
void OversamplingConfigurationComponent::updateStatus()
{
    // Updates made while hidden are skipped and caught up by appearsOnScreen.
    if (! isShowing())
        return;

    const auto& c = configuration;

    filterTypeBox.setSelectedId (c.useMinimumPhase ? 2 : 1, juce::dontSendNotification);

    onlineFactorBox.setSelectedId (c.factor, juce::dontSendNotification);
    // The 1x online item can be chosen only while the offline setting is "same as online" (offline
    // factor 0).
    onlineFactorBox.setItemEnabled (1, c.offlineFactor == 0);

    offlineFactorBox.setSelectedId (c.offlineFactor + offlineIdOffset, juce::dontSendNotification);

    orderSlider.setVisible (c.useMinimumPhase);
    orderLabel->setVisible (c.useMinimumPhase);
    kernelSizeBox.setVisible (! c.useMinimumPhase);
    kernelSizeLabel->setVisible (! c.useMinimumPhase);

    // When no oversampling is applied, the cut-off, order and kernel controls are disabled, the
    // kernel list is left empty and the plot is not redrawn.
    const int factor = appliedFactor (c.factor);
    const bool oversampling = factor != 1;

    cutOffSlider.setEnabled (oversampling);
    orderSlider.setEnabled (oversampling);
    kernelSizeBox.setEnabled (oversampling);
    // The list is rebuilt on each update because every item text contains the current factor.
    // Example: k = 16 with factor 4 reads "16 *4 = 64 Taps", and its id stays 16.
    kernelSizeBox.clear (juce::dontSendNotification);

    if (oversampling)
    {
        for (const int k : kernelSizes)
            kernelSizeBox.addItem (juce::String (k) + " *" + juce::String (factor) + " = "
                                       + juce::String ((juce::int64) k * factor) + " Taps",
                                   k);

        kernelSizeBox.setSelectedId (c.bandlimitFilterSize, juce::dontSendNotification);
        plotFilter (factor);
    }

    // The cut-off is stored as a fraction of the source Nyquist frequency and shown as a percent,
    // so 0.9 appears as 90.
    cutOffSlider.setValue (c.cutOffNyquist * 100.0, juce::dontSendNotification);

    // A stored order below the slider's minimum of 4 widens the range down to 1, so the value is
    // shown rather than clamped.
    if (c.minimumPhaseOrder < 4)
        orderSlider.setRange (1.0, 20.0, 1.0);

    orderSlider.setValue (c.minimumPhaseOrder, juce::dontSendNotification);

    // The sample rate is floored at 1 so the millisecond figure never divides by zero before
    // preparation. Example: 64 samples at 48000 Hz gives 1.33 ms.
    const double fs = juce::jmax (processor.getSampleRate(), 1.0);
    const int latency = processor.getLatencySamples();
    statusLabel.setText ("Current Latency: " + juce::String (latency) + " samples / "
                             + juce::String (latency / fs * 1000.0, 2) + "ms",
                         juce::dontSendNotification);

    // Controls were just shown or hidden, so the layout is redone.
    resized();
}

void OversamplingConfigurationComponent::plotFilter (int factor)
{
    const auto& c = configuration;
    const double fs = juce::jmax (processor.getSampleRate(), 1.0);
    // The response is drawn against the oversampled rate, with the source Nyquist frequency (fs /
    // 2) passed as the reference.
    const double rate = factor * fs;

    if (c.useMinimumPhase)
    {
        // When the IIR filter can't be created, the display keeps whatever it showed before.
        if (auto filter = OversamplingManager<float>::createIirFilter (fs, 1, factor, c.cutOffNyquist, c.minimumPhaseOrder))
            kernelDisplay->setFilter (std::move (filter), rate, fs / 2.0);

        return;
    }

    // The manager's own design step: bandlimitFilterSize x factor taps (formed in 64 bits and
    // limited to the filter's maximum) at the oversampled rate, in a direct-form convolver.
    OversamplingFirFilter fir (false);
    OversamplingManager<float>::configureFir (fir, 1, fs, factor, c.cutOffNyquist, c.bandlimitFilterSize,
                                              processor.getBlockSize());

    // The kernel is copied into a new buffer because the convolver is a local object that is
    // destroyed when this method returns.
    if (auto* kernel = fir.engine->getKernel(); kernel != nullptr && kernel->getNumSamples() > 0)
        kernelDisplay->setKernel (std::make_unique<juce::AudioBuffer<float>> (*kernel), rate, fs / 2.0, true);
}

void OversamplingConfigurationComponent::notifyProcessor()
{
    notifyProcessor (processor);
}

void OversamplingConfigurationComponent::notifyProcessor (QXAudioProcessor& processorToPrepare)
{
    processorToPrepare.reprepareIfNeeded (true);

    // The change message is sent only when the processor also derives from
    // juce::ChangeBroadcaster.
    if (auto* broadcaster = dynamic_cast<juce::ChangeBroadcaster*> (&processorToPrepare))
        broadcaster->sendChangeMessage();
}

//==============================================================================
void OversamplingConfigurationComponent::resized()
{
    const int w = getWidth();
    layout.defaultHeight = 30;
    layout.defaultWidth = w - 20;

    // The factor labels and boxes get half the inner width each, (w - 40) / 2, so they sit side by
    // side; a width of 500 gives 230 px. The other children get w - 20.
    for (auto* c : { static_cast<juce::Component*> (onlineFactorLabel), static_cast<juce::Component*> (&onlineFactorBox),
                     static_cast<juce::Component*> (offlineFactorLabel), static_cast<juce::Component*> (&offlineFactorBox) })
        QLayout::setSize (*c, (w - 40) / 2, 30);

    QLayout::layoutChildren (layout, this);
}

void OversamplingConfigurationComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    updateStatus();
}

void OversamplingConfigurationComponent::appearsOnScreen()
{
    // Reuses the change callback so a component that appears after hidden updates shows the
    // current configuration.
    changeListenerCallback (&configuration);
}

void OversamplingConfigurationComponent::comboBoxChanged (juce::ComboBox* box)
{
    auto& c = configuration;
    const int id = box->getSelectedId();

    if (box == &onlineFactorBox)
    {
        c.setOversamplingFactor (id);
    }
    else if (box == &offlineFactorBox)
    {
        // Removing the offset turns id 10000 back into offline factor 0 ("same as online").
        c.setOfflineOversamplingFactor (id - offlineIdOffset);
    }
    else if (box == &filterTypeBox)
    {
        const bool minimumPhase = id == 2;

        // A change is broadcast only when the value really differs. The broadcast reaches this
        // component's own listener, which rebuilds the controls through updateStatus.
        if (minimumPhase != c.useMinimumPhase)
        {
            c.useMinimumPhase = minimumPhase;
            c.sendChangeMessage();
        }
    }
    else if (box == &kernelSizeBox)
    {
        if (id != c.bandlimitFilterSize)
        {
            c.bandlimitFilterSize = id;
            c.sendChangeMessage();
        }
    }
    else
    {
        // A box this component doesn't know about changes nothing and does not notify the
        // processor.
        return;
    }

    notifyProcessor();
}

void OversamplingConfigurationComponent::sliderValueChanged (juce::Slider*)
{
    // Each move records its time and restarts the wait, so a continuous drag is applied only after
    // it pauses.
    lastSliderMoveTime = juce::Time::getMillisecondCounter();
    startTimer (sliderApplyDelayMs);
}

void OversamplingConfigurationComponent::timerCallback()
{
    // The framework's timer may fire early after a restart, so wait on until the last move is
    // really sliderApplyDelayMs old.
    const auto sinceLastMove = (int) (juce::Time::getMillisecondCounter() - lastSliderMoveTime);

    if (sinceLastMove < sliderApplyDelayMs)
    {
        // Waits only for the rest of the delay. Example: if 120 ms have passed, the timer restarts
        // for sliderApplyDelayMs - 120.
        startTimer (sliderApplyDelayMs - sinceLastMove);
        return;
    }

    stopTimer();
    applySliders();
}

void OversamplingConfigurationComponent::applySliders()
{
    auto& c = configuration;
    const double cutOff = cutOffSlider.getValue() / 100.0;

    if (cutOff != c.cutOffNyquist)
    {
        c.cutOffNyquist = cutOff;
        c.sendChangeMessage();
    }

    // The order is limited to 1..50, a wider span than the slider's own range.
    const int order = juce::jlimit (1, 50, (int) orderSlider.getValue());

    if (order != c.minimumPhaseOrder)
    {
        c.minimumPhaseOrder = order;
        // Both sliders changing sends two change messages, and each one triggers a full
        // updateStatus.
        c.sendChangeMessage();
    }

    // The processor is notified even when neither value changed.
    notifyProcessor();
}

void OversamplingConfigurationComponent::buttonClicked (juce::Button* button)
{
    if (button != &resetButton)
        return;

    // The whole configuration is reloaded from its default values, and the processor is then
    // notified in the same way as after any other edit.
    configuration.readFromValueTree (configuration.defaultValues);
    notifyProcessor();
}
} // namespace QxLib
