/*
 * Implements a two-axis diagram. Each Axis maps values to the component's pixels, either as
 * visible-range values or as proportions of its total range. Grid lines and keyed markers (key >=
 * 0) share one list of coordinate lines, drawn over the background. The grid builders pick a step
 * from the pixel size and add ungrouped lines, which setupGrid and setupLinearGrid clear before
 * rebuilding. Mouse movement drives a crosshair readout that subclasses enable through
 * wantsReadout. Range changes and added or removed lines go out on changeBroadcaster, readout
 * changes on readoutBroadcaster.
 */
#include "gui/DiagramDisplay.h"

#include "processor/SkinColourIdentifiers.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>

namespace QxLib
{
namespace
{
// The double epsilon. Values closer to zero than this count as zero for labelling and skipping.
constexpr double nearZero = 2.220446049250313e-16;

juce::Colour withAlphaByte (juce::Colour colour, juce::uint8 alpha)
{
    return colour.withAlpha (alpha);
}

/** v / divisor is a whole number (within the rounding of i x step). */
bool isWholeMultiple (double v, double divisor)
{
    const auto q = v / divisor;
    // The tolerance grows with q so large quotients still compare relatively. Example: 0.3 / 0.1
    // gives 2.9999999999999996, which counts as whole.
    return std::abs (q - std::round (q)) < 1.0e-9 * juce::jmax (1.0, std::abs (q));
}

/** General notation with up to six significant digits, independent of the C locale. */
juce::String plainNumberText (double value)
{
    std::ostringstream text;
    // The classic locale keeps the decimal point a dot whatever the global locale, and the default
    // stream precision gives the six digits.
    text.imbue (std::locale::classic());
    text << value;
    return text.str();
}

double roundTo6Decimals (double v)
{
    // Example: 0.99999999 becomes 1.0.
    return std::round (v * 1.0e6) / 1.0e6;
}
} // namespace

//==============================================================================
void DiagramDisplay::Axis::setRange (double newVisibleMin, double newVisibleMax, double newTotalMin, double newTotalMax)
{
    visibleMin = newVisibleMin;
    visibleMax = newVisibleMax;
    totalMin = newTotalMin;
    totalMax = newTotalMax;
}

bool DiagramDisplay::Axis::updateProportions()
{
    // A range whose min exceeds its max counts as inverted. setupGrid uses this so the larger
    // decibel value sits at pixel 0. Example for the proportions: visible 25..75 of total 0..100
    // gives 0.25 and 0.75.
    inverted = visibleMin > visibleMax;
    visibleStart = (visibleMin - totalMin) / (totalMax - totalMin);
    visibleEnd = (visibleMax - totalMin) / (totalMax - totalMin);
    return inverted;
}

std::pair<double, double> DiagramDisplay::Axis::ends (bool proportional) const
{
    return proportional ? std::make_pair (visibleStart, visibleEnd) : std::make_pair (visibleMin, visibleMax);
}

double DiagramDisplay::Axis::valueToPixel (double value, bool proportional) const
{
    const auto [a, b] = ends (proportional);
    // The mapping is linear: a lands on pixel 0 and b on the full extent. Example: width 200,
    // visible 0..10, value 2.5 gives pixel 50.
    return pixelExtent() * (value - a) / (b - a);
}

double DiagramDisplay::Axis::pixelToValue (double pixel) const
{
    // This always uses the visible values, so readout positions are in axis units, not
    // proportions.
    return visibleMin + (visibleMax - visibleMin) * pixel / pixelExtent();
}

//==============================================================================
DiagramDisplay::CoordinateLine::CoordinateLine (DiagramDisplay& ownerToRepaint) : owner (ownerToRepaint)
{
    // Listening to its own Value makes any assignment, including one from setMarkerFromPixel,
    // repaint the owner.
    value.addListener (this);
}

DiagramDisplay::CoordinateLine::~CoordinateLine()
{
    value.removeListener (this);
}

void DiagramDisplay::CoordinateLine::valueChanged (juce::Value&)
{
    owner.repaint();
}

//==============================================================================
DiagramDisplay::DiagramDisplay()
    : backgroundColour (SkinColourIds::Diagram_Background),
      linesColour (SkinColourIds::Diagram_Lines),
      negativeLinesColour (SkinColourIds::Diagram_NegativeLines),
      thresholdColour (SkinColourIds::Diagram_Treshold),
      outlineColour (SkinColourIds::Diagram_Outline),
      labelsColour (SkinColourIds::Diagram_Labels),
      markerColour (SkinColourIds::Diagram_Marker)
{
    // The axes measure pixels through these lambdas, so their mappings follow the current size
    // without being told about resizes.
    x.pixelExtent = [this] { return getWidth(); };
    y.pixelExtent = [this] { return getHeight(); };
    // paint fills the whole background first, which is what makes declaring the component opaque
    // correct.
    setOpaque (true);
    updateAxes();
}

DiagramDisplay::~DiagramDisplay()
{
    setMouseCursor (juce::MouseCursor::NormalCursor);
}

//==============================================================================
void DiagramDisplay::setRanges (double xMin, double xMax, double yMin, double yMax)
{
    // Visible and total ranges are set equal, so proportional values run 0..1 across the whole
    // axis.
    x.setRange (xMin, xMax, xMin, xMax);
    y.setRange (yMin, yMax, yMin, yMax);
    linesChanged();
}

void DiagramDisplay::setXRange (double visibleMin, double visibleMax, double totalMin, double totalMax)
{
    x.setRange (visibleMin, visibleMax, totalMin, totalMax);
    linesChanged();
}

void DiagramDisplay::setYRange (double visibleMin, double visibleMax, double totalMin, double totalMax)
{
    y.setRange (visibleMin, visibleMax, totalMin, totalMax);
    linesChanged();
}

void DiagramDisplay::updateAxes()
{
    x.updateProportions();
    y.updateProportions();
}

void DiagramDisplay::linesChanged()
{
    // Proportions are recomputed before listeners or paint use the new range.
    updateAxes();
    changeBroadcaster.sendChangeMessage();
    repaint();
}

//==============================================================================
DiagramDisplay::CoordinateLine& DiagramDisplay::addCoordinateLine (bool yAxis, double value, const juce::String& label,
                                                                   bool showLabel, juce::Colour colour, bool labelAtStart,
                                                                   bool labelAtEnd, bool proportional)
{
    auto* line = new CoordinateLine (*this);
    line->yAxis = yAxis;
    line->value = value;
    line->proportional = proportional;
    line->label = label;
    line->showLabel = showLabel;
    line->colour = colour;
    line->labelAtStart = labelAtStart;
    line->labelAtEnd = labelAtEnd;
    lines.add (line);

    // Keeps lines with negative keys ahead of keyed markers, each group in insertion order. Since
    // paint draws in list order, markers end up on top.
    std::stable_partition (lines.begin(), lines.end(), [] (const CoordinateLine* l) { return l->key < 0; });

    changeBroadcaster.sendChangeMessage();
    repaint();
    return *line;
}

void DiagramDisplay::removeUngroupedLines()
{
    // Counting down lets index removal proceed without skipping entries. Only lines with key -1
    // are removed; markers and other keys stay.
    for (int i = lines.size(); --i >= 0;)
        if (lines.getUnchecked (i)->key == -1)
            lines.remove (i);

    changeBroadcaster.sendChangeMessage();
    repaint();
}

int DiagramDisplay::getMarkerPixel (int key) const
{
    for (const auto* line : lines)
        if (line->key == key)
            return (int) (line->yAxis ? y : x).valueToPixel (line->value.getValue(), line->proportional);

    return 0;
}

juce::Array<std::pair<int, int>> DiagramDisplay::getMarkerPixels (bool yAxis) const
{
    juce::Array<std::pair<int, int>> pixels;

    for (const auto* line : lines)
        if (line->key >= 0 && line->yAxis == yAxis)
            pixels.add ({ line->key, (int) (yAxis ? y : x).valueToPixel (line->value.getValue(), line->proportional) });

    return pixels;
}

int DiagramDisplay::findNearestMarker (bool yAxis, int pixel) const
{
    int nearestKey = -1;
    int nearestDistance = 0;

    for (const auto& [key, markerPixel] : getMarkerPixels (yAxis))
    {
        const int distance = std::abs (markerPixel - pixel);

        // Ties keep the marker found first, and the result is -1 when there are no markers.
        if (nearestKey < 0 || distance < nearestDistance)
        {
            nearestKey = key;
            nearestDistance = distance;
        }
    }

    return nearestKey;
}

void DiagramDisplay::setMarkerFromPixel (int key, int pixel)
{
    for (auto* line : lines)
    {
        if (line->key != key)
            continue;

        const auto& axis = line->yAxis ? y : x;
        const int extent = axis.pixelExtent();

        // A zero-size axis is skipped because the pixel is divided by its extent.
        if (extent == 0)
            continue;

        const auto [a, b] = axis.ends (line->proportional);
        const auto v = a + (b - a) * pixel / extent;
        // The clamp pins a marker dragged past an edge to that edge. Example: extent 100,
        // proportional 0..1, pixel 120 gives 1.2, clamped to 1.
        line->value = juce::jlimit (juce::jmin (a, b), juce::jmax (a, b), v);
    }
}

bool DiagramDisplay::isValueVisible (bool yAxis, double value, bool proportional) const
{
    const auto [a, b] = (yAxis ? y : x).ends (proportional);
    return value >= juce::jmin (a, b) && value <= juce::jmax (a, b);
}

//==============================================================================
void DiagramDisplay::addDecibelGridLines (juce::Colour colour, double lo, double hi)
{
    const double h = getHeight();
    const double span = hi - lo;
    // The step starts at 12 dB and drops to 6 and then 3 while lines would be more than 40 pixels
    // apart, and to 1 above 60 pixels. Example: 300 pixels over 60 dB: 12 gives 60 px, 6 gives 30
    // px, so the step is 6.
    double step = 12.0;

    if (h / (span / step) > 40.0)
    {
        step = 6.0;

        if (h / (span / step) > 40.0)
        {
            step = 3.0;

            if (h / (span / step) > 60.0)
                step = 1.0;
        }
    }

    // lo is cut back to a step multiple toward zero, then raised one step if that is not above lo,
    // so lo itself gets no line. Example: lo -60 with step 6 starts at -54; lo -50 starts at -48.
    double v = lo - (double) ((int) lo % (int) step);

    if (v <= lo)
        v += step;

    for (; v < hi; v += step)
    {
        // 0 dB gets the stronger alpha.
        const auto lineValue = std::ceil (v);
        addCoordinateLine (true, lineValue, juce::String ((int) lineValue), true,
                           withAlphaByte (colour, lineValue == 0.0 ? 0x80 : 0x40), true, true, false);
    }
}

void DiagramDisplay::addLinearGridLines (juce::Colour colour, double lo, double hi)
{
    struct StepPair
    {
        double step, major;
    };

    // Each pair gives a line step and the spacing of the stronger major lines, from coarse to
    // fine.
    static constexpr StepPair stepPairs[] = {
        { 60, 60 },        { 30, 60 },        { 20, 60 },        { 10, 30 },          { 5, 30 },
        { 2.5, 10 },       { 2, 10 },         { 1, 5 },          { 0.5, 2.5 },        { 0.25, 1 },
        { 0.2, 1 },        { 0.1, 0.5 },      { 0.05, 0.25 },    { 0.025, 0.1 },      { 0.02, 0.1 },
        { 0.01, 0.05 },    { 0.005, 0.025 },  { 0.0025, 0.01 },  { 0.002, 0.01 },     { 0.001, 0.005 },
        { 0.0005, 0.0025 },
    };

    const double w = getWidth();
    const double span = hi - lo;
    StepPair chosen = stepPairs[0];

    // The finest pair that still leaves more than 30 pixels between lines wins, and the coarsest
    // is used if none does. Example: 600 pixels over 10 units: step 0.5 gives exactly 30 px, so
    // step 1 with majors every 5.
    for (const auto& pair : stepPairs)
        if (w / (span / pair.step) > 30.0)
            chosen = pair;

    const auto step = chosen.step;
    const auto addLine = [this, colour] (double v, juce::uint8 alpha, const juce::String& label)
    { addCoordinateLine (false, v, label, true, withAlphaByte (colour, alpha), false, true, false); };

    // The two ends are always drawn and labelled. The loop skips values within epsilon of them and
    // values outside the visible x range.
    addLine (lo, 0x80, formatAxisValue (lo));

    const int last = (int) std::ceil (hi / step);

    for (int i = (int) (lo / step); i <= last; ++i)
    {
        const auto v = i * step;

        if (std::abs (v - lo) < nearZero || std::abs (v - hi) < nearZero || v < x.visibleMin || v > x.visibleMax)
            continue;

        // Lines within one step of either end stay unlabelled so they do not crowd the end labels.
        const bool labelled = lo + step <= v && v <= hi - step;
        addLine (v, isWholeMultiple (v, chosen.major) ? 0x80 : 0x40, labelled ? formatAxisValue (v) : juce::String());
    }

    addLine (hi, 0x80, formatAxisValue (hi));
}

void DiagramDisplay::addLogFrequencyGridLines (juce::Colour colour, double fMin, double fMax)
{
    // position maps a frequency to 0..1 on a log scale, clamped at both ends. The lines store
    // these positions as x values, which setupGrid's 0..1 x range turns into pixels.
    const auto logMin = std::log (fMin);
    const auto logSpan = std::log (fMax) - logMin;
    const auto position = [&] (double f)
    {
        if (f <= fMin)
            return 0.0;
        if (f >= fMax)
            return 1.0;
        return (std::log (f) - logMin) / logSpan;
    };

    const double width = getWidth();
    double lastLabelPixel = 0.0;

    // Lines fall at 1 to 9 times each decade from 10 to 10000. Values below fMin are skipped, and
    // the first value above fMax ends the whole method.
    for (int decade = 10; decade <= 10000; decade *= 10)
    {
        bool firstInDecade = true;
        const auto nextDecadePixel = width * position (10.0 * decade);

        for (int i = 1; i <= 9; ++i)
        {
            const int m = i * decade;

            if (m < fMin)
                continue;

            if (m > fMax)
                return;

            const auto t = position (m);
            const auto pixel = width * t;
            const auto label = m < 1000 ? juce::String (m) : juce::String (m / 1000.0, 1) + "k";
            // A label needs 27 pixels after the previous label and before the next decade's line.
            // The first line of each decade gets the stronger alpha. Example: 1500 is labelled
            // 1.5k.
            const bool showLabel = pixel > lastLabelPixel + 27.0 && pixel < nextDecadePixel - 27.0;

            if (showLabel)
                lastLabelPixel = pixel;

            addCoordinateLine (false, t, label, showLabel, withAlphaByte (colour, firstInDecade ? 0xB2 : 0x40), false,
                               true, false);
            firstInDecade = false;
        }
    }
}

void DiagramDisplay::addUniformGridLines (juce::Colour colour, double lo, double hi)
{
    // At most one line per 30 pixels, rounded down to a power of two. Example: width 250 gives n
    // 8, so g is 8, with nine lines from lo to hi in eighths.
    const int n = getWidth() / 30;

    if (n < 1)
        return;

    int g = 1;

    while (g * 2 <= n)
        g *= 2;

    for (int i = 0; i <= g; ++i)
    {
        // The detour through float matches the float range that setupLinearGrid passes to
        // setRanges.
        const auto v = (double) (float) (lo + (hi - lo) * i / g);
        addCoordinateLine (false, v, juce::String (juce::roundToInt (v)), true, colour, false, true, false);
    }
}

void DiagramDisplay::addAutoLinearGridLines (juce::Colour colour)
{
    const auto lo = roundTo6Decimals (y.visibleMin);
    const auto hi = roundTo6Decimals (y.visibleMax);

    if (hi <= lo)
        return;

    const double h = getHeight();
    // The step starts at the power of ten at or above the span per 40 pixels, then halves up to
    // twice while lines would be more than 78 pixels apart. Example: span 1 at height 1000 starts
    // at 0.1 (100 px apart) and halves to 0.05 (50 px).
    auto step = std::pow (10.0, std::ceil (std::log10 ((hi - lo) / (h / 40.0))));

    for (int i = 0; i < 2; ++i)
        if (h / ((hi - lo) / step) > 78.0)
            step *= 0.5;

    // Lines run from the first step multiple at or above lo up to, but not including, hi.
    for (auto k = std::ceil (lo / step);; k += 1.0)
    {
        const auto v = k * step;

        if (! (v < hi))
            break;

        addCoordinateLine (true, v, formatAxisValue (v), true,
                           withAlphaByte (colour, std::abs (v) < nearZero ? 0x80 : 0x40), true, true, false);
    }
}

void DiagramDisplay::setupGrid (double fMin, double fMax, double dbMin, double dbMax, juce::Colour colour)
{
    removeUngroupedLines();
    // x runs 0..1 because the log grid stores positions. The y ends are swapped so dbMax sits at
    // the top.
    setRanges (0.0, 1.0, dbMax, dbMin);
    addLogFrequencyGridLines (colour, fMin, fMax);
    addDecibelGridLines (colour, dbMin, dbMax);
}

void DiagramDisplay::setupLinearGrid (double xMin, double xMax, double dbMin, double dbMax, juce::Colour colour)
{
    removeUngroupedLines();
    setRanges ((float) xMin, (float) xMax, dbMax, dbMin);
    addUniformGridLines (colour, xMin, xMax);
    addDecibelGridLines (colour, dbMin, dbMax);
}

juce::String DiagramDisplay::formatAxisValue (double value)
{
    if (std::abs (value) < nearZero)
        return "0";

    // Larger values get fewer decimals, then trailing zeros and a bare separator are trimmed.
    // Example: 0.25 gives 0.250, then 0.25; 20 gives 20.0, then 20. The separator check keeps a
    // whole number such as 100 from losing its zeros.
    auto text = juce::String (value, value < 1.0 ? 3 : (value < 10.0 ? 2 : 1));

    if (text.containsAnyOf (".,"))
        text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".,");

    return text;
}

//==============================================================================
void DiagramDisplay::paintCoordinateLines (juce::Graphics& g)
{
    for (auto* line : lines)
        drawCoordinateLine (g, line->yAxis, line->value.getValue(), line->colour, line->proportional);
}

void DiagramDisplay::drawCoordinateLine (juce::Graphics& g, bool yAxis, double value, juce::Colour colour,
                                         bool proportional)
{
    g.setColour (colour);
    const auto p = (int) (yAxis ? y : x).valueToPixel (value, proportional);

    if (yAxis)
    {
        if (getWidth() > 0)
            g.fillRect (0, p, getWidth(), 1);
    }
    else if (getHeight() > 0)
    {
        g.fillRect (p, 0, 1, getHeight());
    }
}

void DiagramDisplay::paint (juce::Graphics& g)
{
    // The calls set the stacking order: background, subclass underlay, coordinate lines, the
    // diagram, the readout, and the outline on top.
    paintBackground (g);
    paintUnderLines (g);

    g.setColour (linesColour.getColour());
    paintCoordinateLines (g);

    g.setColour (linesColour.getColour());
    paintDiagram (g);

    if (readoutActive)
        paintReadout (g);

    g.setColour (outlineColour.getColour());
    g.drawRect (0, 0, getWidth(), getHeight(), 1);
}

void DiagramDisplay::paintReadout (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const auto xp = (int) x.valueToPixel (x.readoutValue, false);
    const auto yp = (int) y.valueToPixel (y.readoutValue, false);

    g.setColour (linesColour.getColour().withAlpha ((juce::uint8) 0xFF));
    g.fillRect (xp, 0, 1, h);
    g.fillRect (0, yp, w, 1);

    // The x text drops to the bottom when the crosshair is within 50 pixels of the top. Within 170
    // pixels of the right edge it moves to the left of the vertical line.
    const int xTextTop = yp < 50 ? h - 25 : 5;

    if (xp > w - 170)
        g.drawText (x.readoutText, xp - 155, xTextTop, 150, 20, juce::Justification::right, true);
    else
        g.drawText (x.readoutText, xp + 5, xTextTop, 150, 20, juce::Justification::left, true);

    // The y text sits above the horizontal line unless that line is within 30 pixels of the top.
    // It moves to the right side when the vertical line is within 155 pixels of the left edge.
    const int yTextTop = yp > 30 ? yp - 25 : yp + 5;

    if (xp < 155)
        g.drawText (y.readoutText, w - 155, yTextTop, 150, 20, juce::Justification::right, true);
    else
        g.drawText (y.readoutText, 5, yTextTop, 150, 20, juce::Justification::left, true);
}

//==============================================================================
void DiagramDisplay::mouseMove (const juce::MouseEvent& e)
{
    updateReadout (e);
}

void DiagramDisplay::mouseDrag (const juce::MouseEvent& e)
{
    updateReadout (e);
}

void DiagramDisplay::mouseExit (const juce::MouseEvent&)
{
    if (readoutActive)
        endReadout();
}

void DiagramDisplay::endReadout()
{
    readoutActive = false;
    readoutBroadcaster.sendChangeMessage();
    repaint();
}

void DiagramDisplay::updateReadout (const juce::MouseEvent& e)
{
    // Leaving the readout area ends an active readout once and restores the normal cursor.
    if (! wantsReadout (e))
    {
        if (readoutActive)
        {
            setMouseCursor (juce::MouseCursor::NormalCursor);
            endReadout();
        }

        return;
    }

    const auto vx = x.pixelToValue (e.position.x);
    const auto vy = y.pixelToValue (e.position.y);

    // Unchanged values skip the broadcast and the repaint.
    if (readoutActive && vx == x.readoutValue && vy == y.readoutValue)
        return;

    x.readoutValue = vx;
    y.readoutValue = vy;
    x.readoutText = xValueToText (vx);
    y.readoutText = yValueToText (vy);
    readoutActive = true;

    // The cursor is built once on first use and reused. Its hotspot 7,7 is the centre pixel of the
    // 15-pixel image.
    if (readoutCursor == nullptr)
        readoutCursor = std::make_unique<juce::MouseCursor> (createReadoutCursorImage(), 7, 7);

    setMouseCursor (*readoutCursor);
    readoutBroadcaster.sendChangeMessage();
    repaint();
}

juce::Image DiagramDisplay::createReadoutCursorImage()
{
    juce::Image image (juce::Image::ARGB, 15, 15, true);
    const auto faint = juce::Colours::white.withAlpha ((juce::uint8) 0x33);
    const auto light = juce::Colours::white.withAlpha ((juce::uint8) 0x4C);

    // A small faint cross around a dark centre pixel, light enough for the lines beneath to show
    // through.
    for (const auto& [px, py] : { std::pair { 6, 6 }, { 6, 8 }, { 8, 6 }, { 8, 8 } })
        image.setPixelAt (px, py, faint);

    for (const auto& [px, py] : { std::pair { 6, 7 }, { 8, 7 }, { 7, 6 }, { 7, 8 } })
        image.setPixelAt (px, py, light);

    image.setPixelAt (7, 7, juce::Colours::black.withAlpha ((juce::uint8) 0x4C));
    return image;
}

//==============================================================================
bool DiagramDisplay::wantsReadout (const juce::MouseEvent&)
{
    // Subclasses override this to switch the readout on; the base never shows one.
    return false;
}

juce::String DiagramDisplay::xValueToText (double value)
{
    return plainNumberText (value);
}

juce::String DiagramDisplay::yValueToText (double value)
{
    return plainNumberText (value);
}

void DiagramDisplay::paintBackground (juce::Graphics& g)
{
    g.fillAll (backgroundColour.getColour());
}

void DiagramDisplay::paintUnderLines (juce::Graphics&)
{
}

juce::AttributedString DiagramDisplay::valueToLabel (double value)
{
    // A labelFormatter, when set, replaces the default text, which comes from juce::var's
    // conversion.
    if (labelFormatter)
        return labelFormatter (value);

    juce::AttributedString label;
    label.setText (juce::var (value).toString());
    label.setJustification (juce::Justification::left);
    label.setWordWrap (juce::AttributedString::byWord);
    return label;
}
} // namespace QxLib
