// Fuzz target: the settings file that every process reads when it makes its first instance. The
// input is written as the settings file, the application properties are made from it the way the
// processor makes them (the file is checked, and moved aside when refused), and the saved skin in
// it is parsed the way the processor's constructor parses it. A refused input must leave no file
// at the settings path and read as defaults.
#include "FuzzHarness.h"
#include "processor/PluginProperties.h"
#include "processor/SettingsFileCheck.h"

#include <cstdio>
#include <cstdlib>

namespace
{
const juce::File& settingsFile()
{
    static const juce::File file = []
    {
        PelmoraFuzz::initialise();
        auto f = QxLib::PluginProperties::chooseSettingsFile ("Pelmora", "Orvane");
        f.getParentDirectory().createDirectory();
        return f;
    }();

    return file;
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
    }

    PelmoraFuzz::dispatchPendingMessages();
    return 0;
}
