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

/** How the framework's writer writes one character of an attribute value: the characters of its
    table of legal ones as they are, "&", '"', "<" and ">" by name, every other as "&#N;" with N
    in decimal. */
struct Written
{
    std::uint64_t bytes = 1;
    std::uint64_t references = 0;
};

Written writtenForm (std::uint32_t c) noexcept
{
    static constexpr std::string_view legalPunctuation = " .,;:-()_+=?!$#@[]/|*%~{}'\\";

    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
        || (c < 0x80 && legalPunctuation.find ((char) c) != std::string_view::npos))
        return {};

    switch (c)
    {
        case '&': return { 5, 1 };
        case '"': return { 6, 1 };
        case '<':
        case '>': return { 4, 1 };
        default:  break;
    }

    std::uint64_t digits = 1;

    for (auto n = c; n >= 10; n /= 10)
        ++digits;

    return { 3 + digits, 1 };
}

/** The character a reference's name stands for (what comes between "&" and ";"), or the largest
    character there is when the name is none the writer would give back as it is read. */
std::uint32_t referencedCharacter (std::string_view name) noexcept
{
    constexpr std::uint32_t largest = 0x10ffff;

    if (name == "lt")   return '<';
    if (name == "gt")   return '>';
    if (name == "amp")  return '&';
    if (name == "quot") return '"';
    if (name == "apos") return '\'';

    if (name.size() < 2 || name[0] != '#')
        return largest;

    const bool hex = name[1] == 'x' || name[1] == 'X';
    std::uint32_t value = 0;

    for (auto c : name.substr (hex ? 2 : 1))
    {
        std::uint32_t digit;

        if (c >= '0' && c <= '9')                digit = (std::uint32_t) (c - '0');
        else if (hex && c >= 'a' && c <= 'f')    digit = (std::uint32_t) (c - 'a' + 10);
        else if (hex && c >= 'A' && c <= 'F')    digit = (std::uint32_t) (c - 'A' + 10);
        else                                     return largest;

        value = value * (hex ? 16u : 10u) + digit;

        if (value > largest)
            return largest;
    }

    return value;
}

/** The largest character a UTF-8 sequence starting with this lead byte (0xc0 or above) holds. */
std::uint32_t largestCharacterOf (unsigned char lead) noexcept
{
    return lead < 0xe0 ? 0x7ff : (lead < 0xf0 ? 0xffff : 0x10ffff);
}

/** One attribute value as the writer writes it, character by character. */
struct WrittenValue
{
    void addCharacter (std::uint32_t c) noexcept
    {
        const auto w = writtenForm (c);
        written.bytes += w.bytes;
        written.references += w.references;
    }

    /** A byte of raw UTF-8: an ASCII character, or the lead byte of a character outside ASCII
        (counted at the longest reference of its length); continuation bytes add nothing. */
    void addRawByte (unsigned char byte) noexcept
    {
        if (byte < 0x80)
            addCharacter (byte);
        else if (byte >= 0xc0)
            addCharacter (largestCharacterOf (byte));
    }

    std::uint64_t cost() const noexcept { return written.references * written.bytes; }

    Written written { 0, 0 };
};

/** Walks the first element of a text the way the parser reads well-formed markup, adding up
    what each attribute value costs. Each step either matches the parser's, or gives up: a
    reference is a short run ended by ";" (so the parser, which looks for a name's ";" as far
    as it takes, never steps over a quote or a "<" there), names are ASCII, and anything the
    parser would read as an error stops the walk. */
class Walk
{
public:
    Walk (const char* text, std::size_t numBytes, bool countWrittenBack)
        : p (text), end (text + numBytes), writtenBack (countWrittenBack) {}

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

        lastReferenceName = std::string_view (start, (std::size_t) (p - start));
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
        WrittenValue written;

        while (p != end && *p != quote)
        {
            if (*p != '&')
            {
                if (const auto byte = (unsigned char) *p++; writtenBack)
                    written.addRawByte (byte);
            }
            else if (skipReference())
            {
                ++references;

                if (writtenBack)
                    written.addCharacter (referencedCharacter (lastReferenceName));
            }
            else
            {
                return false;
            }
        }

        if (p == end)
            return false;

        const auto attributeCost = std::max (references * (std::uint64_t) (p - start), written.cost());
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
    const bool writtenBack;
    std::string_view lastReferenceName;
};
} // namespace

Cost of (const char* text, std::size_t numBytes)
{
    Walk walk (text, numBytes, false);

    if (walk.run())
        return walk.cost;

    const auto references = (std::uint64_t) std::count (text, text + numBytes, '&');
    const auto bound = references * (std::uint64_t) numBytes;
    return { bound, bound };
}

std::uint64_t ofWrittenValue (const char* value, std::size_t numBytes) noexcept
{
    WrittenValue written;

    for (std::size_t i = 0; i < numBytes; ++i)
        written.addRawByte ((unsigned char) value[i]);

    return written.cost();
}

Cost ofReadAndWrittenBack (const char* text, std::size_t numBytes)
{
    Walk walk (text, numBytes, true);

    if (walk.run())
        return walk.cost;

    // Not walked: every character the writer could write as a reference counts the whole text,
    // written at the longest reference.
    std::uint64_t escaped = 0;

    for (std::size_t i = 0; i < numBytes; ++i)
        if (const auto c = (unsigned char) text[i]; c >= 0xc0 || (c < 0x80 && writtenForm (c).references > 0))
            ++escaped;

    const auto bound = escaped * writtenForm (0x10ffff).bytes * (std::uint64_t) numBytes;
    return { bound, bound };
}
} // namespace QxLib::XmlReferenceCost
