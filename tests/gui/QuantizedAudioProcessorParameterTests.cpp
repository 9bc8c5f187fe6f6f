// A host parameter of named steps: step count, texts both ways, default values, and its change
// messages (only on a real change, also when the host sets it from another thread).
#include <gtest/gtest.h>

#include "gui/QuantizedAudioProcessorParameter.h"
#include "support/MessageLoop.h"

#include <thread>

using QxLib::QuantizedAudioProcessorParameter;

namespace
{
const juce::StringArray offLowHigh { "Off", "Low", "High" };

struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override
    {
        ++count;
        onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
    }

    int count = 0;
    bool onMessageThread = false;
};
} // namespace

TEST (QuantizedAudioProcessorParameter, StepsAndTexts)
{
    QuantizedAudioProcessorParameter parameter ("Quality", offLowHigh, 0);

    EXPECT_EQ (parameter.getNumSteps(), 3);
    EXPECT_EQ (parameter.getName (2), "Quality"); // whatever the maximum length
    EXPECT_EQ (parameter.getLabel(), "");

    const std::pair<float, const char*> texts[] = {
        { 0.0f, "Off" }, { 0.33f, "Off" }, { 0.34f, "Low" }, { 0.5f, "Low" }, { 0.67f, "High" }, { 1.0f, "High" },
        { -0.5f, "Off" }, { 1.5f, "High" }, // out of range: the nearest step
    };

    for (const auto& [value, text] : texts)
        EXPECT_EQ (parameter.getText (value, 100), text) << value;

    const std::pair<const char*, float> values[] = {
        { "Hi", 1.0f },   // found in the last step
        { "o", 0.5f },    // case-sensitive: "Off" has no "o", "Low" has
        { "O", 0.0f },
        { "Off", 0.0f },
        { "Low", 0.5f },
        { "", 0.0f },
        { "Medium", 0.0f }, // no match
    };

    for (const auto& [text, value] : values)
        EXPECT_EQ (parameter.getValueForText (text), value) << text;

    // Without steps every text is empty.
    QuantizedAudioProcessorParameter none ("None", {}, 0);
    EXPECT_EQ (none.getNumSteps(), 0);
    EXPECT_EQ (none.getText (0.5f, 100), "");
    EXPECT_EQ (none.getValueForText ("x"), 0.0f);
}

TEST (QuantizedAudioProcessorParameter, DefaultValueIsTheMiddleOfTheDefaultStep)
{
    struct Case { juce::StringArray steps; int defaultIndex; float value; };
    const Case cases[] = {
        { offLowHigh, 1, 0.5f },
        { offLowHigh, 0, 0.0f },
        { offLowHigh, 2, 1.0f },
        { offLowHigh, -1, 0.0f },
        { offLowHigh, 7, 1.0f },
        { { "a", "b", "c", "d" }, 1, 0.375f },
        { { "a", "b", "c", "d" }, 2, 0.625f },
        { { "a" }, 0, 0.0f },
    };

    for (const auto& c : cases)
    {
        QuantizedAudioProcessorParameter parameter ("p", c.steps, c.defaultIndex);
        EXPECT_EQ (parameter.getDefaultValue(), c.value) << c.steps.size() << " steps, default " << c.defaultIndex;
        EXPECT_EQ (parameter.getValue(), c.value); // the parameter starts at its default
    }

    // The default step's text is the one the value shows.
    QuantizedAudioProcessorParameter parameter ("p", { "a", "b", "c", "d" }, 2);
    EXPECT_EQ (parameter.getText (parameter.getDefaultValue(), 10), "c");
}

TEST (QuantizedAudioProcessorParameter, ChangeMessageOnlyWhenTheValueChanges)
{
    QuantizedAudioProcessorParameter parameter ("Quality", offLowHigh, 1);
    ChangeCounter counter;
    parameter.addChangeListener (&counter);

    parameter.setValue (0.5f); // unchanged
    parameter.dispatchPendingMessages();
    EXPECT_EQ (counter.count, 0);

    parameter.setValue (1.0f);
    EXPECT_EQ (parameter.getValue(), 1.0f);
    parameter.dispatchPendingMessages();
    EXPECT_EQ (counter.count, 1);

    // A host setting the value from its audio thread: the value is there at once, the message
    // arrives on the message thread.
    std::thread host ([&] { parameter.setValue (0.0f); });
    host.join();
    EXPECT_EQ (parameter.getValue(), 0.0f);
    EXPECT_TRUE (PelmoraTest::runMessageLoopUntil ([&] { return counter.count == 2; }));
    EXPECT_TRUE (counter.onMessageThread);

    parameter.removeChangeListener (&counter);
}
