// A list of poles and zeros grouped into second-order sections, with the frequency and gain at
// which the finished cascade is normalised. Analog prototypes fill it in the s-plane, the
// bilinear transforms in the z-plane; BiquadCascade::setFromLayout realises a digital one.
#pragma once

#include "filterdesign/BiquadCoefficients.h"

namespace Dsp
{
/** The layout works on storage owned elsewhere (the design object); section k holds poles 2k
    and 2k + 1. Adding beyond the capacity is ignored. */
struct PoleZeroLayout
{
    int count = 0;
    int capacity = 0;
    StagePolesZeros* pairs = nullptr;
    double normalW = 0.0;
    double normalGain = 1.0;
    unsigned int numResets = 0;     // wraps around; compare differences

    PoleZeroLayout() = default;
    PoleZeroLayout (StagePolesZeros* storage, int poleCapacity) noexcept
        : capacity (poleCapacity), pairs (storage) {}

    /** Empties the layout. An analog prototype does so once each time it computes its layout
        anew, so numResets counts its computations (what its cache of inputs saved). */
    void reset() noexcept           { count = 0; ++numResets; }
    int getNumSections() const noexcept     { return (count + 1) / 2; }

    /** Section {p, conj(p), z, conj(z)}. */
    void addConjugatePair (Complex pole, Complex zero) noexcept;

    /** A first-order section {(p, 0), 0, (z, 0), 0}. */
    void addSingle (double pole, double zero) noexcept;

    /** Section {p1, p2, z1, z2}. */
    void addPair (Complex pole1, Complex pole2, Complex zero1, Complex zero2) noexcept;

private:
    bool hasRoomFor (int poles) const noexcept;
};
} // namespace Dsp
