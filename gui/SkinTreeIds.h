// Tree types and property names of stored skins, skin presets and the saved skin state. They are
// part of the stored format (application property "GUIAPPEARANCE" and exported presets).
#pragma once

#include <juce_core/juce_core.h>

namespace QxLib::SkinTreeIds
{
#define PELMORA_SKIN_TREE_ID(name, text) \
    inline const juce::Identifier& name() { static const juce::Identifier id (text); return id; }

PELMORA_SKIN_TREE_ID (currentState, "CurrentState")
PELMORA_SKIN_TREE_ID (skin, "Skin")
PELMORA_SKIN_TREE_ID (colours, "Colours")
PELMORA_SKIN_TREE_ID (colourEntry, "c")
PELMORA_SKIN_TREE_ID (id, "id")
PELMORA_SKIN_TREE_ID (colour, "colour")
PELMORA_SKIN_TREE_ID (colourInitialized, "colourInitialized")
PELMORA_SKIN_TREE_ID (group, "group")
PELMORA_SKIN_TREE_ID (presets, "Presets")
PELMORA_SKIN_TREE_ID (wasChanged, "wasChanged")
PELMORA_SKIN_TREE_ID (lastPresetSelected, "lastPresetSelected")
PELMORA_SKIN_TREE_ID (name, "name")
PELMORA_SKIN_TREE_ID (factory, "factory")
PELMORA_SKIN_TREE_ID (noGroup, "none")

#undef PELMORA_SKIN_TREE_ID
} // namespace QxLib::SkinTreeIds
