// Time limits in tests (a restore refused within a second, say) hold for the optimised build that
// users run. The sanitizer builds run many times slower, so there they check behaviour only and
// give a blocked call far longer before calling it blocked.
#pragma once

namespace PelmoraTest
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool timeLimitsApply = false;
inline constexpr int blockedAfterSeconds = 300;
#else
inline constexpr bool timeLimitsApply = true;
inline constexpr int blockedAfterSeconds = 20;
#endif
} // namespace PelmoraTest
