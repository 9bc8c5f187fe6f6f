#include "gui/AudioDeviceHolder.h"

namespace QxLib
{
AudioDeviceHolder::AudioDeviceHolder (const juce::PropertiesFile::Options& propertiesOptions)
{
    applicationProperties.setStorageParameters (propertiesOptions);
    settingsFileHolder = std::make_unique<SettingsFileHolder> (applicationProperties.getUserSettings());
}

AudioDeviceHolder::~AudioDeviceHolder()
{
    if (deviceManager.getCurrentAudioDevice() != nullptr)
        saveDeviceSettings();

    settingsFileHolder.reset();
}

juce::File AudioDeviceHolder::getDeviceSettingsFile() const
{
    return settingsFileHolder->getPropertiesFile()->getFile().getParentDirectory().getChildFile ("audioDevice.xml");
}

void AudioDeviceHolder::saveDeviceSettings()
{
    if (auto state = deviceManager.createStateXml())
    {
        const juce::XmlElement copy (*state);
        const auto file = getDeviceSettingsFile();
        file.getParentDirectory().createDirectory();
        copy.writeTo (file, juce::XmlElement::TextFormat());
    }

    deviceManager.closeAudioDevice();
}
} // namespace QxLib
