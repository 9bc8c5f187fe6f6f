/*
 * Builds the right-hand panel from three categories laid out by the category arranger: presets,
 * the file browser and routing presets. Each routing button's position is its preset index.
 * createRoutingPreset builds the routing matrix for an index. applyRoutingPreset swaps that matrix
 * into the project, broadcasts the change and asks the left panel to rebuild the engine and
 * refresh its items.
 */
#include "editor/FilesAndPresets.h"

#include "audiopool/ConvPluginMainFunctionalityAndData.h"
#include "editor/MainCategroies.h"
#include "editor/VelkorAudioProcessorEditor.h"
#include "processor/SkinColourIdentifiers.h"

namespace
{
enum CategoryId
{
    fileBrowserCategory = 1,
    routingPresetCategory = 2,
    presetCategory = 3
};
} // namespace

// The order must match the cases of createRoutingPreset, since a button's position is passed as
// the preset index.
const std::array<const char*, FilesAndPresets::numRoutingPresets> FilesAndPresets::routingPresetNames {
    "none",
    "Stereo To Stereo",
    "True Stereo",
    "Surround To Surround",
    "true Surround (5ch)",
    "Stereo to 9 (crosswise)",
    "Stereo to 10 (crosswise)",
    "Stereo to 11 (crosswise)",
    "Stereo to 12 (crosswise)",
    "9 to Stereo (crosswise)",
    "10 to Stereo (crosswise)",
    "11 to Stereo (crosswise)",
    "12 to Stereo (crosswise)"
};

FilesAndPresets::FilesAndPresets (QxLib::ConvPluginMainFunctionalityAndData* projectToEdit, VelkorAudioProcessorEditor* owningEditor)
    : QxLib::CategoryArrangerComponent (5, QxLib::SkinColourReference (QxLib::SkinColourIds::Tabs_Right_Background_Colour),
                                        juce::String()),
      project (projectToEdit),
      editor (owningEditor),
      fileBrowser (true, "*.*", true),
      presetTree (owningEditor != nullptr ? owningEditor->getQXProcessor() : nullptr)
{
    using Layout = QxLib::CategoryArrangerComponent::ItemLayout;
    using Category = QxLib::CategoryArrangerComponent::Category;

    // routingButtons and routingPresetNames both have numRoutingPresets entries, so i indexes
    // both.
    for (size_t i = 0; i < routingButtons.size(); ++i)
    {
        routingButtons[i].setButtonText (routingPresetNames[i]);
        routingButtons[i].addListener (this);
    }

    addCategory (new Category (presetCategory, "Presets", false, 0));
    addCategory (new Category (fileBrowserCategory, "File Browser", false, 0));
    addCategory (new Category (routingPresetCategory, "Routing Presets", false, 0));

    const juce::BorderSize<int> border (3);

    addItem (new Layout (&fileBrowser, 1000, 1000, true, border, juce::String(), fileBrowserCategory));
    addItem (new Layout (&presetTree, 1000, 1000, true, border, juce::String(), presetCategory));

    for (auto& button : routingButtons)
        addItem (new Layout (&button, 30, 1000, false, border, juce::String(), routingPresetCategory));

    showCategories (presetCategory, fileBrowserCategory, routingPresetCategory);
}

FilesAndPresets::~FilesAndPresets()
{
    for (auto& button : routingButtons)
        button.removeListener (this);
}

void FilesAndPresets::setBrowserRoot (const juce::File& folder)
{
    fileBrowser.setRoot (folder);
}

juce::Component* FilesAndPresets::getFileTreeComponent()
{
    return &fileBrowser.getFileTreeComponent();
}

QxLib::ChannelMixerArray<int> FilesAndPresets::createRoutingPreset (int index)
{
    // Every cell starts at -1, unrouted; the cases below set (input, impulse channel) to an output
    // channel.
    QxLib::ChannelMixerArray<int> m (-1);

    switch (index)
    {
        case 1: // stereo to stereo
            m.set (0, 0, 0);
            m.set (1, 1, 1);
            break;

        // Left input: impulse channels 0 and 1 to outputs 0 and 1; right input: impulse channels 2
        // and 3 to outputs 0 and 1.
        case 2: // true stereo: each input through its own pair of impulse channels
            m.set (0, 0, 0);
            m.set (0, 1, 1);
            m.set (1, 2, 0);
            m.set (1, 3, 1);
            break;

        case 3: // six channels straight through
            for (int k = 0; k < 6; ++k)
                m.set (k, k, k);
            break;

        // Input i uses impulse channels 5i to 5i+4, one per output; e.g. input 2 feeds impulse
        // channel 12 to output 2.
        case 4: // five inputs, each with one impulse channel per output
            for (int i = 0; i < 5; ++i)
                for (int j = 0; j < 5; ++j)
                    m.set (i, 5 * i + j, j);
            break;

        case 5: case 6: case 7: case 8: // stereo spread over N outputs
            // There are index + 4 outputs, so preset 5 gives 9 and preset 8 gives 12. The left
            // input uses even impulse channels and the right input odd ones, both to output j;
            // e.g. preset 5, j = 8 routes channels 16 and 17 to output 8.
            for (int j = 0; j < index + 4; ++j)
            {
                m.set (0, 2 * j, j);
                m.set (1, 2 * j + 1, j);
            }
            break;

        case 9: case 10: case 11: case 12: // N inputs folded down to stereo
            // There are index inputs, each fed to both outputs through its own pair of impulse
            // channels; e.g. preset 9 uses inputs 0 to 8 and impulse channels 0 to 17.
            for (int j = 0; j < index; ++j)
            {
                m.set (j, 2 * j, 0);
                m.set (j, 2 * j + 1, 1);
            }
            break;

        default: // "none" and unknown indices: no routing
            break;
    }

    return m;
}

void FilesAndPresets::applyRoutingPreset (int index)
{
    if (project == nullptr)
        return;

    const auto matrix = createRoutingPreset (index);
    project->clearRouting();
    project->setRoutingMatrix (matrix);
    project->sendChangeMessage();

    // Nothing else turns the project's change message into a rebuild: without this request the
    // new routing would only be heard after the next unrelated edit.
    if (editor != nullptr)
    {
        if (auto* leftPanel = editor->getMainCategories())
        {
            leftPanel->requestEngineRebuild();
            leftPanel->notifyVisibleItems();
        }
    }
}

void FilesAndPresets::buttonClicked (juce::Button* button)
{
    // The position of the clicked button in the array is the preset index.
    for (size_t i = 0; i < routingButtons.size(); ++i)
        if (button == &routingButtons[i])
            applyRoutingPreset ((int) i);
}
