#include <gtest/gtest.h>

#include "editor/PresetFileComparator.h"

using QxLib::PresetFileComparator;

TEST (PresetFileComparator, OrdersUserFactoryAndSnapshotPresets)
{
    const juce::File presets ("/home/u/Presets");
    const PresetFileComparator comparator (presets);
    const auto f = [&] (const char* path) { return presets.getChildFile (path); };

    struct Case
    {
        const char* a;
        const char* b;
        int expected;
    };

    const Case cases[] {
        { "Snapshots/A.p", "Z.p", 1 },
        { "Z.p", "Snapshots/A.p", -1 },
        { "Snapshots/A.p", "Factory Presets/A.p", 1 },
        { "Factory Presets/A.p", "Z.p", 1 },
        { "Live/Z.p", "Factory Presets/A.p", -1 },
        { "Factory Presets/Default.p", "Factory Presets/Ambience.p", -1 },
        { "Factory Presets/Ambience.p", "Factory Presets/Default.p", 1 },
        { "Z.p", "Live/A.p", -1 },
        { "Set 2/A.p", "Set 10/A.p", -1 },
        { "Hall.p", "Hall 2.p", -1 },
        { "Hall 2.p", "Hall.p", 1 },
        { "Room 10.p", "Room 09.p", 1 },
        { "Plate.p", "Hall 2.p", 1 },
        { "Hall.p", "Hall.p", 0 },
        { "Snapshots/B.p", "Snapshots/A.p", 1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (juce::jlimit (-1, 1, comparator.compareElements (f (c.a), f (c.b))), c.expected) << c.a << " vs " << c.b;

    juce::Array<juce::File> files { f ("Snapshots/S.p"), f ("Factory Presets/Ambience.p"), f ("Hall 2.p"), f ("Live/A.p"),
                                    f ("Factory Presets/Default.p"), f ("Hall.p") };
    files.sort (comparator, true);

    juce::StringArray order;
    for (const auto& file : files)
        order.add (file.getRelativePathFrom (presets));

    EXPECT_EQ (order, juce::StringArray ({ "Hall.p", "Hall 2.p", "Live/A.p", "Factory Presets/Default.p",
                                           "Factory Presets/Ambience.p", "Snapshots/S.p" }));
}
