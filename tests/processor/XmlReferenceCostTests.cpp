#include <gtest/gtest.h>

#include "processor/XmlReferenceCost.h"

#include <algorithm>
#include <string>

namespace
{
std::uint64_t references (const std::string& text) { return (std::uint64_t) std::count (text.begin(), text.end(), '&'); }
} // namespace

TEST (XmlReferenceCost, CountsTheAttributesTheParserReadsAndBoundsWhatItCannotWalk)
{
    struct Case
    {
        const char* what;
        std::string text;
        bool walked; // else the bound for any reading: all references times the whole length
        std::uint64_t largest, total;
    };

    const Case cases[] {
        { "text without markup", "a &lt; b &amp; c", true, 0, 0 },
        { "an attribute: references times its length in bytes", "<a x=\"&lt;&lt;ab\"/>", true, 2 * 10, 2 * 10 },
        { "attributes of nested elements add up", "<a x=\"&lt;\"><b y=\"&#233;&#233;\" z=\"&gt;\"/></a>", true, 2 * 12, 4 + 2 * 12 + 4 },
        { "single quotes, holding a double quote", "<a x='\"&lt;\"'/>", true, 6, 6 },
        { "markup inside a value is text", "<a x=\"<b y='&lt;'/>\"/>", true, 13, 13 },
        { "references in text cost nothing", "<a>&lt;&lt;&lt;<b/>&amp;</a>", true, 0, 0 },
        { "header, comments, instructions and CDATA skipped",
          "<?xml version=\"1.0\"?>\n<!-- x=\"&lt;\" --><a><![CDATA[<b x=\"&lt;\"/>]]><?p x=\"&lt;\"?><c x=\"&lt;\"/></a>", true, 4, 4 },
        { "nothing after the first element is read", "<a/><b x=\"&lt;&lt;\"/>", true, 0, 0 },
        { "an end tag closes up to its '>'", "<a><b></b x=\"&lt;\"><c x=\"&lt;\"/></a>", true, 4, 4 },
        // Where the walk and the parser could part, every reference counts the whole text.
        { "an unquoted value", "<a x=1 y=\"&lt;\"/>", false, 0, 0 },
        { "an ampersand that starts no reference", "<a x=\"& &lt;\"/>", false, 0, 0 },
        { "a reference too long to be one", "<a x=\"&aaaaaaaaaaaaaaaaa;\"/>", false, 0, 0 },
        { "a name outside ASCII", "<a\xc3\xa9 x=\"&lt;\"/>", false, 0, 0 },
        { "a declaration", "<!DOCTYPE a><a x=\"&lt;\"/>", false, 0, 0 },
        { "an element never closed", "<a x=\"&lt;\"><b/>", false, 0, 0 },
        { "an unclosed comment", "<a><!-- <b x=\"&lt;\"/></a>", false, 0, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto cost = QxLib::XmlReferenceCost::of (c.text.data(), c.text.size());
        const auto bound = references (c.text) * c.text.size();
        EXPECT_EQ (cost.largestAttribute, c.walked ? c.largest : bound);
        EXPECT_EQ (cost.total, c.walked ? c.total : bound);
    }
}

TEST (XmlReferenceCost, CountsEachValueAlsoAsTheWriterWritesItBack)
{
    struct Case
    {
        const char* what;
        std::string text;
        std::uint64_t largest, total;
    };

    // The writer writes "&", '"', "<", ">" by name, every character outside its table of legal
    // ones as "&#N;" (N in decimal), and a character outside ASCII is counted at the longest
    // reference of its UTF-8 length.
    const Case cases[] {
        { "a value written as it is read", "<a x=\"&lt;&lt;ab\"/>", 2 * 10, 2 * 10 },
        { "a raw quote in single quotes", "<a x='\"ab'/>", 1 * 8, 1 * 8 },
        { "raw '<' and '>' inside a value", "<a x='<>'/>", 2 * 8, 2 * 8 },
        { "a raw character outside ASCII", "<a x=\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb5\"/>", 3 * (7 + 8 + 10), 3 * (7 + 8 + 10) },
        { "a raw line end", "<a x=\"a\nb\"/>", 1 * 7, 1 * 7 },
        { "references to legal characters come back as the characters", "<a x=\"&#97;&#x62;&apos;\"/>", 3 * 17, 3 * 17 },
        { "the largest character", "<a x=\"&#x10FFFF;\"/>", 10, 10 },
        { "values add up with the larger of their two costs", "<a x='\"'><b y=\"&lt;&#97;\"/></a>", 2 * 9, 6 + 2 * 9 },
        { "references in text are no value", "<a>\xc3\xa9&lt;\"</a>", 0, 0 },
        // Not walked (a name outside ASCII): the six characters the writer could escape ('<',
        // the lead byte, two '"', '&', '>') count the whole text of 15 bytes at 10 bytes each.
        { "a text the walk cannot follow", "<a\xc3\xa9 x=\"&lt;\"/>", 6 * 10 * 15, 6 * 10 * 15 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto cost = QxLib::XmlReferenceCost::ofReadAndWrittenBack (c.text.data(), c.text.size());
        EXPECT_EQ (cost.largestAttribute, c.largest);
        EXPECT_EQ (cost.total, c.total);

        // What reading alone costs never exceeds it.
        const auto read = QxLib::XmlReferenceCost::of (c.text.data(), c.text.size());
        EXPECT_LE (read.largestAttribute, cost.largestAttribute);
        EXPECT_LE (read.total, cost.total);
    }

    // A value held in a tree (its characters, not markup) costs once written what its raw
    // characters cost written back.
    for (const std::string value : { "", "plain text, 1.5", "\"ab", "<>", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb5", "a\nb" })
    {
        SCOPED_TRACE (value);
        const auto text = "<a x='" + value + "'/>";
        EXPECT_EQ (QxLib::XmlReferenceCost::ofWrittenValue (value.data(), value.size()),
                   QxLib::XmlReferenceCost::ofReadAndWrittenBack (text.data(), text.size()).largestAttribute);
    }

    EXPECT_EQ (QxLib::XmlReferenceCost::ofWrittenValue ("&&", 2), 2u * 10u);
}
