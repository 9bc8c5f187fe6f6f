/*
 * Tests ChannelMixerArray<T>, a matrix stored as rows of cells in which any cell that is not
 * stored reads as the default value. fromRows builds a matrix through set calls. restoredFrom
 * writes text properties into a ValueTree and restores them into a matrix that already holds a
 * row. storedProperties reads createStateTree back as text. The cases cover padding, trimming, the
 * "sizeIns" count with one ";"-joined property per row, parsing of int, float and bool cells, caps
 * on row and column counts, float cells written as int64, XML round trips, refused non-UTF-8 text,
 * and copies.
 */
#include "audiopool/ChannelMixerArray.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <map>
#include <string>
#include <vector>

using QxLib::ChannelMixerArray;

namespace
{
/** A matrix with the given rows (a trailing empty row cannot be written and is not needed). */
template <typename T>
ChannelMixerArray<T> fromRows (T defaultValue, const std::vector<std::vector<T>>& rows)
{
    ChannelMixerArray<T> m (defaultValue);

    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
            m.set ((int) r, (int) c, rows[r][c]);

    return m;
}

/** Restores a matrix from the given properties, as they arrive from XML text (all text). */
template <typename T>
ChannelMixerArray<T> restoredFrom (T defaultValue, const std::map<std::string, std::string>& properties)
{
    juce::ValueTree tree ("ChannelMixerArray");

    for (const auto& [name, value] : properties)
        tree.setProperty (juce::Identifier (name.c_str()), juce::String (value), nullptr);

    ChannelMixerArray<T> m (defaultValue);
    // The set stores one row of four default cells, which would appear in getRows if restore kept
    // the old rows.
    m.set (0, 3, defaultValue); // restore must start from no rows
    m.restoreFromTree (tree);
    return m;
}

template <typename T>
std::map<std::string, std::string> storedProperties (ChannelMixerArray<T>& m)
{
    std::map<std::string, std::string> result;
    // The tree holds "sizeIns" plus one property per row, and each value is read back as text, the
    // form it takes in XML.
    auto tree = m.createStateTree (m.getTypeName());

    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        const auto name = tree.getPropertyName (i);
        result[name.toString().toStdString()] = tree[name].toString().toStdString();
    }

    return result;
}
} // namespace

TEST (ChannelMixerArray, GetAndSetFollowTheDefaultAndPadding)
{
    ChannelMixerArray<int> m (-1);
    // Reads outside the stored rows, including negative rows, give the default.
    EXPECT_EQ (m.get (3, 7), -1);
    EXPECT_EQ (m.get (-1, 0), -1);

    // Setting (2, 1) pads rows 0 and 1 as empty rows and cell (2, 0) with the default; cells past
    // a row's end read as the default.
    m.set (2, 1, 4);
    EXPECT_EQ (m.getRows(), (std::vector<std::vector<int>> { {}, {}, { -1, 4 } }));
    EXPECT_EQ (m.get (2, 1), 4);
    EXPECT_EQ (m.get (2, 0), -1);
    EXPECT_EQ (m.get (2, 5), -1);

    m.set (1, -1, 9); // a negative column changes nothing
    m.set (-1, 0, 9);
    EXPECT_EQ (m.getRows(), (std::vector<std::vector<int>> { {}, {}, { -1, 4 } }));
    EXPECT_EQ (m.getLongestRowLength(), 2);
    EXPECT_EQ (m.getLargestValue (-1), 4);
}

TEST (ChannelMixerArray, TrimRemovesTrailingDefaultsAndTrailingEmptyRows)
{
    struct Case
    {
        const char* name;
        std::vector<std::vector<int>> rows;
        std::vector<std::vector<int>> trimmed;
    };

    // Trace of the first case: the trailing -1 cells go, leaving { {}, { 3 }, {} }, and then the
    // trailing empty row goes; only cells equal to the default are removed, so -3 stays.
    const Case cases[] = {
        { "trailing defaults and last row", { { -1, -1 }, { 3, -1 }, { -1 } }, { {}, { 3 } } },
        { "all default cells leave no rows", { { -1 }, { -1, -1, -1 } }, {} },
        { "inner defaults and leading empty rows stay", { {}, { -1, 2, -1, 5 } }, { {}, { -1, 2, -1, 5 } } },
        { "cells below the default stay", { { -3, -1 } }, { { -3 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto m = fromRows (-1, c.rows);
        m.trim();
        EXPECT_EQ (m.getRows(), c.trimmed);
    }
}

TEST (ChannelMixerArray, StoresOnePropertyPerRow)
{
    // Each row is its cells joined by ";", an empty row is stored as an empty string, and sizeIns
    // is the row count.
    auto ints = fromRows (-1, { { 2, -1, 0 }, {}, { 5 } });
    EXPECT_EQ (storedProperties (ints),
               (std::map<std::string, std::string> { { "sizeIns", "3" }, { "0", "2;-1;0" }, { "1", "" }, { "2", "5" } }));

    // Float cells are written as integers cut toward zero, so -1.7 gives -1 and -0.9 gives 0; bool
    // cells are written as 1 and 0.
    auto floats = fromRows (0.0f, { { 0.5f, 2.0f, -1.7f, 1.0f, -0.9f } });
    EXPECT_EQ (storedProperties (floats),
               (std::map<std::string, std::string> { { "sizeIns", "1" }, { "0", "0;2;-1;1;0" } }));

    auto bools = fromRows (false, { { true, false, true } });
    EXPECT_EQ (storedProperties (bools),
               (std::map<std::string, std::string> { { "sizeIns", "1" }, { "0", "1;0;1" } }));

    ChannelMixerArray<int> empty (-1);
    EXPECT_EQ (storedProperties (empty), (std::map<std::string, std::string> { { "sizeIns", "0" } }));
}

TEST (ChannelMixerArray, RestoresRowsFromText)
{
    struct Case
    {
        const char* name;
        std::map<std::string, std::string> properties;
        std::vector<std::vector<int>> rows;
    };

    // An empty piece reads as 0, not as the default -1; a non-number also reads as 0, and "12x"
    // reads as its leading integer 12.
    const Case cases[] = {
        { "empty piece is a cell, missing row is empty", { { "sizeIns", "2" }, { "0", "1;;2" } }, { { 1, 0, 2 }, {} } },
        { "missing sizeIns gives no rows", { { "0", "4" } }, {} },
        { "rows beyond sizeIns are ignored", { { "sizeIns", "1" }, { "0", "3" }, { "1", "4" } }, { { 3 } } },
        { "trailing separator adds a cell", { { "sizeIns", "1" }, { "0", "7;" } }, { { 7, 0 } } },
        { "leading integer of each piece", { { "sizeIns", "1" }, { "0", "abc;12x;-4" } }, { { 0, 12, -4 } } },
        { "empty text is an empty row", { { "sizeIns", "2" }, { "0", "" }, { "1", "-1" } }, { {}, { -1 } } },
        { "negative sizeIns reads as 0", { { "sizeIns", "-5" }, { "0", "1" } }, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (restoredFrom (-1, c.properties).getRows(), c.rows);
    }
}

TEST (ChannelMixerArray, RestoresFloatAndBoolCells)
{
    EXPECT_EQ (restoredFrom (0.0f, { { "sizeIns", "1" }, { "0", "0;2;-1;0.5;x" } }).getRows(),
               (std::vector<std::vector<float>> { { 0.0f, 2.0f, -1.0f, 0.5f, 0.0f } }));

    // The expected row fixes how each piece reads: "2" is true, "abc" is false, and " YES" is true
    // despite its space and case.
    EXPECT_EQ (restoredFrom (false, { { "sizeIns", "1" }, { "0", "1;0;true;yes;no;2;abc; YES" } }).getRows(),
               (std::vector<std::vector<bool>> { { true, false, true, true, false, true, false, true } }));
}

TEST (ChannelMixerArray, HugeStoredRowCountIsCapped)
{
    const auto huge = std::to_string (INT_MAX);
    // Row 0 is restored, row 1 has no property and comes back empty, and row 300 lies past the
    // cap, so it reads as the default.
    const auto m = restoredFrom (-1, { { "sizeIns", huge }, { "0", "1;2" }, { "300", "5" } });

    EXPECT_EQ (m.getNumRows(), ChannelMixerArray<int>::maxRestoredRows);
    EXPECT_EQ (m.getRowLength (0), 2);
    EXPECT_EQ (m.getRowLength (1), 0);
    EXPECT_EQ (m.getRowLength (255), 0);
    EXPECT_EQ (m.get (300, 0), -1);

    // Below the cap a missing row property still restores as an empty row.
    EXPECT_EQ (restoredFrom (-1, { { "sizeIns", "256" }, { "255", "9" } }).get (255, 0), 9);
}

TEST (ChannelMixerArray, HostileRowTextIsBoundedAndNeverNonFinite)
{
    // A row of 10,000 cells keeps the first maxRestoredColumns of them.
    std::string longRow;
    // Cell i holds i, so the last kept cell holds its own index.
    for (int i = 0; i < 10000; ++i)
        longRow += (i == 0 ? "" : ";") + std::to_string (i);

    const auto m = restoredFrom (-1, { { "sizeIns", "1" }, { "0", longRow } });
    ASSERT_EQ (m.getRowLength (0), ChannelMixerArray<int>::maxRestoredColumns);
    EXPECT_EQ (m.get (0, ChannelMixerArray<int>::maxRestoredColumns - 1), ChannelMixerArray<int>::maxRestoredColumns - 1);

    // Gains that are no finite single-precision number read as 0, as any other non-number.
    EXPECT_EQ (restoredFrom (0.0f, { { "sizeIns", "1" }, { "0", "nan;inf;-inf;1e39;3" } }).getRows(),
               (std::vector<std::vector<float>> { { 0.0f, 0.0f, 0.0f, 0.0f, 3.0f } }));

    // Routing cells and the row count at the bottom of the int range, where the framework's
    // integer parser would negate -2^31.
    const auto bottom = restoredFrom (-1, { { "sizeIns", "-2147483648" }, { "0", "-2147483648;-6442450944;4" } });
    // The most negative row count reads as no rows.
    EXPECT_EQ (bottom.getRows().size(), 0u);
    // INT_MIN itself is kept as a cell.
    EXPECT_EQ (restoredFrom (-1, { { "sizeIns", "1" }, { "0", "-2147483648;4" } }).getRows(),
               (std::vector<std::vector<int>> { { std::numeric_limits<int>::min(), 4 } }));
}

// Float cells are written as integers: the largest single-precision values are limited to the
// int64 range, the positive ones to its top (not wrapped round to its bottom).
TEST (ChannelMixerArray, HugeFloatCellsAreWrittenAsTheEndsOfTheInt64Range)
{
    // -9.2e18f is written as the nearest float value, -9200000267938955264; 7.7e20 lies past the
    // top of int64 and is written as that top; 2.5 is cut to 2.
    auto m = fromRows (0.0f, { { std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(), 7.7e20f, -9.2e18f, 2.5f } });
    const auto tree = m.createStateTree ("ChannelMixerArray");
    EXPECT_EQ (tree["0"].toString(), "9223372036854775807;-9223372036854775808;9223372036854775807;-9200000267938955264;2");
}

TEST (ChannelMixerArray, TextThatIsNotUtf8IsRefusedAndChangesNothing)
{
    ChannelMixerArray<int> m (-1);
    m.set (1, 2, 7);

    for (const std::string text : { std::string ("<ChannelMixerArray sizeIns=\"1\" 0=\"1;\xfd;2\"/>"),
                                     std::string ("<ChannelMixerArray sizeIns=\"1\" 0=\"1;2\xe2\"/>"),
                                     std::string ("<V\xfd") })
    {
        // Each text holds bytes that are not valid UTF-8, so restoreFromXml must return false and
        // leave the rows set above as they were.
        EXPECT_FALSE (m.restoreFromXml (text.data(), (int) text.size()));
        EXPECT_EQ (m.getRows(), (std::vector<std::vector<int>> { {}, { -1, -1, 7 } }));
    }
}

TEST (ChannelMixerArray, SurvivesTheXmlTextForm)
{
    auto stored = fromRows (-1, { { 2, -1, 0 }, {}, { 5 } });
    // The output of toXmlString is parsed back by restoreFromXml into the same rows.
    const auto text = stored.toXmlString();
    ASSERT_TRUE (text.startsWith ("<ChannelMixerArray"));

    ChannelMixerArray<int> restored (-1);
    ASSERT_TRUE (restored.restoreFromXml (text));
    EXPECT_EQ (restored.getRows(), stored.getRows());
    EXPECT_EQ (restored.getDefaultValue(), -1);
}

TEST (ChannelMixerArray, CopiesAndInitialForms)
{
    auto original = fromRows (-1, { { 1 }, {}, { 2, 3 } });
    ChannelMixerArray<int> copy (original);
    ChannelMixerArray<int> assigned (7);
    // Assignment also takes the default, so 7 becomes -1, and a later write to the original
    // reaches neither the copy nor the assigned matrix.
    assigned = original;
    original.set (0, 0, 9);

    EXPECT_EQ (copy.getRows(), (std::vector<std::vector<int>> { { 1 }, {}, { 2, 3 } }));
    EXPECT_EQ (assigned.getRows(), copy.getRows());
    EXPECT_EQ (assigned.getDefaultValue(), -1);

    // In the stereo identity, row 0 holds only its 1, because cell (0, 1) is not stored.
    EXPECT_EQ (ChannelMixerArray<float>::createMonoToStereo().getRows(), (std::vector<std::vector<float>> { { 1.0f, 1.0f } }));
    EXPECT_EQ (ChannelMixerArray<float>::createStereoIdentity().getRows(),
               (std::vector<std::vector<float>> { { 1.0f }, { 0.0f, 1.0f } }));

    // clear drops every row but keeps the default value.
    copy.clear();
    EXPECT_EQ (copy.getNumRows(), 0);
    EXPECT_EQ (copy.getDefaultValue(), -1);
}
