// Parameter links: which parameter follows and by how much, the remembered values, the host
// notification (gesture, value, gesture end after the quiet time), mode texts and mode changes.
#include <gtest/gtest.h>

#include "extras/AudioProcessorParameterLink.h"
#include "extras/LinkTestProcessor.h"
#include "support/MessageLoop.h"

#include <cmath>
#include <limits>

using namespace PelmoraTest;
using Link = QxLib::AudioProcessorParameterLink;

namespace
{
/** Counts the ticks of a timer with the period of the processor's gesture ticks (100 ms), from
    its construction on. */
struct GestureTicks : juce::Timer
{
    GestureTicks() { startTimer (100); }
    ~GestureTicks() override { stopTimer(); }
    void timerCallback() override { ++ticks; }
    int ticks = 0;
};

constexpr float untouched = std::numeric_limits<float>::quiet_NaN();

struct LinkTest : ::testing::Test
{
    LinkTestProcessor processor;
    Link link { processor, *processor.first, *processor.second };

    /** Puts both parameters at the values and remembers them. */
    void startFrom (float first, float second)
    {
        processor.first->setValue (first);
        processor.second->setValue (second);
        link.rememberCurrentValues();
    }

    float firstValue() const { return processor.first->getValue(); }
    float secondValue() const { return processor.second->getValue(); }
};

struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};
} // namespace

TEST_F (LinkTest, StartsUnlinkedWithBothModesOfferedAndTheCurrentValuesRemembered)
{
    LinkTestProcessor other;
    other.first->setValue (0.25f);
    other.second->setValue (0.75f);
    Link fresh (other, *other.first, *other.second);

    EXPECT_EQ (fresh.linkMode, Link::noLink);
    EXPECT_TRUE (fresh.offersLinkMode);
    EXPECT_TRUE (fresh.offersInverseMode);
    EXPECT_EQ (fresh.firstRememberedValue, 0.25f);
    EXPECT_EQ (fresh.secondRememberedValue, 0.75f);
}

TEST_F (LinkTest, ExactlyOneMovedParameterIsFollowedByTheSameOrTheOppositeStep)
{
    struct Case
    {
        const char* name;
        int mode;
        float rememberedFirst, rememberedSecond;
        float movedFirst, movedSecond; // untouched: not moved before the call
        float expectedFirst, expectedSecond;
    };

    const Case cases[] = {
        { "linked, second moved, first clamped at 1", 2, 0.9f, 0.3f, untouched, 0.5f, 1.0f, 0.5f },
        { "linked, first moved", 2, 0.2f, 0.6f, 0.3f, untouched, 0.3f, 0.7f },
        { "linked, first moved down, second clamped at 0", 2, 0.5f, 0.1f, 0.2f, untouched, 0.2f, 0.0f },
        { "inverse, first moved up", 3, 0.5f, 0.5f, 0.7f, untouched, 0.7f, 0.3f },
        { "inverse, second moved up", 3, 0.4f, 0.5f, untouched, 0.8f, 0.1f, 0.8f },
        { "inverse, second moved, first clamped at 0", 3, 0.1f, 0.5f, untouched, 0.8f, 0.0f, 0.8f },
        { "inverse, first moved down, second clamped at 1", 3, 0.5f, 0.9f, 0.2f, untouched, 0.2f, 1.0f },
        { "linked, both moved: nothing follows", 2, 0.5f, 0.5f, 0.6f, 0.1f, 0.6f, 0.1f },
        { "inverse, both moved: nothing follows", 3, 0.5f, 0.5f, 0.6f, 0.1f, 0.6f, 0.1f },
        { "linked, nothing moved", 2, 0.4f, 0.6f, untouched, untouched, 0.4f, 0.6f },
        { "no link, second moved", 1, 0.4f, 0.6f, untouched, 0.9f, 0.4f, 0.9f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        link.linkMode = c.mode;
        startFrom (c.rememberedFirst, c.rememberedSecond);

        if (! std::isnan (c.movedFirst))
            processor.first->setValue (c.movedFirst);
        if (! std::isnan (c.movedSecond))
            processor.second->setValue (c.movedSecond);

        link.followLinkedParameter();

        EXPECT_NEAR (firstValue(), c.expectedFirst, 1.0e-6f);
        EXPECT_NEAR (secondValue(), c.expectedSecond, 1.0e-6f);
        EXPECT_EQ (link.firstRememberedValue, firstValue()) << "the values after the call are remembered";
        EXPECT_EQ (link.secondRememberedValue, secondValue());
    }
}

TEST_F (LinkTest, MovementsMadeWithoutALinkAreNotReplayedWhenLinkingLater)
{
    startFrom (0.5f, 0.3f);
    processor.second->setValue (0.5f);
    link.followLinkedParameter();
    EXPECT_EQ (firstValue(), 0.5f) << "no link: nothing follows";

    link.setLinkMode (Link::proportionalLink);
    link.followLinkedParameter();
    EXPECT_EQ (firstValue(), 0.5f) << "the earlier movement was already remembered";

    processor.second->setValue (0.6f);
    link.followLinkedParameter();
    EXPECT_NEAR (firstValue(), 0.6f, 1.0e-6f) << "later movements are followed";
}

TEST_F (LinkTest, RememberedValuesWrittenByTheOwnerAreTheBaseOfTheNextStep)
{
    // The equalizer overwrites both remembered values at the start of a drag.
    startFrom (0.5f, 0.5f);
    link.linkMode = Link::proportionalLink;
    link.firstRememberedValue = 0.5f;
    link.secondRememberedValue = 0.4f;

    link.followLinkedParameter(); // the second "moved" from 0.4 to 0.5
    EXPECT_NEAR (firstValue(), 0.6f, 1.0e-6f);
}

TEST_F (LinkTest, AListenerThatFollowsAgainCausesNoFeedback)
{
    // A control that answers every change of the second parameter by calling the link again, as
    // a control that re-reads and re-applies its value would.
    struct EchoingControl : juce::AudioProcessorParameter::Listener
    {
        Link& link;
        int calls = 0;
        explicit EchoingControl (Link& l) : link (l) {}

        void parameterValueChanged (int, float) override
        {
            if (++calls < 100)
                link.followLinkedParameter();
        }

        void parameterGestureChanged (int, bool) override {}
    } echo (link);

    link.linkMode = Link::proportionalLink;
    startFrom (0.5f, 0.5f);
    processor.second->addListener (&echo);
    processor.first->addListener (&echo);

    processor.first->setValue (0.6f);
    link.followLinkedParameter();

    processor.first->removeListener (&echo);
    processor.second->removeListener (&echo);

    EXPECT_EQ (echo.calls, 1) << "the followed value is set once and the echo moves nothing";
    EXPECT_NEAR (firstValue(), 0.6f, 1.0e-6f);
    EXPECT_NEAR (secondValue(), 0.6f, 1.0e-6f);
    EXPECT_EQ (link.firstRememberedValue, firstValue());
    EXPECT_EQ (link.secondRememberedValue, secondValue());
}

TEST_F (LinkTest, TheHostHearsTheGestureTheValueAndTheGestureEndAfterTheQuietTime)
{
    HostRecorder host;
    processor.addListener (&host);
    link.linkMode = Link::proportionalLink;
    startFrom (0.5f, 0.5f);

    processor.first->setValue (0.6f);
    link.followLinkedParameter();

    ASSERT_EQ (host.events, (std::vector<std::string> { "begin 1", "change 1" }))
        << "only the follower is touched, gesture first";
    EXPECT_NEAR (secondValue(), 0.6f, 1.0e-6f);

    // A second step half-way through the quiet time keeps the gesture open: five ticks of a timer
    // of the gesture's tick (100 ms) started with the touch. Timers of one period tick along with
    // each other, at most one tick apart, however late a busy machine runs them.
    GestureTicks sinceFirstTouch;
    ASSERT_TRUE (runMessageLoopUntil ([&] { return sinceFirstTouch.ticks >= 5; }));
    EXPECT_FALSE (host.heard ("end 1"));
    processor.first->setValue (0.7f);
    link.followLinkedParameter();
    const auto lastTouch = juce::Time::getMillisecondCounter();
    GestureTicks sinceLastTouch;

    // The gesture ends a second (ten ticks) after the last touch: not before, nor ticks later.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return host.heard ("end 1"); }));
    const auto quiet = juce::Time::getMillisecondCounter() - lastTouch;
    EXPECT_GE (quiet, 850u) << "the gesture ends about a second after the last touch";
    EXPECT_LE (sinceLastTouch.ticks, 12);
    EXPECT_EQ (host.events, (std::vector<std::string> { "begin 1", "change 1", "change 1", "end 1" }));

    processor.removeListener (&host);
}

TEST (LinkHostNotification, AParameterOutsideTheProcessorIsSetAndToldButOpensNoGesture)
{
    LinkTestProcessor processor;
    juce::AudioParameterFloat looseParameter (juce::ParameterID { "loose", 1 }, "Loose", LinkTestProcessor::continuous(), 0.5f);
    juce::AudioProcessorParameter& loose = looseParameter;
    ASSERT_EQ (loose.getParameterIndex(), -1);

    struct ValueListener : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float newValue) override { values.push_back (newValue); }
        void parameterGestureChanged (int, bool) override { ++gestures; }
        std::vector<float> values;
        int gestures = 0;
    } listener;

    HostRecorder host;
    processor.addListener (&host);
    loose.addListener (&listener);

    Link link (processor, *processor.first, loose);
    link.setLinkMode (Link::inverseLink);
    processor.first->setValue (0.75f);
    link.followLinkedParameter();

    EXPECT_EQ (loose.getValue(), 0.25f);
    EXPECT_EQ (listener.values, std::vector<float> { 0.25f });
    EXPECT_EQ (listener.gestures, 0);
    ASSERT_TRUE (deliverPendingMessages());
    EXPECT_TRUE (host.events.empty()) << "nothing of the processor's own parameters was touched";

    loose.removeListener (&listener);
    processor.removeListener (&host);
}

TEST_F (LinkTest, ModeTextsAndSymbols)
{
    const struct
    {
        int mode;
        const char* name;
        const char* symbol;
    } cases[] = {
        { 0, "", "" },
        { 1, "No Link", "N" },
        { 2, "Gain/Quality link", "P" },
        { 3, "Gain/Quality inversely proportional", "I" },
        { 4, "", "" },
        { -1, "", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mode);
        EXPECT_EQ (link.getLinkModeName (c.mode), c.name);
        EXPECT_EQ (Link::getLinkModeSymbol (c.mode), c.symbol);
    }
}

TEST (LinkTexts, LongParameterNamesAreCutToTwentyCharacters)
{
    LinkTestProcessor processor ("ABCDEFGHIJKLMNOPQRSTUVWXY", "Q");
    Link link (processor, *processor.first, *processor.second);

    EXPECT_EQ (link.getLinkModeName (2), "ABCDEFGHIJKLMNOPQRST/Q link");
    EXPECT_EQ (link.getLinkModeName (3), "ABCDEFGHIJKLMNOPQRST/Q inversely proportional");
}

TEST_F (LinkTest, OnlyAnEffectiveModeChangeSendsAChangeMessageAndNoParameterMoves)
{
    ChangeCounter counter;
    link.addChangeListener (&counter);
    startFrom (0.2f, 0.8f);

    const struct
    {
        int request, expectedMode, expectedMessages;
    } steps[] = {
        { 1, 1, 0 }, // the current mode
        { 0, 1, 0 },
        { 4, 1, 0 },
        { 2, 2, 1 },
        { 2, 2, 1 },
        { 3, 3, 2 },
        { 1, 1, 3 },
    };

    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.request);
        link.setLinkMode (s.request);
        link.dispatchPendingMessages();
        EXPECT_EQ (link.linkMode, s.expectedMode);
        EXPECT_EQ (counter.count, s.expectedMessages);
    }

    EXPECT_EQ (firstValue(), 0.2f);
    EXPECT_EQ (secondValue(), 0.8f);
    link.removeChangeListener (&counter);
}
