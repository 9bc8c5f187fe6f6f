// The strict UTF-8 check for bytes from outside: stored text (host states, presets, settings)
// before the XML gate reads it, and the test host's arguments before the framework makes strings
// of them. The framework decodes UTF-8 without checking it, and bytes that are not strict UTF-8
// make a string shorter than the bytes it copies.
#pragma once

#include <cstddef>

namespace QxLib
{
/** True when the bytes, up to numBytes or a zero byte, are strict UTF-8: no overlong forms, no
    surrogates, nothing above U+10FFFF, no stray continuation byte, no truncated sequence. */
bool isStrictUtf8 (const char* data, std::size_t numBytes) noexcept;

/** The same for a zero-terminated text. */
bool isStrictUtf8 (const char* text) noexcept;
} // namespace QxLib
