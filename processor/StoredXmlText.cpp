#include "processor/StoredXmlText.h"

#include <cstring>
#include <limits>

namespace QxLib::StoredXmlText
{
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

/** Walks a text the way the framework's XmlDocument does, keeping only the depth of the element
    recursion. Each step mirrors the parser's consumption of input, so that no construct (a quote,
    a reference, a comment) hides an element start from the count or invents one the parser
    would skip. */
class DepthScanner
{
public:
    DepthScanner (const juce::String& text, int depthLimit) : input (text.getCharPointer()), limit (depthLimit) {}

    int run()
    {
        skipWhiteSpace();

        if (juce::CharacterFunctions::compareUpTo (input, juce::CharPointer_ASCII ("<?xml"), 5) == 0)
        {
            const auto headerEnd = juce::CharacterFunctions::find (input, juce::CharPointer_ASCII ("?>"));

            if (headerEnd.isEmpty())
                return 0;

            input = headerEnd + 2;
            skipWhiteSpace();
        }

        if (juce::CharacterFunctions::compareUpTo (input, juce::CharPointer_ASCII ("<!DOCTYPE"), 9) == 0)
            return limit + 1;

        if (readStartTag() != Tag::opened)
            return maxDepth;

        openFrame();

        while (depth > 0 && maxDepth <= limit && ! stuck)
        {
            if (! readChildStep())
                --depth;
        }

        return stuck ? limit + 1 : maxDepth;
    }

private:
    enum class Tag { none, closed, opened };

    void openFrame()
    {
        ++depth;
        maxDepth = juce::jmax (maxDepth, depth);
    }

    void skipWhiteSpace()
    {
        for (;;)
        {
            input.incrementToEndOfWhitespace();

            if (input.isEmpty())
            {
                outOfData = true;
                return;
            }

            if (*input != '<')
                return;

            if (input[1] == '!' && input[2] == '-' && input[3] == '-')
            {
                input += 4;
                const auto close = input.indexOf (juce::CharPointer_ASCII ("-->"));

                if (close < 0)
                {
                    outOfData = true;
                    return;
                }

                input += close + 3;
                continue;
            }

            if (input[1] == '?')
            {
                input += 2;
                const auto close = input.indexOf (juce::CharPointer_ASCII ("?>"));

                if (close < 0)
                {
                    outOfData = true;
                    return;
                }

                input += close + 2;
                continue;
            }

            return;
        }
    }

    juce::juce_wchar readNextChar()
    {
        const auto c = *input;

        if (c == 0)
            outOfData = true;
        else
            ++input;

        return c;
    }

    /** The parser's reference reading, as far as it moves the input. Never steps past the end. */
    void skipReference()
    {
        ++input;

        for (auto* name : { "amp;", "quot;", "apos;", "lt;", "gt;" })
        {
            const auto length = (int) std::strlen (name);

            if (input.compareIgnoreCaseUpTo (juce::CharPointer_ASCII (name), length) == 0)
            {
                input += length;
                return;
            }
        }

        if (*input == '#')
        {
            ++input;

            if (*input == 'x' || *input == 'X')
            {
                ++input;
                int numChars = 0;

                while (*input != ';')
                {
                    if (juce::CharacterFunctions::getHexDigitValue (*input) < 0 || ++numChars > 8)
                        break;

                    ++input;
                }

                readNextChar();
            }
            else if (*input >= '0' && *input <= '9')
            {
                int numChars = 0;

                for (;;)
                {
                    if (*input == 0)
                        return;

                    if (*input == ';' || ++numChars > 12)
                        break;

                    ++input;
                }

                readNextChar();
            }

            return;
        }

        const auto semicolon = input.indexOf ((juce::juce_wchar) ';');

        if (semicolon < 0)
            outOfData = true;
        else
            input += semicolon + 1;
    }

    void skipQuotedString()
    {
        const auto quote = readNextChar();

        while (! outOfData)
        {
            const auto c = *input;

            if (c == 0)
            {
                outOfData = true;
                return;
            }

            if (c == quote)
            {
                ++input;
                return;
            }

            if (c == '&')
                skipReference();
            else
                ++input;
        }
    }

    /** The parser's element start up to the point where it would read the children. */
    Tag readStartTag()
    {
        skipWhiteSpace();

        if (outOfData || *input != '<')
            return Tag::none;

        ++input;
        auto end = findEndOfToken (input);

        if (end == input)
        {
            skipWhiteSpace();
            end = findEndOfToken (input);

            if (end == input)
                return Tag::none;
        }

        input = end;

        for (;;)
        {
            skipWhiteSpace();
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

            input = findEndOfToken (input);
            skipWhiteSpace();

            if (readNextChar() != '=')
                return Tag::closed;

            skipWhiteSpace();

            if (*input != '"' && *input != '\'')
                return Tag::closed;

            skipQuotedString();
        }
    }

    /** One step of the parser's child loop; false when the current element's children end. */
    bool readChildStep()
    {
        const auto beforeWhiteSpace = input;
        skipWhiteSpace();

        if (outOfData)
            return false;

        if (*input == '<')
        {
            if (input[1] == '/')
            {
                const auto close = input.indexOf ((juce::juce_wchar) '>');

                if (close >= 0)
                    input += close + 1;

                return false;
            }

            if (input[1] == '!' && juce::CharacterFunctions::compareUpTo (input + 2, juce::CharPointer_ASCII ("[CDATA["), 7) == 0)
            {
                input += 9;
                const auto close = input.indexOf (juce::CharPointer_ASCII ("]]>"));

                if (close < 0)
                    outOfData = true;
                else
                    input += close + 3;

                return true;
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

        for (;;)
        {
            const auto c = *input;

            if (c == '<')
            {
                if (input[1] == '!' && input[2] == '-' && input[3] == '-')
                {
                    input += 4;
                    const auto close = input.indexOf (juce::CharPointer_ASCII ("-->"));

                    if (close < 0)
                    {
                        outOfData = true;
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
                    stuck = true;
                    return false;
                }

                return true;
            }

            if (c == 0)
            {
                outOfData = true;
                return false;
            }

            if (c == '&')
            {
                skipReference();

                if (outOfData)
                    return false;
            }
            else
            {
                ++input;
            }
        }
    }

    Chars input;
    const int limit;
    bool outOfData = false;
    bool stuck = false;
    int depth = 0;
    int maxDepth = 0;
};

/** Length of a well-formed reference at p ("&amp;", "&#65;", "&#x41;"), 0 when it is not one. */
int wellFormedReferenceLength (Chars p)
{
    ++p;

    for (auto* name : { "amp;", "quot;", "apos;", "lt;", "gt;" })
    {
        const auto length = (int) std::strlen (name);

        if (p.compareIgnoreCaseUpTo (juce::CharPointer_ASCII (name), length) == 0)
            return 1 + length;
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

    return digits > 0 && isValidCharacter (value) ? length + 1 : 0;
}

/** No document type or other "<!" declaration, and only well-formed references, outside
    comments, CDATA sections and processing instructions. */
bool hasOnlyPlainMarkup (const juce::String& text)
{
    auto p = text.getCharPointer();

    while (! p.isEmpty())
    {
        if (*p == '<' && p[1] == '!')
        {
            if (p[2] == '-' && p[3] == '-')
            {
                const auto close = (p + 4).indexOf (juce::CharPointer_ASCII ("-->"));

                // Unclosed, it may sit where the parser does not read it as a comment (inside an
                // attribute value): what follows is checked as well.
                if (close < 0)
                {
                    p += 4;
                    continue;
                }

                p += 4 + close + 3;
                continue;
            }

            if (juce::CharacterFunctions::compareUpTo (p + 2, juce::CharPointer_ASCII ("[CDATA["), 7) == 0)
            {
                const auto close = (p + 9).indexOf (juce::CharPointer_ASCII ("]]>"));

                if (close < 0)
                {
                    p += 9;
                    continue;
                }

                p += 9 + close + 3;
                continue;
            }

            return false;
        }

        if (*p == '<' && p[1] == '?')
        {
            const auto close = (p + 2).indexOf (juce::CharPointer_ASCII ("?>"));

            if (close < 0)
            {
                p += 2;
                continue;
            }

            p += 2 + close + 2;
            continue;
        }

        if (*p == '&')
        {
            const auto length = wellFormedReferenceLength (p);

            if (length == 0)
                return false;

            p += length;
            continue;
        }

        ++p;
    }

    return true;
}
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
    const auto* p = reinterpret_cast<const unsigned char*> (data);
    const auto* end = p + textLength (data, numBytes);

    while (p < end)
    {
        const auto lead = *p++;

        if (lead < 0x80)
            continue;

        int extra;
        juce::uint32 code, minimum;

        if ((lead & 0xe0) == 0xc0)      { extra = 1; code = lead & 0x1fu; minimum = 0x80; }
        else if ((lead & 0xf0) == 0xe0) { extra = 2; code = lead & 0x0fu; minimum = 0x800; }
        else if ((lead & 0xf8) == 0xf0) { extra = 3; code = lead & 0x07u; minimum = 0x10000; }
        else return false;

        if (end - p < extra)
            return false;

        for (int i = 0; i < extra; ++i)
        {
            const auto next = *p++;

            if ((next & 0xc0) != 0x80)
                return false;

            code = (code << 6) | (next & 0x3fu);
        }

        if (code < minimum || ! isValidCharacter (code))
            return false;
    }

    return true;
}

int nestingDepth (const juce::String& text, int limit)
{
    return DepthScanner (text, limit).run();
}

bool hasAcceptableStructure (const juce::String& text)
{
    return hasOnlyPlainMarkup (text) && nestingDepth (text, maxNestingDepth) <= maxNestingDepth;
}

bool isAcceptable (const char* data, std::size_t numBytes)
{
    if (! isValidUtf8 (data, numBytes))
        return false;

    const auto length = textLength (data, numBytes);

    if (length > (std::size_t) std::numeric_limits<int>::max())
        return false;

    return length == 0 || hasAcceptableStructure (juce::String::fromUTF8 (data, (int) length));
}
} // namespace QxLib::StoredXmlText
