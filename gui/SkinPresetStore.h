// The named skin presets of one colour-group set, with the flags "wasChanged" and
// "lastPresetSelected". The skin colour store owns one per set; the skin editor and the saved
// skin state work on it.
#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace QxLib
{
class SkinPresetStore
{
public:
    explicit SkinPresetStore (const juce::Identifier& setIdentifier);

    const juce::Identifier& getSetIdentifier() const noexcept { return setIdentifier; }

    /** Replaces any preset of that name and appends a copy of the skin tree named so at the end. */
    void addPreset (const juce::ValueTree& skin, const juce::String& name);

    /** Removes every preset of that name. */
    void removePreset (const juce::String& name);

    /** Moves the first preset of that name one place; the first moved up goes to the end. */
    void movePresetUp (const juce::String& name);
    void movePresetDown (const juce::String& name);

    bool containsPreset (const juce::String& name) const;

    /** The first preset of that name, or an invalid tree. */
    juce::ValueTree getPreset (const juce::String& name) const;
    int getNumPresets() const;

    /** Empty for an index outside the list. */
    juce::String getPresetName (int index) const;
    bool isFactoryPreset (const juce::String& name) const;

    bool wasChanged() const;
    void setWasChanged (bool changed);
    juce::String getLastPresetSelected() const;
    void setLastPresetSelected (const juce::String& name);

    /** The "Presets" tree itself (shared, not a copy). */
    juce::ValueTree getPresets() const { return presets; }
    void setPresets (const juce::ValueTree& newPresets) { presets = newPresets; }

private:
    int indexOf (const juce::String& name) const;

    juce::Identifier setIdentifier;
    juce::ValueTree presets;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SkinPresetStore)
};
} // namespace QxLib
