#include <gtest/gtest.h>

#include "gui/NonModalInputBox.h"
#include "support/Display.h"
#include "support/MessageLoop.h"

using namespace QxLib;
using namespace PelmoraTest;

namespace
{
struct Target : juce::Component
{
    void handleCommandMessage (int id) override { results.add (id); }
    juce::Array<int> results;
};

using Dialog = QXDialogContentComponent<juce::Component>;
} // namespace

TEST (QXDialogContentComponent, PlacesContentAndButtons)
{
    struct Case
    {
        const char* title;
        ButtonDefinition one, two;
        juce::Rectangle<int> dialog, button1, button2;
    };
    const Case cases[] = {
        { "Title", { "OK", 1, 100 }, {}, { 0, 0, 400, 370 }, { 150, 330, 100, 30 }, {} },
        { "Title", { "Cancel", -1, 80 }, { "Done", 1, 80 }, { 0, 0, 400, 370 }, { 70, 330, 80, 30 }, { 250, 330, 80, 30 } },
        { "", {}, {}, { 0, 0, 400, 300 }, {}, {} },
    };

    for (const auto& c : cases)
    {
        juce::Component content;
        content.setSize (400, 300);
        Dialog dialog (&content, false, nullptr, c.one, c.two, false, true, juce::Colours::lightgrey, c.title);

        EXPECT_EQ (dialog.getBounds(), c.dialog) << c.title;
        EXPECT_EQ (content.getY(), juce::String (c.title).isEmpty() ? 0 : 20);
        if (c.one.used)
            EXPECT_EQ (dialog.getButton1().getBounds(), c.button1);
        if (c.two.used)
            EXPECT_EQ (dialog.getButton2().getBounds(), c.button2);
    }
}

TEST (QXDialogContentComponent, PostsTheResultAndHidesOnlyWhileTheTargetLives)
{
    juce::Component content;
    content.setSize (100, 50);
    auto target = std::make_unique<Target>();
    auto* targetPtr = target.get();
    Dialog dialog (&content, false, target.get(), { "Cancel", -1, 80 }, { "Done", 7, 80 }, false, true, juce::Colours::grey, {});
    dialog.setVisible (true);

    dialog.buttonClicked (&dialog.getButton1());
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_TRUE (runMessageLoopUntil ([&] { return targetPtr->results.size() == 1; }, 1000));
    EXPECT_EQ (targetPtr->results[0], -1);

    target.reset();
    dialog.setVisible (true);
    dialog.buttonClicked (&dialog.getButton2()); // a deleted target receives nothing
    EXPECT_FALSE (dialog.isVisible());
}

TEST (NonModalDialogContainer, KeepsADialogInsideTheArea)
{
    const juce::Rectangle<int> area (0, 0, 1000, 800);
    using Holder = NonModalDialogContainer<juce::Component>;
    EXPECT_EQ (Holder::keepInside ({ 950, 10, 100, 50 }, area), juce::Rectangle<int> (900, 10, 100, 50));
    EXPECT_EQ (Holder::keepInside ({ -20, 790, 100, 50 }, area), juce::Rectangle<int> (0, 750, 100, 50));
    EXPECT_EQ (Holder::keepInside ({ 10, 10, 1200, 50 }, area), juce::Rectangle<int> (-200, 10, 1200, 50))
        << "a dialog wider than the area ends at its right edge";
}

TEST (NonModalInputBox, ReturnPostsTheResultIdAndEscapeCancels)
{
    PELMORA_REQUIRE_DISPLAY();

    Target target;
    target.setBounds (100, 100, 200, 200);
    target.addToDesktop (0);
    NonModalInputBox box;
    {
        NonModalDialogContainer<juce::Component> holder;
        juce::Component first;
        first.setSize (10, 10);
        holder.showDialog (&first, false, &target, {}, {}, juce::Colours::grey, {}, &target, false);
        juce::Component::SafePointer<juce::Component> firstDialog (holder.getDialog());
        holder.showDialog (&first, false, &target, {}, {}, juce::Colours::grey, {}, &target, false);
        EXPECT_EQ (firstDialog.getComponent(), nullptr) << "a second dialog deletes the first";
    }

    box.show ("Enter Preset Name", "new Preset", &target, &target, 1);
    ASSERT_NE (box.getDialog(), nullptr);
    EXPECT_EQ (box.getEditor().getText(), "new Preset");
    EXPECT_EQ (box.getEditor().getHighlightedText(), "new Preset");
    EXPECT_TRUE (box.getDialog()->isOnDesktop());
    EXPECT_TRUE (box.getDialog()->isAlwaysOnTop());
    EXPECT_EQ (box.getDialog()->getBounds().getCentre(), target.getScreenBounds().getCentre());

    box.getEditor().setText ("Night");
    box.textEditorReturnKeyPressed (box.getEditor());
    EXPECT_FALSE (box.getDialog()->isVisible());
    box.show ("Enter Preset Name", "x", &target, &target, 1);
    box.textEditorEscapeKeyPressed (box.getEditor());

    ASSERT_TRUE (runMessageLoopUntil ([&] { return target.results.size() == 2; }, 1000));
    EXPECT_EQ (target.results, juce::Array<int> ({ 1, -1 }));
}
