/*
 * Defines the four elliptic design names once, so every template instance of the designs shares
 * the same strings.
 */
#include "filterdesign/EllipticDesign.h"

namespace Dsp
{
namespace Elliptic
{
namespace Design
{
const char* const lowPassName = "Elliptic Low Pass";
const char* const highPassName = "Elliptic High Pass";
const char* const bandPassName = "Elliptic Band Pass";
const char* const bandStopName = "Elliptic Band Stop";
} // namespace Design
} // namespace Elliptic
} // namespace Dsp
