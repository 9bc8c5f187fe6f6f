// Labelled parameter controls: where label and control go, the skin colours they follow, and a
// slider bound to real framework parameters of a processor, driven by mouse drags: what the host
// hears (values and gestures) and what the slider shows.
#include <gtest/gtest.h>

#include "gui/ParameterSlider.h"
#include "gui/QuantizedAudioProcessorParameter.h"
#include "processor/SkinColourIdentifiers.h"
#include "support/MessageLoop.h"
#include "support/MouseEvents.h"
#include "support/RenderProbe.h"
#include "support/SilentProcessor.h"

#include <vector>

using namespace QxLib;
using PelmoraTest::mouseEvent;

namespace
{
/** Records the control area it is given. */
struct AreaProbe : ParameterControlAbstract
{
    using ParameterControlAbstract::ParameterControlAbstract;
    void layoutControl (juce::Rectangle<int> area) override { lastArea = area; }
    juce::Rectangle<int> lastArea { -1, -1, -1, -1 };
};

/** A processor with one parameter of each kind, as a plug-in would have them. */
struct ParameterProcessor : PelmoraTest::SilentProcessor
{
    ParameterProcessor()
    {
        addParameter (intParameter = new juce::AudioParameterInt ("int", "Count", 0, 10, 3));
        addParameter (floatParameter = new juce::AudioParameterFloat ("float", "Amount", { 0.0f, 100.0f, 10.0f }, 50.0f));
        addParameter (choiceParameter = new juce::AudioParameterChoice ("choice", "Mode", { "A", "B", "C", "D" }, 1));
        addParameter (quantizedParameter = new QuantizedAudioProcessorParameter ("Quality", { "Off", "Low", "High" }, 0));
    }

    const juce::String getName() const override { return "Parameters"; }

    juce::AudioParameterInt* intParameter;
    juce::AudioParameterFloat* floatParameter;
    juce::AudioParameterChoice* choiceParameter;
    QuantizedAudioProcessorParameter* quantizedParameter;
};

/** What the host hears from the processor. */
struct HostRecorder : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        changes.push_back ({ index, value });
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { events.push_back ("begin " + std::to_string (index)); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { events.push_back ("end " + std::to_string (index)); }

    std::vector<std::pair<int, float>> changes;
    std::vector<std::string> events;
};

const juce::ModifierKeys leftButton (juce::ModifierKeys::leftButtonModifier);
} // namespace

//==============================================================================
TEST (ParameterControlAbstract, LabelAndControlAreaForEachLabelPosition)
{
    using R = juce::Rectangle<int>;
    const juce::BorderSize<int> none, insets (2, 3, 4, 5); // top, left, bottom, right

    struct Case { int position, labelSize, width, height; juce::BorderSize<int> insets; R label, control; };
    const Case cases[] = {
        { 1, 50, 200, 30, none, { 0, 0, 50, 30 }, { 50, 0, 150, 30 } },
        { 1, 50, 200, 30, insets, { 0, 0, 50, 30 }, { 53, 2, 142, 24 } },
        { 2, 50, 200, 30, insets, { 150, 0, 50, 30 }, { 3, 2, 142, 24 } },
        { 16, 10, 200, 60, insets, { 0, 50, 200, 10 }, { 3, 2, 192, 44 } },
        { 4, 10, 200, 60, insets, { 0, 0, 200, 10 }, { 3, 12, 192, 44 } },
        { 0, 10, 200, 60, insets, { 0, 0, 200, 10 }, { 3, 12, 192, 44 } }, // any other value: above
        { 8, 10, 200, 60, none, { 0, 0, 200, 10 }, { 0, 10, 200, 50 } },
        // A label bigger than the component takes all of it; the control area goes negative.
        { 1, 300, 200, 30, insets, { 0, 0, 200, 30 }, { 203, 2, -8, 24 } },
        { 16, 100, 200, 60, insets, { 0, 0, 200, 60 }, { 3, 2, 192, -6 } },
    };

    for (const auto& c : cases)
    {
        AreaProbe control ("Gain", c.labelSize, c.position, c.insets);
        control.setSize (c.width, c.height);
        EXPECT_EQ (control.getLabel().getBounds(), c.label) << "position " << c.position << ", label " << c.labelSize;
        EXPECT_EQ (control.lastArea, c.control) << "position " << c.position << ", label " << c.labelSize;
    }
}

TEST (ParameterControlAbstract, LabelAndSliderFollowTheSkin)
{
    juce::SharedResourcePointer<SkinDb::SkinStoreInternal> store;
    const auto red = juce::Colour (0xffff0000), blue = juce::Colour (0xff0000ff), green = juce::Colour (0xff00ff00);

    QuantizedAudioProcessorParameter parameter ("Quality", { "Off", "Low", "High" }, 1);
    ParameterSlider control ("Gain", &parameter, 60);
    control.setSize (300, 30);

    EXPECT_EQ (control.getLabel().getText(), "Gain");
    EXPECT_EQ (control.getLabel().findColour (juce::Label::textColourId),
               store->getColour (SkinColourIds::FlatDesign_Text, {}, false));

    store->setColour (SkinColourIds::FlatDesign_Text, red);
    store->setColour (SkinColourIds::FlatDesign_Slider, blue);
    store->setColour (SkinColourIds::FlatDesign_Slider_Indicator, green);
    ASSERT_TRUE (PelmoraTest::deliverPendingMessages()); // the store's change messages

    EXPECT_EQ (control.getLabel().findColour (juce::Label::textColourId), red);
    EXPECT_EQ (control.getSlider().findColour (juce::Slider::thumbColourId), blue);
    EXPECT_EQ (control.getSlider().findColour (juce::Slider::trackColourId), green);

    // What the user sees: red caption text in the label column, the blue thumb in the middle
    // of the slider (the parameter stands at 0.5), nothing red beyond the label.
    const auto image = control.createComponentSnapshot (control.getLocalBounds(), true, 1.0f);
    const auto isRed = [] (int, int, juce::Colour c) { return c.getRed() > 180 && c.getGreen() < 80 && c.getBlue() < 80; };
    const auto isBlue = [] (int, int, juce::Colour c) { return c.getBlue() > 180 && c.getRed() < 80 && c.getGreen() < 80; };
    EXPECT_GT (PelmoraTest::countPixels (image, { 0, 0, 60, 30 }, isRed), 10);
    EXPECT_EQ (PelmoraTest::countPixels (image, { 60, 0, 240, 30 }, isRed), 0);

    const auto slider = control.getSlider().getBounds();
    const int thumbX = slider.getX() + juce::roundToInt (control.getSlider().getPositionOfValue (0.5));
    EXPECT_GT (PelmoraTest::countPixels (image, { thumbX - 4, 0, 9, 30 }, isBlue), 10);
    EXPECT_EQ (PelmoraTest::countPixels (image, { slider.getX(), 0, 10, 30 }, isBlue), 0);


    // The value box shows the step name of the parameter's value.
    juce::Label* valueBox = nullptr;
    for (auto* child : control.getSlider().getChildren())
        if (auto* l = dynamic_cast<juce::Label*> (child))
            valueBox = l;

    ASSERT_NE (valueBox, nullptr);
    EXPECT_EQ (valueBox->getText(), "Low");
}

//==============================================================================
TEST (ParameterSlider, DragsSetTheBoundParameterOnce)
{
    ParameterProcessor processor;
    HostRecorder host;
    processor.addListener (&host);

    const auto third = 2.0f / 3.0f;

    struct Case
    {
        const char* name;
        int parameterIndex;                // -1: no parameter
        std::vector<double> drag;          // slider values: mouse-down, drags..., mouse-up at the last
        std::vector<std::pair<int, float>> changes;
        double sliderAfter;
    };

    const Case cases[] = {
        // Within one integer nothing happens; crossing to 5 sets 5 (0.5 of 0..10).
        { "int", 0, { 3.2, 3.8, 5.5, 5.6 }, { { 0, 0.5f } }, 5.6 },
        // 73 snaps to 70; the slider jumps to the snapped proportion.
        { "float", 1, { 0.5, 0.73 }, { { 1, 0.7f } }, 0.7 },
        { "choice", 2, { 1.6, 2.2 }, { { 2, third } }, 2.2 },
        // Any other parameter takes the slider's value as it is.
        { "plain", 3, { 0.25, 0.8 }, {}, -1.0 },
        { "none", -1, { 0.25, 0.8 }, {}, -1.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        host.changes.clear();
        host.events.clear();

        auto* parameter = c.parameterIndex >= 0 ? processor.getParameters()[c.parameterIndex] : nullptr;
        ParameterSlider control (c.name, parameter, 50);
        control.setSize (400, 30);
        auto& slider = control.getSlider();

        const auto at = [&] (double v) { return juce::Point<float> (slider.getPositionOfValue (v), 15.0f); };

        slider.mouseDown (mouseEvent (slider, at (c.drag.front()), leftButton));
        for (size_t i = 1; i < c.drag.size(); ++i)
            slider.mouseDrag (mouseEvent (slider, at (c.drag[i]), leftButton));
        slider.mouseUp (mouseEvent (slider, at (c.drag.back()), {}));

        if (c.parameterIndex == 3)
        {
            // The quantized parameter holds the slider's own value.
            ASSERT_FALSE (host.changes.empty());
            EXPECT_EQ (host.changes.back().second, (float) slider.getValue());
            EXPECT_EQ (parameter->getValue(), (float) slider.getValue());
            EXPECT_NEAR (slider.getValue(), 0.8, 0.01);
        }
        else
        {
            ASSERT_EQ (host.changes.size(), c.changes.size());
            for (size_t i = 0; i < c.changes.size(); ++i)
            {
                EXPECT_EQ (host.changes[i].first, c.changes[i].first);
                EXPECT_NEAR (host.changes[i].second, c.changes[i].second, 1e-6);
            }
        }

        if (c.sliderAfter >= 0.0)
        {
            EXPECT_NEAR (slider.getValue(), c.sliderAfter, c.parameterIndex == 1 ? 1e-6 : 0.02);
        }

        // One gesture per drag, on the bound parameter only.
        if (parameter != nullptr)
            EXPECT_EQ (host.events, (std::vector<std::string> { "begin " + std::to_string (c.parameterIndex),
                                                               "end " + std::to_string (c.parameterIndex) }));
        else
            EXPECT_TRUE (host.events.empty());
    }

    EXPECT_EQ (processor.intParameter->get(), 5);
    EXPECT_EQ (processor.floatParameter->get(), 70.0f);
    EXPECT_EQ (processor.choiceParameter->getIndex(), 2);

    processor.removeListener (&host);
}

TEST (ParameterSlider, StartsAtTheParameterAndShowsItsTexts)
{
    ParameterProcessor processor;

    ParameterSlider count ("Count", processor.intParameter);
    EXPECT_EQ (count.getSlider().getMinimum(), 0.0);
    EXPECT_EQ (count.getSlider().getMaximum(), 10.0);
    EXPECT_EQ (count.getSlider().getValue(), 3.0);
    EXPECT_EQ (count.getSlider().getTextFromValue (7.4), "7");

    ParameterSlider amount ("Amount", processor.floatParameter);
    EXPECT_EQ (amount.getSlider().getMaximum(), 1.0);
    EXPECT_EQ (amount.getSlider().getValue(), 0.5);
    EXPECT_EQ (amount.getSlider().getTextFromValue (0.3), static_cast<juce::AudioProcessorParameter*> (processor.floatParameter)->getText (0.3f, 1024));

    // A typed exponent too long for the framework's number parser reads as a text that is no number.
    for (auto* text : { "1e9999999999", "-5E+99999999999", "0.5e00000000000000000007777777777" })
        EXPECT_EQ (amount.getSlider().getValueFromText (text), amount.getSlider().getValueFromText ("abc")) << text;

    EXPECT_NEAR (amount.getSlider().getValueFromText ("30"), 0.3, 1e-6);

    ParameterSlider mode ("Mode", processor.choiceParameter);
    EXPECT_EQ (mode.getSlider().getMaximum(), 3.0);
    EXPECT_EQ (mode.getSlider().getValue(), 1.0);
    EXPECT_EQ (mode.getSlider().getTextFromValue (2.0), "C");
    EXPECT_EQ (mode.getSlider().getValueFromText ("D"), 3.0);

    ParameterSlider quality ("Quality", processor.quantizedParameter);
    EXPECT_EQ (quality.getSlider().getTextFromValue (0.5), "Low");
    EXPECT_EQ (quality.getSlider().getValueFromText ("Hi"), 1.0);

    // Typing into the value box of the choice slider sets the parameter like a drag.
    mode.getSlider().setValue (mode.getSlider().getValueFromText ("D"), juce::sendNotificationSync);
    EXPECT_EQ (processor.choiceParameter->getIndex(), 3);

    // The host moves the quantized parameter: the slider follows after the change message.
    processor.quantizedParameter->setValueNotifyingHost (1.0f);
    EXPECT_TRUE (PelmoraTest::runMessageLoopUntil ([&] { return quality.getSlider().getValue() == 1.0; }));

    // A deleted slider is no longer told (a use after free shows under the address sanitizer).
    auto follower = std::make_unique<ParameterSlider> ("Quality", processor.quantizedParameter);
    follower.reset();
    processor.quantizedParameter->setValueNotifyingHost (0.0f);
    EXPECT_TRUE (PelmoraTest::runMessageLoopUntil ([&] { return quality.getSlider().getValue() == 0.0; }));

    // Without a parameter the slider runs over 0..1 and shows plain numbers.
    ParameterSlider unbound ("None", nullptr);
    EXPECT_EQ (unbound.getSlider().getMaximum(), 1.0);
    EXPECT_EQ (unbound.getSlider().getTextFromValue (0.5), "0.5");
}
