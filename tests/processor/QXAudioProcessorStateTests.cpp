/*
 * Tests how the processor base writes its state as a "Data" value tree and reads it back, and how
 * it sets up its preset folder. The tree holds the fresh flag, permanent data, channel limit,
 * parameters by ID or index, oversampling, and the extension hooks. The tests also cover
 * comparison and initial-state snapshots, state files, gesture timing, the version string, factory
 * preset installation and the clearing of stale temporary files. StateProduct adds one parameter
 * with an ID and one without, and records each call to the state hooks. decode() writes the state
 * and parses it back so tests can inspect it. Each PresetFolderTest::start() builds a new product
 * over the same root and properties file, so consecutive calls act like restarts that share the
 * stored digest.
 */
#include <gtest/gtest.h>

#include "processor/Identifiers.h"
#include "processor/PluginProperties.h"
#include "processor/Settings.h"
#include "support/AgedFiles.h"
#include "support/FileSizeLimit.h"
#include "support/HangGuard.h"
#include "support/TestProductProcessor.h"
#include "support/TimeLimits.h"

#include <juce_cryptography/juce_cryptography.h>

#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using PelmoraTest::TestProductProcessor;
using QxLib::QXAudioProcessor;

namespace
{
/** A parameter addressed by index only (no ID), as the legacy single-index parameters are. */
struct IndexOnlyParameter : juce::AudioProcessorParameter
{
    float getValue() const override { return value; }
    void setValue (float v) override { value = v; }
    float getDefaultValue() const override { return 0.25f; }
    juce::String getName (int) const override { return "Legacy"; }
    juce::String getLabel() const override { return {}; }
    float getValueForText (const juce::String& t) const override { return t.getFloatValue(); }

    // Starts at the default 0.25, so a restore that gives no "p1" entry and resets to default is
    // indistinguishable from an untouched parameter unless the test first sets another value.
    float value = 0.25f;
};

/** The test product with a parameter of each kind, preset-independent settings, application
    properties and recorded state hooks. */
struct StateProduct : TestProductProcessor
{
    // Gain is added first and the index-only parameter second, so their indices are 0 and 1; the
    // "p0"/"p1" keys and touchParameter (0)/(1) in the tests refer to them in that order.
    StateProduct()
    {
        addParameter (withId = new juce::AudioParameterFloat (juce::ParameterID { "gain", 1 }, "Gain", 0.0f, 1.0f, 0.5f));
        addParameter (indexOnly = new IndexOnlyParameter());
    }

    // Null unless a test assigns it, which makes setupPresetFolder run without application
    // properties.
    QxLib::PluginProperties* getApplicationProperties() override { return properties.get(); }
    QxLib::Settings* getPresetIndependentSettings() override { return &independent; }
    // Decides whether "OverSamplingFactor" is written into and read from the state.
    bool stateIncludesOversampling() override { return includeOversampling; }
    bool includeOversampling = false;

    // The fixed value 7 lets the generic state test confirm the hook's output lands at the top
    // level of the tree.
    void writeStateExtension (juce::ValueTree& state) override { state.setProperty ("extension", 7, nullptr); }
    // Counts every call, including those for bytes that did not parse, so tests can check the hook
    // runs exactly once per restore.
    void readStateExtension (const juce::ValueTree& state, bool userPresetLoad) override
    {
        ++extensionReads;
        lastExtensionTreeValid = state.isValid();
        lastUserPresetLoad = userPresetLoad;
    }

    // Only the parameter stored in refused is skipped; with refused null every parameter is
    // restored.
    bool acceptsParameterOnRestore (juce::AudioProcessorParameter* p, bool) override { return p != refused; }

    juce::Array<FactoryPreset> getFactoryPresets() override { return factoryPresets; }

    // Round-trips through writeState so tests see exactly the tree a host would receive.
    juce::ValueTree decode()
    {
        juce::MemoryBlock block;
        writeState (block);
        return juce::ValueTree::readFromData (block.getData(), block.getSize());
    }

    std::unique_ptr<QxLib::PluginProperties> properties;
    QxLib::PresetIndepenentState independent;
    juce::AudioParameterFloat* withId = nullptr;
    IndexOnlyParameter* indexOnly = nullptr;
    juce::AudioProcessorParameter* refused = nullptr;
    juce::Array<FactoryPreset> factoryPresets;
    int extensionReads = 0;
    bool lastExtensionTreeValid = false, lastUserPresetLoad = false;
};

// Ignores value changes and records only gesture begin and end, as "begin N" / "end N" strings in
// arrival order.
struct GestureRecorder : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { events.add ("begin " + juce::String (index)); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { events.add ("end " + juce::String (index)); }

    juce::StringArray events;
};

juce::MemoryBlock toBlock (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    return out.getMemoryBlock();
}

// Passes true as the third argument, the host path; tests that pass false there show what a
// non-host restore leaves alone.
void restoreFromHost (QXAudioProcessor& p, const juce::ValueTree& tree)
{
    const auto block = toBlock (tree);
    p.restoreState (block.getData(), (int) block.getSize(), true, false);
}
} // namespace

TEST (QXAudioProcessorState, GenericStateHoldsFreshFlagPermanentDataChannelLimitAndParameters)
{
    StateProduct p;
    // The limit of 2 is marked as coming from the host check; the state stores only the number.
    p.setChannelLimit (2, true);
    p.setActivePresetModified (true);
    p.setPermanentFlag ("topBarVisible", true);
    p.independent.setInt ("answer", 42);
    p.withId->setValueNotifyingHost (0.75f);
    // The index-only parameter has no ID, so it appears below as "p1", keyed by its index.
    p.indexOnly->setValueNotifyingHost (0.125f);

    const auto data = p.decode();
    ASSERT_TRUE (data.hasType ("Data"));
    // True because nothing has been restored into this product yet.
    EXPECT_TRUE ((bool) data["StateIsFresh"]);
    EXPECT_EQ ((int) data["extension"], 7);

    const auto q = data.getChildWithName ("QXAudioProcessorData");
    EXPECT_EQ ((int) q["activeAudioChannels"], 2);
    const auto permanent = q.getChildWithName ("PermanentData");
    EXPECT_TRUE ((bool) permanent["activePresetModified"]);
    EXPECT_TRUE ((bool) permanent["topBarVisible"]);
    // The aux send child is present even with nothing in it.
    EXPECT_EQ (permanent.getChildWithName ("AuxSendState").getNumProperties(), 0);
    EXPECT_EQ ((int) permanent.getChildWithName ("PresetIndependentState")["answer"], 42);

    // Written twice, the permanent data still holds one aux and one settings child.
    EXPECT_EQ (p.decode().getChildWithName ("QXAudioProcessorData").getChildWithName ("PermanentData").getNumChildren(), 2);

    const auto parameters = data.getChildWithName ("Parameters");
    EXPECT_EQ ((int) parameters["parametersAreIDs"], 1);
    EXPECT_DOUBLE_EQ ((double) parameters["id_gain"], 0.75);
    EXPECT_DOUBLE_EQ ((double) parameters["p1"], 0.125);
    // Three properties: the IDs flag, "id_gain" and "p1"; gain is written only under its ID, not
    // also as "p0".
    EXPECT_EQ (parameters.getNumProperties(), 3);
    // includeOversampling is false here, so no factor is written.
    EXPECT_FALSE (q.hasProperty ("OverSamplingFactor"));
}

TEST (QXAudioProcessorState, OversamplingSettingsTravelWhenTheProductSaysSo)
{
    StateProduct source;
    source.includeOversampling = true;
    // Only the source has factor 4; the target starts at its own default and gets 4 only through
    // the restore, which is not a host restore.
    source.getOverSamplingConfiguration().factor = 4;
    const auto data = source.decode();
    EXPECT_EQ ((int) data.getChildWithName ("QXAudioProcessorData")["OverSamplingFactor"], 4);

    StateProduct p;
    p.includeOversampling = true;
    const auto block = toBlock (data);
    p.restoreState (block.getData(), (int) block.getSize(), false, false);
    EXPECT_EQ (p.getOverSamplingConfiguration().factor, 4);
}

TEST (QXAudioProcessorState, ParametersRestoreByIdOrIndexOrDefault)
{
    struct Case
    {
        const char* name;
        int areIds;
        std::vector<std::pair<const char*, double>> properties;
        bool refuseGain;
        float expectedGain, expectedLegacy;
    };

    // With IDs on, "id_gain" wins; with IDs off, "p0" is used although "id_gain" is present; a
    // missing ID falls back to the index key; no entry at all gives the default (0.5 and 0.25); a
    // refused parameter keeps the 0.1 set before.
    const Case cases[] = {
        { "by id and index", 1, { { "id_gain", 0.9 }, { "p1", 0.6 } }, false, 0.9f, 0.6f },
        { "index when ids are off", 0, { { "id_gain", 0.9 }, { "p0", 0.3 }, { "p1", 0.6 } }, false, 0.3f, 0.6f },
        { "index when the id is missing", 1, { { "p0", 0.2 } }, false, 0.2f, 0.25f },
        { "missing gives default", 1, {}, false, 0.5f, 0.25f },
        { "refused parameter untouched", 1, { { "id_gain", 0.9 } }, true, 0.1f, 0.25f },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        StateProduct p;
        // These starting values, 0.1 and 0.7, differ from every expected value, so a parameter the
        // restore skipped or missed shows up as a failure.
        p.withId->setValueNotifyingHost (0.1f);
        p.indexOnly->setValueNotifyingHost (0.7f);
        p.refused = c.refuseGain ? p.withId : nullptr;

        juce::ValueTree data ("Data"), parameters ("Parameters");
        parameters.setProperty ("parametersAreIDs", c.areIds, nullptr);
        for (auto& [key, value] : c.properties)
            parameters.setProperty (key, value, nullptr);
        data.appendChild (parameters, nullptr);

        const auto block = toBlock (data);
        // A non-host restore with true as the fourth argument, which reaches readStateExtension as
        // userPresetLoad.
        p.restoreState (block.getData(), (int) block.getSize(), false, true);

        EXPECT_FLOAT_EQ (p.withId->get(), c.expectedGain);
        EXPECT_FLOAT_EQ (p.indexOnly->getValue(), c.expectedLegacy);
        EXPECT_EQ (p.extensionReads, 1);
        EXPECT_TRUE (p.lastUserPresetLoad);
    }
}

TEST (QXAudioProcessorState, HostRestoreTakesChannelLimitByTheHostCheckRules)
{
    struct Case
    {
        int limit;
        bool fromCheck;
        bool audioRan;
        int stored; // -2: property absent
        int expectedLimit;
        bool expectedFromCheck;
    };

    // Rows read: a stored -1 keeps a checked limit; another stored value replaces it and clears
    // the check flag; with no limit (-1) the stored value is taken; a limit not from the check
    // ignores the stored one; a checked limit of 1 gives way to any stored value, and the last row
    // shows that still happens after audio ran.
    const Case cases[] = {
        { 2, true, false, -1, 2, true },  // -1 keeps the checked limit
        { 2, true, false, 4, 4, false },  // a stored value replaces it
        { -1, false, false, 6, 6, false }, // no limit yet: taken
        { -1, false, false, -2, -1, false },
        { 3, false, false, 6, 3, false }, // a limit not from the check stays
        { 1, true, false, -1, -1, false }, // before audio, a checked limit of 1 gives way to anything else
        { 1, true, false, 1, 1, false },
        { 1, true, true, 5, 5, false },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.limit) + " " + juce::String (c.stored));
        StateProduct p;
        p.setChannelLimit (c.limit, c.fromCheck);
        // Audio is marked as run before the restore, as a host would have processed blocks
        // already.
        if (c.audioRan)
            p.markAudioAsRun();

        juce::ValueTree data ("Data"), q ("QXAudioProcessorData");
        if (c.stored != -2)
            q.setProperty ("activeAudioChannels", c.stored, nullptr);
        data.appendChild (q, nullptr);
        restoreFromHost (p, data);

        EXPECT_EQ (p.getChannelLimit(), c.expectedLimit);
        EXPECT_EQ (p.isChannelLimitFromHostCheck(), c.expectedFromCheck);
    }
}

TEST (QXAudioProcessorState, PermanentDataIsRestoredFromTheHostOnlyOnce)
{
    StateProduct source;
    source.setActivePresetModified (true);
    source.setActivePreset ("first");
    source.independent.setInt ("answer", 42);
    const auto first = source.decode();

    source.setActivePreset ("second");
    source.setActivePresetModified (false);
    const auto second = source.decode();

    StateProduct p;
    // The first host restore takes the permanent data: preset name, modified flag and
    // preset-independent settings.
    restoreFromHost (p, first);
    EXPECT_EQ (p.getActivePreset(), "first");
    EXPECT_TRUE (p.isActivePresetModified());
    EXPECT_EQ (p.independent.getInt ("answer", 0), 42);

    // A second host restore into the same instance leaves the permanent data as the first one set
    // it.
    restoreFromHost (p, second);
    EXPECT_EQ (p.getActivePreset(), "first");

    // Not from the host: the permanent data is not touched at all.
    StateProduct q;
    const auto block = toBlock (first);
    // A non-host restore of the same tree leaves the active preset at its empty default.
    q.restoreState (block.getData(), (int) block.getSize(), false, false);
    EXPECT_EQ (q.getActivePreset(), "");
}

TEST (QXAudioProcessorState, FreshFlagAndBytesThatAreNoTree)
{
    StateProduct p;
    EXPECT_TRUE (p.isStateFresh());

    juce::ValueTree stale ("Data");
    stale.setProperty ("StateIsFresh", false, nullptr);
    restoreFromHost (p, stale);
    EXPECT_FALSE (p.isStateFresh());

    juce::ValueTree fresh ("Data");
    fresh.setProperty ("StateIsFresh", true, nullptr);
    restoreFromHost (p, fresh);
    EXPECT_TRUE (p.isStateFresh());

    // Starts with a zero byte, so it does not parse as a value tree.
    const char garbage[] = "\0not a value tree";
    p.restoreState (garbage, (int) sizeof (garbage), true, false);
    // Unparsable bytes still call the extension hook, with an invalid tree, and leave the fresh
    // flag false; three reads in all counts the two earlier restores.
    EXPECT_FALSE (p.isStateFresh());
    EXPECT_FALSE (p.lastExtensionTreeValid);
    EXPECT_EQ (p.extensionReads, 3);

    // Null data of size zero also reaches the hook, bringing the count to four.
    p.restoreState (nullptr, 0, true, false);
    EXPECT_EQ (p.extensionReads, 4);
}

TEST (QXAudioProcessorState, ComparisonSwapTwiceReturnsToTheFirstState)
{
    StateProduct p;
    p.withId->setValueNotifyingHost (0.2f);
    // Stores 0.2 as the comparison state; the current value then moves to 0.8.
    p.storeComparisonState();
    p.withId->setValueNotifyingHost (0.8f);

    const auto flag = p.getComparisonFlag();
    p.swapComparisonState();
    EXPECT_FLOAT_EQ (p.withId->get(), 0.2f);
    EXPECT_NE (p.getComparisonFlag(), flag);

    // The second swap brings back 0.8, so each swap keeps the current state as the other slot and
    // the flag returns to its first value.
    p.swapComparisonState();
    EXPECT_FLOAT_EQ (p.withId->get(), 0.8f);
    EXPECT_EQ (p.getComparisonFlag(), flag);
}

TEST (QXAudioProcessorState, InitialStateRestoresAndClearsTheActivePreset)
{
    StateProduct p;
    // Captured while gain is at its default 0.5.
    p.captureInitialState();
    p.withId->setValueNotifyingHost (0.9f);
    p.setActivePreset ("Hall");

    // Puts parameters back to the captured values, clears the preset name and reports the load to
    // the extension hook as a user preset load.
    p.restoreInitialState();
    EXPECT_FLOAT_EQ (p.withId->get(), 0.5f);
    EXPECT_EQ (p.getActivePreset(), "");
    EXPECT_TRUE (p.lastUserPresetLoad);
}

TEST (QXAudioProcessorState, StateFilesAreReadOnlyWhenRegularAndSmallEnough)
{
    StateProduct source;
    source.withId->setValueNotifyingHost (0.9f);
    juce::MemoryBlock bytes;
    source.writeState (bytes);

    juce::TemporaryFile folder;
    const auto dir = folder.getFile();
    dir.createDirectory();

    const auto good = dir.getChildFile ("good.preset");
    good.replaceWithData (bytes.getData(), bytes.getSize());

    const auto fifo = dir.getChildFile ("fifo.preset");
    // A FIFO is not a regular file, so the loader must refuse it.
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    // A sparse file just above the cap.
    const auto huge = dir.getChildFile ("huge.preset");
    {
        juce::FileOutputStream out (huge);
        ASSERT_TRUE (out.openedOk());
        out.write (bytes.getData(), bytes.getSize());
    }
    // truncate extends the file to one byte over the cap without writing data, which makes a
    // sparse file.
    ASSERT_EQ (truncate (huge.getFullPathName().toRawUTF8(), QXAudioProcessor::maxStateFileBytes + 1), 0);

    struct Case
    {
        juce::File file;
        bool loads;
    };

    // The failing cases are: an empty file object, a missing path, a directory, the FIFO and the
    // oversized file. Each leaves gain at 0.5 and the extension hook uncalled; only the good file
    // loads 0.9.
    for (auto& c : { Case { juce::File(), false }, Case { dir.getChildFile ("missing"), false }, Case { dir, false },
                     Case { fifo, false }, Case { huge, false }, Case { good, true } })
    {
        SCOPED_TRACE (c.file.getFullPathName());
        StateProduct p;
        EXPECT_EQ (p.loadStateFromFile (c.file, true), c.loads);
        EXPECT_FLOAT_EQ (p.withId->get(), c.loads ? 0.9f : 0.5f);
        EXPECT_EQ (p.extensionReads, c.loads ? 1 : 0);
    }

    dir.deleteRecursively();
}

TEST (QXAudioProcessorState, TouchedParametersEndTheirGesturesTenTicksAfterTheLastTouch)
{
    StateProduct p;
    GestureRecorder recorder;
    p.addListener (&recorder);
    // timerCallback is called by hand below, so ticks advance without a message loop.
    QXAudioProcessor::ScopedParameterChangeTimer ticks (p);

    auto tick = [&] (int n)
    {
        for (int i = 0; i < n; ++i)
            ticks.timerCallback();
    };

    // The first touch begins the gesture at once.
    p.touchParameter (0);
    EXPECT_EQ (recorder.events, juce::StringArray ("begin 0"));
    tick (5);
    p.touchParameter (0); // topped up to ten entries
    tick (9);
    // Nine ticks after the second touch the gesture is still open; the tenth ends it, ten ticks
    // after the last touch rather than the first.
    EXPECT_EQ (recorder.events.size(), 1);
    tick (1);
    EXPECT_EQ (recorder.events, juce::StringArray ("begin 0", "end 0"));

    recorder.events.clear();
    p.touchParameter (0);
    p.touchParameter (1);
    tick (10);
    // Parameters touched together do not end together: the first ends after ten ticks, the second
    // ten ticks later.
    EXPECT_EQ (recorder.events, juce::StringArray ("begin 0", "begin 1", "end 0"));
    tick (10);
    EXPECT_EQ (recorder.events, juce::StringArray ("begin 0", "begin 1", "end 0", "end 1"));

    recorder.events.clear();
    // Index 7 is past both parameters, so no begin and no end are sent.
    p.touchParameter (7); // no such parameter: no gesture
    tick (10);
    EXPECT_TRUE (recorder.events.isEmpty());

    p.removeListener (&recorder);
}

TEST (QXAudioProcessorState, VersionStringNamesTheWrapperAndTheFramework)
{
    struct Case
    {
        juce::AudioProcessor::WrapperType type;
        const char* wrapper;
    };

    for (auto c : { Case { juce::AudioProcessor::wrapperType_VST, " VST" }, Case { juce::AudioProcessor::wrapperType_VST3, " VST3" },
                    Case { juce::AudioProcessor::wrapperType_Undefined, "" } })
    {
        // The wrapper type is read when the processor is built, and it is reset right afterwards
        // so later tests get Undefined.
        juce::AudioProcessor::setTypeOfNextNewPlugin (c.type);
        StateProduct p;
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

        // The wrapper part is " VST", " VST3" or empty for Undefined; the rest of the string is
        // fixed, and the framework's version numbers come last.
        EXPECT_EQ (p.getVersionString(), "v1.0.0 R" + juce::String (c.wrapper) + " 64i  plugin J v"
                                             + juce::String (JUCE_MAJOR_VERSION) + "." + juce::String (JUCE_MINOR_VERSION) + "."
                                             + juce::String (JUCE_BUILDNUMBER));
    }
}

//==============================================================================
namespace
{
struct PresetFolderTest : ::testing::Test
{
    PresetFolderTest()
    {
        // root comes from createTempFile, which names a new path without creating it, so the
        // directory is made here.
        root.createDirectory();
        properties = std::make_unique<QxLib::PluginProperties> ("PresetTest", "PelmoraTests");
        // Each test starts with no stored digest, so a first start sees the factory set as new.
        properties->getPropertiesFile().removeValue ("FactoryPresetHash");
    }

    ~PresetFolderTest() override
    {
        // Removes the properties file's whole folder so later tests start without its values.
        properties->getPropertiesFile().getFile().getParentDirectory().deleteRecursively();
        root.deleteRecursively();
    }

    /** One start of the product with the given presets. */
    void start (std::initializer_list<QXAudioProcessor::FactoryPreset> list)
    {
        juce::Array<QXAudioProcessor::FactoryPreset> presets;
        for (auto& preset : list)
            presets.add (preset);

        // A new product per call; its properties are opened with the same names as the fixture's,
        // so both read and write one file.
        StateProduct p;
        p.properties = std::make_unique<QxLib::PluginProperties> ("PresetTest", "PelmoraTests");
        p.factoryPresets = presets;
        p.setupPresetFolder (folder, "tpreset");
        EXPECT_EQ (p.getPresetFolder(), folder);
        EXPECT_EQ (p.getPresetFileExtension(), "tpreset");
        // Saved here because storedHash reloads from disk and would not see unsaved values.
        p.properties->getPropertiesFile().saveIfNeeded();
    }

    juce::String storedHash()
    {
        properties->getPropertiesFile().reload();
        // "<absent>" stands for a missing key; no real digest looks like it.
        return properties->getPropertiesFile().getValue ("FactoryPresetHash", "<absent>");
    }

    // An empty name gives the factory folder itself.
    juce::File factory (const juce::String& name) const { return folder.getChildFile ("Factory Presets").getChildFile (name); }

    juce::File root { juce::File::createTempFile ("presets") };
    juce::File folder { root.getChildFile ("Presets") };
    std::unique_ptr<QxLib::PluginProperties> properties;
    const juce::String a { "AAAA" }, b { "BBBB" }, changedB { "BBBB2" };
};
} // namespace

TEST_F (PresetFolderTest, NoFactoryPresetsCreatesTheFoldersAndWritesNoDigest)
{
    start ({});
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_TRUE (factory ({}).isDirectory());
    EXPECT_EQ (storedHash(), "<absent>");
}

TEST_F (PresetFolderTest, FactoryPresetsAreInstalledOnceAndReplacedWhenTheirSetChanges)
{
    // A name with a slash puts the preset in a subfolder of the factory folder.
    const std::initializer_list<QXAudioProcessor::FactoryPreset> set1 { { "A", a.toRawUTF8(), 4 }, { "sub/B", b.toRawUTF8(), 4 } };
    start (set1);
    EXPECT_EQ (factory ("A.tpreset").loadFileAsString(), "AAAA");
    EXPECT_EQ (factory ("sub/B.tpreset").loadFileAsString(), "BBBB");
    // The digest is each preset's MD5 in lowercase hex, concatenated in list order: 32 characters
    // per preset, so two presets give 64.
    EXPECT_EQ (storedHash(), juce::MD5 (a.toRawUTF8(), 4).toHexString() + juce::MD5 (b.toRawUTF8(), 4).toHexString());
    EXPECT_EQ (storedHash().length(), 64);

    // The same set: user changes stay, a deleted file comes back.
    factory ("A.tpreset").replaceWithText ("user edit");
    factory ("sub/B.tpreset").deleteFile();
    start (set1);
    EXPECT_EQ (factory ("A.tpreset").loadFileAsString(), "user edit");
    EXPECT_EQ (factory ("sub/B.tpreset").loadFileAsString(), "BBBB");

    // A changed set removes every preset file there, user files included, then writes the set.
    factory ("mine.tpreset").replaceWithText ("mine");
    factory ("notes.txt").replaceWithText ("kept");
    // The "remove__" entry is not written as a file, yet the digest is 96 characters long, 3 × 32,
    // so its bytes still count.
    start ({ { "A", a.toRawUTF8(), 4 }, { "sub/B", changedB.toRawUTF8(), 5 }, { "remove__Old", a.toRawUTF8(), 4 } });
    EXPECT_EQ (factory ("A.tpreset").loadFileAsString(), "AAAA");
    EXPECT_EQ (factory ("sub/B.tpreset").loadFileAsString(), "BBBB2");
    EXPECT_FALSE (factory ("mine.tpreset").exists());
    // Only files with the preset extension are cleared; the text file stays.
    EXPECT_TRUE (factory ("notes.txt").exists());
    EXPECT_FALSE (factory ("remove__Old.tpreset").exists());
    EXPECT_EQ (storedHash().length(), 96);
}

TEST_F (PresetFolderTest, AFactoryPresetCutPartWayLeavesNoFileAndIsWrittenAtTheNextStart)
{
    const auto big = juce::String::repeatedString ("p", 256 * 1024);
    const std::initializer_list<QXAudioProcessor::FactoryPreset> set { { "Big", big.toRawUTF8(), (size_t) big.length() } };

    {
        // Caps file size at 16 KiB while the preset is 256 KiB, so its write fails partway.
        PelmoraTest::ScopedFileSizeLimit diskFillsUp (16 * 1024);
        start (set);
    }

    // The factory folder holds nothing after the failed write, not even a partial or temporary
    // file.
    EXPECT_EQ (factory ({}).getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0) << "no cut or temporary file";

    start (set);
    EXPECT_EQ (factory ("Big.tpreset").loadFileAsString(), big);
}

TEST_F (PresetFolderTest, SavesCutShortLeaveNoTemporaryFileBehindForLong)
{
    using PelmoraTest::AgedKind;
    const std::string base = folder.getFullPathName().toStdString() + "/";
    const std::string outside = root.getFullPathName().toStdString() + "/outside/";

    ASSERT_TRUE (folder.getChildFile ("sub/deeper").createDirectory());
    ASSERT_TRUE (folder.getChildFile ("Live").createDirectory());
    ASSERT_TRUE (factory ({}).createDirectory());
    ASSERT_TRUE (juce::File (outside).createDirectory());
    // A file with a valid-looking name and an hour's age, outside the preset folder; it is
    // reachable only through the links below and must survive.
    ASSERT_TRUE (PelmoraTest::makeAged (outside + ".pelmora-write-0a", AgedKind::file, 3600));

    struct Case
    {
        std::string name;
        AgedKind kind;
        int ageSeconds;
        bool removed;
        std::string linkTarget = {};
    };

    // The writer's names are ".pelmora-write-" and a random int64 in lowercase hexadecimal.
    const Case cases[] = {
        { ".pelmora-write-1a2b3c4d5e6f7081", AgedKind::file, 120, true },
        { "sub/deeper/.pelmora-write-ff", AgedKind::file, 3600, true },
        { "Factory Presets/.pelmora-write-7", AgedKind::file, 120, true },
        { ".pelmora-write-0", AgedKind::file, 120, true },
        { ".pelmora-write-ffffffffffffffff", AgedKind::file, 120, true },   // -1
        { ".pelmora-write-8000000000000000", AgedKind::file, 120, true },   // the lowest int64
        { ".pelmora-write-\xe0\xc0\x80", AgedKind::file, 120, false },       // not UTF-8
        { ".pelmora-write-feed", AgedKind::file, 0, false },                 // a save going on
        // A user's own presets that merely start the same way, however old.
        { ".pelmora-write-draft.PelmoraPreset", AgedKind::file, 120, false },
        { "Live/.pelmora-write-2.PelmoraPreset", AgedKind::file, 3600 * 24 * 365, false },
        { ".pelmora-write-ff.tpreset", AgedKind::file, 3600, false },
        { ".pelmora-write-1A2B", AgedKind::file, 3600, false },
        { ".pelmora-write-1a2b3c4d5e6f70819", AgedKind::file, 3600, false }, // 17 digits
        { ".pelmora-write-0ff", AgedKind::file, 3600, false },
        { ".pelmora-write-ff ", AgedKind::file, 3600, false },
        { "sub/.pelmora-write-beef", AgedKind::file, 20, false },
        { "Hall.tpreset", AgedKind::file, 3600, false },
        { "x.pelmora-write-1", AgedKind::file, 3600, false },
        { ".pelmora-write-", AgedKind::file, 3600, false },
        { ".pelmora-write-dir", AgedKind::folder, 3600, false },
        { ".pelmora-write-link", AgedKind::link, 3600, false, outside + ".pelmora-write-0a" },
        { "elsewhere", AgedKind::link, 3600, false, outside },
    };

    for (const auto& c : cases)
        ASSERT_TRUE (PelmoraTest::makeAged (base + c.name, c.kind, c.ageSeconds, c.linkTarget)) << c.name;

    // Clearing runs while the folder is set up, even with no factory presets.
    start ({});

    for (const auto& c : cases)
    {
        EXPECT_EQ (PelmoraTest::existsAt (base + c.name), ! c.removed) << c.name;

        if (! c.removed && c.kind == AgedKind::file)
        {
            // Kept files still hold what makeAged wrote, so clearing neither removed nor rewrote
            // them.
            EXPECT_EQ (PelmoraTest::contentAt (base + c.name), "left") << c.name;
        }
    }

    EXPECT_TRUE (PelmoraTest::existsAt (outside + ".pelmora-write-0a")) << "links are not followed";
}

TEST_F (PresetFolderTest, WithoutApplicationPropertiesOnlyTheExtensionIsSet)
{
    StateProduct p;
    // Without application properties the folder is not set and nothing is created, but the
    // extension is still taken.
    p.setupPresetFolder (folder, "tpreset");
    EXPECT_EQ (p.getPresetFileExtension(), "tpreset");
    EXPECT_EQ (p.getPresetFolder(), juce::File());
    EXPECT_FALSE (folder.exists());
}

TEST_F (PresetFolderTest, AChangedSetNeverDeletesThroughLinksAndEndsOnLoops)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<const char*, const char*>> links; // name in "Factory Presets", target
    };

    const auto userCollection = root.getChildFile ("My Collection");

    const Case cases[] {
        { "a link to the folder above", { { "up", ".." } } },
        { "three links to the folder itself", { { "a", "." }, { "b", "." }, { "c", "." } } },
        { "a link to a user's collection and one to a user's preset",
          { { "mine", "../../My Collection" }, { "linked.tpreset", "../../My Collection/solo.tpreset" } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        folder.deleteRecursively();
        factory ({}).createDirectory();
        folder.getChildFile ("user.tpreset").replaceWithText ("user preset");
        userCollection.createDirectory();
        userCollection.getChildFile ("solo.tpreset").replaceWithText ("user collection");
        factory ("old.tpreset").replaceWithText ("old factory");
        // create() makes an empty file together with its missing parent folder.
        factory ("deep/older.tpreset").create();

        for (const auto& [name, target] : c.links)
            ASSERT_EQ (symlink (target, factory (name).getFullPathName().toRawUTF8()), 0);

        // Any stored value unequal to the new set's digest forces the changed-set path, which
        // clears the factory folder.
        properties->getPropertiesFile().setValue ("FactoryPresetHash", "0123456789abcdef");
        properties->getPropertiesFile().saveIfNeeded();

        {
            // The three links to "." form loops; the guard fails the test if set-up blocks instead
            // of ending.
            const PelmoraTest::HangGuard guard ("the preset folder's set-up", PelmoraTest::blockedAfterMilliseconds);
            start ({ { "A", a.toRawUTF8(), 4 } });
        }

        EXPECT_EQ (folder.getChildFile ("user.tpreset").loadFileAsString(), "user preset");
        EXPECT_EQ (userCollection.getChildFile ("solo.tpreset").loadFileAsString(), "user collection");
        EXPECT_FALSE (factory ("old.tpreset").exists());
        EXPECT_FALSE (factory ("deep/older.tpreset").exists());
        EXPECT_EQ (factory ("A.tpreset").loadFileAsString(), "AAAA");
        // After clearing, the digest matches the one new preset, and the old files are gone,
        // nested ones included.
        EXPECT_EQ (storedHash(), juce::MD5 (a.toRawUTF8(), 4).toHexString());

        for (const auto& [name, target] : c.links)
            EXPECT_TRUE (factory (name).isSymbolicLink()) << name << " is left as it is";
    }
}

TEST_F (PresetFolderTest, AFactoryFolderThatIsALinkIsNotCleared)
{
    const auto elsewhere = root.getChildFile ("elsewhere");
    elsewhere.createDirectory();
    elsewhere.getChildFile ("kept.tpreset").replaceWithText ("kept");
    folder.createDirectory();
    // The factory folder itself is a link to a folder elsewhere.
    ASSERT_EQ (symlink (elsewhere.getFullPathName().toRawUTF8(), factory ({}).getFullPathName().toRawUTF8()), 0);
    // A stored digest that differs from the set's forces the changed-set path, yet the linked
    // folder is not cleared.
    properties->getPropertiesFile().setValue ("FactoryPresetHash", "0123456789abcdef");
    properties->getPropertiesFile().saveIfNeeded();

    start ({});
    EXPECT_EQ (elsewhere.getChildFile ("kept.tpreset").loadFileAsString(), "kept");
}
