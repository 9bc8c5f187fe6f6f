// The two menus from which a band's filter type is chosen: the kind menu ("none", then one icon
// item per kind, each standing for a type of the band's family where that family offers the kind)
// and the name menu (every offered type of the band's kind, family by family), and the handler
// that writes the choice into the band's host parameters. Menus open asynchronously; a result
// counts only while the component that opened the menu exists. Message thread.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace QxLib::Equalizer
{
class Core;
}

namespace QxLib::Equalizer::GUI
{
/** The type the kind menu offers for a kind: the first offered type of that kind in the family,
    else the first offered one of any family; 0 when no type of the kind is offered. */
int getFilterTypeForKind (int family, int kind);

/** "none" (-1), then an item per kind 1 to 8 whose id is getFilterTypeForKind of the band's
    family (family 0 for a band the Core doesn't have). */
juce::PopupMenu createFilterKindMenu (const Core* core, int band);

/** Every offered type of the band's kind, ordered by family, then by identifier; empty for kind 0
    and for a band the Core doesn't have. */
juce::PopupMenu createFilterTypeNameMenu (const Core* core, int band);

/** The menu showFilterTypeMenu opens: the kind menu when byKind is set or the name menu would be
    empty, else the name menu. */
juce::PopupMenu createFilterTypeMenu (bool byKind, const Core* core, int band);

/** The result handler showFilterTypeMenu gives its menu: onFilterTypeChosen with these values,
    dropped once owner (when given) is deleted. */
std::function<void (int)> makeFilterTypeResultHandler (Core* core, int band, juce::Component* owner,
                                                       float frequency, float gain);

/** Opens createFilterTypeMenu at the target component (at the mouse when it is null); the result
    goes to onFilterTypeChosen with the frequency and gain, only while owner exists. */
void showFilterTypeMenu (bool byKind, juce::Component* target, Core* core, int band, juce::Component* owner,
                         float frequency, float gain);

/** A type id > 0 becomes the band's Filter Type (and, with a frequency above 0, its frequency and
    gain); -1 ("none") sets type 0. 0 (dismissed) and a band the Core doesn't have change nothing. */
void onFilterTypeChosen (int result, Core* core, int band, float frequency, float gain);
} // namespace QxLib::Equalizer::GUI
