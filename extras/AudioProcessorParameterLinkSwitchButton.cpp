/*
 * Shows the link's mode as an icon recoloured in the skin colour, faded while unlinked. A click
 * pops up a menu of the offered modes. A choice writes linkMode and sends the link's change
 * message, which reaches this button as a listener and repaints it.
 */
#include "extras/AudioProcessorParameterLinkSwitchButton.h"

#include "gui/IconRecolouring.h"

namespace QxLib
{
namespace
{
// Out of 255, so the icon is drawn at about 40 % opacity in mode 1.
constexpr juce::uint8 unlinkedAlpha = 102;
} // namespace

AudioProcessorParameterLinkSwitchButton::AudioProcessorParameterLinkSwitchButton (AudioProcessorParameterLink& l,
                                                                                  std::unique_ptr<juce::Drawable> icon,
                                                                                  const juce::Identifier& iconColourId,
                                                                                  juce::Colour fallbackColour)
    : link (l), iconColour (iconColourId, fallbackColour), iconTemplate (std::move (icon)), lastIconColour (juce::Colours::black)
{
    // The copy starts in the template's own black, so a first paint in black still has an icon.
    if (iconTemplate != nullptr)
        colouredIcon = iconTemplate->createCopy();

    // Listening to the link repaints the button when the mode changes anywhere, not only through
    // this menu.
    link.addChangeListener (this);
}

AudioProcessorParameterLinkSwitchButton::~AudioProcessorParameterLinkSwitchButton()
{
    // The listener is removed before the icons go, so no change message reaches a half-destroyed
    // button.
    link.removeChangeListener (this);
    colouredIcon.reset();
    iconTemplate.reset();
}

juce::PopupMenu AudioProcessorParameterLinkSwitchButton::createModeMenu() const
{
    juce::PopupMenu menu;

    for (int mode = AudioProcessorParameterLink::noLink; mode <= AudioProcessorParameterLink::inverseLink; ++mode)
    {
        // "No Link" is always offered. Each item's id is its mode number, so the menu result is
        // the chosen mode, and the current mode is ticked.
        const bool offered = mode == AudioProcessorParameterLink::noLink
                          || (mode == AudioProcessorParameterLink::proportionalLink && link.offersLinkMode)
                          || (mode == AudioProcessorParameterLink::inverseLink && link.offersInverseMode);

        if (offered)
            menu.addItem (mode, link.getLinkModeName (mode), true, mode == link.linkMode);
    }

    return menu;
}

void AudioProcessorParameterLinkSwitchButton::linkModeChosen (int result, AudioProcessorParameterLinkSwitchButton* button)
{
    // 0 means the menu was dismissed. The button is null when it was deleted while the menu was
    // open.
    if (button == nullptr || result <= 0)
        return;

    auto& link = button->link;

    // Choosing the current mode again sends no change message.
    if (result <= AudioProcessorParameterLink::inverseLink && result != link.linkMode)
    {
        link.linkMode = result;
        link.sendChangeMessage();
    }

    // Repaints even when the mode did not change.
    button->repaint();
}

void AudioProcessorParameterLinkSwitchButton::mouseDown (const juce::MouseEvent&)
{
    createModeMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                                    juce::ModalCallbackFunction::forComponent (linkModeChosen, this));
}

void AudioProcessorParameterLinkSwitchButton::paint (juce::Graphics& g)
{
    auto colour = iconColour.getColour();

    if (link.linkMode == AudioProcessorParameterLink::noLink)
        colour = colour.withAlpha (unlinkedAlpha);

    updateRecolouredIcon (iconTemplate.get(), colouredIcon, lastIconColour, colour);

    // Without an icon template nothing is drawn. Otherwise the icon is scaled into the bounds and
    // centred.
    if (colouredIcon != nullptr)
        colouredIcon->drawWithin (g, getLocalBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
}

void AudioProcessorParameterLinkSwitchButton::changeListenerCallback (juce::ChangeBroadcaster*)
{
    repaint();
}
} // namespace QxLib
