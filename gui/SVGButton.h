// Small icon buttons of the library: SVGButton draws the look-and-feel's button background and,
// on top, a vector icon given as SVG text, recoloured to the button's text colour. The kinds with
// built-in icons: OptionsButton (a cog; the skin editor's preset rows, the oscilloscope and the top
// bar), RefreshButton (a circular arrow that can spin; the wait overlay of the preset tree and the
// top bar), AuxSendButton (the top bar's aux send toggle) and FreezeButton (the oscilloscope).
// Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace QxLib
{
/** An icon button. The icon is drawn black in its SVG text; every black of it is drawn in the
    button's text colour (juce::TextButton::textColourOnId when toggled on, else textColourOffId,
    at half alpha when disabled) over the look-and-feel's button background (buttonOnColourId /
    buttonColourId). The icon is fitted, centred, into the button less 4 pixels on every side and
    drawn one pixel lower while pressed. */
class SVGButton : public juce::Button
{
public:
    /** Builds the icon from the data (an image format, else SVG XML). */
    SVGButton (const char* svgText, size_t numBytes);
    ~SVGButton() override;

    /** The colour the icon was last recoloured to (opaque black until the first paint). */
    juce::Colour getIconColour() const noexcept { return iconColour; }

    /** Raw modifier-key flags of the last click (juce::ModifierKeys::getRawFlags). */
    int lastClickModifiers = 0;
    /** The colour the icon copy is drawn in; a paint with another content colour recolours it. */
    juce::Colour iconColour { juce::Colours::black };
    /** Applied to the whole drawing of the icon (RefreshButton rotates it with this). Repaint after
        changing it. */
    juce::AffineTransform iconTransform;
    /** A toggled-on button is drawn as pressed. */
    bool drawAsDownWhenToggled = false;

protected:
    void clicked (const juce::ModifierKeys& modifiers) override;
    using juce::Button::clicked;
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    std::unique_ptr<juce::Drawable> icon;
    std::unique_ptr<juce::Drawable> colouredIcon;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SVGButton)
};

/** An SVGButton showing a cog (options). */
class OptionsButton : public SVGButton
{
public:
    OptionsButton();
};

/** An SVGButton showing a circular arrow (refresh) that can spin while work is in progress: every
    40 ms the icon turns by a tenth of a half turn about the button's centre (1.25 turns a second).
    The icon's drawing covers its whole view box, so it turns about its own centre. */
class RefreshButton : public SVGButton,
                      public juce::Timer
{
public:
    RefreshButton();
    ~RefreshButton() override;

    /** Starts (40 ms steps) or stops spinning; a request matching the current state (timer running
        or not) does nothing. Stopping turns the icon back upright (identity transform, angle 0) and
        repaints. */
    void setSpinning (bool shouldSpin);

    /** One step: angle += 0.31415927, iconTransform = rotation by angle about (width/2, height/2),
        repaint. */
    void timerCallback() override;

    /** The current rotation in radians. */
    float angle = 0.0f;
};

/** An SVGButton showing a signal sent out to a bus (aux send); the top bar uses it as a toggle. */
class AuxSendButton : public SVGButton
{
public:
    AuxSendButton();
};

/** An SVGButton showing a snowflake (freeze); the oscilloscope uses it to hold its display. */
class FreezeButton : public SVGButton
{
public:
    FreezeButton();
};
} // namespace QxLib
