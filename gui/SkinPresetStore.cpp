/*
 * Keeps the presets of one colour-group set as children of a single "Presets" ValueTree, each
 * found by its name property through a linear search, and stores both flags as properties of that
 * same tree, so setPresets replaces them together; no edit goes through an undo manager.
 */
#include "gui/SkinPresetStore.h"

#include "gui/SkinTreeIds.h"

namespace QxLib
{
SkinPresetStore::SkinPresetStore (const juce::Identifier& setId)
    : setIdentifier (setId), presets (SkinTreeIds::presets())
{
}

int SkinPresetStore::indexOf (const juce::String& name) const
{
    for (int i = 0; i < presets.getNumChildren(); ++i)
        if (presets.getChild (i).getProperty (SkinTreeIds::name()).toString() == name)
            return i;

    return -1;
}

void SkinPresetStore::addPreset (const juce::ValueTree& skin, const juce::String& name)
{
    // Removing first keeps names unique; a replaced preset moves to the end of the list.
    removePreset (name);
    auto copy = skin.createCopy();
    copy.setProperty (SkinTreeIds::name(), name, nullptr);
    presets.appendChild (copy, nullptr);
}

void SkinPresetStore::removePreset (const juce::String& name)
{
    // indexOf runs again after each removal because the later indices shift down.
    for (int i = indexOf (name); i >= 0; i = indexOf (name))
        presets.removeChild (i, nullptr);
}

void SkinPresetStore::movePresetUp (const juce::String& name)
{
    const int index = indexOf (name);

    // For the first preset the new index is -1, which ValueTree::moveChild treats as the end;
    // moving the last one down leaves it last.
    if (index >= 0)
        presets.moveChild (index, index - 1, nullptr);
}

void SkinPresetStore::movePresetDown (const juce::String& name)
{
    const int index = indexOf (name);

    if (index >= 0)
        presets.moveChild (index, index + 1, nullptr);
}

bool SkinPresetStore::containsPreset (const juce::String& name) const { return indexOf (name) >= 0; }

juce::ValueTree SkinPresetStore::getPreset (const juce::String& name) const
{
    const int index = indexOf (name);
    return index >= 0 ? presets.getChild (index) : juce::ValueTree();
}

int SkinPresetStore::getNumPresets() const { return presets.getNumChildren(); }

juce::String SkinPresetStore::getPresetName (int index) const
{
    // An index outside the list gives an invalid tree, whose name property reads as an empty
    // string.
    return presets.getChild (index).getProperty (SkinTreeIds::name()).toString();
}

bool SkinPresetStore::isFactoryPreset (const juce::String& name) const
{
    // A missing preset yields an invalid tree, so the default false is returned.
    return (bool) getPreset (name).getProperty (SkinTreeIds::factory(), false);
}

bool SkinPresetStore::wasChanged() const { return (bool) presets.getProperty (SkinTreeIds::wasChanged(), false); }

void SkinPresetStore::setWasChanged (bool changed)
{
    presets.setProperty (SkinTreeIds::wasChanged(), changed, nullptr);
}

juce::String SkinPresetStore::getLastPresetSelected() const
{
    return presets.getProperty (SkinTreeIds::lastPresetSelected()).toString();
}

void SkinPresetStore::setLastPresetSelected (const juce::String& name)
{
    presets.setProperty (SkinTreeIds::lastPresetSelected(), name, nullptr);
}
} // namespace QxLib
