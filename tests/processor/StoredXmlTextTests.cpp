#include "processor/StoredXmlText.h"

#include "processor/SettingsFileCheck.h"
#include "support/ThreadCpuTime.h"
#include "support/TimeLimits.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace StoredXmlText = QxLib::StoredXmlText;

namespace
{
std::string nested (int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return text;
}

bool accepts (const std::string& text)
{
    return StoredXmlText::isAcceptable (text.data(), text.size());
}
} // namespace

TEST (StoredXmlText, ValidUtf8IsStrict)
{
    struct Case
    {
        std::string bytes;
        bool valid;
    };

    const Case cases[] = {
        { "plain <a b=\"1\"/>", true },
        { "\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb5", true },  // two-, three- and four-byte forms
        { "\xf4\x8f\xbf\xbf", true },                      // U+10FFFF
        { std::string ("ok\0\xfd", 4), true },             // a zero byte ends the text
        { "<V\xfd", false },                               // a lead byte of the obsolete 6-byte form
        { "\x80", false },                                 // a lone continuation byte
        { "\xc0\x80", false },                             // overlong
        { "\xe0\x80\xaf", false },                         // overlong
        { "\xed\xa0\x80", false },                         // a surrogate
        { "\xf4\x90\x80\x80", false },                     // above U+10FFFF
        { "ab\xe2\x82", false },                           // cut off at the end
        { "\xc3(", false },                                // continuation missing
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::PrintToString (c.bytes));
        EXPECT_EQ (StoredXmlText::isValidUtf8 (c.bytes.data(), c.bytes.size()), c.valid);
        EXPECT_EQ (accepts (c.bytes), c.valid);
    }
}

TEST (StoredXmlText, CountsNestingTheWayTheParserReadsIt)
{
    struct Case
    {
        const char* text;
        int depth;
    };

    const Case cases[] = {
        { "<a/>", 0 },
        { "<a></a>", 1 },
        { "<a><b/><b/></a>", 1 },
        { "<a><b><c></c></b></a>", 3 },
        { "<?xml version=\"1.0\"?>\r\n<a><b></b></a>", 2 },
        { "<a x=\"<b><b><b>\" y='<b>'></a>", 1 },                 // element starts inside quoted values
        { "<a><!-- <b><b><b> --></a>", 1 },                       // ... inside a comment
        { "<a><![CDATA[<b><b><b>]]></a>", 1 },                    // ... inside a CDATA section
        { "<a><?pi <b><b> ?><b></b></a>", 2 },                    // ... inside a processing instruction
        { "<a>text &lt;b&gt; <b>&amp;</b></a>", 2 },
        { "<a x=\"&quot;><b><b>\"></a>", 1 },                     // an escaped quote does not end the value
        { "<a></a><b><b></b></b>", 1 },                           // the parser stops after the root
        { "<a><b></a><c></c>", 2 },                               // a mismatched end tag ends the element
        { "<a><b x=\"1\" 2 <c></c></b></a>", 1 },                 // a bad attribute ends the element
        { "<a><b><c>", 3 },                                       // unterminated
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (StoredXmlText::nestingDepth (c.text), c.depth);
    }

    EXPECT_EQ (StoredXmlText::nestingDepth (nested (10000), 64), 65); // counting stops past the limit
    EXPECT_EQ (StoredXmlText::nestingDepth ("<!DOCTYPE a []><a/>"), StoredXmlText::maxNestingDepth + 1);

    // The framework's parser never returns from these: a processing instruction before text.
    for (auto* endless : { "<a><?pi?>x</a>", "<a>  <?pi?>x</a>", "<a><b/><?x y?>text</a>" })
    {
        SCOPED_TRACE (endless);
        EXPECT_EQ (StoredXmlText::nestingDepth (endless), StoredXmlText::maxNestingDepth + 1);
        EXPECT_FALSE (StoredXmlText::hasAcceptableStructure (endless));
    }
}

TEST (StoredXmlText, RefusesDeepNestingDeclarationsAndUnknownReferences)
{
    struct Case
    {
        std::string text;
        bool accepted;
    };

    const Case cases[] = {
        { nested (StoredXmlText::maxNestingDepth), true },
        { nested (StoredXmlText::maxNestingDepth + 1), false },
        { nested (10000), false },
        { "<a x=\"&amp;&lt;&gt;&quot;&apos;&#65;&#x41;&#x10FFFF;&#xd7ff;\"/>", true },
        { "<a>&AMP;</a>", true },                                  // the parser reads them in any case
        { "<!DOCTYPE a [<!ENTITY e \"<a>&e;</a>\">]><a>&e;</a>", false },
        { "<a><!ELEMENT a ANY></a>", false },
        { "<a>&e;</a>", false },                                   // only the five predefined names
        { "<a x=\"&#x110000;\"/>", false },                        // above U+10FFFF
        { "<a x=\"&#xD800;\"/>", false },                          // a surrogate
        { "<a x=\"&#x41\"/>", false },                             // no semicolon
        { "<a x=\"&#;\"/>", false },
        { "<a x=\"&#xFFFFFFFF;\"/>", false },
        { "<a x=\"&#99999999;\"/>", false },
        { "<a><!-- & <!DOCTYPE --></a>", true },                   // a comment is not markup
        { "<a><![CDATA[ & ]]></a>", true },
        // Ending inside a hexadecimal reference: the parser would step over the end of the text.
        { "<a>&#x6", false },
        { "<a><?p &#x", false },
        { "<a><?p &#X12345678", false },
        { "<a>&#x41;</a>", true },
        // An unclosed comment, CDATA section or processing instruction hides nothing after it: in
        // an attribute value the parser reads on, and an unknown reference there is parsed as
        // elements.
        { "<a x=\"<?p\">&<b>&#x6;</a>", false },
        { "<a x=\"<!--\">&e;</a>", false },
        { "<a x=\"<![CDATA[\">&e;</a>", false },
        { "<a x=\"<?p\">&amp;</a>", true },
        // A closed one that starts inside an attribute value hides nothing either: the parser
        // reads the opener as text and the malformed reference after the value as a reference.
        { "<VelkorProject colorRotater=\"1\"><C s=\"<?\"&<n>&#x;?>", false },
        { "<x><C s=\"<?\"&<n>&#x;?>", false },
        { "<a x=\"<?p\">&<b>&#x6;?>", false },
        { "<a x=\"<!--\">&<b>&#x6;-->", false },
        { "<a x=\"<![CDATA[\">&<b>&#x6;]]>", false },
        { "<a x='<!--'>&e;--></a>", false },
        { "<a x=\"<!--\"><!-- &e; --></a>", true },                // a real comment after the value
        { "<a x=\"<![CDATA[\"><![CDATA[ &e; ]]></a>", true },
        { "<a x=\"<?p\"><b/><?p &e; ?></a>", true },
        // Text that ends before its document element does.
        { "  ", false },
        { "<a x=\"1\"", false },
        { "<a><!-- </a>", false },
        { "<a><![CDATA[ </a>", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text.substr (0, 80));
        EXPECT_EQ (accepts (c.text), c.accepted);
    }

    // Openers without closers, as a host state of several MiB and as a settings file of the
    // largest size read: refused after one pass over the text, not one per opener.
    struct LongCase
    {
        std::string prefix;
        std::string opener;
    };

    const LongCase longCases[] = {
        { "", "<?" },
        { "", "<!--" },
        { "<a>", "<?" },
        { "<a><b/>", "<!--" },
        { "<a x=\"", "<?" },
        { "<a x=\"", "<![CDATA[" },
    };

    for (const auto& c : longCases)
    {
        SCOPED_TRACE (c.prefix + c.opener);

        for (const auto size : { (std::size_t) 8 << 20, QxLib::SettingsFileCheck::maxFileBytes })
        {
            auto text = c.prefix;
            text.reserve (size);

            while (text.size() + c.opener.size() <= size)
                text += c.opener;

            const auto started = PelmoraTest::threadCpuSeconds();
            EXPECT_FALSE (accepts (text)) << text.size() << " bytes";

            if (size == QxLib::SettingsFileCheck::maxFileBytes)
                EXPECT_FALSE (QxLib::SettingsFileCheck::isAcceptableText (text.data(), text.size()));

            if (PelmoraTest::timeLimitsApply)
                EXPECT_LT (PelmoraTest::threadCpuSeconds() - started, 1.0) << "seconds of this thread's processor time";
        }
    }
}

TEST (StoredXmlText, BoundsWhatTheReferencesInAttributeValuesCostTheReader)
{
    // A value of 32,768 bytes with 4,096 references costs exactly the bound for one value (2^27);
    // one reference more in the same length is over it.
    const auto value = [] (std::size_t references, std::size_t length)
    {
        std::string text;
        for (std::size_t i = 0; i < references; ++i)
            text += "&lt;";
        return text + std::string (length - text.size(), 'a');
    };

    static_assert (StoredXmlText::maxAttributeReferenceCost == 4096 * 32768);

    const auto cyrillic = [] (std::size_t letters)
    {
        std::string text;
        for (std::size_t i = 0; i < letters; ++i)
            text += "\xd0\x96"; // U+0416, written back as "&#1046;"
        return text;
    };

    struct Case
    {
        const char* what;
        std::string text;
        bool accepted;
    };

    const Case cases[] = {
        { "a value at the bound", "<a x=\"" + value (4096, 32768) + "\"/>", true },
        { "one reference more", "<a x=\"" + value (4097, 32768) + "\"/>", false },
        { "the bound in a value below the first element", "<a><b/><b x='" + value (4096, 32768) + "'/></a>", true },
        { "one more there", "<a><b/><b x='" + value (4097, 32768) + "'/></a>", false },
        { "8 MiB of references in one value",
          "<VelkorProject colorRotater=\"1\"><C a=\"" + value (2 << 20, 8 << 20) + "\"/></VelkorProject>", false },
        // Raw characters cost nothing to read but are written back as references: a value is
        // accepted only when its text written back would be, so that what the host saves next
        // reads again. 4,729 '"' written as "&quot;" cost 4,729 × 28,374, within 2^27.
        { "4,729 raw quotes", "<a x='" + std::string (4729, '"') + "'/>", true },
        { "4,730 raw quotes", "<a x='" + std::string (4730, '"') + "'/>", false },
        { "4,378 raw Cyrillic letters", "<a x=\"" + cyrillic (4378) + "\"/>", true },
        { "4,379 raw Cyrillic letters", "<a x=\"" + cyrillic (4379) + "\"/>", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (accepts (c.text), c.accepted);
    }

    // The whole text may cost three values (an item's two paths and an entry's description) at
    // the bound for each of 4,096 items and entries, and 2^35 for the plug-in data, and no more (a
    // text that reaches it is at least 280 MB long, so the costs stand in for it here). 4,096
    // items whose two paths are 4,095 bytes of '"' take about half of it.
    using Cost = QxLib::XmlReferenceCost::Cost;
    constexpr auto attributeBound = StoredXmlText::maxAttributeReferenceCost;
    constexpr auto textBound = StoredXmlText::maxReferenceCost;
    static_assert (textBound == 3 * 4096 * attributeBound + (std::uint64_t (1) << 35));
    constexpr std::uint64_t quotePath = 4095 * (4095 * 6);
    static_assert (quotePath <= attributeBound && 2 * 4096 * quotePath <= textBound / 2);

    EXPECT_TRUE (StoredXmlText::isWithinReferenceBounds (Cost { attributeBound, textBound }));
    EXPECT_FALSE (StoredXmlText::isWithinReferenceBounds (Cost { attributeBound, textBound + 1 }));
    EXPECT_FALSE (StoredXmlText::isWithinReferenceBounds (Cost { attributeBound + 1, attributeBound + 1 }));
}

TEST (StoredXmlText, CountsTheElementsAttributesAndNamesTheParserMakes)
{
    struct Case
    {
        const char* text;
        std::uint64_t elements, attributes, names;
    };

    const Case cases[] = {
        { "<a/>", 1, 0, 1 },
        { "<a x=\"1\" y='2'><b x=\"3\"/><b/></a>", 3, 3, 4 },
        { "<a x=\"<b c='1'>\"><!-- <b c='1'/> --></a>", 1, 1, 2 },   // markup in a value or a comment
        { "<a/><b/><c/>", 1, 0, 1 },                                  // the parser stops after the root
        { "<?xml version=\"1.0\"?><a/>", 1, 0, 1 },                   // the declaration makes nothing
        // Text with anything but white space becomes an element with one attribute, "text".
        { "<a>t<b/> u </a>", 4, 2, 3 },
        { "<a> \r\n <b/>\t</a>", 2, 0, 2 },
        { "<a>&#32;&#x9;<b/>&#65;</a>", 3, 1, 3 },                    // references count as what they stand for
        { "<a>&amp;</a>", 2, 1, 2 },
        { "<a><![CDATA[]]><![CDATA[<b/>]]></a>", 3, 2, 2 },           // every CDATA section, empty or not
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto counts = StoredXmlText::countParsed (c.text);
        EXPECT_EQ (counts.elements, c.elements);
        EXPECT_EQ (counts.attributes, c.attributes);
        EXPECT_EQ (counts.distinctNames, c.names);

        // What the framework makes of it.
        const auto xml = juce::parseXML (juce::String (c.text));
        ASSERT_NE (xml, nullptr);
        std::uint64_t elements = 0, attributes = 0;
        std::function<void (const juce::XmlElement&)> visit = [&] (const juce::XmlElement& e)
        {
            ++elements;
            attributes += (std::uint64_t) e.getNumAttributes();
            for (auto* child : e.getChildIterator())
                visit (*child);
        };
        visit (*xml);
        EXPECT_EQ (elements, c.elements);
        EXPECT_EQ (attributes, c.attributes);
    }
}

TEST (StoredXmlText, BoundsTheElementsAttributesAndDistinctNamesOfARestoredText)
{
    const auto withAttributes = [] (std::uint64_t count, bool distinct)
    {
        std::string text = "<r";
        for (std::uint64_t i = 0; i < count; ++i)
            text += distinct ? " a" + std::to_string (i) + "=\"\"" : std::string (" a=\"\"");
        return text + "/>";
    };

    const auto withChildren = [] (const std::string& root, std::uint64_t count, const char* child)
    {
        auto text = root.substr (0, root.size() - 2) + ">";
        for (std::uint64_t i = 0; i < count; ++i)
            text += child;
        return text + "</r>";
    };

    // As a hostile preset has them: 400,000 different attribute names in descending order, which
    // kept the framework's pool of names busy for 15 s (twice as many, four times as long).
    std::string descendingNames = "<VelkorProject colorRotater=\"1\">\n  <junk";
    for (int i = 400000; i > 0; --i)
        descendingNames += " a" + std::string (7 - std::to_string (i).size(), '0') + std::to_string (i) + "=\"\"";
    descendingNames += "/>\n  <parameters dry=\"-6\" wet=\"-24\"/>\n</VelkorProject>\n";

    constexpr auto names = StoredXmlText::maxDistinctNames;
    constexpr auto elements = StoredXmlText::maxElements;
    constexpr auto attributes = StoredXmlText::maxAttributes;

    struct Case
    {
        const char* what;
        std::string text;
        bool accepted;
    };

    const Case cases[] = {
        // The root's name and its attributes' names.
        { "distinct names at the bound", withAttributes (names - 1, true), true },
        { "one name more", withAttributes (names, true), false },
        { "element names count with attribute names", withChildren (withAttributes (names - 2, true), 1, "<b/><b/>"), true },
        { "one element name more", withChildren (withAttributes (names - 2, true), 1, "<b/><c/>"), false },
        { "the 400,000 descending names", descendingNames, false },
        { "elements at the bound", withChildren ("<r/>", elements - 1, "<a/>"), true },
        { "one element more", withChildren ("<r/>", elements, "<a/>"), false },
        { "text elements just within the bound", withChildren ("<r/>", elements / 2 - 1, "<a/>t"), true },
        { "one text element more", withChildren ("<r/>", elements / 2, "<a/>t"), false },
        { "attributes at the bound", withAttributes (attributes, false), true },
        { "one attribute more", withAttributes (attributes + 1, false), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const juce::String text (c.text);
        EXPECT_EQ (StoredXmlText::hasAcceptableStructureAndCounts (text), c.accepted);

        // The settings file's check and the plain structure check count nothing.
        EXPECT_TRUE (StoredXmlText::hasAcceptableStructure (text));
        EXPECT_TRUE (accepts (c.text));

        // Counting stops one past the bound.
        const auto counts = StoredXmlText::countParsed (text);
        EXPECT_EQ (StoredXmlText::isWithinCountBounds (counts), c.accepted);
        EXPECT_LE (counts.elements, elements + 1);
        EXPECT_LE (counts.attributes, attributes + 1);
        EXPECT_LE (counts.distinctNames, names + 1);
    }
}
