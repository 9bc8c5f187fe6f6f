/*
 * Checks splitNameAndTags over a table of inputs: each #-word goes to the tags, joined by spaces,
 * and the remaining text, trimmed, becomes the name.
 */
#include <gtest/gtest.h>

#include "editor/SplitNameAndTags.h"

TEST (SplitNameAndTags, SeparatesTheNameFromItsHashTags)
{
    struct Case
    {
        const char* text;
        const char* name;
        const char* tags;
    };

    const Case cases[] = {
        { "Large Hall #reverb #big", "Large Hall", "#reverb #big" },
        { "a#b c", "a c", "#b" },
        { "  Plain Room  ", "Plain Room", "" },
        { "Plate#bright\tshort", "Plate\tshort", "#bright" },
        { "#only", "", "#only" },
        { "", "", "" },
        { "Kirche \xc3\xa4 #gro\xc3\x9f", "Kirche \xc3\xa4", "#gro\xc3\x9f" },
    };

    for (const auto& c : cases)
    {
        // Both outputs start as "stale", so an empty expected result shows they are overwritten.
        juce::String tags ("stale"), name ("stale");
        QxLib::splitNameAndTags (juce::String::fromUTF8 (c.text), tags, name);
        EXPECT_EQ (name, juce::String::fromUTF8 (c.name)) << c.text;
        EXPECT_EQ (tags, juce::String::fromUTF8 (c.tags)) << c.text;
    }
}
