/*
 * Counts bits by shifting right: bitsForRange (5) is highestBitIndex (4) + 1 = 3.
 */
#include "gui/IntegerBits.h"

namespace QxLib
{
int highestBitIndex (int n) noexcept
{
    // Zero and negative values have no set bit.
    if (n <= 0)
        return -1;

    int index = 0;

    for (auto bits = (unsigned int) n; bits > 1; bits >>= 1)
        ++index;

    return index;
}

int bitsForRange (int n) noexcept
{
    return n <= 1 ? 1 : highestBitIndex (n - 1) + 1;
}
} // namespace QxLib
