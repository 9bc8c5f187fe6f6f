#include "processor/PluginProperties.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/QXAudioProcessorEditor.h"
#include "gui/ScalableContainer.h"
#include "platform/PlatformFiles.h"
#include "processor/SettingsFileCheck.h"

#include <limits>
#include <string>

namespace QxLib
{
namespace
{
// A save of the framework's writes a temporary file beside the file and renames it over the
// file; one left unchanged this long belongs to no live save.
constexpr juce::int64 leftoverAgeMs = 60 * 1000;
constexpr int maxSettingsFolderEntries = 100000;

// juce::TemporaryFile names the file "<name>_temp" + String::toHexString of a random int.
constexpr std::size_t maxTemporaryHexDigits = 8;

/** The number File::getNonexistentChildFile appends to a taken name: 2, 3, ... up to the
    largest int, in decimal. */
bool isTakenNameNumber (std::string_view text) noexcept
{
    if (text.empty() || text.size() > 10 || text.front() == '0')
        return false;

    juce::int64 value = 0;

    for (const auto c : text)
    {
        if (c < '0' || c > '9')
            return false;

        value = value * 10 + (c - '0');
    }

    return value >= 2 && value <= std::numeric_limits<int>::max();
}

juce::PropertiesFile::Options makeOptions (const juce::String& applicationName, const juce::String& folderName)
{
    juce::PropertiesFile::Options options;
    options.applicationName = applicationName;
    options.filenameSuffix = "settings";
    options.folderName = folderName;
    options.osxLibrarySubFolder = "Application Support";
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.millisecondsBeforeSaving = 100;
    options.ignoreCaseOfKeyNames = true;
    options.commonToAllUsers = false;
    options.doNotSave = false;
    options.processLock = nullptr;
    return options;
}

juce::File settingsFileIn (const juce::String& folderName, const juce::String& applicationName)
{
    // The framework would put the folder straight into the home folder on Linux; the settings
    // belong in the user's application data folder (~/.config, or the folder that
    // ~/.config/user-dirs.dirs names as XDG_CONFIG_HOME). Without one that is known and absolute
    // (a home folder whose path is not UTF-8), there is no settings file: the children of an
    // empty path would lie under "/".
    const auto dataFolder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);

    if (! dataFolder.getFullPathName().startsWithChar ('/'))
        return {};

    return dataFolder.getChildFile (folderName).getChildFile (applicationName + ".settings");
}
} // namespace

juce::File PluginProperties::chooseSettingsFile (const juce::String& applicationName, const juce::String& vendorName)
{
    const auto older = settingsFileIn (vendorName + " " + applicationName, applicationName);

    if (older.existsAsFile())
        return older;

    return settingsFileIn (vendorName + "/" + applicationName, applicationName);
}

PluginProperties::PluginProperties (const juce::String& applicationName, const juce::String& vendorName)
{
    const auto file = chooseSettingsFile (applicationName, vendorName);
    const auto folderName = file.getParentDirectory().getRelativePathFrom (
        juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory));

    auto options = makeOptions (applicationName, folderName);
    auto fileToRead = file;

    // A process killed during a save leaves the framework's temporary file for good; the
    // refused copy of a file ends differently and stays.
    // Without a settings file the folder is empty, and nothing is removed.
    PlatformFiles::deleteFilesMatching (file.getParentDirectory().getFullPathName(),
                                        [&file] (std::string_view name) { return isTemporarySettingsFileName (name, file); },
                                        juce::Time::currentTimeMillis() - leftoverAgeMs, 0, maxSettingsFolderEntries);

    // A refused file is kept aside under another name, so that the values saved at closing do
    // not overwrite the user's settings; when it cannot be moved, the values stay in memory only,
    // as they do when there is no settings file at all.
    if (file == juce::File()
        || (SettingsFileCheck::check (file) == SettingsFileCheck::Verdict::refused && ! SettingsFileCheck::moveAside (file)))
    {
        fileToRead = juce::File();
        options.doNotSave = true;
    }

    settingsFile = file;
    propertiesFile = std::make_unique<juce::PropertiesFile> (fileToRead, options);
    fileListener.add (propertiesFile.get(), [this] { sendChangeMessage(); });
}

PluginProperties::~PluginProperties()
{
    fileListener.removeAll();
    propertiesFile.reset();
}

bool PluginProperties::isTemporarySettingsFileName (std::string_view name, const juce::File& settingsFile)
{
    const std::string start ((settingsFile.getFileNameWithoutExtension() + "_temp").toRawUTF8());
    const std::string extension (settingsFile.getFileExtension().toRawUTF8());

    if (name.size() <= start.size() + extension.size() || name.substr (0, start.size()) != start
        || name.substr (name.size() - extension.size()) != extension)
        return false;

    const auto middle = name.substr (start.size(), name.size() - start.size() - extension.size());

    if (PlatformFiles::isWrittenHexNumber (middle, maxTemporaryHexDigits))
        return true;

    // A taken name: the number follows the digits at once when they end in a letter, after a
    // "_" when they end in 0-9.
    if (const auto underscore = middle.find ('_'); underscore != std::string_view::npos)
    {
        const auto digits = middle.substr (0, underscore);
        return PlatformFiles::isWrittenHexNumber (digits, maxTemporaryHexDigits)
            && digits.back() >= '0' && digits.back() <= '9'
            && isTakenNameNumber (middle.substr (underscore + 1));
    }

    const auto lastLetter = middle.find_last_not_of ("0123456789");

    return lastLetter != std::string_view::npos
        && PlatformFiles::isWrittenHexNumber (middle.substr (0, lastLetter + 1), maxTemporaryHexDigits)
        && isTakenNameNumber (middle.substr (lastLetter + 1));
}

void PluginProperties::setScaleFactor (juce::PropertySet& properties, float scale, ScalableContainer* container, bool fitToScreen)
{
    SettingsFileCheck::setValueWithinLimits (properties, "ScaleFactor", (double) scale);

    if (container == nullptr)
        return;

    juce::Component::SafePointer<QXAudioProcessorEditor> editor;

    for (auto* child : container->getChildren())
    {
        if (auto* e = dynamic_cast<QXAudioProcessorEditor*> (child))
        {
            editor = e;
            break;
        }
    }

    int minWidth = 100, minHeight = 100;
    bool hasConstrainer = false;

    if (editor != nullptr)
    {
        if (auto* constrainer = editor->getConstrainer())
        {
            minWidth = (int) ((float) constrainer->getMinimumWidth() * scale);
            minHeight = (int) ((float) constrainer->getMinimumHeight() * scale);
            hasConstrainer = true;
        }
    }

    if (auto* wrapper = dynamic_cast<juce::AudioProcessorEditor*> (container->getParentComponent()))
    {
        if (auto* content = container->getContent())
        {
            auto wantedWidth = (int) ((float) content->getWidth() * scale);
            auto wantedHeight = (int) ((float) content->getHeight() * scale);

            if (hasConstrainer && fitToScreen)
            {
                const auto screenPos = wrapper->getScreenPosition();

                if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (wrapper->getScreenBounds()))
                {
                    const auto area = display->userArea;

                    if (area.getBottom() < screenPos.y + wantedHeight)
                        wantedHeight = wrapper->getParentMonitorArea().getBottom() - screenPos.y;

                    if (area.getRight() < screenPos.x + wantedWidth)
                        wantedWidth = wrapper->getParentMonitorArea().getRight() - screenPos.x;
                }
            }

            wrapper->setBounds (wrapper->getX(), wrapper->getY(),
                                juce::jmax (minWidth, wantedWidth), juce::jmax (minHeight, wantedHeight));
        }
    }

    container->setScaleFactor (scale);
}
} // namespace QxLib
