// The drag knobs of the curve display over a live Core: where they sit and how they look, and
// what dragging, the wheel, a double-click and the band menu do to the band's host parameters.
#include "CurveDisplayFixture.h"

#include "analysis/SpectrumAnalyzerConfiguration.h"
#include "analysis/SpectrumAnalyzerThread.h"
#include "analysis/SpectrumDisplayComponent.h"
#include "equalizer/EqualizerFilterTypes.h"
#include "extras/AudioProcessorParameterLink.h"
#include "gui/LabColour.h"

#include <chrono>
#include <cmath>
#include <vector>

using namespace PelmoraTest;
using namespace QxLib::Equalizer;

using CurveDisplayKnobs = CurveDisplayFixture;

namespace
{
/** Records every value a parameter is set to. */
struct ValueRecorder : juce::AudioProcessorParameter::Listener
{
    explicit ValueRecorder (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~ValueRecorder() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float value) override { values.push_back (value); }
    void parameterGestureChanged (int, bool starting) override { gestures.push_back (starting); }

    juce::AudioProcessorParameter& parameter;
    std::vector<float> values;
    std::vector<bool> gestures;
};
} // namespace

TEST_F (CurveDisplayKnobs, KnobSitsOnItsBandAndPointsOutOfTheDisplayWhenTheGainIsBeyondTheRange)
{
    struct Case
    {
        double gainDb;
        int top, shape;
    };

    const Case cases[] = {
        { 0.0, height / 2 - 6, 0 },
        { 6.0, (int) (height * (0.5 - 6.0 / 48.0)) - 6, 0 },
        { 30.0, 0, -1 },
        { -30.0, height - Knob::size, 1 },
        { 24.0, -6, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.gainDb);
        setBand (0, bellType, 1000.0, c.gainDb);
        auto* knob = view().getKnob (0);
        ASSERT_NE (knob, nullptr);
        EXPECT_EQ (knob->getY(), c.top);
        EXPECT_EQ (knob->getShape(), c.shape);
        EXPECT_EQ (knob->getWidth(), 13);
        EXPECT_EQ (knob->getHeight(), 13);

        const double position = frequencyToDisplayPosition (frequencyFromNormalised (frequencyToNormalised (1000.0)));
        EXPECT_EQ (knob->getX(), (int) ((width - 1) * position + 0.5) - 6);
    }

    auto* knob = view().getKnob (0);
    const auto image = knob->createComponentSnapshot (knob->getLocalBounds(), true, 1.0f);
    setBand (0, bellType, 1000.0, 30.0);
    const auto triangle = knob->createComponentSnapshot (knob->getLocalBounds(), true, 1.0f);
    writeReviewImage (triangle.rescaled (130, 130, juce::Graphics::lowResamplingQuality), "h58b-knob-triangle-up");
    EXPECT_EQ (triangle.getPixelAt (0, 12).getAlpha(), 0) << "a triangle leaves the lower corners free";
    EXPECT_EQ (triangle.getPixelAt (6, 11).getAlpha(), 0) << "its base lies above the bottom edge";
    EXPECT_EQ (triangle.getPixelAt (6, 5).getAlpha(), 255);
    EXPECT_EQ (triangle.getPixelAt (2, 2).getAlpha(), 0) << "it points up";
    EXPECT_EQ (image.getPixelAt (0, 12).getAlpha(), 255) << "the square fills them";
    EXPECT_EQ (image.getPixelAt (2, 2).getAlpha(), 255);

    setBand (0, bellType, 1000.0, -30.0);
    const auto down = knob->createComponentSnapshot (knob->getLocalBounds(), true, 1.0f);
    EXPECT_EQ (down.getPixelAt (2, 10).getAlpha(), 0) << "a triangle pointing down";
    EXPECT_EQ (down.getPixelAt (6, 7).getAlpha(), 255);
    EXPECT_EQ (down.getPixelAt (6, 1).getAlpha(), 0);
}

TEST_F (CurveDisplayKnobs, KnobIsDimmedForABypassedBandAndPaintedInTheBandColourWithItsChannelLabel)
{
    setBand (0, bellType, 1000.0, 0.0);
    setBand (1, bellType, 4000.0, 0.0);
    auto* k0 = view().getKnob (0);
    auto* k1 = view().getKnob (1);
    ASSERT_TRUE (k0 != nullptr && k1 != nullptr);

    EXPECT_EQ (k0->getColour(), juce::Colour (0xffff0000));
    EXPECT_NEAR (k1->getColour().getHue(), 0.18f, 0.005f);
    EXPECT_EQ (k0->getAlpha(), 1.0f);

    setParameter (0, bypassSlot, 1.0f);
    EXPECT_NEAR (k0->getAlpha(), 0.3f, 0.005f);   // stored as a byte
    setParameter (0, bypassSlot, 0.0f);
    EXPECT_FLOAT_EQ (k0->getAlpha(), 1.0f);

    // Body 2/3 of the colour at the rim, the colour itself in the middle of the inner gradient.
    auto image = k0->createComponentSnapshot (k0->getLocalBounds(), true, 1.0f);
    EXPECT_TRUE (nearlyEqual (image.getPixelAt (0, 6), juce::Colour (0xffaa0000), 2));
    EXPECT_TRUE (nearlyEqual (image.getPixelAt (6, 6), juce::Colour (0xffff0000), 20));
    EXPECT_GT (image.getPixelAt (6, 1).getGreen(), 180) << "the top is nearly white";

    // A mid band carries "M"; an "All" band has no label.
    setParameter (0, modeSlot, channelModeToNormalised (1));
    const auto labelled = k0->createComponentSnapshot (k0->getLocalBounds(), true, 1.0f);
    writeReviewImage (labelled.rescaled (130, 130, juce::Graphics::lowResamplingQuality), "h58b-knob-mid");
    const int changed = countPixels (labelled, { 3, 3, 7, 7 }, [&] (int x, int y, juce::Colour c)
                                     { return ! nearlyEqual (c, image.getPixelAt (x, y), 40); });
    EXPECT_GT (changed, 3);
    EXPECT_EQ (countPixels (labelled, { 0, 0, 13, 3 }, [&] (int x, int y, juce::Colour c)
                            { return c != image.getPixelAt (x, y); }),
               0) << "the label stays inside the inset";
}

TEST_F (CurveDisplayKnobs, KnobsComeAndGoWithTheirBandsPrototypeDesign)
{
    EXPECT_EQ (view().getKnob (0), nullptr) << "type 0 has no design";
    setBand (2, bellType, 500.0, 3.0);
    ASSERT_NE (view().getKnob (2), nullptr);
    EXPECT_TRUE (view().getKnob (2)->isVisible());
    EXPECT_EQ (view().getKnob (2)->getParentComponent(), &view());

    setParameter (2, typeSlot, 0.0f);
    EXPECT_EQ (view().getKnob (2), nullptr);
}

TEST_F (CurveDisplayKnobs, DragMovesFrequencyAndGainCtrlOnlyTheFrequencyAltOnlyTheGain)
{
    struct Case
    {
        const char* name;
        juce::ModifierKeys mods;
        bool frequencyMoves, gainMoves;
    };

    const Case cases[] = {
        { "plain", {}, true, true },
        { "ctrl", juce::ModifierKeys (juce::ModifierKeys::ctrlModifier), true, false },
        { "alt", juce::ModifierKeys (juce::ModifierKeys::altModifier), false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setBand (0, bellType, 1000.0, 0.0);
        auto* knob = view().getKnob (0);
        ASSERT_NE (knob, nullptr);
        const int knobX = knob->getX(), knobY = knob->getY();
        ValueRecorder gainGestures (*owner.bandParameter (0, gainSlot));

        dragKnob (*knob, { 40.0f, -25.0f }, c.mods);

        const double hz = frequencyFromNormalised (parameter (0, frequencySlot));
        const double gain = gainFromNormalised (parameter (0, gainSlot));

        // 40 px right of the centre column, 25 px above the middle row.
        const double expectedPosition = (knobX + 6 + 40) / (double) (width - 1);
        const double expectedGain = (0.5 - (knobY + 6 - 25 + 0.5) / height) * 2.0 * 24.0;

        if (c.frequencyMoves)
            EXPECT_NEAR (frequencyToDisplayPosition (hz), expectedPosition, 0.002);
        else
            EXPECT_NEAR (hz, 1000.0, 0.5);

        if (c.gainMoves)
            EXPECT_NEAR (gain, expectedGain, 0.01);
        else
            EXPECT_NEAR (gain, 0.0, 0.01);

        // The Core follows the host parameters, and the knob follows the band.
        EXPECT_NEAR (core().getBand (0)->getFrequency(), hz, 0.01);
        EXPECT_NEAR (core().getBand (0)->getGain(), gain, 0.01);
        EXPECT_NEAR (knob->getX(), knobX + (c.frequencyMoves ? 40 : 0), 1);
        EXPECT_NEAR (knob->getY(), knobY + (c.gainMoves ? -25 : 0), 1);

        // One gesture around the drag, the read-out on the band, the band highlighted.
        ASSERT_GE (gainGestures.gestures.size(), 2u);
        EXPECT_TRUE (gainGestures.gestures.front());
        EXPECT_FALSE (gainGestures.gestures.back());
        EXPECT_EQ (context.selectedBand, 0);
        EXPECT_EQ (context.highlightedBand, 0);
        EXPECT_NEAR (context.readoutFrequency, hz, 0.01);
        EXPECT_NEAR (context.readoutGain, gain, 0.01);
    }
}

TEST_F (CurveDisplayKnobs, ShiftDragNearADetectedPeakStepsFiveTimesAndLandsOnThePeak)
{
    QxLib::SpectrumAnalyzerConfiguration configuration;
    QxLib::SpectrumAnalyzerThread thread { configuration, 2, 65536, false, false };
    QxLib::SpectrumDisplayComponent spectrum (thread, 1, false);
    spectrum.setBounds (view().getBounds());

    const double peakHz = 1500.0;
    {
        const juce::ScopedLock sl (spectrum.renderState.mainLock);
        QxLib::SpectrumPeakDetector::Peak peak;
        peak.logFrequency = (float) std::log (peakHz);
        peak.level = -20.0f;
        spectrum.renderState.peaks = { peak };
    }

    context.spectrumDisplay = &spectrum;
    setBand (0, bellType, 1000.0, 0.0);
    auto* knob = view().getKnob (0);
    ASSERT_NE (knob, nullptr);

    const float start = parameter (0, frequencySlot), target = frequencyToNormalised (peakHz);
    ValueRecorder frequency (*owner.bandParameter (0, frequencySlot));
    const auto began = std::chrono::steady_clock::now();
    dragKnob (*knob, { 5.0f, 0.0f }, juce::ModifierKeys (juce::ModifierKeys::shiftModifier), 1);
    const auto took = std::chrono::steady_clock::now() - began;

    ASSERT_EQ (frequency.values.size(), 6u);

    for (int k = 0; k < 5; ++k)
        EXPECT_NEAR (frequency.values[(size_t) k], start + (target - start) * 0.2f * (float) k, 1.0e-5f) << k;

    EXPECT_FLOAT_EQ (frequency.values.back(), target);
    EXPECT_NEAR (core().getBand (0)->getFrequency(), peakHz, 1.0);
    EXPECT_GE (took, std::chrono::milliseconds (20)) << "five steps 5 ms apart";

    // Without shift the same drag does not snap.
    frequency.values.clear();
    setBand (0, bellType, 1000.0, 0.0);
    frequency.values.clear();
    dragKnob (*view().getKnob (0), { 5.0f, 0.0f }, {}, 1);
    ASSERT_EQ (frequency.values.size(), 1u);
    EXPECT_LT (frequencyFromNormalised (frequency.values.back()), 1200.0);

    context.spectrumDisplay = nullptr;
}

TEST_F (CurveDisplayKnobs, WheelNudgesQOrElseBandwidthOrElseSlope)
{
    // Find one offered type of each sort on band 3.
    const auto typeWith = [this] (bool q, bool bandwidth, bool slope)
    {
        for (int type = 1; type < 86; ++type)
        {
            if (getFilterAvailability (type) != 0)
                continue;

            setParameter (3, typeSlot, filterTypeToNormalised (type));

            if (core().bandHasParameter (3, qSlot) == q && core().bandHasParameter (3, 4) == bandwidth
                && core().bandHasParameter (3, 6) == slope)
                return type;
        }

        return 0;
    };

    struct Case
    {
        const char* name;
        int type, slot;
        float direction;   // + when the slot follows the wheel's amount, - when it goes against it
    };

    const Case cases[] = {
        { "Q", typeWith (true, false, false), qSlot, 1.0f },
        { "bandwidth", typeWith (false, true, false), 4, -1.0f },
        { "slope", typeWith (false, false, true), 6, -1.0f },
    };
    setParameter (3, typeSlot, 0.0f);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_NE (c.type, 0) << "no such type";
        setBand (0, c.type, 1000.0, 0.0);
        setParameter (0, c.slot, 0.5f);
        auto* knob = view().getKnob (0);
        ASSERT_NE (knob, nullptr);

        juce::MouseWheelDetails wheel {};
        wheel.deltaY = 0.2f;
        knob->mouseWheelMove (mouseEventAt (*knob, { 6.0f, 6.0f }), wheel);
        EXPECT_NEAR (parameter (0, c.slot), 0.5f - c.direction * 0.05f, 1.0e-5f);

        wheel.isReversed = true;
        knob->mouseWheelMove (mouseEventAt (*knob, { 6.0f, 6.0f }), wheel);
        EXPECT_NEAR (parameter (0, c.slot), 0.5f, 1.0e-5f) << "reversed goes back";

        // The display nudges the knob nearest to the wheel.
        wheel.isReversed = false;
        const auto near = knob->getBounds().getCentre().toFloat() + juce::Point<float> (20.0f, 10.0f);
        view().mouseWheelMove (mouseEventAt (view(), near), wheel);
        EXPECT_NEAR (parameter (0, c.slot), 0.5f - c.direction * 0.05f, 1.0e-5f);
    }
}

TEST_F (CurveDisplayKnobs, DoubleClickResetsAllSixteenParametersOfTheBandOnly)
{
    setBand (0, bellType, 2000.0, 9.0);
    setBand (1, bellType, 300.0, -4.0);
    setParameter (0, qSlot, 0.8f);
    setParameter (0, modeSlot, channelModeToNormalised (2));
    auto* knob = view().getKnob (0);
    ASSERT_NE (knob, nullptr);
    const float band1Gain = parameter (1, gainSlot);

    knob->mouseDoubleClick (mouseEventAt (*knob, { 6.0f, 6.0f }, leftButton));

    for (int slot = 0; slot < 16; ++slot)
        EXPECT_EQ (parameter (0, slot), owner.bandParameter (0, slot)->getDefaultValue()) << "slot " << slot;

    EXPECT_EQ (parameter (1, gainSlot), band1Gain);
    EXPECT_EQ (core().getBandFilterType (0), 0);
    deliverCoreChange();
    EXPECT_EQ (view().getKnob (0), nullptr) << "type 0 again: no knob";
}

TEST_F (CurveDisplayKnobs, PressTakesTheBandsLinkModeAndRemembersBothValues)
{
    setBand (0, bellType, 1000.0, 0.0);
    auto* knob = view().getKnob (0);
    ASSERT_NE (knob, nullptr);
    auto* link = knob->getLink();
    ASSERT_NE (link, nullptr);
    EXPECT_EQ (&link->getFirstParameter(), owner.bandParameter (0, gainSlot));
    EXPECT_EQ (&link->getSecondParameter(), owner.bandParameter (0, qSlot));

    // The link was switched elsewhere; a press brings it back to the band's mode ("No Link"),
    // so a gain drag leaves Q alone.
    ASSERT_EQ (core().getBandLinkMode (0), 1);
    link->setLinkMode (2);
    const float q = parameter (0, qSlot);
    dragKnob (*knob, { 0.0f, -20.0f }, juce::ModifierKeys (juce::ModifierKeys::altModifier));
    EXPECT_EQ (link->linkMode, 1);
    EXPECT_GT (parameter (0, gainSlot) - 0.5f, 0.04f);   // about +4.7 dB
    EXPECT_EQ (parameter (0, qSlot), q);
    EXPECT_EQ (link->firstRememberedValue, parameter (0, gainSlot));
    EXPECT_EQ (link->secondRememberedValue, q);
}

TEST_F (CurveDisplayKnobs, BandMenuOffersBypassTheChannelModesOfTheCoreAndOptionallyTheChannelOptions)
{
    setBand (0, bellType, 1000.0, 0.0);
    setParameter (0, modeSlot, channelModeToNormalised (1));
    setParameter (0, bypassSlot, 1.0f);

    struct Item
    {
        int id;
        juce::String text;
        bool ticked;
    };

    const auto items = [] (const juce::PopupMenu& menu)
    {
        std::vector<Item> result;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();

            if (! item.isSeparator)
                result.push_back ({ item.itemID, item.text, item.isTicked });
        }

        return result;
    };

    auto menu = items (Knob::createBandMenu (core(), 0, false));
    ASSERT_EQ (menu.size(), 6u) << "Bypass, All, Mid, Side and the two channels of a stereo Core";
    EXPECT_EQ (menu[0].id, 50);
    EXPECT_EQ (menu[0].text, "Bypass");
    EXPECT_TRUE (menu[0].ticked);

    for (int m = 0; m < 5; ++m)
    {
        EXPECT_EQ (menu[(size_t) m + 1].id, m + 1);
        EXPECT_EQ (menu[(size_t) m + 1].text, core().getChannelModeDisplayName (m));
        EXPECT_EQ (menu[(size_t) m + 1].ticked, m == 1);
    }

    EXPECT_EQ (menu[1].text, "All");
    EXPECT_EQ (menu[2].text, "Mid");

    menu = items (Knob::createBandMenu (core(), 0, true));
    ASSERT_EQ (menu.size(), 7u);
    EXPECT_EQ (menu.back().id, 40);
    EXPECT_EQ (menu.back().text, "active M/S Channels");

    // Eight channels offer every mode.
    owner.prepare (8, 48000.0);
    EXPECT_EQ (items (Knob::createBandMenu (core(), 0, false)).size(), 12u);
}

TEST_F (CurveDisplayKnobs, BandMenuResultActsOnTheKnobsBandOnlyWhileTheKnobExists)
{
    setBand (1, bellType, 1000.0, 0.0);
    auto* knob = view().getKnob (1);
    ASSERT_NE (knob, nullptr);
    auto handler = knob->createMenuResultHandler();

    handler (3);   // "Side"
    EXPECT_EQ (parameter (1, modeSlot), channelModeToNormalised (2));
    handler (50);
    EXPECT_EQ (parameter (1, bypassSlot), 1.0f);
    EXPECT_EQ (parameter (0, bypassSlot), 0.0f);

    int channelOptionRequests = 0;
    struct Listener : juce::ChangeListener
    {
        explicit Listener (int& n) : count (n) {}
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
        int& count;
    } listener (channelOptionRequests);

    view().channelOptionsBroadcaster.addChangeListener (&listener);
    handler (40);
    view().channelOptionsBroadcaster.dispatchPendingMessages();
    EXPECT_EQ (channelOptionRequests, 1);

    // The band loses its design and its knob; a late result changes nothing.
    setParameter (1, typeSlot, 0.0f);
    ASSERT_EQ (view().getKnob (1), nullptr);
    handler (50);
    handler (1);
    EXPECT_EQ (parameter (1, bypassSlot), 1.0f);
    EXPECT_EQ (parameter (1, modeSlot), channelModeToNormalised (2));
    view().channelOptionsBroadcaster.removeChangeListener (&listener);
}
