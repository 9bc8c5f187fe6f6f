// The audio file arrangement (distinct locations, file names, content hash, replacing a location)
// and the missing-file selector panel: its rows, the missing-files callback, layout and paint.
#include "extras/AudioFileArrangementFileSelector.h"
#include "extras/ChooseFileDialog.h"
#include "processor/SkinColourIdentifiers.h"
#include "support/MessageLoop.h"
#include "support/RenderProbe.h"

#include "FileLocationFixtures.h"

#include <climits>

using namespace QxLib;
using namespace PelmoraTest;

namespace
{
struct Counter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

struct Arrangement : TempTree
{
    std::unique_ptr<FolderCallback> callback;
    std::unique_ptr<AudioFileArrangement> arrangement;

    void SetUp() override
    {
        TempTree::SetUp();
        callback = std::make_unique<FolderCallback> (path ("Audio"), "userFolder");
        arrangement = std::make_unique<AudioFileArrangement> (juce::Array<FileAccessCallback*> { callback.get() });
    }

    void TearDown() override
    {
        arrangement.reset();
        TempTree::TearDown();
    }

    MultiPlatformFileLocation locationOf (const juce::String& relative)
    {
        return { root.getChildFile (relative), { callback.get() } };
    }

    void add (const juce::String& relative, int track) { arrangement->addItem (locationOf (relative), track); }
};
} // namespace

TEST_F (Arrangement, DistinctLocationsRowsAndTheMissingFilesCallback)
{
    makeFile ("Audio/a.wav");
    makeFile ("Audio/b.wav");

    const struct
    {
        const char* what;
        juce::StringArray items;
        juce::String alternativeSource;
        int rows, missingCalls;
    } cases[] {
        { "two items share a location", { "Audio/a.wav", "Audio/b.wav", "Audio/a.wav" }, {}, 2, 0 },
        { "one missing", { "Audio/a.wav", "Audio/gone.wav", "Audio/a.wav" }, {}, 2, 1 },
        { "two missing, one call", { "Audio/gone.wav", "Audio/gone2.wav" }, {}, 2, 1 },
        { "alternative source", { "Audio/gone.wav", "Audio/a.wav" }, "stream", 0, 0 },
        { "empty", {}, {}, 0, 0 },
    };

    for (const auto& c : cases)
    {
        arrangement = std::make_unique<AudioFileArrangement> (juce::Array<FileAccessCallback*> { callback.get() });
        int track = 0;

        for (const auto& item : c.items)
            add (item, ++track);

        arrangement->setAlternativeSource (c.alternativeSource);
        EXPECT_EQ ((int) arrangement->getDistinctLocations().size(), c.rows) << c.what;

        AudioFileArrangementFileSelector selector (*arrangement);
        int calls = 0;
        selector.onMissingFiles = [&] { ++calls; };
        selector.updateRows();
        EXPECT_EQ (selector.getNumRows(), c.rows) << c.what;
        EXPECT_EQ (calls, c.missingCalls) << c.what;

        if (c.rows > 0)
        {
            EXPECT_TRUE (selector.getRow (0)->getLocation() == locationOf (c.items[0])) << c.what;
        }
    }
}

TEST_F (Arrangement, FileNamesAndContentHash)
{
    add ("Audio/a.wav", 1);
    add ("Other/a.wav", 1);
    add ("Audio/b.wav", 2);
    EXPECT_EQ (arrangement->getFileNameList(), "a.wav,b.wav") << "a name in two folders appears once";

    const auto hash = arrangement->getContentHash();
    EXPECT_NE (hash, 0);

    auto hashOf = [this] (std::initializer_list<std::pair<const char*, int>> items, const juce::String& source = {})
    {
        AudioFileArrangement other (juce::Array<FileAccessCallback*> { callback.get() });

        for (const auto& [relative, track] : items)
            other.addItem (locationOf (relative), track);

        other.setAlternativeSource (source);
        return other.getContentHash();
    };

    EXPECT_EQ (hashOf ({ { "Audio/a.wav", 1 }, { "Other/a.wav", 1 }, { "Audio/b.wav", 2 } }), hash);
    EXPECT_NE (hashOf ({ { "Audio/a.wav", 1 }, { "Other/a.wav", 3 }, { "Audio/b.wav", 2 } }), hash) << "track number";
    EXPECT_NE (hashOf ({ { "Other/a.wav", 1 }, { "Audio/a.wav", 1 }, { "Audio/b.wav", 2 } }), hash) << "order";
    EXPECT_NE (hashOf ({ { "Audio/a.wav", 1 }, { "Other/a.wav", 1 }, { "Audio/b.wav", 2 } }, "x"), hash) << "source";

    // Wrapping arithmetic with extreme track numbers and long paths is well defined.
    const auto extreme = hashOf ({ { "Audio/a.wav", INT_MAX }, { "Audio/a.wav", INT_MIN }, { "Audio/a.wav", -1 } });
    EXPECT_EQ (extreme, hashOf ({ { "Audio/a.wav", INT_MAX }, { "Audio/a.wav", INT_MIN }, { "Audio/a.wav", -1 } }));
}

TEST_F (Arrangement, ReplaceFileLocation)
{
    const auto replacement = makeFile ("New/a.wav");
    add ("Audio/a.wav", 1);
    add ("Other/a.wav", 2);
    add ("Audio/a.wav", 3);

    Counter changes;
    arrangement->addChangeListener (&changes);
    const auto hash = arrangement->getContentHash();

    // A location that no item has changes nothing, yet still tells the listeners.
    arrangement->replaceFileLocation (locationOf ("Audio/zzz.wav"), replacement);
    arrangement->dispatchPendingMessages();
    EXPECT_EQ (changes.count, 1);
    EXPECT_EQ (arrangement->getContentHash(), hash);
    EXPECT_TRUE (arrangement->getItemLocation (0) == locationOf ("Audio/a.wav"));

    // Every item with that location is replaced, not just the first.
    arrangement->replaceFileLocation (arrangement->getItemLocation (0), replacement);
    arrangement->dispatchPendingMessages();
    EXPECT_EQ (changes.count, 2);

    const MultiPlatformFileLocation expected (replacement, { callback.get() });
    EXPECT_TRUE (arrangement->getItemLocation (0) == expected);
    EXPECT_TRUE (arrangement->getItemLocation (2) == expected);
    EXPECT_TRUE (arrangement->getItemLocation (1) == locationOf ("Other/a.wav")) << "same name, other location";
    EXPECT_EQ (arrangement->getItemLocation (0).getRelativePath(), "../New/a.wav");
    EXPECT_NE (arrangement->getContentHash(), hash);
    EXPECT_EQ (arrangement->getFileNameList(), "a.wav");
    EXPECT_EQ (arrangement->getDistinctLocations().size(), 2u);

    arrangement->removeChangeListener (&changes);
}

TEST_F (Arrangement, SelectorRebuildsRowsOnChangeMessages)
{
    const auto replacement = makeFile ("New/a.wav");
    add ("Audio/a.wav", 1);
    add ("Audio/b.wav", 1);

    AudioFileArrangementFileSelector selector (*arrangement);
    ASSERT_EQ (selector.getNumRows(), 2) << "rows at once";
    EXPECT_TRUE (selector.getRow (0)->isNotFound());

    arrangement->replaceFileLocation (locationOf ("Audio/a.wav"), replacement);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return ! selector.getRow (0)->isNotFound(); }));
    EXPECT_EQ (selector.getRow (0)->getStatusLabel().getText(), "Found");
    EXPECT_TRUE (selector.getRow (1)->isNotFound());
}

TEST_F (Arrangement, SelectorLayoutAndPaint)
{
    add ("Audio/a.wav", 1);
    add ("Audio/b.wav", 1);
    AudioFileArrangementFileSelector selector (*arrangement);
    selector.getFooterButton().setButtonText ("Close");
    selector.setBounds (0, 0, 600, 400);

    // The rows stand in one column in (0, 50, 600, 200): 15-pixel margins, equal heights.
    const auto first = selector.getRow (0)->getBounds();
    const auto second = selector.getRow (1)->getBounds();
    EXPECT_EQ (first.getX(), 15);
    EXPECT_EQ (first.getWidth(), 570);
    EXPECT_EQ (second.getX(), 15);
    EXPECT_EQ (second.getWidth(), 570);
    EXPECT_GE (first.getY(), 50);
    EXPECT_NEAR (first.getHeight(), second.getHeight(), 1);
    EXPECT_GT (second.getY(), first.getBottom());
    EXPECT_LE (second.getBottom(), 250);

    EXPECT_EQ (selector.getFooterButton().getBounds(), juce::Rectangle<int> (263, 360, 75, 30));

    selector.chooseNewLocation (selector.getRow (0)->getLocation());
    ASSERT_NE (selector.getDialog(), nullptr);
    EXPECT_EQ (selector.getDialog()->getBounds(), juce::Rectangle<int> (30, 80, 540, 240));
    EXPECT_TRUE (selector.getDialog()->isVisible());

    // A small panel: nothing negative.
    selector.setBounds (0, 0, 40, 70);
    EXPECT_EQ (selector.getDialog()->getBounds(), juce::Rectangle<int> (30, 80, 0, 0));

    juce::SharedResourcePointer<SkinDb::SkinStoreInternal> store;
    const auto background = store->getColour (SkinColourIds::FlatDesign_Default_Background, {}, false);
    const auto text = store->getColour (SkinColourIds::FlatDesign_Text, {}, false);
    selector.setBounds (0, 0, 600, 400);
    const auto image = render (600, 400, [&] (juce::Graphics& g) { selector.paint (g); });
    EXPECT_TRUE (nearlyEqual (image.getPixelAt (5, 300), background));
    EXPECT_TRUE (nearlyEqual (image.getPixelAt (0, 300), text)) << "frame";
    EXPECT_GT (countPixels (image, { 1, 1, 598, 48 }, [&] (int, int, juce::Colour c) { return ! nearlyEqual (c, background, 8); }),
               50)
        << "title text";
}
