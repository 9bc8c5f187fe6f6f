// The gate in front of the XML parser for every text that comes from outside the instance: host
// state chunks, preset files and clipboard text. The framework's parser trusts its input to be
// valid UTF-8 and descends recursively into nested elements, so a few hostile bytes could make it
// read past its buffer or overflow the stack. A text passes the gate only when it is strict UTF-8,
// nests elements no deeper than maxNestingDepth, has no document type declaration, ends no
// earlier than its document element, uses only the predefined and well-formed numeric
// character references where the parser reads references, and whose references cost the
// parser's attribute reader no more than maxAttributeReferenceCost for one value and
// maxReferenceCost for the text, as read and as the framework writes its values back - all of
// which holds for everything this system writes. RestoreableObject asks it before it parses
// anything, and also bounds how many elements, attributes and names the parser would make: each
// costs the parser and the tree made from its result memory and time, and every new name is
// inserted into the framework's process-wide pool of names, a sorted array.
#pragma once

#include "processor/XmlReferenceCost.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

namespace QxLib::StoredXmlText
{
/** Deepest element nesting accepted; the deepest project the system writes nests 8 levels. */
constexpr int maxNestingDepth = 64;

/** Most that one attribute value may cost the framework's reader: its references times its length
    in bytes (XmlReferenceCost), as read and as written back. The writer writes a value of n bytes
    as at most n references in at most 6 × n bytes (a '"' as "&quot;" is the costliest), so a path
    of 4,096 bytes costs at most 6 × 4,096², three quarters of this, whatever its characters. */
constexpr std::uint64_t maxAttributeReferenceCost = std::uint64_t (1) << 27;

/** The values of an audio pool item that hold its file's path: the absolute and the relative one. */
constexpr std::uint64_t pathValuesPerItem = 2;

/** Most that the attribute values of one text may cost the reader together (3 × 2^39 + 2^35):
    what a project at every restore limit writes back when every value it keeps as it read it
    is at the bound for one value (both paths of each of its 4,096 pool items, the description
    of each of its 4,096 mapping entries, the preset switch's ten paths), with the largest
    plug-in data it keeps beside them (ConvPluginMainFunctionalityAndData checks that the
    numbers agree). Its numbers, ids, levels and colours hold no character the writer escapes.
    Paths of 4,096 bytes fill about half of it. */
constexpr std::uint64_t maxReferenceCost = (std::uint64_t (3) << 39) + (std::uint64_t (1) << 35);

/** What the framework's parser makes of a text: its elements (a text or CDATA element among
    them, with its one attribute), their attributes, and the distinct names of both, which the
    parser keeps in the process-wide pool of names. */
struct ParsedCounts
{
    std::uint64_t elements = 0;
    std::uint64_t attributes = 0;
    std::uint64_t distinctNames = 0;

    /** True when no count is above the bound's. */
    constexpr bool isWithin (const ParsedCounts& bounds) const noexcept
    {
        return elements <= bounds.elements && attributes <= bounds.attributes && distinctNames <= bounds.distinctNames;
    }
};

/** Most distinct element and attribute names in one text: many times the names of a project at
    every restore limit (the project checks that the numbers agree). */
constexpr std::uint64_t maxDistinctNames = 4096;

/** Most elements in one text (2^19): many times those of a project at every restore limit. */
constexpr std::uint64_t maxElements = std::uint64_t (1) << 19;

/** Most attributes in one text (5 × 2^20): twice those of a project at every restore limit, with
    room for the plug-in data it keeps. A project holds mostly rows of mixer arrays, one
    attribute each, so a bound of many times this would let a text of one element with tens of
    millions of attributes through. */
constexpr std::uint64_t maxAttributes = std::uint64_t (5) << 20;

/** The three bounds together. */
constexpr ParsedCounts countBounds { maxElements, maxAttributes, maxDistinctNames };

/** True when every count is within its bound. */
constexpr bool isWithinCountBounds (const ParsedCounts& counts) noexcept { return counts.isWithin (countBounds); }

/** True when the bytes, up to numBytes or a zero byte, are strict UTF-8: no overlong forms, no
    surrogates, nothing above U+10FFFF, no truncated sequence. */
bool isValidUtf8 (const char* data, std::size_t numBytes) noexcept;

/** The number of bytes before the first zero byte, at most numBytes. */
std::size_t textLength (const char* data, std::size_t numBytes) noexcept;

/** The deepest element nesting the framework's parser reaches on this text, counted the way the
    parser reads it (comments, processing instructions, CDATA, quoted attribute values, references
    and character data skipped as it skips them). Counting stops once limit is exceeded, and at
    anything hasAcceptableStructure refuses. A text with a document type declaration, or one on
    which the parser would never finish (a processing instruction followed by text inside an
    element), counts as limit + 1. The text must be valid UTF-8. */
int nestingDepth (const juce::String& text, int limit = maxNestingDepth);

/** True when valid UTF-8 text may be handed to the parser. Read the way the parser reads it, the
    text nests within maxNestingDepth, has no "<!" declaration where markup is read (comments and
    CDATA sections aside), does not end before its document element does, and every "&" the
    parser reads starts one of the five predefined entities or a numeric reference to a valid
    character. A "<?", "<!--" or "<![CDATA[" inside a quoted attribute value is text and hides
    nothing. The check takes time linear in the length of the text. */
bool hasAcceptableStructure (const juce::String& text);

/** What the parser would make of valid UTF-8 text, walked as hasAcceptableStructure walks it, as
    far as the walk gets: it stops at anything hasAcceptableStructure refuses, and once a count
    passes its bound (that count is then its bound + 1). */
ParsedCounts countParsed (const juce::String& text);

/** hasAcceptableStructure, and the parser would make no more than the count bounds allow. The
    walk stops as soon as a count passes its bound. */
bool hasAcceptableStructureAndCounts (const juce::String& text);

/** True when the cost is within maxAttributeReferenceCost for the costliest value and
    maxReferenceCost in all. */
bool isWithinReferenceBounds (const XmlReferenceCost::Cost& cost) noexcept;

/** True when what the references of this UTF-8 text cost the reader, as read and as the
    framework writes its values back, is within the bounds. The text is walked once, in time
    linear in its length. */
bool isWithinReferenceBounds (const char* text, std::size_t numBytes);

/** All three checks on raw bytes (a zero byte ends the text): strict UTF-8, the reference
    bounds and an acceptable structure. */
bool isAcceptable (const char* data, std::size_t numBytes);
} // namespace QxLib::StoredXmlText
