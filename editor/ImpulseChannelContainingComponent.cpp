/*
 * One row per impulse channel, bound to that channel's trigger through the base class.
 * actionChanged rebuilds the label, colour and channel number from the channel's action, reading
 * file names from the pool under its lock, and then repaints. paint draws these values. A drop
 * from the editor's file tree collects the files selected there and passes them, with the
 * processor's default folder, to the project, which assigns them from this channel on. Any files
 * that could not be used are shown in a modal issues dialog in the editor's dialog container.
 */
#include "editor/ImpulseChannelContainingComponent.h"

#include "audiopool/AudioFileIssuesComponent.h"
#include "audiopool/ConvPluginMainFunctionalityAndData.h"
#include "editor/QXAudioProcessorEditor.h"
#include "gui/LabColour.h"
#include "platform/StoredPaths.h"
#include "processor/QXAudioProcessor.h"

namespace QxLib
{
// Without a project the base class gets a null mapping.
ImpulseChannelContainingComponent::ImpulseChannelContainingComponent (Trigger channelTrigger, ConvPluginMainFunctionalityAndData* projectToUse,
                                                                      QXAudioProcessorEditor* owningEditor)
    : TriggerAssociatedDragableComponent (channelTrigger, projectToUse != nullptr ? &projectToUse->getTriggerMapping() : nullptr),
      editor (owningEditor),
      project (projectToUse)
{
}

ImpulseChannelContainingComponent::~ImpulseChannelContainingComponent() = default;

juce::Array<juce::Component*> ImpulseChannelContainingComponent::createImpulseChannelComponents (
    int count, ConvPluginMainFunctionalityAndData* projectToUse, QXAudioProcessorEditor* owningEditor)
{
    juce::Array<juce::Component*> rows;

    // Row i watches the impulse-channel trigger with code i. A count of zero or less gives an
    // empty array.
    for (int i = 0; i < count; ++i)
        rows.add (new ImpulseChannelContainingComponent (Trigger (i, Trigger::ImpulseChannelTriggerType), projectToUse, owningEditor));

    return rows;
}

void ImpulseChannelContainingComponent::actionChanged (Trigger shownTrigger, TriggerAction action)
{
    // The number is taken before the branch, so empty rows still show it.
    channelNumber = shownTrigger.getCodeNum();
    label = {};

    const auto& plan = action.getPlayPlan();

    // The row counts as empty when the plan's action type is 0 or the action's trigger has no
    // type.
    if (plan.getActionType() != 0 && action.getTrigger().ttype != Trigger::NoTriggerType)
    {
        colour = juce::Colour (action.getColour());
        juce::String name ("not_found");

        if (project != nullptr)
        {
            auto& pool = project->getAudioPool();
            // The item pointer is used only while the pool lock is held.
            const juce::ScopedLock sl (pool.getPoolLock());

            if (auto* item = pool.getItemById (plan.getAudioPoolItemId()))
            {
                const auto absolute = item->getFileNameAbsolute();
                // The absolute name is preferred and the relative one is used when it is empty.
                // For a plan on file channel 1 of ".../Hall.wav" the label becomes "Hall C:1".
                name = StoredPaths::getFileNameWithoutExtension (absolute.isNotEmpty() ? absolute : item->getFileNameRelative());
            }
        }

        label = name + " C:" + juce::String (plan.internalIdentChannelNumber);
    }
    else
    {
        label = "<empty>";
        colour = juce::Colour (emptyColour);
    }

    repaint();
}

void ImpulseChannelContainingComponent::otherItemDropped (const SourceDetails& details)
{
    // Only drags whose description is the string fileTreeDragDescription are taken; any other drag
    // is ignored.
    if (! details.description.isString() || details.description.toString() != fileTreeDragDescription)
        return;

    if (editor == nullptr || project == nullptr)
        return;

    // The files used are the tree's current selection, not the single dragged entry.
    auto* tree = dynamic_cast<juce::FileTreeComponent*> (editor->getFileTreeComponent());

    if (tree == nullptr)
        return;

    juce::Array<juce::File> files;

    for (int i = 0; i < tree->getNumSelectedFiles(); ++i)
        files.add (tree->getSelectedFile (i));

    if (files.isEmpty())
        return;

    auto* processor = editor->getQXProcessor();
    const auto folder = processor != nullptr ? processor->getDefaultFolder() : juce::String();
    // Each returned pair is a status and the file it concerns; an empty list means every file was
    // placed.
    const auto problems = project->addFilesToImpulseChannels (getTrigger(), files, folder);

    if (problems.isEmpty())
        return;

    AudioFileIssuesComponent::ItemList items;

    for (const auto& [status, file] : problems)
        items.add ({ -1, file.getFullPathName(), juce::String(), status });

    auto* issues = new AudioFileIssuesComponent (items, juce::String(), false, &project->getAudioPool(), folder);
    // The dialog is 60 px narrower than the editor and half its height.
    issues->setSize (editor->getWidth() - 60, editor->getHeight() / 2);

    ButtonDefinition invisible; // result 10000, width 100, no button
    editor->getDialogContainer().showDialog (issues, true, editor, ButtonDefinition ("Close", 1, 100), invisible,
                                             juce::Colour (0xFFD3D3D3), TRANS ("Audio File Issues"), this, true);
}

void ImpulseChannelContainingComponent::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();
    // One contrasting colour serves the text, the separator and the inner ring of the drag frame.
    const auto contrast = getContrastingTextColour (colour);

    if (isDragOver())
    {
        // Drag frame, for example with w = 200: a red 2 px border, a 1 px contrast ring at x = 2
        // (196 wide), then the fill at x = 3 (194 wide).
        g.fillAll (juce::Colour (0xFFFF0000));
        g.setColour (contrast);
        g.fillRect (2, 2, w - 4, h - 4);
        g.setColour (colour);
        g.fillRect (3, 3, w - 6, h - 6);
    }
    else
    {
        g.fillAll (colour);
    }

    g.setColour (contrast);
    // The label sits right-aligned from x = 31 to the right edge, past the number box and its
    // separator.
    g.drawFittedText (label, numberBoxWidth + 1, 0, w - numberBoxWidth - 1, h, juce::Justification::right, 1, 0.0f);

    // Separator at x = 30, 1 px wide.
    if (w > 0)
        g.fillRect (numberBoxWidth, 0, 1, h);

    // Shown one-based: code 0 shows "1". Before the first actionChanged, channelNumber is -1 and
    // the row shows "0".
    g.drawFittedText (juce::String (channelNumber + 1), 0, 0, numberBoxWidth, h, juce::Justification::centred, 1, 0.0f);
}
} // namespace QxLib
