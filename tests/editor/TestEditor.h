// A small product editor for testing the editor base and the scaling wrapper: 850 x 800, a red
// line at y = 30 and nothing else painted, a button, and a panel holding a text field and a
// parameter control. It reads its size limits and renderer behaviour from an EditorTestProcessor.
#pragma once

#include "editor/GLAvailabilityChecker.h"
#include "editor/QXAudioProcessorEditor.h"
#include "gui/PluginParameterAssociated.h"
#include "support/EditorTestProcessor.h"

#include <atomic>
#include <functional>

namespace PelmoraTest
{
struct ParameterControl : juce::Component, QxLib::PluginParameterAssociated
{
    explicit ParameterControl (int index) : PluginParameterAssociated (index) { addAndMakeVisible (knob); }
    juce::Slider knob;
};

/** A renderer whose every frame fails. */
struct FailingRenderer : juce::OpenGLRenderer
{
    QxLib::QXAudioProcessorEditor::ErrorCallback onError;
    void newOpenGLContextCreated() override {}
    void renderOpenGL() override
    {
        if (onError)
            onError ("shader did not compile");
    }
    void openGLContextClosing() override {}
};

/** A renderer that only counts the frames drawn through it. */
struct CountingRenderer : juce::OpenGLRenderer
{
    std::atomic<int> frames { 0 };
    void newOpenGLContextCreated() override {}
    void renderOpenGL() override { ++frames; }
    void openGLContextClosing() override {}
};

class TestEditor : public QxLib::QXAudioProcessorEditor
{
public:
    explicit TestEditor (juce::AudioProcessor& p)
        : QXAudioProcessorEditor (p), testProcessor (dynamic_cast<EditorTestProcessor*> (&p))
    {
        addAndMakeVisible (button);
        addAndMakeVisible (panel);
        panel.addAndMakeVisible (field);
        panel.addAndMakeVisible (control);
        disableKeyboardFocus (this);
        setSize (850, 800);
    }

    ~TestEditor() override { detachOpenGL(); }

    juce::ComponentBoundsConstrainer* getConstrainer() override
    {
        return testProcessor != nullptr && testProcessor->editorHasLimits ? &testProcessor->editorLimits : nullptr;
    }

    void layoutComponents() override
    {
        ++layoutCalls;
        button.setBounds (10, 100, 100, 24);
        panel.setBounds (10, 200, 300, 100);
        field.setBounds (0, 0, 150, 24);
        control.setBounds (0, 30, 150, 24);
        control.knob.setBounds (control.getLocalBounds());
    }

    void paint (juce::Graphics& g) override
    {
        ++paintCalls;
        g.setColour (juce::Colours::red);
        g.fillRect (0, 30, getWidth(), 1);
    }

    juce::OpenGLRenderer* createOpenGLRenderer (juce::OpenGLContext&, ErrorCallback errorCallback) override
    {
        if (testProcessor != nullptr && testProcessor->countingRenderer)
            return &countingRenderer;

        if (testProcessor == nullptr || ! testProcessor->failingRenderer)
            return nullptr;

        failingRenderer.onError = std::move (errorCallback);
        return &failingRenderer;
    }

    void openGLDetached() override { ++detachedCalls; }

    /** Counts driver tests as they start. A driver test that fails at once can start and end
        within one pass of the message loop, so polling for the checker between passes can miss it. */
    void childrenChanged() override
    {
        QXAudioProcessorEditor::childrenChanged();

        auto* checker = getGLAvailabilityChecker();
        const bool checkerIsChild = checker != nullptr && getIndexOfChildComponent (checker) >= 0;

        if (checkerIsChild && ! checkerWasChild)
        {
            ++driverTestStarts;
            contextOnCheckerAtStart = getOpenGLContext().getTargetComponent() == checker;

            if (onDriverTestStart)
                onDriverTestStart();
        }

        checkerWasChild = checkerIsChild;
    }

    using QXAudioProcessorEditor::getGLAvailabilityChecker;
    using QXAudioProcessorEditor::getOpenGLContext;

    EditorTestProcessor* testProcessor;
    juce::TextButton button { "Button" };
    juce::Component panel;
    juce::TextEditor field;
    ParameterControl control { 7 };
    FailingRenderer failingRenderer;
    CountingRenderer countingRenderer;
    int layoutCalls = 0, paintCalls = 0, detachedCalls = 0;
    int driverTestStarts = 0;
    bool contextOnCheckerAtStart = false;

    /** Called as a driver test starts, to see the state at that moment: under a sanitizer the
        driver's start can hold the message thread longer than the clean-start delay. */
    std::function<void()> onDriverTestStart;
    bool checkerWasChild = false;
};
} // namespace PelmoraTest
