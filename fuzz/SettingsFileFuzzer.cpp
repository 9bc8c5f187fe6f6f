// Fuzz target: the settings file that every process reads when it makes its first instance. The
// input is written as the settings file, the application properties are made from it the way the
// processor makes them (the file is checked, and moved aside when refused), and the saved skin in
// it is parsed the way the processor's constructor parses it. A refused input must leave no file
// at the settings path and read as defaults; an accepted one, written back by the framework as
// an instance writes it when it closes, must give a file that the check accepts again.
#include "FuzzHarness.h"
#include "processor/PluginProperties.h"
#include "processor/SettingsFileCheck.h"

#include <cstdio>
#include <cstdlib>

namespace
{
/** The settings folder, in memory where the system has a memory file system: on a disk the
    writes, renames and syncs of each input bound the run at a few hundred inputs a second. */
struct SettingsFolder
{
    SettingsFolder()
    {
        PelmoraFuzz::initialise();
        const juce::File shm ("/dev/shm");

        if (shm.isDirectory())
        {
            folder = shm.getNonexistentChildFile ("pelmora-fuzz-settings", {}, false);

            // The framework finds the settings folder below HOME.
            if (folder.createDirectory())
                setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
            else
                folder = juce::File();
        }

        file = QxLib::PluginProperties::chooseSettingsFile ("Pelmora", "Orvane");
        file.getParentDirectory().createDirectory();
    }

    ~SettingsFolder()
    {
        if (folder != juce::File())
            folder.deleteRecursively();
    }

    juce::File folder, file;
};

const juce::File& settingsFile()
{
    static SettingsFolder settings;
    return settings.file;
}

void stop (const char* what)
{
    std::fprintf (stderr, "settings file: %s\n", what);
    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto& file = settingsFile();

    if (! file.replaceWithData (data, size))
        return 0;

    const bool accepted = QxLib::SettingsFileCheck::isAcceptableText (data, size);

    {
        QxLib::PluginProperties properties ("Pelmora", "Orvane");
        auto& values = properties.getPropertiesFile();

        if (! accepted && (file.exists() || values.getAllProperties().size() != 0))
            stop ("a refused file was read or left in place");

        const auto skin = values.getValue (QxLib::SettingsFileCheck::skinKey.toString());

        if (auto xml = QxLib::SettingsFileCheck::parseSkinText (skin))
            juce::ignoreUnused (juce::ValueTree::fromXml (*xml).getNumChildren());

        juce::ignoreUnused (values.getIntValue ("max_ir_channels"), values.getValue ("PROP_DEFAULTFOLDER"),
                            values.getDoubleValue ("ScaleFactor"), values.getBoolValue ("OpenGLEnabled"));

        if (accepted)
            values.setNeedsToBeSaved (true);
    }

    if (accepted && QxLib::SettingsFileCheck::check (file) != QxLib::SettingsFileCheck::Verdict::accepted)
        stop ("an accepted file was written back as one the check refuses");

    PelmoraFuzz::dispatchPendingMessages();
    return 0;
}
