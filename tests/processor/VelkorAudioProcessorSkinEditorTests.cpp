#include <gtest/gtest.h>

#include "editor/SkinnerWindow.h"
#include "processor/SkinColourIdentifiers.h"
#include "processor/VelkorAudioProcessor.h"
#include "support/Display.h"

using QxLib::SkinnerWindow;

TEST (VelkorAudioProcessor, OpensTheSkinEditorForTheProductSet)
{
    PELMORA_REQUIRE_DISPLAY();

    VelkorAudioProcessor p;
    juce::Component::SafePointer<SkinnerWindow> first;

    p.openSkinEditor();
    first = SkinnerWindow::getOpenWindow();
    ASSERT_NE (first.getComponent(), nullptr);
    auto* skinner = first->getSkinner();
    ASSERT_NE (skinner, nullptr);
    EXPECT_EQ (skinner->getGroupSet().identifier, juce::Identifier ("PelmoraGUI"));

    // The framework button colour binding has read "Button_Colour", so it is always listed.
    bool listsButtonColour = false;
    for (auto* swatch : skinner->getSwatches())
        listsButtonColour |= swatch->getIdentifier() == QxLib::SkinColourIds::Button_Colour;
    EXPECT_TRUE (listsButtonColour);

    // A colour change through the editor reaches the store and the framework colour binding.
    for (auto* swatch : skinner->getSwatches())
        if (swatch->getIdentifier() == QxLib::SkinColourIds::Button_Colour)
        {
            swatch->setColour (juce::Colour (0xff445566));
            swatch->sendSynchronousChangeMessage();
        }
    juce::SharedResourcePointer<QxLib::SkinDb::SkinStoreInternal> store;
    EXPECT_EQ (store->getColour (QxLib::SkinColourIds::Button_Colour, {}, false), juce::Colour (0xff445566));
    EXPECT_EQ (juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::TextButton::buttonColourId), juce::Colour (0xff445566));

    p.showSkinEditorWindow (VelkorAudioProcessor::getSkinGroupSet());
    EXPECT_EQ (first.getComponent(), nullptr) << "one skin editor window per process";
    ASSERT_NE (SkinnerWindow::getOpenWindow(), nullptr);
    EXPECT_EQ (SkinnerWindow::getOpenWindow()->getName(), "Change GUI appearance");

    SkinnerWindow::closeOpenWindow();
    store->resetToDefaults (VelkorAudioProcessor::getSkinGroupSet());
}
