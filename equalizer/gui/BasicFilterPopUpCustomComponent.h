// One item of the filter-kind menu: the kind's icon on the left and its name beside it, 250 x 40,
// drawn highlighted under the mouse. Clicking it picks the item.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace QxLib::Equalizer::GUI
{
class BasicFilterPopUpCustomComponent : public juce::PopupMenu::CustomComponent
{
public:
    /** kind -1 ("none") to 8. */
    explicit BasicFilterPopUpCustomComponent (int kind);

    void paint (juce::Graphics& g) override;
    void getIdealSize (int& idealWidth, int& idealHeight) override;

    juce::int32 filterKind = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BasicFilterPopUpCustomComponent)
};
} // namespace QxLib::Equalizer::GUI
