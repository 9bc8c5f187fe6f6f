// The process-wide store of skin colours. Every user-changeable colour of the interface is a
// skin colour: an identifier in a colour group with a registered default and an optional current
// value. The processor of each plug-in instance, the library look-and-feel, every
// SkinColourReference and the skin editor hold the store through
// juce::SharedResourcePointer<SkinDb::SkinStoreInternal>: the first holder creates it (which
// registers the default colour groups), the last one deletes it. Message thread only; no locks.
//
// The store itself is the editor's change broadcaster; colour references listen to a second
// broadcaster. 500 ms after the last change every top-level window is repainted.
#pragma once

#include "gui/SkinColourEntry.h"
#include "gui/SkinGroupSet.h"
#include "gui/SkinPresetStore.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace QxLib::SkinDb
{
class SkinStoreInternal : public juce::ChangeBroadcaster,
                          private juce::Timer
{
public:
    SkinStoreInternal();
    ~SkinStoreInternal() override;

    //==============================================================================
    /** The first entry with the id; a new entry in group "none" when there is none (no notification). */
    SkinColourEntry& getOrCreateEntry (const juce::Identifier& id);

    /** Sets default and group when either differs, and notifies; a current colour stays as it is. */
    void registerColour (const juce::Identifier& id, const juce::Identifier& group, juce::Colour defaultColour);

    /** Makes the colour current (creating the entry if needed) and notifies when anything changed. */
    void setColour (const juce::Identifier& id, juce::Colour colour);

    /** The effective colour, or the fallback when the id is unknown (nothing is created then).
        With countUse a known entry's use count grows, which lists it in the skin editor. */
    juce::Colour getColour (const juce::Identifier& id, juce::Colour fallback, bool countUse);

    bool containsColour (const juce::Identifier& id) const;
    SkinColourEntry* findEntry (const juce::Identifier& id) const;
    int getNumEntries() const noexcept { return entries.size(); }
    SkinColourEntry* getEntry (int index) const noexcept { return entries[index]; }

    /** Returns the colour to its default without notifying. */
    void clearInitialised (const juce::Identifier& id);

    /** Tells references and the editor (asynchronously), re-applies the framework colour bindings
        to the default look-and-feel and (re)starts the 500 ms repaint timer. */
    void notifyColoursChanged();

    /** Makes a framework colour id of the default look-and-feel follow a skin colour. */
    void addColourBinding (int frameworkColourId, const juce::Identifier& id);

    /** The broadcaster that every SkinColourReference listens to. */
    juce::ChangeBroadcaster& getReferenceBroadcaster() noexcept { return referenceBroadcaster; }

    /** How many times the repaint timer has repainted the desktop (diagnostics). */
    int getNumRepaintPasses() const noexcept { return numRepaintPasses; }

    //==============================================================================
    // Standard widgets: these set colours once, they do not follow later changes.
    void skinTextButton (juce::Button& button, const juce::Identifier& idButton, const juce::Identifier& idButtonOn,
                         const juce::Identifier& idText, const juce::Identifier& idToggleText);
    void skinComboBox (juce::ComboBox& comboBox, const juce::Identifier& idBackground, const juce::Identifier& idButton,
                       const juce::Identifier& idText, const juce::Identifier& idOutline);
    /** skinComboBox on every direct child that is a combo box. */
    void skinAllComboBoxes (juce::Component& parent, const juce::Identifier& idBackground, const juce::Identifier& idButton,
                            const juce::Identifier& idText, const juce::Identifier& idOutline);
    /** The text colour of every direct child label or toggle button. */
    void skinLabelsAndToggleButtons (juce::Component& parent, const juce::Identifier& idText);

    //==============================================================================
    // Skins and presets of a colour-group set.

    /** The preset store of the set, created empty on first use. */
    SkinPresetStore& getPresetStore (const SkinGroupSet& set);

    /** A "Skin" tree with one "c" child per colour of the set's groups, in store order. */
    juce::ValueTree createSkin (const SkinGroupSet& set) const;

    /** Applies the colours of a "Skin" tree (any registered colour) and notifies once. */
    void applySkin (const juce::ValueTree& skin);

    /** Stores the current colours as a preset; an existing name gets " 2", " 3", ... appended. */
    void addPresetFromCurrent (const juce::String& name, const SkinGroupSet& set);
    void selectPreset (const SkinGroupSet& set, const juce::String& name);
    void resetToDefaults (const SkinGroupSet& set);

    enum Adjustment
    {
        darker = 0,
        brighter = 1,
        invert = 2,
        rotatePlus30Degrees = 3,
        rotatePlus1Degree = 4,
        rotateMinus1Degree = 5
    };

    /** One of the six fixed adjustments (0 to 5) on every colour of the set; they accumulate. */
    void adjustColours (int adjustment, const SkinGroupSet& set);
    void applyColourFunction (const std::function<juce::Colour (juce::Colour)>& function, const SkinGroupSet& set);

    //==============================================================================
    // Default colour groups (registered by the constructor in this order).
    void registerDefaultColours();
    void registerFlatDesignColours();
    void registerSpectrumColours();
    void registerDiagramColours();
    void registerScrollingWaveformColours();

private:
    struct Binding
    {
        int frameworkColourId;
        juce::Identifier id;
    };

    void timerCallback() override;
    void registerGroup (const juce::Identifier& group);
    bool isInSet (const SkinColourEntry& entry, const SkinGroupSet& set) const;

    juce::ChangeBroadcaster referenceBroadcaster;
    juce::OwnedArray<SkinColourEntry> entries;
    juce::OwnedArray<SkinPresetStore> presetStores;
    juce::Array<Binding> bindings;
    static constexpr int repaintDelayMs = 500;
    juce::uint32 lastChangeTime = 0;
    int numRepaintPasses = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SkinStoreInternal)
};

/** Binds a framework colour id of the default look-and-feel to a skin colour of the shared store. */
void addColourBinding (int frameworkColourId, const juce::Identifier& id);

/** The "CurrentState" tree of the set: its current "Skin" and a copy of its "Presets". */
juce::ValueTree getState (const SkinGroupSet& set);

/** Restores presets (keeping the factory presets held now, first) and colours from a
    "CurrentState" tree. */
void setState (const SkinGroupSet& set, const juce::ValueTree& state);
} // namespace QxLib::SkinDb
