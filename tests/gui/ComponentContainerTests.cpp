#include <gtest/gtest.h>

#include "gui/ComponentContainer.h"
#include "gui/LabColour.h"
#include "support/RenderProbe.h"

using namespace QxLib;
using namespace PelmoraTest;

namespace
{
const juce::Identifier unregisteredColour ("Container_Test_Colour");

SkinColourReference panelColour (juce::Colour colour) { return { unregisteredColour, colour }; }

/** A container around a fresh content component, owned by the container. */
std::unique_ptr<ComponentContainer> frame (juce::BorderSize<int> contentInsets, juce::BorderSize<int> panelInsets,
                                           int style, const juce::String& title, float titleHeight,
                                           juce::Colour colour = juce::Colour (0xff4070a0), double aspectRatio = 1.0)
{
    return std::make_unique<ComponentContainer> (new juce::Component(), aspectRatio, contentInsets, panelInsets, style,
                                                 panelColour (colour), 20.0f, title, titleHeight,
                                                 juce::Justification::centred);
}

juce::Image snapshot (juce::Component& c)
{
    return render (c.getWidth(), c.getHeight(), [&c] (juce::Graphics& g) { c.paintEntireComponent (g, false); });
}
} // namespace

TEST (ComponentContainer, PlacesItsContentInsideInsetsAndTitleRow)
{
    struct Case
    {
        const char* what;
        int contentInset, panelInset;
        const char* title;
        float titleHeight;
        bool keepAspectRatio;
        double aspectRatio;
        juce::Rectangle<int> bounds, content;
    };

    const Case cases[] = {
        { "input box frame", 10, 20, "New Value:", 20.0f, false, 1.0, { 0, 0, 300, 105 }, { 30, 50, 240, 25 } },
        { "fractional title height is truncated", 10, 20, "T", 20.9f, false, 1.0, { 0, 0, 300, 105 }, { 30, 50, 240, 25 } },
        { "empty title, no title row", 1, 3, "", 0.0f, false, 1.0, { 0, 0, 200, 100 }, { 4, 4, 192, 92 } },
        { "aspect 2:1 centred in a square", 0, 0, "", 0.0f, true, 2.0, { 0, 0, 200, 200 }, { 0, 50, 200, 100 } },
        { "aspect mode reserves no title row", 5, 5, "Title", 20.0f, true, 2.0, { 0, 0, 200, 200 }, { 10, 60, 180, 80 } },
        { "aspect 0 means 1:1", 0, 0, "", 0.0f, true, 0.0, { 0, 0, 300, 100 }, { 100, 0, 100, 100 } },
        { "aspect mode with zero height counts r as 1", 0, 0, "", 0.0f, true, 2.0, { 0, 0, 100, 0 }, { 0, -25, 100, 50 } },
    };

    for (const auto& c : cases)
    {
        auto container = frame (juce::BorderSize<int> (c.contentInset), juce::BorderSize<int> (c.panelInset),
                                ComponentContainer::shadedPanel, c.title, c.titleHeight, juce::Colours::grey, c.aspectRatio);
        container->setKeepAspectRatio (c.keepAspectRatio);
        container->setBounds (c.bounds);

        auto* content = container->getContentComponent();
        ASSERT_NE (content, nullptr);
        EXPECT_TRUE (content->isVisible()) << c.what;
        EXPECT_EQ (content->getParentComponent(), container.get()) << c.what;
        EXPECT_EQ (content->getBounds(), c.content) << c.what;
    }
}

TEST (ComponentContainer, DefaultSizeFitsA240By25ContentAreaAndKeepsThePosition)
{
    auto container = frame (juce::BorderSize<int> (10), juce::BorderSize<int> (20), ComponentContainer::shadedPanel,
                            "New Value:", 20.0f);
    container->setTopLeftPosition (7, 9);
    container->setDefaultSize();
    EXPECT_EQ (container->getBounds(), juce::Rectangle<int> (7, 9, 300, 105));
    EXPECT_EQ (container->getContentComponent()->getBounds(), juce::Rectangle<int> (30, 50, 240, 25));

    auto uneven = frame ({ 1, 2, 3, 4 }, { 5, 6, 7, 8 }, ComponentContainer::gradientPanel, {}, 12.5f);
    uneven->setDefaultSize();
    EXPECT_EQ (uneven->getBounds(), juce::Rectangle<int> (0, 0, 240 + 2 + 4 + 6 + 8, 25 + 12 + 1 + 3 + 5 + 7));
}

TEST (ComponentContainer, DeletesOnlyContentItOwnsAndThatStillExists)
{
    juce::Component::SafePointer<juce::Component> owned;
    {
        auto container = frame ({}, {}, ComponentContainer::gradientPanel, {}, 0.0f);
        owned = container->getContentComponent();
    }
    EXPECT_EQ (owned.getComponent(), nullptr) << "owned content dies with the container";

    juce::Component kept;
    {
        ComponentContainer container (&kept, 1.0, {}, {}, ComponentContainer::gradientPanel, panelColour ({}), 0.0f, {},
                                      0.0f, 0);
        container.setOwnsContent (false);
    }
    EXPECT_EQ (kept.getParentComponent(), nullptr) << "content that is not owned survives, unparented";

    auto* label = new juce::Label();
    ComponentContainerTemplateOwned<juce::Label> container (label, 1.0, {}, {}, panelColour ({}), 0.0f, {}, 0.0f, 0);
    EXPECT_EQ (container.getContent(), label);
    delete label; // deleted by someone else first: the container must not delete it again
    EXPECT_EQ (container.getContent(), nullptr);
    EXPECT_EQ (container.getContentComponent(), nullptr);
    container.setSize (50, 50); // and lays out nothing
}

TEST (ComponentContainer, TemplateFixesTheStyleByContentType)
{
    ComponentContainerTemplateOwned<juce::TextEditor> text (new juce::TextEditor(), 1.0, {}, {}, panelColour ({}), 20.0f,
                                                           {}, 0.0f, 0);
    ComponentContainerTemplateOwned<juce::Label> label (new juce::Label(), 1.0, {}, {}, panelColour ({}), 20.0f, {}, 0.0f, 0);
    EXPECT_EQ (text.getStyle(), ComponentContainer::shadedPanel);
    EXPECT_EQ (label.getStyle(), ComponentContainer::gradientPanel);
}

TEST (ComponentContainer, PanelsStayInsideThePanelRectangleInThePanelColour)
{
    const juce::Colour k (0xff4070a0);
    const juce::Rectangle<int> p (10, 10, 180, 80);

    for (int style : { ComponentContainer::shadedPanel, ComponentContainer::shadedPanelLightBottom,
                       ComponentContainer::gradientPanel, ComponentContainer::sunkenFrame })
    {
        auto container = frame ({}, juce::BorderSize<int> (10), style, {}, 0.0f, k);
        container->setSize (200, 100);
        const auto image = snapshot (*container);

        const auto painted = paintedBounds (image);
        EXPECT_FALSE (painted.isEmpty()) << style;
        EXPECT_TRUE (p.contains (painted)) << style << ": painted " << painted.toString();
        EXPECT_TRUE (nearlyEqual (image.getPixelAt (100, 50), k, 2))
            << style << ": centre " << image.getPixelAt (100, 50).toDisplayString (true);
    }
}

TEST (ComponentContainer, LightBottomStyleBrightensTheBottomRim)
{
    const juce::Colour k (0xff4070a0);
    auto bottomRim = [&k] (int style)
    {
        auto container = frame ({}, juce::BorderSize<int> (10), style, {}, 0.0f, k);
        container->setSize (200, 100);
        return snapshot (*container).getPixelAt (100, 88).getPerceivedBrightness();
    };

    EXPECT_GT (bottomRim (ComponentContainer::shadedPanelLightBottom), k.getPerceivedBrightness());
    EXPECT_LT (bottomRim (ComponentContainer::shadedPanel), k.getPerceivedBrightness());
}

TEST (ComponentContainer, SunkenFrameHasADarkRimAndALightInnerTopLeftEdge)
{
    const juce::Colour k (0xff808080);
    auto container = frame ({}, juce::BorderSize<int> (10), ComponentContainer::sunkenFrame, {}, 0.0f, k);
    container->setSize (200, 100);
    const auto image = snapshot (*container);

    // 2-pixel black bevel, sharp edge inside: the outer line stays clear, the inner one is dark.
    EXPECT_EQ (image.getPixelAt (10, 50).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (100, 10).getAlpha(), 0);
    for (auto rim : { juce::Point<int> (11, 50), juce::Point<int> (100, 11), juce::Point<int> (188, 50), juce::Point<int> (100, 88) })
    {
        const auto c = image.getPixelAt (rim.x, rim.y);
        EXPECT_GT (c.getAlpha(), 0) << rim.toString();
        EXPECT_EQ (c.getPerceivedBrightness(), 0.0f) << rim.toString();
    }

    // 1-pixel bevel inside it: light top and left edge, dark bottom and right edge over the fill.
    const float fill = k.getPerceivedBrightness();
    EXPECT_GT (image.getPixelAt (100, 12).getPerceivedBrightness(), fill);
    EXPECT_GT (image.getPixelAt (12, 50).getPerceivedBrightness(), fill);
    EXPECT_LT (image.getPixelAt (100, 87).getPerceivedBrightness(), fill);
    EXPECT_LT (image.getPixelAt (187, 50).getPerceivedBrightness(), fill);
    EXPECT_TRUE (nearlyEqual (image.getPixelAt (100, 50), k, 1));
}

TEST (ComponentContainer, TitleIsDrawnInTheTitleRowInAContrastingColour)
{
    struct Case
    {
        int style;
        juce::Colour panel, text;
    };
    const Case cases[] = {
        { 7, juce::Colour (0xff202040), juce::Colours::white }, // no panel: only the title
        { ComponentContainer::gradientPanel, juce::Colour (0xffe0e0c0), juce::Colours::black },
    };

    for (const auto& c : cases)
    {
        auto container = frame (juce::BorderSize<int> (10), juce::BorderSize<int> (20), c.style, "Hello", 20.0f, c.panel);
        container->setSize (300, 105);
        const auto image = snapshot (*container);
        const juce::Rectangle<int> titleRow (30, 30, 240, 20);

        const int textPixels = countPixels (image, titleRow, [&c] (int, int, juce::Colour px)
                                            { return px.getAlpha() == 255
                                                  && std::abs (px.getPerceivedBrightness() - c.text.getPerceivedBrightness()) < 0.3f; });
        EXPECT_GT (textPixels, 20) << c.style;

        if (c.style == 7)
        {
            const auto painted = paintedBounds (image);
            EXPECT_TRUE (titleRow.contains (painted)) << painted.toString();
            EXPECT_LE (painted.getHeight(), 15) << "font height 0.7 x title height";
            EXPECT_NEAR (painted.getCentreX(), 150, 3) << "centred";
        }
    }

    auto untitled = frame (juce::BorderSize<int> (10), juce::BorderSize<int> (20), 7, {}, 20.0f);
    untitled->setSize (300, 105);
    EXPECT_TRUE (paintedBounds (snapshot (*untitled)).isEmpty()) << "style 7 without a title paints nothing";
}

TEST (ComponentContainer, PanelFollowsTheSkinColour)
{
    juce::SharedResourcePointer<SkinDb::SkinStoreInternal> store;
    const juce::Identifier id ("Container_Test_Skinned_Colour");
    store->registerColour (id, "ContainerTestGroup", juce::Colour (0xff102030));

    ComponentContainerTemplateOwned<juce::Label> container (new juce::Label(), 1.0, {}, {}, SkinColourReference (id),
                                                            0.0f, {}, 0.0f, 0);
    EXPECT_EQ (container.getPanelColour(), juce::Colour (0xff102030));

    store->setColour (id, juce::Colour (0xff405060));
    store->getReferenceBroadcaster().dispatchPendingMessages();
    EXPECT_EQ (container.getPanelColour(), juce::Colour (0xff405060));
}
