// Names the application properties file of an owner; only the file's location is read (the audio
// device holder writes "audioDevice.xml" into its folder). Deleted through its virtual destructor.
#pragma once

namespace juce
{
class PropertiesFile;
}

namespace QxLib
{
class SettingsFileHolder
{
public:
    /** The file is not owned and must outlive the holder. */
    explicit SettingsFileHolder (juce::PropertiesFile* file) noexcept : propertiesFile (file) {}
    virtual ~SettingsFileHolder();

    juce::PropertiesFile* getPropertiesFile() const noexcept { return propertiesFile; }

private:
    juce::PropertiesFile* propertiesFile;
};
} // namespace QxLib
