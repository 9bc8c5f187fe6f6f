#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>
#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/QXAudioProcessorEditor.h"
#include "gui/ScalableContainer.h"
#include "gui/SkinTreeIds.h"
#include "processor/PluginProperties.h"
#include "processor/SettingsFileCheck.h"
#include "processor/SkinColourIdentifiers.h"
#include "support/AgedFiles.h"
#include "support/HangGuard.h"
#include "support/MessageLoop.h"
#include "support/NonUtf8Names.h"
#include "support/Sanitizers.h"
#include "support/ScopedEnvironment.h"
#include "support/SilentProcessor.h"
#include "support/ThreadCpuTime.h"
#include "support/TimeLimits.h"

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

TEST_F (TemporaryHome, WithoutAKnownApplicationDataFolderTheValuesStayInMemoryAndNothingIsWritten)
{
    // The framework's paths from an unknown home folder are empty, and an empty folder's
    // children lie under "/": nothing may be made there (the tests may run as root).
    const auto rootEntries = PelmoraTest::rawNamesIn (std::string ("/"));
    const auto latin1Home = PelmoraTest::makeRawFolder (home, PelmoraTest::latin1FolderName());
    ASSERT_FALSE (latin1Home.empty());

    for (const auto& value : { latin1Home, std::string ("relative"), std::string() })
    {
        SCOPED_TRACE (value);
        PelmoraTest::ScopedEnvironmentVariable variable ("HOME", value);
        EXPECT_EQ (PluginProperties::chooseSettingsFile ("Pelmora", "Orvane"), juce::File());

        PluginProperties properties ("Pelmora", "Orvane");
        auto& settings = properties.getPropertiesFile();
        EXPECT_EQ (properties.getSettingsFile(), juce::File());
        EXPECT_EQ (settings.getFile(), juce::File());

        settings.setValue ("max_ir_channels", 200);
        EXPECT_EQ (settings.getIntValue ("max_ir_channels"), 200);
        EXPECT_FALSE (settings.save());
    }

    EXPECT_TRUE (PelmoraTest::rawNamesIn (latin1Home).empty());
    EXPECT_EQ (PelmoraTest::rawNamesIn (home), std::set<std::string> { PelmoraTest::latin1FolderName() });
    EXPECT_EQ (PelmoraTest::rawNamesIn (std::string ("/")), rootEntries);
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
    EXPECT_TRUE (PelmoraTest::runMessageLoopUntil ([&] { return listener.count > 0; }));
    properties.removeChangeListener (&listener);
}

namespace
{
std::string settingsText (const std::string& values)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
           "  <VALUE name=\"PROP_DEFAULTFOLDER\" val=\"/tmp/impulses\"/>\n" + values + "</PROPERTIES>\n";
}

std::string repeated (const std::string& text, int times)
{
    std::string result;
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

std::string skinValue (const std::string& inner) { return "  <VALUE name=\"GUIAPPEARANCE\">" + inner + "</VALUE>\n"; }

/** Entries "v1" ... "vN" holding their number. */
std::string numberedValues (int count)
{
    std::string values;
    for (int i = 1; i <= count; ++i)
        values += "  <VALUE name=\"v" + std::to_string (i) + "\" val=\"" + std::to_string (i) + "\"/>\n";
    return values;
}

/** Entries "1" ... "N" without a value, as short as they come. */
std::string unindentedValues (int count)
{
    std::string values;
    for (int i = 1; i <= count; ++i)
        values += "<VALUE name=\"" + std::to_string (i) + "\"/>";
    return values;
}

/** An entry whose value attribute holds escaped elements nested that deep. */
std::string escapedMarkupValue (int depth)
{
    return "  <VALUE name=\"x\" val=\"" + repeated ("&lt;x&gt;", depth) + repeated ("&lt;/x&gt;", depth) + "\"/>\n";
}

/** A value of that many bytes ending in that many escaped characters, so that the reader copies
    nearly all of it at each: its references times its length is references * bytes. */
std::string valueWithReferences (int references, int bytes)
{
    return std::string ((std::size_t) (bytes - 4 * references), 'a') + repeated ("&lt;", references);
}

/** Entries "r<first>" ... on, count of them, each holding that value. */
std::string entriesWithReferences (int count, int references, int bytes, int first = 1)
{
    std::string values;
    for (int i = first; i < first + count; ++i)
        values += "  <VALUE name=\"r" + std::to_string (i) + "\" val=\"" + valueWithReferences (references, bytes) + "\"/>\n";
    return values;
}

/** A saved skin as the skin editor stores it: the product's five colours, and that many presets of
    them named by presetName (1 ... numPresets), the last one selected. */
juce::String editorSkinText (int numPresets, const std::function<juce::String (int)>& presetName)
{
    namespace Ids = QxLib::SkinTreeIds;
    namespace Colours = QxLib::SkinColourIds;
    juce::ValueTree colours (Ids::colours());

    for (auto* id : { &Colours::Top_Background_Colour, &Colours::VU_Background_Colour, &Colours::Tabs_Left_Background_Colour,
                      &Colours::Tabs_Right_Background_Colour, &Colours::Button_Colour })
    {
        juce::ValueTree c (Ids::colourEntry());
        c.setProperty (Ids::id(), id->toString(), nullptr);
        c.setProperty (Ids::colour(), "ff8a9bac", nullptr);
        c.setProperty (Ids::colourInitialized(), true, nullptr);
        c.setProperty (Ids::group(), Colours::PelmoraSkinColourGroup.toString(), nullptr);
        colours.appendChild (c, nullptr);
    }

    juce::ValueTree skin (Ids::skin());
    skin.appendChild (colours, nullptr);
    juce::ValueTree presets (Ids::presets());

    for (int i = 1; i <= numPresets; ++i)
    {
        auto preset = skin.createCopy();
        preset.setProperty (Ids::name(), presetName (i), nullptr);
        presets.appendChild (preset, nullptr);
    }

    presets.setProperty (Ids::lastPresetSelected(), presetName (numPresets), nullptr);
    presets.setProperty (Ids::wasChanged(), false, nullptr);

    juce::ValueTree state (Ids::currentState());
    state.appendChild (skin, nullptr);
    state.appendChild (presets, nullptr);
    return state.createXml()->toString();
}

/** A settings file as the framework's properties file writes it, with the system's values and
    the saved skin. */
std::string editorSettingsText (const juce::String& skin)
{
    juce::StringArray keys { "PROP_DEFAULTFOLDER", "max_ir_channels", "ScaleFactor", "OpenGLEnabled", "GUIAPPEARANCE" };
    juce::StringArray values { "/home/user/Impulse responses", "200", "1.25", "1", skin };
    return QxLib::SettingsFileCheck::writtenText (keys, values).toStdString();
}

/** Latin preset names as the skin editor proposes them, and names of 100 characters outside ASCII
    (each written as a six- or seven-byte reference). */
juce::String latinPresetName (int i) { return "new Preset " + juce::String (i); }
juce::String nonLatinPresetName (int i) { return juce::String::repeatedString (juce::CharPointer_UTF8 ("\xe9\x9f\xb3"), 99) + juce::String (i % 10); }

/** The most presets of that naming whose settings file (editorSettingsText) fits the size limit
    with the room kept for the system's values to spare, as the skin editor fills it. */
int presetsFillingTheFile (const std::function<juce::String (int)>& presetName)
{
    const auto size = [&] (int n) { return editorSettingsText (editorSkinText (n, presetName)).size(); };
    const auto perPreset = size (11) - size (10);
    return 10 + (int) ((QxLib::SettingsFileCheck::maxFileBytes - QxLib::SettingsFileCheck::roomForSystemValues - size (10)) / perPreset);
}

/** Makes the application properties and expects this thread to use less processor time than
    cpuLimitSeconds doing it (in the optimised build; the sanitizer builds check the behaviour
    only): other processes on the machine do not count. A constructor that blocks ends the test
    program after the hang bound. */
std::unique_ptr<PluginProperties> makePropertiesWithinCpuSeconds (double cpuLimitSeconds)
{
    const PelmoraTest::HangGuard guard ("opening the settings file", PelmoraTest::blockedAfterMilliseconds);
    const auto started = PelmoraTest::threadCpuSeconds();
    auto made = std::make_unique<PluginProperties> ("Pelmora", "Orvane");
    const auto cpuSeconds = PelmoraTest::threadCpuSeconds() - started;

    if (PelmoraTest::timeLimitsApply)
    {
        EXPECT_LT (cpuSeconds, cpuLimitSeconds) << "seconds of this thread's processor time";
    }

    return made;
}
} // namespace

TEST_F (TemporaryHome, RefusedSettingsFilesReadAsDefaultsAndAreKeptAside)
{
    const auto file = config().getChildFile ("Orvane/Pelmora/Pelmora.settings");
    const auto refused = file.getSiblingFile ("Pelmora.settings.refused");

    struct Case
    {
        const char* what;
        std::string bytes; // empty: a FIFO
        bool accepted;
    };

    std::string zeroByte = settingsText ("");
    zeroByte.insert (zeroByte.find ("<VALUE"), 1, '\0');
    namespace Check = QxLib::SettingsFileCheck;
    std::string oversized = settingsText ("  <VALUE name=\"x\" val=\"\"/>\n");
    oversized.insert (oversized.find ("val=\"") + 5, std::string (Check::maxFileBytes + 1 - oversized.size(), 'a'));
    const std::string mark ("\xef\xbb\xbf");
    const auto crlf = juce::String (settingsText ("")).replace ("\n", "\r\n").toStdString();

    // Far beyond the nesting limit; written back as one attribute ("&amp;lt;x&amp;gt;", 35 bytes
    // and four references a level) the escaped text still fits the bounds.
    const int escapedDepth = 600;

    // Attributes of 64 KiB whose references cost, alone and over the file, exactly their bounds.
    const int attributeBytes = 64 * 1024;
    const auto atAttributeBound = (int) (Check::maxAttributeReferenceCost / attributeBytes);
    const auto spreadAttributes = (int) (Check::maxReferenceCost / Check::maxAttributeReferenceCost) * 2;
    const auto spreadReferences = (int) (Check::maxReferenceCost / (std::uint64_t) spreadAttributes / attributeBytes);
    const auto longestKey = repeated ("\xc3\xa9", (int) Check::maxKeyBytes / 2); // é: two bytes each
    const auto keyValue = [] (const std::string& key) { return "  <VALUE name=\"" + key + "\" val=\"1\"/>\n"; };

    const Case cases[] {
        { "a skin as markup", settingsText (skinValue ("<CurrentState><c id=\"1\"/></CurrentState>")), true },
        { "a skin as escaped text", settingsText ("  <VALUE name=\"GUIAPPEARANCE\" val=\"&lt;CurrentState/&gt;\"/>\n"), true },
        // The framework skips one byte-order mark, as editors on other systems write it.
        { "a byte-order mark", mark + settingsText (""), true },
        { "a byte-order mark and CRLF line ends", mark + crlf, true },
        { "two byte-order marks", mark + mark + settingsText (""), false },
        { "a byte-order mark before markup nested 26,500 deep",
          mark + settingsText ("  <VALUE name=\"x\">" + repeated ("<x>", 26500) + repeated ("</x>", 26500) + "</VALUE>\n"), false },
        { "a skin nested 26,500 deep", settingsText (skinValue (repeated ("<x>", 26500) + repeated ("</x>", 26500))), false },
        // As the text of the entry the framework keeps it escaped: text that is no skin, read at once.
        { "escaped tags nested 600 deep", settingsText (skinValue (repeated ("&lt;x&gt;", escapedDepth) + repeated ("&lt;/x&gt;", escapedDepth))), true },
        // The framework parses each value that starts with markup when it writes the file.
        { "escaped markup on which the parser never finishes", settingsText ("  <VALUE name=\"x\" val=\"&lt;a&gt;&lt;?p?&gt;x&lt;/a&gt;\"/>\n"), false },
        { "the same in the value attribute, which reads as the markup",
          settingsText ("  <VALUE name=\"guiappearance\" val=\"" + repeated ("&lt;x&gt;", escapedDepth) + repeated ("&lt;/x&gt;", escapedDepth) + "\"/>\n"), false },
        { "markup with text before a nested element", settingsText (skinValue ("<CurrentState>-1e39 <Skin><c/></Skin></CurrentState>")), false },
        { "bytes that are not UTF-8", std::string ("<PROPERTIES><V\xfd", 15), false },
        { "a zero byte", zeroByte, false },
        { "a document type", "<!DOCTYPE PROPERTIES [<!ENTITY a \"b\">]>" + settingsText (""), false },
        { "the framework's binary format", std::string ("PROP\x7f\x7f\x7f\x7f"), false },
        { "another root", "<OTHER/>", false },
        { "one byte over the size limit", oversized, false },
        { "values up to the count limit", settingsText (numberedValues (Check::maxValues - 1)), true },
        { "one value over the count limit", settingsText (numberedValues (Check::maxValues)), false },
        // Short enough to fit the size limit: the framework would look each one up among the others.
        { "46,500 values", settingsText (unindentedValues (46500)), false },
        { "a key of the longest length in bytes", settingsText (keyValue (longestKey)), true },
        { "a key one byte longer", settingsText (keyValue (longestKey + "k")), false },
        { "an attribute whose references cost the bound", settingsText (entriesWithReferences (1, atAttributeBound, attributeBytes)), true },
        { "one reference more", settingsText (entriesWithReferences (1, atAttributeBound + 1, attributeBytes)), false },
        { "attributes whose references cost the file's bound together",
          settingsText (entriesWithReferences (spreadAttributes, spreadReferences, attributeBytes)), true },
        { "one reference more among them",
          settingsText (entriesWithReferences (spreadAttributes - 1, spreadReferences, attributeBytes)
                        + entriesWithReferences (1, spreadReferences + 1, attributeBytes, spreadAttributes)), false },
        // Escaped markup in an attribute is written back as markup, two levels down (the innermost
        // element, being empty, opens no level).
        { "escaped markup that nests 64 deep once written back", settingsText (escapedMarkupValue (63)), true },
        { "escaped markup that nests 65 deep once written back", settingsText (escapedMarkupValue (64)), false },
        { "a FIFO", {}, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        config().deleteRecursively();
        file.getParentDirectory().createDirectory();

        if (c.bytes.empty())
            ASSERT_EQ (mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0);
        else
            ASSERT_TRUE (file.replaceWithData (c.bytes.data(), c.bytes.size()));

        // An earlier refused copy is replaced, never piled up.
        ASSERT_TRUE (refused.replaceWithText ("earlier"));

        {
            auto properties = makePropertiesWithinCpuSeconds (1.0);
            ASSERT_NE (properties, nullptr) << "the constructor blocked";

            auto& settings = properties->getPropertiesFile();
            EXPECT_EQ (settings.getValue ("PROP_DEFAULTFOLDER"), c.accepted ? "/tmp/impulses" : "");
            EXPECT_EQ (settings.getFile(), file);
            Check::setValueWithinLimits (settings, "max_ir_channels", 25);
        }

        // The values are saved into a new file; the refused one is kept beside it as it was.
        EXPECT_TRUE (file.existsAsFile());
        EXPECT_EQ (file.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*.refused").size(), 1);

        if (c.accepted)
        {
            EXPECT_EQ (refused.loadFileAsString(), "earlier");
            continue;
        }

        struct stat info;
        ASSERT_EQ (lstat (refused.getFullPathName().toRawUTF8(), &info), 0);

        if (c.bytes.empty())
        {
            EXPECT_TRUE (S_ISFIFO (info.st_mode));
            continue;
        }

        juce::MemoryBlock kept;
        ASSERT_TRUE (refused.loadFileAsData (kept));
        EXPECT_EQ (kept.getSize(), c.bytes.size());
        EXPECT_TRUE (kept.matches (c.bytes.data(), c.bytes.size()));

        juce::PropertiesFile::Options options;
        juce::PropertiesFile rewritten (file, options);
        EXPECT_EQ (rewritten.getValue ("max_ir_channels"), "25");
    }
}

TEST_F (TemporaryHome, SavesCutShortLeaveNoTemporarySettingsFileBehindForLong)
{
    using PelmoraTest::AgedKind;
    const auto folder = config().getChildFile ("Orvane/Pelmora");
    ASSERT_TRUE (folder.getChildFile ("sub").createDirectory());
    const std::string base = folder.getFullPathName().toStdString() + "/";

    struct Case
    {
        std::string name;
        AgedKind kind;
        int ageSeconds;
        bool removed;
    };

    // The framework's names are "Pelmora_temp", a random int in lowercase hexadecimal and, when
    // that name was taken, a number from 2 on ("_" first when the hexadecimal ends in 0-9).
    const Case cases[] = {
        { "Pelmora_temp1a2b3c4d.settings", AgedKind::file, 120, true },
        { "Pelmora_temp0.settings", AgedKind::file, 120, true },
        { "Pelmora_tempffffffff.settings", AgedKind::file, 120, true },
        { "Pelmora_temp12345678_2.settings", AgedKind::file, 120, true },
        { "Pelmora_temp12345678_10.settings", AgedKind::file, 120, true },
        { "Pelmora_tempabcdef2.settings", AgedKind::file, 120, true },
        { "Pelmora_temp1a2b3c4d2.settings", AgedKind::file, 120, true },
        { "Pelmora_tempffffffff3.settings", AgedKind::file, 120, true },
        { "Pelmora_temp\xe0.settings", AgedKind::file, 3600, false },       // not UTF-8
        { "Pelmora_tempffff.settings", AgedKind::file, 0, false },          // a save going on
        // A user's own files that merely start the same way, however old.
        { "Pelmora_template.settings", AgedKind::file, 120, false },
        { "Pelmora_temp backup.settings", AgedKind::file, 3600 * 24 * 365, false },
        { "Pelmora_temp1A2B3C4D.settings", AgedKind::file, 3600, false },
        { "Pelmora_temp123456789.settings", AgedKind::file, 3600, false },  // 9 digits
        { "Pelmora_temp1a2b3c4d.settings.bak", AgedKind::file, 3600, false },
        { "Pelmora_temp01a2b3c4.settings", AgedKind::file, 3600, false },
        { "Pelmora_temp1a2b_1.settings", AgedKind::file, 3600, false },     // taken numbers start at 2
        { "Pelmora_temp1a2b_02.settings", AgedKind::file, 3600, false },
        { "Pelmora_temp1a2b3c4d_2.settings", AgedKind::file, 3600, false }, // "_" only after 0-9
        { "Pelmora_temp1a2b3c4d(2).settings", AgedKind::file, 3600, false },
        { "Pelmora.settings.refused", AgedKind::file, 3600, false },
        { "Pelmora_temp1.settings.refused", AgedKind::file, 3600, false },
        { "Other_temp1.settings", AgedKind::file, 3600, false },
        { "sub/Pelmora_temp2.settings", AgedKind::file, 3600, false },      // the folder only
        { "Pelmora_temp3.settings", AgedKind::folder, 3600, false },
    };

    for (const auto& c : cases)
        ASSERT_TRUE (PelmoraTest::makeAged (base + c.name, c.kind, c.ageSeconds)) << c.name;

    ASSERT_TRUE (PelmoraTest::makeAged (base + "Pelmora_temp4.settings", AgedKind::link, 3600, base + "Other_temp1.settings"));

    {
        PluginProperties properties ("Pelmora", "Orvane");
        EXPECT_EQ (properties.getSettingsFile(), folder.getChildFile ("Pelmora.settings"));
    }

    for (const auto& c : cases)
    {
        EXPECT_EQ (PelmoraTest::existsAt (base + c.name), ! c.removed) << c.name;

        if (! c.removed && c.kind == AgedKind::file)
        {
            EXPECT_EQ (PelmoraTest::contentAt (base + c.name), "left") << c.name;
        }
    }

    EXPECT_TRUE (PelmoraTest::existsAt (base + "Pelmora_temp4.settings")) << "a link is never deleted";
}

TEST (TemporarySettingsFileNames, AreTheOnesTheFrameworksSavesMake)
{
    const auto folder = juce::File::createTempFile ("settingsnames");
    ASSERT_TRUE (folder.createDirectory());
    const auto settings = folder.getChildFile ("Pelmora.settings");

    // A save's temporary file, as juce::TemporaryFile names it.
    for (int i = 0; i < 1000; ++i)
    {
        const juce::TemporaryFile temporary (settings);
        const auto name = temporary.getFile().getFileName();
        ASSERT_TRUE (PluginProperties::isTemporarySettingsFileName (name.toStdString(), settings)) << name;
    }

    // The names it takes instead when one is already there: the clean-up's table uses these.
    struct Case
    {
        const char* firstName;
        std::vector<const char*> takenNames;
    };

    const Case cases[] {
        { "Pelmora_temp12345678", { "Pelmora_temp12345678_2.settings", "Pelmora_temp12345678_3.settings" } },
        { "Pelmora_temp1a2b3c4d", { "Pelmora_temp1a2b3c4d2.settings", "Pelmora_temp1a2b3c4d3.settings" } },
        { "Pelmora_tempabcdef", { "Pelmora_tempabcdef2.settings", "Pelmora_tempabcdef3.settings" } },
        { "Pelmora_tempffffffff", { "Pelmora_tempffffffff2.settings", "Pelmora_tempffffffff3.settings" } },
    };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (folder.getChildFile (juce::String (c.firstName) + ".settings").create());

        for (const juce::String expected : c.takenNames)
        {
            const auto taken = folder.getNonexistentChildFile (c.firstName, ".settings", false);
            EXPECT_EQ (taken.getFileName(), expected);
            EXPECT_TRUE (PluginProperties::isTemporarySettingsFileName (expected.toStdString(), settings)) << expected;
            ASSERT_TRUE (taken.create());
        }
    }

    folder.deleteRecursively();
}

namespace
{
/** The largest number of units, between lo (accepted) and hi (refused), for which the text made
    of them passes the settings file check. */
int largestAccepted (const std::function<std::string (int)>& make, int lo, int hi)
{
    const auto accepted = [&] (int units)
    {
        const auto text = make (units);
        return QxLib::SettingsFileCheck::isAcceptableText (text.data(), text.size());
    };

    EXPECT_TRUE (accepted (lo));
    EXPECT_FALSE (accepted (hi));

    while (hi - lo > 1)
    {
        const auto middle = lo + (hi - lo) / 2;
        (accepted (middle) ? lo : hi) = middle;
    }

    return lo;
}

/** The size limit's worth of units. */
int unitsInLimit (std::size_t bytesPerUnit) { return (int) (QxLib::SettingsFileCheck::maxFileBytes / bytesPerUnit); }

/** Hand-made files as large as the check lets through: one text maker and the units that make
    the largest accepted file of that shape. */
struct EdgeShape
{
    const char* what;
    std::function<std::string (int)> make;
    int units;
};

/** An entry whose value is a long run of escaped characters: the framework's reader copies the
    text read so far once for every reference in an attribute. As a markup attribute (the saved
    skin) the check parses it twice. */
std::string escapedRun (int units) { return repeated ("&lt;ab", units); }

std::vector<EdgeShape> edgeShapes()
{
    namespace Check = QxLib::SettingsFileCheck;
    std::vector<EdgeShape> shapes {
        // The framework looks each key up among those read before it, comparing long common
        // beginnings character by character.
        { "the most values, with keys that share their beginning",
          [] (int keyLength)
          {
              std::string values;
              for (int i = 1; i < Check::maxValues; ++i)
                  values += "  <VALUE name=\"" + std::string ((std::size_t) keyLength, 'k') + std::to_string (i) + "\" val=\"\"/>\n";
              return settingsText (values);
          },
          unitsInLimit ((std::size_t) Check::maxValues) },
        { "a saved skin whose attribute is one run of escaped characters",
          [] (int units) { return settingsText (skinValue ("<CurrentState a=\"" + escapedRun (units) + "\"/>")); },
          unitsInLimit (6) },
        { "a value that is one run of escaped characters",
          [] (int units) { return settingsText ("  <VALUE name=\"x\" val=\"x" + escapedRun (units) + "\"/>\n"); },
          unitsInLimit (6) },
        // Written back as an attribute whose references are escaped once more.
        { "escaped text, written back escaped twice",
          [] (int units) { return settingsText ("  <VALUE name=\"x\">" + repeated ("&lt;x&gt;", units) + "</VALUE>\n"); },
          unitsInLimit (9) },
        // Written back indented, with a line end each.
        { "entries without indentation or line ends",
          [] (int valueLength)
          {
              std::string text = "<PROPERTIES>";
              for (int i = 1; i <= 400; ++i)
                  text += "<VALUE name=\"v" + std::to_string (i) + "\" val=\"" + std::string ((std::size_t) valueLength, 'a') + "\"/>";
              return text + "</PROPERTIES>";
          },
          unitsInLimit (400) },
        // At the bound of the whole file's references rather than one attribute's.
        { "references spread over many attributes",
          [] (int count) { return settingsText (entriesWithReferences (count, 512, 4096)); },
          unitsInLimit (4096) },
        { "a saved skin whose preset names are not in Latin letters",
          [] (int presets) { return editorSettingsText (editorSkinText (presets, nonLatinPresetName)); },
          unitsInLimit (1000) },
        // Written back as markup, indented and with its attributes on lines of their own.
        { "escaped markup in an attribute",
          [] (int units)
          {
              return settingsText ("  <VALUE name=\"x\" val=\"&lt;a&gt;"
                                   + repeated ("&lt;b first=&quot;1&quot; second=&quot;2&quot; third=&quot;3&quot;/&gt;", units)
                                   + "&lt;/a&gt;\"/>\n");
          },
          unitsInLimit (60) },
    };

    for (auto& shape : shapes)
        shape.units = largestAccepted (shape.make, 1, shape.units + 1);

    return shapes;
}

} // namespace

TEST_F (TemporaryHome, TheLargestAcceptedFilesAreReadInWellUnderASecondAndWrittenBackWithinTheLimits)
{
   #if PELMORA_THREAD_SANITIZER
    // Nothing here runs side by side with anything else, so the race detector has nothing to
    // find, while its checks of every copied range make the framework's reader (which copies the
    // text read so far for each reference) run for over ten minutes. The address sanitizer build
    // runs it in under a minute.
    GTEST_SKIP() << "nothing runs side by side here, and it is too slow under the thread sanitizer";
   #endif

    namespace Check = QxLib::SettingsFileCheck;
    const auto file = config().getChildFile ("Orvane/Pelmora/Pelmora.settings");

    for (const auto& shape : edgeShapes())
    {
        SCOPED_TRACE (shape.what);
        const auto bytes = shape.make (shape.units);
        config().deleteRecursively();
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));

        juce::StringPairArray read;
        {
            auto properties = makePropertiesWithinCpuSeconds (0.5);
            ASSERT_NE (properties, nullptr) << "the constructor blocked";

            auto& settings = properties->getPropertiesFile();
            read = settings.getAllProperties();
            EXPECT_GT (read.size(), 0) << "the file was read";

            // What the framework writes back when the instance closes.
            settings.setNeedsToBeSaved (true);
        }

        EXPECT_FALSE (Check::refusedCopyOf (file).exists());
        EXPECT_LE ((std::size_t) file.getSize(), Check::maxFileBytes);
        EXPECT_EQ (Check::check (file), Check::Verdict::accepted) << "the file written back is read again";

        PluginProperties next ("Pelmora", "Orvane");
        EXPECT_EQ (next->getAllProperties(), read) << "with every value";
    }
}

TEST_F (TemporaryHome, SkinPresetsUpToTheSizeLimitAreReadAndWrittenBackWhole)
{
    namespace Check = QxLib::SettingsFileCheck;
    const auto file = config().getChildFile ("Orvane/Pelmora/Pelmora.settings");

    struct Case
    {
        const char* what;
        int presets;
        std::function<juce::String (int)> name;
    };

    const Case cases[] {
        { "300 presets", 300, latinPresetName },
        { "presets up to the size limit", presetsFillingTheFile (latinPresetName), latinPresetName },
        { "presets named outside ASCII up to the size limit", presetsFillingTheFile (nonLatinPresetName), nonLatinPresetName },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto skin = editorSkinText (c.presets, c.name);
        const auto bytes = editorSettingsText (skin);
        config().deleteRecursively();
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));

        juce::StringPairArray read;
        {
            auto properties = makePropertiesWithinCpuSeconds (0.5);
            auto& settings = properties->getPropertiesFile();
            read = settings.getAllProperties();
            settings.setNeedsToBeSaved (true);
        }

        EXPECT_FALSE (Check::refusedCopyOf (file).exists());
        EXPECT_EQ (read.size(), 5);
        EXPECT_EQ (read["PROP_DEFAULTFOLDER"], "/home/user/Impulse responses");
        const auto readSkin = Check::parseSkinText (read["GUIAPPEARANCE"]);
        ASSERT_NE (readSkin, nullptr);
        EXPECT_TRUE (readSkin->isEquivalentTo (juce::parseXML (skin).get(), false)) << "every preset";

        // What the instance wrote back is read whole by the next one.
        EXPECT_LE ((std::size_t) file.getSize(), Check::maxFileBytes);
        PluginProperties next ("Pelmora", "Orvane");
        EXPECT_EQ (next->getAllProperties(), read);
        EXPECT_FALSE (Check::refusedCopyOf (file).exists());
    }
}

TEST_F (TemporaryHome, ValuesStoredUpToTheLimitsAreReadBackByTheNextInstance)
{
    namespace Check = QxLib::SettingsFileCheck;
    const auto file = config().getChildFile ("Orvane/Pelmora/Pelmora.settings");

    struct Case
    {
        const char* what;
        juce::String value; // the framework escapes all but the first character when it writes it
        bool countLimited;
    };

    const Case cases[] {
        { "short values, up to the count limit", "1", true },
        { "long values, up to the size limit", "x" + juce::String::repeatedString ("<&\"", 50) + juce::String::repeatedString ("y", 2000), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        config().deleteRecursively();
        juce::StringPairArray stored (true);

        {
            PluginProperties properties ("Pelmora", "Orvane");
            auto& settings = properties.getPropertiesFile();

            for (int i = 1; i <= Check::maxValues + 1; ++i)
            {
                const auto key = "value " + juce::String (i);

                if (! Check::setValueWithinLimits (settings, key, c.value))
                {
                    EXPECT_FALSE (settings.containsKey (key)) << "a value refused is not stored";
                    break;
                }

                stored.set (key, c.value);
            }

            EXPECT_EQ (settings.getAllProperties(), stored);
        }

        if (c.countLimited)
            EXPECT_EQ (stored.size(), Check::maxValues);
        else
            EXPECT_LT (stored.size(), Check::maxValues);

        EXPECT_LE ((std::size_t) file.getSize(), Check::maxFileBytes);
        EXPECT_EQ (Check::check (file), Check::Verdict::accepted);

        PluginProperties next ("Pelmora", "Orvane");
        EXPECT_EQ (next->getAllProperties(), stored) << "every value is read back";
    }
}

TEST_F (TemporaryHome, SkinTextIsParsedOnlyWhenItPassesTheGate)
{
    namespace Check = QxLib::SettingsFileCheck;

    struct Case
    {
        std::string text;
        bool parsed;
    };

    const Case cases[] {
        { "<CurrentState><c id=\"1\"/></CurrentState>", true },
        { "", false },
        { "not markup", false },
        { repeated ("<x>", 65) + repeated ("</x>", 65), false },
        { repeated ("<x>", 64) + repeated ("</x>", 64), true },
        { "<!DOCTYPE x [<!ENTITY a \"b\">]><x>&a;</x>", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text.substr (0, 40));
        EXPECT_EQ (Check::parseSkinText (juce::String::fromUTF8 (c.text.data(), (int) c.text.size())) != nullptr, c.parsed);
    }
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
