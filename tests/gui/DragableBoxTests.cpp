// Draggable box: label colours and the lozenge offscreen; drags driven through a window's peer
// (real mouse events under Xvfb) inside a drag-and-drop container with a target: the 5-pixel
// threshold, one drag per press, right button, disabled boxes and parents, no container, the drag
// image and the change messages.
#include <gtest/gtest.h>

#include "gui/DragableBox.h"
#include "support/Display.h"
#include "support/MessageLoop.h"
#include "support/RenderProbe.h"

#include <vector>

using namespace QxLib;
using namespace PelmoraTest;

namespace
{
struct DropTarget : juce::Component, juce::DragAndDropTarget
{
    bool isInterestedInDragSource (const SourceDetails&) override { return true; }
    void itemDropped (const SourceDetails& details) override { dropped.add (details.description.toString()); }

    juce::StringArray dropped;
};

/** A window holding a box at (20, 20, 100, 40), a parent panel and a drop target. */
struct DragHost : juce::Component, juce::DragAndDropContainer
{
    DragHost()
    {
        addAndMakeVisible (panel);
        panel.setBounds (0, 0, 200, 200);
        panel.addAndMakeVisible (box);
        box.setBounds (20, 20, 100, 40);
        addAndMakeVisible (target);
        target.setBounds (220, 20, 150, 150);
        setBounds (100, 100, 400, 220);
        addToDesktop (0);
        setVisible (true);
    }

    ~DragHost() override { removeFromDesktop(); }

    void dragOperationStarted (const juce::DragAndDropTarget::SourceDetails& details) override
    {
        started.add (details.description.toString());
        image = getCurrentDragImage();
    }

    juce::Image getCurrentDragImage()
    {
        for (auto* child : getChildren())
            if (child != &panel && child != &target)
                return child->createComponentSnapshot (child->getLocalBounds());
        return {};
    }

    juce::Component panel;
    DragableBox box { "error", "Nothing", juce::Colour (0xffd3d3d3) };
    DropTarget target;
    juce::StringArray started;
    juce::Image image;
};

/** Sends mouse events to a window through its peer, as the windowing system would. */
struct Mouse
{
    explicit Mouse (juce::Component& window) : peer (window.getPeer()) {}

    void event (juce::Point<float> position, juce::ModifierKeys buttons)
    {
        time += 10;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, buttons,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
    }

    void press (juce::Point<float> p, juce::ModifierKeys b = juce::ModifierKeys::leftButtonModifier) { event (p, b); held = b; }
    void moveTo (juce::Point<float> p) { event (p, held); }
    void release (juce::Point<float> p) { event (p, {}); held = {}; }

    juce::ComponentPeer* peer;
    juce::ModifierKeys held;
    juce::int64 time = juce::Time::currentTimeMillis();
};

struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};
} // namespace

TEST (DragableBox, LabelShowsTheTextInAContrastingColour)
{
    struct Case
    {
        juce::uint32 colour;
        juce::uint32 text;
    };

    for (const auto c : { Case { 0xffd3d3d3, 0xff000000 }, Case { 0xff202060, 0xffffffff } })
    {
        DragableBox box ("error", "Nothing", juce::Colour (c.colour));
        box.setSize (100, 30);
        auto& label = box.getLabel();
        EXPECT_EQ (label.getText(), "error");
        EXPECT_EQ (label.getName(), "error");
        EXPECT_EQ (label.getBounds(), box.getLocalBounds());
        bool self = true, children = true;
        label.getInterceptsMouseClicks (self, children);
        EXPECT_FALSE (self || children) << "clicks go to the box";
        EXPECT_EQ (label.findColour (juce::Label::textColourId), juce::Colour (c.text));
        EXPECT_EQ (label.findColour (juce::Label::backgroundColourId), juce::Colour (c.colour));

        const auto image = box.createComponentSnapshot (box.getLocalBounds());
        EXPECT_EQ (image.getPixelAt (95, 15), juce::Colour (c.colour)) << "the label fills the box";
        const auto textPixels = countPixels (image, image.getBounds(), [&] (int, int, juce::Colour p) { return nearlyEqual (p, juce::Colour (c.text), 40); });
        EXPECT_GT (textPixels, 5) << "the text is drawn";
    }
}

TEST (DragableBox, LozengeOnlyWhenAsked)
{
    DragableBox box ("error", "Nothing", juce::Colour (0xff4060a0));
    box.setSize (100, 30);

    const auto plain = render (100, 30, [&] (juce::Graphics& g) { box.paint (g); });
    EXPECT_EQ (paintedBounds (plain), juce::Rectangle<int>()) << "nothing of its own without the lozenge";

    box.setDrawLozenge (true);
    EXPECT_EQ (box.getLabel().findColour (juce::Label::backgroundColourId), juce::Colours::transparentBlack);
    const auto lozenge = render (100, 30, [&] (juce::Graphics& g) { box.paint (g); });
    EXPECT_FALSE (paintedBounds (lozenge).isEmpty());
    EXPECT_LT (lozenge.getPixelAt (0, 0).getAlpha(), 128) << "rounded corner";
    const auto middle = lozenge.getPixelAt (50, 15);
    EXPECT_EQ (middle.getAlpha(), 255);
    EXPECT_GT (middle.getBlue(), middle.getRed()) << "in the box colour";

    // The whole box: the lozenge shows through the transparent label.
    const auto whole = box.createComponentSnapshot (box.getLocalBounds());
    EXPECT_TRUE (nearlyEqual (whole.getPixelAt (95, 15), lozenge.getPixelAt (95, 15), 1));
}

TEST (DragableBox, DragsStartPastFivePixelsOncePerPress)
{
    PELMORA_REQUIRE_DISPLAY();

    struct Case
    {
        const char* name;
        std::vector<juce::Point<float>> moves; // after a press at (50, 40) in the window
        bool rightButton = false;
        bool boxDisabled = false;
        bool parentDisabled = false;
        bool draggable = true;
        int drags;
    };

    const Case cases[] = {
        { "4 pixels", { { 54, 40 } }, false, false, false, true, 0 },
        { "5 pixels", { { 53, 44 } }, false, false, false, true, 1 },
        { "further movement in the same press", { { 55, 40 }, { 80, 60 }, { 120, 90 } }, false, false, false, true, 1 },
        { "right button", { { 60, 40 }, { 80, 40 } }, true, false, false, true, 0 },
        { "disabled box", { { 60, 40 } }, false, true, false, true, 0 },
        { "disabled parent", { { 60, 40 } }, false, false, true, true, 0 },
        { "not draggable", { { 60, 40 } }, false, false, false, false, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DragHost host;
        host.box.setEnabled (! c.boxDisabled);
        host.panel.setEnabled (! c.parentDisabled);
        host.box.setDraggable (c.draggable);
        Mouse mouse (host);
        ASSERT_NE (mouse.peer, nullptr);

        mouse.press ({ 50, 40 }, c.rightButton ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier);
        for (auto p : c.moves)
            mouse.moveTo (p);

        EXPECT_EQ (host.started.size(), c.drags);
        EXPECT_EQ (host.isDragAndDropActive(), c.drags > 0);
        EXPECT_EQ (host.box.hasDragStarted(), c.drags > 0);
        mouse.release (c.moves.back());
        ASSERT_TRUE (deliverPendingMessages());
    }
}

TEST (DragableBox, DropsItsDescriptionWithATranslucentSnapshot)
{
    PELMORA_REQUIRE_DISPLAY();

    DragHost host;
    Mouse mouse (host);
    mouse.press ({ 30, 30 });
    mouse.moveTo ({ 40, 30 });
    ASSERT_EQ (host.started, juce::StringArray ("Nothing"));

    // The drag image: the box at 60 % of its alpha, as big as the box.
    ASSERT_TRUE (host.image.isValid());
    EXPECT_EQ (host.image.getBounds().getWidth(), 100);
    EXPECT_EQ (host.image.getBounds().getHeight(), 40);
    EXPECT_NEAR (host.image.getPixelAt (95, 20).getAlpha(), 153, 2);

    for (int x = 60; x <= 300; x += 20)
        mouse.moveTo ({ (float) x, 60 });
    mouse.release ({ 300, 60 });
    ASSERT_TRUE (runMessageLoopUntil ([&] { return host.target.dropped.size() == 1; }));
    EXPECT_EQ (host.target.dropped[0], "Nothing");

    // The next press starts afresh.
    mouse.press ({ 30, 30 });
    EXPECT_FALSE (host.box.hasDragStarted());
    mouse.release ({ 30, 30 });
}

TEST (DragableBox, WithoutAContainerTheDragIsMarkedButNothingIsDragged)
{
    PELMORA_REQUIRE_DISPLAY();

    juce::Component window;
    DragableBox box ("error", "Nothing", juce::Colour (0xffd3d3d3));
    window.addAndMakeVisible (box);
    box.setBounds (0, 0, 100, 40);
    window.setBounds (100, 100, 200, 100);
    window.addToDesktop (0);
    window.setVisible (true);

    Mouse mouse (window);
    mouse.press ({ 10, 10 });
    mouse.moveTo ({ 30, 10 });
    EXPECT_TRUE (box.hasDragStarted());
    EXPECT_EQ (juce::DragAndDropContainer::findParentDragContainerFor (&box), nullptr);
    mouse.release ({ 30, 10 });
    window.removeFromDesktop();
}

TEST (DragableBox, EveryPressAndDragSendsAChangeMessage)
{
    PELMORA_REQUIRE_DISPLAY();

    for (const bool rightButton : { false, true })
    {
        SCOPED_TRACE (rightButton ? "right button" : "left button");
        DragHost host;
        ChangeCounter counter;
        host.box.addChangeListener (&counter);
        Mouse mouse (host);

        mouse.press ({ 50, 40 }, rightButton ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier);
        ASSERT_TRUE (runMessageLoopUntil ([&] { return counter.count == 1; })) << "the press";
        mouse.moveTo ({ 52, 40 });
        ASSERT_TRUE (runMessageLoopUntil ([&] { return counter.count == 2; })) << "a small movement";
        mouse.moveTo ({ 70, 40 });
        ASSERT_TRUE (runMessageLoopUntil ([&] { return counter.count == 3; })) << "the drag";
        EXPECT_EQ (host.started.size(), rightButton ? 0 : 1);

        host.box.setDraggable (false);
        mouse.moveTo ({ 90, 40 });
        ASSERT_TRUE (deliverPendingMessages());
        EXPECT_EQ (counter.count, 3) << "no message from drags while not draggable";

        mouse.release ({ 90, 40 });
        host.box.removeChangeListener (&counter);
    }
}
