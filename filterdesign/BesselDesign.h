// The Bessel design objects (maximally flat group delay): low-pass, high-pass, band-pass,
// band-stop and low shelf, templates on their maximum order 25 (Dsp::Bessel::Design::LowPass<25>).
// Their prototypes find poles as polynomial roots: the parameter-set form builds the root
// workspace on its own stack, the explicit form takes it as its last argument. A root search that
// does not converge throws std::logic_error ("laguerre failed") and leaves the cascade as it was.
#pragma once

#include "filterdesign/AnalogDesignProcedures.h"
#include "filterdesign/BesselPrototypes.h"

namespace Dsp
{
namespace Bessel
{
namespace Design
{
extern const char* const lowPassName;
extern const char* const highPassName;
extern const char* const bandPassName;
extern const char* const bandStopName;
extern const char* const lowShelfName;

template <int MaxOrder>
using PassStorage = AnalogDesign<AnalogLowPassPrototype, MaxOrder, false>;

template <int MaxOrder>
using BandStorage = AnalogDesign<AnalogLowPassPrototype, MaxOrder, true>;

using RootWorkspace = Workspaces<PolynomialWorkspace>;

/** Parameters: sample rate, order, cut-off frequency. */
template <int MaxOrder>
class LowPass : public PassDesign<PassStorage<MaxOrder>, BilinearLowPassTransform, false, Dsp::lowPass, lowPassName, RootWorkspace> {};

template <int MaxOrder>
class HighPass_new : public PassDesign<PassStorage<MaxOrder>, BilinearHighPassTransform, true, Dsp::highPass, highPassName, RootWorkspace> {};

template <int MaxOrder>
class HighPass_deprecated : public PassDesign<PassStorage<MaxOrder>, BilinearHighPassTransform, false, Dsp::highPass, highPassName, RootWorkspace> {};

/** Parameters: sample rate, order, centre frequency, bandwidth in Hz. */
template <int MaxOrder>
class BandPass : public BandDesign<BandStorage<MaxOrder>, BilinearBandPassTransform, Dsp::highPass, bandPassName, RootWorkspace> {};

template <int MaxOrder>
class BandStop : public BandDesign<BandStorage<MaxOrder>, BilinearBandStopTransform, Dsp::highPass, bandStopName, RootWorkspace> {};

/** Parameters: sample rate, order, cut-off frequency, gain dB. Sized like a band design
    (MaxOrder stages) but named and transformed as a shelf. */
template <int MaxOrder>
class LowShelf : public PassDesign<AnalogDesign<AnalogLowShelfPrototype, MaxOrder, true, false>, BilinearLowPassTransform, false, Dsp::lowShelf, lowShelfName, RootWorkspace, gain> {};
} // namespace Design
} // namespace Bessel
} // namespace Dsp
