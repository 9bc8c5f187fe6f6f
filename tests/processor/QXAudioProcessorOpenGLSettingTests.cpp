/*
 * Tests how the processor reads and stores its OpenGL switch and how it collects graphics error
 * messages, using the settings and properties objects of EditorSettingsFixture. Change
 * notifications arrive asynchronously, so each test pumps the message queue with
 * deliverPendingMessages or runMessageLoopUntil before it reads a listener's count. Processors
 * built without a properties object must still answer and accept calls, but they store and
 * announce nothing.
 */
#include <gtest/gtest.h>

#include "support/EditorTestProcessor.h"
#include "support/MessageLoop.h"
#include "support/TimeLimits.h"

using namespace PelmoraTest;

namespace
{
// Counts change callbacks. The count only moves once pending messages are delivered, because
// change broadcasts are asynchronous.
struct ChangeCount : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

using OpenGLSetting = EditorSettingsFixture;
} // namespace

TEST_F (OpenGLSetting, IsReadFromTheSettingsWithTheProductsDefault)
{
    struct Case
    {
        bool withProperties;
        const char* stored; // nullptr: no key
        bool productDefault, enabled;
    };

    // Without a properties object the result is false whatever the default is. With one, a missing
    // key falls back to openGLByDefault, and a stored "1" or "0" overrides that default in either
    // direction.
    const Case cases[] = {
        { false, nullptr, true, false },   // no settings file: never
        { true, nullptr, false, false },
        { true, nullptr, true, true },
        { true, "1", false, true },
        { true, "0", true, false },
    };

    for (const auto& c : cases)
    {
        // Cleared for every case so that a key written by an earlier case cannot leak into the
        // next one.
        settings().clear();
        if (c.stored != nullptr)
            settings().setValue ("OpenGLEnabled", c.stored);

        EditorTestProcessor processor (c.withProperties ? properties.get() : nullptr);
        processor.openGLByDefault = c.productDefault;
        EXPECT_EQ (processor.isOpenGLEnabled(), c.enabled) << c.withProperties << " " << (c.stored ? c.stored : "-") << " " << c.productDefault;
    }
}

TEST_F (OpenGLSetting, ChangingItSavesAtOnceAndTellsTheBroadcasterOnlyOnAChange)
{
    EditorTestProcessor processor (properties.get());
    ChangeCount listener;
    processor.getOpenGLSettingBroadcaster().addChangeListener (&listener);

    EXPECT_TRUE (processor.setOpenGLEnabled (true));
    // onDisk reads the file itself, so this checks that the value was written at once and not left
    // to the settings file's save timer.
    EXPECT_EQ (onDisk ("OpenGLEnabled"), "1") << "saved without waiting for the file's timer";
    EXPECT_TRUE (deliverPendingMessages());
    EXPECT_EQ (listener.count, 1);

    EXPECT_TRUE (processor.setOpenGLEnabled (true));
    EXPECT_TRUE (deliverPendingMessages());
    // Storing the value that is already there returns true but sends no change message.
    EXPECT_EQ (listener.count, 1) << "the value was already stored";

    EXPECT_TRUE (processor.setOpenGLEnabled (false));
    EXPECT_EQ (onDisk ("OpenGLEnabled"), "0");
    EXPECT_TRUE (deliverPendingMessages());
    EXPECT_EQ (listener.count, 2);

    // A processor with no properties object returns false and broadcasts nothing, so the count
    // stays at 2.
    EditorTestProcessor withoutSettings;
    withoutSettings.getOpenGLSettingBroadcaster().addChangeListener (&listener);
    EXPECT_FALSE (withoutSettings.setOpenGLEnabled (true));
    EXPECT_TRUE (deliverPendingMessages());
    EXPECT_EQ (listener.count, 2);

    withoutSettings.getOpenGLSettingBroadcaster().removeChangeListener (&listener);
    processor.getOpenGLSettingBroadcaster().removeChangeListener (&listener);
}

TEST_F (OpenGLSetting, CleanStartMarkIsSavedWithTheFilesNormalDelay)
{
    EditorTestProcessor processor (properties.get());
    settings().setValue ("openGLErrorIndicatorFlag", juce::var());
    settings().saveIfNeeded();

    // Unlike setOpenGLEnabled, this flag is visible in memory at once but reaches the file only
    // when the message loop runs the settings file's delayed save.
    processor.markOpenGLStartedCleanly();
    EXPECT_TRUE (settings().getBoolValue ("openGLErrorIndicatorFlag", false));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return onDisk ("openGLErrorIndicatorFlag") == "1"; }));

    EditorTestProcessor withoutSettings;
    withoutSettings.markOpenGLStartedCleanly(); // nothing to write, nothing to fail
}

TEST (QXAudioProcessorGraphicsMessages, ErrorMessagesAreAppendedAndBroadcast)
{
    EditorTestProcessor processor;
    ChangeCount listener;
    processor.getGraphicsMessageBroadcaster().addChangeListener (&listener);

    processor.addErrorMessage ("GL Error:first");
    processor.addErrorMessage ("Necessary GL extensions could not be loaded");

    EXPECT_EQ (processor.getGraphicsMessages(),
               juce::StringArray ({ "GL Error:first", "Necessary GL extensions could not be loaded" }));
    EXPECT_TRUE (processor.getMessagesForUser().isEmpty()) << "graphics problems are not user messages";
    EXPECT_TRUE (runMessageLoopUntil ([&] { return listener.count > 0; }));
    processor.getGraphicsMessageBroadcaster().removeChangeListener (&listener);
}
