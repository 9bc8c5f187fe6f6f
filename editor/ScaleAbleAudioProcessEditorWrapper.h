// The editor the host sees: a juce::AudioProcessorEditor that owns the product's editor E (a
// QXAudioProcessorEditor) inside a ScalableContainer and shows it zoomed by the factor the user
// keeps in the application settings under "ScaleFactor". The wrapper sizes itself to the zoomed
// editor, follows the editor when the editor changes its own size, hands the editor's size limits
// (zoomed) to the host when the editor has any, and repaints when the skin changes.
//
// E must be constructible from the processor the wrapper is given and answer getConstrainer. The
// product's final class adds nothing but its constructor and destructor:
//
//     class GUIWrapper final : public QxLib::ScaleAbleAudioProcessEditorWrapper<MyEditor>
//     {
//     public:
//         explicit GUIWrapper (MyProcessor& p) : ScaleAbleAudioProcessEditorWrapper (p) {}
//     };
//
// and the processor's createEditor returns new GUIWrapper (*this). A host's own content scale
// (juce::AudioProcessorEditor::setScaleFactor) is not the zoom and is never stored. Message thread.
#pragma once

#include "gui/PluginParameterAssociated.h"
#include "gui/ScalableContainer.h"
#include "gui/SkinStoreInternal.h"
#include "processor/PluginProperties.h"
#include "processor/QXAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace QxLib
{
/** The zoom factor to use for a stored "ScaleFactor": the stored value when it is finite and
    within 0.1 .. 4.0, else 1.0 (a broken value would show a blank, unusable editor). */
float readStoredScaleFactor (const juce::PropertySet& properties);

/** A size limit times the zoom, truncated; the framework's "no limit" (0x3fffffff) stays
    representable. */
int scaleLimit (int limit, float scale);

template <class E>
class ScaleAbleAudioProcessEditorWrapper : public juce::AudioProcessorEditor,
                                           public juce::ComponentListener,
                                           public juce::Timer,
                                           public juce::ChangeListener,
                                           public juce::AsyncUpdater
{
public:
    /** Builds the editor with the processor, wraps it and applies the stored zoom. */
    template <class ProcessorType>
    explicit ScaleAbleAudioProcessEditorWrapper (ProcessorType& processorToEdit);
    ~ScaleAbleAudioProcessEditorWrapper() override;

    /** Fills the area in opaque black (seen wherever the editor draws nothing). */
    void paint (juce::Graphics& g) override;

    /** Lays the container out over the whole wrapper, then updates the host's limits later. */
    void resized() override;

    /** The parameter index of the first PluginParameterAssociated among the component and its
        parents, or -1. */
    int getControlParameterIndex (juce::Component& component) override;

    /** Follows the editor when it changes its own size. */
    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;

    /** Applies the stored zoom (fitted to the screen). */
    void timerCallback() override;

    /** Repaints after a skin change. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    void handleAsyncUpdate() override { updateHostConstrainer(); }

    /** Takes the editor's size times the zoom; nothing when that is the current size. */
    void fitToEditor();

    /** Writes the editor's limits times the zoom into the constrainer the host sees. */
    void updateHostConstrainer();

    E* getEditor() const noexcept { return editor; }
    ScalableContainer* getContainer() const noexcept { return container.get(); }

private:
    void applyStoredScaleFactor (bool fitToScreen);

    std::unique_ptr<ScalableContainer> container;
    E* editor = nullptr;
    QXAudioProcessor* processor = nullptr;
    int resizeGuard = 0;
    juce::ComponentBoundsConstrainer hostConstrainer;
    juce::SharedResourcePointer<SkinDb::SkinStoreInternal> skinStore;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScaleAbleAudioProcessEditorWrapper)
};

//==============================================================================
template <class E>
template <class ProcessorType>
ScaleAbleAudioProcessEditorWrapper<E>::ScaleAbleAudioProcessEditorWrapper (ProcessorType& processorToEdit)
    : juce::AudioProcessorEditor (processorToEdit),
      processor (dynamic_cast<QXAudioProcessor*> (static_cast<juce::AudioProcessor*> (&processorToEdit)))
{
    ++resizeGuard;

    editor = new E (processorToEdit);
    container = std::make_unique<ScalableContainer> (editor, 1.0f, true);

    setOpaque (true);
    editor->addComponentListener (this);
    addAndMakeVisible (*container);

    const bool hasProperties = processor != nullptr && processor->getApplicationProperties() != nullptr;

    fitToEditor();

    if (hasProperties && juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        stopTimer();
        applyStoredScaleFactor (true);
    }
    else if (hasProperties)
    {
        applyStoredScaleFactor (false);
    }

    --resizeGuard;

    if (editor->getConstrainer() != nullptr)
    {
        setConstrainer (&hostConstrainer);
        updateHostConstrainer();
    }

    skinStore->addChangeListener (this);
}

template <class E>
ScaleAbleAudioProcessEditorWrapper<E>::~ScaleAbleAudioProcessEditorWrapper()
{
    skinStore->removeChangeListener (this);
    setConstrainer (nullptr);

    if (editor != nullptr)
        editor->removeComponentListener (this);

    container.reset();
    editor = nullptr;
    cancelPendingUpdate();
    stopTimer();
}

template <class E>
void ScaleAbleAudioProcessEditorWrapper<E>::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFF000000));
}

template <class E>
void ScaleAbleAudioProcessEditorWrapper<E>::resized()
{
    ++resizeGuard;

    if (container != nullptr)
        container->setBounds (0, 0, getWidth(), getHeight());

    --resizeGuard;
    triggerAsyncUpdate();
}

template <class E>
int ScaleAbleAudioProcessEditorWrapper<E>::getControlParameterIndex (juce::Component& component)
{
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (auto* associated = dynamic_cast<PluginParameterAssociated*> (c))
            return associated->parameterIndex;

    return -1;
}

template <class E>
void ScaleAbleAudioProcessEditorWrapper<E>::componentMovedOrResized (juce::Component& component, bool, bool wasResized)
{
    if (resizeGuard == 0 && &component == editor && wasResized)
        fitToEditor();
}

template <class E>
void ScaleAbleAudioProcessEditorWrapper<E>::timerCallback()
{
    stopTimer();

    if (processor != nullptr && processor->getApplicationProperties() != nullptr)
        applyStoredScaleFactor (true);
}

template <class E>
void ScaleAbleAudioProcessEditorWrapper<E>::applyStoredScaleFactor (bool fitToScreen)
{
    auto& settingsFile = processor->getApplicationProperties()->getPropertiesFile();
    PluginProperties::setScaleFactor (settingsFile, readStoredScaleFactor (settingsFile), container.get(), fitToScreen);
}

template <class E>
void ScaleAbleAudioProcessEditorWrapper<E>::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &skinStore.getObject())
        repaint();
}

template <class E>
void ScaleAbleAudioProcessEditorWrapper<E>::fitToEditor()
{
    if (editor == nullptr || container == nullptr)
        return;

    const auto scale = container->getScaleFactor();
    const auto width = (int) ((float) editor->getWidth() * scale);
    const auto height = (int) ((float) editor->getHeight() * scale);

    if (width == getWidth() && height == getHeight())
        return;

    ++resizeGuard;
    setBounds (getX(), getY(), width, height);
    --resizeGuard;
}

template <class E>
void ScaleAbleAudioProcessEditorWrapper<E>::updateHostConstrainer()
{
    if (editor == nullptr || container == nullptr)
        return;

    auto* limits = editor->getConstrainer();

    if (limits == nullptr)
        return;

    const auto scale = container->getScaleFactor();
    const auto minWidth = juce::jmax (0, scaleLimit (limits->getMinimumWidth(), scale));
    const auto minHeight = juce::jmax (0, scaleLimit (limits->getMinimumHeight(), scale));
    const auto maxWidth = juce::jmax (minWidth, scaleLimit (limits->getMaximumWidth(), scale));
    const auto maxHeight = juce::jmax (minHeight, scaleLimit (limits->getMaximumHeight(), scale));

    hostConstrainer.setSizeLimits (minWidth, minHeight, maxWidth, maxHeight);
}
} // namespace QxLib
