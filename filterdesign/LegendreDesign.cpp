/*
 * Defines the display names of the four Legendre design objects, declared extern in their header,
 * so one copy exists.
 */
#include "filterdesign/LegendreDesign.h"

namespace Dsp
{
namespace Legendre
{
namespace Design
{
const char* const lowPassName = "Legendre Low Pass";
const char* const highPassName = "Legendre High Pass";
const char* const bandPassName = "Legendre Band Pass";
const char* const bandStopName = "Legendre Band Stop";
} // namespace Design
} // namespace Legendre
} // namespace Dsp
