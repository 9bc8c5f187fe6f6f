// Band strips in a real window: mouse events travel through the framework from the peer, so that
// events of nested children reach the strip as they do for a user.
#include "BandPanelTestSupport.h"

#include "equalizer/gui/FilterBandParameterPanel.h"
#include "equalizer/gui/FilterBandParameterSlider.h"
#include "equalizer/gui/FilterBandsPanel.h"

#include "../../support/Display.h"
#include "../../support/MessageLoop.h"

using namespace PelmoraTest;
using QxLib::Equalizer::GUI::FilterBandParameterPanel;
using QxLib::Equalizer::GUI::FilterBandsPanel;

using BandPanelWindow = BandPanelFixture;

TEST_F (BandPanelWindow, MovingOverAnyChildHighlightsItsStripAtOnce)
{
    PELMORA_REQUIRE_DISPLAY();
    context.delayedHighlighting = true;

    FilterBandsPanel bands (&core, &context, 104);
    bands.setBounds (0, 0, 416, 400);
    bands.setVisible (true);
    bands.addToDesktop (0);
    runMessageLoopFor (50);
    auto* peer = bands.getPeer();
    ASSERT_NE (peer, nullptr);

    juce::int64 time = juce::Time::currentTimeMillis();
    const auto mouse = juce::MouseInputSource::InputSourceType::mouse;
    const auto moveTo = [&] (juce::Component& target, juce::Point<int> local)
    {
        peer->handleMouseEvent (mouse, bands.getLocalPoint (&target, local).toFloat(), {}, 0.0f, 0.0f, ++time);
    };

    // The Q slider's rotary knob is a grandchild of strip 2.
    auto& q = *bands.getBandPanel (2)->getSlider (2);
    ASSERT_TRUE (q.getSlider().isVisible());
    moveTo (q.getSlider(), q.getSlider().getLocalBounds().getCentre());
    EXPECT_EQ (context.highlightedBand, 2);

    // From child to child and to the strip's own area: the highlight stays, nothing pending.
    auto& gain = *bands.getBandPanel (2)->getSlider (3);
    moveTo (gain, { 5, 5 });
    moveTo (*bands.getBandPanel (2), { 50, 390 });
    EXPECT_EQ (context.highlightedBand, 2);
    EXPECT_FALSE (context.isTimerRunning());

    // Into the next strip's name button: that band at once.
    auto& name = bands.getBandPanel (3)->getTypeNameButton();
    moveTo (name, name.getLocalBounds().getCentre());
    EXPECT_EQ (context.highlightedBand, 3);

    bands.removeFromDesktop();
}
