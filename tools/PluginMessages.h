// Prints a loaded Pelmora's graphics messages (what its editor reports when OpenGL fails, which
// the editor itself shows nowhere) on stdout, one line "plug-in message: TEXT" each, through the
// hook its modules export for tests (pelmoraSetGraphicsMessageHook). One per process.
#pragma once

#include <juce_core/juce_core.h>

struct PluginMessages
{
    /** Installs the printer in the loaded module binary; false when it exports no hook. */
    static bool install (const juce::File& moduleBinary);

    /** Takes the printer out again. */
    static void uninstall();

    /** Whether a message that contains `text` has been printed since install. */
    static bool seen (const juce::String& text);
};
