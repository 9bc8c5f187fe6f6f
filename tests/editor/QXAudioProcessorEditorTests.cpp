#include <gtest/gtest.h>

#include "editor/GLAvailabilityChecker.h"
#include "editor/TestEditor.h"
#include "gui/DefaultLookAndFeel.h"
#include "gui/FlatLookAndFeel.h"
#include "gui/NestedTimerAutoStop.h"
#include "gui/SharedDefaultLookAndFeel.h"
#include "processor/GuiIdentifiers.h"
#include "support/Display.h"
#include "support/MessageLoop.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <typeinfo>
#include <vector>

using namespace PelmoraTest;

namespace
{
struct EditorBase : EditorSettingsFixture
{
    /** Opens the editor on the desktop, as a host shows it. */
    static std::unique_ptr<TestEditor> openOnDesktop (EditorTestProcessor& processor)
    {
        auto editor = std::make_unique<TestEditor> (processor);
        editor->setSize (300, 200);
        editor->addToDesktop (0);
        editor->setVisible (true);
        return editor;
    }

    /** Whether a driver test starts (counted as it starts, since a failing one may come and go
        within one pass of the message loop); false only past the hang bound. */
    static bool checkerAppears (TestEditor& editor)
    {
        return runMessageLoopUntil ([&] { return editor.driverTestStarts > 0; });
    }

    /** Whether a driver test has started by the time the editor has followed the OpenGL setting
        (its timer, started as it opens, has called back). */
    static bool checkerAppearedOnOpening (TestEditor& editor)
    {
        EXPECT_TRUE (runMessageLoopPastTimersOf (openGLSettingDelayMs));
        return editor.driverTestStarts > 0;
    }

    /** How long after opening the editor follows the OpenGL setting. */
    static constexpr int openGLSettingDelayMs = 100;
};

bool anyDescendantTakesFocus (juce::Component& root)
{
    for (auto* child : root.getChildren())
        if (child->getWantsKeyboardFocus() || child->getMouseClickGrabsKeyboardFocus() || anyDescendantTakesFocus (*child))
            return true;

    return false;
}
} // namespace

TEST_F (EditorBase, StartGuardOnTheFirstOpenTurnsOpenGLOffAfterAStartThatNeverFinished)
{
    struct Case
    {
        const char* enabled; // nullptr: no key
        const char* flag;    // nullptr: no key
        const char* enabledAfter;
        bool notice;
    };

    const Case cases[] = {
        { "1", "", "0", true },
        { "1", "0", "0", true },
        { "1", "1", "1", false },
        { "1", nullptr, "1", false },   // never started: nothing to distrust
        { "0", "0", "0", false },
        { nullptr, "0", "<absent>", false },
    };

    for (const auto& c : cases)
    {
        TearDown();
        SetUp();
        EditorTestProcessor processor (properties.get());

        if (c.enabled != nullptr)
            settings().setValue ("OpenGLEnabled", c.enabled);
        if (c.flag != nullptr)
            settings().setValue ("openGLErrorIndicatorFlag", c.flag);
        settings().saveIfNeeded();

        {
            TestEditor editor (processor);
            EXPECT_EQ (onDisk ("OpenGLEnabled"), c.enabledAfter) << c.enabled << " " << c.flag;
            EXPECT_EQ (processor.hasOpenGLDisabledNotice(), c.notice) << c.enabled << " " << c.flag;
            EXPECT_EQ (processor.getOpenEditorCount().load(), 1);
            EXPECT_EQ (processor.getShared().openEditors.load(), 1);

            if (! c.notice && juce::String (c.enabledAfter) != "1")
            {
                EXPECT_FALSE (checkerAppearedOnOpening (editor)) << "OpenGL is off, so the driver is never tested";
            }
        }

        EXPECT_EQ (processor.getOpenEditorCount().load(), 0);
        EXPECT_EQ (processor.getShared().openEditors.load(), 0);
    }
}

TEST_F (EditorBase, SecondOpenEditorSkipsTheStartGuardAndTheLastCloseMarksACleanStart)
{
    EditorTestProcessor first (properties.get()), second (properties.get());
    settings().setValue ("OpenGLEnabled", true);
    settings().setValue ("openGLErrorIndicatorFlag", true);

    auto editorOfFirst = std::make_unique<TestEditor> (first);

    // A start in progress (flag cleared) while another editor is open is that editor's own start.
    settings().setValue ("openGLErrorIndicatorFlag", juce::var());
    auto editorOfSecond = std::make_unique<TestEditor> (second);
    EXPECT_TRUE (second.isOpenGLEnabled());
    EXPECT_FALSE (second.hasOpenGLDisabledNotice());
    EXPECT_EQ (first.getShared().openEditors.load(), 2);

    editorOfFirst.reset();
    EXPECT_EQ (settings().getValue ("openGLErrorIndicatorFlag"), "") << "another editor is still open";

    editorOfSecond.reset();
    EXPECT_EQ (settings().getValue ("openGLErrorIndicatorFlag"), "1");
    EXPECT_TRUE (runMessageLoopUntil ([&] { return onDisk ("openGLErrorIndicatorFlag") == "1"; }));
}

TEST_F (EditorBase, WithoutApplicationPropertiesThereIsNoDriverTest)
{
    EditorTestProcessor processor; // no properties
    processor.openGLByDefault = true;
    TestEditor editor (processor);

    EXPECT_FALSE (processor.isOpenGLEnabled());
    EXPECT_FALSE (checkerAppearedOnOpening (editor));
}

TEST_F (EditorBase, UnderXvfbTheDriverTestPassesAndTheEditorRendersThroughOpenGL)
{
    PELMORA_REQUIRE_DISPLAY();
    EditorTestProcessor processor (properties.get());
    settings().setValue ("OpenGLEnabled", true);

    auto editor = openOnDesktop (processor);

    // As the driver test starts, the start is in progress: the flag is cleared on disk and the
    // watchdog will set it again.
    juce::String flagOnDiskAtStart ("unread");
    bool watchdogRunningAtStart = false;
    editor->onDriverTestStart = [&]
    {
        flagOnDiskAtStart = onDisk ("openGLErrorIndicatorFlag");
        watchdogRunningAtStart = processor.getEditorWatchdogTimer().isTimerRunning();
    };

    ASSERT_TRUE (checkerAppears (*editor));
    EXPECT_EQ (flagOnDiskAtStart, "");
    EXPECT_TRUE (watchdogRunningAtStart);
    EXPECT_TRUE (editor->contextOnCheckerAtStart);
    EXPECT_EQ (editor->driverTestStarts, 1);

    auto& context = editor->getOpenGLContext();
    EXPECT_TRUE (runMessageLoopUntil ([&] { return context.getTargetComponent() == editor.get() && context.isAttached(); }));
    EXPECT_EQ (editor->getGLAvailabilityChecker(), nullptr);
    EXPECT_EQ (editor->getNumChildComponents(), 2) << "the checker is gone";
    EXPECT_TRUE (processor.getGraphicsMessages().isEmpty());

    // Switching the setting off detaches about 100 ms later.
    processor.setOpenGLEnabled (false);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return context.getTargetComponent() == nullptr; }));
    EXPECT_EQ (editor->detachedCalls, 1);

    processor.setOpenGLEnabled (true);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return context.getTargetComponent() == editor.get(); }));

    editor.reset();
    EXPECT_EQ (settings().getValue ("openGLErrorIndicatorFlag"), "1");
}

TEST_F (EditorBase, AnEditorBuiltOnAThreadHoldingTheMessageManagerLockFollowsTheOpenGLSetting)
{
    PELMORA_REQUIRE_DISPLAY();
    EditorTestProcessor processor (properties.get());
    settings().setValue ("OpenGLEnabled", true);

    // As the VST3 wrapper builds the editor: on the host's thread, before the host has attached
    // the view and that thread has become the message thread.
    std::unique_ptr<TestEditor> editor;
    runOnAnotherThreadHoldingTheMessageManagerLock ([&] { editor = std::make_unique<TestEditor> (processor); });
    ASSERT_NE (editor, nullptr);

    ASSERT_TRUE (checkerAppearedOnOpening (*editor));

    editor->addToDesktop (0);
    editor->setVisible (true);
    auto& context = editor->getOpenGLContext();
    EXPECT_TRUE (runMessageLoopUntil ([&] { return context.getTargetComponent() == editor.get() && context.isAttached(); }));
    EXPECT_EQ (editor->driverTestStarts, 1);
}

TEST_F (EditorBase, ARendererErrorSwitchesOpenGLOffForThisEditorAndIsReported)
{
    PELMORA_REQUIRE_DISPLAY();
    EditorTestProcessor processor (properties.get());
    processor.failingRenderer = true;
    settings().setValue ("OpenGLEnabled", true);

    auto editor = openOnDesktop (processor);
    ASSERT_TRUE (checkerAppears (*editor));

    EXPECT_TRUE (runMessageLoopUntil ([&] { return ! processor.getGraphicsMessages().isEmpty(); }));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return editor->getOpenGLContext().getTargetComponent() == nullptr; }));
    EXPECT_EQ (processor.getGraphicsMessages()[0], "GL Error:shader did not compile");
    EXPECT_GE (editor->detachedCalls, 1);
    EXPECT_TRUE (processor.isOpenGLEnabled()) << "the setting itself stays";
}

TEST_F (EditorBase, ADriverWithoutARequiredEntryPointKeepsOpenGLOff)
{
    PELMORA_REQUIRE_DISPLAY();
    struct LookupWithoutShaders
    {
        static void* lookUp (const char* name)
        {
            return juce::String (name) == "glCreateShader" ? nullptr : QxLib::GLAvailabilityChecker::lookUpLoadedEntryPoint (name);
        }
    };

    QxLib::GLAvailabilityChecker::entryPointLookup = &LookupWithoutShaders::lookUp;
    EditorTestProcessor processor (properties.get());
    settings().setValue ("OpenGLEnabled", true);

    {
        auto editor = openOnDesktop (processor);
        ASSERT_TRUE (checkerAppears (*editor));
        EXPECT_TRUE (runMessageLoopUntil ([&] { return editor->getGLAvailabilityChecker() == nullptr; }));
        ASSERT_TRUE (runMessageLoopPastTimersOf (200)); // nothing follows

        EXPECT_EQ (processor.getGraphicsMessages(), juce::StringArray ("Necessary GL extensions could not be loaded"));
        EXPECT_EQ (editor->getOpenGLContext().getTargetComponent(), nullptr);
        EXPECT_EQ (editor->detachedCalls, 0);
    }

    QxLib::GLAvailabilityChecker::entryPointLookup = &QxLib::GLAvailabilityChecker::lookUpLoadedEntryPoint;
}

TEST_F (EditorBase, SeveralEditorsDrawThroughOpenGLAtOnceHoweverTheyOpenAndClose)
{
    PELMORA_REQUIRE_DISPLAY();
    settings().setValue ("OpenGLEnabled", true);

    // Every context of the process renders on the framework's one render thread, while each
    // driver test and each close ends a context on the message thread: the editors open together
    // (their driver tests overlapping) or one after another has drawn, and close in any order.
    enum class Close { inOrder, reverse, interleaved };

    struct Case
    {
        int editors;
        bool staggered;
        Close close;
    };

    // The host-level rows (ManyOpenGLEditors) run the wider table in both formats.
    const Case cases[] = {
        { 2, false, Close::inOrder },
        { 4, true, Close::reverse },
        { 4, false, Close::interleaved },
    };

    constexpr int cycles = 2;

    for (const auto& c : cases)
    {
        std::vector<std::unique_ptr<EditorTestProcessor>> processors;

        for (int i = 0; i < c.editors; ++i)
        {
            processors.push_back (std::make_unique<EditorTestProcessor> (properties.get()));
            processors.back()->countingRenderer = true;
        }

        for (int cycle = 1; cycle <= cycles; ++cycle)
        {
            SCOPED_TRACE (testing::Message() << c.editors << " editors, " << (c.staggered ? "staggered" : "together")
                                             << ", close " << (int) c.close << ", cycle " << cycle);
            std::vector<std::unique_ptr<TestEditor>> editors;

            const auto drawsThroughOpenGL = [] (TestEditor& editor)
            {
                const auto framesAtStart = editor.countingRenderer.frames.load();
                return runMessageLoopUntil ([&]
                {
                    auto& context = editor.getOpenGLContext();
                    return context.getTargetComponent() == &editor && context.isAttached()
                           && editor.countingRenderer.frames.load() > framesAtStart + 1;
                });
            };

            for (auto& processor : processors)
            {
                editors.push_back (openOnDesktop (*processor));

                if (c.staggered)
                    EXPECT_TRUE (drawsThroughOpenGL (*editors.back())) << "editor " << editors.size();
            }

            for (size_t i = 0; i < editors.size(); ++i)
                EXPECT_TRUE (drawsThroughOpenGL (*editors[i])) << "editor " << i + 1;

            std::vector<size_t> order (editors.size());
            std::iota (order.begin(), order.end(), size_t { 0 });

            if (c.close == Close::reverse)
                std::reverse (order.begin(), order.end());
            else if (c.close == Close::interleaved)
                std::stable_partition (order.begin(), order.end(), [] (size_t i) { return i % 2 == 1; });

            for (auto i : order)
            {
                editors[i].reset();
                runMessageLoopPastTimersOf (20);
            }
        }

        for (auto& processor : processors)
            EXPECT_TRUE (processor->getGraphicsMessages().isEmpty()) << processor->getGraphicsMessages().joinIntoString ("; ");
    }
}

TEST (EditorBaseLookAndFeel, EditorsShareOneFlatLookAndFeelAndTheLastCloseRestoresTheFrameworkDefault)
{
    // A default installed before the first editor (the processor's) does not come back.
    QxLib::QXLookAndFeel processorLookAndFeel;
    QxLib::installDefaultLookAndFeel (&processorLookAndFeel);

    struct Window : juce::Component
    {
        void lookAndFeelChanged() override { ++changes; }
        int changes = 0;
    } window;

    const bool onDesktop = haveDisplay();
    if (onDesktop)
    {
        tolerateXErrors();
        window.addToDesktop (0);
    }

    EditorTestProcessor processor;
    auto& desktop = juce::Desktop::getInstance();
    auto first = std::make_unique<TestEditor> (processor);
    auto* shared = dynamic_cast<QxLib::FlatLookAndFeel*> (&desktop.getDefaultLookAndFeel());
    ASSERT_NE (shared, nullptr);

    auto second = std::make_unique<TestEditor> (processor);
    EXPECT_EQ (&desktop.getDefaultLookAndFeel(), shared);
    EXPECT_EQ (&second->getLookAndFeel(), shared);

    first.reset();
    EXPECT_EQ (&desktop.getDefaultLookAndFeel(), shared);

    const int changesBefore = window.changes;
    second.reset();
    EXPECT_EQ (typeid (desktop.getDefaultLookAndFeel()), typeid (juce::LookAndFeel_V4));

    if (onDesktop)
    {
        EXPECT_GT (window.changes, changesBefore) << "windows are told before the look-and-feel goes";
    }

    QxLib::installDefaultLookAndFeel (nullptr);
}

TEST (EditorBaseKeyboard, NoDescendantTakesKeyboardFocusAndTheRootIsLeftAlone)
{
    EditorTestProcessor processor;
    TestEditor editor (processor);

    EXPECT_FALSE (anyDescendantTakesFocus (editor));
    EXPECT_TRUE (editor.isKeyboardFocusDisabled());
    EXPECT_TRUE (editor.getMouseClickGrabsKeyboardFocus()) << "the root keeps its own setting";

    // A child that a parent without the tool had made focusable is reached however deep it is.
    juce::Component outer, middle;
    juce::TextEditor deep;
    outer.addAndMakeVisible (middle);
    middle.addAndMakeVisible (deep);
    ASSERT_TRUE (deep.getWantsKeyboardFocus());
    editor.disableKeyboardFocus (&outer);
    EXPECT_FALSE (anyDescendantTakesFocus (outer));
}

TEST_F (EditorBase, SizeIsStoredOnlyForEditorsWithLimitsWhoseProcessorSavesIt)
{
    struct Case
    {
        bool limits, saves;
        int width, height;
        bool stored;
    };

    const Case cases[] = {
        { false, true, 500, 400, false },
        { true, false, 500, 400, false },
        { true, true, 500, 400, true },
        { true, true, 500, 10, false },
        { true, true, 11, 11, true },
    };

    for (const auto& c : cases)
    {
        EditorTestProcessor processor (properties.get());
        processor.editorHasLimits = c.limits;
        processor.editorLimits.setSizeLimits (10, 10, 2000, 2000);
        processor.savesSize = c.saves;

        TestEditor editor (processor);
        auto& stored = processor.presetIndependentSettings;
        stored.setState (juce::ValueTree (QxLib::PresetIndepenentState::getIdentifier()));
        const int layoutsBefore = editor.layoutCalls;

        editor.setSize (c.width, c.height);

        const auto state = stored.getState();
        EXPECT_EQ (state.hasProperty (QxLib::GuiIds::GuiWidth()), c.stored) << c.width << "x" << c.height;
        EXPECT_EQ (state.hasProperty (QxLib::GuiIds::GuiHeight()), c.stored) << c.width << "x" << c.height;

        if (c.stored)
        {
            EXPECT_EQ ((int) state[QxLib::GuiIds::GuiWidth()], c.width);
            EXPECT_EQ ((int) state[QxLib::GuiIds::GuiHeight()], c.height);
        }

        EXPECT_EQ (editor.layoutCalls, layoutsBefore + 1) << "the children are laid out in every case";
    }
}

TEST (EditorBaseBetaNotice, BetaVersionsGetTheNoticeThreeSecondsAfterOpening)
{
    EditorTestProcessor beta, closedEarly, release;
    beta.version = "0.9";
    closedEarly.version = "0.9";

    // The framework may call a timer up to a pass of its thread (100 ms) early, so the clock is the
    // order of timers, which the framework calls in the order they fall due: one made before the
    // editors, a millisecond shorter, calls back before their three seconds are up (on a busy
    // machine perhaps in the same pass of the message loop, so it looks when it calls back); one
    // of three seconds made after them calls back after.
    QxLib::NestedTimerAutoStop justBeforeTheNotices;
    std::optional<bool> noNoticeJustBefore;
    justBeforeTheNotices.callback = [&] { noNoticeJustBefore = beta.getMessagesForUser().isEmpty(); };
    justBeforeTheNotices.startTimer (2999);

    TestEditor betaEditor (beta), releaseEditor (release);
    std::make_unique<TestEditor> (closedEarly).reset();
    const TimerMark afterTheNotices (3000);

    ASSERT_TRUE (runMessageLoopUntil ([&] { return noNoticeJustBefore.has_value() && afterTheNotices.hasCalledBack(); }));
    EXPECT_TRUE (*noNoticeJustBefore) << "not before 3 s";
    EXPECT_EQ (beta.getMessagesForUser(),
               juce::StringArray ({ "This is a Beta-Version.", "Please send your feedback to:",
                                    QxLib::QXAudioProcessorEditor::supportEmailAddress }));
    EXPECT_TRUE (closedEarly.getMessagesForUser().isEmpty());
    EXPECT_TRUE (release.getMessagesForUser().isEmpty()) << "version 1.0.109";
}

TEST (EditorBaseClosing, ClosingAnEditorEndsOpenMenusAndModalWindowsAsCancelled)
{
    PELMORA_REQUIRE_DISPLAY();
    EditorTestProcessor processor;
    auto editor = std::make_unique<TestEditor> (processor);
    editor->addToDesktop (0);
    editor->setVisible (true);

    int menuResult = -100, modalResult = -100;
    juce::PopupMenu menu;
    menu.addItem (1, "One");
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&editor->button),
                        [&] (int result) { menuResult = result; });

    juce::Component modal;
    modal.setSize (100, 100);
    modal.addToDesktop (0);
    modal.enterModalState (false, juce::ModalCallbackFunction::create ([&] (int result) { modalResult = result; }), false);
    ASSERT_TRUE (deliverPendingMessages());

    editor.reset();

    EXPECT_TRUE (runMessageLoopUntil ([&] { return menuResult != -100 && modalResult != -100; }));
    EXPECT_EQ (menuResult, 0);
    EXPECT_EQ (modalResult, -1);
    EXPECT_FALSE (modal.isCurrentlyModal (false));
}
