// The Chebyshev II design objects (flat pass band, equiripple stop band): low-pass, high-pass,
// band-pass, band-stop, low and high shelf and band shelf, templates on their maximum order
// (Dsp::ChebyshevII::Design::LowPass<50>). The pass kinds take the stop-band attenuation in dB
// after their frequencies; the shelves take the gain, then the stop-band attenuation.
#pragma once

#include "filterdesign/AnalogDesignProcedures.h"
#include "filterdesign/ChebyshevPrototypes.h"

namespace Dsp
{
namespace ChebyshevII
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

/** Parameters: sample rate, order, cut-off frequency, stop-band dB. */
template <int MaxOrder>
class LowPass : public PassDesign<PassStorage<MaxOrder>, BilinearLowPassTransform, false, Dsp::lowPass, lowPassName, Workspaces<>, stopbandDb> {};

template <int MaxOrder>
class HighPass : public PassDesign<PassStorage<MaxOrder>, BilinearHighPassTransform, true, Dsp::highPass, highPassName, Workspaces<>, stopbandDb> {};

/** Parameters: sample rate, order, centre frequency, bandwidth in Hz, stop-band dB. */
template <int MaxOrder>
class BandPass : public BandDesign<AnalogDesign<AnalogLowPassPrototype, MaxOrder, true>, BilinearBandPassTransform, Dsp::highPass, bandPassName, Workspaces<>, stopbandDb> {};

template <int MaxOrder>
class BandStop : public BandDesign<AnalogDesign<AnalogLowPassPrototype, MaxOrder, true>, BilinearBandStopTransform, Dsp::highPass, bandStopName, Workspaces<>, stopbandDb> {};

/** Parameters: sample rate, order, cut-off frequency, gain dB, stop-band dB. */
template <int MaxOrder>
class LowShelf : public PassDesign<ShelfStorage<MaxOrder>, BilinearLowPassTransform, false, Dsp::lowShelf, lowShelfName, Workspaces<>, gain, stopbandDb> {};

template <int MaxOrder>
class HighShelf : public PassDesign<ShelfStorage<MaxOrder>, BilinearHighPassTransform, false, Dsp::highShelf, highShelfName, Workspaces<>, gain, stopbandDb> {};

/** Parameters: sample rate, order, centre frequency, bandwidth in Hz, gain dB, stop-band dB. */
template <int MaxOrder>
class BandShelf : public BandDesign<AnalogDesign<AnalogLowShelfPrototype, MaxOrder, true>, BilinearBandPassTransform, Dsp::bandShelf, bandShelfName, Workspaces<>, gain, stopbandDb> {};
} // namespace Design
} // namespace ChebyshevII
} // namespace Dsp
