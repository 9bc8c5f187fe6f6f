/*
 * Builds one row of the missing-file selector. The constructor adds the four child controls, hooks
 * skin changes and the Select button, and shows the copied location once. resized lays out from
 * left to right a status cell of up to 150 px and a button cell of up to 100 px, then a path area
 * split into quadrants. The left quadrants hold captions drawn in paint, and the right ones hold
 * the relative and absolute path labels. showLocation fills the labels and the status from the
 * location's description.
 */
#include "extras/MultiPlatformFileLocationComponent.h"

#include "processor/SkinColourIdentifiers.h"

namespace QxLib
{
namespace
{
juce::Rectangle<int> shrunkBy10 (juce::Rectangle<int> r)
{
    // Insets the rectangle by 10 px on every side and never lets the size go below zero. Example:
    // (0,0,150,40) becomes (10,10,130,20), and a 15 px wide cell becomes 0 px wide.
    return { r.getX() + 10, r.getY() + 10, juce::jmax (0, r.getWidth() - 20), juce::jmax (0, r.getHeight() - 20) };
}

/** A size in pixels: a non-negative value as it is, a negative one as that proportion of the
    extent; truncated and limited to the extent. */
int partSize (float value, int extent)
{
    // Example: value -0.25 with extent 400 gives 100 px, and value 500 with extent 400 is limited
    // to 400.
    const float pixels = value < 0.0f ? (float) extent * -value : value;
    return (int) juce::jmin ((float) extent, pixels);
}
} // namespace

std::array<juce::Rectangle<int>, 4> splitIntoQuadrants (juce::Rectangle<int> r, float a, float b)
{
    auto top = r.removeFromTop (partSize (b, r.getHeight()));
    auto bottom = r;
    // The left proportion is turned into pixels once, from the width, so both left cells get the
    // same pixel width; partSize then only limits it to each part's width.
    const float left = a < 0.0f ? (float) bottom.getWidth() * -a : a;
    const auto topLeft = top.removeFromLeft (partSize (left, top.getWidth()));
    const auto bottomLeft = bottom.removeFromLeft (partSize (left, bottom.getWidth()));
    return { topLeft, top, bottomLeft, bottom };
}

MultiPlatformFileLocationComponent::MultiPlatformFileLocationComponent (const MultiPlatformFileLocation& locationToShow)
    : backgroundColour (SkinColourIds::FlatDesign_Default_Background),
      textColour (SkinColourIds::FlatDesign_Text),
      location (locationToShow)
{
    addAndMakeVisible (selectButton);
    addAndMakeVisible (statusLabel);
    addAndMakeVisible (relativePathLabel);
    addAndMakeVisible (absolutePathLabel);

    statusLabel.setJustificationType (juce::Justification::centred);
    relativePathLabel.setJustificationType (juce::Justification::left);
    absolutePathLabel.setJustificationType (juce::Justification::left);

    // Registers applySkin with the shared skin store; the registration is removed in the
    // destructor.
    skinListener.addAndNotify (&skinStore.get(), [this] { applySkin(); });

    // The handler receives a freshly built copy with its own lock, so the row's stored location is
    // never handed out for changing.
    selectButton.onClick = [this]
    {
        if (onSelect)
            onSelect (MultiPlatformFileLocation (location));
    };

    showLocation (location);
}

MultiPlatformFileLocationComponent::~MultiPlatformFileLocationComponent()
{
    // Detaches from the skin store before any member is destroyed, so a skin change can't reach
    // applySkin on a row that is being torn down.
    skinListener.removeAll();
}

void MultiPlatformFileLocationComponent::applySkin()
{
    // The row's skin colour is named by its component name; an unnamed row names no colour, which
    // the store would answer with black.
    if (getName().isNotEmpty())
    {
        skinStore->skinLabelsAndToggleButtons (*this, juce::Identifier (getName()));
    }
    else
    {
        for (auto* child : getChildren())
        {
            if (auto* label = dynamic_cast<juce::Label*> (child))
                label->setColour (juce::Label::textColourId, juce::Colours::black);
            else if (auto* toggle = dynamic_cast<juce::ToggleButton*> (child))
                toggle->setColour (juce::ToggleButton::textColourId, juce::Colours::black);
        }
    }

    // This runs after the skin colours are applied, so the status text stays white on the red or
    // green background that showLocation sets.
    statusLabel.setColour (juce::Label::textColourId, juce::Colour (0xffffffff));
}

void MultiPlatformFileLocationComponent::showLocation (const MultiPlatformFileLocation& shown)
{
    const auto d = shown.describe();

    // The folder key is shown in brackets, as "[key]:path". Without a callback the key is null,
    // its text is empty, and the label reads "[]:" followed by the path.
    relativePathLabel.setText ("[" + d.folderKey.toString() + "]:" + d.relativePath, juce::dontSendNotification);
    absolutePathLabel.setText (d.absolutePath, juce::dontSendNotification);

    // An empty error text means the location resolves; notFound mirrors this for isNotFound.
    if (d.errorMessage.isNotEmpty())
    {
        statusLabel.setColour (juce::Label::backgroundColourId, juce::Colour (0xffff0000));
        statusLabel.setText (d.errorMessage, juce::dontSendNotification);
        notFound = true;
    }
    else
    {
        statusLabel.setColour (juce::Label::backgroundColourId, juce::Colours::green);
        statusLabel.setText ("Found", juce::dontSendNotification);
        notFound = false;
    }

    repaint();
}

void MultiPlatformFileLocationComponent::resized()
{
    auto area = getLocalBounds();
    // The status cell takes 150 px, or the whole width if the row is narrower. The button cell
    // then takes the next 100 px of what is left.
    statusArea = area.removeFromLeft (juce::jmin (150, area.getWidth()));
    buttonArea = area.removeFromLeft (juce::jmin (100, area.getWidth()));

    statusLabel.setBounds (shrunkBy10 (statusArea));
    selectButton.setBounds (shrunkBy10 (buttonArea));

    // The path area is indented 20 px on both sides, and its width never goes below 0.
    pathArea = { area.getX() + 20, area.getY(), juce::jmax (0, area.getWidth() - 40), area.getHeight() };
    // Captions get the left quarter, the relative row gets the top half and the absolute row the
    // bottom half. Example: a 400x60 area gives caption cells of 100x30 and label cells of 300x30.
    const auto quadrants = splitIntoQuadrants (pathArea, -0.25f, -0.5f);
    topLeftArea = quadrants[0];
    topRightArea = quadrants[1];
    bottomLeftArea = quadrants[2];
    bottomRightArea = quadrants[3];

    relativePathLabel.setBounds (topRightArea);
    absolutePathLabel.setBounds (bottomRightArea);
}

void MultiPlatformFileLocationComponent::paint (juce::Graphics& g)
{
    if (! backgroundColour.getColour().isTransparent())
        g.fillAll (backgroundColour.getColour());

    g.setColour (textColour.getColour());
    // The captions use the quadrant rectangles stored by resized, so until the first layout they
    // are empty and nothing of the captions shows.
    g.drawRect (getLocalBounds().toFloat(), 1.0f);
    g.drawFittedText ("Relative Path", topLeftArea, juce::Justification::left, 1);
    g.drawFittedText ("Absolute Path", bottomLeftArea, juce::Justification::left, 1);
}
} // namespace QxLib
