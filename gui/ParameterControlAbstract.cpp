/*
 * Lays out a label and a control area, and keeps the label's text colour tied to the skin. The
 * constructor subscribes to the skin store broadcaster with a callback that colours the label.
 * resized splits the bounds according to labelPosition and hands the remaining area to the
 * subclass's layoutControl.
 */
#include "gui/ParameterControlAbstract.h"

#include "processor/SkinColourIdentifiers.h"

namespace QxLib
{
ParameterControlAbstract::ColourIds ParameterControlAbstract::getDefaultColourIds()
{
    return { SkinColourIds::FlatDesign_Text, SkinColourIds::FlatDesign_Slider, SkinColourIds::FlatDesign_Slider_Indicator };
}

juce::ChangeBroadcaster& ParameterControlAbstract::getSkinStoreBroadcaster() const
{
    return *juce::SharedResourcePointer<SkinDb::SkinStoreInternal>();
}

ParameterControlAbstract::ParameterControlAbstract (const juce::String& labelText, int size, int position,
                                                    juce::BorderSize<int> insets, const ColourIds& colours)
    : labelSize (size),
      controlInsets (insets),
      labelPosition (position),
      textColour (colours.text, juce::Colours::black),
      controlColour (colours.control, juce::Colours::grey),
      controlSecondColour (colours.controlSecond, juce::Colours::darkgrey),
      label ({}, labelText)
{
    label.setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (label);

    // The callback reads the text colour reference each time it runs, so a skin change recolours
    // the label.
    listeners.addAndNotify (&getSkinStoreBroadcaster(), [this] { label.setColour (juce::Label::textColourId, textColour.getColour()); });
}

ParameterControlAbstract::~ParameterControlAbstract()
{
    // Unsubscribing before the members are destroyed keeps a late change message from reaching a
    // callback that uses the label.
    listeners.removeAll();
}

void ParameterControlAbstract::resized()
{
    const int W = getWidth(), H = getHeight(), N = labelSize;
    const int T = controlInsets.getTop(), L = controlInsets.getLeft(), B = controlInsets.getBottom(),
              R = controlInsets.getRight();
    juce::Rectangle<int> area;

    // Example with labelLeft, a width of 200, a height of 24, labelSize 80 and insets of 4 left
    // and right and 2 top and bottom: n = min (200, 80) = 80, so the label is (0, 0, 80, 24) and
    // the control area is (84, 2, 112, 20).
    switch (labelPosition)
    {
        case labelLeft:
        {
            const int n = juce::jmin (W, N);
            label.setBounds (0, 0, n, H);
            area = { n + L, T, W - n - L - R, H - T - B };
            break;
        }
        case labelRight:
        {
            const int n = juce::jmin (W, N);
            label.setBounds (W - n, 0, n, H);
            area = { L, T, W - n - L - R, H - T - B };
            break;
        }
        case labelBelow:
        {
            const int n = juce::jmin (H, N);
            label.setBounds (0, H - n, W, n);
            area = { L, T, W - L - R, H - n - T - B };
            break;
        }
        default:
        {
            const int n = juce::jmin (H, N);
            label.setBounds (0, 0, W, n);
            area = { L, n + T, W - L - R, H - n - T - B };
            break;
        }
    }

    layoutControl (area);
}
} // namespace QxLib
