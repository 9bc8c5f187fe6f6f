/*
 * Validates UTF-8 in one pass: each lead byte fixes how many continuation bytes follow and the
 * smallest code point that length may encode; the zero-terminated overload only measures the text
 * first.
 */
#include "platform/StrictUtf8.h"

#include <cstdint>
#include <cstring>

namespace QxLib
{
bool isStrictUtf8 (const char* data, std::size_t numBytes) noexcept
{
    if (data == nullptr)
        return true;

    const auto* p = reinterpret_cast<const unsigned char*> (data);
    // Checking stops at the first zero byte; the bytes after it are not examined.
    const auto* zero = static_cast<const unsigned char*> (std::memchr (data, 0, numBytes));
    const auto* end = zero != nullptr ? zero : p + numBytes;

    while (p < end)
    {
        const auto lead = *p++;

        if (lead < 0x80)
            continue;

        int extra;
        std::uint32_t code, minimum;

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

        // Example: C0 80 decodes to 0, below minimum 0x80, so it is overlong; ED A0 80 decodes to
        // 0xD800, a surrogate.
        if (code < minimum || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;
    }

    return true;
}

bool isStrictUtf8 (const char* text) noexcept
{
    return text == nullptr || isStrictUtf8 (text, std::strlen (text));
}
} // namespace QxLib
