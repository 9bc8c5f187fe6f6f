/*
 * Builds the popup menus for choosing a band's filter type and writes the chosen item into the
 * band's host parameters. Both menus use type ids as item ids, so a result is directly the type to
 * apply, with -1 for "none" and 0 for a dismissed menu. createFilterTypeMenu picks the menu and
 * showFilterTypeMenu opens it asynchronously. The handler from makeFilterTypeResultHandler passes
 * the result to onFilterTypeChosen unless the owning component was deleted in the meantime.
 */
#include "equalizer/gui/FilterTypeMenu.h"

#include "equalizer/BandHostParameters.h"
#include "equalizer/BandParameterSlots.h"
#include "equalizer/EqualizerCore.h"
#include "equalizer/EqualizerFilterTypes.h"
#include "equalizer/gui/BasicFilterPopUpCustomComponent.h"

namespace QxLib::Equalizer::GUI
{
namespace
{
// A type counts only when it belongs to the kind and its availability is the offered state; other
// availabilities are left out of both menus.
bool isOffered (int type, int kind) noexcept
{
    return getFilterKind (type) == kind && getFilterAvailability (type) == availabilityOffered;
}
} // namespace

// The first loop prefers the band's own family; the second falls back to the lowest offered id of
// any family, so a kind the family lacks still gets an item.
int getFilterTypeForKind (int family, int kind)
{
    for (int t = 1; t <= maximumFilterTypeId; ++t)
        if (isOffered (t, kind) && getFilterFamily (t) == family)
            return t;

    for (int t = 1; t <= maximumFilterTypeId; ++t)
        if (isOffered (t, kind))
            return t;

    return 0;
}

juce::PopupMenu createFilterKindMenu (const Core* core, int band)
{
    const int family = core != nullptr ? core->getBandFilterFamily (band) : 0;

    juce::PopupMenu menu;
    menu.addCustomItem (-1, std::make_unique<BasicFilterPopUpCustomComponent> (-1));

    // A kind with no offered type in any family gets no item.
    for (int kind = 1; kind <= 8; ++kind)
        if (const int type = getFilterTypeForKind (family, kind); type > 0)
            menu.addCustomItem (type, std::make_unique<BasicFilterPopUpCustomComponent> (kind));

    return menu;
}

juce::PopupMenu createFilterTypeNameMenu (const Core* core, int band)
{
    const int kind = core != nullptr ? core->getBandFilterKind (band) : 0;

    juce::PopupMenu menu;

    if (kind == kindNone)
        return menu;

    // The outer loop orders items by family; a type whose family lies outside 0 to 8 never
    // appears.
    for (int family = 0; family <= 8; ++family)
        for (int t = 1; t <= maximumFilterTypeId; ++t)
            if (getFilterFamily (t) == family && isOffered (t, kind))
                menu.addItem (t, getFilterTypeName (t), true, false);

    return menu;
}

juce::PopupMenu createFilterTypeMenu (bool byKind, const Core* core, int band)
{
    if (! byKind)
    {
        auto names = createFilterTypeNameMenu (core, band);

        // An empty name menu (kind none, or no offered type of the kind) falls back to the kind
        // menu.
        if (names.containsAnyActiveItems())
            return names;
    }

    return createFilterKindMenu (core, band);
}

std::function<void (int)> makeFilterTypeResultHandler (Core* core, int band, juce::Component* owner,
                                                       float frequency, float gain)
{
    // A SafePointer is null both for a deleted owner and when no owner was given, so this flag
    // keeps ownerless handlers working.
    const bool tiedToOwner = owner != nullptr;
    juce::Component::SafePointer<juce::Component> ownerAlive (owner);

    return [=] (int result)
    {
        if (tiedToOwner && ownerAlive == nullptr)
            return;

        onFilterTypeChosen (result, core, band, frequency, gain);
    };
}

void showFilterTypeMenu (bool byKind, juce::Component* target, Core* core, int band, juce::Component* owner,
                         float frequency, float gain)
{
    auto options = juce::PopupMenu::Options();

    if (target != nullptr)
        options = options.withTargetComponent (target);

    createFilterTypeMenu (byKind, core, band)
        .showMenuAsync (options, makeFilterTypeResultHandler (core, band, owner, frequency, gain));
}

void onFilterTypeChosen (int result, Core* core, int band, float frequency, float gain)
{
    auto* typeParameter = getBandHostParameter (core, band, slotFilterType);

    if (typeParameter == nullptr)
        return;

    // The type is written clamped to 0..1; frequency and gain are converted through the Core's own
    // ranges, and a frequency of 0 or less leaves both unchanged.
    if (result > 0)
    {
        setHostParameterNotifying (core, typeParameter, juce::jlimit (0.0f, 1.0f, filterTypeToNormalised (result)));

        if (frequency > 0.0f)
        {
            const int frequencyIndex = core->getParameterIndex (band, slotFrequency);
            const int gainIndex = core->getParameterIndex (band, slotGain);
            setHostParameterNotifying (core, getHostParameter (core, frequencyIndex), core->convertToNormalised (frequencyIndex, frequency));
            setHostParameterNotifying (core, getHostParameter (core, gainIndex), core->convertToNormalised (gainIndex, gain));
        }
    }
    else if (result == -1)
    {
        setHostParameterNotifying (core, typeParameter, 0.0f);
    }
}
} // namespace QxLib::Equalizer::GUI
