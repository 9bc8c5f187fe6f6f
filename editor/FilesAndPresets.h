// The right category panel of the plug-in's editor window: the preset tree, the file browser from
// which audio files are dragged onto impulse channels, and a column of routing presets, each of
// which replaces the project's routing matrix with one fixed layout in a single click.
#pragma once

#include "audiopool/ChannelMixerArray.h"
#include "editor/CategoryArrangerComponent.h"
#include "editor/FileTreeBrowser.h"
#include "editor/PluginPresetTree.h"

#include <array>

namespace QxLib
{
class ConvPluginMainFunctionalityAndData;
}
class VelkorAudioProcessorEditor;

class FilesAndPresets : public QxLib::CategoryArrangerComponent,
                        public juce::Button::Listener
{
public:
    static constexpr int numRoutingPresets = 13;

    /** The routing presets' button texts, in button order. */
    static const std::array<const char*, numRoutingPresets> routingPresetNames;

    FilesAndPresets (QxLib::ConvPluginMainFunctionalityAndData* projectToEdit, VelkorAudioProcessorEditor* owningEditor);
    ~FilesAndPresets() override;

    /** The routing matrix of preset index (button order): row = input, column = impulse channel,
        cell = output channel, -1 unrouted. */
    static QxLib::ChannelMixerArray<int> createRoutingPreset (int index);

    /** Replaces the project's routing with the preset, tells the project's listeners, asks for an
        engine rebuild and lets the left panel show the new routing. */
    void applyRoutingPreset (int index);

    void buttonClicked (juce::Button* button) override;
    void buttonStateChanged (juce::Button*) override {}
    void itemBecameVisible (juce::Component*) override {}

    /** Points the file browser at the folder. */
    void setBrowserRoot (const juce::File& folder);

    /** The file browser's tree, from which files are dragged onto impulse channels. */
    juce::Component* getFileTreeComponent();

    juce::TextButton& getRoutingButton (int index) noexcept { return routingButtons[(size_t) index]; }

private:
    QxLib::ConvPluginMainFunctionalityAndData* project;
    VelkorAudioProcessorEditor* editor;

public:
    QxLib::FileTreeBrowser fileBrowser;
    QxLib::PluginPresetTree presetTree;

private:
    std::array<juce::TextButton, numRoutingPresets> routingButtons;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilesAndPresets)
};
