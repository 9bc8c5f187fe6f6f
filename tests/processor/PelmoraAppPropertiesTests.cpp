/*
 * These tests point HOME at a fresh temporary folder for each test and put it back afterwards, so
 * the settings written under HOME's .config folder never touch the real ones. The first test
 * checks that the shared properties object installs its look-and-feel as the desktop default while
 * any holder is alive. The second checks that processors share one properties object and that
 * releasing the last one saves the file.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "gui/QXLookAndFeel.h"
#include "processor/PelmoraAppProperties.h"

namespace
{
struct AppPropertiesFixture : ::testing::Test
{
    AppPropertiesFixture()
    {
        if (const char* h = std::getenv ("HOME"))
            previousHome = h;

        home = juce::File::createTempFile ("home");
        home.createDirectory();
        // The settings path is derived from HOME, so this must happen before anything opens the
        // properties.
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    }

    ~AppPropertiesFixture() override
    {
        // If HOME was unset before the test, it comes back as an empty value.
        setenv ("HOME", previousHome.toRawUTF8(), 1);
        home.deleteRecursively();
    }

    juce::File settingsFile() const { return home.getChildFile (".config/Orvane/Pelmora/Pelmora.settings"); }

    juce::File home;
    juce::String previousHome;
};
} // namespace

TEST_F (AppPropertiesFixture, FirstHolderInstallsTheDefaultLookAndFeelAndTheLastRemovesIt)
{
    auto& desktop = juce::Desktop::getInstance();
    {
        juce::SharedResourcePointer<VelkorAudioProcessor::PelmoraAppProperties> first;
        auto* installed = &first->sharedResources.getLookAndFeel();
        EXPECT_EQ (&desktop.getDefaultLookAndFeel(), installed);
        EXPECT_TRUE (installed->getHiddenFileExtensions().contains ("PelmoraPreset"));

        {
            juce::SharedResourcePointer<VelkorAudioProcessor::PelmoraAppProperties> second;
            EXPECT_EQ (&second->sharedResources.getLookAndFeel(), installed);
            // Both pointers resolve to one shared instance rather than a second one.
            EXPECT_EQ (&*second, &*first);
        }

        EXPECT_EQ (&desktop.getDefaultLookAndFeel(), installed) << "still held by the first";
    }

    EXPECT_EQ (dynamic_cast<QxLib::QXLookAndFeel*> (&desktop.getDefaultLookAndFeel()), nullptr);
}

TEST_F (AppPropertiesFixture, ProcessorsShareOnePropertiesObjectAndTheLastReleaseSavesIt)
{
    auto first = std::make_unique<VelkorAudioProcessor>();
    auto second = std::make_unique<VelkorAudioProcessor>();
    EXPECT_EQ (&first->getAppProperties(), &second->getAppProperties());

    second->getAppProperties()->setValue ("PROP_DEFAULTFOLDER", "/data/impulses");
    first.reset();
    // The value outlives the first processor because the second still holds the shared object, and
    // the lowercase key still matches it.
    EXPECT_EQ (second->getAppProperties()->getValue ("prop_defaultfolder"), "/data/impulses");

    second.reset();
    ASSERT_TRUE (settingsFile().existsAsFile());

    juce::PropertiesFile::Options options;
    // The saved key is looked up without regard to case, as the shared object reads it.
    options.ignoreCaseOfKeyNames = true;
    juce::PropertiesFile reread (settingsFile(), options);
    EXPECT_EQ (reread.getValue ("PROP_DEFAULTFOLDER"), "/data/impulses");
}
