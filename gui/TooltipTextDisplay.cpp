/*
 * Polls on a timer for the tooltip of the component under the main mouse, through
 * getTooltipShownFor, and falls back to the default text when that is empty. Repaints happen only
 * when the shown text changes, and paint draws currentText on one bold line.
 */
#include "gui/TooltipTextDisplay.h"

namespace QxLib
{
TooltipTextDisplay::TooltipTextDisplay (const juce::String& defaultTextToShow, juce::Colour colour, int timerIntervalMs)
    : defaultText (defaultTextToShow), textColour (colour)
{
    startTimer (timerIntervalMs);
}

TooltipTextDisplay::~TooltipTextDisplay() = default;

juce::String TooltipTextDisplay::getTooltipShownFor (juce::Component* target)
{
    auto* client = dynamic_cast<juce::TooltipClient*> (target);

    if (client == nullptr)
        return {};

    // Every mouse source is checked, not only the main one, so a drag by any of them over the
    // target hides its tooltip.
    for (auto& source : juce::Desktop::getInstance().getMouseSources())
        if (source.isDragging() && source.getComponentUnderMouse() == target)
            return {};

    if (target->isCurrentlyBlockedByAnotherModalComponent())
        return {};

    return client->getTooltip();
}

void TooltipTextDisplay::timerCallback()
{
    auto tip = getTooltipShownFor (juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse());

    if (tip.isEmpty())
        tip = defaultText;

    if (tip != currentText)
    {
        currentText = tip;
        repaint();
    }
}

void TooltipTextDisplay::paint (juce::Graphics& g)
{
    // Font height is 70 % of the height, kept at least 0.1 so a zero-height display still gets a
    // valid font.
    const auto height = juce::jlimit (0.1f, 10000.0f, 0.7f * (float) getHeight());
    g.setFont (juce::Font (juce::Font::getDefaultSansSerifFontName(), "Bold", height));
    g.setColour (textColour);
    g.drawFittedText (currentText, 10, 0, getWidth() - 12, getHeight(), juce::Justification::centredLeft, 1);
}
} // namespace QxLib
