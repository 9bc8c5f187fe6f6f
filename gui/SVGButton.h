// Small icon buttons of the library: SVGButton draws the look-and-feel's button background and,
// on top, a vector icon given as SVG text, recoloured to the button's text colour. OptionsButton
// is an SVGButton with a built-in cog icon; the skin editor's preset rows use it for their menus.
// Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace QxLib
{
class SVGButton : public juce::Button
{
public:
    /** Builds the icon from the data (an image format, else SVG XML). */
    SVGButton (const char* svgText, size_t numBytes);
    ~SVGButton() override;

    /** The colour the icon was last recoloured to (opaque black until the first paint). */
    juce::Colour getIconColour() const noexcept { return iconColour; }

    int lastClickModifiers = 0;
    juce::Colour iconColour { juce::Colours::black };
    juce::AffineTransform iconTransform;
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
} // namespace QxLib
