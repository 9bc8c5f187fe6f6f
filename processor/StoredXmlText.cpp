#include "processor/StoredXmlText.h"

#include "platform/StrictUtf8.h"

#include <climits>
#include <cstring>
#include <limits>
#include <string_view>
#include <unordered_set>

namespace QxLib::StoredXmlText
{
// The longest path the system hands over, every byte of it written as "&quot;".
static_assert (std::uint64_t (PATH_MAX) * PATH_MAX * 6 <= maxAttributeReferenceCost);

namespace
{
using Chars = juce::String::CharPointerType;

bool isIdentifierChar (juce::juce_wchar c) noexcept
{
    // The parser's own rule for tag and attribute names, its table for the first 160 characters
    // included.
    static const juce::uint32 legalChars[] = { 0, 0x7ff6000, 0x87fffffe, 0x7fffffe, 0 };

    if ((int) c >= 0 && (int) c < 160)
        return (legalChars[c >> 5] & (juce::uint32) (1 << (c & 31))) != 0;

    return juce::CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == '-' || c == ':' || c == '.';
}

Chars findEndOfToken (Chars p) noexcept
{
    while (isIdentifierChar (*p))
        ++p;

    return p;
}

bool isValidCharacter (juce::int64 code) noexcept
{
    const auto c = (juce::uint32) code;
    return c <= 0x10ffff && (c < 0xd800 || c > 0xdfff);
}

/** Length of a well-formed reference at p ("&amp;", "&#65;", "&#x41;"), 0 when it is not one.
    The parser reads a well-formed one over exactly this many characters; character is set to
    the one it stands for. */
int wellFormedReferenceLength (Chars p, juce::juce_wchar& character)
{
    ++p;

    struct Named
    {
        const char* name;
        char character;
    };

    static constexpr Named names[] { { "amp;", '&' }, { "quot;", '"' }, { "apos;", '\'' }, { "lt;", '<' }, { "gt;", '>' } };

    // The names as the writer writes them, bytewise first: a text of escaped values holds millions
    // of them, and the parser's comparison below converts the case of every character. No name
    // matches another's start ignoring case, so a name written exactly is the one the parser takes.
    for (const auto& named : names)
    {
        const auto length = std::strlen (named.name);

        if (std::strncmp (p.getAddress(), named.name, length) == 0)
        {
            character = named.character;
            return 1 + (int) length;
        }
    }

    for (const auto& named : names)
    {
        const auto length = (int) std::strlen (named.name);

        if (p.compareIgnoreCaseUpTo (juce::CharPointer_ASCII (named.name), length) == 0)
        {
            character = named.character;
            return 1 + length;
        }
    }

    if (*p != '#')
        return 0;

    ++p;
    const bool hex = (*p == 'x' || *p == 'X');
    const int maxDigits = hex ? 6 : 7;
    int length = hex ? 3 : 2;

    if (hex)
        ++p;

    juce::int64 value = 0;
    int digits = 0;

    for (; *p != ';'; ++p, ++digits, ++length)
    {
        const auto digit = hex ? juce::CharacterFunctions::getHexDigitValue (*p)
                               : (*p >= '0' && *p <= '9' ? (int) (*p - '0') : -1);

        if (digit < 0 || digits >= maxDigits)
            return 0;

        value = value * (hex ? 16 : 10) + digit;
    }

    if (digits == 0 || ! isValidCharacter (value))
        return 0;

    character = (juce::juce_wchar) value;
    return length + 1;
}

/** Counts what the parser makes as the walk passes it, each count up to its bound + 1. */
class ParsedCounter
{
public:
    /** False once a count is past its bound. */
    bool addElement (Chars nameStart, Chars nameEnd)
    {
        ++counts.elements;
        addName ({ nameStart.getAddress(), (std::size_t) (nameEnd.getAddress() - nameStart.getAddress()) });
        return isWithinCountBounds (counts);
    }

    bool addAttribute (Chars nameStart, Chars nameEnd)
    {
        ++counts.attributes;
        addName ({ nameStart.getAddress(), (std::size_t) (nameEnd.getAddress() - nameStart.getAddress()) });
        return isWithinCountBounds (counts);
    }

    /** A text or CDATA element: an element with one attribute, named "text". */
    bool addTextElement()
    {
        ++counts.elements;
        ++counts.attributes;
        addName ("text");
        return isWithinCountBounds (counts);
    }

    const ParsedCounts& getCounts() const noexcept { return counts; }

private:
    void addName (std::string_view name)
    {
        if (names.insert (name).second)
            ++counts.distinctNames;
    }

    ParsedCounts counts;
    std::unordered_set<std::string_view> names;
};

/** The search for one closer ("-->", "?>", "]]>", ">"), remembering where it failed: no closer
    follows that point, so every later search from there fails at once. However many openers
    lack their closer, the text is searched to its end at most once per closer. */
class CloserSearch
{
public:
    explicit CloserSearch (const char* closerText) noexcept : closer (closerText) {}

    /** Characters from p to the closer, -1 when none follows. */
    int find (Chars p)
    {
        if (knownAbsentFrom != nullptr && p.getAddress() >= knownAbsentFrom)
            return -1;

        const auto at = p.indexOf (juce::CharPointer_ASCII (closer));

        if (at < 0)
            knownAbsentFrom = p.getAddress();

        return at;
    }

private:
    const char* closer;
    const char* knownAbsentFrom = nullptr;
};

/** Walks a text the way the framework's XmlDocument reads it, keeping the depth of the element
    recursion and checking every reference the parser reads. Each step mirrors the parser's
    consumption of input, so that no construct (a quote, a reference, a comment) hides an element
    start or a reference from the walk, or makes it see one the parser would skip: an opener of a
    comment, instruction or CDATA section inside a quoted value is text, as it is to the parser.
    The walk stops at the first thing it refuses. */
class ParserWalk
{
public:
    /** With a counter, the walk also counts what the parser makes and stops once a count passes
        its bound. */
    ParserWalk (const juce::String& text, int depthLimit, ParsedCounter* parsedCounter = nullptr)
        : input (text.getCharPointer()), limit (depthLimit), counter (parsedCounter)
    {
    }

    void run()
    {
        skipWhiteSpace();

        if (! outOfData && juce::CharacterFunctions::compareUpTo (input, juce::CharPointer_ASCII ("<?xml"), 5) == 0)
        {
            const auto headerEnd = juce::CharacterFunctions::find (input, juce::CharPointer_ASCII ("?>"));

            if (headerEnd.isEmpty())
            {
                refused = true;
                return;
            }

            input = headerEnd + 2;
            skipWhiteSpace();
        }

        if (outOfData)
        {
            refused = true;
            return;
        }

        if (juce::CharacterFunctions::compareUpTo (input, juce::CharPointer_ASCII ("<!DOCTYPE"), 9) == 0)
        {
            maxDepth = limit + 1;
            refused = true;
            return;
        }

        if (readStartTag() != Tag::opened)
            return;

        openFrame();

        while (depth > 0 && maxDepth <= limit && ! refused)
        {
            if (! readChildStep())
                --depth;
        }
    }

    /** The deepest nesting reached, limit + 1 for a document type declaration or a text the
        parser never finishes. */
    int depthReached() const noexcept { return maxDepth; }

    /** A malformed reference, a declaration, a text that ends before its document element does,
        or one the parser never finishes. */
    bool wasRefused() const noexcept { return refused; }

private:
    enum class Tag { none, closed, opened };

    void openFrame()
    {
        ++depth;
        maxDepth = juce::jmax (maxDepth, depth);
    }

    /** Past white space, comments and processing instructions, as the parser skips them. Running
        out of text here refuses it: the parser would stop before the document element ends. */
    void skipWhiteSpace()
    {
        for (;;)
        {
            input.incrementToEndOfWhitespace();

            if (input.isEmpty())
                break;

            if (*input != '<')
                return;

            if (input[1] == '!' && input[2] == '-' && input[3] == '-')
            {
                input += 4;
                const auto close = commentEnd.find (input);

                if (close < 0)
                    break;

                input += close + 3;
                continue;
            }

            if (input[1] == '?')
            {
                input += 2;
                const auto close = instructionEnd.find (input);

                if (close < 0)
                    break;

                input += close + 2;
                continue;
            }

            return;
        }

        outOfData = true;
        refused = true;
    }

    /** Past a reference the parser reads, refusing the text unless the reference is well
        formed. */
    juce::juce_wchar readReference()
    {
        juce::juce_wchar character = 0;
        const auto length = wellFormedReferenceLength (input, character);

        if (length == 0)
            refused = true;
        else
            input += length;

        return character;
    }

    /** Refuses the text once what the parser makes passes a bound. */
    void count (bool withinBounds)
    {
        if (! withinBounds)
            refused = true;
    }

    void skipQuotedString()
    {
        const auto quote = *input;
        ++input;
        const char stops[] = { (char) quote, '&', 0 };

        while (! refused)
        {
            // The quote and "&" are ASCII, and no byte of a longer UTF-8 sequence is, so the run
            // before the next of them is passed bytewise: values make most of a large text.
            input = juce::CharPointer_UTF8 (input.getAddress() + std::strcspn (input.getAddress(), stops));
            const auto c = *input;

            if (c == 0)
            {
                refused = true;
                return;
            }

            if (c == quote)
            {
                ++input;
                return;
            }

            if (c == '&')
                readReference();
            else
                ++input;
        }
    }

    /** The parser's element start up to the point where it would read the children. */
    Tag readStartTag()
    {
        skipWhiteSpace();

        if (refused || *input != '<')
            return Tag::none;

        ++input;

        // A declaration: the parser takes it for an element without a name.
        if (*input == '!')
        {
            refused = true;
            return Tag::none;
        }

        auto end = findEndOfToken (input);

        if (end == input)
        {
            skipWhiteSpace();
            end = findEndOfToken (input);

            if (end == input)
                return Tag::none;
        }

        if (counter != nullptr)
        {
            count (counter->addElement (input, end));

            if (refused)
                return Tag::none;
        }

        input = end;

        for (;;)
        {
            skipWhiteSpace();

            if (refused)
                return Tag::none;

            const auto c = *input;

            if (c == '/' && input[1] == '>')
            {
                input += 2;
                return Tag::closed;
            }

            if (c == '>')
            {
                ++input;
                return Tag::opened;
            }

            if (! isIdentifierChar (c))
                return Tag::closed;

            const auto nameStart = input;
            const auto nameEnd = findEndOfToken (input);
            input = nameEnd;
            skipWhiteSpace();

            if (refused)
                return Tag::none;

            // The parser takes the character it expects to be "=" in any case.
            const auto equals = *input;
            ++input;

            if (equals != '=')
                return Tag::closed;

            skipWhiteSpace();

            if (refused)
                return Tag::none;

            if (*input != '"' && *input != '\'')
                return Tag::closed;

            if (counter != nullptr)
            {
                count (counter->addAttribute (nameStart, nameEnd));

                if (refused)
                    return Tag::none;
            }

            skipQuotedString();
        }
    }

    /** One step of the parser's child loop; false when the current element's children end. */
    bool readChildStep()
    {
        const auto beforeWhiteSpace = input;
        skipWhiteSpace();

        if (refused)
            return false;

        if (*input == '<')
        {
            if (input[1] == '/')
            {
                const auto close = tagEnd.find (input);

                if (close >= 0)
                    input += close + 1;

                return false;
            }

            if (input[1] == '!' && juce::CharacterFunctions::compareUpTo (input + 2, juce::CharPointer_ASCII ("[CDATA["), 7) == 0)
            {
                input += 9;
                const auto close = cdataEnd.find (input);

                if (close < 0)
                {
                    refused = true;
                    return false;
                }

                input += close + 3;

                if (counter != nullptr)
                    count (counter->addTextElement());

                return ! refused;
            }

            switch (readStartTag())
            {
                case Tag::none:   return false;
                case Tag::closed: return true;
                case Tag::opened: openFrame(); return true;
            }

            return true;
        }

        input = beforeWhiteSpace;

        // The parser makes a text element of the run when anything in it is not white space.
        bool hasContent = false;

        for (;;)
        {
            const auto c = *input;

            if (c == '<')
            {
                if (input[1] == '!' && input[2] == '-' && input[3] == '-')
                {
                    input += 4;
                    const auto close = commentEnd.find (input);

                    if (close < 0)
                    {
                        refused = true;
                        return false;
                    }

                    input += close + 3;
                    continue;
                }

                // Text that starts with a processing instruction: the parser skips it as white
                // space, finds text, goes back to read the text, finds the instruction again,
                // and never ends.
                if (input == beforeWhiteSpace)
                {
                    maxDepth = limit + 1;
                    refused = true;
                    return false;
                }

                if (hasContent && counter != nullptr)
                    count (counter->addTextElement());

                return ! refused;
            }

            if (c == 0)
            {
                refused = true;
                return false;
            }

            if (c == '&')
            {
                const auto character = readReference();

                if (refused)
                    return false;

                hasContent = hasContent || ! juce::CharacterFunctions::isWhitespace (character);
            }
            else
            {
                hasContent = hasContent || ! juce::CharacterFunctions::isWhitespace (c);
                ++input;
            }
        }
    }

    Chars input;
    const int limit;
    ParsedCounter* const counter;
    bool outOfData = false;
    bool refused = false;
    int depth = 0;
    int maxDepth = 0;
    CloserSearch commentEnd { "-->" }, instructionEnd { "?>" }, cdataEnd { "]]>" }, tagEnd { ">" };
};
} // namespace

//==============================================================================
std::size_t textLength (const char* data, std::size_t numBytes) noexcept
{
    if (data == nullptr)
        return 0;

    const auto* zero = static_cast<const char*> (std::memchr (data, 0, numBytes));
    return zero != nullptr ? (std::size_t) (zero - data) : numBytes;
}

bool isValidUtf8 (const char* data, std::size_t numBytes) noexcept
{
    return isStrictUtf8 (data, numBytes);
}

int nestingDepth (const juce::String& text, int limit)
{
    ParserWalk walk (text, limit);
    walk.run();
    return walk.depthReached();
}

bool hasAcceptableStructure (const juce::String& text)
{
    ParserWalk walk (text, maxNestingDepth);
    walk.run();
    return ! walk.wasRefused() && walk.depthReached() <= maxNestingDepth;
}

ParsedCounts countParsed (const juce::String& text)
{
    ParsedCounter counter;
    ParserWalk (text, maxNestingDepth, &counter).run();
    return counter.getCounts();
}

bool hasAcceptableStructureAndCounts (const juce::String& text)
{
    ParsedCounter counter;
    ParserWalk walk (text, maxNestingDepth, &counter);
    walk.run();
    return ! walk.wasRefused() && walk.depthReached() <= maxNestingDepth;
}

bool isWithinReferenceBounds (const XmlReferenceCost::Cost& cost) noexcept
{
    return cost.largestAttribute <= maxAttributeReferenceCost && cost.total <= maxReferenceCost;
}

bool isWithinReferenceBounds (const char* text, std::size_t numBytes)
{
    return isWithinReferenceBounds (XmlReferenceCost::ofReadAndWrittenBack (text, numBytes));
}

bool isAcceptable (const char* data, std::size_t numBytes)
{
    if (! isValidUtf8 (data, numBytes))
        return false;

    const auto length = textLength (data, numBytes);

    if (length > (std::size_t) std::numeric_limits<int>::max() || ! isWithinReferenceBounds (data, length))
        return false;

    return length == 0 || hasAcceptableStructure (juce::String::fromUTF8 (data, (int) length));
}
} // namespace QxLib::StoredXmlText
