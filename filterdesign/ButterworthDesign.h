// The Butterworth design objects: low-pass, high-pass, band-pass, band-stop, low and high shelf
// and band shelf, templates on their maximum order (Dsp::Butterworth::Design::LowPass<50>). Each
// runs prototype -> bilinear transform -> cascade; the oversampling manager's band-limiting
// filter is a FilterDesign of LowPass<50>. The _new and _deprecated twins differ only in the
// phase of the first-order section of an odd order (for a high-pass, its polarity).
#pragma once

#include "filterdesign/AnalogDesignProcedures.h"
#include "filterdesign/ButterworthPrototypes.h"

namespace Dsp
{
namespace Butterworth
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

/** Parameters: sample rate, order, cut-off frequency. */
template <int MaxOrder>
class LowPass : public PassDesign<PassStorage<MaxOrder>, BilinearLowPassTransform, false, Dsp::lowPass, lowPassName, Workspaces<>> {};

template <int MaxOrder>
class HighPass_new : public PassDesign<PassStorage<MaxOrder>, BilinearHighPassTransform, true, Dsp::highPass, highPassName, Workspaces<>> {};

template <int MaxOrder>
class HighPass_deprecated : public PassDesign<PassStorage<MaxOrder>, BilinearHighPassTransform, false, Dsp::highPass, highPassName, Workspaces<>> {};

/** Parameters: sample rate, order, centre frequency, bandwidth in Hz. */
template <int MaxOrder>
class BandPass : public BandDesign<AnalogDesign<AnalogLowPassPrototype, MaxOrder, true>, BilinearBandPassTransform, Dsp::highPass, bandPassName, Workspaces<>> {};

template <int MaxOrder>
class BandStop : public BandDesign<AnalogDesign<AnalogLowPassPrototype, MaxOrder, true>, BilinearBandStopTransform, Dsp::highPass, bandStopName, Workspaces<>> {};

/** Parameters: sample rate, order, cut-off frequency, gain in dB. The gain at the cut-off is
    half the shelf gain in dB. */
template <int MaxOrder>
class LowShelf_new : public PassDesign<ShelfStorage<MaxOrder>, BilinearLowPassTransform, true, Dsp::lowShelf, lowShelfName, Workspaces<>, gain> {};

template <int MaxOrder>
class LowShelf_deprecated : public PassDesign<ShelfStorage<MaxOrder>, BilinearLowPassTransform, false, Dsp::lowShelf, lowShelfName, Workspaces<>, gain> {};

template <int MaxOrder>
class HighShelf_new : public PassDesign<ShelfStorage<MaxOrder>, BilinearHighPassTransform, true, Dsp::highShelf, highShelfName, Workspaces<>, gain> {};

template <int MaxOrder>
class HighShelf_deprecated : public PassDesign<ShelfStorage<MaxOrder>, BilinearHighPassTransform, false, Dsp::highShelf, highShelfName, Workspaces<>, gain> {};

/** A boost or cut of gain dB around the centre frequency, 0 dB far from it: parameters sample
    rate, order, centre frequency, bandwidth in Hz, gain in dB. */
template <int MaxOrder>
class BandShelf : public BandDesign<AnalogDesign<AnalogLowShelfPrototype, MaxOrder, true>, BilinearBandPassTransform, Dsp::bandShelf, bandShelfName, Workspaces<>, gain> {};
} // namespace Design
} // namespace Butterworth
} // namespace Dsp
