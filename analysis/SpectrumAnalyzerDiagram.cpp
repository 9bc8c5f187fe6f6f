/*
 * Builds the frame: the constructor hands a DiagramDisplayForSpectrumAnalyzer to a
 * DiagramWithAxes, which then owns it, and keeps only a raw pointer to it. The display is added
 * under the axes, so the grid and the level-range control are drawn over the spectrum. The diagram
 * rebuilds its grid whenever the configuration or the skin broadcasts a change. It reads the
 * frequency range from the display's render state under its valuesLock and the dB range from the
 * thread's configuration. Mouse events go to the diagram's read-out and are then passed on to the
 * display.
 */
#include "analysis/SpectrumAnalyzerDiagram.h"

#include "analysis/SpectrumAnalyzerConfiguration.h"
#include "analysis/SpectrumAnalyzerThread.h"
#include "analysis/SpectrumDisplayComponent.h"
#include "extras/DiagramWithAxes.h"
#include "gui/ScaleValue.h"
#include "processor/SkinColourIdentifiers.h"

#include <cmath>

namespace QxLib
{
namespace
{
// 153 of 255, about 60 % opacity, used for the track and the label backgrounds.
constexpr float labelAlpha = 153.0f / 255.0f;

// Weighted perceived brightness: pure green gives sqrt(0.691) ≈ 0.83 and so black, while pure blue
// gives sqrt(0.068) ≈ 0.26 and so white.
juce::Colour contrastColour (juce::Colour c)
{
    const auto r = c.getFloatRed(), gr = c.getFloatGreen(), b = c.getFloatBlue();
    const auto brightness = std::sqrt (0.241f * r * r + 0.691f * gr * gr + 0.068f * b * b);
    return brightness > 0.5f ? juce::Colours::black : juce::Colours::white;
}

// The arrow is filled in the outline colour, which is still set after the ellipse outline is
// drawn.
void paintRoundButton (juce::Graphics& g, juce::Rectangle<float> box, juce::Line<float> arrow, juce::Colour fill,
                       juce::Colour outline)
{
    g.setColour (fill);
    g.fillEllipse (box);
    g.setColour (outline);
    g.drawEllipse (box, 1.0f);

    juce::Path path;
    path.addArrow (arrow, 1.0f, 4.0f, 4.0f);
    g.fillPath (path);
}

// The text is centred on a single line inside the box.
void paintTextBox (juce::Graphics& g, juce::Rectangle<float> box, const juce::String& text, juce::Colour background,
                   juce::Colour colour)
{
    g.setColour (background);
    g.fillRoundedRectangle (box, 2.0f);
    g.setColour (colour);
    g.drawFittedText (text, box.toNearestInt(), juce::Justification::centred, 1, 0.0f);
}
} // namespace

//==============================================================================
SpectrumAnalyzerDiagram::SpectrumAnalyzerDiagram (SpectrumDisplayComponent* displayToFrame,
                                                  SpectrumAnalyzerThread* thread)
    : display (displayToFrame),
      analysisThread (thread),
      stripColour (SkinColourIds::Spectrum_Display_Outer_Background, juce::Colours::black)
{
    // The constructor and updateGrid dereference the thread and its configuration without checking
    // them.
    jassert (analysisThread != nullptr);

    // Once the unique_ptr is moved into the axes, diagramDisplay stays valid only as long as axes
    // lives.
    auto diagram = std::make_unique<DiagramDisplayForSpectrumAnalyzer> (*this);
    diagramDisplay = diagram.get();
    axes = std::make_unique<DiagramWithAxes> (std::move (diagram), nullptr, labelWidth, labelHeight, false, true, true,
                                              false);
    axes->labelFontHeight = 11.0f;

    // Added before the axes, so the display lies beneath the grid in z-order.
    if (display != nullptr)
        addAndMakeVisible (*display);

    addAndMakeVisible (*axes);
    // Builds the grid from the configuration before the first resize.
    diagramDisplay->updateGrid();

    // Rendered through OpenGL, the spectrum would hide the grid and the level-range control;
    // the display renders into this whole frame instead, with them painted over it.
    if (display != nullptr)
        display->setOpenGLFrame (this);
}

// The display is touched only while it is still this frame's child, so a reparented display keeps
// its new frame and parent.
SpectrumAnalyzerDiagram::~SpectrumAnalyzerDiagram()
{
    if (display != nullptr && display->getParentComponent() == this)
        display->setOpenGLFrame (nullptr);

    // Destroying the axes destroys the diagram, which drops its configuration and skin listeners
    // before the display is removed.
    axes.reset();

    if (display != nullptr && display->getParentComponent() == this)
        removeChildComponent (display);
}

// For a 400 x 200 frame this gives {30, 0, 370, 184}; sizes are clamped at zero when the frame is
// smaller than the strips.
juce::Rectangle<int> SpectrumAnalyzerDiagram::getSpectrumArea() const
{
    return { labelWidth, 0, juce::jmax (0, getWidth() - labelWidth), juce::jmax (0, getHeight() - labelHeight) };
}

void SpectrumAnalyzerDiagram::paint (juce::Graphics& g)
{
    g.fillAll (stripColour.getColour());
}

// The axes cover the whole frame, label strips included, while the display gets only the spectrum
// area.
void SpectrumAnalyzerDiagram::resized()
{
    axes->setBounds (getLocalBounds());

    if (display != nullptr && display->getParentComponent() == this)
        display->setBounds (getSpectrumArea());
}

SpectrumAnalyzerDiagram::LevelScaleGeometry
SpectrumAnalyzerDiagram::getLevelScaleGeometry (int width, int height, const SpectrumAnalyzerConfiguration& configuration)
{
    const float minimumDb = configuration.minimumSelectableDb, maximumDb = configuration.maximumSelectableDb;
    LevelScaleGeometry geometry;
    geometry.up = { (float) width - 17.0f, 5.0f, 13.0f, 13.0f };
    geometry.down = { (float) width - 17.0f, (float) height - 17.0f, 13.0f, 13.0f };
    geometry.track = { (float) width - 17.0f, (float) juce::jmin (height - 22, 23), 13.0f, (float) std::abs (height - 45) };

    const auto& track = geometry.track;
    const float pixelsPerDb = maximumDb > minimumDb ? track.getHeight() / (maximumDb - minimumDb) : 0.0f;
    geometry.rangeTop = track.getY() + track.getHeight() - (configuration.getDisplayMaxDb() - minimumDb) * pixelsPerDb;
    geometry.rangeHeight = configuration.getDisplayRangeDb() * pixelsPerDb;
    return geometry;
}

void SpectrumAnalyzerDiagram::paintLevelScale (juce::Graphics& g, int width, int height, juce::Colour colour,
                                               SpectrumDisplayComponent& display)
{
    auto& configuration = display.getConfiguration();
    const auto geometry = getLevelScaleGeometry (width, height, configuration);
    const auto &up = geometry.up, &down = geometry.down, &track = geometry.track;
    const float top = geometry.rangeTop, range = geometry.rangeHeight;

    // With the controls switched off nothing is drawn.
    if (! display.levelRangeControls)
        return;

    // Black or white, whichever stands out against the scale colour.
    const auto contrast = contrastColour (colour);
    const auto& stepper = *display.rangeStepper;

    // Arrows are centred on the button's x (width - 17 + 6.5) and point up and down; a pressed
    // button swaps its fill and outline colours.
    paintRoundButton (g, up, { (float) width - 10.5f, 16.0f, (float) width - 10.5f, 7.0f },
                      stepper.upFlag ? colour : contrast, stepper.upFlag ? contrast : colour);
    paintRoundButton (g, down, { (float) width - 10.5f, (float) height - 15.0f, (float) width - 10.5f, (float) height - 6.0f },
                      stepper.downFlag ? colour : contrast, stepper.downFlag ? contrast : colour);

    // The track and the range appear only while a button is held or the stepper's counter is still
    // running.
    if (! (stepper.upFlag || stepper.downFlag || stepper.showCounter > 0))
        return;

    g.setColour (contrast.withAlpha (labelAlpha));
    g.fillRoundedRectangle (track, 2.0f);
    g.setColour (colour.withAlpha (labelAlpha));
    // The indicator is inset by 1 px on each side; jmax keeps its size from going negative when
    // the range is under 2 px.
    g.fillRoundedRectangle (track.getX() + 1.0f, top + 1.0f, juce::jmax (track.getWidth() - 2.0f, 0.0f),
                            juce::jmax (range - 2.0f, 0.0f), 2.0f);

    if (! display.showRangeValues)
        return;

    g.setFont (12.0f);
    const auto labelBackground = contrast.withAlpha (labelAlpha);
    // The 70 x 20 value boxes are centred vertically on the range's ends and end 10 px left of the
    // track.
    paintTextBox (g, { (float) width - 97.0f, top - 10.0f, 70.0f, 20.0f },
                  ScaleValue (configuration.getDisplayMaxDb(), false).toDecibelText(), labelBackground, colour);
    paintTextBox (g, { (float) width - 97.0f, top + range - 10.0f, 70.0f, 20.0f },
                  ScaleValue (configuration.getDisplayMinDb(), false).toDecibelText(), labelBackground, colour);

    if (stepper.autoAdjustFlag)
    {
        // The label sits beside the up button while it is held, and otherwise beside the down
        // button.
        const auto& held = stepper.upFlag ? up : down;
        paintTextBox (g, { held.getX() - 100.0f, held.getY(), 90.0f, 13.0f }, "Auto Adjust", labelBackground, colour);
    }
}

//==============================================================================
using DiagramDisplayForSpectrumAnalyzer = SpectrumAnalyzerDiagram::DiagramDisplayForSpectrumAnalyzer;

DiagramDisplayForSpectrumAnalyzer::DiagramDisplayForSpectrumAnalyzer (SpectrumAnalyzerDiagram& ownerToUse)
    : scaleColour (SkinColourIds::Spectrum_Display_Lines_and_Text, juce::Colours::lightgrey),
      owner (ownerToUse),
      mouseTarget (ownerToUse.getDisplay())
{
    setOpaque (false);
    // Grid labels use the same skin colour as the grid lines.
    labelsColour = scaleColour;

    if (auto* display = owner.getDisplay())
    {
        // Takes the display's frequency range under its lock; without a display the 20 Hz to 20
        // kHz defaults stay.
        const juce::ScopedLock sl (display->renderState.valuesLock);
        lnLowestFrequency = std::log (display->renderState.lowestFrequency);
        lnHighestFrequency = std::log (display->renderState.highestFrequency);
    }

    owner.getAnalysisThread()->getConfiguration()->addChangeListener (this);
    // The broadcaster is kept so that the destructor unregisters from the same one.
    skinBroadcaster = &skinStore->getReferenceBroadcaster();
    skinBroadcaster->addChangeListener (this);
}

DiagramDisplayForSpectrumAnalyzer::~DiagramDisplayForSpectrumAnalyzer()
{
    owner.getAnalysisThread()->getConfiguration()->removeChangeListener (this);
    skinBroadcaster->removeChangeListener (this);
}

// The base class updates the read-out first, then the display receives the event.
void DiagramDisplayForSpectrumAnalyzer::mouseMove (const juce::MouseEvent& e)
{
    DiagramDisplay::mouseMove (e);

    if (mouseTarget != nullptr)
        mouseTarget->mouseMove (e);
}

void DiagramDisplayForSpectrumAnalyzer::mouseDown (const juce::MouseEvent& e)
{
    if (mouseTarget != nullptr)
        mouseTarget->mouseDown (e);
}

void DiagramDisplayForSpectrumAnalyzer::mouseDrag (const juce::MouseEvent& e)
{
    // Calls the base mouseMove so the read-out follows the pointer during a drag.
    DiagramDisplay::mouseMove (e);

    if (mouseTarget != nullptr)
        mouseTarget->mouseDrag (e);
}

void DiagramDisplayForSpectrumAnalyzer::mouseUp (const juce::MouseEvent& e)
{
    if (mouseTarget != nullptr)
        mouseTarget->mouseUp (e);
}

void DiagramDisplayForSpectrumAnalyzer::resized()
{
    updateGrid();
}

bool DiagramDisplayForSpectrumAnalyzer::wantsReadout (const juce::MouseEvent& e)
{
    const int w = getWidth(), h = getHeight();
    const auto p = e.getPosition();

    // The column and rows cover the two 13 px buttons at width - 17 and at y 5 and height - 17, so
    // the track between them still gets a read-out.
    if (p.x >= w - 17 && p.x < w - 4)
        if ((p.y > 4 && p.y < 18) || (p.y >= h - 17 && p.y < h - 4))
            return false;

    return true;
}

juce::String DiagramDisplayForSpectrumAnalyzer::xValueToText (double value)
{
    // A grid line on the same pixel column supplies its own label instead of a computed frequency.
    const auto column = (int) x.valueToPixel (value, false);

    for (const auto* line : lines)
        if (! line->yAxis && (int) x.valueToPixel (line->value.getValue(), line->proportional) == column)
            return line->label + "Hz";

    // The value is a fraction along the log axis: over 20 Hz to 20 kHz, 0.5 gives sqrt(20 * 20000)
    // ≈ 632.46 Hz.
    const auto f = (float) std::exp (lnLowestFrequency + (lnHighestFrequency - lnLowestFrequency) * value);

    // Rounded to whole hertz before dividing, so 1234.4 Hz reads 1.234kHz.
    if (f > 1000.0f)
        return juce::String (std::floor (f + 0.5f) / 1000.0) + "kHz";

    return juce::String (f, 2) + "Hz";
}

juce::String DiagramDisplayForSpectrumAnalyzer::yValueToText (double value)
{
    const auto row = (int) y.valueToPixel (value, false);

    for (const auto* line : lines)
        if (line->yAxis && (int) y.valueToPixel (line->value.getValue(), line->proportional) == row)
            return line->label + "dB";

    // Here the value is already in dB.
    return juce::String (value, 2) + "dB";
}

void DiagramDisplayForSpectrumAnalyzer::paintDiagram (juce::Graphics& g)
{
    // The control is laid out on this diagram's own width and height.
    if (auto* display = owner.getDisplay())
        SpectrumAnalyzerDiagram::paintLevelScale (g, getWidth(), getHeight(), scaleColour.getColour(), *display);
}

void DiagramDisplayForSpectrumAnalyzer::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // Any configuration or skin change rebuilds the grid.
    updateGrid();
}

void DiagramDisplayForSpectrumAnalyzer::updateGrid()
{
    // Without a display the last stored range is kept.
    double lowest = std::exp (lnLowestFrequency), highest = std::exp (lnHighestFrequency);

    if (auto* display = owner.getDisplay())
    {
        const juce::ScopedLock sl (display->renderState.valuesLock);
        lowest = display->renderState.lowestFrequency;
        highest = display->renderState.highestFrequency;
    }

    // Stored for xValueToText, which maps read-out fractions back to hertz.
    lnLowestFrequency = std::log (lowest);
    lnHighestFrequency = std::log (highest);

    const auto& configuration = *owner.getAnalysisThread()->getConfiguration();
    setupGrid (lowest, highest, configuration.getDisplayMinDb(), configuration.getDisplayMaxDb(), scaleColour.getColour());
}
} // namespace QxLib
