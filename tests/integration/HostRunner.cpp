/*
 * Builds each host run as one shell command line: optional prefixes set HOME and XDG_CONFIG_HOME,
 * a working folder, a time limit or an xvfb-run display, then come the quoted host executable and
 * its arguments, with stderr merged into stdout. runCommandLine is the one place that launches
 * that line through popen, reads all of its output and turns the wait status into an exit code.
 * The remaining functions find the plug-in binaries, letting environment variables override the
 * built paths, and give each running test a scratch folder of its own.
 */
#include "HostRunner.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>

namespace
{
// Single quotes make the shell take every byte literally; an embedded quote closes the quoted run,
// adds an escaped quote and reopens it, so it's becomes 'it'\''s'.
std::string quote (const std::string& text)
{
    std::string quoted = "'";

    for (auto c : text)
    {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }

    return quoted + "'";
}

// env sets both variables for the command it starts and nothing else; the trailing space lets the
// next prefix or the executable follow directly.
std::string homePrefix (const std::string& home)
{
    return "env HOME=" + quote (home) + " XDG_CONFIG_HOME=" + quote (home + "/.config") + " ";
}

/** xvfb-run picks a free display (-a), and another when the server it started finds that one
    taken meanwhile, so hosts run side by side each on a display of its own. */
std::string displayPrefix (const std::string& serverArguments)
{
    return "xvfb-run -a -s " + quote (serverArguments) + " ";
}

// A variable that is unset and one set to an empty string both give the fallback.
std::string fromEnvironmentOr (const char* name, const char* fallback)
{
    const char* value = std::getenv (name);
    return value != nullptr && *value != 0 ? value : fallback;
}
}

std::string HostRunner::privateDisplayArguments()
{
    return "-screen 0 1280x1024x24";
}

// Each entry holds a function rather than a path, so the environment override is read when a test
// calls plugin(), not at static initialisation.
const PluginFormat pluginFormats[2] = { { "VST3", HostRunner::vst3Bundle }, { "VST2", HostRunner::vst2Library } };

std::string HostRun::describe() const
{
    return "exit code " + std::to_string (exitCode) + ", output:\n" + output;
}

HostRun HostRunner::run (const std::vector<std::string>& args)
{
    return runCommandLine ({}, args);
}

HostRun HostRunner::runWithHome (const std::string& home, const std::vector<std::string>& args, int timeoutSeconds)
{
    return runCommandLine (homePrefix (home) + "timeout " + std::to_string (timeoutSeconds) + " ", args);
}

HostRun HostRunner::runInFolder (const std::string& folder, const std::string& home, const std::vector<std::string>& args)
{
    return runCommandLine ("cd " + quote (folder) + " && " + homePrefix (home), args);
}

HostRun HostRunner::runOnPrivateDisplay (const std::vector<std::string>& args)
{
    return runCommandLine (displayPrefix (privateDisplayArguments()), args);
}

HostRun HostRunner::runOnPrivateDisplayWith (const std::string& home,
                                             const std::vector<std::pair<std::string, std::string>>& variables,
                                             const std::vector<std::string>& args)
{
    return runOnDisplayWith (privateDisplayArguments(), home, variables, args);
}

HostRun HostRunner::runOnDisplayWith (const std::string& serverArguments, const std::string& home,
                                      const std::vector<std::pair<std::string, std::string>>& variables,
                                      const std::vector<std::string>& args)
{
    // The variables go to the host alone, not to the X server.
    auto prefix = displayPrefix (serverArguments) + homePrefix (home);

    // Each pair becomes one more assignment for the env started by homePrefix, quoted so that
    // bytes which are not UTF-8 reach the host unchanged.
    for (const auto& [name, value] : variables)
        prefix += name + "=" + quote (value) + " ";

    return runCommandLine (prefix, args);
}

bool HostRunner::canStartPrivateDisplay()
{
    return std::system ("command -v xvfb-run >/dev/null 2>&1") == 0;
}

HostRun HostRunner::runCommandLine (const std::string& prefix, const std::vector<std::string>& args)
{
    auto commandLine = prefix + quote (PELMORA_HOST_EXECUTABLE);

    for (const auto& arg : args)
        commandLine += " " + quote (arg);

    // Placed after the last argument, so it redirects the host's stderr and not that of a prefix
    // such as cd.
    commandLine += " 2>&1";

    HostRun result;
    FILE* pipe = popen (commandLine.c_str(), "r");

    // If popen fails, the result keeps exitCode -1 and an empty output.
    if (pipe == nullptr)
        return result;

    std::array<char, 4096> buffer;

    // The whole output is read before pclose, so the host never blocks on a full pipe; fread
    // returns 0 at end of output, which ends the loop.
    while (auto n = std::fread (buffer.data(), 1, buffer.size(), pipe))
        result.output.append (buffer.data(), n);

    const auto status = pclose (pipe);
    // A host killed by a signal reports 128 plus its number, as shells do: SIGKILL (9) gives 137.
    // The 124 of an expired timeout arrives as an ordinary exit code.
    result.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
    return result;
}

std::string HostRunner::vst3Bundle()
{
    // The library sits in Pelmora.vst3/Contents/x86_64-linux/.
    return std::filesystem::path (vst3Library()).parent_path().parent_path().parent_path().string();
}

std::string HostRunner::vst3Library()
{
    return fromEnvironmentOr ("PELMORA_ABI_VST3_LIBRARY", PELMORA_VST3_LIBRARY);
}

std::string HostRunner::vst2Library()
{
    return fromEnvironmentOr ("PELMORA_ABI_VST2_LIBRARY", PELMORA_VST2_LIBRARY);
}

std::string HostRunner::scratchFile (const std::string& name)
{
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    auto testName = std::string (test->test_suite_name()) + "." + test->name();

    // The suite name of a parameterized test contains '/', for example Formats/HostileProjectTest;
    // replacing it keeps one folder level per test and format.
    for (auto& c : testName)
        if (c == '/')
            c = '_';

    const auto folder = std::string (PELMORA_INTEGRATION_TMP) + "/" + testName;
    // Does nothing when the folder already exists, so files of one test share it.
    std::filesystem::create_directories (folder);
    return folder + "/" + name;
}

std::string HostRunner::readFile (const std::string& path)
{
    std::ifstream stream (path, std::ios::binary);
    return { std::istreambuf_iterator<char> (stream), std::istreambuf_iterator<char>() };
}
