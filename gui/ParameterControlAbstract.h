// A labelled parameter control: a caption beside (left or right), above or below a control area.
// The subclass owns the control and places it in layoutControl; this base places the label,
// keeps the three skin colours of the control and gives the label the first one, also after a
// skin change. ParameterSlider is the toolkit's subclass.
#pragma once

#include "gui/SkinColourReference.h"
#include "processor/ScopedChangeListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace QxLib
{
class ParameterControlAbstract : public juce::Component
{
public:
    /** Where the label goes: labelLeft (1), labelRight (2), labelBelow (16); any other value puts
        it above the control. */
    enum LabelPosition
    {
        labelLeft = 1,
        labelRight = 2,
        labelAbove = 4,
        labelBelow = 16
    };

    /** The skin colours of a control: the label text first, then two for the control itself. */
    struct ColourIds
    {
        juce::Identifier text;
        juce::Identifier control;
        juce::Identifier controlSecond;
    };

    /** The default colours: the flat design's text, slider and slider indicator colours. */
    static ColourIds getDefaultColourIds();

    /** labelSize is the label's width (label left or right) or height (above or below);
        controlInsets are kept free around the control area. */
    ParameterControlAbstract (const juce::String& labelText, int labelSize, int labelPosition,
                              juce::BorderSize<int> controlInsets, const ColourIds& colours = getDefaultColourIds());

    /** Removes all change subscriptions first. */
    ~ParameterControlAbstract() override;

    /** Splits the component into label and control area (the label never gets more than the
        component's width or height) and calls layoutControl with the control area. Insets larger
        than the component give the area negative sizes; setBounds makes them 0. */
    void resized() override;

    /** Places the subclass's control in the given control area. */
    virtual void layoutControl (juce::Rectangle<int> controlArea) = 0;

    juce::Label& getLabel() noexcept { return label; }
    int getLabelSize() const noexcept { return labelSize; }
    int getLabelPosition() const noexcept { return labelPosition; }
    juce::BorderSize<int> getControlInsets() const noexcept { return controlInsets; }

    const SkinColourReference& getTextColour() const noexcept { return textColour; }
    const SkinColourReference& getControlColour() const noexcept { return controlColour; }
    const SkinColourReference& getControlSecondColour() const noexcept { return controlSecondColour; }

protected:
    int labelSize;
    juce::BorderSize<int> controlInsets;
    int labelPosition;
    SkinColourReference textColour;
    SkinColourReference controlColour;
    SkinColourReference controlSecondColour;
    juce::Label label;
    ScopedChangeListener listeners;

    /** The skin store as a broadcaster: its change messages arrive after the colour references
        have followed a change. The colour references of this control keep it alive. */
    juce::ChangeBroadcaster& getSkinStoreBroadcaster() const;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterControlAbstract)
};
} // namespace QxLib
