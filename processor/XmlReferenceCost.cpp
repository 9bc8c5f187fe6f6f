#include "processor/XmlReferenceCost.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

namespace QxLib::XmlReferenceCost
{
Cost& Cost::operator+= (const Cost& other) noexcept
{
    largestAttribute = std::max (largestAttribute, other.largestAttribute);
    total += other.total;
    return *this;
}

namespace
{
/** The longest run after a "&" that the walk takes for one reference. */
constexpr std::ptrdiff_t maxReferenceLength = 16;

/** The white space the parser skips (it compares bytes, so only ASCII). */
bool isWhitespace (char c) noexcept
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

/** The parser's name characters within ASCII. A name holding any other character is not walked,
    so that the walk never reads a name further than the parser does. */
bool isNameChar (char c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
        || c == '_' || c == '-' || c == ':' || c == '.';
}

bool isReferenceChar (char c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '#';
}

/** Walks the first element of a text the way the parser reads well-formed markup, adding up
    what each attribute value costs. Each step either matches the parser's, or gives up: a
    reference is a short run ended by ";" (so the parser, which looks for a name's ";" as far
    as it takes, never steps over a quote or a "<" there), names are ASCII, and anything the
    parser would read as an error stops the walk. */
class Walk
{
public:
    Walk (const char* text, std::size_t numBytes) : p (text), end (text + numBytes) {}

    /** False when the text is not walked to the end of its first element. */
    bool run()
    {
        if (! skipWhitespaceAndMisc())
            return false;

        if (p == end || *p != '<')
            return true; // the parser reads no element

        for (int depth = 0;;)
        {
            bool opened = false;

            if (! readStartTag (opened))
                return false;

            if (opened)
                ++depth;

            if (depth == 0 || ! readContentUpToStartTag (depth))
                return depth == 0;

            if (depth == 0)
                return true;
        }
    }

    Cost cost;

private:
    bool startsWith (const char* s) const noexcept
    {
        const auto length = (std::ptrdiff_t) std::strlen (s);
        return end - p >= length && std::memcmp (p, s, (std::size_t) length) == 0;
    }

    /** Moves past the next closer; false when there is none. */
    bool skipPast (const char* closer) noexcept
    {
        const std::string_view rest (p, (std::size_t) (end - p));
        const auto found = rest.find (closer);

        if (found == std::string_view::npos)
            return false;

        p += found + std::strlen (closer);
        return true;
    }

    void skipWhitespace() noexcept
    {
        while (p != end && isWhitespace (*p))
            ++p;
    }

    enum class Section { none, skipped, unclosed };

    /** Moves past the comment or processing instruction at p, or the CDATA section where one may
        stand. */
    Section skipSection (bool cdataAllowed) noexcept
    {
        static constexpr std::pair<const char*, const char*> sections[] { { "<!--", "-->" }, { "<?", "?>" }, { "<![CDATA[", "]]>" } };

        for (int i = 0; i < (cdataAllowed ? 3 : 2); ++i)
        {
            if (startsWith (sections[i].first))
            {
                p += std::strlen (sections[i].first);
                return skipPast (sections[i].second) ? Section::skipped : Section::unclosed;
            }
        }

        return Section::none;
    }

    /** What the parser skips before an element: white space, comments, processing instructions. */
    bool skipWhitespaceAndMisc() noexcept
    {
        for (;;)
        {
            skipWhitespace();

            switch (skipSection (false))
            {
                case Section::none:     return ! startsWith ("<!");
                case Section::unclosed: return false;
                case Section::skipped:  break;
            }
        }
    }

    bool skipReference() noexcept
    {
        const auto start = ++p;

        while (p != end && isReferenceChar (*p) && p - start < maxReferenceLength)
            ++p;

        if (p == start || p == end || *p != ';')
            return false;

        ++p;
        return true;
    }

    bool readName() noexcept
    {
        const auto start = p;

        while (p != end && isNameChar (*p))
            ++p;

        return p != start;
    }

    /** At the "<" of a start tag: reads it up to its ">" or "/>". */
    bool readStartTag (bool& opened) noexcept
    {
        ++p;

        if (! readName())
            return false;

        for (;;)
        {
            skipWhitespace();

            if (p == end)
                return false;

            if (*p == '>')
            {
                ++p;
                opened = true;
                return true;
            }

            if (*p == '/')
            {
                if (end - p < 2 || p[1] != '>')
                    return false;

                p += 2;
                opened = false;
                return true;
            }

            if (! readName())
                return false;

            skipWhitespace();

            if (p == end || *p != '=')
                return false;

            ++p;
            skipWhitespace();

            if (p == end || (*p != '"' && *p != '\'') || ! readValue())
                return false;
        }
    }

    bool readValue() noexcept
    {
        const auto quote = *p++;
        const auto start = p;
        std::uint64_t references = 0;

        while (p != end && *p != quote)
        {
            if (*p != '&')
                ++p;
            else if (skipReference())
                ++references;
            else
                return false;
        }

        if (p == end)
            return false;

        const auto attributeCost = references * (std::uint64_t) (p - start);
        cost.largestAttribute = std::max (cost.largestAttribute, attributeCost);
        cost.total += attributeCost;
        ++p;
        return true;
    }

    /** Reads an element's content (text, end tags, comments, CDATA, instructions) up to the "<"
        of the next start tag, or until the first element has ended. */
    bool readContentUpToStartTag (int& depth) noexcept
    {
        for (;;)
        {
            while (p != end && *p != '<')
            {
                if (*p != '&')
                    ++p;
                else if (! skipReference())
                    return false;
            }

            if (p == end)
                return false;

            if (startsWith ("</"))
            {
                if (! skipPast (">"))
                    return false;

                if (--depth == 0)
                    return true;

                continue;
            }

            switch (skipSection (true))
            {
                case Section::none:     return ! startsWith ("<!"); // a start tag, or a declaration
                case Section::unclosed: return false;
                case Section::skipped:  break;
            }
        }
    }

    const char* p;
    const char* const end;
};
} // namespace

Cost of (const char* text, std::size_t numBytes)
{
    Walk walk (text, numBytes);

    if (walk.run())
        return walk.cost;

    const auto references = (std::uint64_t) std::count (text, text + numBytes, '&');
    const auto bound = references * (std::uint64_t) numBytes;
    return { bound, bound };
}
} // namespace QxLib::XmlReferenceCost
