/*
 * Builds icon buttons from SVG text compiled into the library. Each button parses its SVG once
 * into a drawable and keeps a copy for recolouring. paintButton draws the look-and-feel
 * background, passes both drawables and the current content colour to updateRecolouredIcon, then
 * draws the copy under iconTransform. RefreshButton adds a timer whose steps grow a rotation angle
 * and store it in iconTransform, and setSpinning starts or stops that timer.
 */
#include "gui/SVGButton.h"

#include "gui/IconRecolouring.h"

namespace QxLib
{
namespace
{
// A cog outline with a round hole, one black path in a 17.979 square view box.
const char optionsIcon[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"17.979\" height=\"17.979\" viewBox=\"0 0 17.979 17.979\">"
    "<path fill=\"#000000\" fill-rule=\"evenodd\" d=\"M7.6 0.5 L10.4 0.5 L10.9 2.9 L12.6 3.6 L14.6 2.2 L16.6 4.2 "
    "L15.2 6.2 L15.9 7.9 L17.5 8.3 L17.5 9.7 L15.9 10.1 L15.2 11.8 L16.6 13.8 L14.6 15.8 L12.6 14.4 L10.9 15.1 "
    "L10.4 17.5 L7.6 17.5 L7.1 15.1 L5.4 14.4 L3.4 15.8 L1.4 13.8 L2.8 11.8 L2.1 10.1 L0.5 9.7 L0.5 8.3 L2.1 7.9 "
    "L2.8 6.2 L1.4 4.2 L3.4 2.2 L5.4 3.6 L7.1 2.9 Z M8.99 6.2 A2.79 2.79 0 1 0 8.99 11.78 A2.79 2.79 0 1 0 8.99 6.2 Z\"/>"
    "</svg>";

// An open ring with an arrowhead at its upper right end (refresh). The unfilled rectangle makes
// the drawing as large as the view box, so that a rotation about the button's centre keeps it in place.
const char refreshIcon[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"17.979\" height=\"17.979\" viewBox=\"0 0 17.979 "
    "17.979\"><rect x=\"0\" y=\"0\" width=\"17.979\" height=\"17.979\" fill=\"none\"/><path "
    "fill=\"#000000\" d=\"M16.08 10.24 A7.2 7.2 0 1 1 12.59 2.75 L13.64 0.94 L15.11 5.59 L10.34 6.65 "
    "L11.39 4.83 A4.8 4.8 0 1 0 13.72 9.82 Z\"/></svg>";

// A source dot with an arrow out to a bus bar (aux send).
const char auxSendIcon[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"17.979\" height=\"17.979\" viewBox=\"0 0 17.979 "
    "17.979\"><path fill=\"#000000\" fill-rule=\"nonzero\" d=\"M1.0 8.99 A3.0 3.0 0 1 0 7.0 8.99 A3.0 "
    "3.0 0 1 0 1.0 8.99 Z M6.0 8.09 L10.2 8.09 L10.2 5.2 L14.4 8.99 L10.2 12.78 L10.2 9.89 L6.0 9.89 Z "
    "M15.2 1.5 L17.0 1.5 L17.0 16.48 L15.2 16.48 Z\"/></svg>";

// A six-armed snowflake (freeze); overlapping bars wind the same way, so they fill as one.
const char freezeIcon[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"17.979\" height=\"17.979\" viewBox=\"0 0 17.979 "
    "17.979\"><path fill=\"#000000\" fill-rule=\"nonzero\" d=\"M8.24 16.99 L8.24 0.99 L9.74 0.99 L9.74 "
    "16.99 Z M15.54 13.64 L1.69 5.64 L2.44 4.34 L16.29 12.34 Z M1.69 12.34 L15.54 4.34 L16.29 5.64 L2.44 "
    "13.64 Z M9.41 4.81 L11.25 2.98 L10.40 2.13 L8.57 3.97 Z M9.41 3.97 L7.58 2.13 L6.73 2.98 L8.57 4.81 "
    "Z M12.82 7.27 L15.33 7.94 L15.64 6.78 L13.13 6.11 Z M13.55 6.84 L14.23 4.33 L13.07 4.02 L12.39 6.53 "
    "Z M12.39 11.44 L13.07 13.96 L14.23 13.65 L13.55 11.13 Z M13.13 11.87 L15.64 11.20 L15.33 10.04 "
    "L12.82 10.71 Z M8.57 13.17 L6.73 15.00 L7.58 15.85 L9.41 14.01 Z M8.57 14.01 L10.40 15.85 L11.25 "
    "15.00 L9.41 13.17 Z M5.16 10.71 L2.65 10.04 L2.34 11.20 L4.85 11.87 Z M4.43 11.13 L3.75 13.65 L4.91 "
    "13.96 L5.59 11.44 Z M5.59 6.53 L4.91 4.02 L3.75 4.33 L4.43 6.84 Z M4.85 6.11 L2.34 6.78 L2.65 7.94 "
    "L5.16 7.27 Z\"/></svg>";
} // namespace

SVGButton::SVGButton (const char* svgText, size_t numBytes)
    : juce::Button ("SVGButton")
{
    // When the data cannot be parsed this is null, no copy is made and paintButton draws only the
    // background.
    icon = juce::Drawable::createFromImageData (svgText, numBytes);
    if (icon != nullptr)
        colouredIcon = icon->createCopy();
}

SVGButton::~SVGButton() = default;

void SVGButton::clicked (const juce::ModifierKeys& modifiers)
{
    // The flags are stored before the plain clicked() runs, so an override of that method can read
    // the modifiers of this click.
    lastClickModifiers = modifiers.getRawFlags();
    clicked();
}

void SVGButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const bool on = getToggleState();
    // Only the drawing changes: the pressed look passed to the background and the one-pixel icon
    // offset follow this flag.
    if (drawAsDownWhenToggled && on)
        down = true;

    getLookAndFeel().drawButtonBackground (g, *this,
                                           findColour (on ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId),
                                           highlighted, down);

    const auto colour = getButtonContentColour (*this, on);
    updateRecolouredIcon (icon.get(), colouredIcon, iconColour, colour);

    // Without a parsed icon nothing more is drawn.
    if (colouredIcon == nullptr)
        return;

    // Restores the graphics state on leaving, so the icon transform does not reach anything drawn
    // later in the same context.
    juce::Graphics::ScopedSaveState save (g);
    g.addTransform (iconTransform);
    const int d = down ? 1 : 0;
    // The icon fits a rectangle inset by 4 pixels: for a 26 x 26 button that is (4, 4, 18, 18),
    // and (4, 5, 18, 18) while pressed, the height staying 18.
    colouredIcon->drawWithin (g, juce::Rectangle<float> (4.0f, 4.0f + (float) d, (float) getWidth() - 8.0f, (float) getHeight() - 8.0f),
                              juce::RectanglePlacement::centred, 1.0f);
}

// The size less one leaves out the array's terminating null, so only the SVG text is parsed; the
// other buttons below do the same.
OptionsButton::OptionsButton()
    : SVGButton (optionsIcon, sizeof (optionsIcon) - 1)
{
}

RefreshButton::RefreshButton()
    : SVGButton (refreshIcon, sizeof (refreshIcon) - 1)
{
}

RefreshButton::~RefreshButton()
{
    // Stops the steps before the bases are destroyed, so timerCallback cannot run on a button
    // being torn down.
    stopTimer();
}

void RefreshButton::setSpinning (bool shouldSpin)
{
    // The running timer is the spinning state, so there is no separate flag to keep in step with
    // it.
    if (shouldSpin == isTimerRunning())
        return;

    if (shouldSpin)
    {
        // 40 ms gives 25 steps a second.
        startTimer (40);
        return;
    }

    stopTimer();
    iconTransform = juce::AffineTransform();
    angle = 0.0f;
    // Repaints so the upright icon shows without waiting for another paint.
    repaint();
}

void RefreshButton::timerCallback()
{
    // The step is pi/10 radians; 25 steps a second make 2.5·pi radians, which is 1.25 turns.
    angle += 0.31415927f;
    // The centre is taken from the current size at each step, so a resize while spinning keeps the
    // rotation about the middle.
    iconTransform = juce::AffineTransform::rotation (angle, (float) getWidth() / 2.0f, (float) getHeight() / 2.0f);
    repaint();
}

AuxSendButton::AuxSendButton()
    : SVGButton (auxSendIcon, sizeof (auxSendIcon) - 1)
{
}

FreezeButton::FreezeButton()
    : SVGButton (freezeIcon, sizeof (freezeIcon) - 1)
{
}
} // namespace QxLib
