#include "filterdesign/ChebyshevIDesign.h"

namespace Dsp
{
namespace ChebyshevI
{
namespace Design
{
const char* const lowPassName = "Chebyshev I Low Pass";
const char* const highPassName = "Chebyshev I High Pass";
const char* const bandPassName = "Chebyshev I Band Pass";
const char* const bandStopName = "Chebyshev I Band Stop";
const char* const lowShelfName = "Chebyshev I Low Shelf";
const char* const highShelfName = "Chebyshev I High Shelf";
const char* const bandShelfName = "Chebyshev I Band Shelf";
} // namespace Design
} // namespace ChebyshevI
} // namespace Dsp
