// For tests that need an X display (real windows, pop-up menus, the clipboard): whether there is
// one, and a switch that keeps X protocol errors from ending the test program. The framework
// installs its tolerant X error handlers only in stand-alone applications; without a window
// manager (Xvfb) some window-manager atoms do not exist and setting them fails harmlessly.
#pragma once

namespace PelmoraTest
{
/** True when DISPLAY names an X display. */
bool haveDisplay();

/** Installs an X error handler that ignores errors (once per process; needs a display). */
void tolerateXErrors();
} // namespace PelmoraTest

/** Skips the current test when there is no X display and keeps X errors non-fatal otherwise. */
#define PELMORA_REQUIRE_DISPLAY()                                   \
    do                                                              \
    {                                                               \
        if (! PelmoraTest::haveDisplay())                           \
            GTEST_SKIP() << "needs an X display (DISPLAY is unset)"; \
        PelmoraTest::tolerateXErrors();                             \
    } while (false)
