// What the framework's XML reader spends on the references inside attribute values. It builds a
// value piece by piece in a string that it copies whole at every piece, so one attribute costs
// about its references times its length: a few hundred kilobytes of "&lt;" in one value keep it
// busy for minutes. The stored-text gate and the settings file check measure this cost, per
// attribute and over a text, before anything parses the text; each has its own bounds.
#pragma once

#include <cstddef>
#include <cstdint>

namespace QxLib::XmlReferenceCost
{
struct Cost
{
    std::uint64_t largestAttribute = 0; ///< the costliest attribute's references times its length in bytes
    std::uint64_t total = 0;            ///< that product summed over the attributes read

    Cost& operator+= (const Cost& other) noexcept;
};

/** The cost of reading the element the parser reads from this UTF-8 text: none when the text
    does not start with markup (after white space, comments and processing instructions), else
    the sum over the attributes of that element and everything inside it.
    The markup is walked the way the parser reads well-formed markup. Where the walk cannot tell
    what the parser reads (malformed markup, a declaration, a "&" that does not start a short run
    of letters, digits and "#" ended by ";"), the cost is the bound for any reading: the text's
    references times its whole length, for the largest attribute and the total alike. */
Cost of (const char* text, std::size_t numBytes);

/** As of, with each attribute counted at the larger of what reading it costs and what reading it
    costs once the framework's writer has written its value again (every character outside ASCII
    and "&", '"', "<", ">" as references, a character outside ASCII at the longest reference its
    UTF-8 length allows). A text that passes a bound on this writes back a text that passes it
    too, though it may hold its characters unescaped. Where the walk cannot follow the parser,
    every character that the writer could escape counts the whole text at the longest reference. */
Cost ofReadAndWrittenBack (const char* text, std::size_t numBytes);

/** What one attribute value costs the reader once the framework's writer has written it: the
    value's characters (raw UTF-8, not markup) counted as ofReadAndWrittenBack counts a value
    written back, its references times its length in bytes as written. For the values of a tree
    that the system writes as they are. */
std::uint64_t ofWrittenValue (const char* value, std::size_t numBytes) noexcept;
} // namespace QxLib::XmlReferenceCost
