// The host-facing editor: a juce::AudioProcessorEditor that owns the product's editor inside a
// ScalableContainer and shows it at the zoom factor stored as "ScaleFactor" in the application
// settings. It follows the editor's size and forwards the editor's size limits to the host.
#pragma once

#include "gui/PluginParameterAssociated.h"
#include "gui/ScalableContainer.h"
#include "gui/SkinStoreInternal.h"
#include "processor/PluginProperties.h"
#include "processor/QXAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace QxLib
{
template <class EditorType>
class ScaleAbleAudioProcessEditorWrapper : public juce::AudioProcessorEditor,
                                           public juce::ComponentListener,
                                           public juce::ChangeListener,
                                           public juce::AsyncUpdater,
                                           private juce::Timer
{
public:
    explicit ScaleAbleAudioProcessEditorWrapper (juce::AudioProcessor& p) : juce::AudioProcessorEditor (p)
    {
        ++resizeGuard;
        editor = new EditorType (p);
        container = std::make_unique<ScalableContainer> (editor, 1.0f, true);
        setOpaque (true);
        editor->addComponentListener (this);
        addAndMakeVisible (*container);
        skinStore->addChangeListener (this);

        auto* qxProcessor = dynamic_cast<QXAudioProcessor*> (&p);
        auto* properties = qxProcessor != nullptr ? qxProcessor->getApplicationProperties() : nullptr;
        fitToEditor();

        if (properties != nullptr)
            applyStoredScale (juce::MessageManager::getInstance()->isThisTheMessageThread());

        --resizeGuard;
    }

    ~ScaleAbleAudioProcessEditorWrapper() override
    {
        stopTimer();
        cancelPendingUpdate();
        skinStore->removeChangeListener (this);

        if (editor != nullptr)
            editor->removeComponentListener (this);

        container.reset();
    }

    EditorType* getEditor() const noexcept { return editor.getComponent(); }
    ScalableContainer* getContainer() const noexcept { return container.get(); }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xFF000000)); }

    void resized() override
    {
        ++resizeGuard;
        container->setBounds (0, 0, getWidth(), getHeight());
        --resizeGuard;
        triggerAsyncUpdate();
    }

    int getControlParameterIndex (juce::Component& component) override
    {
        for (auto* c = &component; c != nullptr; c = c->getParentComponent())
            if (auto* associated = dynamic_cast<PluginParameterAssociated*> (c))
                return associated->parameterIndex;

        return -1;
    }

    void componentMovedOrResized (juce::Component& component, bool, bool wasResized) override
    {
        if (resizeGuard == 0 && &component == editor.getComponent() && wasResized)
            fitToEditor();
    }

    void changeListenerCallback (juce::ChangeBroadcaster* source) override
    {
        if (source == static_cast<juce::ChangeBroadcaster*> (&skinStore.get()))
            repaint();
    }

    void timerCallback() override { applyStoredScale (true); }
    void handleAsyncUpdate() override { updateHostConstrainer(); }

private:
    void applyStoredScale (bool clampToScreen)
    {
        stopTimer();
        auto* qxProcessor = dynamic_cast<QXAudioProcessor*> (&processor);

        if (qxProcessor == nullptr)
            return;

        if (auto* properties = qxProcessor->getApplicationProperties())
            PluginProperties::setScaleFactor (properties->getPropertiesFile(),
                                              (float) properties->getPropertiesFile().getDoubleValue ("ScaleFactor", 1.0),
                                              container.get(), clampToScreen);
    }

    void fitToEditor()
    {
        if (editor == nullptr)
            return;

        const auto factor = container->getScaleFactor();
        const auto w = (int) ((float) editor->getWidth() * factor);
        const auto h = (int) ((float) editor->getHeight() * factor);

        if (w == getWidth() && h == getHeight())
            return;

        ++resizeGuard;
        setSize (w, h);
        --resizeGuard;
    }

    void updateHostConstrainer()
    {
        if (editor == nullptr)
            return;

        if (auto* k = editor->getConstrainer())
        {
            const auto s = container->getScaleFactor();
            const auto minW = juce::jmax (0, (int) ((float) k->getMinimumWidth() * s));
            const auto minH = juce::jmax (0, (int) ((float) k->getMinimumHeight() * s));
            hostConstrainer.setSizeLimits (minW, minH, juce::jmax (minW, (int) ((float) k->getMaximumWidth() * s)),
                                           juce::jmax (minH, (int) ((float) k->getMaximumHeight() * s)));
        }
    }

    juce::SharedResourcePointer<SkinDb::SkinStoreInternal> skinStore;
    int resizeGuard = 0;
    juce::Component::SafePointer<EditorType> editor;
    std::unique_ptr<ScalableContainer> container;
    juce::ComponentBoundsConstrainer hostConstrainer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScaleAbleAudioProcessEditorWrapper)
};
} // namespace QxLib
