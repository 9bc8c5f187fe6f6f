// Owner of an audio device manager for stand-alone use of the library: its application properties
// name the settings folder, and when the holder goes away with a device open it writes the
// chosen device setup to "audioDevice.xml" in that folder and closes the device.
// Message thread only.
#pragma once

#include "processor/SettingsFileHolder.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace QxLib
{
class AudioDeviceHolder
{
public:
    /** The options name the application properties file, whose folder receives the device file. */
    explicit AudioDeviceHolder (const juce::PropertiesFile::Options& propertiesOptions);

    /** Saves the device settings when a device is open. */
    virtual ~AudioDeviceHolder();

    /** Writes the explicitly chosen device setup (when there is one) as XML, with header, lines
        wrapped at 60 characters and "\r\n" line ends, to getDeviceSettingsFile, replacing it; then
        closes the audio device in any case. */
    void saveDeviceSettings();

    /** "audioDevice.xml" in the folder of the application properties file. */
    juce::File getDeviceSettingsFile() const;

    juce::AudioDeviceManager& getDeviceManager() noexcept { return deviceManager; }
    juce::ApplicationProperties& getApplicationProperties() noexcept { return applicationProperties; }
    SettingsFileHolder& getSettingsFileHolder() noexcept { return *settingsFileHolder; }

private:
    juce::AudioDeviceManager deviceManager;
    juce::ApplicationProperties applicationProperties;
    std::unique_ptr<SettingsFileHolder> settingsFileHolder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioDeviceHolder)
};
} // namespace QxLib
