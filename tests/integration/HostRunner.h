// Runs the PelmoraHost executable for the integration tests and hands back its exit code and
// output, and knows where this build put the host, our plug-ins and the scratch folder.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

struct HostRun
{
    int exitCode = -1;
    std::string output;   // stdout and stderr, interleaved

    /** True when the output contains `text`. */
    bool says (const std::string& text) const { return output.find (text) != std::string::npos; }

    /** The exit code and the output, for a failure message. */
    std::string describe() const;
};

struct HostRunner
{
    /** Runs PelmoraHost with these arguments. */
    static HostRun run (const std::vector<std::string>& args);

    /** Runs PelmoraHost with HOME and the settings folder (XDG_CONFIG_HOME) inside home, and
        stops it after timeoutSeconds (exit code 124 then). */
    static HostRun runWithHome (const std::string& home, const std::vector<std::string>& args, int timeoutSeconds);

    /** Runs PelmoraHost as runWithHome does (without a time limit), in the working folder at
        that raw path (its name need not be UTF-8). */
    static HostRun runInFolder (const std::string& folder, const std::string& home, const std::vector<std::string>& args);

    /** Runs PelmoraHost on a virtual X display of its own (xvfb-run), so that no other window
        can cover what it shows. */
    static HostRun runOnPrivateDisplay (const std::vector<std::string>& args);

    /** Runs PelmoraHost on a private display as runOnPrivateDisplay does, with HOME and the
        settings folder inside home and these variables set to these raw values (they need not
        be UTF-8). */
    static HostRun runOnPrivateDisplayWith (const std::string& home,
                                            const std::vector<std::pair<std::string, std::string>>& variables,
                                            const std::vector<std::string>& args);

    /** Runs PelmoraHost as runOnPrivateDisplayWith does, on a virtual X display started with
        these server arguments (for example "-screen 0 1280x1024x24 -extension GLX"). */
    static HostRun runOnDisplayWith (const std::string& serverArguments, const std::string& home,
                                     const std::vector<std::pair<std::string, std::string>>& variables,
                                     const std::vector<std::string>& args);

    /** The server arguments of the private display. */
    static std::string privateDisplayArguments();

    /** True when xvfb-run can be found. */
    static bool canStartPrivateDisplay();

    /** The plug-ins of this build; or, where PELMORA_ABI_VST3_LIBRARY or PELMORA_ABI_VST2_LIBRARY
        names one, that copy (a test runs the binary-interface tests on a copy elsewhere). */
    static std::string vst3Bundle();
    static std::string vst3Library();   // the binary inside the bundle
    static std::string vst2Library();

    /** A fresh path in the scratch folder, unique to the running test. */
    static std::string scratchFile (const std::string& name);

    /** The whole content of a file (empty when it cannot be read). */
    static std::string readFile (const std::string& path);

private:
    static HostRun runCommandLine (const std::string& prefix, const std::vector<std::string>& args);
};

/** One of our deliverables, as the parameter of a test that runs through both. */
struct PluginFormat
{
    std::string label;
    std::string (*path)();
};

/** The VST3 bundle and the VST2 library of this build. */
extern const PluginFormat pluginFormats[2];

/** A test run once with each of our deliverables (instantiate with pluginFormats). */
class PluginFormatTest : public ::testing::TestWithParam<PluginFormat>
{
protected:
    std::string plugin() const { return GetParam().path(); }
};
