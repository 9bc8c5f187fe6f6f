// The library's base of product editors. It is a plain component: the host-facing editor is the
// scaling wrapper (ScaleAbleAudioProcessEditorWrapper) that owns one of these. The base gives
// every product editor:
// - OpenGL rendering when the application setting "OpenGLEnabled" is on, after a driver test
//   (GLAvailabilityChecker), with a guard that turns the setting off after a start that never
//   finished (the host died while the driver started);
// - the process-wide default look-and-feel (a FlatLookAndFeel) while any editor exists;
// - one slot for a non-modal dialog, for the editor and its panels;
// - the editor size in the preset-independent settings ("GuiWidth", "GuiHeight"), for editors
//   that offer size limits and whose processor saves the size;
// - a notice for beta versions, and the host keeping the keyboard (disableKeyboardFocus).
//
// A product editor derives from it, builds its children in its constructor, then calls
// disableKeyboardFocus (this) and setSize; it places its children in layoutComponents (called
// by resized) and returns its size limits from getConstrainer (none for a fixed-size editor):
//
//     class MyEditor : public QxLib::QXAudioProcessorEditor
//     {
//     public:
//         explicit MyEditor (MyProcessor& p) : QXAudioProcessorEditor (p)
//         {
//             addAndMakeVisible (button);
//             disableKeyboardFocus (this);
//             setSize (850, 800);
//         }
//         juce::ComponentBoundsConstrainer* getConstrainer() override { return nullptr; }
//         void layoutComponents() override { button.setBounds (10, 10, 100, 24); }
//     };
//
// Message thread only, except where an operation says otherwise.
#pragma once

#include "editor/DisableKeyboardTool.h"
#include "gui/NestedTimerAutoStop.h"
#include "gui/NonModalDialogContainer.h"
#include "gui/SharedDefaultLookAndFeel.h"
#include "gui/ValueBubbleHost.h"
#include "processor/ScopedChangeListener.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_opengl/juce_opengl.h>

#include <functional>
#include <memory>

namespace QxLib
{
class GLAvailabilityChecker;
class OpenGLContextFailureWatch;
class QXAudioProcessor;

class QXAudioProcessorEditor : public juce::Component,
                               public DisableKeyboardTool,
                               public ValueBubbleHost
{
public:
    /** Called by a renderer, on any thread, with the text of a drawing failure. */
    using ErrorCallback = std::function<void (const juce::String& errorText)>;

    /** The processor need not be a QXAudioProcessor; without one there is no OpenGL, no size
        persistence, no beta notice and no editor counting. */
    explicit QXAudioProcessorEditor (juce::AudioProcessor& processor);
    ~QXAudioProcessorEditor() override;

    //==============================================================================
    // Operations a product editor overrides, in this order.

    /** The renderer that draws into the context once OpenGL is on (owned by the editor), or null
        to let the context draw only the component tree. The renderer calls errorCallback when
        drawing fails; OpenGL is then switched off for this editor. An editor that returns a
        renderer calls detachOpenGL in its own destructor, before the renderer goes away. */
    virtual juce::OpenGLRenderer* createOpenGLRenderer (juce::OpenGLContext& context, ErrorCallback errorCallback);

    /** Called after OpenGL has been switched off (by the setting or a render error). */
    virtual void openGLDetached() {}

    /** The file tree from which audio files are dragged into impulse channels, or null. */
    virtual juce::Component* getFileTreeComponent() { return nullptr; }

    /** Told that the project data changed outside the editor. */
    virtual void projectDataChanged() {}

    /** The editor's size limits, or null for a fixed-size editor. The scaling wrapper hands them,
        zoomed, to the host. */
    virtual juce::ComponentBoundsConstrainer* getConstrainer() = 0;

    /** Places the children; called by resized. */
    virtual void layoutComponents() = 0;

    //==============================================================================
    /** Stores the size ("GuiWidth", "GuiHeight") when the editor has limits, the processor saves
        the size and both sides are above 10; then calls layoutComponents. */
    void resized() override;

    /** Tests the driver (once per start) and then renders the editor through OpenGL. Clears
        "openGLErrorIndicatorFlag" on disk first and has the processor set it again 5 s later,
        when the start went through. Nothing when OpenGL is already on or being tested. */
    void attachOpenGL();

    /** Switches OpenGL off (a running driver test is dropped) and calls openGLDetached; nothing
        when it is off. */
    void detachOpenGL();

    /** The slot of the one non-modal dialog shown over this editor. */
    NonModalDialogContainer<juce::Component>& getDialogContainer() noexcept { return dialogContainer; }

    /** The processor as the library's processor base, or null. */
    QXAudioProcessor* getQXProcessor() const noexcept { return processor; }

    /** The address shown by the beta notice. */
    static const char* const supportEmailAddress;

    /** Follows "GL Error:" when the driver passed the test but could not make the editor's own
        context; the editor then draws in software. */
    static const char* const editorContextFailureText;

protected:
    juce::OpenGLContext& getOpenGLContext() noexcept { return openGLContext; }

    /** The running driver test, or null. */
    GLAvailabilityChecker* getGLAvailabilityChecker() const noexcept { return glAvailabilityChecker.get(); }

private:
    void showBetaNoticeIfNeeded();
    void followOpenGLSetting();
    void driverTestFinished (bool usable);

    juce::OpenGLContext openGLContext;
    std::unique_ptr<GLAvailabilityChecker> glAvailabilityChecker;
    // While the editor draws through OpenGL: the driver passed the test, yet may still fail to
    // make the editor's own context.
    std::unique_ptr<OpenGLContextFailureWatch> openGLFailureWatch;
    ScopedChangeListener changeListener;
    ScopedSharedDefaultLookAndFeel sharedLookAndFeel;
    NonModalDialogContainer<juce::Component> dialogContainer;
    QXAudioProcessor* processor = nullptr;

    // Delayed calls die with the editor: a framework one-shot still pending when a host unloads
    // the plug-in would never run and never be freed.
    NestedTimerAutoStop betaNoticeTimer, openGLSettingTimer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QXAudioProcessorEditor)
};
} // namespace QxLib
