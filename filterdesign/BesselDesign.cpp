/*
 * Defines the display names of the Bessel design objects; the design templates take each one by
 * reference as their Name argument.
 */
#include "filterdesign/BesselDesign.h"

namespace Dsp
{
namespace Bessel
{
namespace Design
{
const char* const lowPassName = "Bessel Low Pass";
const char* const highPassName = "Bessel High Pass";
const char* const bandPassName = "Bessel Band Pass";
const char* const bandStopName = "Bessel Band Stop";
const char* const lowShelfName = "Bessel Low Shelf";
} // namespace Design
} // namespace Bessel
} // namespace Dsp
