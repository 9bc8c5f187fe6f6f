// Bit counting for power-of-two sizes; the filter kernel display sizes its FFT with bitsForRange.
#pragma once

namespace QxLib
{
/** The index of the highest set bit of n (0 for 1, 3 for 8 to 15); -1 for n <= 0. */
int highestBitIndex (int n) noexcept;

/** How many bits hold the values 0 .. n - 1: highestBitIndex (n - 1) + 1 for n >= 2, and 1 for
    n <= 1. So 1 << bitsForRange (n) is the smallest power of two not below n (n >= 2). */
int bitsForRange (int n) noexcept;
} // namespace QxLib
