// Holds the project restore inside a loaded Pelmora, through the hook its modules export for
// tests (pelmoraSetRestoreHook), until the host lets it go: a render can then count the blocks
// the plug-in completes while a preset load is inside its restore. One hold per process.
#pragma once

#include <juce_core/juce_core.h>

struct RestoreHold
{
    /** Installs the hold in the loaded module binary; false when it exports no hook. The next
        restore is then held until release(), or until giveUpSeconds have passed. */
    static bool install (const juce::File& moduleBinary, double giveUpSeconds);

    /** Lets a held restore go on and takes the hook out again. */
    static void uninstall();

    /** Waits until a restore is held (at most the give-up time); returns whether one is. */
    static bool waitUntilHeld();

    /** Whether a restore is held now (and the hold never gave up). */
    static bool isHeld();

    /** Lets the held restore, and every later one, go on. */
    static void release();
};
