// The elliptic design objects (equiripple pass and stop band): low-pass, high-pass, band-pass and
// band-stop, templates on their maximum order (Dsp::Elliptic::Design::LowPass<50>). They take the
// pass-band ripple in dB and the transition width after their frequencies.
#pragma once

#include "filterdesign/AnalogDesignProcedures.h"
#include "filterdesign/EllipticPrototype.h"

namespace Dsp
{
namespace Elliptic
{
namespace Design
{
extern const char* const lowPassName;
extern const char* const highPassName;
extern const char* const bandPassName;
extern const char* const bandStopName;

template <int MaxOrder>
using PassStorage = AnalogDesign<AnalogLowPassPrototype, MaxOrder, false>;

template <int MaxOrder>
using BandStorage = AnalogDesign<AnalogLowPassPrototype, MaxOrder, true>;

/** Parameters: sample rate, order, cut-off frequency, ripple dB, transition width. */
template <int MaxOrder>
class LowPass : public PassDesign<PassStorage<MaxOrder>, BilinearLowPassTransform, false, Dsp::lowPass, lowPassName, Workspaces<>, rippleDb, transitionWidth> {};

template <int MaxOrder>
class HighPass : public PassDesign<PassStorage<MaxOrder>, BilinearHighPassTransform, true, Dsp::highPass, highPassName, Workspaces<>, rippleDb, transitionWidth> {};

/** Parameters: sample rate, order, centre frequency, bandwidth in Hz, ripple dB, transition
    width. */
template <int MaxOrder>
class BandPass : public BandDesign<BandStorage<MaxOrder>, BilinearBandPassTransform, Dsp::highPass, bandPassName, Workspaces<>, rippleDb, transitionWidth> {};

template <int MaxOrder>
class BandStop : public BandDesign<BandStorage<MaxOrder>, BilinearBandStopTransform, Dsp::highPass, bandStopName, Workspaces<>, rippleDb, transitionWidth> {};
} // namespace Design
} // namespace Elliptic
} // namespace Dsp
