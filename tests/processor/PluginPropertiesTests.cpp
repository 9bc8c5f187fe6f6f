#include <gtest/gtest.h>

#include <cstdlib>
#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/QXAudioProcessorEditor.h"
#include "gui/ScalableContainer.h"
#include "processor/PluginProperties.h"
#include "support/MessageLoop.h"
#include "support/SilentProcessor.h"

using QxLib::PluginProperties;

namespace
{
/** Points HOME at a fresh temporary folder for the test, so the real settings stay untouched. */
struct TemporaryHome : ::testing::Test
{
    TemporaryHome()
    {
        if (const char* h = std::getenv ("HOME"))
            previousHome = h;

        home = juce::File::createTempFile ("home");
        home.createDirectory();
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    }

    ~TemporaryHome() override
    {
        setenv ("HOME", previousHome.toRawUTF8(), 1);
        home.deleteRecursively();
    }

    juce::File config() const { return home.getChildFile (".config"); }

    juce::File home;
    juce::String previousHome;
};
} // namespace

TEST_F (TemporaryHome, SettingsFileLiesInNestedVendorAndProductFolders)
{
    {
        PluginProperties properties ("Pelmora", "Orvane");
        EXPECT_EQ (properties.getPropertiesFile().getFile(), config().getChildFile ("Orvane/Pelmora/Pelmora.settings"));
        properties->setValue ("max_ir_channels", 25);
    }

    EXPECT_TRUE (config().getChildFile ("Orvane/Pelmora/Pelmora.settings").existsAsFile());
    EXPECT_FALSE (config().getChildFile ("Orvane Pelmora").exists());
}

TEST_F (TemporaryHome, AnExistingFileInTheSingleFolderIsKept)
{
    struct Case { bool fileExists; const char* expected; };

    for (auto c : { Case { false, "Orvane/Pelmora/Pelmora.settings" }, Case { true, "Orvane Pelmora/Pelmora.settings" } })
    {
        config().deleteRecursively();
        const auto older = config().getChildFile ("Orvane Pelmora/Pelmora.settings");
        older.getParentDirectory().createDirectory(); // an empty folder alone does not count

        if (c.fileExists)
        {
            juce::PropertiesFile::Options o;
            juce::PropertiesFile seed (older, o);
            seed.setValue ("PROP_DEFAULTFOLDER", "/tmp/impulses");
            seed.save();
        }

        PluginProperties properties ("Pelmora", "Orvane");
        EXPECT_EQ (properties.getPropertiesFile().getFile(), config().getChildFile (c.expected));

        if (c.fileExists)
            EXPECT_EQ (properties->getValue ("PROP_DEFAULTFOLDER"), "/tmp/impulses");
    }
}

TEST_F (TemporaryHome, KeysAreCaseInsensitiveAndChangesAreForwarded)
{
    PluginProperties properties ("Pelmora", "Orvane");

    struct Listener : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
        int count = 0;
    } listener;

    properties.addChangeListener (&listener);
    properties->setValue ("scalefactor", 1.5);
    EXPECT_EQ (properties->getDoubleValue ("ScaleFactor", 1.0), 1.5);
    EXPECT_TRUE (PelmoraTest::runMessageLoopUntil ([&] { return listener.count > 0; }, 1000));
    properties.removeChangeListener (&listener);
}

namespace
{
struct FixedEditor : QxLib::QXAudioProcessorEditor
{
    explicit FixedEditor (juce::AudioProcessor& p) : QXAudioProcessorEditor (p) { setSize (850, 800); }
    juce::ComponentBoundsConstrainer* getConstrainer() override { return nullptr; }
    void layoutComponents() override {}
};

struct ConstrainedEditor : QxLib::QXAudioProcessorEditor
{
    explicit ConstrainedEditor (juce::AudioProcessor& p) : QXAudioProcessorEditor (p)
    {
        setSize (400, 300);
        limits.setSizeLimits (300, 200, 1000, 1000);
    }

    juce::ComponentBoundsConstrainer* getConstrainer() override { return &limits; }
    void layoutComponents() override {}
    juce::ComponentBoundsConstrainer limits;
};

using PelmoraTest::SilentProcessor;

/** Stands in for the host-facing editor wrapper around the scalable container. */
struct TestWrapper : juce::AudioProcessorEditor
{
    TestWrapper (juce::AudioProcessor& processor, juce::Component* editor) : juce::AudioProcessorEditor (processor)
    {
        container = std::make_unique<QxLib::ScalableContainer> (editor, 1.0f, true);
        addAndMakeVisible (*container);
        setSize (container->getWidth(), container->getHeight());
    }

    void resized() override
    {
        if (container != nullptr)
            container->setBounds (getLocalBounds());
    }

    std::unique_ptr<QxLib::ScalableContainer> container;
};
} // namespace

TEST (PluginPropertiesScale, ScalesTheWrapperAroundTheEditorWithAMinimumSize)
{
    struct Case
    {
        float scale;
        bool constrained;
        int width, height;
    };

    const Case cases[] = {
        { 2.0f, false, 1700, 1600 },
        { 1.0f, false, 850, 800 },
        { 0.1f, false, 100, 100 },   // 85 x 80 is below the minimum
        { 0.5f, true, 200, 150 },    // constrainer minimum 300 x 200 scaled: 150 x 100
        { 0.25f, true, 100, 75 },    // constrainer minimum scaled to 75 x 50 allows 100 x 75
    };

    for (const auto& c : cases)
    {
        juce::PropertySet properties;
        SilentProcessor processor;
        juce::Component* editor = c.constrained ? (juce::Component*) new ConstrainedEditor (processor) : new FixedEditor (processor);
        TestWrapper wrapper (processor, editor);

        PluginProperties::setScaleFactor (properties, c.scale, wrapper.container.get(), true);

        EXPECT_FLOAT_EQ ((float) properties.getDoubleValue ("ScaleFactor"), c.scale);
        EXPECT_EQ (wrapper.getWidth(), c.width) << c.scale;
        EXPECT_EQ (wrapper.getHeight(), c.height) << c.scale;
        EXPECT_EQ (wrapper.container->getScaleFactor(), c.scale);
        EXPECT_EQ (editor->getWidth(), (int) ((float) wrapper.getWidth() / c.scale)) << c.scale;
    }
}
