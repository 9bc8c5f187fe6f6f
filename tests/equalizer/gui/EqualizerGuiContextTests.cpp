#include "equalizer/BandParameterSlots.h"
#include "equalizer/FIRKernel.h"
#include "equalizer/gui/EqualizerGuiContext.h"

#include "../../support/Display.h"
#include "../../support/MessageLoop.h"
#include "../EqualizerOwner.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace PelmoraTest;
using QxLib::Equalizer::GUI::EqualizerGuiContext;

namespace
{
/** Counts the change messages of a broadcaster once the message loop has delivered them. */
struct ChangeCounter : juce::ChangeListener
{
    explicit ChangeCounter (juce::ChangeBroadcaster& b) : broadcaster (b) { broadcaster.addChangeListener (this); }
    ~ChangeCounter() override { broadcaster.removeChangeListener (this); }
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }

    juce::ChangeBroadcaster& broadcaster;
    int count = 0;
};

/** Band 2 highlighted, no change pending, no change message outstanding. */
void highlightTwo (EqualizerGuiContext& context)
{
    context.setHighlightedBand (2, true);
    ASSERT_TRUE (deliverPendingMessages());
}

/** Every host parameter's value, to show that nothing was written. */
juce::Array<float> allValues (EqualizerOwner& owner)
{
    juce::Array<float> values;

    for (auto* p : owner.getParameters())
        values.add (p->getValue());

    return values;
}
} // namespace

//==================================================================================================
TEST (EqualizerGuiContext, StartsWithNothingHighlightedOrSelected)
{
    EqualizerGuiContext context;
    EXPECT_EQ (context.highlightedBand, -1);
    EXPECT_EQ (context.selectedBand, -1);
    EXPECT_EQ (context.overlayTopOffset, 0);
    EXPECT_TRUE (context.delayedHighlighting);
    EXPECT_TRUE (context.sliderDragIdle);
    EXPECT_EQ (context.readoutFrequency, -1.0f);
    EXPECT_EQ (context.readoutGain, -10000.0f);
    EXPECT_EQ (context.core, nullptr);
    EXPECT_EQ (context.spectrumDisplay, nullptr);
    EXPECT_FALSE (context.isTimerRunning());
}

TEST (EqualizerGuiContext, DelayedHighlightWhenNothingIsHighlightedIsImmediate)
{
    EqualizerGuiContext context;
    ChangeCounter changes (context.highlightChangeBroadcaster);

    context.setHighlightedBand (2, false);
    EXPECT_EQ (context.highlightedBand, 2);
    EXPECT_FALSE (context.isTimerRunning());
    ASSERT_TRUE (deliverPendingMessages());
    EXPECT_EQ (changes.count, 1);

    context.setHighlightedBand (2, false);
    ASSERT_TRUE (deliverPendingMessages());
    EXPECT_EQ (changes.count, 1) << "asking for the highlighted band changes nothing";
}

TEST (EqualizerGuiContext, DelayedChangeWaitsForTheTimerAndReturningCancelsIt)
{
    EqualizerGuiContext context;
    highlightTwo (context);
    ChangeCounter changes (context.highlightChangeBroadcaster);

    // Pending change: band 5 only when the timer fires (never before its delay), with one change
    // message.
    const auto start = juce::Time::getMillisecondCounterHiRes();
    context.setHighlightedBand (5, false);
    EXPECT_EQ (context.highlightedBand, 2);
    EXPECT_EQ (context.pendingHighlightBand, 5);
    EXPECT_TRUE (context.isTimerRunning());
    ASSERT_TRUE (runMessageLoopUntil ([&] { return context.highlightedBand == 5; }));
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - start, 900.0);
    EXPECT_FALSE (context.isTimerRunning());
    ASSERT_TRUE (deliverPendingMessages());
    EXPECT_EQ (changes.count, 1);

    // Returning to the highlighted band within the delay cancels the change: nothing comes when
    // the delay would have ended.
    context.setHighlightedBand (7, false);
    EXPECT_TRUE (context.isTimerRunning());
    ASSERT_TRUE (deliverPendingMessages());
    context.setHighlightedBand (5, false);
    EXPECT_FALSE (context.isTimerRunning());
    ASSERT_TRUE (runMessageLoopPastTimersOf (EqualizerGuiContext::highlightDelayMs));
    EXPECT_EQ (context.highlightedBand, 5);
    EXPECT_EQ (changes.count, 1);
}

TEST (EqualizerGuiContext, RepeatedRequestDoesNotRestartTheDelay)
{
    EqualizerGuiContext context;
    highlightTwo (context);

    // A mark made with the first request falls due just after its delay. Asked again while the
    // change is pending, the context keeps that delay: the highlight comes before the mark. A
    // restarted delay would fall due after it.
    context.setHighlightedBand (5, false);
    const TimerMark firstDelay (EqualizerGuiContext::highlightDelayMs);
    ASSERT_TRUE (runMessageLoopPastTimersOf (600));
    context.setHighlightedBand (5, false);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return firstDelay.hasCalledBack(); }));
    EXPECT_EQ (context.highlightedBand, 5) << "the delay was restarted by the repeated request";
}

TEST (EqualizerGuiContext, ImmediateRequestWinsOverAPendingOne)
{
    EqualizerGuiContext context;
    highlightTwo (context);
    ChangeCounter changes (context.highlightChangeBroadcaster);

    context.setHighlightedBand (5, false);
    ASSERT_TRUE (context.isTimerRunning());
    context.setHighlightedBand (7, true);
    EXPECT_EQ (context.highlightedBand, 7);
    EXPECT_FALSE (context.isTimerRunning());
    ASSERT_TRUE (runMessageLoopPastTimersOf (EqualizerGuiContext::highlightDelayMs));
    EXPECT_EQ (context.highlightedBand, 7);
    EXPECT_EQ (changes.count, 1);

    // Without delayed highlighting every request is immediate.
    context.delayedHighlighting = false;
    context.setHighlightedBand (3, false);
    EXPECT_EQ (context.highlightedBand, 3);
    context.setHighlightedBand (-1, false);
    EXPECT_EQ (context.highlightedBand, -1);
    EXPECT_FALSE (context.isTimerRunning());
}

//==================================================================================================
TEST (EqualizerGuiContext, BandMenuResultsWriteChannelModeAndBypassOrAskForChannelOptions)
{
    EqualizerOwner owner (3);
    auto* core = owner.core.get();
    juce::ChangeBroadcaster channelOptions;
    ChangeCounter asks (channelOptions);

    const auto before = allValues (owner);

    for (int ignored : { 0, 13, 39, 41, 49, 51, -1 })
        QxLib::Equalizer::GUI::onBandContextMenuResult (ignored, core, 1, &channelOptions);

    QxLib::Equalizer::GUI::onBandContextMenuResult (3, core, 3, &channelOptions); // no band 3
    QxLib::Equalizer::GUI::onBandContextMenuResult (50, nullptr, 1, &channelOptions);
    EXPECT_EQ (allValues (owner), before);

    QxLib::Equalizer::GUI::onBandContextMenuResult (3, core, 1, &channelOptions);
    EXPECT_EQ (owner.bandParameter (1, 14)->getValue(), 2.0f / 16384.0f);
    EXPECT_EQ (core->getBandChannelMode (1), 2) << "the owner applies the host value: mode \"Side\"";
    QxLib::Equalizer::GUI::onBandContextMenuResult (12, core, 1, &channelOptions);
    EXPECT_EQ (owner.bandParameter (1, 14)->getValue(), 11.0f / 16384.0f);
    QxLib::Equalizer::GUI::onBandContextMenuResult (1, core, 1, &channelOptions);
    EXPECT_EQ (owner.bandParameter (1, 14)->getValue(), 0.0f);

    QxLib::Equalizer::GUI::onBandContextMenuResult (50, core, 1, &channelOptions);
    EXPECT_EQ (owner.bandParameter (1, 15)->getValue(), 1.0f);
    EXPECT_TRUE (core->isBandBypassed (1));
    QxLib::Equalizer::GUI::onBandContextMenuResult (50, core, 1, &channelOptions);
    EXPECT_EQ (owner.bandParameter (1, 15)->getValue(), 0.0f);
    EXPECT_FALSE (core->isBandBypassed (1));
    EXPECT_EQ (owner.bandParameter (0, 15)->getValue(), 0.0f) << "only the menu's band";

    ASSERT_TRUE (deliverPendingMessages());
    EXPECT_EQ (asks.count, 0);
    QxLib::Equalizer::GUI::onBandContextMenuResult (40, core, 1, &channelOptions);
    ASSERT_TRUE (deliverPendingMessages());
    EXPECT_EQ (asks.count, 1);
    QxLib::Equalizer::GUI::onBandContextMenuResult (40, core, 1, nullptr);
}

//==================================================================================================
TEST (EqualizerGuiContext, TypedValuesReachTheNamedHostParameter)
{
    EqualizerOwner owner (2);
    auto* core = owner.core.get();
    EqualizerGuiContext context (core);
    const int frequency = core->getParameterIndex (1, 1), gain = core->getParameterIndex (1, 3);

    struct Case
    {
        const char* text;
        int parameter;
        float expected;
    };

    const Case cases[] = {
        { "1.5k", frequency, QxLib::Equalizer::frequencyToNormalised (1500.0) },
        { "250", frequency, QxLib::Equalizer::frequencyToNormalised (250.0) },
        { "2 kHz", frequency, QxLib::Equalizer::frequencyToNormalised (2000.0) },
        { "k", frequency, 0.0f },
        { "1e9999999999", frequency, 0.0f }, // an exponent no float can hold reads as no number
        { "-2e12345678901", gain, QxLib::Equalizer::gainToNormalised (0.0) },
        { "-6.5", gain, QxLib::Equalizer::gainToNormalised (-6.5) },
    };

    for (const auto& c : cases)
    {
        owner.bandParameter (1, 1)->setValueNotifyingHost (0.5f);
        owner.bandParameter (1, 3)->setValueNotifyingHost (0.5f);
        context.inputProperties.set ("parameterNumber", c.parameter);
        context.inputBox.getEditor().setText (c.text);
        context.handleInputResult (EqualizerGuiContext::inputResultId);
        EXPECT_FLOAT_EQ (owner.getParameters()[c.parameter]->getValue(), c.expected) << c.text;

        if (juce::String (c.text) == "k")
        {
            EXPECT_NEAR (core->getBand (1)->getFrequency(), 10.0, 1e-6) << "0 Hz: the lowest frequency";
        }
    }
}

TEST (EqualizerGuiContext, TypedValueWithoutAUsableParameterNumberChangesNothing)
{
    EqualizerOwner owner (2);
    EqualizerGuiContext context (owner.core.get());
    context.inputBox.getEditor().setText ("1.5k");

    const auto before = allValues (owner);

    context.handleInputResult (EqualizerGuiContext::inputResultId); // no "parameterNumber"

    const int frequency = owner.core->getParameterIndex (0, 1);
    const juce::var numbers[] = { 0, -3, owner.getParameters().size(), 100000, 1 /* the owner's own parameter */ };

    for (const auto& number : numbers)
    {
        context.inputProperties.set ("parameterNumber", number);
        context.handleInputResult (EqualizerGuiContext::inputResultId);
    }

    context.inputProperties.set ("parameterNumber", frequency);

    for (int result : { -1, 0, 1, 999, 1001 })
        context.handleInputResult (result);

    EqualizerGuiContext withoutCore;
    withoutCore.inputProperties.set ("parameterNumber", frequency);
    withoutCore.inputBox.getEditor().setText ("1.5k");
    withoutCore.handleInputResult (EqualizerGuiContext::inputResultId);

    EXPECT_EQ (allValues (owner), before);
}

TEST (EqualizerGuiContext, InputBoxDoneButtonAppliesTheTypedValue)
{
    PELMORA_REQUIRE_DISPLAY();

    EqualizerOwner owner (1);
    EqualizerGuiContext context (owner.core.get());
    const int frequency = owner.core->getParameterIndex (0, 1);

    juce::Component anchor;
    anchor.setBounds (100, 100, 200, 100);
    anchor.addToDesktop (0);

    context.inputProperties.set ("parameterNumber", frequency);
    context.inputBox.show ("Enter Frequency", "1000", &anchor, context.getInputTarget(), EqualizerGuiContext::inputResultId);
    context.inputBox.getEditor().setText ("1.5k");
    context.inputBox.textEditorReturnKeyPressed (context.inputBox.getEditor());

    ASSERT_TRUE (runMessageLoopUntil ([&] { return std::abs (owner.core->getBand (0)->getFrequency() - 1500.0) < 0.5; }));
    EXPECT_FLOAT_EQ (owner.bandParameter (0, 1)->getValue(), QxLib::Equalizer::frequencyToNormalised (1500.0));

    // Cancel posts -1: nothing changes.
    context.inputBox.show ("Enter Frequency", "1.5k", &anchor, context.getInputTarget(), EqualizerGuiContext::inputResultId);
    context.inputBox.getEditor().setText ("300");
    context.inputBox.textEditorEscapeKeyPressed (context.inputBox.getEditor());
    ASSERT_TRUE (deliverPendingMessages());
    EXPECT_FLOAT_EQ (owner.bandParameter (0, 1)->getValue(), QxLib::Equalizer::frequencyToNormalised (1500.0));
}
