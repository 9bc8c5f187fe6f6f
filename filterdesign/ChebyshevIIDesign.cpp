/*
 * Defines the display names the Chebyshev II design templates take as a template argument, one per
 * filter kind, with external linkage so the header's templates can refer to them.
 */
#include "filterdesign/ChebyshevIIDesign.h"

namespace Dsp
{
namespace ChebyshevII
{
namespace Design
{
const char* const lowPassName = "Chebyshev II Low Pass";
const char* const highPassName = "Chebyshev II High Pass";
const char* const bandPassName = "Chebyshev II Band Pass";
const char* const bandStopName = "Chebyshev II Band Stop";
const char* const lowShelfName = "Chebyshev II Low Shelf";
const char* const highShelfName = "Chebyshev II High Shelf";
const char* const bandShelfName = "Chebyshev II Band Shelf";
} // namespace Design
} // namespace ChebyshevII
} // namespace Dsp
