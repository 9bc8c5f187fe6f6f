/*
 * Defines the display names the Butterworth design templates take as a template argument, one per
 * filter kind, with external linkage so the header's templates can refer to them.
 */
#include "filterdesign/ButterworthDesign.h"

namespace Dsp
{
namespace Butterworth
{
namespace Design
{
const char* const lowPassName = "Butterworth Low Pass";
const char* const highPassName = "Butterworth High Pass";
const char* const bandPassName = "Butterworth Band Pass";
const char* const bandStopName = "Butterworth Band Stop";
const char* const lowShelfName = "Butterworth Low Shelf";
const char* const highShelfName = "Butterworth High Shelf";
const char* const bandShelfName = "Butterworth Band Shelf";
} // namespace Design
} // namespace Butterworth
} // namespace Dsp
