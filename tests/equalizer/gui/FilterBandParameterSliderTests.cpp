#include "equalizer/BandParameterSlots.h"
#include "equalizer/EqualizerCoreFilter.h"
#include "equalizer/FIRKernel.h"
#include "equalizer/gui/EqualizerGuiContext.h"
#include "equalizer/gui/FilterBandParameterSlider.h"
#include "equalizer/gui/SteepnessSelecter.h"
#include "processor/GuiIdentifiers.h"
#include "processor/SkinColourIdentifiers.h"

#include "../../support/Display.h"
#include "../../support/MouseEvents.h"
#include "../../support/RenderProbe.h"
#include "../EqualizerOwner.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace PelmoraTest;
using namespace QxLib::Equalizer;
using QxLib::Equalizer::GUI::EqualizerGuiContext;
using QxLib::Equalizer::GUI::FilterBandParameterPanel;
using ParameterSlider = FilterBandParameterPanel::ParameterSlider;
using Selecter = ParameterSlider::SteepnessSelecter;

namespace
{
constexpr int bellType = 10;
constexpr int highCutType = 1;           // frequency and Q, no gain
constexpr int butterworthHighCutType = 14; // has an order

/** Counts the change gestures of one host parameter. */
struct GestureCounter : juce::AudioProcessorParameter::Listener
{
    explicit GestureCounter (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~GestureCounter() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int, bool starting) override { ++(starting ? begins : ends); }

    juce::AudioProcessorParameter& parameter;
    int begins = 0, ends = 0;
};

/** Band 0 of a two-band live equalizer with a bell, its GUI context and a panel holding the band's
    gain/Q link. Sliders are made per test. */
struct BandSliderTest : ::testing::Test
{
    void SetUp() override
    {
        setType (bellType);
        panel.parameterLink = std::make_unique<QxLib::AudioProcessorParameterLink> (
            owner, *owner.bandParameter (0, slotGain), *owner.bandParameter (0, slotQ));
    }

    std::unique_ptr<ParameterSlider> makeSlider (int slot, int band = 0, int width = 104, int height = 80)
    {
        auto slider = std::make_unique<ParameterSlider> (owner.core.get(), &context, &panel,
                                                         owner.core->getParameterIndex (band, slot), band);
        slider->setSize (width, height);
        return slider;
    }

    void setType (int type, int band = 0) { set (band, slotFilterType, filterTypeToNormalised (type)); }

    void set (int band, int slot, float value)
    {
        owner.bandParameter (band, slot)->setValueNotifyingHost (value);
    }

    float value (int band, int slot) { return owner.bandParameter (band, slot)->getValue(); }

    /** Delivers the Core's pending change message (the owner sends one per applied host change). */
    void deliverCoreChange() { owner.core->dispatchPendingMessages(); }

    EqualizerOwner owner { 2 };
    EqualizerGuiContext context { owner.core.get() };
    /** The band's own strip; the sliders under test are made apart from it. */
    FilterBandParameterPanel panel { 0, owner.core.get(), &context, QxLib::Equalizer::Core::getBandColour (0) };
};

juce::Image snapshot (juce::Component& c)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
}

void save (const juce::Image& image, const juce::String& name)
{
    const auto file = juce::File ("/tmp").getChildFile ("h59a-" + name + ".png");
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat().writeImageToStream (image, stream);
}
} // namespace

//==================================================================================================
TEST_F (BandSliderTest, DragOnTheControlMovesTheValueByTheDistance)
{
    struct Case
    {
        const char* name;
        juce::ModifierKeys::Flags modifier;
        float distanceUp;
        float expected;
    };

    // 400 px span the range, 4000 px with a modifier; the value stays within 0..1.
    const std::vector<Case> cases {
        { "plain", juce::ModifierKeys::noModifiers, 200.0f, 0.8f },
        { "ctrl", juce::ModifierKeys::ctrlModifier, 200.0f, 0.35f },
        { "shift", juce::ModifierKeys::shiftModifier, 200.0f, 0.35f },
        { "alt", juce::ModifierKeys::altModifier, 200.0f, 0.35f },
        { "down", juce::ModifierKeys::noModifiers, -100.0f, 0.05f },
        { "past the top", juce::ModifierKeys::noModifiers, 500.0f, 1.0f },
        { "past the bottom", juce::ModifierKeys::noModifiers, -200.0f, 0.0f },
    };

    auto slider = makeSlider (slotFrequency);
    auto& parameter = *owner.bandParameter (0, slotFrequency);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        set (0, slotFrequency, 0.3f);
        GestureCounter gestures (parameter);
        const auto mods = leftButton.withFlags (c.modifier);
        const float pixelsPerRange = c.modifier == juce::ModifierKeys::noModifiers ? 400.0f : 4000.0f;

        const juce::Point<float> start (10.0f, 70.0f);
        slider->mouseDown (mouseEventAt (*slider, start, mods));
        EXPECT_TRUE (context.sliderDragIdle) << "a press alone is no drag";
        EXPECT_EQ (gestures.begins, 0);

        // Four steps to the end point, the value checked at each.
        for (int step = 1; step <= 4; ++step)
        {
            const float moved = c.distanceUp * (float) step / 4.0f;
            slider->mouseDrag (mouseEventAt (*slider, start.translated (0.0f, -moved), mods, start));
            EXPECT_FALSE (context.sliderDragIdle);
            const float unclamped = 0.3f + moved / pixelsPerRange;

            if (unclamped >= 1.0f || unclamped <= 0.0f)
            {
                EXPECT_EQ (parameter.getValue(), unclamped >= 1.0f ? 1.0f : 0.0f) << "exactly the end while dragging";
            }
            else
            {
                EXPECT_NEAR (parameter.getValue(), unclamped, 1.0e-5f) << step;
            }
        }

        slider->mouseUp (mouseEventAt (*slider, start.translated (0.0f, -c.distanceUp), mods, start));
        EXPECT_NEAR (parameter.getValue(), c.expected, 1.0e-5f);

        if (c.expected == 1.0f || c.expected == 0.0f)
        {
            EXPECT_EQ (parameter.getValue(), c.expected) << "exactly the end after the drag";
        }

        EXPECT_TRUE (context.sliderDragIdle);
        EXPECT_EQ (gestures.begins, 1);
        EXPECT_EQ (gestures.ends, 1);
    }

    // A click without movement changes nothing and opens no gesture.
    set (0, slotFrequency, 0.3f);
    GestureCounter gestures (parameter);
    slider->mouseDown (mouseEventAt (*slider, { 10.0f, 70.0f }, leftButton));
    slider->mouseUp (mouseEventAt (*slider, { 10.0f, 70.0f }, {}));
    EXPECT_EQ (parameter.getValue(), 0.3f);
    EXPECT_EQ (gestures.begins + gestures.ends, 0);
}

TEST_F (BandSliderTest, FineAndCoarseStepsAddUpFromThePress)
{
    // +40/400, then +40/4000 with Ctrl, then -40/400: the coarse step back leaves the fine one.
    auto slider = makeSlider (slotFrequency);
    set (0, slotFrequency, 0.5f);
    const juce::Point<float> start (0.0f, 100.0f);
    slider->mouseDown (mouseEventAt (*slider, start, leftButton));
    slider->mouseDrag (mouseEventAt (*slider, { 0.0f, 60.0f }, leftButton, start));
    slider->mouseDrag (mouseEventAt (*slider, { 0.0f, 20.0f }, leftButton.withFlags (juce::ModifierKeys::ctrlModifier), start));
    slider->mouseDrag (mouseEventAt (*slider, { 0.0f, 60.0f }, leftButton, start));
    slider->mouseUp (mouseEventAt (*slider, { 0.0f, 60.0f }, {}, start));
    EXPECT_NEAR (value (0, slotFrequency), 0.51f, 1.0e-5f);
}

TEST_F (BandSliderTest, RotarySliderWritesTheParameterWithOneGesturePerDrag)
{
    auto slider = makeSlider (slotGain);
    auto& rotary = slider->getSlider();
    auto& parameter = *owner.bandParameter (0, slotGain);

    EXPECT_EQ (rotary.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_EQ (rotary.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_EQ (rotary.getMouseDragSensitivity(), 800);
    EXPECT_TRUE (rotary.isDoubleClickReturnEnabled());
    EXPECT_EQ (rotary.getDoubleClickReturnValue(), (double) parameter.getDefaultValue());
    EXPECT_EQ (rotary.getMinimum(), 0.0);
    EXPECT_EQ (rotary.getMaximum(), 1.0);
    EXPECT_EQ (rotary.getInterval(), 0.0);

    GestureCounter gestures (parameter);
    slider->sliderDragStarted (&rotary);
    EXPECT_FALSE (context.sliderDragIdle);
    rotary.setValue (0.625, juce::sendNotificationSync);
    EXPECT_EQ (parameter.getValue(), 0.625f);
    slider->sliderDragEnded (&rotary);
    EXPECT_TRUE (context.sliderDragIdle);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);

    // The band's value comes back to the rotary slider without being written again.
    set (0, slotGain, 0.25f);
    deliverCoreChange();
    EXPECT_EQ (rotary.getValue(), 0.25);
    EXPECT_EQ (slider->getValueText(), parameter.getCurrentValueAsText());
}

TEST_F (BandSliderTest, LinkTakesTheBandModeWhenADragStarts)
{
    auto gain = makeSlider (slotGain);
    auto q = makeSlider (slotQ);
    auto& link = *panel.parameterLink;

    ParameterSlider::linkModeChosen (QxLib::AudioProcessorParameterLink::proportionalLink, q.get());
    EXPECT_EQ (owner.core->getBandLinkMode (0), 2);
    EXPECT_EQ (q->getLinkModeButton().getButtonText(), "P");
    EXPECT_EQ (link.linkMode, 1) << "the link follows only when a drag starts";

    // Own-area drag on the gain: 40 px up is +0.1, and the linked Q moves with it.
    set (0, slotGain, 0.5f);
    set (0, slotQ, 0.4f);
    gain->mouseDown (mouseEventAt (*gain, { 5.0f, 70.0f }, leftButton));
    EXPECT_EQ (link.linkMode, 2);
    gain->mouseDrag (mouseEventAt (*gain, { 5.0f, 30.0f }, leftButton, { 5.0f, 70.0f }));
    gain->mouseUp (mouseEventAt (*gain, { 5.0f, 30.0f }, {}, { 5.0f, 70.0f }));
    EXPECT_NEAR (value (0, slotGain), 0.6f, 1.0e-5f);
    EXPECT_NEAR (value (0, slotQ), 0.5f, 1.0e-5f);

    // A rotary drag of Q in inverse mode moves the gain the other way.
    ParameterSlider::linkModeChosen (QxLib::AudioProcessorParameterLink::inverseLink, q.get());
    q->sliderDragStarted (&q->getSlider());
    EXPECT_EQ (link.linkMode, 3);
    q->getSlider().setValue (0.45, juce::sendNotificationSync);
    q->sliderDragEnded (&q->getSlider());
    EXPECT_NEAR (value (0, slotQ), 0.45f, 1.0e-5f);
    EXPECT_NEAR (value (0, slotGain), 0.65f, 1.0e-5f);
}

TEST_F (BandSliderTest, LinkModeButtonOnlyOnTheQOfABandWithGain)
{
    auto q = makeSlider (slotQ);
    auto gain = makeSlider (slotGain);
    ASSERT_TRUE (owner.core->bandHasParameter (0, slotGain));

    EXPECT_TRUE (q->getLinkModeButton().isVisible());
    EXPECT_EQ (q->getLinkModeButton().getName(), "PROP");
    EXPECT_EQ (q->getLinkModeButton().getButtonText(), "N");
    EXPECT_FALSE (gain->getLinkModeButton().isVisible());

    setType (highCutType);
    ASSERT_TRUE (owner.core->bandHasParameter (0, slotQ));
    ASSERT_FALSE (owner.core->bandHasParameter (0, slotGain));
    EXPECT_TRUE (q->getLinkModeButton().isVisible()) << "the control shows the band at the Core's next message";
    deliverCoreChange();
    EXPECT_TRUE (context.showLinkModeButton);
    EXPECT_FALSE (q->getLinkModeButton().isVisible());

    setType (bellType);
    context.showLinkModeButton = false;
    deliverCoreChange();
    EXPECT_FALSE (q->getLinkModeButton().isVisible()) << "the context may switch it off";

    // A slider of a band that does not exist has none either.
    context.showLinkModeButton = true;
    auto missing = makeSlider (slotQ, 5);
    EXPECT_FALSE (missing->getLinkModeButton().isVisible());
    EXPECT_EQ (missing->getLinkModeButton().getButtonText(), "");
}

TEST_F (BandSliderTest, LinkModeMenuNamesTheModesAndWritesTheBand)
{
    auto q = makeSlider (slotQ);
    ParameterSlider::linkModeChosen (3, q.get());

    const auto menu = q->createLinkModeMenu();
    std::vector<std::tuple<int, juce::String, bool>> items;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        items.emplace_back (it.getItem().itemID, it.getItem().text, it.getItem().isTicked);

    ASSERT_EQ (items.size(), 3u);

    for (int mode = 1; mode <= 3; ++mode)
    {
        EXPECT_EQ (std::get<0> (items[(size_t) mode - 1]), mode);
        EXPECT_EQ (std::get<1> (items[(size_t) mode - 1]), panel.parameterLink->getLinkModeName (mode));
        EXPECT_EQ (std::get<2> (items[(size_t) mode - 1]), mode == 3);
    }

    EXPECT_EQ (std::get<1> (items[0]), "No Link");
    EXPECT_EQ (q->getLinkModeButton().getButtonText(), "I");

    // Dismissed menus, results out of range and results for a control that is gone do nothing.
    for (int ignored : { 0, -1, 4, 1000 })
        ParameterSlider::linkModeChosen (ignored, q.get());

    ParameterSlider::linkModeChosen (1, nullptr);
    EXPECT_EQ (owner.core->getBandLinkMode (0), 3);

    ParameterSlider::linkModeChosen (1, q.get());
    EXPECT_EQ (owner.core->getBandLinkMode (0), 1);
    EXPECT_EQ (owner.core->getBand (0)->getParameters().linkMode, 1);
    EXPECT_EQ (q->getLinkModeButton().getButtonText(), "N");
}

//==================================================================================================
TEST_F (BandSliderTest, LayoutFollowsTheControlsWidth)
{
    struct Case
    {
        int width, height;
        juce::Rectangle<int> rotary, label, linkButton;
        bool labelVisible, rotaryVisible;
    };

    const std::vector<Case> cases {
        { 104, 80, { 52 + 10, 10, 104 - 52 - 20, 70 }, { 0, 0, 62, 20 }, { 90, 66, 14, 14 }, true, true },
        { 100, 80, { 0, 20, 100, 40 }, { 0, 0, 100, 20 }, { 80, 60, 20, 20 }, true, true },
        { 150, 25, { 85, 10, 55, 15 }, { 0, 0, 150, 20 }, { 136, 11, 14, 14 }, false, false },
        { 150, 14, { 85, 10, 55, 4 }, { 0, 0, 150, 20 }, { 150, 14, 15, 15 }, false, false },
    };

    auto q = makeSlider (slotQ);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        q->setSize (c.width, c.height);
        EXPECT_EQ (q->getNameLabel().isVisible(), c.labelVisible);
        EXPECT_EQ (q->getSlider().isVisible(), c.rotaryVisible);
        EXPECT_EQ (q->getSlider().getBounds(), c.rotary);
        EXPECT_EQ (q->getNameLabel().getBounds(), c.label);
        EXPECT_EQ (q->getLinkModeButton().getBounds(), c.linkButton);
        EXPECT_EQ (q->getSteepnessSelecter().getBounds(), juce::Rectangle<int> (0, 23, c.width, juce::jmax (0, c.height - 23)));
        EXPECT_FALSE (q->getSteepnessSelecter().isVisible());
    }

    EXPECT_EQ (q->getNameLabel().getText(), getBandParameterName (slotQ));
    EXPECT_EQ (q->getNameLabel().getFont().getHeight(), 14.0f);

    for (auto* child : q->getChildren())
    {
        EXPECT_FALSE (child->getWantsKeyboardFocus());
        EXPECT_FALSE (child->getMouseClickGrabsKeyboardFocus());
    }
}

TEST_F (BandSliderTest, ShowSliderSettingHidesTheRotarySliderAtTheNextCoreMessage)
{
    auto frequency = makeSlider (slotFrequency);
    auto order = makeSlider (slotOrder);
    EXPECT_TRUE (frequency->isShowingSlider());
    EXPECT_FALSE (order->isShowingSlider());

    owner.core->settings.setBool (QxLib::GuiIds::ShowSlider(), false);
    owner.core->sendChangeMessage();
    deliverCoreChange();
    EXPECT_FALSE (frequency->isShowingSlider());
    EXPECT_FALSE (frequency->getSlider().isVisible());
    EXPECT_EQ (frequency->getNameLabel().getWidth(), 104) << "the label takes the whole width without the slider";

    order->setShowSlider (true);
    EXPECT_FALSE (order->isShowingSlider()) << "the order slot never shows the rotary slider";

    frequency->setShowSlider (true);
    EXPECT_TRUE (frequency->getSlider().isVisible());
}

TEST_F (BandSliderTest, ValueTextFollowsTheControlsSize)
{
    // What the control paints, against the value text drawn alone with the expected font and box.
    struct Case
    {
        const char* name;
        int width, height;
        bool showSlider;
        float fontHeight;
        juce::Rectangle<int> box;
        juce::Justification justification;
    };

    const std::vector<Case> cases {
        { "low", 104, 25, true, 25.0f / 30.0f * 14.0f, { 0, 0, 104, 25 }, juce::Justification::centred },
        { "wide", 150, 60, true, 14.0f, { 5, 20, 90, 40 }, juce::Justification::centredLeft },
        { "narrow", 90, 80, true, 14.0f, { 0, 60, 90, 20 }, juce::Justification::centred },
        { "no slider", 104, 80, false, 24.0f, { 10, 20, 83, 60 }, juce::Justification::centred },
    };

    auto frequency = makeSlider (slotFrequency);
    const auto text = frequency->getValueText();
    ASSERT_TRUE (text.isNotEmpty());
    const auto colour = juce::Colour (0xff000000);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        frequency->setShowSlider (c.showSlider);
        frequency->setSize (c.width, c.height);

        const auto own = render (c.width, c.height, [&] (juce::Graphics& g) { frequency->paint (g); });
        const auto expected = render (c.width, c.height, [&] (juce::Graphics& g) {
            g.setColour (colour);
            g.setFont (juce::Font (c.fontHeight));
            g.drawFittedText (text, c.box, c.justification, 1, 0.5f);
        });

        EXPECT_FALSE (paintedBounds (own).isEmpty());
        EXPECT_EQ (paintedBounds (own), paintedBounds (expected));
    }

    // At 25 px the value text is all there is: no label, no rotary slider.
    frequency->setShowSlider (true);
    frequency->setSize (104, 25);
    const auto whole = snapshot (*frequency);
    const auto textOnly = render (104, 25, [&] (juce::Graphics& g) { frequency->paint (g); });
    EXPECT_EQ (paintedBounds (whole), paintedBounds (textOnly));
    save (whole, "slider-25px");

    // The order slot paints no value text.
    auto order = makeSlider (slotOrder);
    EXPECT_TRUE (paintedBounds (render (104, 80, [&] (juce::Graphics& g) { order->paint (g); })).isEmpty());
}

TEST_F (BandSliderTest, ControlsReadTheNewSkinWhenItChanges)
{
    auto q = makeSlider (slotQ);
    juce::SharedResourcePointer<QxLib::SkinDb::SkinStoreInternal> store;
    namespace Ids = QxLib::SkinColourIds;

    const auto oldText = store->getColour (Ids::FlatDesign_Floating_Panel_Text, {}, false);
    const auto oldButton = store->getColour (Ids::FlatDesign_Floating_Panel_Button, {}, false);
    EXPECT_EQ (q->getNameLabel().findColour (juce::Label::textColourId), oldText);

    store->setColour (Ids::FlatDesign_Floating_Panel_Text, juce::Colour (0xff0000ff));
    store->setColour (Ids::FlatDesign_Floating_Panel_Button, juce::Colour (0xff00ff00));
    store->dispatchPendingMessages();

    EXPECT_EQ (q->getNameLabel().findColour (juce::Label::textColourId), juce::Colour (0xff0000ff));
    EXPECT_EQ (q->getLinkModeButton().findColour (juce::TextButton::buttonColourId), juce::Colour (0xff00ff00));

    // The value text is painted in the new colour too.
    q->setSize (104, 25);
    const auto image = render (104, 25, [&] (juce::Graphics& g) { q->paint (g); });
    EXPECT_GT (countPixels (image, image.getBounds(), [] (int, int, juce::Colour c) {
                   return c.getAlpha() == 255 && c.getBlue() == 255 && c.getRed() == 0;
               }),
               0);

    store->setColour (Ids::FlatDesign_Floating_Panel_Text, oldText);
    store->setColour (Ids::FlatDesign_Floating_Panel_Button, oldButton);
    store->dispatchPendingMessages();
}

//==================================================================================================
struct OrderSliderTest : BandSliderTest
{
    void SetUp() override
    {
        BandSliderTest::SetUp();
        // As a host does: the rate first, then the preparation.
        owner.setRateAndBufferSizeDetails (48000.0, 256);
        owner.prepareToPlay (48000.0, 256);
        ASSERT_EQ (owner.getSampleRate(), 48000.0);
        setType (butterworthHighCutType);
        ASSERT_TRUE (owner.core->bandHasParameter (0, slotOrder));
        order = makeSlider (slotOrder);
    }

    void TearDown() override { owner.releaseResources(); }

    Selecter& selecter() { return order->getSteepnessSelecter(); }

    void choose (int button)
    {
        click (selecter().getButton (button));
        selecter().dispatchPendingMessages();
    }

    /** Runs the owner's audio callback over n samples, in blocks of at most 256. */
    void runSamples (int n)
    {
        juce::MidiBuffer midi;

        for (int done = 0; done < n;)
        {
            const int k = juce::jmin (256, n - done);
            juce::AudioBuffer<float> buffer (2, k);
            buffer.clear();
            owner.processBlock (buffer, midi);
            done += k;
        }
    }

    std::unique_ptr<ParameterSlider> order;
};

TEST_F (OrderSliderTest, SelecterShowsTheBandOrderOrOffWhenBypassed)
{
    EXPECT_TRUE (selecter().isVisible());
    EXPECT_FALSE (order->getSlider().isVisible());
    EXPECT_EQ (order->getNameLabel().getText(), "Slope dB/Oct");
    EXPECT_EQ (selecter().getSelectedIndex(), 2);
    EXPECT_EQ (selecter().getNumOrders(), 18);

    set (0, slotBypass, 0.7f);
    deliverCoreChange();
    EXPECT_EQ (selecter().getSelectedIndex(), 0);
    EXPECT_TRUE (selecter().getButton (0).getToggleState());
    EXPECT_FALSE (selecter().getButton (2).getToggleState());
}

TEST_F (OrderSliderTest, ChoosingAnOrderSetsItUnbypassesAndQueuesTheExactValue)
{
    set (0, slotBypass, 0.7f);
    deliverCoreChange();
    const int orderIndex = owner.core->getParameterIndex (0, slotOrder);
    GestureCounter bypassGestures (*owner.bandParameter (0, slotBypass));
    GestureCounter orderGestures (*owner.bandParameter (0, slotOrder));

    choose (2); // "12"
    EXPECT_EQ (value (0, slotOrder), owner.core->convertToNormalised (orderIndex, 2.0f));
    EXPECT_EQ (value (0, slotBypass), 0.0f);
    EXPECT_EQ (owner.getNumQueuedJobs(), 1);
    EXPECT_EQ (orderGestures.begins, 1) << "the order is touched";
    EXPECT_EQ (bypassGestures.begins, 1) << "the bypass is touched";

    // The job writes order 2 again once the audio has run 0.05 s (2400 samples at 48 kHz).
    set (0, slotOrder, owner.core->convertToNormalised (orderIndex, 5.0f));
    runSamples (2399);
    EXPECT_EQ (value (0, slotOrder), owner.core->convertToNormalised (orderIndex, 5.0f)) << "not before its wait";
    runSamples (1);
    EXPECT_EQ (value (0, slotOrder), owner.core->convertToNormalised (orderIndex, 2.0f));
    EXPECT_EQ (owner.getNumQueuedJobs(), 0);

    deliverCoreChange();
    EXPECT_EQ (selecter().getSelectedIndex(), 2);
    EXPECT_EQ (owner.core->getBand (0)->getOrder(), 2);
}

TEST_F (OrderSliderTest, OffBypassesAndLeavesTheOrder)
{
    const float orderBefore = value (0, slotOrder);
    choose (0);
    EXPECT_EQ (value (0, slotBypass), 1.0f);
    EXPECT_EQ (value (0, slotOrder), orderBefore);
    EXPECT_EQ (owner.getNumQueuedJobs(), 0);

    // Bypassed already: "Off" again writes nothing.
    GestureCounter bypassGestures (*owner.bandParameter (0, slotBypass));
    deliverCoreChange();
    selecter().setSelection (3, 18, false);
    choose (0);
    EXPECT_EQ (bypassGestures.begins, 0);
    EXPECT_EQ (value (0, slotBypass), 1.0f);
}

TEST_F (OrderSliderTest, HigherOrderFromTheMenuAndAChoiceAfterTheControlIsGone)
{
    const int orderIndex = owner.core->getParameterIndex (0, slotOrder);
    Selecter::moreMenuChosen (12, &selecter());
    selecter().dispatchPendingMessages();
    EXPECT_EQ (value (0, slotOrder), owner.core->convertToNormalised (orderIndex, 12.0f));

    // A menu result that arrives after the slider went changes nothing.
    juce::Component::SafePointer<Selecter> gone (&selecter());
    order.reset();
    Selecter::moreMenuChosen (4, gone.getComponent());
    EXPECT_EQ (value (0, slotOrder), owner.core->convertToNormalised (orderIndex, 12.0f));
}

//==================================================================================================
TEST_F (BandSliderTest, DoubleClickAsksForATypedValue)
{
    PELMORA_REQUIRE_DISPLAY();

    auto frequency = makeSlider (slotFrequency);
    const int index = owner.core->getParameterIndex (0, slotFrequency);
    frequency->mouseDoubleClick (mouseEventAt (*frequency, { 5.0f, 70.0f }, leftButton));

    EXPECT_EQ ((int) context.inputProperties["parameterNumber"], index);
    auto* dialog = context.inputBox.getDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (context.inputBox.getEditor().getText(), owner.bandParameter (0, slotFrequency)->getCurrentValueAsText());

    EXPECT_EQ (dialog->getTitle(), "Enter Frequency");

    context.inputBox.getEditor().setText ("2000");
    context.handleInputResult (EqualizerGuiContext::inputResultId);
    EXPECT_NEAR (frequencyFromNormalised (value (0, slotFrequency)), 2000.0, 0.5);
}

TEST_F (BandSliderTest, ColumnOfControlsForReview)
{
    // The controls of a bell band and of an order band, stacked as a band panel shows them, on a
    // light panel background: a person checks the picture.
    setType (butterworthHighCutType, 1);
    deliverCoreChange();

    struct Row
    {
        int band, slot, height;
    };

    const std::vector<Row> rows { { 0, slotFrequency, 80 }, { 0, slotGain, 80 }, { 0, slotQ, 80 },
                                  { 1, slotFrequency, 80 }, { 1, slotOrder, 120 }, { 1, slotOrder, 60 } };

    for (int width : { 100, 150 })
    {
        juce::Component column;
        std::vector<std::unique_ptr<ParameterSlider>> sliders;
        int y = 0;

        for (const auto& row : rows)
        {
            sliders.push_back (makeSlider (row.slot, row.band, width, row.height));
            sliders.back()->setTopLeftPosition (0, y);
            column.addAndMakeVisible (*sliders.back());
            y += row.height;
        }

        column.setSize (width, y);
        juce::Image image (juce::Image::ARGB, width, y, true, juce::SoftwareImageType());
        {
            juce::Graphics g (image);
            g.fillAll (juce::Colour (0xffe8e8e8));
            column.paintEntireComponent (g, true);
        }
        save (image, "column-" + juce::String (width));

        // Every control shows something; the Q control's link button is on screen.
        for (auto& s : sliders)
            EXPECT_FALSE (paintedBounds (snapshot (*s)).isEmpty());

        EXPECT_TRUE (sliders[2]->getLinkModeButton().isVisible());
    }
}
