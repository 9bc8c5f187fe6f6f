// An 800 x 600 editor stand-in holding the standard GUI elements of a 16-in / 16-out test
// processor whose processed channel count and product text the test sets.
#pragma once

#include <gtest/gtest.h>

#include "extras/StandardBasicGuiElements.h"
#include "gui/ItemSelector.h"
#include "extras/StandardTopComponent.h"
#include "support/TestProductProcessor.h"

#include <memory>

namespace PelmoraTest
{
class TopBarTestProcessor : public TestProductProcessor
{
public:
    TopBarTestProcessor() : TestProductProcessor (16, 16)
    {
        maxInputs = maxOutputs = 16;
    }

    int processed = 0;
    juce::String productText;

    int getNumProcessedChannels() override { return processed; }
    juce::String getExtraTopBarText() override { return productText; }
};

struct StandardGuiFixture : ::testing::Test
{
    StandardGuiFixture()
    {
        parent.setBounds (0, 0, 800, 600);
        gui = std::make_unique<QxLib::StandardBasicGuiElements> (processor, parent, 4, 40);
    }

    QxLib::StandardTopComponent& bar() { return gui->getTopBar(); }

    /** Delivers the change messages of the processor, the switcher and the aux registry. */
    void deliverChanges()
    {
        processor.getLayoutFlagsBroadcaster().dispatchPendingMessages();
        gui->switcher.dispatchPendingMessages();
        processor.getAuxRegistry().dispatchPendingMessages();
    }

    TopBarTestProcessor processor;
    juce::Component parent;
    std::unique_ptr<QxLib::StandardBasicGuiElements> gui;
};
} // namespace PelmoraTest
