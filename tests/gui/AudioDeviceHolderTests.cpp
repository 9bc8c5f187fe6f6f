// The audio device holder writes the chosen device setup to "audioDevice.xml" beside its
// properties file when it goes away with a device open, and always leaves the device closed.
// A test device type stands in for the sound hardware.
#include <gtest/gtest.h>

#include "gui/AudioDeviceHolder.h"

#include <memory>

namespace
{
/** Counts what happens to the test devices. */
struct DeviceLog
{
    int opened = 0, closed = 0, deleted = 0;
};

struct TestDevice : juce::AudioIODevice
{
    TestDevice (const juce::String& deviceName, DeviceLog& deviceLog) : juce::AudioIODevice (deviceName, "PelmoraTest"), log (deviceLog) {}
    ~TestDevice() override { close(); ++log.deleted; }

    juce::StringArray getOutputChannelNames() override { return { "Left", "Right" }; }
    juce::StringArray getInputChannelNames() override { return {}; }
    juce::Array<double> getAvailableSampleRates() override { return { 44100.0, 48000.0 }; }
    juce::Array<int> getAvailableBufferSizes() override { return { 256, 512 }; }
    int getDefaultBufferSize() override { return 512; }

    juce::String open (const juce::BigInteger&, const juce::BigInteger& outputs, double rate, int size) override
    {
        activeOutputs = outputs;
        sampleRate = rate;
        bufferSize = size;
        if (! isOpenNow)
            ++log.opened; // the manager may open an open device again with new settings

        isOpenNow = true;
        return {};
    }

    void close() override
    {
        if (isOpenNow)
            ++log.closed;

        isOpenNow = false;
        playing = false;
    }

    bool isOpen() override { return isOpenNow; }
    void start (juce::AudioIODeviceCallback*) override { playing = true; }
    void stop() override { playing = false; }
    bool isPlaying() override { return playing; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return bufferSize; }
    double getCurrentSampleRate() override { return sampleRate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return {}; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

    DeviceLog& log;
    juce::BigInteger activeOutputs;
    double sampleRate = 48000.0;
    int bufferSize = 512;
    bool isOpenNow = false, playing = false;
};

struct TestDeviceType : juce::AudioIODeviceType
{
    explicit TestDeviceType (DeviceLog& deviceLog) : juce::AudioIODeviceType ("PelmoraTest"), log (deviceLog) {}

    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool wantInputNames) const override
    {
        return wantInputNames ? juce::StringArray() : juce::StringArray { "Test Output" };
    }
    int getDefaultDeviceIndex (bool) const override { return 0; }
    int getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const override
    {
        return device != nullptr && ! asInput ? 0 : -1;
    }
    bool hasSeparateInputsAndOutputs() const override { return true; }

    juce::AudioIODevice* createDevice (const juce::String& outputName, const juce::String&) override
    {
        return outputName == "Test Output" ? new TestDevice (outputName, log) : nullptr;
    }

    DeviceLog& log;
};

struct AudioDeviceHolderFixture : ::testing::Test
{
    void SetUp() override
    {
        folder = juce::File::createTempFile ("pelmora-device-settings");
        ASSERT_TRUE (folder.createDirectory());
    }

    void TearDown() override { folder.deleteRecursively(); }

    std::unique_ptr<QxLib::AudioDeviceHolder> makeHolder()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = "Pelmora";
        options.filenameSuffix = "settings";
        options.folderName = folder.getFullPathName();
        options.osxLibrarySubFolder = "Application Support";

        auto holder = std::make_unique<QxLib::AudioDeviceHolder> (options);
        holder->getDeviceManager().addAudioDeviceType (std::make_unique<TestDeviceType> (log));
        return holder;
    }

    /** Opens the test device as the user's explicit choice. */
    static void chooseTestDevice (QxLib::AudioDeviceHolder& holder)
    {
        auto& manager = holder.getDeviceManager();
        manager.setCurrentAudioDeviceType ("PelmoraTest", true);

        juce::AudioDeviceManager::AudioDeviceSetup setup;
        setup.outputDeviceName = "Test Output";
        setup.sampleRate = 44100.0;
        setup.bufferSize = 256;
        setup.useDefaultOutputChannels = true;
        setup.useDefaultInputChannels = true;
        ASSERT_EQ (manager.setAudioDeviceSetup (setup, true), "");
        ASSERT_NE (manager.getCurrentAudioDevice(), nullptr);
    }

    juce::File deviceFile() const { return folder.getChildFile ("audioDevice.xml"); }

    juce::File folder;
    DeviceLog log;
};
} // namespace

TEST_F (AudioDeviceHolderFixture, WritesTheChosenSetupBesideThePropertiesFile)
{
    auto holder = makeHolder();
    EXPECT_EQ (holder->getSettingsFileHolder().getPropertiesFile()->getFile().getParentDirectory(), folder);
    EXPECT_EQ (holder->getDeviceSettingsFile(), deviceFile());

    chooseTestDevice (*holder);
    deviceFile().replaceWithText ("old contents");

    holder.reset();

    EXPECT_GE (log.opened, 1);
    EXPECT_EQ (log.closed, log.opened); // the device ends closed
    EXPECT_GE (log.deleted, 1);

    const auto text = deviceFile().loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text;
    EXPECT_TRUE (text.contains ("\r\n<DEVICESETUP")) << text;
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n')) << "every line ends in \\r\\n";

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "DEVICESETUP");
    EXPECT_EQ (xml->getStringAttribute ("deviceType"), "PelmoraTest");
    EXPECT_EQ (xml->getStringAttribute ("audioOutputDeviceName"), "Test Output");
    EXPECT_EQ (xml->getDoubleAttribute ("audioDeviceRate"), 44100.0);
    EXPECT_EQ (xml->getIntAttribute ("audioDeviceBufferSize"), 256);
}

TEST_F (AudioDeviceHolderFixture, NothingIsWrittenWithoutADeviceOrAChoice)
{
    // No device open.
    makeHolder().reset();
    EXPECT_FALSE (deviceFile().exists());

    // A device open by default, never chosen explicitly: closed, nothing written.
    auto holder = makeHolder();
    ASSERT_EQ (holder->getDeviceManager().initialise (0, 2, nullptr, true), "");
    ASSERT_NE (holder->getDeviceManager().getCurrentAudioDevice(), nullptr);
    holder.reset();
    EXPECT_FALSE (deviceFile().exists());
    EXPECT_GE (log.opened, 1);
    EXPECT_EQ (log.closed, log.opened);
}

TEST_F (AudioDeviceHolderFixture, SavingClosesTheDeviceAndAllowsSavingAgain)
{
    auto holder = makeHolder();
    chooseTestDevice (*holder);

    holder->saveDeviceSettings();
    EXPECT_TRUE (deviceFile().existsAsFile());
    EXPECT_EQ (holder->getDeviceManager().getCurrentAudioDevice(), nullptr);
    EXPECT_EQ (log.closed, log.opened);

    // Closed already: the destructor does not write again.
    ASSERT_TRUE (deviceFile().deleteFile());
    holder.reset();
    EXPECT_FALSE (deviceFile().exists());
}
