#include <gtest/gtest.h>

#include "gui/NonModalInputBox.h"
#include "support/Display.h"
#include "support/MessageLoop.h"
#include "support/RenderProbe.h"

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
    EXPECT_TRUE (runMessageLoopUntil ([&] { return targetPtr->results.size() == 1; }));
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

    ASSERT_TRUE (runMessageLoopUntil ([&] { return target.results.size() == 2; }));
    EXPECT_EQ (target.results, juce::Array<int> ({ 1, -1 }));
}

TEST (NonModalDialogContainer, LabelFormOwnsItsLabelOnTheDesktop)
{
    PELMORA_REQUIRE_DISPLAY();

    juce::Component anchor;
    anchor.setBounds (200, 150, 600, 500);
    anchor.addToDesktop (0);
    Target target;

    juce::Component::SafePointer<juce::Label> first, second;
    {
        NonModalDialogContainer<juce::Label> holder;
        auto* label = new juce::Label ({}, "Please restart your host to apply these changes");
        label->setSize (400, 300);
        first = label;
        holder.showDialog (label, &target, { "Close", 1, 100 }, {}, juce::Colour (0xfff5f5dc), "Restart", &anchor);

        auto* dialog = holder.getDialog();
        ASSERT_NE (dialog, nullptr);
        EXPECT_EQ (dialog->getContent(), label);
        EXPECT_TRUE (dialog->isOnDesktop()) << "the message form always shows on the desktop";
        EXPECT_TRUE (dialog->isAlwaysOnTop());
        EXPECT_EQ (dialog->getBounds().withZeroOrigin(), juce::Rectangle<int> (400, 370));
        EXPECT_EQ (dialog->getBounds().getCentre(), anchor.getScreenBounds().getCentre());

        dialog->buttonClicked (&dialog->getButton1());
        EXPECT_FALSE (dialog->isVisible());
        EXPECT_NE (first.getComponent(), nullptr) << "a pressed button only hides the dialog";
        ASSERT_TRUE (runMessageLoopUntil ([&] { return target.results.size() == 1; }));
        EXPECT_EQ (target.results[0], 1);

        second = new juce::Label ({}, "second");
        second->setSize (200, 100);
        holder.showDialog (second.getComponent(), nullptr, { "Close", 1, 100 }, {}, juce::Colours::grey, {}, &anchor);
        EXPECT_EQ (first.getComponent(), nullptr) << "the next dialog deletes the previous one with its label";
        EXPECT_NE (second.getComponent(), nullptr);
    }
    EXPECT_EQ (second.getComponent(), nullptr) << "the holder deletes its dialog and the label";
}

TEST (NonModalInputBox, ShowsItsEditorFramedOnAShadedPanel)
{
    PELMORA_REQUIRE_DISPLAY();

    Target target;
    target.setBounds (100, 100, 400, 400);
    target.addToDesktop (0);
    NonModalInputBox box;

    auto& container = box.getContainer();
    EXPECT_EQ (container.getBounds(), juce::Rectangle<int> (0, 0, 300, 105));
    EXPECT_EQ (container.getStyle(), ComponentContainer::shadedPanel);
    EXPECT_EQ (container.getTitle(), "New Value:");
    EXPECT_EQ (container.getPanelColour(), juce::Colour (0xffd3d3d3)) << "the unregistered skin id \"test\" falls back";
    EXPECT_EQ (container.getContent(), &box.getEditor());
    EXPECT_EQ (box.getEditor().getBounds(), juce::Rectangle<int> (30, 50, 240, 25));

    box.show ("Enter Preset Name", "new Preset", &target, &target, 1);
    auto* dialog = box.getDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getContent(), &container);
    EXPECT_EQ (container.getBounds(), juce::Rectangle<int> (0, 20, 300, 105));
    EXPECT_EQ (dialog->getBounds().withZeroOrigin(), juce::Rectangle<int> (300, 175));
    EXPECT_EQ (dialog->getButton1().getButtonText(), "Cancel");
    EXPECT_EQ (dialog->getButton1().getBounds(), juce::Rectangle<int> (20, 135, 80, 30));
    EXPECT_EQ (dialog->getButton2().getButtonText(), "Done");
    EXPECT_EQ (dialog->getButton2().getBounds(), juce::Rectangle<int> (200, 135, 80, 30));

    // The shaded panel shows around the editor, inside the 20-pixel panel margin.
    const auto image = PelmoraTest::render (300, 105, [&] (juce::Graphics& g) { container.paintEntireComponent (g, false); });
    EXPECT_EQ (image.getPixelAt (10, 10).getAlpha(), 0);
    EXPECT_GT (image.getPixelAt (25, 60).getAlpha(), 0);

    box.show ("Again", "x", &target, &target, 1);
    EXPECT_EQ (box.getDialog()->getContent(), &container) << "the same container moves into the new dialog";
    EXPECT_EQ (container.getParentComponent(), box.getDialog());
}
