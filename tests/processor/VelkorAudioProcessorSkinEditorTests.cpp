#include <gtest/gtest.h>

#include "editor/SkinnerWindow.h"
#include "processor/PelmoraAppProperties.h"
#include "processor/SettingsFileCheck.h"
#include "processor/SkinColourIdentifiers.h"
#include "processor/VelkorAudioProcessor.h"
#include "support/Display.h"

using QxLib::SkinnerWindow;

namespace
{
namespace Check = QxLib::SettingsFileCheck;

/** The settings file and the skin store that every processor of this process shares. */
struct SkinSettingsFile : ::testing::Test
{
    /** The size of the text the settings file would be written as now. */
    int writtenBytes()
    {
        auto& all = settings.getAllProperties();
        return (int) Check::writtenText (all.getAllKeys(), all.getAllValues()).getNumBytesAsUTF8();
    }

    juce::SharedResourcePointer<VelkorAudioProcessor::PelmoraAppProperties> properties;
    juce::SharedResourcePointer<QxLib::SkinDb::SkinStoreInternal> store;
    juce::PropertiesFile& settings = properties->getPropertiesFile();
    const QxLib::SkinGroupSet& set = VelkorAudioProcessor::getSkinGroupSet();
};
} // namespace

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

TEST_F (SkinSettingsFile, TheSavedSkinLeavesRoomForTheSystemsOwnValues)
{
    PELMORA_REQUIRE_DISPLAY();

    {
        VelkorAudioProcessor p;
        settings.removeValue ("openGLErrorIndicatorFlag");

        // What one more skin preset adds to the file.
        store->addPresetFromCurrent ("Grown", set);
        ASSERT_TRUE (p.saveSkin());
        const auto withGrown = writtenBytes();
        store->getPresetStore (set).removePreset ("Grown");
        ASSERT_TRUE (p.saveSkin());
        const auto presetBytes = withGrown - writtenBytes();
        ASSERT_GT (presetBytes, 0);
        ASSERT_LT (presetBytes + 200, (int) Check::roomForSystemValues);

        // Filled so far that the grown skin would still fit the file, but not beside the room kept
        // for the system's values.
        const auto room = (int) Check::maxFileBytes - writtenBytes() - 40;
        ASSERT_TRUE (Check::setValueWithinLimits (settings, "filler", juce::String::repeatedString ("f", room - presetBytes - 200)));
        store->addPresetFromCurrent ("Grown", set);
        EXPECT_FALSE (p.canSaveSkin (QxLib::SkinDb::getState (set)));
        EXPECT_FALSE (p.saveSkin());

        // The flags the editor sets around opening its OpenGL context are still stored.
        EXPECT_TRUE (Check::setValueWithinLimits (settings, "openGLErrorIndicatorFlag", "1"));
        EXPECT_TRUE (Check::setValueWithinLimits (settings, "OpenGLEnabled", "0"));

        settings.removeValue ("filler");
        settings.removeValue ("OpenGLEnabled");
        settings.removeValue ("openGLErrorIndicatorFlag");
        store->getPresetStore (set).removePreset ("Grown");
        store->resetToDefaults (set);
    }
}

TEST_F (SkinSettingsFile, ASkinTheSettingsFileCannotHoldIsNeitherAddedNorSaved)
{
    PELMORA_REQUIRE_DISPLAY();
    auto& presets = store->getPresetStore (set);

    {
        VelkorAudioProcessor p;
        ASSERT_TRUE (p.saveSkin());
        const auto storedSkin = settings.getValue ("GUIAPPEARANCE");

        // A value that leaves the file less room than one more skin preset takes.
        const auto room = (int) Check::maxFileBytes - writtenBytes() - 40;
        ASSERT_TRUE (Check::setValueWithinLimits (settings, "filler", juce::String::repeatedString ("f", room - 300)));
        ASSERT_TRUE (settings.save());
        juce::MemoryBlock fileBefore;
        ASSERT_TRUE (settings.getFile().loadFileAsData (fileBefore));

        // The skin editor's "Add new Preset" takes the preset back and says why.
        p.openSkinEditor();
        auto* skinner = SkinnerWindow::getOpenWindow()->getSkinner();
        const int presetsBefore = presets.getNumPresets();
        skinner->getNameInput().getEditor().setText ("Too many");
        skinner->handleCommandMessage (QxLib::SkinnerComponent::addPresetCommand);
        EXPECT_EQ (presets.getNumPresets(), presetsBefore);
        ASSERT_NE (skinner->getNotice(), nullptr);
        EXPECT_TRUE (skinner->getNotice()->isVisible());

        // A skin grown some other way is not saved: the stored one stays, and so does the file.
        store->addPresetFromCurrent ("Grown", set);
        EXPECT_FALSE (p.canSaveSkin (QxLib::SkinDb::getState (set)));
        EXPECT_FALSE (p.saveSkin());
        EXPECT_EQ (settings.getValue ("GUIAPPEARANCE"), storedSkin);
        EXPECT_FALSE (settings.needsToBeSaved());
        juce::MemoryBlock fileAfterRefusals;
        ASSERT_TRUE (settings.getFile().loadFileAsData (fileAfterRefusals));
        EXPECT_EQ (fileAfterRefusals, fileBefore);
        SkinnerWindow::closeOpenWindow();
        presets.removePreset ("Grown");

        // Once there is room again, the preset is added and the skin saved.
        settings.removeValue ("filler");
        p.openSkinEditor();
        skinner = SkinnerWindow::getOpenWindow()->getSkinner();
        skinner->getNameInput().getEditor().setText ("Fits");
        skinner->handleCommandMessage (QxLib::SkinnerComponent::addPresetCommand);
        EXPECT_TRUE (presets.containsPreset ("Fits"));
        EXPECT_TRUE (p.saveSkin());
        EXPECT_TRUE (settings.getValue ("GUIAPPEARANCE").contains ("Fits"));

        SkinnerWindow::closeOpenWindow();
        presets.removePreset ("Fits");
        store->resetToDefaults (set);
    }

    settings.removeValue ("GUIAPPEARANCE");
}
