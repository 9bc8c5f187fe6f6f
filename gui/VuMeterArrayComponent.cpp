/*
 * Shows a row of channel level meters with optional dB scales, channel names and a
 * max-peak/max-RMS read-out. The owner calls setLevels with a VuMeterLevels, which sizes the row,
 * feeds each meter and updates the read-outs; reset requests from clicks wait for the next such
 * call. Settings supply the dB range and sine weighting; meters take range and style at
 * construction, so changing them means recreateMeters. resized lays out the meters and rebuilds
 * the scale paths that paint fills, and skin changes recolour the labels.
 */
#include "gui/VuMeterArrayComponent.h"

#include "gui/BevelFrame.h"
#include "gui/LabColour.h"
#include "gui/VuMeterLevels.h"
#include "processor/ChannelNamesCallback.h"
#include "processor/GuiIdentifiers.h"
#include "processor/Settings.h"
#include "processor/SkinColourIdentifiers.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace QxLib
{
namespace
{
// Upper bound applied to every channel count in setNumChannels.
constexpr int maxMeters = 500;
// readoutAreaHeight is the clickable read-out strip; readoutRowHeight is the space the meters
// leave for it below topOffset.
constexpr int readoutAreaHeight = 44;
constexpr int readoutRowHeight = 52;
constexpr int scaleMargin = 16;
constexpr int cappedMeterGap = 16;

// Range item ids are rangeItemBase plus the lower bound, so 60 gives 500060, which
// calibrationMenuItemChosen turns back into -60 dB; the wave items lie past the 500000 to 500999
// range span.
constexpr int rangeItemBase = 500000;
constexpr int squareWaveItem = 501000;
constexpr int sineWaveItem = 501001;
constexpr int rangeItemLowerBounds[] = { 36, 60, 84, 108, 132 };
constexpr float calibrationTopDb = 12.0f;

// Function-local statics, built on first call, give one identifier each for the label and scale
// colours.
const juce::Identifier& labelColourId()
{
    static const juce::Identifier id ("VuMeterArrayComponentLabelColour");
    return id;
}

const juce::Identifier& scaleColourId()
{
    static const juce::Identifier id ("VuMeterArrayComponentScaleColour");
    return id;
}

/** A number as printf's %g writes it: "-60", "-57.5", "12". */
juce::String generalFormat (float value)
{
    char text[32];
    std::snprintf (text, sizeof (text), "%g", (double) value);
    return text;
}

// Levels at or below minDb, including minus infinity, read "-oo"; others get two decimals.
juce::String readoutText (float db, float minDb)
{
    return db > minDb ? juce::String (db, 2) : juce::String ("-oo");
}

void setUpLabel (juce::Label& label, const juce::String& text, float fontHeight, juce::Justification justification,
                 juce::BorderSize<int> border)
{
    label.setText (text, juce::dontSendNotification);
    label.setFont (juce::Font (fontHeight));
    label.setJustificationType (justification);
    label.setBorderSize (border);
}
} // namespace

// The last read-out values start as NaN, which compares unequal to everything, so the first
// setLevels always writes both read-outs.
VuMeterArrayComponent::VuMeterArrayComponent (juce::Colour fallbackColour, bool isOutputRow)
    : labelColour (labelColourId(), fallbackColour),
      scaleColour (scaleColourId(), fallbackColour),
      positiveScaleColour (SkinColourIds::FlatDesign_Level_Meter_Red),
      outputChannels (isOutputRow),
      lastMaxPeakDb (std::numeric_limits<float>::quiet_NaN()),
      lastMaxRmsDb (std::numeric_limits<float>::quiet_NaN())
{
    resetLabel.setText ("Click to\nReset", juce::dontSendNotification);
    resetLabel.setJustificationType (juce::Justification::centred);
    setUpLabel (maxPeakTitle, "Max.\nPeak", 10.0f, juce::Justification::centredTop, { 3, 2, 0, 2 });
    setUpLabel (maxPeakValue, "-00.00", 12.0f, juce::Justification::centredBottom, { 0, 2, 3, 2 });
    setUpLabel (maxRmsTitle, "Max.\nRMS", 10.0f, juce::Justification::centredTop, { 3, 2, 0, 2 });
    setUpLabel (maxRmsValue, "-00.00", 12.0f, juce::Justification::centredBottom, { 0, 2, 3, 2 });

    // The hover overlay goes last so that it lies over the read-outs.
    for (auto* label : { &maxPeakTitle, &maxPeakValue, &maxRmsTitle, &maxRmsValue, &resetLabel })
    {
        label->setInterceptsMouseClicks (false, false);
        addChildComponent (label);
    }

    skinStore->addChangeListener (this);
    applyColours();
}

VuMeterArrayComponent::~VuMeterArrayComponent()
{
    skinStore->removeChangeListener (this);

    if (settings != nullptr)
        settings->removeChangeListener (this);
}

//==============================================================================
std::unique_ptr<VuMeterComponent> VuMeterArrayComponent::createMeter (const juce::String& name) const
{
    // Range and style flags are passed in here, so meters must be recreated when any of them
    // changes.
    auto meter = std::make_unique<VuMeterComponent> (name, flat, minDb, maxDb, clipIndicator, deviationBar);
    meter->setInterceptsMouseClicks (false, false);
    return meter;
}

void VuMeterArrayComponent::setNumChannels (int count)
{
    // Counts are clamped to 500 first; below 1 or unchanged counts return without layout.
    count = juce::jmin (count, maxMeters);

    if (count < 1 || count == numChannels)
        return;

    // Meters are only ever added, never removed: those past count are hidden, so shrinking and
    // growing again reuses them. New meters are named by their 1-based index, the third "3".
    while (meters.size() < count)
        addAndMakeVisible (meters.add (createMeter (juce::String (meters.size() + 1))));

    numChannels = count;

    for (int i = 0; i < meters.size(); ++i)
        meters[i]->setVisible (i < count);

    repaint();
    resized();
}

void VuMeterArrayComponent::addMeter (const juce::String& name)
{
    // Adds a visible meter without changing numChannels; layout and painting only cover the first
    // numChannels meters.
    addAndMakeVisible (meters.add (createMeter (name)));
}

void VuMeterArrayComponent::recreateMeters()
{
    // Names are kept so the recreated meters keep them, and visibility again follows numChannels.
    juce::StringArray names;

    for (auto* meter : meters)
        names.add (meter->getName());

    meters.clear();

    for (int i = 0; i < names.size(); ++i)
    {
        auto* meter = meters.add (createMeter (names[i]));
        meter->setVisible (i < numChannels);
        addChildComponent (meter);
    }

    resized();
    repaint();
}

//==============================================================================
void VuMeterArrayComponent::setLevels (VuMeterLevels& levels, int fallbackChannels)
{
    const int active = levels.getNumActiveChannels();
    // With no active channels the row takes fallbackChannels meters, but none of them is fed
    // because the loop runs to active.
    setNumChannels (active != 0 ? active : fallbackChannels);

    for (int i = 0; i < active && i < meters.size(); ++i)
        setChannelLevels (i, levels.getPeak (i), levels.getHold (i), levels.getMeanSquare (i));

    // Flags set by mouseDown are applied to the levels object only here, then cleared.
    if (resetPeak)
    {
        resetPeak = false;
        levels.resetMaxPeak();
    }

    if (resetRms)
    {
        resetRms = false;
        levels.resetMaxMeanSquare();
    }

    if (! showMax)
        return;

    const float maxPeak = levels.getMaxPeak();
    // A zero peak maps to silenceDb since log10 of zero is minus infinity; a peak of 0.5 gives
    // about -6.02 dB.
    const float peakDb = maxPeak == 0.0f ? VuMeterComponent::silenceDb : 20.0f * std::log10 (maxPeak);
    // Sine weighting adds 3 dB: a full-scale sine has mean square 0.5, about -3.01 dB, shown as
    // about 0 dB.
    const float rmsDb = 10.0f * std::log10 (levels.getMaxMeanSquare()) + (sineWeighted ? 3.0f : 0.0f);

    // Comparing with the last shown value avoids a setText on every call.
    if (peakDb != lastMaxPeakDb)
    {
        lastMaxPeakDb = peakDb;
        maxPeakValue.setText (readoutText (peakDb, minDb), juce::dontSendNotification);
    }

    if (rmsDb != lastMaxRmsDb)
    {
        lastMaxRmsDb = rmsDb;
        maxRmsValue.setText (readoutText (rmsDb, minDb), juce::dontSendNotification);
    }
}

void VuMeterArrayComponent::setChannelLevels (int index, float peakGain, float holdGain, float meanSquare)
{
    // OwnedArray indexing yields null out of range, so an index without a meter is ignored.
    if (auto* meter = meters[index])
    {
        meter->setLevels (peakGain, holdGain);
        // A zero mean square gives minus infinity here, which the meter receives unchanged.
        meter->setRmsLevel (10.0f * std::log10 (meanSquare) + (sineWeighted ? 3.0f : 0.0f), sineWeighted);
    }
}

//==============================================================================
void VuMeterArrayComponent::setSettings (Settings* newSettings)
{
    // Switching sources unregisters from the old one, registers with the new one and reads its
    // values at once.
    if (newSettings == settings)
        return;

    if (settings != nullptr)
        settings->removeChangeListener (this);

    settings = newSettings;

    if (settings != nullptr)
    {
        settings->addChangeListener (this);
        readSettings();
    }
}

void VuMeterArrayComponent::readSettings()
{
    const float from = settings->getFloat (GuiIds::DbRangeIdFrom, -60.0f);
    const float to = settings->getFloat (GuiIds::DbRangeIdTo, 12.0f);

    // A new range recreates existing meters, since they took the range when built; with none, only
    // the layout changes.
    if (from != minDb || to != maxDb)
    {
        minDb = from;
        maxDb = to;

        if (! meters.isEmpty())
            recreateMeters();
        else
            resized();

        repaint();
    }

    // Sine weighting is read on every notification, whether or not the range changed.
    sineWeighted = settings->getBool (GuiIds::SinusWeightedId, false);
}

void VuMeterArrayComponent::setShowMax (bool shouldShow)
{
    showMax = shouldShow;

    for (auto* label : { &maxPeakTitle, &maxPeakValue, &maxRmsTitle, &maxRmsValue })
        label->setVisible (shouldShow);

    // Hiding the read-outs also hides the reset overlay; only mouseMove shows it again.
    if (! shouldShow)
        resetLabel.setVisible (false);

    resized();
    repaint();
}

void VuMeterArrayComponent::setShowScale (bool shouldShow)
{
    showScale = shouldShow;
    resized();
    repaint();
}

void VuMeterArrayComponent::setSplitScaleAtZero (bool shouldSplit)
{
    splitScaleAtZero = shouldSplit;
    resized();
    repaint();
}

void VuMeterArrayComponent::setGroupSize (int newGroupSize)
{
    groupSize = newGroupSize;
    resized();
    repaint();
}

void VuMeterArrayComponent::setFlat (bool shouldBeFlat)
{
    flat = shouldBeFlat;
    recreateMeters();
}

void VuMeterArrayComponent::setClipIndicator (bool shouldIndicateClipping)
{
    clipIndicator = shouldIndicateClipping;
    recreateMeters();
}

void VuMeterArrayComponent::setDeviationBar (bool shouldShowDeviation)
{
    deviationBar = shouldShowDeviation;
    recreateMeters();
}

void VuMeterArrayComponent::setNamesOnTop (bool shouldBeOnTop)
{
    namesOnTop = shouldBeOnTop;
    resized();
    repaint();
}

void VuMeterArrayComponent::setOffsets (int top, int bottom)
{
    topOffset = top;
    bottomOffset = bottom;
    resized();
    repaint();
}

void VuMeterArrayComponent::setChannelNameSource (ChannelNamesCallback* source)
{
    channelNames = source;
    repaint();
}

//==============================================================================
void VuMeterArrayComponent::resized()
{
    const int w = getWidth(), h = getHeight();

    if (numChannels > 0)
    {
        layoutMeters (w, h);
        rebuildScalePaths();
    }

    // The read-out area is set even with showMax off; the mouse handlers check showMax themselves.
    readoutArea = { 0, topOffset, w, readoutAreaHeight };

    if (showMax)
    {
        // Titles fill the top 22 pixels and values the bottom 22, peak on the left half and RMS on
        // the right.
        const int half = readoutAreaHeight / 2;
        resetLabel.setBounds (readoutArea);
        maxPeakTitle.setBounds (0, topOffset, w / 2, half);
        maxRmsTitle.setBounds (w / 2, topOffset + 1, w - w / 2, half - 1);
        maxPeakValue.setBounds (0, topOffset + half, w - w / 2, half);
        maxRmsValue.setBounds (w / 2, topOffset + half, w - w / 2, half);
    }
}

void VuMeterArrayComponent::layoutMeters (int w, int h)
{
    const int n = numChannels;
    // No left margin with two meters, because their scale sits between them instead.
    const int margin = showScale && n != 2 ? scaleMargin : 0;
    const int readoutHeight = showMax ? readoutRowHeight : 0;
    const int cap = h > w ? 200 : 50;
    // Integer division comes before the 0.8 factor. With w 416, n 4 and margin 16: 400 / 4 * 0.8
    // gives 80, and spreadWidth is 320. The x positions become 16, 122, 229 and 336, the last
    // meter ending at 416.
    const int meterWidth = juce::jmin ((int) ((w - margin) / n * 0.8), cap);
    const int meterHeight = h - nameHeight - readoutHeight - bottomOffset - topOffset;
    const int y = topOffset + (namesOnTop ? nameHeight : 0) + readoutHeight;
    const int spreadWidth = w - margin - meterWidth;

    std::vector<int> xs ((size_t) n);
    int width = meterWidth;

    for (int i = 0; i < n; ++i)
    {
        if (n < 2)
            xs[(size_t) i] = margin;
        else if (meterWidth == cap)
            xs[(size_t) i] = margin + (meterWidth + cappedMeterGap) * i;
        else
            xs[(size_t) i] = margin + juce::jmin (spreadWidth, i * spreadWidth / (n - 1));
    }

    // The groupSize > 1 test also keeps groupSize - 1 nonzero. With groupSize 2, the example xs
    // become 16, 42, 229 and 256, so the smallest gap is 26. Group members are then placed at 16,
    // 42, 229 and 255 with width 25.
    if (groupSize > 1 && n > 1)
    {
        for (int i = 0; i < n; ++i)
            xs[(size_t) i] -= meterWidth * (i % groupSize) / (groupSize - 1);

        int distance = std::numeric_limits<int>::max();

        for (size_t i = 1; i < xs.size(); ++i)
            distance = juce::jmin (distance, xs[i] - xs[i - 1]);

        for (int i = 0; i < n; ++i)
            if (i % groupSize != 0)
                xs[(size_t) i] = xs[(size_t) i - 1] + distance;

        width = juce::jmin (width, distance - 1);
    }

    for (int i = 0; i < n; ++i)
    {
        juce::Rectangle<int> slot (xs[(size_t) i], y, width, meterHeight);

        // Non-flat meters are inset by 2 pixels at the sides and 1 at top and bottom, clamped at
        // zero.
        if (! flat)
            slot = { slot.getX() + 2, slot.getY() + 1, juce::jmax (0, slot.getWidth() - 4), juce::jmax (0, slot.getHeight() - 2) };

        meters[i]->setBounds (slot);
    }
}

//==============================================================================
namespace
{
// Where tick marks go: across both edges of a labelled scale, only on its meter side, or as a
// full-width line.
enum class Ticks
{
    bothEdges,
    meterSide,
    across
};
} // namespace

void VuMeterArrayComponent::rebuildScalePaths()
{
    scalePath.clear();
    positiveScalePath.clear();

    if (! showScale)
        return;

    // Callers reach this only with at least one channel, which keeps meters[0] valid.
    const auto first = meters[0]->getBounds();

    // Two meters share one labelled scale between them with ticks on both edges. Otherwise the
    // labelled scale lies left of the first meter and each gap gets unlabelled lines.
    if (numChannels == 2)
    {
        const auto second = meters[1]->getBounds();
        addScale ({ first.getRight(), first.getY(), second.getX() - first.getRight(), first.getHeight() }, true, true);
        return;
    }

    addScale ({ 0, first.getY(), first.getX(), first.getHeight() }, true, false);

    for (int i = 1; i < numChannels; ++i)
    {
        const auto left = meters[i - 1]->getBounds();
        const auto right = meters[i]->getBounds();
        addScale ({ left.getRight(), left.getY(), right.getX() - left.getRight(), left.getHeight() }, false, false);
    }
}

void VuMeterArrayComponent::addScale (juce::Rectangle<int> space, bool labelled, bool ticksOnBothEdges)
{
    // Marks run along x (0 = the meters' bottom row) and across y (0..s), then the whole scale is
    // turned upright and moved to the space's bottom-left corner.
    const int s = space.getWidth(), t = space.getHeight();

    if (s <= 0 || t <= 0)
        return;

    const auto ticks = ! labelled ? Ticks::across : ticksOnBothEdges ? Ticks::bothEdges : Ticks::meterSide;
    const float range = maxDb - minDb;
    // One-dB steps under an 18 dB range, three-dB steps otherwise, at most 1000 and at least 1.
    const float steps = std::floor (range) / (range < 18.0f ? 1.0f : 3.0f);
    int k = steps >= 2.0f ? (int) juce::jmin (steps, 1000.0f) : 1;

    // Halves the step count while a label, 2.5 times half the width, is taller than the spacing.
    // With -60 to 12 dB, s 16 and t 300, 24 steps give 12.5 pixels against 20, so k becomes 12
    // with 25-pixel spacing.
    while (k > 1 && 2.5f * ((float) s / 2.0f) > (float) t / (float) k)
        k = juce::jmax (1, k / 2);

    const float tickLength = (float) s / 4.0f;
    const juce::Font font ((float) s / 2.0f);
    const auto upright = juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi)
                             .translated ((float) space.getX(), (float) space.getBottom());

    for (int j = 0; j <= k; ++j)
    {
        const float value = minDb + (float) j * range / (float) k;
        const int inner = j > 0 && j < k ? 1 : 0;
        // Inner marks move back one pixel, and every mark is clamped into 0 to t - 1 so the end
        // marks stay inside the space.
        const auto offset = (float) juce::jlimit (0, t - 1, j * t / k - inner);

        juce::Path mark;

        if (ticks == Ticks::across)
        {
            mark.addRectangle (offset, 0.0f, 1.0f, (float) s);
        }
        else
        {
            mark.addRectangle (offset, (float) s - tickLength, 1.0f, tickLength);

            if (ticks == Ticks::bothEdges)
                mark.addRectangle (offset, 0.0f, 1.0f, tickLength);
        }

        if (labelled)
        {
            juce::GlyphArrangement glyphs;
            // Each label is centred on its mark in a 40-unit box that starts past the tick.
            glyphs.addFittedText (font, generalFormat (value), offset + 0.5f - 20.0f, tickLength, 40.0f, (float) s / 2.0f,
                                  juce::Justification::centred, 1);
            glyphs.createPath (mark);
        }

        // With the split on, marks at 0 dB and above go to the path painted in the red skin
        // colour.
        auto& target = splitScaleAtZero && value >= 0.0f ? positiveScalePath : scalePath;
        target.addPath (mark, upright);
    }
}

//==============================================================================
void VuMeterArrayComponent::paint (juce::Graphics& g)
{
    const int h = getHeight();
    const int readoutHeight = showMax ? readoutRowHeight : 0;

    if (showMax)
    {
        // Behind the read-out goes the contrasting colour of the label colour at alpha 0x4c.
        g.setColour (getContrastingTextColour (labelColour.getColour()).withAlpha ((juce::uint8) 0x4c));
        g.fillRect (readoutArea);
    }

    for (int i = 0; i < numChannels && i < meters.size(); ++i)
    {
        const auto bounds = meters[i]->getBounds();

        if (! flat)
            drawBevelFrame (g, bounds, 2, false, false, true, false);

        if (showNames)
        {
            // Names sit under the read-out when on top, otherwise in the bottom nameHeight strip.
            const int nameY = namesOnTop ? topOffset + readoutHeight : h - nameHeight;
            g.setColour (labelColour.getColour());
            g.drawFittedText (getChannelName (i), bounds.getX(), nameY, bounds.getWidth(), nameHeight,
                              juce::Justification::centred, 1);
        }

        if (showScale)
        {
            g.setColour (scaleColour.getColour());
            g.fillPath (scalePath);

            if (splitScaleAtZero)
            {
                g.setColour (positiveScaleColour.getColour());
                g.fillPath (positiveScalePath);
            }
        }
    }
}

juce::String VuMeterArrayComponent::getChannelName (int index) const
{
    // The callback's input or output names are used depending on the flag given at construction;
    // without it, the meter names.
    if (channelNames != nullptr)
        return outputChannels ? channelNames->getOutputChannelName (index, true)
                              : channelNames->getInputChannelName (index, true);

    return meters[index]->getName();
}

void VuMeterArrayComponent::applyColours()
{
    const auto colour = labelColour.getColour();
    resetLabel.setColour (juce::Label::textColourId, getContrastingTextColour (colour));
    resetLabel.setColour (juce::Label::backgroundColourId, colour.withAlpha ((juce::uint8) 0x80));

    for (auto* label : { &maxPeakTitle, &maxPeakValue, &maxRmsTitle, &maxRmsValue })
        label->setColour (juce::Label::textColourId, colour);
}

void VuMeterArrayComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == settings && settings != nullptr)
    {
        readSettings();
    }
    else if (source == &skinStore.getObject())
    {
        applyColours();
        repaint();
    }
}

//==============================================================================
void VuMeterArrayComponent::mouseMove (const juce::MouseEvent& e)
{
    // The reset overlay shows only while the mouse is over the read-out strip and read-outs are
    // on.
    resetLabel.setVisible (showMax && readoutArea.contains (e.getPosition()));
}

void VuMeterArrayComponent::mouseExit (const juce::MouseEvent&)
{
    resetLabel.setVisible (false);
}

void VuMeterArrayComponent::mouseDown (const juce::MouseEvent& e)
{
    const auto mods = e.mods;

    // A click on the read-out asks for both maxima to reset at the next setLevels. With the menu
    // enabled and settings present, a right click or any modifier opens the calibration menu; any
    // other click sends a change message.
    if (showMax && readoutArea.contains (e.getPosition()))
    {
        resetPeak = true;
        resetRms = true;
    }
    else if (calibrationMenu && settings != nullptr
             && (mods.isRightButtonDown() || mods.isCtrlDown() || mods.isShiftDown() || mods.isAltDown()))
    {
        // The menu is asynchronous, so the SafePointer drops the choice when the row is deleted
        // before it is made.
        juce::Component::SafePointer<VuMeterArrayComponent> safeThis (this);
        showCalibrationMenu (createCalibrationMenu(), [safeThis] (int itemId)
                             {
                                 if (auto* row = safeThis.getComponent())
                                     row->calibrationMenuItemChosen (itemId); });
    }
    else
    {
        sendChangeMessage();
    }
}

juce::PopupMenu VuMeterArrayComponent::createCalibrationMenu() const
{
    juce::PopupMenu menu;
    const float from = settings != nullptr ? settings->getFloat (GuiIds::DbRangeIdFrom, -60.0f) : minDb;
    const float to = settings != nullptr ? settings->getFloat (GuiIds::DbRangeIdTo, 12.0f) : maxDb;
    // Ticks come from settings when present; a range is ticked only on an exact match of -lower
    // and 12 dB.
    const bool sine = settings != nullptr ? settings->getBool (GuiIds::SinusWeightedId, false) : sineWeighted;

    for (const int lower : rangeItemLowerBounds)
        menu.addItem (rangeItemBase + lower,
                      "-" + juce::String (lower) + "dB <-> +" + generalFormat (calibrationTopDb) + "dB", true,
                      from == (float) -lower && to == calibrationTopDb);

    menu.addSeparator();
    menu.addItem (squareWaveItem, "Full-Scale Square Wave", true, ! sine);
    menu.addItem (sineWaveItem, "Full-Scale Sine Wave (+3dB)", true, sine);
    return menu;
}

void VuMeterArrayComponent::calibrationMenuItemChosen (int itemId)
{
    if (settings == nullptr)
        return;

    if (itemId >= rangeItemBase && itemId < rangeItemBase + 1000)
    {
        // The id 500084 gives -84; only results between -500 and 200, both excluded, are written.
        const int from = -(itemId - rangeItemBase);

        if (from > -500 && from < 200)
        {
            settings->setFloat (GuiIds::DbRangeIdFrom, (float) from);
            settings->setFloat (GuiIds::DbRangeIdTo, calibrationTopDb);
        }
    }
    else if (itemId == squareWaveItem || itemId == sineWaveItem)
    {
        settings->setBool (GuiIds::SinusWeightedId, itemId == sineWaveItem);
    }
}

void VuMeterArrayComponent::showCalibrationMenu (const juce::PopupMenu& menu, std::function<void (int)> callback)
{
    juce::PopupMenu copy (menu);
    copy.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this), std::move (callback));
}
} // namespace QxLib
