// PelmoraHost: a command-line plug-in host for tests, scripts and the README. It loads VST3 and
// VST2 plug-ins (ours or anyone's) through the framework's hosting classes and runs one command
// (see HostCommands). It starts as a framework application, so that the main thread is a real
// message thread with X error handling, which hosted editors need under a bare Xvfb.
#include "HostCommands.h"
#include "platform/StrictUtf8.h"

#include <juce_events/juce_events.h>

#include <cstdio>

class PelmoraHostApplication : public juce::JUCEApplicationBase
{
public:
    const juce::String getApplicationName() override { return "PelmoraHost"; }
    const juce::String getApplicationVersion() override { return "1.0.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String&) override
    {
        // The command runs here, synchronously; it pumps the message loop itself where it must.
        setApplicationReturnValue (HostCommands::run (getCommandLineParameterArray()));
        quit();
    }

    void shutdown() override {}
    void anotherInstanceStarted (const juce::String&) override {}
    void systemRequestedQuit() override { quit(); }
    void suspended() override {}
    void resumed() override {}

    void unhandledException (const std::exception* e, const juce::String& file, int line) override
    {
        std::fprintf (stderr, "PelmoraHost: unhandled exception %s (%s:%d)\n", e != nullptr ? e->what() : "",
                      file.toRawUTF8(), line);
        setApplicationReturnValue (HostCommands::runFailed);
    }
};

int main (int argc, char* argv[])
{
    // The framework makes its strings of the arguments without checking that they are UTF-8,
    // and bytes that are not overflow those strings: such an argument is refused first.
    for (int i = 1; i < argc; ++i)
    {
        if (! QxLib::isStrictUtf8 (argv[i]))
        {
            std::fprintf (stderr, "PelmoraHost: argument %d is not UTF-8; only UTF-8 arguments (and paths) are accepted\n", i);
            return HostCommands::usageError;
        }
    }

    juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return new PelmoraHostApplication(); };
    return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
}
