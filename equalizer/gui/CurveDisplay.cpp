/*
 * Turns the Core's state into the equalizer display. updateCurvesAndKnobs asks the Core for curve
 * paths sized to the component, then keeps one drag knob per band, placed from the band's position
 * and gain, and moves the overlay beside the highlighted band. It is called on Core change
 * messages, on resize, on wheel nudges and on range changes. Mouse events set the highlighted band
 * and the read-out in the shared context and are passed on to the spectrum display under this one.
 * paintDiagram draws the highlight area, the optional phase, the curves and then the read-out.
 */
#include "equalizer/gui/CurveDisplay.h"

#include "analysis/SpectrumAnalyzerDiagram.h"
#include "analysis/SpectrumDisplayComponent.h"
#include "equalizer/EqualizerCore.h"
#include "equalizer/gui/EqualizerGuiContext.h"
#include "equalizer/gui/FilterCurveDragKnob.h"
#include "processor/GuiIdentifiers.h"
#include "processor/SkinColourIdentifiers.h"

#include <cmath>

namespace QxLib::Equalizer::GUI
{
namespace
{
// The ends of the frequency axis; the mouse read-out is clamped into this range as well.
constexpr double lowestFrequency = 20.0, highestFrequency = 22050.0;
constexpr int overlayStripHeight = 50, overlayMargin = 5;
constexpr int readoutLabelWidth = 100, readoutLabelHeight = 25;
// These values fail the tests in paintReadout (frequency above 1, gain above -1000), so no
// read-out is drawn for them.
constexpr float noReadoutFrequency = -1.0f, noReadoutGain = -10000.0f;
} // namespace

CurveDisplay::CurveDisplay (Core& coreToShow, EqualizerGuiContext& contextToUse,
                            juce::ChangeBroadcaster* broadcasterToWatch, std::unique_ptr<juce::Component> overlay)
    : overlayComponent (std::move (overlay)),
      core (&coreToShow),
      context (&contextToUse),
      watchedBroadcaster (broadcasterToWatch),
      curveColour (SkinColourIds::Spectrum_Display_Lines_and_Text),
      backgroundTopColour (SkinColourIds::Spectrum_Display_Background_Top),
      backgroundBottomColour (SkinColourIds::Spectrum_Display_Background_Bottom)
{
    // paintDiagram reads entries 0 to 2 by reference, so the array needs to be sized before the
    // first paint.
    curves.resize (numCurves);

    if (overlayComponent != nullptr)
        addChildComponent (*overlayComponent);

    core->addChangeListener (this);

    if (watchedBroadcaster != nullptr)
        watchedBroadcaster->addChangeListener (this);

    // Every skin change rebuilds the grid, so the grid picks up a new curve colour.
    skinListener.add (&skinStore->getReferenceBroadcaster(), [this] { updateGrid(); });
    updateGrid();
}

CurveDisplay::~CurveDisplay()
{
    // The listeners are removed before the members are destroyed, so no change message reaches a
    // display that is partly torn down.
    skinListener.removeAll();

    if (watchedBroadcaster != nullptr)
        watchedBroadcaster->removeChangeListener (this);

    core->removeChangeListener (this);
    knobs.clear();
}

//==================================================================================================
void CurveDisplay::updateCurvesAndKnobs()
{
    const int w = getWidth(), h = getHeight();
    core->computeCurves (w, h, curves, phaseCurve, context->highlightedBand, highlightArea, decibelRange);

    const int numBands = core->getNumBands();

    // The knob array is kept at one slot per band. Slots past the band count are deleted, and null
    // slots are added for new bands.
    if (knobs.size() > numBands)
        knobs.removeRange (numBands, knobs.size() - numBands);

    while (knobs.size() < numBands)
        knobs.add (nullptr);

    constexpr int knobSize = FilterCurveDragKnob::size;

    for (int i = 0; i < numBands; ++i)
    {
        double position = 0.0, heightProportion = 0.5;
        bool bypassed = false, hasGain = false;

        if (! core->getKnobPosition (i, position, heightProportion, bypassed, hasGain, decibelRange))
        {
            // A band with no knob position loses its knob, which the owned array deletes.
            knobs.set (i, nullptr, true);
            continue;
        }

        auto* knob = knobs[i];

        if (knob == nullptr)
        {
            knob = knobs.set (i, new FilterCurveDragKnob (*this, *context, i, Core::getBandColour (i)), true);
            addAndMakeVisible (knob);
        }

        int top = 0;

        if (hasGain)
        {
            // A row above the view pins the knob to the top edge with shape -1, and a row below it
            // pins the knob to the bottom with shape 1. Otherwise the knob's middle pixel is
            // centred on the row.
            const int row = (int) (h * heightProportion);

            if (row < 0)
            {
                top = 0;
                knob->setShape (-1);
            }
            else if (row > h)
            {
                top = h - knobSize;
                knob->setShape (1);
            }
            else
            {
                top = row - (knobSize - 1) / 2;
                knob->setShape (0);
            }
        }
        else
        {
            // A band without gain sits on the centre line.
            top = (int) (h * 0.5) - (knobSize - 1) / 2;
            knob->setShape (0);
        }

        // The position maps 0..1 onto pixels 0..w-1, rounded. With w = 801, a position of 0.5
        // gives pixel 400, and the knob is centred there.
        const int left = (int) ((w - 1) * position + 0.5) - (knobSize - 1) / 2;
        knob->setBounds (left, top, knobSize, knobSize);
        knob->setAlpha (bypassed ? 0.3f : 1.0f);

        // The overlay follows only the highlighted band, and only while no slider drag is running.
        if (i == context->highlightedBand && overlayComponent != nullptr && context->sliderDragIdle)
            placeOverlay (hasGain, heightProportion);
    }

    repaint (getLocalBounds().reduced (1));
}

void CurveDisplay::placeOverlay (bool hasGain, double heightProportion)
{
    const int w = getWidth(), h = getHeight();
    // In a view shorter than 50 pixels, the strip takes the whole height.
    const int stripHeight = juce::jmin (h, overlayStripHeight);
    juce::Rectangle<int> strip;

    // The overlay goes to the half away from the knob, and readoutAtTop records the side left free
    // for the labels. For example, at h = 300 the bottom strip is y = 250 with height 50, and
    // after the 5-pixel margin the overlay sits at y = 255 with height 40.
    if (! hasGain || heightProportion <= 0.5)
    {
        readoutAtTop = true;
        strip = { 0, h - stripHeight, w, stripHeight };
    }
    else
    {
        readoutAtTop = false;
        strip = { 0, context->overlayTopOffset, w, stripHeight };
    }

    overlayComponent->setBounds (strip.reduced (overlayMargin));
}

//==================================================================================================
void CurveDisplay::setReadout (float gainDb, float frequencyHz)
{
    // Comparing exact values means a mouse move that yields the same read-out causes no repaint.
    if (context->readoutGain == gainDb && context->readoutFrequency == frequencyHz)
        return;

    context->readoutGain = gainDb;
    context->readoutFrequency = frequencyHz;
    repaint (getLocalBounds().reduced (1));
}

void CurveDisplay::clearReadout()
{
    setReadout (noReadoutGain, noReadoutFrequency);
}

int CurveDisplay::findNearestKnob (float px, float py) const
{
    int nearest = -1;
    float nearestDistance = 0.0f;

    for (auto* knob : knobs)
    {
        if (knob == nullptr)
            continue;

        const auto b = knob->getBounds();
        // The knob's centre is taken as its pixel centre. Squared distances are enough for the
        // comparison, and on a tie the knob found first wins.
        const auto dx = (float) b.getX() + (float) (b.getWidth() - 1) * 0.5f - px;
        const auto dy = (float) b.getY() + (float) (b.getHeight() - 1) * 0.5f - py;
        const auto distance = dx * dx + dy * dy;

        if (nearest < 0 || distance < nearestDistance)
        {
            // The result is the knob's own band index, not its slot in the array.
            nearest = knob->getBandIndex();
            nearestDistance = distance;
        }
    }

    return nearest;
}

void CurveDisplay::setDecibelRange (double newRange)
{
    // The knobs and curves divide by the range; an empty, reversed or broken range (a spectrum
    // configuration with equal limits gives 0) keeps the previous one.
    if (! std::isfinite (newRange) || newRange <= 0.0 || newRange == decibelRange)
        return;

    // The grid, the curves and the knob heights all depend on the range, so all three are redone.
    decibelRange = newRange;
    updateGrid();
    updateCurvesAndKnobs();
    repaint();
}

void CurveDisplay::updateGrid()
{
    setupGrid (lowestFrequency, highestFrequency, -decibelRange, decibelRange, curveColour.getColour());
}

//==================================================================================================
SpectrumDisplayComponent* CurveDisplay::getSpectrumDisplay() const noexcept
{
    return context->spectrumDisplay;
}

juce::MouseEvent CurveDisplay::forSpectrumDisplay (const juce::MouseEvent& e) const
{
    return e.getEventRelativeTo (getSpectrumDisplay());
}

void CurveDisplay::mouseMove (const juce::MouseEvent& e)
{
    context->setHighlightedBand (findNearestKnob (e.position.x, e.position.y), false);

    if (auto* spectrum = getSpectrumDisplay())
        spectrum->mouseMove (forSpectrumDisplay (e));

    // The frequency is clamped to 20..22050 Hz, so the read-out stays within the drawn axis.
    const auto gain = (float) y.pixelToValue (e.position.y + 0.5);
    const auto frequency = (float) juce::jlimit (lowestFrequency, highestFrequency,
                                                 displayPositionToFrequency (x.pixelToValue (e.position.x)));
    setReadout (gain, frequency);
}

void CurveDisplay::mouseExit (const juce::MouseEvent& e)
{
    clearReadout();
    context->setHighlightedBand (-1, false);

    if (auto* spectrum = getSpectrumDisplay())
        spectrum->mouseExit (forSpectrumDisplay (e));
}

void CurveDisplay::mouseDown (const juce::MouseEvent& e)
{
    auto* spectrum = getSpectrumDisplay();

    if (spectrum == nullptr)
        return;

    const auto event = forSpectrumDisplay (e);

    // A right or ctrl click away from a detected peak asks the owner for a menu and goes no
    // further. Over a peak, the click goes on to the spectrum display like any other.
    if (e.mods.isRightButtonDown() || e.mods.isCtrlDown())
    {
        float logFrequency = 0.0f, level = 0.0f;

        if (! spectrum->findDetectedPeakAt (spectrum->getWidth(), spectrum->getHeight(), event, logFrequency, level))
        {
            menuRequestBroadcaster.sendChangeMessage();
            return;
        }
    }

    // Only a visible spectrum display gets presses and drags; mouseUp is passed on whether it is
    // visible or not.
    if (spectrum->isVisible())
        spectrum->mouseDown (event);
}

void CurveDisplay::mouseDrag (const juce::MouseEvent& e)
{
    if (auto* spectrum = getSpectrumDisplay(); spectrum != nullptr && spectrum->isVisible())
        spectrum->mouseDrag (forSpectrumDisplay (e));
}

void CurveDisplay::mouseUp (const juce::MouseEvent& e)
{
    if (auto* spectrum = getSpectrumDisplay())
        spectrum->mouseUp (forSpectrumDisplay (e));
}

void CurveDisplay::mouseDoubleClick (const juce::MouseEvent& e)
{
    // A double-click on one of the spectrum display's corner buttons does not reach the owner.
    if (auto* spectrum = getSpectrumDisplay())
        if (spectrum->isOverCornerButton (forSpectrumDisplay (e).getPosition()))
            return;

    doubleClickBroadcaster.sendChangeMessage();
}

void CurveDisplay::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const int band = findNearestKnob (e.position.x, e.position.y);

    if (band < 0)
        return;

    // Wheel steps nudge the band nearest the mouse by a quarter of deltaY, and the view is redrawn
    // at once.
    core->nudgeBand (band, wheel.deltaY * 0.25f, wheel.isReversed);
    updateCurvesAndKnobs();
}

void CurveDisplay::resized()
{
    updateCurvesAndKnobs();
    updateGrid();
}

//==================================================================================================
void CurveDisplay::paintBackground (juce::Graphics& g)
{
    if (isOpaque())
        SpectrumDisplayComponent::fillVerticalGradient (g, getWidth(), getHeight(), backgroundTopColour.getColour(),
                                                        backgroundBottomColour.getColour());
}

void CurveDisplay::paintDiagram (juce::Graphics& g)
{
    const juce::PathStrokeType stroke (1.0f);
    const int highlighted = context->highlightedBand;

    if (highlighted >= 0)
    {
        // Alpha 0x54 is about one third, so the curves stay visible through the area.
        g.setColour (Core::getBandColour (highlighted).withAlpha ((juce::uint8) 0x54));
        g.fillPath (highlightArea);
    }

    if (core->settings.getBool (GuiIds::ShowPhase(), false))
    {
        g.setColour (juce::Colour (0xff0000ffu));
        g.strokePath (phaseCurve, stroke);
    }

    g.setColour (curveColour.getColour());

    // Mid and side are drawn first, then each channel in its own colour, and the all-channels
    // curve last so it lies on top.
    for (int i : { 1, 2 })
        g.strokePath (curves.getReference (i), stroke);

    for (int i = 3; i < curves.size(); ++i)
    {
        g.setColour (core->getChannelColour (i - 3));
        g.strokePath (curves.getReference (i), stroke);
    }

    g.setColour (curveColour.getColour());
    g.strokePath (curves.getReference (0), stroke);

    paintReadout (g);

    // When transparent, the spectrum display shows through, so its level scale is drawn over the
    // curves.
    if (! isOpaque())
        if (auto* spectrum = getSpectrumDisplay())
            SpectrumAnalyzerDiagram::paintLevelScale (g, getWidth(), getHeight(), curveColour.getColour(), *spectrum);
}

void CurveDisplay::paintReadout (juce::Graphics& g)
{
    const float frequency = context->readoutFrequency, gain = context->readoutGain;

    // The test is written as !(frequency > 1), so NaN and the cleared value -1 both draw nothing.
    if (! (frequency > 1.0f))
        return;

    const int w = getWidth(), h = getHeight();
    auto centre = (int) (w * frequencyToDisplayPosition (frequency));

    // Clamping keeps the 100-pixel labels inside the view. In an 800-pixel view, a centre of 8
    // becomes 50, so the labels start at x = 0.
    if (w >= 102)
        centre = juce::jlimit (50, w - 50, centre);

    const int left = centre - readoutLabelWidth / 2;
    g.setColour (curveColour.getColour().withAlpha ((juce::uint8) 0x80));
    g.setFont (juce::Font (14.0f));
    const auto frequencyText = juce::String (frequency, 2) + "Hz";

    if (gain > -1000.0f)
    {
        // A gain of zero or more puts the labels at the bottom. While the overlay is shown, the
        // labels go to the side opposite it.
        bool atBottom = gain >= 0.0f;

        if (overlayComponent != nullptr && overlayComponent->isVisible())
            atBottom = ! readoutAtTop;

        // Two rows are drawn: the frequency, then the gain below it, ending 50 pixels up from the
        // bottom edge when at the bottom.
        const int top = atBottom ? h - 2 * readoutLabelHeight : 0;
        g.drawText (frequencyText, left, top, readoutLabelWidth, readoutLabelHeight, juce::Justification::centred, false);
        g.drawText (juce::String (gain, 2) + "dB", left, top + readoutLabelHeight, readoutLabelWidth,
                    readoutLabelHeight, juce::Justification::centred, false);
    }
    else
    {
        g.drawText (frequencyText, left, 0, readoutLabelWidth, readoutLabelHeight, juce::Justification::centred, false);
    }
}

//==================================================================================================
void CurveDisplay::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // A Core change redraws the curves and knobs; the watched broadcaster only rebuilds the grid.
    if (source == core)
        updateCurvesAndKnobs();
    else if (source == watchedBroadcaster && watchedBroadcaster != nullptr)
        updateGrid();
}
} // namespace QxLib::Equalizer::GUI
