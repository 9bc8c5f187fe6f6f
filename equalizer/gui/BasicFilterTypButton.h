// The band panel's filter-kind button: shows the icon of the band's filter kind on the look and
// feel's button background (one pixel lower while pressed) and carries the band's Filter Type host
// parameter index. Clicks reach its listeners like any button's; the panel opens the kind menu.
#pragma once

#include "gui/PluginParameterAssociated.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace QxLib::Equalizer::GUI
{
class BasicFilterTypButton : public juce::Button,
                             public PluginParameterAssociated
{
public:
    /** hostParameterIndex: the band's Filter Type host parameter. Shows kind 0 (no icon). */
    explicit BasicFilterTypButton (int hostParameterIndex);
    ~BasicFilterTypButton() override;

    /** Stores the kind and repaints when it changed. */
    void setFilterKind (int kind);

    /** -1 to 8. */
    juce::int32 filterKind = 0;

protected:
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BasicFilterTypButton)
};
} // namespace QxLib::Equalizer::GUI
