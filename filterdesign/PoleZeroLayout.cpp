/*
 * Appends sections to caller-owned storage, two pole slots per section; every add checks room
 * first and drops what does not fit.
 */
#include "filterdesign/PoleZeroLayout.h"

#include <cassert>

namespace Dsp
{
bool PoleZeroLayout::hasRoomFor (int poles) const noexcept
{
    // An odd count means a single section ended the list, so nothing may follow; the assert stops
    // debug builds, and release builds skip the add.
    const bool fits = count % 2 == 0 && count + poles <= capacity;
    assert (fits);
    return fits;
}

void PoleZeroLayout::addConjugatePair (Complex pole, Complex zero) noexcept
{
    if (! hasRoomFor (2))
        return;

    pairs[count / 2] = { { pole, std::conj (pole) }, { zero, std::conj (zero) } };
    count += 2;
}

void PoleZeroLayout::addSingle (double pole, double zero) noexcept
{
    if (! hasRoomFor (1))
        return;

    pairs[count / 2] = { { Complex (pole, 0.0), Complex() }, { Complex (zero, 0.0), Complex() } };
    count += 1;
}

void PoleZeroLayout::addPair (Complex pole1, Complex pole2, Complex zero1, Complex zero2) noexcept
{
    if (! hasRoomFor (2))
        return;

    pairs[count / 2] = { { pole1, pole2 }, { zero1, zero2 } };
    count += 2;
}
} // namespace Dsp
