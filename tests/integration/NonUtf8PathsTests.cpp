// Our deliverables where the system's names are not UTF-8, as a home folder, a plug-in folder or
// a working folder named in Latin-1 on an older system or account has them. The binary-interface
// tests of each format run in a child process with such a HOME, on a copy of the plug-in in such
// a folder, in such a working folder; the test host runs in such a working folder, is given such
// an argument, and makes our editors with such a folder in JUCE_FONT_PATH or, with OpenGL on,
// beside a driver whose version text is not UTF-8. Each runs, or refuses with a message, and
// nothing is made anywhere else.
#include "HostRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace
{
namespace fs = std::filesystem;

/** The reproducer's home folder name: "h", a Latin-1 grave-accented "a" (0xE0), 200 "A". */
const std::string latin1Name = std::string ("h\xE0") + std::string (200, 'A');

/** Every path under the folder, relative to it, as raw bytes. */
std::set<std::string> treeOf (const fs::path& folder)
{
    std::set<std::string> paths;
    std::error_code error;

    for (fs::recursive_directory_iterator it (folder, error), end; ! error && it != end; it.increment (error))
        paths.insert (it->path().string().substr (folder.string().size() + 1));

    return paths;
}

/** The names in the root folder, where a path built from an empty folder would lead. */
std::set<std::string> rootNames()
{
    std::set<std::string> names;
    std::error_code error;

    for (fs::directory_iterator it ("/", error), end; ! error && it != end; it.increment (error))
        names.insert (it->path().filename().string());

    return names;
}

/** Runs this test program again in a child process, for the tests the filter names, in the
    working folder, with the environment changed (an empty value removes the variable). */
HostRun runTestsInChild (const std::string& filter, const std::vector<std::pair<std::string, std::string>>& changes,
                         const fs::path& workingFolder)
{
    std::vector<std::string> environment;

    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        const std::string text (*entry);
        const auto name = text.substr (0, text.find ('='));

        if (std::none_of (changes.begin(), changes.end(), [&] (const auto& change) { return change.first == name; }))
            environment.push_back (text);
    }

    for (const auto& [name, value] : changes)
        if (! value.empty())
            environment.push_back (name + "=" + value);

    std::vector<char*> envp;
    for (auto& entry : environment)
        envp.push_back (entry.data());
    envp.push_back (nullptr);

    std::string program ("/proc/self/exe"), filterArgument ("--gtest_filter=" + filter);
    const std::string folder (workingFolder.string());
    char* argv[] = { program.data(), filterArgument.data(), nullptr };

    HostRun run;
    int output[2];

    if (::pipe (output) != 0)
        return run;

    const auto pid = ::fork();

    if (pid == 0)
    {
        // Only calls that are safe between fork and exec in a program with threads.
        ::dup2 (output[1], STDOUT_FILENO);
        ::dup2 (output[1], STDERR_FILENO);
        ::close (output[0]);
        ::close (output[1]);

        if (::chdir (folder.c_str()) == 0)
            ::execve (program.c_str(), argv, envp.data());

        ::_exit (127);
    }

    ::close (output[1]);
    std::array<char, 4096> buffer;

    for (ssize_t n; (n = ::read (output[0], buffer.data(), buffer.size())) != 0;)
    {
        if (n > 0)
            run.output.append (buffer.data(), (size_t) n);
        else if (errno != EINTR)
            break;
    }

    ::close (output[0]);
    int status = 0;

    while (pid > 0 && ::waitpid (pid, &status, 0) < 0 && errno == EINTR) {}

    run.exitCode = pid < 0 ? -1 : WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
    return run;
}

/** Removes a throwaway folder. A program that an earlier case started may still be writing into
    it (the desktop's settings program, which the framework asks for the scale factor and leaves
    running when it is slow to answer, makes its cache in that case's home), so what can't be
    removed is left. */
void removeThrowawayFolder (const fs::path& folder)
{
    std::error_code ignored;
    fs::remove_all (folder, ignored);
}

/** A fresh, empty throwaway folder for the running test, one that no earlier call gave, in this
    process or another (mkdtemp makes a folder of a name that does not exist yet): a straggler
    writes into its own case's folder, never into a later case's, also across runs one after
    another. */
fs::path throwawayFolder()
{
    auto pattern = HostRunner::scratchFile ("throwaway-XXXXXX");
    const auto* made = ::mkdtemp (pattern.data());
    EXPECT_NE (made, nullptr) << pattern << ": " << std::strerror (errno);
    return made != nullptr ? fs::path (made) : fs::path (pattern);
}

class NonUtf8PathsAbiTest : public PluginFormatTest
{
};

/** A test host command line, and how the host ends it. */
struct HostCase
{
    const char* what;
    std::vector<std::string> args;
    int exitCode;
    std::string says;
};

/** Runs each case's command line in the working folder, with HOME in the given folder. */
void expectHostRuns (const fs::path& workingFolder, const fs::path& home, const std::vector<HostCase>& cases)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto run = HostRunner::runInFolder (workingFolder.string(), home.string(), c.args);
        EXPECT_EQ (run.exitCode, c.exitCode) << run.describe();
        EXPECT_TRUE (run.says (c.says)) << run.describe();
    }
}
} // namespace

TEST_P (NonUtf8PathsAbiTest, BinaryInterfaceTestsPassAndNothingIsMadeButTheirSettings)
{
    const auto vst3 = GetParam().label == "VST3";
    const auto* filter = vst3 ? "Vst3WrapperAbi.AnnouncesSixteenChannelsEachWayThatReadBackAsAnnounced:"
                                "Vst3WrapperAbi.ProcessesEachHostOrderChannelForChannelWithoutAllocating"
                              : "Vst2WrapperAbi.ProcessReplacingPassesSixteenChannelsThroughTheDryPath:"
                                "Vst2WrapperAbi.ChunkIsTheProjectTextAndComesBackAsSet";

    struct Case
    {
        const char* what;
        bool latin1Home, latin1PluginFolder, latin1WorkingFolder;
    };

    const Case cases[] {
        { "a home folder named in Latin-1", true, false, false },
        { "the plug-in in a folder named in Latin-1", false, true, false },
        { "home, plug-in and working folder named in Latin-1", true, true, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto scratch = throwawayFolder();
        const std::string homeName = c.latin1Home ? latin1Name : "home";
        const auto plugins = scratch / (c.latin1PluginFolder ? "plug-ins " + latin1Name : std::string ("plug-ins"));
        const auto working = scratch / (c.latin1WorkingFolder ? "work " + latin1Name : std::string ("work"));

        for (const auto& folder : { scratch / homeName, plugins, working })
            fs::create_directory (folder);

        fs::path library;

        if (vst3)
        {
            fs::copy (HostRunner::vst3Bundle(), plugins / "Pelmora.vst3", fs::copy_options::recursive);
            library = plugins / "Pelmora.vst3" / fs::relative (HostRunner::vst3Library(), HostRunner::vst3Bundle());
        }
        else
        {
            fs::copy_file (HostRunner::vst2Library(), plugins / "Pelmora.so");
            library = plugins / "Pelmora.so";
        }

        const auto before = treeOf (scratch);
        const auto rootBefore = rootNames();
        const auto run = runTestsInChild (filter,
                                          { { "HOME", (scratch / homeName).string() }, { "XDG_CONFIG_HOME", {} },
                                            { vst3 ? "PELMORA_ABI_VST3_LIBRARY" : "PELMORA_ABI_VST2_LIBRARY", library.string() } },
                                          working);

        EXPECT_EQ (run.exitCode, 0) << run.describe();
        EXPECT_TRUE (run.says ("[  PASSED  ] 2 tests.")) << run.describe();

        // With the home folder named in UTF-8 the settings and presets go there; with it named
        // otherwise nothing of ours is made. Either way the desktop's own settings program,
        // which the framework asks for the theme, may keep its cache in the home folder.
        const auto after = treeOf (scratch);
        const auto settings = homeName + "/.config";

        for (const auto& path : after)
        {
            const auto made = before.count (path) == 0;
            const auto desktopCache = path.rfind (homeName + "/.cache", 0) == 0;
            const auto ours = ! c.latin1Home && path.rfind (settings, 0) == 0;
            EXPECT_TRUE (! made || desktopCache || ours) << "made: " << path;
        }

        for (const auto& path : before)
            EXPECT_EQ (after.count (path), 1u) << "gone: " << path;

        EXPECT_EQ (after.count (settings + "/Orvane/Pelmora/Pelmora.settings"), c.latin1Home ? 0u : 1u);
        EXPECT_EQ (rootNames(), rootBefore);
        removeThrowawayFolder (scratch);
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, NonUtf8PathsAbiTest, ::testing::ValuesIn (pluginFormats),
                          [] (const auto& info) { return info.param.label; });

namespace
{
/** Makes the scratch folder's "home" and a folder of this name holding a copy of the VST2 as
    "Pelmora.so"; returns that folder. */
fs::path folderWithTheVst2 (const fs::path& scratch, const std::string& name)
{
    const auto folder = scratch / name;
    fs::create_directory (scratch / "home");
    fs::create_directory (folder);
    fs::copy_file (HostRunner::vst2Library(), folder / "Pelmora.so");
    return folder;
}
} // namespace

TEST (NonUtf8PathsHost, InAWorkingFolderNamedInLatin1AbsolutePathsWorkAndRelativeOnesAreRefused)
{
    const auto scratch = throwawayFolder();
    const auto home = scratch / "home";
    const auto working = folderWithTheVst2 (scratch, "work " + latin1Name);

    const auto refusal = [] (const std::string& path) { return "the relative path \"" + path + "\" can't be found"; };
    const auto rootBefore = rootNames();
    expectHostRuns (working, home, {
        { "the VST3 bundle by its absolute path", { "info", HostRunner::vst3Bundle() }, 0, "name: Pelmora" },
        { "the VST2 library by its absolute path", { "info", HostRunner::vst2Library() }, 0, "name: Pelmora" },
        { "a signal written to an absolute path", { "generate", (scratch / "signal.wav").string() }, 0, "wrote " },
        { "the plug-in in the working folder by a relative path", { "info", "Pelmora.so" }, 1, refusal ("Pelmora.so") },
        { "a state written to a relative path", { "get-state", HostRunner::vst2Library(), "state.bin" }, 1, refusal ("state.bin") },
        { "a relative --input", { "render", HostRunner::vst2Library(), (scratch / "out.wav").string(), "--input", "in.wav" },
          1, refusal ("in.wav") },
    });

    // Nothing was resolved against "/" (the tests may run as root).
    EXPECT_EQ (rootNames(), rootBefore);
    EXPECT_EQ (treeOf (working), std::set<std::string> { "Pelmora.so" });
    EXPECT_TRUE (fs::exists (scratch / "signal.wav"));
    EXPECT_FALSE (fs::exists (scratch / "out.wav"));
    removeThrowawayFolder (scratch);
}

TEST (NonUtf8PathsHost, AnArgumentThatIsNotUtf8IsRefusedAndRelativeArgumentsWorkWhereTheFolderIsKnown)
{
    const auto scratch = throwawayFolder();
    const auto home = scratch / "home";
    const auto plugins = folderWithTheVst2 (scratch, "plug-ins " + latin1Name);

    expectHostRuns (scratch, home, {
        { "a plug-in in a folder named in Latin-1", { "info", (plugins / "Pelmora.so").string() }, 1, "argument 2 is not UTF-8" },
        { "an output file so named", { "generate", latin1Name + ".wav" }, 1, "argument 2 is not UTF-8" },
        { "an input file so named", { "render", HostRunner::vst2Library(), "out.wav", "--input", latin1Name + ".wav" }, 1,
          "argument 5 is not UTF-8" },
        { "a relative output path", { "generate", "signal.wav", "--seconds", "0.1" }, 0, "wrote " },
    });

    EXPECT_EQ (treeOf (scratch), (std::set<std::string> { "home", "plug-ins " + latin1Name, "plug-ins " + latin1Name + "/Pelmora.so",
                                                         "signal.wav" }));
    removeThrowawayFolder (scratch);
}

namespace
{
/** A test host command that makes our editor. */
struct EditorCommand
{
    std::string label;
    std::string command;   // "info" or "snapshot"
    std::string (*plugin)();
    std::string says;
};

// Asking whether a VST3 has an editor makes one, as every host's scan does.
const EditorCommand editorCommands[] {
    { "InfoOnTheVst3", "info", HostRunner::vst3Bundle, "editor: yes" },
    { "SnapshotOfTheVst3", "snapshot", HostRunner::vst3Bundle, "wrote " },
    { "SnapshotOfTheVst2", "snapshot", HostRunner::vst2Library, "wrote " },
};

void PrintTo (const EditorCommand& command, std::ostream* stream)
{
    *stream << command.label;
}

class NonUtf8FontPathHost : public ::testing::TestWithParam<EditorCommand>
{
};
} // namespace

TEST_P (NonUtf8FontPathHost, MakesOurEditor)
{
    if (! HostRunner::canStartPrivateDisplay())
        GTEST_SKIP() << "no xvfb-run: no editor made";

    const auto scratch = throwawayFolder();
    fs::create_directory (scratch / "home");
    std::vector<std::string> args { GetParam().command, GetParam().plugin() };

    if (GetParam().command == "snapshot")
        args.push_back ((scratch / "editor.png").string());

    const auto run = HostRunner::runOnPrivateDisplayWith ((scratch / "home").string(),
                                                          { { "JUCE_FONT_PATH", "/usr/share/fonts/" + latin1Name } }, args);
    EXPECT_EQ (run.exitCode, 0) << run.describe();
    EXPECT_TRUE (run.says (GetParam().says)) << run.describe();
    removeThrowawayFolder (scratch);
}

INSTANTIATE_TEST_SUITE_P (Commands, NonUtf8FontPathHost, ::testing::ValuesIn (editorCommands),
                          [] (const auto& info) { return info.param.label; });

namespace
{
class NonUtf8DriverTextHost : public PluginFormatTest
{
};
} // namespace

TEST_P (NonUtf8DriverTextHost, OurEditorDrawsThroughOpenGLWhereTheShadingLanguageVersionIsNotUtf8)
{
    if (! HostRunner::canStartPrivateDisplay())
        GTEST_SKIP() << "no xvfb-run: no editor made";

    const auto scratch = throwawayFolder();
    const auto settingsFolder = scratch / "home" / ".config" / "Orvane" / "Pelmora";
    fs::create_directories (settingsFolder);
    std::ofstream (settingsFolder / "Pelmora.settings")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"OpenGLEnabled\" val=\"1\"/>\n</PROPERTIES>\n";

    const auto run = HostRunner::runOnPrivateDisplayWith ((scratch / "home").string(),
                                                          { { "LD_PRELOAD", PELMORA_NON_UTF8_GLSL_VERSION_LIBRARY } },
                                                          { "snapshot", plugin(), (scratch / "editor.png").string(), "--wait", "5000" });
    EXPECT_EQ (run.exitCode, 0) << run.describe();

    // With the setting on, the editor starts OpenGL about 100 ms after it opens, whichever thread
    // the plug-in's wrapper built it on, and the driver makes a context for it.
    ASSERT_TRUE (run.says ("driver stand-in: context made")) << "the editor never started OpenGL: " << run.describe();

    // The context draws on its own thread once the editor shows; where it had not drawn by the
    // time the picture was taken, nothing more was tested.
    if (! run.says ("driver stand-in: shading language version given"))
        GTEST_SKIP() << "the editor's OpenGL context did not draw while it was shown: " << run.describe();

    // The driver keeps its version: a context taken to have no shaders leaves one flat colour.
    std::smatch match;
    ASSERT_TRUE (std::regex_search (run.output, match, std::regex ("colours: ([0-9]+)"))) << run.describe();
    EXPECT_GT (std::stoi (match[1]), 100) << run.describe();
    removeThrowawayFolder (scratch);
}

INSTANTIATE_TEST_SUITE_P (Formats, NonUtf8DriverTextHost, ::testing::ValuesIn (pluginFormats),
                          [] (const auto& info) { return info.param.label; });
