/*
 * Implements the shared GUI state's behaviour: the band highlight with its delay timer, the
 * hand-off of the input box's result, and the knob menu handler. setHighlightedBand either commits
 * a band and broadcasts at once, or stores it as pending for timerCallback to commit.
 * InputReceiver is a component that only forwards the box's command message to handleInputResult,
 * which turns the typed text into a normalised host parameter value.
 */
#include "equalizer/gui/EqualizerGuiContext.h"

#include "equalizer/BandHostParameters.h"
#include "equalizer/BandParameterSlots.h"
#include "equalizer/EqualizerCore.h"
#include "processor/NumberText.h"

namespace QxLib::Equalizer::GUI
{
/** Receives the input box's result as a command message (the box posts to a component). */
class EqualizerGuiContext::InputReceiver : public juce::Component
{
public:
    explicit InputReceiver (EqualizerGuiContext& c) : context (c) {}

    void handleCommandMessage (int commandId) override { context.handleInputResult (commandId); }

private:
    EqualizerGuiContext& context;
};

EqualizerGuiContext::EqualizerGuiContext (Core* coreToUse)
    : core (coreToUse),
      inputReceiver (std::make_unique<InputReceiver> (*this))
{
}

EqualizerGuiContext::~EqualizerGuiContext()
{
    // Stops a pending highlight so that no timer callback arrives after this point.
    stopTimer();
}

juce::Component* EqualizerGuiContext::getInputTarget() const noexcept
{
    return inputReceiver.get();
}

void EqualizerGuiContext::setHighlightedBand (int band, bool immediately)
{
    // Covers a strip's exit followed at once by re-entry through one of its children: the delayed
    // clear is dropped.
    if (band == highlightedBand)
    {
        stopTimer();
        return;
    }

    if (immediately || ! delayedHighlighting)
    {
        highlightedBand = band;
        highlightChangeBroadcaster.sendChangeMessage();
        stopTimer();
        return;
    }

    // Repeating the pending request leaves a running timer alone, so the 1000 ms count from the
    // first request, not the latest.
    if (band == pendingHighlightBand)
    {
        if (! isTimerRunning())
            startTimer (highlightDelayMs);

        return;
    }

    // With nothing highlighted there is nothing to keep, so even a delayed request takes effect at
    // once.
    if (highlightedBand == -1)
    {
        highlightedBand = band;
        stopTimer();
        highlightChangeBroadcaster.sendChangeMessage();
        return;
    }

    pendingHighlightBand = band;
    startTimer (highlightDelayMs);
}

void EqualizerGuiContext::timerCallback()
{
    stopTimer();

    if (pendingHighlightBand != highlightedBand)
    {
        highlightedBand = pendingHighlightBand;
        highlightChangeBroadcaster.sendChangeMessage();
    }
}

void EqualizerGuiContext::handleInputResult (int result)
{
    if (result != inputResultId || core == nullptr)
        return;

    const auto* number = inputProperties.getVarPointer ("parameterNumber");

    if (number == nullptr)
        return;

    const int index = (int) *number;

    if (index <= 0)
        return;

    auto* parameter = getHostParameter (core, index);

    // Only the bands' parameters convert typed values; any other would be set to 0.
    if (parameter == nullptr || core->getSlotOfParameter (index) < 0)
        return;

    const auto text = inputBox.getEditor().getText();
    auto value = (float) NumberText::toDouble (text);

    // Any 'k' anywhere in the text multiplies by 1000, not only a trailing one.
    if (text.containsChar ('k'))
        value *= 1000.0f;

    setHostParameterNotifying (core, parameter, core->convertToNormalised (index, value));
}

void onBandContextMenuResult (int result, Core* core, int band, juce::ChangeBroadcaster* channelOptionsBroadcaster)
{
    if (result >= 1 && result <= 12)
    {
        // Channel mode m is stored as m × 2^-14: result 3 gives mode 2, and 2/16384 ≈ 0.000122.
        const float value = juce::jlimit (0.0f, 1.0f, (float) (result - 1) * std::pow (2.0f, -14.0f));
        setHostParameterNotifying (core, getBandHostParameter (core, band, slotChannelMode), value);
    }
    else if (result == 40)
    {
        if (channelOptionsBroadcaster != nullptr)
            channelOptionsBroadcaster->sendChangeMessage();
    }
    else if (result == 50)
    {
        if (auto* parameter = getBandHostParameter (core, band, slotBypass))
            setHostParameterNotifying (core, parameter, parameter->getValue() < 0.5f ? 1.0f : 0.0f);
    }
}
} // namespace QxLib::Equalizer::GUI
