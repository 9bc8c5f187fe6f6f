// The skin-tree, preset and adjustment operations of the skin colour store, and the saved
// "CurrentState" of a colour-group set.
#include "gui/SkinStoreInternal.h"

#include "gui/SkinTreeIds.h"

namespace QxLib::SkinDb
{
namespace
{
// Casting to int drops the fraction before the clamp, so 166.67 gives 166, 300.0 gives 255 and a
// negative value gives 0.
juce::uint8 truncateToByte (double value) { return (juce::uint8) juce::jlimit (0, 255, (int) value); }

// Alpha is kept in every case, and an unknown code returns the colour unchanged. Darker scales
// each channel: red 200 gives 200 × 0.8333333 = 166.67, stored as 166. Brighter scales the
// distance to 255 instead: red 200 gives 255 − 55 × 0.8333333 = 209.17, stored as 209.
juce::Colour adjusted (juce::Colour colour, int adjustment)
{
    constexpr double factor = 0.8333333;
    const auto r = colour.getRed(), g = colour.getGreen(), b = colour.getBlue();
    const auto a = colour.getAlpha();

    // juce keeps hue on a 0..1 scale, so a step of 1/12 turns it by 30 degrees and a step of 1/360
    // by one degree.
    auto rotated = [&] (float hueStep)
    {
        return juce::Colour (colour.getHue() + hueStep, colour.getSaturation(), colour.getBrightness(), a);
    };

    switch (adjustment)
    {
        case SkinStoreInternal::darker:
            return juce::Colour (truncateToByte (r * factor), truncateToByte (g * factor), truncateToByte (b * factor), a);

        case SkinStoreInternal::brighter:
            return juce::Colour (truncateToByte (255.0 - (255 - r) * factor), truncateToByte (255.0 - (255 - g) * factor),
                                 truncateToByte (255.0 - (255 - b) * factor), a);

        case SkinStoreInternal::invert:
            return juce::Colour::fromFloatRGBA (1.0f - r / 255.0f, 1.0f - g / 255.0f, 1.0f - b / 255.0f, a / 255.0f);

        case SkinStoreInternal::rotatePlus30Degrees: return rotated (0.083333336f);
        case SkinStoreInternal::rotatePlus1Degree:   return rotated (0.0027777778f);
        case SkinStoreInternal::rotateMinus1Degree:  return rotated (-0.0027777778f);
        default: break;
    }

    return colour;
}
} // namespace

bool SkinStoreInternal::isInSet (const SkinColourEntry& entry, const SkinGroupSet& set) const
{
    return set.containsGroup (entry.group);
}

// Creates and appends a store the first time a set identifier is seen, so every set gets one and
// later calls return that same store.
SkinPresetStore& SkinStoreInternal::getPresetStore (const SkinGroupSet& set)
{
    for (auto* presetStore : presetStores)
        if (presetStore->getSetIdentifier() == set.identifier)
            return *presetStore;

    return *presetStores.add (new SkinPresetStore (set.identifier));
}

// Adds one "c" child per colour of the set, in entry order, and leaves out colours of other
// groups. The effective colour is stored as the hex text of its ARGB value, which applySkin parses
// back.
juce::ValueTree SkinStoreInternal::createSkin (const SkinGroupSet& set) const
{
    juce::ValueTree skin (SkinTreeIds::skin());
    juce::ValueTree colours (SkinTreeIds::colours());

    for (auto* entry : entries)
    {
        if (! isInSet (*entry, set))
            continue;

        juce::ValueTree c (SkinTreeIds::colourEntry());
        c.setProperty (SkinTreeIds::id(), entry->id.toString(), nullptr);
        c.setProperty (SkinTreeIds::colour(), juce::String::toHexString ((int) entry->getEffectiveColour().getARGB()), nullptr);
        c.setProperty (SkinTreeIds::colourInitialized(), entry->initialised, nullptr);
        c.setProperty (SkinTreeIds::group(), entry->group.toString(), nullptr);
        colours.appendChild (c, nullptr);
    }

    skin.appendChild (colours, nullptr);
    return skin;
}

// Empty ids and ids the store does not hold are skipped, so a skin never adds colours. A missing
// initialised flag counts as true. notifyColoursChanged runs once, after all entries.
void SkinStoreInternal::applySkin (const juce::ValueTree& skin)
{
    const auto colours = skin.getChildWithName (SkinTreeIds::colours());

    for (const auto& c : colours)
    {
        const auto idText = c.getProperty (SkinTreeIds::id(), "unknown").toString();

        if (idText.isEmpty())
            continue;

        const juce::Identifier id (idText);

        if (! containsColour (id))
            continue;

        if ((bool) c.getProperty (SkinTreeIds::colourInitialized(), true))
            setColour (id, juce::Colour ((juce::uint32) c.getProperty (SkinTreeIds::colour()).toString().getHexValue32()));
        else
            clearInitialised (id);
    }

    notifyColoursChanged();
}

void SkinStoreInternal::addPresetFromCurrent (const juce::String& name, const SkinGroupSet& set)
{
    const auto base = name.isEmpty() ? juce::String ("new preset") : name;
    auto& presetStore = getPresetStore (set);
    auto candidate = base;

    // An empty name becomes "new preset"; a taken name gets the first free number appended, e.g.
    // "new preset 2", then "new preset 3".
    for (int n = 2; presetStore.containsPreset (candidate); ++n)
        candidate = base + " " + juce::String (n);

    presetStore.addPreset (createSkin (set), candidate);
    presetStore.setLastPresetSelected (candidate);
    presetStore.setWasChanged (false);
}

void SkinStoreInternal::selectPreset (const SkinGroupSet& set, const juce::String& name)
{
    auto& presetStore = getPresetStore (set);

    // An unknown name changes nothing, not even the last selection.
    if (! presetStore.containsPreset (name))
        return;

    applySkin (presetStore.getPreset (name));
    presetStore.setLastPresetSelected (name);
    presetStore.setWasChanged (false);
}

void SkinStoreInternal::resetToDefaults (const SkinGroupSet& set)
{
    // Clears the initialised flag instead of writing colours. The selected preset is then
    // forgotten and notifyColoursChanged runs once.
    for (auto* entry : entries)
        if (isInSet (*entry, set))
            entry->initialised = false;

    auto& presetStore = getPresetStore (set);
    presetStore.setLastPresetSelected ({});
    presetStore.setWasChanged (false);
    notifyColoursChanged();
}

void SkinStoreInternal::adjustColours (int adjustment, const SkinGroupSet& set)
{
    applyColourFunction ([adjustment] (juce::Colour c) { return adjusted (c, adjustment); }, set);
}

void SkinStoreInternal::applyColourFunction (const std::function<juce::Colour (juce::Colour)>& function, const SkinGroupSet& set)
{
    // setColour may append entries only for unknown ids; these are all known, so indexing is stable.
    for (int i = 0; i < entries.size(); ++i)
    {
        auto* entry = entries[i];

        // Reads each colour with black as the fallback and writes the function's result back. The
        // set is marked changed afterwards, even when no entry was in it.
        if (isInSet (*entry, set))
            setColour (entry->id, function (getColour (entry->id, juce::Colours::black, false)));
    }

    getPresetStore (set).setWasChanged (true);
    notifyColoursChanged();
}

//==============================================================================
juce::ValueTree getState (const SkinGroupSet& set)
{
    juce::SharedResourcePointer<SkinStoreInternal> store;
    // Uses the layout that setState reads: the set's skin first, then a copy of its presets.
    juce::ValueTree state (SkinTreeIds::currentState());
    state.appendChild (store->createSkin (set), nullptr);
    state.appendChild (store->getPresetStore (set).getPresets().createCopy(), nullptr);
    return state;
}

// When the state holds presets, they replace the set's presets, but factory presets always come
// from the running store: the stored ones are dropped and the current ones are put back in front.
// The last selected preset is then reapplied if it still exists. The stored skin is applied after
// it, so the saved colours win.
void setState (const SkinGroupSet& set, const juce::ValueTree& state)
{
    juce::SharedResourcePointer<SkinStoreInternal> store;
    auto& presetStore = store->getPresetStore (set);

    juce::Array<juce::ValueTree> factoryPresets;

    // Copied now because setPresets below replaces the store's presets.
    for (int i = 0; i < presetStore.getNumPresets(); ++i)
    {
        const auto name = presetStore.getPresetName (i);

        if (presetStore.isFactoryPreset (name))
            factoryPresets.add (presetStore.getPreset (name).createCopy());
    }

    const auto storedPresets = state.getChildWithName (SkinTreeIds::presets());

    if (storedPresets.isValid())
    {
        auto presets = storedPresets.createCopy();

        // Walks backwards so that each removal leaves the indices still to be visited in place.
        for (int i = presets.getNumChildren(); --i >= 0;)
            if ((bool) presets.getChild (i).getProperty (SkinTreeIds::factory(), false))
                presets.removeChild (i, nullptr);

        presetStore.setPresets (presets);

        for (int j = 0; j < factoryPresets.size(); ++j)
        {
            const auto& factoryPreset = factoryPresets.getReference (j);
            // Removes any preset of that name so it does not appear twice, then inserts the
            // factory preset at j, which keeps factory presets in their former order at the front.
            presetStore.removePreset (factoryPreset.getProperty (SkinTreeIds::name(), "qwertzuiop").toString());
            presets.addChild (factoryPreset, j, nullptr);
        }
    }

    if (presetStore.containsPreset (presetStore.getLastPresetSelected()))
        store->selectPreset (set, presetStore.getLastPresetSelected());

    const auto skin = state.getChildWithName (SkinTreeIds::skin());

    if (skin.isValid())
        store->applySkin (skin.createCopy());
}
} // namespace QxLib::SkinDb
