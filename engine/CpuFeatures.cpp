#include "engine/CpuFeatures.h"

namespace ZCONVOLUTION4
{
bool hasAvx2Fma() noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    static const bool available = []
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
    }();
    return available;
#else
    return false;
#endif
}
} // namespace ZCONVOLUTION4
