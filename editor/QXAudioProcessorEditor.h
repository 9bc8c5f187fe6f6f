// The library's base of product editors: a plain component (the host-facing editor is the scaling
// wrapper that owns it). Product editors report their size limits through getConstrainer, place
// their children in layoutComponents and show their non-modal dialogs through dialogContainer.
#pragma once

#include "gui/NonModalDialogContainer.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace QxLib
{
class QXAudioProcessor;

/** Takes keyboard focus away from a whole component tree. */
class DisableKeyboardTool
{
public:
    virtual ~DisableKeyboardTool() = default;

    /** Every descendant of root, depth-first, stops wanting keyboard focus, also on clicks. */
    void disableKeyboardFocus (juce::Component& root)
    {
        for (auto* child : root.getChildren())
        {
            child->setWantsKeyboardFocus (false);
            child->setMouseClickGrabsKeyboardFocus (false);
            disableKeyboardFocus (*child);
        }
    }

    bool keyboardFocusDisabled = false;
};

class QXAudioProcessorEditor : public juce::Component,
                               public DisableKeyboardTool
{
public:
    QXAudioProcessorEditor() = default;
    explicit QXAudioProcessorEditor (juce::AudioProcessor& processorToEdit);
    ~QXAudioProcessorEditor() override = default;

    void resized() override { layoutComponents(); }

    /** The tree from which audio files are dragged onto impulse channels, or null. */
    virtual juce::Component* getFileTreeComponent() { return nullptr; }

    /** The project data changed outside the editor. */
    virtual void projectDataChanged() {}

    /** The editor's size limits, or null for a fixed-size editor. */
    virtual juce::ComponentBoundsConstrainer* getConstrainer() { return nullptr; }

    /** Places the children. */
    virtual void layoutComponents() {}

    QXAudioProcessor* getProcessor() const noexcept { return processor; }

    /** The slot for one non-modal dialog shown over this editor. */
    NonModalDialogContainer<juce::Component> dialogContainer;

private:
    QXAudioProcessor* processor = nullptr;
};
} // namespace QxLib
