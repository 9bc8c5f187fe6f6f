/*
 * Builds the box's label child and starts drags from it. The label lets clicks pass through, so
 * presses and drags reach the box's own handlers. mouseDrag starts at most one drag per press, and
 * both mouse handlers notify change listeners. paint draws a lozenge only when the label
 * background is transparent.
 */
#include "gui/DragableBox.h"

#include "gui/LabColour.h"
#include "gui/QXLookAndFeel.h"

namespace QxLib
{
DragableBox::DragableBox (const juce::String& boxText, const juce::String& description, juce::Colour boxColour)
    : dragDescription (description),
      text (boxText),
      colour (boxColour)
{
    label = std::make_unique<juce::Label> (text, text);
    // Without this the label would take the mouse events, and mouseDown and mouseDrag would never
    // run.
    label->setInterceptsMouseClicks (false, false);
    updateLabelColours();
    addAndMakeVisible (*label);
}

DragableBox::~DragableBox()
{
    label.reset();
}

void DragableBox::setDrawLozenge (bool shouldDrawLozenge)
{
    if (drawLozenge == shouldDrawLozenge)
        return;

    drawLozenge = shouldDrawLozenge;
    updateLabelColours();
    repaint();
}

void DragableBox::updateLabelColours()
{
    // With the lozenge on, the label is clear so that the lozenge painted behind it shows through.
    label->setColour (juce::Label::backgroundColourId, drawLozenge ? juce::Colours::transparentBlack : colour);
    label->setColour (juce::Label::textColourId, getContrastingTextColour (colour));
}

void DragableBox::mouseDown (const juce::MouseEvent&)
{
    // Cleared on each press so that the next press may start one new drag.
    dragStarted = false;
    sendChangeMessage();
}

void DragableBox::mouseDrag (const juce::MouseEvent& e)
{
    if (! draggable)
        return;

    const auto* parent = getParentComponent();
    const bool mayStart = isEnabled() && (parent == nullptr || parent->isEnabled())
                       && ! dragStarted
                       && e.mouseWasDraggedSinceMouseDown()
                       && e.getDistanceFromDragStart() >= 5
                       && ! e.mods.isRightButtonDown();

    if (mayStart)
    {
        dragStarted = true;

        if (auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this))
        {
            // Converted to ARGB so that the alpha can be scaled to 0.6.
            auto image = createComponentSnapshot (getLocalBounds(), true, 1.0f).convertedToFormat (juce::Image::ARGB);
            image.multiplyAllAlphas (0.6f);
            // The negated grab point keeps the image under the pointer where the box was grabbed.
            const juce::Point<int> offset (-e.x, -e.y);
            container->startDragging (dragDescription, this, juce::ScaledImage (image), false, &offset);
        }
    }

    sendChangeMessage();
}

void DragableBox::paint (juce::Graphics& g)
{
    if (drawLozenge)
        QXLookAndFeel::drawShadedLozenge (g, 0.0f, 0.0f, (float) getWidth(), (float) getHeight(), colour,
                                          false, 5.0f, false, false, false, false, false);
}

void DragableBox::resized()
{
    label->setBounds (getLocalBounds());
}
} // namespace QxLib
