// Small buttons of the library whose only own behaviour is how they paint themselves, all on one
// frame: the look-and-feel's button background in the button's on or off colour
// (juce::TextButton::buttonOnColourId / buttonColourId), the content in its text colour
// (textColourOnId / textColourOffId, half alpha when the button or a parent is disabled), one pixel
// lower while pressed. The standard top bar uses the triangle buttons for previous and next, the
// two comparison buttons for its A/B swap and copy, and an AnalyzerButton; NoticeButton shows an
// exclamation mark. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace QxLib
{
/** An exclamation mark; drawn in its "on" colours while noticeOn is set (the toggle state plays no
    part). */
class NoticeButton : public juce::Button
{
public:
    explicit NoticeButton (const juce::String& buttonName = {});

    bool noticeOn = false;

protected:
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};

/** A filled triangle pointing left or right (previous / next). The triangle fills the button less
    a margin of 35 % of the width on every side; with square set it is fitted into a box twice as
    high as wide. */
class TriangleButton : public juce::Button
{
public:
    explicit TriangleButton (const juce::String& buttonName = {}, bool pointsLeft = false, bool square = false);

    bool square = false;
    bool pointsLeft = false;

protected:
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};

/** The A/B swap button: "A" and "B" with the active state's letter stronger (full alpha in the
    compact "A/B" form, bold in the full form). The owner keeps aActive equal to the processor's A/B
    flag. */
class CompareButton : public juce::TextButton
{
public:
    explicit CompareButton (const juce::String& buttonName = {}, bool compact = false);

    bool compact = false;
    bool aActive = true;

protected:
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};

/** The A/B copy button: "Copy" in the compact form, else "A", "B" and an arrow from the active
    state to the other one. The owner keeps aActive equal to the processor's A/B flag. */
class CompareCopyButton : public juce::TextButton
{
public:
    explicit CompareCopyButton (const juce::String& buttonName = {}, bool compact = false);

    bool compact = false;
    bool aActive = true;

protected:
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};

/** An icon button for a product's analyser. Its background is "on" while the toggle state or
    analyzerActive is set; its icon, drawn black in the template, is recoloured to the content
    colour (which follows the toggle state alone) whenever that colour changes, and drawn centred
    into (3, 6, width - 6, height - 12). */
class AnalyzerButton : public juce::Button
{
public:
    /** A button with a built-in spectrum icon. */
    explicit AnalyzerButton (const juce::String& buttonName = "Analyzer");
    /** A button with the given icon (black parts take the content colour); a null icon draws only
        the background. */
    AnalyzerButton (const juce::String& buttonName, std::unique_ptr<juce::Drawable> icon);
    ~AnalyzerButton() override;

    /** The colour the icon copy was last made in. */
    juce::Colour getIconColour() const noexcept { return iconColour; }

    /** A second "on" condition for the background, besides the toggle state. Repaint after
        changing it. */
    bool analyzerActive = false;

protected:
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    std::unique_ptr<juce::Drawable> iconTemplate;
    std::unique_ptr<juce::Drawable> colouredIcon;
    juce::Colour iconColour { juce::Colours::black };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnalyzerButton)
};
} // namespace QxLib
