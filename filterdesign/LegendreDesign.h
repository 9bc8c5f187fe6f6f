// The Legendre (optimum-L) design objects (steepest monotonic roll-off): low-pass, high-pass,
// band-pass and band-stop, templates on their maximum order 25 (Dsp::Legendre::Design::LowPass<25>).
// The parameter-set form builds the optimum-L and root workspaces on its own stack, the explicit
// form takes them as its last arguments. A root search that does not converge throws
// std::logic_error ("laguerre failed") and leaves the cascade as it was.
#pragma once

#include "filterdesign/AnalogDesignProcedures.h"
#include "filterdesign/LegendrePrototype.h"

namespace Dsp
{
namespace Legendre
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

using RootWorkspaces = Workspaces<OptimumLWorkspace, PolynomialWorkspace>;

/** Parameters: sample rate, order, cut-off frequency. */
template <int MaxOrder>
class LowPass : public PassDesign<PassStorage<MaxOrder>, BilinearLowPassTransform, false, Dsp::lowPass, lowPassName, RootWorkspaces> {};

template <int MaxOrder>
class HighPass_new : public PassDesign<PassStorage<MaxOrder>, BilinearHighPassTransform, true, Dsp::highPass, highPassName, RootWorkspaces> {};

template <int MaxOrder>
class HighPass_deprecated : public PassDesign<PassStorage<MaxOrder>, BilinearHighPassTransform, false, Dsp::highPass, highPassName, RootWorkspaces> {};

/** Parameters: sample rate, order, centre frequency, bandwidth in Hz. */
template <int MaxOrder>
class BandPass : public BandDesign<BandStorage<MaxOrder>, BilinearBandPassTransform, Dsp::highPass, bandPassName, RootWorkspaces> {};

template <int MaxOrder>
class BandStop : public BandDesign<BandStorage<MaxOrder>, BilinearBandStopTransform, Dsp::highPass, bandStopName, RootWorkspaces> {};
} // namespace Design
} // namespace Legendre
} // namespace Dsp
