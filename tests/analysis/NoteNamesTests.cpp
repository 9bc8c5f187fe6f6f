#include "analysis/NoteNames.h"

#include <gtest/gtest.h>

#include <cmath>

using QxLib::getNoteText;

namespace
{
struct NoteCase
{
    double hz;
    const char* name;    // expected name, starting from an empty string
    const char* cents;   // expected cents text
};

const NoteCase noteCases[] = {
    { 440.0, "A", "" },
    { 880.0, "A", "" },
    { 261.6256, "C", "" },
    { 466.16, "A#", "" },
    { 450.0, "A", " +39" },
    { 430.0, "A", " -39" },
    { 1000.0, "B", " +21" },
    { 436.5, "A", " -13" },   // 13.8 cents flat truncates toward zero
    { 27.5, "A", "" },
    { 25.3, "A", " -143" },   // still rounds to semitone 0
    { 25.2, "", " -50" },     // below semitone -1: name left as it was
    { 20.0, "", " -50" },
};
} // namespace

TEST (NoteNames, NearestSemitoneAndCents)
{
    for (const auto& c : noteCases)
    {
        juce::String name, cents;
        getNoteText ((float) std::log (c.hz), name, cents);
        EXPECT_EQ (name, juce::String (c.name)) << c.hz << " Hz";
        EXPECT_EQ (cents, juce::String (c.cents)) << c.hz << " Hz";
    }
}

TEST (NoteNames, ReplacesNameButAppendsCents)
{
    juce::String name ("previous"), cents;
    getNoteText (std::log (450.0f), name, cents);
    getNoteText (std::log (1000.0f), name, cents);
    EXPECT_EQ (name, "B");
    EXPECT_EQ (cents, " +39 +21");

    juce::String kept ("kept"), low;
    getNoteText (std::log (20.0f), kept, low);
    EXPECT_EQ (kept, "kept");
}
