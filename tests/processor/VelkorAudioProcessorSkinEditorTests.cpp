#include <gtest/gtest.h>

#include "editor/SkinnerWindow.h"
#include "processor/PelmoraAppProperties.h"
#include "processor/SettingsFileCheck.h"
#include "processor/SkinColourIdentifiers.h"
#include "processor/VelkorAudioProcessor.h"
#include "support/Display.h"
#include "support/MessageLoop.h"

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
        // for the system's values: the skin editor does not add the preset.
        const auto room = (int) Check::maxFileBytes - writtenBytes() - 40;
        ASSERT_TRUE (Check::setValueWithinLimits (settings, "filler", juce::String::repeatedString ("f", room - presetBytes - 200)));
        store->addPresetFromCurrent ("Grown", set);
        EXPECT_FALSE (p.canSaveSkin (QxLib::SkinDb::getState (set), true));
        store->getPresetStore (set).removePreset ("Grown");

        // The flags the editor sets around opening its OpenGL context are still stored.
        EXPECT_TRUE (Check::setValueWithinLimits (settings, "openGLErrorIndicatorFlag", "1"));
        EXPECT_TRUE (Check::setValueWithinLimits (settings, "OpenGLEnabled", "0"));

        settings.removeValue ("filler");
        settings.removeValue ("OpenGLEnabled");
        settings.removeValue ("openGLErrorIndicatorFlag");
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

TEST_F (SkinSettingsFile, ChangesToAFullSkinAreSavedWhileTheFileHoldsThemAndAnnouncedWhenItCannot)
{
    PELMORA_REQUIRE_DISPLAY();
    auto& presets = store->getPresetStore (set);
    const juce::String longName ("A preset named at some length"), longerName ("A preset named at greater length");
    const juce::String folder ("/home/user/Impulse responses/Hall");
    const juce::Colour edited (0xff123456);

    const auto skinner = [] { return SkinnerWindow::getOpenWindow()->getSkinner(); };
    const auto noticeShown = [&]
    {
        auto* notice = skinner()->getNotice();
        return notice != nullptr && notice->isVisible();
    };
    const auto addPreset = [&] (const juce::String& name)
    {
        skinner()->getNameInput().getEditor().setText (name);
        skinner()->handleCommandMessage (QxLib::SkinnerComponent::addPresetCommand);
    };
    const auto selectPreset = [&] (const juce::String& name)
    {
        for (auto* row : skinner()->getPresetSelectors())
            if (row->getPresetName() == name)
                row->select();
    };
    const auto fileBytes = [&]
    {
        juce::MemoryBlock bytes;
        EXPECT_TRUE (settings.getFile().loadFileAsData (bytes));
        return bytes;
    };

    {
        VelkorAudioProcessor p;
        settings.removeValue ("PROP_DEFAULTFOLDER");

        // The skin editor fills the skin: a few presets fit before the room kept for the system's
        // values, and the next one is refused with its notice.
        const auto filler = (int) Check::maxFileBytes - (int) Check::roomForSystemValues - writtenBytes() - 4000;
        ASSERT_TRUE (Check::setValueWithinLimits (settings, "filler", juce::String::repeatedString ("f", filler)));
        p.openSkinEditor();
        addPreset (longerName);
        addPreset (longName);

        for (int i = 0; i < 20 && ! noticeShown(); ++i)
            addPreset ("P" + juce::String (i));

        ASSERT_TRUE (noticeShown()) << "the skin is full";
        ASSERT_EQ (skinner()->getNotice()->getTitle(), "Add new Preset");
        skinner()->getNotice()->getButton1().triggerClick();
        ASSERT_TRUE (PelmoraTest::runMessageLoopUntil ([&] { return ! noticeShown(); })) << "\"OK\" hides the notice";

        // Stored so (as when the instance closes), then a default folder and other small values
        // take half of the room.
        ASSERT_TRUE (p.saveSkin());
        p.setDefaultFolder (folder);
        ASSERT_EQ (settings.getValue ("PROP_DEFAULTFOLDER"), folder);
        const auto beyondHalfTheRoom = (int) Check::maxFileBytes - writtenBytes() - (int) Check::roomForSystemValues / 2;
        ASSERT_TRUE (Check::setValueWithinLimits (settings, "filler", settings.getValue ("filler") + juce::String::repeatedString ("f", beyondHalfTheRoom)));

        // A preset selected whose name is longer than the last one's, then a colour edited.
        selectPreset (longName);
        EXPECT_FALSE (noticeShown());
        ASSERT_EQ (presets.getLastPresetSelected(), longName);

        for (auto* swatch : skinner()->getSwatches())
        {
            if (swatch->getIdentifier() == QxLib::SkinColourIds::Button_Colour)
            {
                swatch->setColour (edited);
                swatch->sendSynchronousChangeMessage();
                swatch->onChangeEnded();
            }
        }

        EXPECT_FALSE (noticeShown());
        SkinnerWindow::closeOpenWindow();
    }

    // The instance stored the skin as it closed, and the file read anew holds it.
    ASSERT_TRUE (settings.save());
    ASSERT_EQ (Check::check (settings.getFile()), Check::Verdict::accepted);
    {
        juce::PropertiesFile::Options options;
        juce::PropertiesFile reread (settings.getFile(), options);
        const auto skin = Check::parseSkinText (reread.getValue ("GUIAPPEARANCE"));
        ASSERT_NE (skin, nullptr);
        EXPECT_EQ (skin->getChildByName ("Presets")->getStringAttribute ("lastPresetSelected"), longName);

        juce::String buttonColour;
        for (auto* c : skin->getChildByName ("Skin")->getChildByName ("Colours")->getChildIterator())
            if (c->getStringAttribute ("id") == QxLib::SkinColourIds::Button_Colour.toString())
                buttonColour = c->getStringAttribute ("colour");
        EXPECT_EQ (buttonColour, juce::String::toHexString ((int) edited.getARGB()));
        EXPECT_EQ (reread.getValue ("PROP_DEFAULTFOLDER"), folder);
    }

    juce::MemoryBlock before;
    {
        VelkorAudioProcessor p;

        // No byte to spare: selecting the preset of the longer name cannot be saved.
        const auto left = (int) Check::maxFileBytes - writtenBytes();
        const auto filler = settings.getValue ("filler");
        ASSERT_TRUE (Check::setValueWithinLimits (settings, "filler", filler + juce::String::repeatedString ("f", left)));
        ASSERT_EQ (writtenBytes(), (int) Check::maxFileBytes);
        ASSERT_TRUE (settings.save());
        before = fileBytes();

        p.openSkinEditor();
        selectPreset (longerName);
        ASSERT_TRUE (noticeShown());
        EXPECT_EQ (skinner()->getNotice()->getTitle(), "Settings file full");
        auto* label = dynamic_cast<juce::Label*> (skinner()->getNotice()->getContent());
        ASSERT_NE (label, nullptr);
        EXPECT_EQ (label->getText(), QxLib::SkinnerComponent::changeNotSavedText);
        SkinnerWindow::closeOpenWindow();
    }

    // Closing could not store the skin: the file stays as it was.
    ASSERT_TRUE (settings.save());
    EXPECT_EQ (fileBytes(), before);

    settings.removeValue ("filler");
    settings.removeValue ("PROP_DEFAULTFOLDER");
    settings.removeValue ("GUIAPPEARANCE");

    for (auto* name : { "A preset named at some length", "A preset named at greater length" })
        presets.removePreset (name);

    for (int i = 0; i < 20; ++i)
        presets.removePreset ("P" + juce::String (i));

    store->resetToDefaults (set);
}
