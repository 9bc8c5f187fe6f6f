// A small icon control that shows a parameter link's mode and lets the user choose it: the icon is
// drawn in a skin colour, faint (alpha 0x66) while the link is off, and a click opens a menu of the
// modes the link offers. Any owner of an AudioProcessorParameterLink may put one beside its
// controls. Message thread only.
#pragma once

#include "extras/AudioProcessorParameterLink.h"
#include "gui/SkinColourReference.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace QxLib
{
class AudioProcessorParameterLinkSwitchButton : public juce::Component,
                                                public juce::ChangeListener
{
public:
    /** Shows the link (which must outlive the button) with the icon, whose opaque black parts are
        drawn in the skin colour of the identifier (the fallback while the skin has none). */
    AudioProcessorParameterLinkSwitchButton (AudioProcessorParameterLink& link, std::unique_ptr<juce::Drawable> icon,
                                             const juce::Identifier& iconColourId, juce::Colour fallbackColour);
    ~AudioProcessorParameterLinkSwitchButton() override;

    /** One item per offered mode (result id = the mode, text = the link's mode name, the current
        mode ticked): "No Link" always, then the link and inverse modes when offered. */
    juce::PopupMenu createModeMenu() const;

    /** The menu's result handler: a result in 1..3 that differs from the link's mode becomes the
        mode (with the link's change message); the button repaints. Nothing happens when the menu
        was dismissed (result <= 0) or the button no longer exists. */
    static void linkModeChosen (int result, AudioProcessorParameterLinkSwitchButton* button);

    /** The colour the icon copy was last made in. */
    juce::Colour getLastIconColour() const noexcept { return lastIconColour; }

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

private:
    AudioProcessorParameterLink& link;
    SkinColourReference iconColour;
    std::unique_ptr<juce::Drawable> iconTemplate;
    std::unique_ptr<juce::Drawable> colouredIcon;
    juce::Colour lastIconColour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioProcessorParameterLinkSwitchButton)
};
} // namespace QxLib
