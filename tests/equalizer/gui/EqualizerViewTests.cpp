// The equalizer view and container, and the band strips working together with the curve display
// over a live Core: edits in either reach the host parameters, the other view and the audio.
#include "BandPanelTestSupport.h"

#include "analysis/SpectrumAnalyzerConfiguration.h"
#include "equalizer/gui/CurveDisplay.h"
#include "equalizer/gui/EqualizerView.h"
#include "equalizer/gui/FilterBandParameterPanel.h"
#include "equalizer/gui/FilterBandParameterSlider.h"
#include "equalizer/gui/FilterBandsPanel.h"
#include "equalizer/gui/FilterCurveDragKnob.h"

#include "../../support/MouseEvents.h"
#include "../../support/RenderProbe.h"
#include "../../support/ReviewImage.h"

#include <cmath>

using namespace PelmoraTest;
using QxLib::Equalizer::Core;
using QxLib::Equalizer::GUI::CurveDisplay;
using QxLib::Equalizer::GUI::EqualizerView;
using QxLib::Equalizer::GUI::FilterBandsPanel;
namespace Eq = QxLib::Equalizer;

//==================================================================================================
using EqualizerViewRange = BandPanelFixture;

TEST_F (EqualizerViewRange, CurveDisplayKeepsHalfTheAnalysersDisplayedRange)
{
    QxLib::SpectrumAnalyzerConfiguration configuration;
    configuration.setDisplayMinDb (-60.0f);
    configuration.setDisplayMaxDb (-12.0f);
    configuration.dispatchPendingMessages();

    EqualizerView view (core, context, configuration);
    EXPECT_DOUBLE_EQ (view.getCurveDisplay().getDecibelRange(), 24.0) << "48 dB shown: curves from -24 to +24 dB";

    configuration.setDisplayMinDb (-100.0f);
    configuration.dispatchPendingMessages();
    EXPECT_DOUBLE_EQ (view.getCurveDisplay().getDecibelRange(), 44.0) << "follows a change";

    view.setSize (300, 200);
    EXPECT_EQ (view.getCurveDisplay().getBounds(), view.getLocalBounds());
}

//==================================================================================================
// Band strips and curve display over one Core.

namespace
{
constexpr double testFrequency = 1000.0;

/** Level in dB of a 1 kHz sine after the equalizer, once its parameter smoothing has settled. */
double levelAt1kHz (EqualizerOwner& owner)
{
    const double rate = EqualizerOwner::defaultRate;
    const int block = EqualizerOwner::defaultBlock;
    juce::AudioBuffer<float> buffer (2, block);
    double sumIn = 0.0, sumOut = 0.0;
    static long position = 0;

    for (int b = 0; b < 80; ++b)
    {
        for (int i = 0; i < block; ++i)
        {
            const float x = (float) (0.1 * std::sin (2.0 * juce::MathConstants<double>::pi * testFrequency * (double) (position + i) / rate));
            buffer.setSample (0, i, x);
            buffer.setSample (1, i, x);
        }

        position += block;
        double in = 0.0;
        for (int i = 0; i < block; ++i)
            in += (double) buffer.getSample (0, i) * buffer.getSample (0, i);

        owner.run (buffer);

        if (b >= 60)
        {
            sumIn += in;
            for (int i = 0; i < block; ++i)
                sumOut += (double) buffer.getSample (0, i) * buffer.getSample (0, i);
        }
    }

    return 10.0 * std::log10 (sumOut / sumIn);
}
} // namespace

struct EqualizerGuiTogether : BandPanelFixture
{
    QxLib::SpectrumAnalyzerConfiguration configuration;
    EqualizerView view { core, context, configuration };
    FilterBandsPanel bands { &core, &context, 104 };
    juce::Component root;

    EqualizerGuiTogether()
    {
        configuration.setDisplayMinDb (-60.0f);
        configuration.setDisplayMaxDb (-12.0f);
        configuration.dispatchPendingMessages();

        root.setSize (416, 640);
        view.setBounds (0, 0, 416, 240);
        bands.setBounds (0, 240, 416, 400);
        root.addAndMakeVisible (view);
        root.addAndMakeVisible (bands);
        deliver();
    }

    CurveDisplay& display() { return view.getCurveDisplay(); }

    juce::Image render (const juce::String& name)
    {
        juce::Image image (juce::Image::ARGB, root.getWidth(), root.getHeight(), true, juce::SoftwareImageType());
        {
            juce::Graphics g (image);
            g.fillAll (juce::Colour (0xff2a2a2a));
            root.paintEntireComponent (g, true);
        }
        writeReviewImage (image, name);
        return image;
    }
};

TEST_F (EqualizerGuiTogether, RendersStripsUnderTheCurvesOfTheSameBands)
{
    set (1, Eq::slotGain, Eq::gainToNormalised (9.0));
    set (1, Eq::slotFrequency, Eq::frequencyToNormalised (300.0));
    set (2, Eq::slotGain, Eq::gainToNormalised (-6.0));
    set (2, Eq::slotFrequency, Eq::frequencyToNormalised (4000.0));
    setType (3, BandTypes::butterworthLowCut);
    deliver();
    context.setHighlightedBand (1, true);

    const auto image = render ("equalizer-strips-and-curves");

    for (int b = 0; b < numBands; ++b)
    {
        auto* knob = display().getKnob (b);
        ASSERT_NE (knob, nullptr) << b;
        EXPECT_TRUE (knob->isVisible());

        const auto centre = root.getLocalPoint (knob, knob->getLocalBounds().getCentre());
        EXPECT_TRUE (view.getBounds().contains (centre)) << b;
    }

    // The knob of the boosted band sits above the middle, the cut one below it.
    EXPECT_LT (display().getKnob (1)->getBounds().getCentreY(), display().getHeight() / 2);
    EXPECT_GT (display().getKnob (2)->getBounds().getCentreY(), display().getHeight() / 2);

    // The highlighted strip shows its colour below its sliders.
    const auto background = juce::Colour (0xff2a2a2a);
    const auto stripPixel = image.getPixelAt (104 + 50, 635);
    EXPECT_TRUE (nearlyEqual (stripPixel, background.overlaidWith (Core::getBandColour (1).withAlpha ((juce::uint8) 128)), 2))
        << stripPixel.toDisplayString (true);
    EXPECT_EQ (image.getPixelAt (50, 635), background) << "strip 0 is not highlighted";
}

TEST_F (EqualizerGuiTogether, ADragOnAStripReachesTheHostParameterTheKnobAndTheAudio)
{
    auto& gain = *bands.getBandPanel (0)->getSlider (Eq::slotGain);
    auto* knob = display().getKnob (0);
    ASSERT_NE (knob, nullptr);
    const int knobYBefore = knob->getY();
    EXPECT_NEAR (levelAt1kHz (owner), 0.0, 0.2);

    // 48 pixels up on the control's own area: +0.12 of the range, 11.52 dB.
    const juce::Point<float> start (5.0f, 60.0f);
    gain.mouseDown (mouseEventAt (gain, start, leftButton));
    gain.mouseDrag (mouseEventAt (gain, start.translated (0.0f, -24.0f), leftButton, start));
    gain.mouseDrag (mouseEventAt (gain, start.translated (0.0f, -48.0f), leftButton, start));
    gain.mouseUp (mouseEventAt (gain, start.translated (0.0f, -48.0f), {}, start));

    EXPECT_NEAR (value (0, Eq::slotGain), 0.62f, 1.0e-6f);
    const double gainDb = Eq::gainFromNormalised (value (0, Eq::slotGain));
    EXPECT_NEAR (gainDb, 11.52, 0.01);

    deliver();
    EXPECT_LT (knob->getY(), knobYBefore) << "the knob moved up";
    const int expectedCentre = (int) (display().getHeight() * (0.5 - gainDb / (2.0 * display().getDecibelRange())));
    EXPECT_NEAR (knob->getBounds().getCentreY(), expectedCentre, 1);
    EXPECT_EQ (gain.getValueText(), owner.bandParameter (0, Eq::slotGain)->getCurrentValueAsText());

    EXPECT_NEAR (levelAt1kHz (owner), gainDb, 0.3) << "the band boosts 1 kHz by the new gain";
    render ("equalizer-after-strip-drag");
}

TEST_F (EqualizerGuiTogether, AKnobDragReachesTheStripAndTheAudio)
{
    auto* knob = display().getKnob (0);
    ASSERT_NE (knob, nullptr);
    auto& gain = *bands.getBandPanel (0)->getSlider (Eq::slotGain);
    const auto textBefore = gain.getValueText();

    // 40 pixels down: the band cuts.
    const auto centre = knob->getLocalBounds().getCentre().toFloat();
    knob->mouseDown (mouseEventAt (*knob, centre, leftButton));
    knob->mouseDrag (mouseEventAt (*knob, centre.translated (0.0f, 40.0f), leftButton, centre));
    knob->mouseUp (mouseEventAt (*knob, centre.translated (0.0f, 40.0f), {}, centre));

    const double gainDb = Eq::gainFromNormalised (value (0, Eq::slotGain));
    EXPECT_LT (gainDb, -5.0);
    EXPECT_NEAR (Eq::frequencyFromNormalised (value (0, Eq::slotFrequency)), testFrequency, 25.0) << "no sideways move";

    EXPECT_EQ (gain.getValueText(), textBefore) << "the strip follows the Core's message, not before";
    deliver();
    EXPECT_EQ (gain.getValueText(), owner.bandParameter (0, Eq::slotGain)->getCurrentValueAsText());
    EXPECT_NE (gain.getValueText(), textBefore);

    EXPECT_NEAR (levelAt1kHz (owner), gainDb, 0.5);
    render ("equalizer-after-knob-drag");
}

TEST_F (EqualizerGuiTogether, BypassFromTheStripDimsTheKnobAndFlattensTheOutput)
{
    set (0, Eq::slotGain, Eq::gainToNormalised (12.0));
    deliver();
    EXPECT_NEAR (levelAt1kHz (owner), 12.0, 0.3);

    auto& panel = *bands.getBandPanel (0);
    panel.buttonClicked (&panel.getBypassButton());
    deliver();

    EXPECT_EQ (panel.getBypassButton().getButtonText(), "Off");
    EXPECT_NEAR (panel.getAlpha(), 0.5f, 0.01f);
    EXPECT_NEAR (display().getKnob (0)->getAlpha(), 0.3f, 0.01f);
    EXPECT_NEAR (levelAt1kHz (owner), 0.0, 0.2);
}
