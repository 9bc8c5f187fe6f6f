#include <gtest/gtest.h>

#include "editor/GUIWrapper.h"
#include "editor/ScaleAbleAudioProcessEditorWrapper.h"
#include "editor/TestEditor.h"
#include "support/RepaintRequests.h"

#include <limits>
#include <type_traits>

using namespace PelmoraTest;

namespace
{
using Wrapper = QxLib::ScaleAbleAudioProcessEditorWrapper<TestEditor>;

static_assert (std::is_base_of_v<juce::AudioProcessorEditor, GUIWrapper> && std::is_final_v<GUIWrapper>,
               "the host gets the plug-in's editor through the final wrapper class");

struct ScalingWrapper : EditorSettingsFixture
{
    /** Stores the factor text ("" leaves the key absent). */
    void storeFactor (const juce::String& text)
    {
        if (text.isEmpty())
            settings().removeValue ("ScaleFactor");
        else
            settings().setValue ("ScaleFactor", text);
    }
};

struct ResizeCounter : juce::ComponentListener
{
    void componentMovedOrResized (juce::Component&, bool, bool wasResized) override { resizes += wasResized ? 1 : 0; }
    int resizes = 0;
};
} // namespace

TEST_F (ScalingWrapper, StoredFactorZoomsTheEditorAndBrokenFactorsReadAsOne)
{
    struct Case
    {
        juce::String stored;
        int width, height;
        float applied;
    };

    const auto nan = juce::String (std::numeric_limits<double>::quiet_NaN());
    const Case cases[] = {
        { "", 850, 800, 1.0f },
        { "2.0", 1700, 1600, 2.0f },
        { "0.1", 100, 100, 0.1f },     // 85 x 80 is below the minimum
        { "4.0", 3400, 3200, 4.0f },
        { "0", 850, 800, 1.0f },
        { "-1", 850, 800, 1.0f },
        { nan, 850, 800, 1.0f },
        { "abc", 850, 800, 1.0f },
        { "1e9", 850, 800, 1.0f },
        { "4.5", 850, 800, 1.0f },
    };

    for (const auto& c : cases)
    {
        storeFactor (c.stored);
        EditorTestProcessor processor (properties.get());
        Wrapper wrapper (processor);

        EXPECT_EQ (wrapper.getWidth(), c.width) << c.stored;
        EXPECT_EQ (wrapper.getHeight(), c.height) << c.stored;
        EXPECT_EQ (wrapper.getContainer()->getScaleFactor(), c.applied) << c.stored;
        EXPECT_EQ (wrapper.getContainer()->getBounds(), wrapper.getLocalBounds()) << c.stored;
        EXPECT_TRUE (settings().containsKey ("ScaleFactor")) << c.stored;
        EXPECT_FLOAT_EQ ((float) settings().getDoubleValue ("ScaleFactor", -5.0), c.applied) << c.stored << ": written back";
        EXPECT_FALSE (wrapper.isResizable()) << "a fixed-size editor gives the host no limits";
    }
}

TEST_F (ScalingWrapper, WithoutApplicationPropertiesTheWrapperTakesTheEditorsSize)
{
    EditorTestProcessor processor;
    Wrapper wrapper (processor);

    EXPECT_EQ (wrapper.getBounds(), juce::Rectangle<int> (0, 0, 850, 800));
    EXPECT_EQ (wrapper.getContainer()->getScaleFactor(), 1.0f);
}

TEST_F (ScalingWrapper, RendersTheEditorZoomedOverBlack)
{
    storeFactor ("2");
    EditorTestProcessor processor (properties.get());
    Wrapper wrapper (processor);
    ASSERT_EQ (wrapper.getWidth(), 1700);

    const auto image = wrapper.createComponentSnapshot (wrapper.getLocalBounds());
    const auto red = juce::Colours::red;

    for (int x : { 0, 850, 1699 })
    {
        EXPECT_EQ (image.getPixelAt (x, 60), red) << x;
        EXPECT_EQ (image.getPixelAt (x, 61), red) << x;
        EXPECT_EQ (image.getPixelAt (x, 59).getARGB(), 0xFF000000u) << x;
        EXPECT_EQ (image.getPixelAt (x, 62).getARGB(), 0xFF000000u) << x;
    }

    EXPECT_EQ (image.getPixelAt (1600, 1500).getARGB(), 0xFF000000u) << "nothing of the editor covers it";
    EXPECT_EQ (image.getPixelAt (5, 5).getARGB(), 0xFF000000u);
}

TEST_F (ScalingWrapper, FollowsAnEditorThatResizesItselfWithoutASecondResize)
{
    storeFactor ("2");
    EditorTestProcessor processor (properties.get());
    Wrapper wrapper (processor);
    ResizeCounter counter;
    wrapper.addComponentListener (&counter);

    wrapper.getEditor()->setSize (500, 400);

    EXPECT_EQ (wrapper.getWidth(), 1000);
    EXPECT_EQ (wrapper.getHeight(), 800);
    EXPECT_EQ (wrapper.getEditor()->getBounds(), juce::Rectangle<int> (0, 0, 500, 400));
    EXPECT_EQ (counter.resizes, 1);

    // The host's content scale is not the zoom.
    wrapper.setScaleFactor (1.5f);
    EXPECT_FLOAT_EQ ((float) settings().getDoubleValue ("ScaleFactor", -5.0), 2.0f);
    wrapper.removeComponentListener (&counter);
}

TEST_F (ScalingWrapper, EditorLimitsReachTheHostZoomed)
{
    storeFactor ("2");
    EditorTestProcessor processor (properties.get());
    processor.editorHasLimits = true;
    processor.editorLimits.setSizeLimits (400, 300, 1000, 900);
    Wrapper wrapper (processor);

    auto* host = wrapper.getConstrainer();
    ASSERT_NE (host, nullptr);
    EXPECT_TRUE (wrapper.isResizable());
    EXPECT_EQ (host->getMinimumWidth(), 800);
    EXPECT_EQ (host->getMinimumHeight(), 600);
    EXPECT_EQ (host->getMaximumWidth(), 2000);
    EXPECT_EQ (host->getMaximumHeight(), 1800);

    // Limits without a maximum stay without one at any zoom.
    processor.editorLimits.setSizeLimits (400, 300, 0x3fffffff, 0x3fffffff);
    wrapper.updateHostConstrainer();
    EXPECT_EQ (host->getMaximumWidth(), 0x3fffffff);
    EXPECT_EQ (host->getMaximumHeight(), 0x3fffffff);
    EXPECT_EQ (host->getMinimumWidth(), 800);
}

TEST_F (ScalingWrapper, ParameterIndexComesFromTheNearestAssociatedParent)
{
    EditorTestProcessor processor;
    Wrapper wrapper (processor);
    auto& editor = *wrapper.getEditor();

    EXPECT_EQ (wrapper.getControlParameterIndex (editor.button), -1);
    EXPECT_EQ (wrapper.getControlParameterIndex (editor.field), -1);
    EXPECT_EQ (wrapper.getControlParameterIndex (editor), -1);
    EXPECT_EQ (wrapper.getControlParameterIndex (editor.control), 7);
    EXPECT_EQ (wrapper.getControlParameterIndex (editor.control.knob), 7);
}

TEST_F (ScalingWrapper, RepaintsOnASkinChangeAndIgnoresOtherBroadcasters)
{
    // Counted as requests to repaint the wrapper, whatever other windows or a busy machine do to
    // its painting.
    EditorTestProcessor processor;
    Wrapper wrapper (processor);
    wrapper.setVisible (true);
    RepaintRequests requests (wrapper);

    juce::ChangeBroadcaster other;
    other.addChangeListener (&wrapper);
    other.sendSynchronousChangeMessage();
    EXPECT_EQ (requests.total(), 0) << "another broadcaster's message repaints nothing";
    other.removeChangeListener (&wrapper);

    juce::SharedResourcePointer<QxLib::SkinDb::SkinStoreInternal> store;
    store->sendSynchronousChangeMessage();
    EXPECT_EQ (requests.whole(), 1) << "the skin's change repaints the whole wrapper";
}
