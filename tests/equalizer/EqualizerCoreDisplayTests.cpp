/*
 * Tests the equalizer core's display side on a 400 × 200 pixel grid spanning ±24 dB. It covers the
 * logarithmic 20 Hz–22050 Hz frequency axis, band and channel colours, knob positions, and the
 * curves, phase line and highlight area that computeCurves draws for each channel group. It also
 * drives knob drags, shift-snapping onto detected spectrum peaks and wheel nudges, checked through
 * the host parameters an EqualizerOwner creates. Bands are set through those parameters and read
 * back as pixels, so a gain g at its column sits at y = 100 − g/24 · 100.
 */
#include "analysis/SpectrumAnalyzerConfiguration.h"
#include "equalizer/BandParameterSlots.h"
#include "equalizer/FIRKernel.h"
#include "equalizer/EqualizerCore.h"
#include "equalizer/EqualizerCoreFilter.h"
#include "equalizer/EqualizerFilterTypes.h"

#include "../analysis/SpectrumDisplayFixture.h"
#include "EqualizerOwner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

using namespace PelmoraTest;
using QxLib::Equalizer::displayPositionToFrequency;
using QxLib::Equalizer::frequencyToDisplayPosition;

namespace
{
constexpr int standardBell = 10, standardHighShelf = 7;
constexpr int width = 400, height = 200;
// Display range in dB: the full height covers ±range, so with height 200 each dB moves 100/24
// pixels from the middle.
constexpr double range = 24.0;

void setBand (EqualizerOwner& owner, int band, int type, double frequency, double gainDb, int channelMode = 0)
{
    using namespace QxLib::Equalizer;
    // Every value goes through the band's host parameter rather than through Band directly; the
    // filter type is written last.
    owner.bandParameter (band, slotFrequency)->setValueNotifyingHost (frequencyToNormalised (frequency));
    owner.bandParameter (band, slotGain)->setValueNotifyingHost (gainToNormalised (gainDb));
    owner.bandParameter (band, slotChannelMode)->setValueNotifyingHost (channelModeToNormalised (channelMode));
    owner.bandParameter (band, slotFilterType)->setValueNotifyingHost (filterTypeToNormalised (type));
}

/** The vertices of a path, in order. */
std::vector<juce::Point<float>> verticesOf (const juce::Path& path)
{
    std::vector<juce::Point<float>> points;

    // Only sub-path starts and line-to points count as vertices; any other element type is
    // skipped.
    for (juce::Path::Iterator it (path); it.next();)
        if (it.elementType == juce::Path::Iterator::startNewSubPath || it.elementType == juce::Path::Iterator::lineTo)
            points.push_back ({ it.x1, it.y1 });

    return points;
}

/** The y of the curve's vertex in the pixel column, NaN when it has none. */
float yAtColumn (const juce::Path& path, int column)
{
    // An exact float match works because vertices sit at the pixel column plus 0.5.
    for (auto p : verticesOf (path))
        if (p.x == (float) column + 0.5f)
            return p.y;

    return std::nanf ("");
}

/** The column whose frequency comes closest to hz. */
int columnOf (double hz)
{
    // Rounds the display position × width to the nearest column.
    return (int) std::lround (frequencyToDisplayPosition (hz) * width);
}

struct Curves
{
    juce::Array<juce::Path> curves;
    juce::Path phase, highlight;

    Curves (const QxLib::Equalizer::Core& core, int highlightedBand = -1)
    {
        // Fills one curve per channel group, the phase path, and the highlight area of
        // highlightedBand, where -1 highlights none.
        core.computeCurves (width, height, curves, phase, highlightedBand, highlight, range);
    }
};

// An empty path does not count as flat; every vertex must lie within 1e-3 of y = 100.
bool isFlatAtMiddle (const juce::Path& path)
{
    const auto points = verticesOf (path);

    if (points.empty())
        return false;

    for (auto p : points)
        if (std::abs (p.y - height / 2.0f) > 1.0e-3f)
            return false;

    return true;
}
} // namespace

//==================================================================================================
TEST (EqualizerCoreDisplay, FrequencyAxisIsLogarithmicFrom20HzTo22050Hz)
{
    // On a log axis the geometric mean of the end points maps to 0.5. Below 20 Hz and NaN clamp to
    // 0, and above 22050 Hz clamps to 1.
    const double middle = std::sqrt (20.0 * 22050.0);
    const std::pair<double, double> positions[] = {
        { -5.0, 0.0 }, { 0.0, 0.0 }, { 10.0, 0.0 }, { 20.0, 0.0 }, { middle, 0.5 },
        { 22050.0, 1.0 }, { 48000.0, 1.0 }, { std::nan (""), 0.0 },
    };

    for (auto [hz, x] : positions)
        EXPECT_NEAR (frequencyToDisplayPosition (hz), x, 1e-12) << hz;

    const std::pair<double, double> frequencies[] = {
        { -1.0, 20.0 }, { 0.0, 20.0 }, { 0.5, middle }, { 1.0, 22050.0 }, { 3.0, 22050.0 }, { std::nan (""), 20.0 },
    };

    for (auto [x, hz] : frequencies)
        EXPECT_NEAR (displayPositionToFrequency (x), hz, 1e-9 * hz) << x;

    for (double hz : { 21.0, 100.0, 1000.0, 15000.0 })
        EXPECT_NEAR (displayPositionToFrequency (frequencyToDisplayPosition (hz)), hz, 1e-9 * hz);
}

TEST (EqualizerCoreDisplay, BandColoursTurnByHueAndChannelColoursFollowTheConfiguration)
{
    using Core = QxLib::Equalizer::Core;
    // Band 0 is pure red; each further band turns the hue by 0.18 and wraps at 1, so band 6 sits
    // at 0.08 and band 11 at 0.98, all at full saturation and brightness.
    EXPECT_EQ (Core::getBandColour (0), juce::Colour (0xffff0000));

    for (int band : { 1, 2, 5, 6, 11 })
    {
        const auto c = Core::getBandColour (band);
        const double hue = std::fmod (0.18 * band, 1.0);
        EXPECT_NEAR (c.getHue(), hue, 0.005) << band;
        EXPECT_NEAR (c.getSaturation(), 1.0f, 0.005f) << band;
        EXPECT_NEAR (c.getBrightness(), 1.0f, 0.005f) << band;
        EXPECT_TRUE (c.isOpaque());
    }

    EqualizerOwner owner (1);
    auto& core = *owner.core;
    const auto& initial = QxLib::SpectrumAnalyzerConfiguration::InitialChannelColours::getInstance().colours;
    ASSERT_GT (initial.size(), 3);
    EXPECT_EQ (core.getChannelColour (0), initial[0]);
    EXPECT_EQ (core.getChannelColour (3), initial[3]);
    // An index past the initial list, or a negative one, gives opaque black.
    EXPECT_EQ (core.getChannelColour (initial.size()), juce::Colour (0xff000000));
    EXPECT_EQ (core.getChannelColour (-1), juce::Colour (0xff000000));

    QxLib::SpectrumAnalyzerConfiguration configuration;
    configuration.setChannelColour (2, juce::Colour (0xff123456));
    core.spectrumConfiguration = &configuration;
    EXPECT_EQ (core.getChannelColour (2), juce::Colour (0xff123456));
    // The pointer is cleared because configuration is a local that goes out of scope at the end of
    // the test.
    core.spectrumConfiguration = nullptr;
}

TEST (EqualizerCoreDisplay, KnobPositionFollowsFrequencyAndGain)
{
    EqualizerOwner owner (3);
    owner.prepare();
    auto& core = *owner.core;
    setBand (owner, 0, standardBell, 1000.0, 6.0);
    // Band 0 is bypassed, yet it still reports its position, with the bypass flag set.
    owner.bandParameter (0, QxLib::Equalizer::slotBypass)->setValueNotifyingHost (1.0f);
    setBand (owner, 1, standardBell, 100.0, 30.0);

    double x = -1.0, y = -1.0;
    bool bypassed = false, hasGain = false;
    ASSERT_TRUE (core.getKnobPosition (0, x, y, bypassed, hasGain, range));
    EXPECT_NEAR (x, frequencyToDisplayPosition (1000.0), 1e-4);
    // y = 0.5 − gain / (2·range): 0.5 − 6/48 = 0.375.
    EXPECT_NEAR (y, 0.5 - 6.0 / 48.0, 1e-4);
    EXPECT_TRUE (bypassed);
    EXPECT_TRUE (hasGain);

    ASSERT_TRUE (core.getKnobPosition (1, x, y, bypassed, hasGain, 12.0));
    // With range 12, the 30 dB bell lands at 0.5 − 30/24 = −0.75.
    EXPECT_NEAR (y, 0.5 - 30.0 / 24.0, 1e-4) << "above the display: negative";
    EXPECT_FALSE (bypassed);

    // Band 2 keeps type 0; indices 3 and -1 lie outside the three bands.
    EXPECT_FALSE (core.getKnobPosition (2, x, y, bypassed, hasGain, range)) << "type 0 has no design";
    EXPECT_FALSE (core.getKnobPosition (3, x, y, bypassed, hasGain, range));
    EXPECT_FALSE (core.getKnobPosition (-1, x, y, bypassed, hasGain, range));
}

//==================================================================================================
TEST (EqualizerCoreDisplay, BellPutsItsGainOnItsColumnAndSumsInEveryGroupOfAllBands)
{
    EqualizerOwner owner (2);
    owner.prepare();
    setBand (owner, 0, standardBell, 1000.0, 6.0);
    Curves c (*owner.core, 0);

    // Nineteen curves are produced; only curve 0, the "All" group, has a band here.
    ASSERT_EQ (c.curves.size(), 19);
    // +6 dB at 1000 Hz is 100 − 6/24 · 100 = 75 px, and the curve returns to the middle at both
    // edges.
    EXPECT_NEAR (yAtColumn (c.curves[0], columnOf (1000.0)), height / 2.0f - 6.0f / 24.0f * height / 2.0f, 0.3f);
    EXPECT_NEAR (yAtColumn (c.curves[0], 0), height / 2.0f, 0.3f);
    EXPECT_NEAR (yAtColumn (c.curves[0], width - 1), height / 2.0f, 0.3f);

    for (int curve = 1; curve < 19; ++curve)
        EXPECT_TRUE (c.curves[curve].isEmpty()) << "no band in mode " << curve;

    // The highlighted band's area lies between the middle and its curve.
    EXPECT_NEAR (c.highlight.getBounds().getY(), 75.0f, 0.3f);
    EXPECT_NEAR (c.highlight.getBounds().getBottom(), 100.0f, 0.01f);
    EXPECT_TRUE (Curves (*owner.core, 1).highlight.getBounds().getHeight() < 0.01f) << "band 1 is inactive";

    // The phase wraps inside the display and passes 0 at the bell's centre.
    const auto phase = verticesOf (c.phase);
    // There is one phase vertex per pixel column, each wrapped into [0, 200).
    ASSERT_EQ ((int) phase.size(), width);

    for (auto p : phase)
        EXPECT_TRUE (p.y >= 0.0f && p.y < (float) height);

    EXPECT_NEAR (yAtColumn (c.phase, columnOf (1000.0)), height / 2.0f, 2.0f);

    // Two bells add in dB.
    setBand (owner, 1, standardBell, 1000.0, 3.0);
    // The bells add: 6 + 3 = 9 dB gives 100 − 9/24 · 100 = 62.5 px.
    EXPECT_NEAR (yAtColumn (Curves (*owner.core).curves[0], columnOf (1000.0)), 100.0f - 9.0f / 24.0f * 100.0f, 0.4f);
}

TEST (EqualizerCoreDisplay, ChannelGroupsDrawOnlyTheirOwnCurves)
{
    EqualizerOwner owner (3);
    owner.prepare (4);
    setBand (owner, 0, standardBell, 1000.0, 6.0, QxLib::Equalizer::channelModeMid);

    {
        Curves c (*owner.core);
        // With no "All" band, curve 0 is still drawn, but flat.
        EXPECT_TRUE (isFlatAtMiddle (c.curves[0])) << "no \"All\" band";
        EXPECT_NEAR (yAtColumn (c.curves[1], columnOf (1000.0)), 75.0f, 0.3f);
        EXPECT_TRUE (c.curves[2].isEmpty());
        EXPECT_TRUE (c.curves[3].isEmpty());
    }

    // A right-channel band draws curve 4; an "All" band counts in every drawn group.
    setBand (owner, 1, standardBell, 100.0, -12.0, QxLib::Equalizer::channelModeRight);
    setBand (owner, 2, standardBell, 10000.0, 6.0, QxLib::Equalizer::channelModeAll);
    Curves c (*owner.core);
    // The right-channel −12 dB bell at 100 Hz is 100 + 12/24 · 100 = 150 px on curve 4.
    EXPECT_NEAR (yAtColumn (c.curves[4], columnOf (100.0)), 150.0f, 0.3f);
    EXPECT_GT (yAtColumn (c.curves[4], columnOf (1000.0)), 99.0f) << "no mid bell in the right channel";
    EXPECT_NEAR (yAtColumn (c.curves[1], columnOf (100.0)), 100.0f, 0.3f);

    // The +6 dB "All" bell at 10 kHz reads 75 px in every drawn group: curves 0, 1 and 4.
    for (int curve : { 0, 1, 4 })
        EXPECT_NEAR (yAtColumn (c.curves[curve], columnOf (10000.0)), 75.0f, 0.3f) << curve;

    for (int curve : { 2, 3, 5, 18 })
        EXPECT_TRUE (c.curves[curve].isEmpty()) << curve;
}

TEST (EqualizerCoreDisplay, CurvesEndFlatAtHalfTheDisplaySampleRate)
{
    EqualizerOwner owner (1);
    // At 32 kHz half the rate is 16000 Hz, below the axis top of 22050 Hz.
    owner.prepare (2, 32000.0);
    setBand (owner, 0, standardHighShelf, 8000.0, 12.0);

    Curves c (*owner.core, 0);
    int lastColumn = 0;

    // Finds the last column whose left-edge position maps to at most 16000 Hz, comparing in float
    // precision.
    while ((double) (float) displayPositionToFrequency ((double) (lastColumn + 1) / width) <= 16000.0)
        ++lastColumn;

    for (const juce::Path* path : { &c.curves.getReference (0), &c.phase })
    {
        const auto points = verticesOf (*path);
        // Columns 0 to lastColumn, plus one closing vertex at width + 0.5 that repeats the last y.
        ASSERT_EQ ((int) points.size(), lastColumn + 2);
        EXPECT_EQ (points[(size_t) lastColumn].x, (float) lastColumn + 0.5f);
        EXPECT_EQ (points.back().x, width + 0.5f);
        EXPECT_EQ (points.back().y, points[(size_t) lastColumn].y) << "flat to the right edge";
    }

    // A 12 dB shelf must lie above the 10 dB line at about 58.3 px by that column.
    EXPECT_LT (yAtColumn (c.curves[0], lastColumn), 100.0f - 10.0f / 24.0f * 100.0f) << "the shelf is up there";
    EXPECT_NEAR (c.highlight.getBounds().getRight(), width + 0.5f, 1e-3f);
}

TEST (EqualizerCoreDisplay, BypassedAndFailedBandsAreLeftOut)
{
    EqualizerOwner owner (2);
    owner.prepare();
    setBand (owner, 0, standardBell, 1000.0, 6.0);
    setBand (owner, 1, standardBell, 200.0, -6.0);
    owner.bandParameter (0, QxLib::Equalizer::slotBypass)->setValueNotifyingHost (1.0f);

    Curves bypassed (*owner.core);
    // The bypassed bell is left out, while the −6 dB bell at 200 Hz still reads 100 + 25 = 125 px.
    EXPECT_GT (yAtColumn (bypassed.curves[0], columnOf (1000.0)), 99.0f) << "the bypassed +6 dB bell is left out";
    EXPECT_NEAR (yAtColumn (bypassed.curves[0], columnOf (200.0)), 125.0f, 0.3f);

    // With band 1 failed, no active band remains, so both the curve and the phase are flat; the
    // flag is cleared afterwards.
    owner.core->getBand (1)->setFailed (true);
    Curves failed (*owner.core);
    EXPECT_TRUE (isFlatAtMiddle (failed.curves[0]));
    EXPECT_TRUE (isFlatAtMiddle (failed.phase));
    owner.core->getBand (1)->setFailed (false);
}

//==================================================================================================
TEST (EqualizerCoreDisplay, KnobDragSetsGainAndFrequencyThroughTheHostParameters)
{
    using namespace QxLib::Equalizer;
    EqualizerOwner owner (2);
    owner.prepare();
    auto& core = *owner.core;
    setBand (owner, 0, standardBell, 1000.0, 0.0);
    auto* frequency = owner.bandParameter (0, slotFrequency);
    auto* gain = owner.bandParameter (0, slotGain);

    struct Case
    {
        double hz, y;
        bool changeGain, changeFrequency;
        double expectedHz, expectedGain;
    };

    // Gain follows (0.5 − y) · 2 · range: y 0.75 gives −12, y 0 gives +24, and y 1.7 gives −33.6,
    // held at −24. The flag that is off leaves its value at 1000 Hz or 0 dB.
    const Case cases[] = {
        { 2000.0, 0.5 - 6.0 / 48.0, true, true, 2000.0, 6.0 },
        { 300.0, 0.75, true, true, 300.0, -12.0 },
        { 500.0, 0.0, false, true, 500.0, 0.0 },      // ctrl: frequency only
        { 500.0, 0.0, true, false, 1000.0, 24.0 },     // alt: gain only, limited to the range
        { 500.0, 1.7, true, false, 1000.0, -24.0 },
    };

    for (const auto& c : cases)
    {
        // Every case starts again from 1000 Hz and 0 dB, so the cases do not depend on each other.
        frequency->setValueNotifyingHost (frequencyToNormalised (1000.0));
        gain->setValueNotifyingHost (gainToNormalised (0.0));
        const double x = frequencyToDisplayPosition (c.hz);
        core.setBandFromKnob (0, x, c.y, range, c.changeGain, c.changeFrequency, false, nullptr);
        EXPECT_EQ (core.knobDragPosition, x);
        EXPECT_NEAR (frequency->getValue(), frequencyToNormalised (c.expectedHz), 1e-5) << c.hz;
        // The gain parameter spans ±48 dB and normalises as (gain + 48)/96.
        EXPECT_NEAR (gain->getValue(), (float) ((c.expectedGain + 48.0) / 96.0), 1e-5) << c.hz;
        EXPECT_NEAR (core.getBand (0)->getGain(), c.expectedGain, 1e-3) << "the owner applied it";
    }

    const float untouched = owner.bandParameter (1, slotFrequency)->getValue();
    // Indices past the two bands, or negative, change no parameter.
    core.setBandFromKnob (5, 0.5, 0.5, range, true, true, false, nullptr);
    core.setBandFromKnob (-1, 0.5, 0.5, range, true, true, false, nullptr);
    EXPECT_EQ (owner.bandParameter (1, slotFrequency)->getValue(), untouched);
}

namespace
{
// Records every value the frequency parameter receives, together with a millisecond timestamp.
struct KnobSnapping : SpectrumDisplayFixture, juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float value) override
    {
        writes.push_back ({ value, juce::Time::getMillisecondCounterHiRes() });
    }

    void parameterGestureChanged (int, bool) override {}

    struct Write
    {
        float value;
        double time;
    };

    std::vector<Write> writes;
};
} // namespace

TEST_F (KnobSnapping, ShiftDragStepsFiveTimesOntoTheNearestDetectedPeak)
{
    using namespace QxLib::Equalizer;
    auto& spectrum = makeDisplay();
    feedSine (1000.0, 0.0, 0.2); // the display takes results only while the analysis thread runs
    // Two peaks, at 3000 and 200 Hz, given as natural-log frequencies.
    show (makeResult (-72.0f, -12.0f, { { -15.0f, std::log (3000.0f), 1.0f, 0 }, { -20.0f, std::log (200.0f), 1.0f, 0 } }));

    EqualizerOwner owner (1);
    owner.prepare();
    auto& core = *owner.core;
    setBand (owner, 0, standardBell, 1000.0, 0.0);
    auto* frequency = owner.bandParameter (0, slotFrequency);
    frequency->addListener (this);

    // The target goes through the float log and back, so it equals the frequency of the stored
    // peak.
    const float start = frequency->getValue(), target = frequencyToNormalised (std::exp ((double) std::log (3000.0f)));
    // With shift on and a display given, a drag to 2500 Hz snaps to the nearer peak at 3000 Hz,
    // not to 200 Hz.
    core.setBandFromKnob (0, frequencyToDisplayPosition (2500.0), 0.5, range, false, true, true, &spectrum);

    ASSERT_EQ (writes.size(), 6u);

    for (int step = 0; step < 5; ++step)
        EXPECT_NEAR (writes[(size_t) step].value, start + (target - start) * 0.2f * (float) step, 1e-6) << step;

    EXPECT_EQ (writes.back().value, target);
    // Six writes leave five gaps of 5 ms, 25 ms in all, checked as at least 24 ms.
    EXPECT_GE (writes.back().time - writes.front().time, 24.0) << "5 ms between the steps";
    EXPECT_NEAR (core.getBand (0)->getFrequency(), 3000.0, 0.5);

    // Already there (within 0.01): one write; without shift or without a display: no snapping.
    writes.clear();
    core.setBandFromKnob (0, frequencyToDisplayPosition (2900.0), 0.5, range, false, true, true, &spectrum);
    ASSERT_EQ (writes.size(), 1u);
    EXPECT_EQ (writes[0].value, target);

    writes.clear();
    core.setBandFromKnob (0, frequencyToDisplayPosition (2500.0), 0.5, range, false, true, false, &spectrum);
    // Without shift, or without a display, each call writes the plain 2500 Hz once.
    core.setBandFromKnob (0, frequencyToDisplayPosition (2500.0), 0.5, range, false, true, true, nullptr);
    ASSERT_EQ (writes.size(), 2u);
    EXPECT_NEAR (writes[1].value, frequencyToNormalised (2500.0), 1e-5);

    // No peaks: the knob's own frequency.
    show (makeResult (-72.0f, -12.0f));
    writes.clear();
    core.setBandFromKnob (0, frequencyToDisplayPosition (400.0), 0.5, range, false, true, true, &spectrum);
    ASSERT_EQ (writes.size(), 1u);
    EXPECT_NEAR (writes[0].value, frequencyToNormalised (400.0), 1e-5);

    frequency->removeListener (this);
}

TEST (EqualizerCoreDisplay, WheelNudgesQOrElseBandwidthOrElseSlope)
{
    using namespace QxLib::Equalizer;
    EqualizerOwner owner (1);
    owner.prepare();
    auto& core = *owner.core;

    // One offered type of each kind of band: with Q, with bandwidth but no Q, with slope only,
    // with none of them.
    std::map<int, int> typeOf; // slot (or -1) -> type

    // Each offered type is classed by the first of Q, bandwidth or slope it has, or -1 for none;
    // emplace keeps the first type found in each class.
    for (int t = 1; t <= maximumFilterTypeId; ++t)
    {
        if (getFilterAvailability (t) != availabilityOffered)
            continue;

        owner.bandParameter (0, slotFilterType)->setValueNotifyingHost (filterTypeToNormalised (t));
        const int slot = core.bandHasParameter (0, slotQ) ? slotQ
                       : core.bandHasParameter (0, slotBandwidth) ? slotBandwidth
                       : core.bandHasParameter (0, slotSlope) ? slotSlope : -1;
        typeOf.emplace (slot, t);
    }

    // At least one offered type must have Q.
    ASSERT_EQ (typeOf.count (slotQ), 1u);

    for (auto [slot, type] : typeOf)
    {
        owner.bandParameter (0, slotFilterType)->setValueNotifyingHost (filterTypeToNormalised (type));

        // All three are set to the middle, so only the nudged family may move.
        for (int s : { slotQ, slotBandwidth, slotSlope })
            owner.bandParameter (0, s)->setValueNotifyingHost (0.5f);

        // Q goes down by the amount, bandwidth and slope up; reversed the other way.
        const float sign = slot == slotQ ? -1.0f : 1.0f;
        // The nudge is in normalised units and moves only the first family the type has.
        core.nudgeBand (0, 0.125f, false);

        for (int s : { slotQ, slotBandwidth, slotSlope })
            EXPECT_FLOAT_EQ (owner.bandParameter (0, s)->getValue(), s == slot ? 0.5f + sign * 0.125f : 0.5f)
                << "type " << type << " slot " << s;

        if (slot < 0)
            continue;

        // The reversed flag undoes the nudge exactly, back to 0.5.
        core.nudgeBand (0, 0.125f, true);
        EXPECT_FLOAT_EQ (owner.bandParameter (0, slot)->getValue(), 0.5f) << type;
        // An amount of 4 drives the value to its limit: 0 for Q, 1 for bandwidth or slope.
        core.nudgeBand (0, 4.0f, false);
        EXPECT_EQ (owner.bandParameter (0, slot)->getValue(), slot == slotQ ? 0.0f : 1.0f) << "limited, type " << type;
    }

    // The owner has a single band, so index 3 must leave everything unchanged.
    core.nudgeBand (3, 0.1f, false); // no such band
}
