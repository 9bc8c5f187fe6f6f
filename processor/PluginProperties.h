// Owns the per-user application properties file that every processor instance of a process shares
// (maximum impulse channels, default folder, saved skin, editor scale, ...) and forwards its
// change messages. The plug-in's own subclass adds the process-wide default look-and-feel. The
// file is read only when SettingsFileCheck accepts it; a refused one is moved aside first.
#pragma once

#include <memory>
#include <string_view>
#include <juce_data_structures/juce_data_structures.h>

#include "processor/ScopedChangeListener.h"

namespace QxLib
{
class ScalableContainer;

class PluginProperties : public juce::ChangeBroadcaster
{
public:
    PluginProperties (const juce::String& applicationName, const juce::String& vendorName);
    ~PluginProperties() override;

    juce::PropertiesFile& getPropertiesFile() noexcept { return *propertiesFile; }
    juce::PropertiesFile* operator->() noexcept { return propertiesFile.get(); }

    /** Where the settings live: the properties file's own path, also when a refused file there
        could not be moved aside and the values are kept in memory only. Empty when the user's
        application data folder is unknown: the values are then kept in memory only. */
    const juce::File& getSettingsFile() const noexcept { return settingsFile; }

    /** The settings file these names give: "<vendor> <application>/<application>.settings" in the
        user's application data folder when that file exists, otherwise the nested folders
        "<vendor>/<application>/<application>.settings". None (an empty path) when that folder is
        unknown or not an absolute path. */
    static juce::File chooseSettingsFile (const juce::String& applicationName, const juce::String& vendorName);

    /** Stores "ScaleFactor" and, with a container, resizes the editor window around it and zooms
        its content (never below 100 x 100 pixels, or the editor constrainer's minimum x scale). */
    static void setScaleFactor (juce::PropertySet& properties, float scale, ScalableContainer* container, bool fitToScreen);

    /** True for exactly the names the framework gives the temporary file of a save of the
        settings file: its name without extension, "_temp", a random int in lowercase
        hexadecimal (1 to 8 digits, no leading zero), the number 2, 3, ... added when that name
        was taken (after a "_" when the hexadecimal ends in 0-9), then its extension. Old files
        of these names beside the settings file are removed when the settings are opened; a
        user's own file that merely starts the same way stays. The name is taken as bytes. */
    static bool isTemporarySettingsFileName (std::string_view name, const juce::File& settingsFile);

private:
    juce::File settingsFile;
    std::unique_ptr<juce::PropertiesFile> propertiesFile;
    ScopedChangeListener fileListener;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginProperties)
};
} // namespace QxLib
