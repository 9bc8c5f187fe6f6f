// Owns the per-user application properties file that every processor instance of a process shares
// (maximum impulse channels, default folder, saved skin, editor scale, ...) and forwards its
// change messages. The plug-in's own subclass adds the process-wide default look-and-feel. The
// file is read only when SettingsFileCheck accepts it; a refused one is moved aside first.
#pragma once

#include <memory>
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

private:
    juce::File settingsFile;
    std::unique_ptr<juce::PropertiesFile> propertiesFile;
    ScopedChangeListener fileListener;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginProperties)
};
} // namespace QxLib
