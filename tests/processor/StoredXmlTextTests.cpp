#include "processor/StoredXmlText.h"

#include <gtest/gtest.h>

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
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text.substr (0, 80));
        EXPECT_EQ (accepts (c.text), c.accepted);
    }
}
