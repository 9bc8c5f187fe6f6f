// The Chebyshev I design objects (equiripple pass band): low-pass, high-pass, band-pass,
// band-stop, low and high shelf and band shelf, templates on their maximum order
// (Dsp::ChebyshevI::Design::LowPass<50>). The pass kinds take the ripple in dB after their
// frequencies; the shelves take the gain, then the ripple.
#pragma once

#include "filterdesign/AnalogDesignProcedures.h"
#include "filterdesign/ChebyshevPrototypes.h"

namespace Dsp
{
namespace ChebyshevI
{
namespace Design
{
extern const char* const lowPassName;
extern const char* const highPassName;
extern const char* const bandPassName;
extern const char* const bandStopName;
extern const char* const lowShelfName;
extern const char* const highShelfName;
extern const char* const bandShelfName;

template <int MaxOrder>
using PassStorage = AnalogDesign<AnalogLowPassPrototype, MaxOrder, false>;

template <int MaxOrder>
using ShelfStorage = AnalogDesign<AnalogLowShelfPrototype, MaxOrder, false>;

/** Parameters: sample rate, order, cut-off frequency, ripple dB. */
template <int MaxOrder>
class LowPass : public PassDesign<PassStorage<MaxOrder>, BilinearLowPassTransform, false, Dsp::lowPass, lowPassName, Workspaces<>, rippleDb> {};

template <int MaxOrder>
class HighPass : public PassDesign<PassStorage<MaxOrder>, BilinearHighPassTransform, true, Dsp::highPass, highPassName, Workspaces<>, rippleDb> {};

/** Parameters: sample rate, order, centre frequency, bandwidth in Hz, ripple dB. */
template <int MaxOrder>
class BandPass : public BandDesign<AnalogDesign<AnalogLowPassPrototype, MaxOrder, true>, BilinearBandPassTransform, Dsp::highPass, bandPassName, Workspaces<>, rippleDb> {};

template <int MaxOrder>
class BandStop : public BandDesign<AnalogDesign<AnalogLowPassPrototype, MaxOrder, true>, BilinearBandStopTransform, Dsp::highPass, bandStopName, Workspaces<>, rippleDb> {};

/** Parameters: sample rate, order, cut-off frequency, gain dB, ripple dB. */
template <int MaxOrder>
class LowShelf : public PassDesign<ShelfStorage<MaxOrder>, BilinearLowPassTransform, false, Dsp::lowShelf, lowShelfName, Workspaces<>, gain, rippleDb> {};

template <int MaxOrder>
class HighShelf : public PassDesign<ShelfStorage<MaxOrder>, BilinearHighPassTransform, false, Dsp::highShelf, highShelfName, Workspaces<>, gain, rippleDb> {};

/** Parameters: sample rate, order, centre frequency, bandwidth in Hz, gain dB, ripple dB. */
template <int MaxOrder>
class BandShelf : public BandDesign<AnalogDesign<AnalogLowShelfPrototype, MaxOrder, true>, BilinearBandPassTransform, Dsp::bandShelf, bandShelfName, Workspaces<>, gain, rippleDb> {};
} // namespace Design
} // namespace ChebyshevI
} // namespace Dsp
