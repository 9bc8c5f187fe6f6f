// The selector page's item selector stepped as the top bar's buttons do, and its drawing.
#include <gtest/gtest.h>

#include "gui/ItemSelector.h"
#include "support/MessageLoop.h"
#include "support/RenderProbe.h"

using namespace PelmoraTest;

TEST (ItemSelector, StepsThroughEnabledItemsAndReportsEachSelection)
{
    QxLib::ItemSelector selector;
    for (auto* name : { "Hall", "Room", "Plate", "Spring" })
        selector.addItem (name);
    selector.setItemEnabled (2, false);

    std::vector<int> hooks;
    selector.onChange = [&] (int reason) { hooks.push_back (reason); };

    QxLib::stepComboBoxSelection (selector, true); // empty text: item 0, then on to item 1
    EXPECT_EQ (selector.getCurrentText(), "Room");
    EXPECT_EQ (selector.getSelectedItem(), 1);

    QxLib::stepComboBoxSelection (selector, true);
    EXPECT_EQ (selector.getCurrentText(), "Spring") << "the disabled plate is skipped";
    QxLib::stepComboBoxSelection (selector, true);
    EXPECT_EQ (selector.getCurrentText(), "Hall") << "wraps to the first";
    QxLib::stepComboBoxSelection (selector, false);
    EXPECT_EQ (selector.getCurrentText(), "Spring") << "and back";
    EXPECT_EQ (hooks, std::vector<int> ({ 0, 0, 0, 0, 0 }));

    // The selection timer is one-shot.
    EXPECT_TRUE (selector.isTimerRunning());
    selector.startTimer (20);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return ! selector.isTimerRunning(); }));

    // A disabled selector, or an empty one, does not step.
    selector.setEnabled (false);
    QxLib::stepComboBoxSelection (selector, true);
    EXPECT_EQ (selector.getCurrentText(), "Spring");
    selector.setEnabled (true);
    selector.clear();
    QxLib::stepComboBoxSelection (selector, true);
    EXPECT_EQ (selector.getCurrentText(), "");
    EXPECT_EQ (selector.getSelectedItem(), -1);
}

TEST (ItemSelector, DrawsTheCurrentTextAndAStarWhileModified)
{
    QxLib::ItemSelector selector;
    selector.setSize (120, 20);
    selector.setColour (juce::Label::textColourId, juce::Colours::black);
    selector.addItem ("Hall");
    QxLib::selectItem (selector, 0);

    auto drawn = [&] { return paintedBounds (render (120, 20, [&] (juce::Graphics& g) { selector.paintEntireComponent (g, false); }), 100); };

    const auto plain = drawn();
    ASSERT_FALSE (plain.isEmpty());
    EXPECT_NEAR (plain.getCentreX(), 60, 3) << "centred";

    selector.setModified (true);
    const auto modified = drawn();
    EXPECT_GT (modified.getWidth(), plain.getWidth() + 3) << "the star stands beside the text";

    QxLib::selectItem (selector, 0);
    EXPECT_FALSE (selector.isModified()) << "a selection clears the flag";
    EXPECT_EQ (drawn(), plain);
}
