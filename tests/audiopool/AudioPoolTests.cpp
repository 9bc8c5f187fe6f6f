#include <gtest/gtest.h>

#include "AudioFileFixtures.h"
#include "audiopool/AudioPool.h"
#include "audiopool/AudioPoolMemoryInfo.h"
#include "audiopool/AudioPoolPlayItem.h"
#include "audiopool/TriggerActionMapping.h"
#include "processor/StoredXmlText.h"
#include "support/HangGuard.h"
#include "support/TimeLimits.h"

#include <functional>

using PelmoraTest::FixtureFormat;
using QxLib::AudioPool;
using QxLib::AudioPoolMemoryInfo;
using QxLib::PlayPlanAction;
using QxLib::Trigger;
using QxLib::TriggerActionMapping;

namespace
{
class AudioPoolTest : public ::testing::Test
{
protected:
    /** A 16-bit WAV of the given size below the test folder; returns its full path. */
    juce::String makeWav (const juce::String& relativePath, int numChannels = 1, int numSamples = 1000)
    {
        const auto file = folder.getFolder().getChildFile (relativePath);
        EXPECT_TRUE (file.getParentDirectory().createDirectory());
        EXPECT_TRUE (PelmoraTest::writeAudioFile (file, PelmoraTest::makeRamp (numChannels, numSamples), 44100.0,
                                                  FixtureFormat::wav16));
        return file.getFullPathName();
    }

    int add (AudioPool& pool, const juce::String& path, int expectedStatus)
    {
        int status = -7;
        const int id = pool.addFile (path, status);
        EXPECT_EQ (status, expectedStatus) << path;
        return id;
    }

    /** Restores a fresh pool from hand-written item trees. */
    static void restore (AudioPool& pool, const juce::String& counterAttribute, const juce::StringArray& items)
    {
        juce::String text = "<AudioPool " + counterAttribute + "><AudioPoolItemList>";

        for (const auto& item : items)
            text << "<AudioPoolItem " << item << "/>";

        ASSERT_TRUE (pool.restoreFromXml (text + "</AudioPoolItemList></AudioPool>"));
    }

    juce::String projectFolder() const { return folder.getFolder().getFullPathName(); }

    PelmoraTest::TemporaryFolder folder;
    AudioPoolMemoryInfo info;
};

Trigger channel (int k) { return { k, Trigger::ImpulseChannelTriggerType }; }

PlayPlanAction planFor (int poolItemId)
{
    PlayPlanAction plan;
    plan.atype = PlayPlanAction::PlayPoolItemActionType;
    plan.codeNum = poolItemId;
    return plan;
}
} // namespace

TEST_F (AudioPoolTest, AddFileHandsOutIdsFromOneAndRefusesBadFiles)
{
    AudioPool pool (&info);
    EXPECT_EQ (info.cacheLevel, 1);

    const auto a = makeWav ("a.wav", 2);
    const auto b = makeWav ("b.wav");
    const auto text = folder.getFile ("notes.wav");
    ASSERT_TRUE (text.replaceWithText ("not audio"));

    EXPECT_EQ (add (pool, a, QxLib::audioPoolOpened), 1);
    EXPECT_EQ (add (pool, a, QxLib::audioPoolAlreadyOpen), 1);
    EXPECT_EQ (pool.getUniqueIdCounter(), 2);

    struct Case { juce::String path; int status; };
    const Case refused[] = { { folder.getFile ("missing.wav").getFullPathName(), QxLib::audioPoolFileNotFound },
                             { projectFolder(), QxLib::audioPoolFileNotFound },
                             { "", QxLib::audioPoolFileNotFound },
                             { "C:\\IRs\\a.wav", QxLib::audioPoolFileNotFound },
                             { text.getFullPathName(), QxLib::audioPoolUnreadable } };

    for (const auto& c : refused)
        EXPECT_EQ (add (pool, c.path, c.status), -1);

    EXPECT_EQ (pool.getUniqueIdCounter(), 7);
    EXPECT_EQ (add (pool, b, QxLib::audioPoolOpened), 8);
    EXPECT_EQ (pool.getNumItems(), 2);

    EXPECT_EQ (pool.getNumChannels (1), 2);
    EXPECT_EQ (pool.getNumChannels (3), -1);
    EXPECT_TRUE (pool.isItemReady (8));
    EXPECT_FALSE (pool.isItemReady (2));
    EXPECT_EQ (pool.getAbsolutePath (1), a);
    EXPECT_EQ (pool.getAbsolutePath (5), "");
    EXPECT_FALSE (pool.isThreadRunning());

    const auto list = pool.createItemInfoList();
    ASSERT_EQ (list.size(), 2);
    EXPECT_EQ (list[1].uniqueID, 8);
    EXPECT_EQ (list[1].fileNameAbsolute, b);
    EXPECT_EQ (list[1].status, QxLib::audioPoolOpened);
}

TEST_F (AudioPoolTest, StoredFormAndReverseRestore)
{
    AudioPool pool (&info);
    juce::StringArray paths;

    for (auto name : { "one.wav", "two.wav", "three.wav" })
    {
        paths.add (makeWav (name, 2, 1234));
        add (pool, paths.strings.getLast(), QxLib::audioPoolOpened);
    }

    const auto tree = pool.createStateTree ("audioPool");
    EXPECT_EQ ((int) tree["uniqueIdCounter"], 3);
    const auto list = tree.getChildWithName ("AudioPoolItemList");
    ASSERT_EQ (list.getNumChildren(), 3);

    const auto first = list.getChild (0);
    EXPECT_EQ (first.getType().toString(), "AudioPoolItem");
    juce::StringArray names;

    for (int i = 0; i < first.getNumProperties(); ++i)
        names.add (first.getPropertyName (i).toString());

    EXPECT_EQ (names.joinIntoString (","), "fileNameAbsolute,fileNameRelative,uniqueID,storedFileLengthInSamples,"
                                           "storedFileSampleRate,storedFileNumChannels");
    EXPECT_EQ ((int) first["storedFileLengthInSamples"], 1234);
    EXPECT_EQ ((double) first["storedFileSampleRate"], 44100.0);
    EXPECT_EQ ((int) first["storedFileNumChannels"], 2);
    EXPECT_EQ (pool.getItemStateText (0).upToFirstOccurrenceOf (" ", false, false), "<AudioPoolItem");
    EXPECT_EQ (pool.getItemStateText (3), "");

    AudioPool restored (&info);
    ASSERT_TRUE (restored.restoreFromXml (pool.toXmlString()));
    const auto items = restored.createItemInfoList();
    ASSERT_EQ (items.size(), 3);

    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (items[i].uniqueID, 3 - i);
        EXPECT_EQ (items[i].fileNameAbsolute, paths[2 - i]);
        EXPECT_FALSE (restored.isItemReady (items[i].uniqueID)); // closed until reloaded
    }

    restored.reloadItems ({});
    EXPECT_TRUE (restored.isItemReady (1) && restored.isItemReady (2) && restored.isItemReady (3));

    AudioPool empty (&info);
    EXPECT_FALSE (empty.createStateTree ("audioPool").getChildWithName ("AudioPoolItemList").isValid());
}

// A state without "uniqueIdCounter" (or with a stale one) must not make new files reuse stored ids.
TEST_F (AudioPoolTest, IdCounterAfterRestoreCoversTheRestoredIds)
{
    struct Case { const char* counter; int expected; };
    const Case cases[] = { { "", 7 }, { "uniqueIdCounter=\"2\"", 7 }, { "uniqueIdCounter=\"7\"", 7 },
                           { "uniqueIdCounter=\"10\"", 10 } };

    for (const auto& c : cases)
    {
        AudioPool pool (&info);
        restore (pool, c.counter, { "uniqueID=\"3\"", "uniqueID=\"7\"", "uniqueID=\"5\"" });
        EXPECT_EQ (pool.getUniqueIdCounter(), c.expected) << c.counter;
        EXPECT_EQ (add (pool, makeWav ("new.wav"), QxLib::audioPoolOpened), c.expected + 1) << c.counter;
    }
}

TEST_F (AudioPoolTest, ReloadTriesTheAbsoluteThenTheRelativePath)
{
    const auto inSubfolder = makeWav ("IRs/hall.wav", 2, 3000);
    const auto gone = folder.getFile ("old/hall.wav").getFullPathName();

    struct Case { juce::String absolute, relative, projectFolder; bool ready; };
    const Case cases[] = {
        { inSubfolder, "", "", true },
        { gone, "IRs/hall.wav", projectFolder(), true },
        { "C:\\Users\\me\\IRs\\hall.wav", "IRs\\hall.wav", projectFolder(), true },  // made on Windows
        { "", "IRs/hall.wav", projectFolder(), true },
        { gone, "IRs/hall.wav", "", false },                                        // no project folder
        { gone, "IRs/hall.wav", "relative/folder", false },
        { gone, "IRs/missing.wav", projectFolder(), false },
    };

    for (const auto& c : cases)
    {
        AudioPoolMemoryInfo memory;
        AudioPool pool (&memory);
        restore (pool, "", { "uniqueID=\"4\" fileNameAbsolute=\"" + c.absolute + "\" fileNameRelative=\""
                                 + c.relative + "\"" });
        pool.reloadItems (c.projectFolder);

        EXPECT_EQ (pool.isItemReady (4), c.ready) << c.absolute << " | " << c.relative;
        EXPECT_FALSE (pool.isThreadRunning());

        if (c.ready)
        {
            // Opened files are loaded whole at once and keep the path that opened them.
            EXPECT_EQ (pool.getAbsolutePath (4), inSubfolder);
            EXPECT_EQ (memory.loadedBytes.load(), 2 * 3000 * 4);
            EXPECT_EQ (pool.getItemById (4)->getLoadNeed(), 0);
        }
        else
        {
            EXPECT_EQ (pool.createItemInfoList()[0].status, QxLib::audioPoolFileNotFound);
        }
    }
}

TEST_F (AudioPoolTest, ItemNamesAndRelativePaths)
{
    const auto wav = makeWav ("IRs/Room.v2.wav");
    AudioPool pool (&info);
    restore (pool, "", { "uniqueID=\"1\"",
                         "uniqueID=\"2\" fileNameRelative=\"IRs\\Plate.wav\"",
                         "uniqueID=\"3\" fileNameAbsolute=\"C:\\IRs\\Spring.aif\" fileNameRelative=\"IRs\\Spring.aif\"",
                         "uniqueID=\"4\" fileNameAbsolute=\"/x/.hidden\"",
                         "uniqueID=\"5\" fileNameAbsolute=\"" + wav + "\"" });

    struct Case { int id; const char* name; };
    const Case cases[] = { { 1, "" }, { 2, "Plate" }, { 3, "Spring" }, { 4, ".hidden" }, { 5, "Room.v2" },
                           { 99, "not_found" } };

    for (const auto& c : cases)
        EXPECT_EQ (pool.getItemName (c.id), c.name) << c.id;

    pool.updateRelativePaths (projectFolder());
    EXPECT_EQ (pool.getItemById (5)->getFileNameRelative(), "IRs/Room.v2.wav");
    EXPECT_EQ (pool.getItemById (3)->getFileNameRelative(), "IRs\\Spring.aif"); // not a path of this system
    const auto outside = pool.getItemById (4)->getFileNameRelative();
    EXPECT_TRUE (outside.startsWith ("../") && outside.endsWith ("/x/.hidden")) << outside;

    pool.relocateItem (5, "/elsewhere/Room.wav");
    EXPECT_EQ (pool.getItemById (5)->getFileNameAbsolute(), "/elsewhere/Room.wav");
    EXPECT_EQ (pool.getItemById (5)->getFileNameRelative(), "");
}

TEST_F (AudioPoolTest, ARelativePathIsMadeOnlyWhereItsTextPassesTheGateAgain)
{
    // ">" is written as "&gt;": a value of n of them costs the reader 4 n^2, and the "../" steps
    // to the root add to that.
    const auto absoluteOf = [] (int numQuotes) { return "/" + juce::String::repeatedString (">", numQuotes) + "abc"; };

    struct Case { int numQuotes; bool madeAnew; };
    const Case cases[] = {
        { 4096, true },
        { 5792, false }, // as read within the bound for one value; with "../../../" past it
    };

    for (const auto& c : cases)
    {
        AudioPool pool (&info);
        const auto escaped = juce::String::repeatedString ("&gt;", c.numQuotes);
        restore (pool, "", { "uniqueID=\"1\" fileNameAbsolute=\"/" + escaped + "abc\" fileNameRelative=\"kept.wav\"" });
        ASSERT_EQ (pool.getItemById (1)->getFileNameAbsolute(), absoluteOf (c.numQuotes));

        pool.updateRelativePaths ("/home/user/presets");
        const auto relative = pool.getItemById (1)->getFileNameRelative();
        const auto expected = c.madeAnew ? "../../.." + absoluteOf (c.numQuotes) : juce::String ("kept.wav");
        EXPECT_TRUE (relative == expected) << c.numQuotes << ": " << relative.substring (0, 40);

        const auto text = pool.toXmlString();
        EXPECT_TRUE (QxLib::StoredXmlText::isWithinReferenceBounds (text.toRawUTF8(), text.getNumBytesAsUTF8())) << c.numQuotes;
    }
}

namespace
{
/** Adds up, over each lookup of a list, the children of the object's tree it searches among. */
template <typename Restoreable>
class CountingListLookups : public Restoreable
{
public:
    using Restoreable::Restoreable;

    juce::ValueTree getListTree (const juce::Identifier& listName) const override
    {
        searched += this->getStateTree().getNumChildren();
        return Restoreable::getListTree (listName);
    }

    mutable int searched = 0;
};
} // namespace

// A restore takes each list (the pool's items, the mapping's entries) once, however many elements
// stand before it: looked up again for each entry, a list behind 2^17 elements cost 2^29
// comparisons, tens of times the rest of the restore.
TEST_F (AudioPoolTest, ARestoreSearchesForEachListOnceHoweverManyElementsStandBeforeIt)
{
    constexpr int junk = 1 << 17, entries = 4096;
    const auto elements = juce::String::repeatedString ("<j/>", junk);

    struct Restored { int searched, entries; };
    const auto restorePool = [this] (const juce::String& content)
    {
        CountingListLookups<AudioPool> pool (&info);
        EXPECT_TRUE (pool.restoreFromXml ("<AudioPool>" + content + "</AudioPool>"));
        return Restored { pool.searched, pool.getNumItems() };
    };
    const auto restoreMapping = [] (const juce::String& content)
    {
        CountingListLookups<TriggerActionMapping> mapping (nullptr);
        EXPECT_TRUE (mapping.restoreFromXml ("<TriggerActionMapping>" + content + "</TriggerActionMapping>"));
        return Restored { mapping.searched, mapping.getNumActions() };
    };

    struct Case
    {
        const char* what;
        std::function<Restored (const juce::String&)> restore;
        juce::String list, entry;
    };
    const Case cases[] = {
        { "the pool's items", restorePool, "AudioPoolItemList", "<AudioPoolItem uniqueID=\"1\"/>" },
        { "the mapping's entries", restoreMapping, "KeyMappingList", "<TriggerAction/>" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto list = "<" + c.list + ">" + juce::String::repeatedString (c.entry, entries) + "</" + c.list + ">";

        for (const auto& content : { elements + list, list + elements })
        {
            const auto restored = c.restore (content);
            EXPECT_EQ (restored.entries, entries);
            EXPECT_LE (restored.searched, junk + 1) << "children searched for the list: one search";
        }
    }
}

TEST_F (AudioPoolTest, RelocationOpensTheNewFileOnlyWhenNotReady)
{
    const auto first = makeWav ("first.wav", 1);
    const auto second = makeWav ("second.wav", 2);
    AudioPool pool (&info);
    restore (pool, "", { "uniqueID=\"1\" fileNameAbsolute=\"/gone/first.wav\"" });

    pool.relocateItem (1, first);
    pool.reloadItems ({});
    EXPECT_EQ (pool.getNumChannels (1), 1);

    pool.relocateItem (1, second);
    pool.reloadItems ({});
    EXPECT_EQ (pool.getNumChannels (1), 1); // a ready item keeps its open file
}

TEST_F (AudioPoolTest, RemovingTheLastUseOfAFileRemovesItAndItsPlayItems)
{
    AudioPool pool (&info);
    TriggerActionMapping mapping (&pool);
    const int a = add (pool, makeWav ("a.wav"), QxLib::audioPoolOpened);
    const int b = add (pool, makeWav ("b.wav"), QxLib::audioPoolOpened);

    mapping.setAction (channel (0), planFor (a), 0);
    mapping.setAction (channel (1), planFor (a), 0);
    mapping.setAction (channel (2), planFor (b), 0);
    pool.addPlayItem (std::make_unique<AudioPool::PlayItem> (b));
    pool.addPlayItem (std::make_unique<AudioPool::PlayItem> (a));
    pool.addPlayItem (std::make_unique<AudioPool::PlayItem> (-1));

    mapping.removeAction (channel (0));
    EXPECT_EQ (pool.getNumItems(), 2);

    mapping.setAction (channel (2), planFor (a), 0); // b's last use replaced
    EXPECT_EQ (pool.getNumItems(), 1);
    EXPECT_EQ (pool.getItemById (b), nullptr);
    EXPECT_EQ (pool.getNumPlayItems(), 2);

    mapping.moveAction (channel (1), channel (2));
    EXPECT_EQ (pool.getNumItems(), 1);
    mapping.removeAction (channel (2));
    EXPECT_EQ (pool.getNumItems(), 0);
    EXPECT_EQ (pool.getNumPlayItems(), 1);
    EXPECT_EQ (info.loadedBytes.load(), 0);

    // A restore replaces the play plan and the items; it never cleans up by itself.
    pool.addPlayItem (std::make_unique<AudioPool::PlayItem> (3));
    restore (pool, "", { "uniqueID=\"3\"" });
    EXPECT_EQ (pool.getNumPlayItems(), 0);
    EXPECT_EQ (pool.getNumItems(), 1);
}

TEST_F (AudioPoolTest, CacheStepFreesThePartUsedLongestAgo)
{
    QxLib::AudioPoolSettings settings;
    settings.cacheLimitEnabled = true;
    settings.memoryBudgetBytes = 0;
    AudioPool pool (&info, settings);

    const int ids[] = { add (pool, makeWav ("newer.wav"), QxLib::audioPoolOpened),
                        add (pool, makeWav ("older.wav"), QxLib::audioPoolOpened) };
    const juce::int64 stamps[] = { 9, 5 };

    for (int i = 0; i < 2; ++i)
    {
        auto& buffer = pool.getItemById (ids[i])->getBuffer();
        EXPECT_FALSE (buffer.getPart (0)->isPinned());
        buffer.requestPart (0);
        ASSERT_TRUE (buffer.loadParts (nullptr, -1, 2));
        buffer.getPart (0)->setLastUse (0, stamps[i]);
    }

    EXPECT_EQ (pool.cacheStep(), 1);
    EXPECT_TRUE (pool.getItemById (ids[0])->getBuffer().getPart (0)->isLoaded());
    EXPECT_FALSE (pool.getItemById (ids[1])->getBuffer().getPart (0)->isLoaded());
    EXPECT_EQ (info.loadedBytes.load(), 1000 * 4);

    AudioPool unlimited (&info);
    EXPECT_EQ (unlimited.cacheStep(), 0);
}

TEST_F (AudioPoolTest, BackgroundLoaderRunsOnlyWhenEnabled)
{
    QxLib::AudioPoolSettings settings;
    settings.backgroundLoadingEnabled = true;
    auto pool = std::make_unique<AudioPool> (&info, settings);
    EXPECT_FALSE (pool->isThreadRunning());

    add (*pool, makeWav ("a.wav"), QxLib::audioPoolOpened);
    EXPECT_TRUE (pool->isThreadRunning());
    EXPECT_EQ (pool->getThreadName(), "AudioPoolBackgroundThread");

    // The thread stops when asked, in its pauses too. One that did not would be waited for up to
    // threadStopTimeoutMs, longer than the hang bound.
    static_assert (AudioPool::threadStopTimeoutMs > PelmoraTest::blockedAfterMilliseconds || ! PelmoraTest::timeLimitsApply);
    const PelmoraTest::HangGuard guard ("deleting a pool whose thread runs", PelmoraTest::blockedAfterMilliseconds);
    pool.reset();
}

TEST_F (AudioPoolTest, RestoredItemsAreBoundedAndFilesStayWithinTheMemoryLimit)
{
    {
        std::string text = "<AudioPool uniqueIdCounter=\"1\"><AudioPoolItemList>";
        for (int i = 1; i <= AudioPool::maxRestoredItems + 500; ++i)
            text += "<AudioPoolItem uniqueID=\"" + std::to_string (i) + "\"/>";
        text += "</AudioPoolItemList></AudioPool>";

        AudioPool pool (&info);
        ASSERT_TRUE (pool.restoreFromXml (text.data(), (int) text.size()));
        EXPECT_EQ (pool.getNumItems(), AudioPool::maxRestoredItems);
        EXPECT_NE (pool.getItemById (AudioPool::maxRestoredItems), nullptr);
        EXPECT_EQ (pool.getItemById (AudioPool::maxRestoredItems + 1), nullptr);
    }

    // Two stereo files of 1000 samples take 8000 bytes each: a limit of 12000 bytes takes the
    // first whole and refuses the second as beyond the limit, before anything of it is loaded.
    AudioPool::Settings settings;
    settings.memoryLimitBytes = 12000;
    AudioPool pool (&info, settings);

    EXPECT_GE (add (pool, makeWav ("a.wav", 2, 1000), 2), 1);
    pool.reloadItems ({});
    EXPECT_EQ (info.totalBytes.load(), 8000);
    EXPECT_EQ (add (pool, makeWav ("b.wav", 2, 1000), QxLib::audioPoolOverMemoryLimit), -1);
    EXPECT_EQ (info.totalBytes.load(), 8000);
    EXPECT_EQ (info.loadedBytes.load(), 8000);
    EXPECT_EQ (pool.getNumItems(), 1);
}
