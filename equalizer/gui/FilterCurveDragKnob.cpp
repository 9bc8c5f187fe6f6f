/*
 * Provides the draggable knob for one band on the curve display. A press selects the band, opens
 * gain and frequency change gestures and stores the gain/Q link's values. Each drag turns the knob
 * centre plus the mouse offset into fractions of the display, which the Core maps to band
 * settings, and the release closes the gestures. The popup button opens a menu of bypass and
 * channel modes, whose result is acted on only while the knob exists. The knob is drawn as a
 * square or a triangle in the band colour, labelled with the channel mode's short name.
 */
#include "equalizer/gui/FilterCurveDragKnob.h"

#include "equalizer/EqualizerCore.h"
#include "equalizer/EqualizerCoreFilter.h"
#include "equalizer/EqualizerFilterTypes.h"
#include "equalizer/gui/EqualizerGuiContext.h"
#include "extras/AudioProcessorParameterLink.h"
#include "gui/LabColour.h"

#include <cmath>

namespace QxLib::Equalizer::GUI
{
namespace
{
// Slot numbers passed to the Core's getParameterIndex to find a band's parameters.
constexpr int frequencySlot = 1, qSlot = 2, gainSlot = 3;
// Channel-mode entries tried for the menu; from mode 3 on, entries are limited by the channel
// count.
constexpr int numChannelModes = 11;

// Scales red, green and blue by factor and keeps alpha; for example, two thirds of 150 is 100.
juce::Colour scaledRgb (juce::Colour c, float factor)
{
    return juce::Colour ((juce::uint8) juce::roundToInt (c.getRed() * factor),
                         (juce::uint8) juce::roundToInt (c.getGreen() * factor),
                         (juce::uint8) juce::roundToInt (c.getBlue() * factor), c.getAlpha());
}
} // namespace

CurveDisplay::FilterCurveDragKnob::FilterCurveDragKnob (CurveDisplay& owner, EqualizerGuiContext& contextToUse,
                                                        int band, juce::Colour knobColour)
    : bandIndex (band), display (owner), colour (knobColour), context (contextToUse)
{
    setSize (size, size);
    auto& core = display.getCore();

    if (auto* processor = core.getProcessor())
    {
        auto* gain = bandParameter (gainSlot);
        auto* q = bandParameter (qSlot);

        // The link exists only when the band has both gain and Q parameters; otherwise mouseDown
        // and mouseDrag skip it.
        if (gain != nullptr && q != nullptr)
            link = std::make_unique<AudioProcessorParameterLink> (*processor, *gain, *q);
    }
}

CurveDisplay::FilterCurveDragKnob::~FilterCurveDragKnob()
{
    // A knob destroyed mid-drag still closes the gestures it opened.
    if (gesturesOpen)
        for (int slot : { gainSlot, frequencySlot })
            if (auto* p = bandParameter (slot))
                p->endChangeGesture();
}

juce::AudioProcessorParameter* CurveDisplay::FilterCurveDragKnob::bandParameter (int slot) const
{
    auto& core = display.getCore();

    if (auto* processor = core.getProcessor())
        return processor->getParameters()[core.getParameterIndex (bandIndex, slot)];

    return nullptr;
}

void CurveDisplay::FilterCurveDragKnob::setShape (int newShape)
{
    if (newShape == shape)
        return;

    shape = newShape;
    repaint();
}

void CurveDisplay::FilterCurveDragKnob::updateReadout()
{
    auto* band = display.getCore().getBand (bandIndex);

    if (band == nullptr)
        return;

    const auto frequency = (float) band->getFrequency();

    // Bands without gain pass -10000 as the gain to the display, together with the frequency.
    if (band->hasGain())
        display.setReadout ((float) band->getGain(), frequency);
    else
        display.setReadout (-10000.0f, frequency);
}

juce::PopupMenu CurveDisplay::FilterCurveDragKnob::createBandMenu (const Core& core, int band,
                                                                   bool withActiveChannelsItem)
{
    juce::PopupMenu menu;
    // Channel mode m gets item id m+1, because a JUCE item id of 0 is taken by a dismissed menu.
    menu.addItem (bypassItemId, "Bypass", true, core.isBandBypassed (band));
    menu.addSeparator();

    const int mode = core.getBandChannelMode (band);

    for (int m = 0; m < numChannelModes; ++m)
    {
        // Modes 0 to 2 are always offered, and mode m from 3 on only when m < channels + 3. With 2
        // channels that adds modes 3 and 4, giving 5 entries.
        if (m >= 3 && m >= core.getNumChannels() + 3)
            continue;

        menu.addItem (m + 1, core.getChannelModeDisplayName (m), true, m == mode);
    }

    if (withActiveChannelsItem)
    {
        menu.addSeparator();
        menu.addItem (activeChannelsItemId, "active M/S Channels");
    }

    return menu;
}

std::function<void (int)> CurveDisplay::FilterCurveDragKnob::createMenuResultHandler()
{
    // The lambda keeps a SafePointer and copies of the Core, band and broadcaster, so the result
    // is handled only while the knob exists, without touching the knob itself.
    const juce::Component::SafePointer<FilterCurveDragKnob> alive (this);
    auto* core = &display.getCore();
    auto* broadcaster = &display.channelOptionsBroadcaster;
    const int band = bandIndex;

    return [alive, core, band, broadcaster] (int result)
    {
        if (alive != nullptr)
            onBandContextMenuResult (result, core, band, broadcaster);
    };
}

//==================================================================================================
void CurveDisplay::FilterCurveDragKnob::mouseMove (const juce::MouseEvent&)
{
    updateReadout();
}

void CurveDisplay::FilterCurveDragKnob::mouseEnter (const juce::MouseEvent&)
{
    context.setHighlightedBand (bandIndex, true);
}

void CurveDisplay::FilterCurveDragKnob::mouseDown (const juce::MouseEvent& e)
{
    auto& core = display.getCore();
    // Every press, with any button, selects the band.
    context.selectedBand = bandIndex;

    // After a popup press the code still continues below, opening gestures and setting the drag
    // origin as for a left press.
    if (e.mods.isPopupMenu())
        createBandMenu (core, bandIndex, context.showActiveChannelsItem)
            .showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this), createMenuResultHandler());

    if (link != nullptr)
    {
        const int linkMode = core.getBandLinkMode (bandIndex);

        // Modes outside 1..3 leave the link's mode unchanged.
        if (linkMode >= 1 && linkMode <= 3 && linkMode != link->linkMode)
            link->setLinkMode (linkMode);

        link->firstRememberedValue = link->getFirstParameter().getValue();
        link->secondRememberedValue = link->getSecondParameter().getValue();
    }

    // Guarded so that a second press before the release does not open the gestures twice.
    if (! gesturesOpen)
    {
        for (int slot : { gainSlot, frequencySlot })
            if (auto* p = bandParameter (slot))
                p->beginChangeGesture();

        gesturesOpen = true;
    }

    // The knob's centre in display coordinates; for example, a 16 px knob at x=100 gives 100 + 7 =
    // 107.
    dragOrigin = { getX() + (getWidth() - 1) / 2, getY() + (getHeight() - 1) / 2 };
}

void CurveDisplay::FilterCurveDragKnob::mouseDrag (const juce::MouseEvent& e)
{
    const int w = display.getWidth(), h = display.getHeight();

    // A one-pixel-wide display would divide by zero below.
    if (w <= 1 || h <= 0)
        return;

    // Offsetting from the press position lets the centre follow the mouse instead of jumping to
    // the pointer.
    const auto offset = e.position - e.mouseDownPosition;
    // px spans 0..1 across pixels 0..w-1, and py samples the pixel centre. For example, w=401 and
    // x=200 give 0.5, while h=200 and y=99 give 99.5/200.
    const double px = (dragOrigin.x + juce::roundToInt (offset.x)) / (double) (w - 1);
    const double py = (dragOrigin.y + juce::roundToInt (offset.y) + 0.5) / (double) h;

    // Ctrl and Alt are passed inverted and Shift as is; the Core decides how the fractions become
    // band values.
    display.getCore().setBandFromKnob (bandIndex, px, py, display.getDecibelRange(), ! e.mods.isCtrlDown(),
                                       ! e.mods.isAltDown(), e.mods.isShiftDown(), context.spectrumDisplay);

    if (link != nullptr)
        link->followLinkedParameter();

    display.updateCurvesAndKnobs();
    updateReadout();
    context.setHighlightedBand (bandIndex, true);
}

void CurveDisplay::FilterCurveDragKnob::mouseUp (const juce::MouseEvent&)
{
    if (! gesturesOpen)
        return;

    for (int slot : { gainSlot, frequencySlot })
        if (auto* p = bandParameter (slot))
            p->endChangeGesture();

    gesturesOpen = false;
}

void CurveDisplay::FilterCurveDragKnob::mouseDoubleClick (const juce::MouseEvent&)
{
    display.getCore().resetBandToDefaults (bandIndex);
}

void CurveDisplay::FilterCurveDragKnob::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // The wheel's deltaY is scaled by a quarter and its reversed flag passed on to the Core.
    display.getCore().nudgeBand (bandIndex, wheel.deltaY * 0.25f, wheel.isReversed);
    display.updateCurvesAndKnobs();
}

//==================================================================================================
juce::Path CurveDisplay::FilterCurveDragKnob::outline (float inset) const
{
    juce::Path path;
    const auto w = (float) getWidth(), h = (float) getHeight();

    // Shape 0 is a square inset on all four sides.
    if (shape == 0)
    {
        path.addRectangle (inset, inset, w - 2.0f * inset, h - 2.0f * inset);
        return path;
    }

    const float radius = w * 0.5f - inset;
    const float cx = w * 0.5f, cy = h * 0.5f;
    // A positive shape turns the triangle half a turn, so its first corner lands at cy + radius
    // and the triangle points down; otherwise it points up.
    const float turn = shape > 0 ? juce::MathConstants<float>::pi : 0.0f;

    for (int corner = 0; corner < 3; ++corner)
    {
        const float angle = turn + (float) corner * juce::MathConstants<float>::twoPi / 3.0f;
        const juce::Point<float> p (cx + radius * std::sin (angle), cy - radius * std::cos (angle));

        if (corner == 0)
            path.startNewSubPath (p);
        else
            path.lineTo (p);
    }

    path.closeSubPath();
    return path;
}

void CurveDisplay::FilterCurveDragKnob::paint (juce::Graphics& g)
{
    // The outer rim is two thirds of the colour. The 1 px inset shape is filled top to bottom from
    // nearly white, through the colour at mid-height, to five sixths of it.
    g.setColour (scaledRgb (colour, 2.0f / 3.0f));
    g.fillPath (outline (0.0f));

    const auto inner = outline (1.0f);
    const auto bounds = inner.getBounds();
    juce::ColourGradient gradient (colour.interpolatedWith (juce::Colours::white, 0.9f), 0.0f, bounds.getY(),
                                   scaledRgb (colour, 5.0f / 6.0f), 0.0f, bounds.getBottom(), false);
    gradient.addColour (0.5, colour);
    g.setGradientFill (gradient);
    g.fillPath (inner);

    const auto label = getChannelModeShortName (display.getCore().getBandChannelMode (bandIndex));

    // Channel modes with an empty short name get no label.
    if (label.isNotEmpty())
    {
        const auto area = getLocalBounds().reduced (3);
        g.setColour (getContrastingTextColour (colour));
        g.setFont (juce::Font ((float) area.getHeight(), juce::Font::bold));
        g.drawText (label, area, juce::Justification::centred, false);
    }
}
} // namespace QxLib::Equalizer::GUI
