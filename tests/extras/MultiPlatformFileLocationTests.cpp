// File locations: which callback a file is remembered against, resolving through the absolute or
// the relative path (regular files only), equality, and the row that shows a location: layout,
// colours, texts, the skin colour of its labels and the "Select" button.
#include "extras/MultiPlatformFileLocationComponent.h"
#include "processor/SkinColourIdentifiers.h"
#include "support/MouseEvents.h"
#include "support/RenderProbe.h"

#include "FileLocationFixtures.h"

#include <sys/stat.h>

using namespace QxLib;
using namespace PelmoraTest;

namespace
{
struct Resolved
{
    juce::File file;
    juce::String error;
};

Resolved resolveOf (const MultiPlatformFileLocation& location)
{
    Resolved r;
    r.file = location.resolve (r.error);
    return r;
}
} // namespace

using FileLocation = TempTree;

TEST_F (FileLocation, ChoosesTheLongestExactlyMatchingDefaultFolder)
{
    const auto file = makeFile ("Audio/Loops/a.wav");
    FolderCallback audio (path ("Audio"), "audio"), loops (path ("Audio/Loops"), "loops"),
        loopsAgain (path ("Audio/Loops"), "again"), other (path ("Other"), "other"),
        lowerCase (path ("audio"), "lower"), everywhere ("", "root");

    const struct
    {
        const char* what;
        juce::Array<FileAccessCallback*> callbacks;
        FileAccessCallback* chosen;
        juce::String relativePath;
    } cases[] {
        { "longest wins", { &audio, &loops }, &loops, "a.wav" },
        { "in either order", { &loops, &audio }, &loops, "a.wav" },
        { "first of equally long ones", { &audio, &loopsAgain, &loops }, &loopsAgain, "a.wav" },
        { "shorter prefix", { &other, &audio }, &audio, "Loops/a.wav" },
        { "no match: the first, climbing out", { &other, &lowerCase }, &other, "../Audio/Loops/a.wav" },
        { "the empty folder matches every path", { &everywhere, &other }, &everywhere,
          file.getFullPathName().substring (1) },
        { "but a longer folder wins", { &everywhere, &audio }, &audio, "Loops/a.wav" },
        { "no callbacks", {}, nullptr, {} },
    };

    for (const auto& c : cases)
    {
        const MultiPlatformFileLocation location (file, c.callbacks);
        EXPECT_EQ (location.getFileAccessCallback(), c.chosen) << c.what;
        EXPECT_EQ (location.getRelativePath(), c.relativePath) << c.what;
        EXPECT_EQ (location.getAbsoluteFile(), file) << c.what;

        if (c.chosen != nullptr)
        {
            EXPECT_EQ (location.getRelativeFile(), file) << c.what;
            EXPECT_EQ (resolveOf (location).file, file) << c.what;
        }
    }
}

TEST_F (FileLocation, ResolvesThroughTheAbsoluteOrTheRelativePath)
{
    const auto moved = makeFile ("Moved/Loops/a.wav");
    makeFile ("Moved/Audio/Loops/b.wav");
    ASSERT_TRUE (root.getChildFile ("Audio/folder.wav").createDirectory());
    ASSERT_EQ (::mkfifo (path ("Moved/fifo.wav").toRawUTF8(), 0600), 0);
    ASSERT_EQ (::mkfifo (path ("fifo.wav").toRawUTF8(), 0600), 0);

    FolderCallback callback (path ("Moved/Audio"), "user");

    const struct
    {
        const char* what;
        MultiPlatformFileLocation location;
        juce::String expected; // relative to the root; empty when not found
        juce::String error;
    } cases[] {
        { "absolute file exists", { root.getChildFile ("Moved/Loops/a.wav"), {}, &callback }, "Moved/Loops/a.wav", {} },
        { "stored Windows relative path", { root.getChildFile ("Audio/Loops/a.wav"), "..\\Loops\\a.wav", &callback },
          "Moved/Loops/a.wav", {} },
        { "relative path below the folder", { root.getChildFile ("Audio/Loops/b.wav"), "Loops/b.wav", &callback },
          "Moved/Audio/Loops/b.wav", {} },
        { "absolute path is a folder", { root.getChildFile ("Audio/folder.wav"), "../Loops/a.wav", &callback },
          "Moved/Loops/a.wav", {} },
        { "both missing", { root.getChildFile ("Audio/c.wav"), "c.wav", &callback }, {}, "File not found" },
        { "null device", { juce::File ("/dev/null"), "../../../../../../../../dev/null", &callback }, {},
          "File not found" },
        { "FIFOs", { root.getChildFile ("fifo.wav"), "../fifo.wav", &callback }, {}, "File not found" },
        { "relative path is a folder", { root.getChildFile ("x.wav"), "../../Audio", &callback }, {}, "File not found" },
        { "no callback, existing file", { moved, {}, nullptr }, {}, "Couldn't resolve filename." },
    };

    for (const auto& c : cases)
    {
        const auto r = resolveOf (c.location);
        EXPECT_EQ (r.file, c.expected.isEmpty() ? juce::File() : root.getChildFile (c.expected)) << c.what;
        EXPECT_EQ (r.error, c.error) << c.what;
        EXPECT_EQ (c.location.describe().errorMessage, c.error) << c.what;
    }

    // An existing file leaves an earlier error text alone.
    juce::String error ("earlier");
    EXPECT_EQ (cases[0].location.resolve (error), moved);
    EXPECT_EQ (error, "earlier");
}

TEST_F (FileLocation, EqualityCopiesAndDescription)
{
    const auto file = makeFile ("Audio/a.wav");
    FolderCallback audio (path ("Audio"), "audioFolder"), other (path ("Audio"), "other");

    const MultiPlatformFileLocation a (file, { &audio });
    const MultiPlatformFileLocation copy (a);
    EXPECT_TRUE (a == copy);
    EXPECT_TRUE (a == a);
    EXPECT_FALSE (a == MultiPlatformFileLocation (file, { &other })) << "another callback object";
    EXPECT_FALSE (a == MultiPlatformFileLocation (file, "a.wav ", &audio)) << "relative paths compared exactly";
    EXPECT_FALSE (a == MultiPlatformFileLocation (root.getChildFile ("audio/a.wav"), "a.wav", &audio))
        << "paths compared with case";
    EXPECT_TRUE (a == MultiPlatformFileLocation (file, "a.wav", &audio));

    const auto d = a.describe();
    EXPECT_EQ (d.absolutePath, file.getFullPathName());
    EXPECT_EQ (d.relativePath, "a.wav");
    EXPECT_EQ (d.folderKey.toString(), "audioFolder");
    EXPECT_TRUE (d.errorMessage.isEmpty());

    const auto none = MultiPlatformFileLocation (file, {}).describe();
    EXPECT_TRUE (none.folderKey.isNull());
    EXPECT_EQ (none.errorMessage, "Couldn't resolve filename.");
}

TEST (SplitIntoQuadrants, ProportionsAndPixels)
{
    using R = juce::Rectangle<int>;

    const struct
    {
        R area;
        float a, b;
        std::array<R, 4> expected;
    } cases[] {
        { { 270, 0, 400, 100 }, -0.25f, -0.5f, { R (270, 0, 100, 50), R (370, 0, 300, 50), R (270, 50, 100, 50), R (370, 50, 300, 50) } },
        { { 10, 20, 100, 40 }, 30.0f, 15.0f, { R (10, 20, 30, 15), R (40, 20, 70, 15), R (10, 35, 30, 25), R (40, 35, 70, 25) } },
        { { 0, 0, 50, 10 }, 80.0f, 1e20f, { R (0, 0, 50, 10), R (50, 0, 0, 10), R (0, 10, 50, 0), R (50, 10, 0, 0) } },
        { { 0, 0, 10, 9 }, -0.35f, -0.5f, { R (0, 0, 3, 4), R (3, 0, 7, 4), R (0, 4, 3, 5), R (3, 4, 7, 5) } },
        { { 5, 5, 0, 0 }, -0.25f, -0.5f, { R (5, 5, 0, 0), R (5, 5, 0, 0), R (5, 5, 0, 0), R (5, 5, 0, 0) } },
    };

    for (const auto& c : cases)
    {
        const auto q = splitIntoQuadrants (c.area, c.a, c.b);

        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ (q[i], c.expected[i]) << c.area.toString() << " quadrant " << i;
    }
}

using FileLocationRow = TempTree;

TEST_F (FileLocationRow, ShowsFoundOrTheErrorOnColour)
{
    const auto file = makeFile ("Audio/a.wav");
    FolderCallback audio (path ("Audio"), "userFolder");

    MultiPlatformFileLocationComponent found (MultiPlatformFileLocation (file, { &audio }));
    EXPECT_FALSE (found.isNotFound());
    EXPECT_EQ (found.getStatusLabel().getText(), "Found");
    EXPECT_EQ (found.getStatusLabel().findColour (juce::Label::backgroundColourId).getARGB(), 0xff008000u);
    EXPECT_EQ (found.getStatusLabel().findColour (juce::Label::textColourId).getARGB(), 0xffffffffu);
    EXPECT_EQ (found.getRelativePathLabel().getText(), "[userFolder]:a.wav");
    EXPECT_EQ (found.getAbsolutePathLabel().getText(), file.getFullPathName());
    EXPECT_EQ (found.getSelectButton().getButtonText(), "Select");

    MultiPlatformFileLocationComponent missing (MultiPlatformFileLocation (root.getChildFile ("Audio/b.wav"), { &audio }));
    EXPECT_TRUE (missing.isNotFound());
    EXPECT_EQ (missing.getStatusLabel().getText(), "File not found");
    EXPECT_EQ (missing.getStatusLabel().findColour (juce::Label::backgroundColourId).getARGB(), 0xffff0000u);

    MultiPlatformFileLocationComponent unresolvable (MultiPlatformFileLocation (file, {}));
    EXPECT_TRUE (unresolvable.isNotFound());
    EXPECT_EQ (unresolvable.getStatusLabel().getText(), "Couldn't resolve filename.");
    EXPECT_EQ (unresolvable.getRelativePathLabel().getText(), "[]:");
    EXPECT_EQ (unresolvable.getStatusLabel().findColour (juce::Label::textColourId).getARGB(), 0xffffffffu);

    // Showing another location updates the texts and colours.
    found.showLocation (missing.getLocation());
    EXPECT_TRUE (found.isNotFound());
    EXPECT_EQ (found.getStatusLabel().getText(), "File not found");
    EXPECT_EQ (found.getStatusLabel().findColour (juce::Label::backgroundColourId).getARGB(), 0xffff0000u);
    EXPECT_EQ (found.getRelativePathLabel().getText(), "[userFolder]:b.wav");
}

TEST_F (FileLocationRow, PathLabelsTakeTheSkinColourOfTheRowName)
{
    FolderCallback audio (path ("Audio"), "userFolder");
    MultiPlatformFileLocationComponent row (MultiPlatformFileLocation (makeFile ("Audio/a.wav"), { &audio }));
    EXPECT_EQ (row.getRelativePathLabel().findColour (juce::Label::textColourId).getARGB(), 0xff000000u)
        << "an unnamed row names no colour";

    // A named row follows its skin colour on the next change of the skin store.
    juce::SharedResourcePointer<SkinDb::SkinStoreInternal> store;
    row.setName ("PelmoraRowText");
    store->setColour ("PelmoraRowText", juce::Colours::orange);
    store->sendSynchronousChangeMessage();
    EXPECT_EQ (row.getAbsolutePathLabel().findColour (juce::Label::textColourId), juce::Colours::orange);
    EXPECT_EQ (row.getRelativePathLabel().findColour (juce::Label::textColourId), juce::Colours::orange);
    EXPECT_EQ (row.getStatusLabel().findColour (juce::Label::textColourId).getARGB(), 0xffffffffu);
}

TEST_F (FileLocationRow, LayoutAndPaint)
{
    FolderCallback audio (path ("Audio"), "userFolder");
    MultiPlatformFileLocationComponent row (MultiPlatformFileLocation (makeFile ("Audio/a.wav"), { &audio }));

    row.setBounds (0, 0, 200, 60);
    EXPECT_EQ (row.getStatusLabel().getBounds(), juce::Rectangle<int> (10, 10, 130, 40));
    EXPECT_EQ (row.getSelectButton().getBounds(), juce::Rectangle<int> (160, 10, 30, 40));
    EXPECT_EQ (row.getRelativePathLabel().getWidth(), 0);
    EXPECT_EQ (row.getAbsolutePathLabel().getWidth(), 0);

    row.setBounds (0, 0, 690, 100); // paths in (270, 0, 400, 100)
    EXPECT_EQ (row.getSelectButton().getBounds(), juce::Rectangle<int> (160, 10, 80, 80));
    EXPECT_EQ (row.getRelativePathLabel().getBounds(), juce::Rectangle<int> (370, 0, 300, 50));
    EXPECT_EQ (row.getAbsolutePathLabel().getBounds(), juce::Rectangle<int> (370, 50, 300, 50));

    juce::SharedResourcePointer<SkinDb::SkinStoreInternal> store;
    const auto background = store->getColour (SkinColourIds::FlatDesign_Default_Background, {}, false);
    const auto text = store->getColour (SkinColourIds::FlatDesign_Text, {}, false);
    ASSERT_NE (background, text);

    const auto image = render (690, 100, [&] (juce::Graphics& g) { row.paint (g); });
    EXPECT_TRUE (nearlyEqual (image.getPixelAt (300, 97), background));
    EXPECT_TRUE (nearlyEqual (image.getPixelAt (0, 50), text)) << "frame";
    EXPECT_TRUE (nearlyEqual (image.getPixelAt (689, 50), text)) << "frame";

    auto captionPixels = [&] (juce::Rectangle<int> cell)
    {
        return countPixels (image, cell, [&] (int, int, juce::Colour c) { return ! nearlyEqual (c, background, 8); });
    };

    EXPECT_GT (captionPixels ({ 271, 1, 99, 48 }), 20) << "\"Relative Path\" in the top-left cell";
    EXPECT_GT (captionPixels ({ 271, 51, 99, 48 }), 20) << "\"Absolute Path\" in the bottom-left cell";
    EXPECT_EQ (captionPixels ({ 371, 1, 300, 98 }), 0) << "the path labels paint themselves";
}

TEST_F (FileLocationRow, SelectHandsOnACopyOfTheLocation)
{
    FolderCallback audio (path ("Audio"), "userFolder");
    const MultiPlatformFileLocation location (root.getChildFile ("Audio/gone.wav"), { &audio });
    MultiPlatformFileLocationComponent row (location);
    row.setBounds (0, 0, 600, 80);

    click (row.getSelectButton()); // nothing set: nothing happens

    int calls = 0;
    row.onSelect = [&] (const MultiPlatformFileLocation& chosen)
    {
        ++calls;
        EXPECT_TRUE (chosen == location);
        EXPECT_NE (&chosen, &row.getLocation());
    };

    click (row.getSelectButton());
    EXPECT_EQ (calls, 1);
}
