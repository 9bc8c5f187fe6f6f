// Run-time processor feature checks shared by the engine's vector kernels (FFT, spectral
// products): the wider paths are taken only when the processor and the OS support them.
#pragma once

namespace ZCONVOLUTION4
{
/** True when AVX2 and FMA can be used (checked once). */
bool hasAvx2Fma() noexcept;
} // namespace ZCONVOLUTION4
