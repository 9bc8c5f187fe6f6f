// Our editors with "OpenGLEnabled" on, in the test host on a private virtual display with Mesa:
// several editors in one process draw through OpenGL, opened together or one after another and
// closed in any order, cycle after cycle (a driver stand-in preloaded into the host says which
// context drew into which window); and on displays where no OpenGL context can be made, the
// editor draws in software, the plug-in reports that OpenGL could not be used, the host runs on
// and the setting stays on.
#include "HostRunner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
namespace fs = std::filesystem;

/** An editor picture with at least this many colours was drawn; a blank one has one. */
constexpr int manyColours = 100;

const std::string openGLEnabled = "<VALUE name=\"OpenGLEnabled\" val=\"1\"/>";

/** A fresh home folder for the running test, with "OpenGLEnabled" on in its settings; returns
    the home folder. */
fs::path homeWithOpenGLOn (const std::string& name)
{
    const fs::path home = HostRunner::scratchFile (name);
    std::error_code ignored;
    fs::remove_all (home, ignored);
    fs::create_directories (home / ".config" / "Orvane" / "Pelmora");
    std::ofstream (home / ".config" / "Orvane" / "Pelmora" / "Pelmora.settings")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  " << openGLEnabled << "\n</PROPERTIES>\n";
    return home;
}

std::string settingsIn (const fs::path& home)
{
    return HostRunner::readFile ((home / ".config" / "Orvane" / "Pelmora" / "Pelmora.settings").string());
}

/** A case of a table, in one of our deliverables. */
template <typename Case>
struct InFormat
{
    PluginFormat format;
    Case c;
};

/** Every case of the table in each deliverable. */
template <typename Case, size_t numCases>
std::vector<InFormat<Case>> inBothFormats (const Case (&cases)[numCases])
{
    std::vector<InFormat<Case>> rows;

    for (const auto& format : pluginFormats)
        for (const auto& c : cases)
            rows.push_back ({ format, c });

    return rows;
}

template <typename Case>
std::string nameOf (const InFormat<Case>& row)
{
    return row.format.label + "_" + row.c.label;
}

template <typename Case>
void PrintTo (const InFormat<Case>& row, std::ostream* stream)
{
    *stream << nameOf (row);
}

//==============================================================================
/** What the editors command and the driver stand-in said about one cycle. */
struct Cycle
{
    struct Editor
    {
        unsigned long window = 0;
        int colours = 0;
    };

    std::vector<Editor> editors;
    std::map<unsigned long, std::set<int>> contextsDrawingLargeIn;   // by top-level window
    bool closed = false;
};

/** The cycles in the host's output, by number. A stand-in line belongs to the cycle whose
    editors were open when it came. */
std::map<int, Cycle> cyclesIn (const std::string& output)
{
    static const std::regex opening ("^cycle ([0-9]+): opening ");
    static const std::regex editor ("^cycle ([0-9]+) editor [0-9]+: window 0x([0-9a-f]+), .*colours: ([0-9]+)");
    static const std::regex drew ("driver stand-in: context ([0-9]+) drew into ([0-9]+) x ([0-9]+) in window 0x([0-9a-f]+)");
    static const std::regex closed ("^cycle ([0-9]+): closed");

    std::map<int, Cycle> cycles;
    Cycle* current = nullptr;
    std::istringstream lines (output);
    std::smatch m;

    for (std::string line; std::getline (lines, line);)
    {
        if (std::regex_search (line, m, opening))
        {
            current = &cycles[std::stoi (m[1])];
        }
        else if (std::regex_search (line, m, editor))
        {
            cycles[std::stoi (m[1])].editors.push_back ({ std::stoul (m[2], nullptr, 16), std::stoi (m[3]) });
        }
        else if (std::regex_search (line, m, drew))
        {
            if (current != nullptr && (std::stoi (m[2]) > 1 || std::stoi (m[3]) > 1))
                current->contextsDrawingLargeIn[std::stoul (m[4], nullptr, 16)].insert (std::stoi (m[1]));
        }
        else if (std::regex_search (line, m, closed))
        {
            cycles[std::stoi (m[1])].closed = true;
            current = nullptr;
        }
    }

    return cycles;
}

/** Several editors in one host process. */
struct ManyEditorsCase
{
    std::string label;
    int count;
    int staggerMs;         // 0: opened together
    std::string closeOrder;
    bool restore;          // each instance's state restored while its editor is open
};

const ManyEditorsCase manyEditorsCases[] {
    { "TwoTogetherClosedInOrder", 2, 0, "in-order", false },
    { "TwoStaggeredClosedInReverse", 2, 1000, "reverse", false },
    { "FourTogetherClosedInterleavedWhileRestoring", 4, 0, "interleaved", true },
    { "FourStaggeredClosedInReverse", 4, 300, "reverse", false },
};

constexpr int cycles = 3;

class ManyOpenGLEditors : public ::testing::TestWithParam<InFormat<ManyEditorsCase>>
{
};
} // namespace

TEST_P (ManyOpenGLEditors, EachDrawsThroughItsOwnContextInEveryCycleAndTheHostRunsThrough)
{
    if (! HostRunner::canStartPrivateDisplay())
        GTEST_SKIP() << "no xvfb-run: no editor made";

    const auto& [format, c] = GetParam();
    const auto home = homeWithOpenGLOn ("home");
    std::vector<std::string> args { "editors", format.path(), "--count", std::to_string (c.count), "--cycles",
                                    std::to_string (cycles), "--stagger", std::to_string (c.staggerMs), "--hold", "1500",
                                    "--close", c.closeOrder, "--messages" };

    if (c.restore)
        args.push_back ("--restore");

    // Four editors of 850 x 800 side by side.
    const auto run = HostRunner::runOnDisplayWith ("-screen 0 3600x1000x24", home.string(),
                                                   { { "LD_PRELOAD", PELMORA_DRIVER_STAND_IN_LIBRARY } }, args);
    ASSERT_EQ (run.exitCode, 0) << run.describe();
    EXPECT_FALSE (run.says ("plug-in message: ")) << run.describe();

    // Every cycle: each editor drew (many colours) through a context of its own that drew into
    // a window larger than 1 x 1 inside the editor's window.
    const auto found = cyclesIn (run.output);
    ASSERT_EQ (found.size(), (size_t) cycles) << run.describe();
    std::ostringstream problems;

    for (const auto& [number, cycle] : found)
    {
        const auto where = "cycle " + std::to_string (number);

        if (! cycle.closed || cycle.editors.size() != (size_t) c.count)
            problems << where << ": " << cycle.editors.size() << " editors" << (cycle.closed ? "" : ", not closed") << "\n";

        std::set<int> contexts;

        for (const auto& editor : cycle.editors)
        {
            std::ostringstream window;
            window << where << ", the editor in window 0x" << std::hex << editor.window;

            if (editor.colours <= manyColours)
                problems << window.str() << ": " << std::dec << editor.colours << " colours\n";

            const auto drawing = cycle.contextsDrawingLargeIn.find (editor.window);

            if (drawing == cycle.contextsDrawingLargeIn.end())
                problems << window.str() << ": no context drew into it\n";
            else
                contexts.insert (drawing->second.begin(), drawing->second.end());
        }

        if (contexts.size() < cycle.editors.size())
            problems << where << ": " << contexts.size() << " contexts drew for " << cycle.editors.size() << " editors\n";
    }

    EXPECT_EQ (problems.str(), "") << run.describe();
    EXPECT_TRUE (settingsIn (home).find (openGLEnabled) != std::string::npos) << settingsIn (home);
}

INSTANTIATE_TEST_SUITE_P (Cases, ManyOpenGLEditors, ::testing::ValuesIn (inBothFormats (manyEditorsCases)),
                          [] (const auto& info) { return nameOf (info.param); });

namespace
{
/** A display where no OpenGL context can be made. */
struct NoContextCase
{
    std::string label;
    std::string serverArguments;    // beside the private display's
    std::vector<std::pair<std::string, std::string>> hostVariables;   // for the host alone
};

const NoContextCase noContextCases[] {
    { "NoGlx", "-extension GLX", {} },
    { "NoLoadableDriver", "", { { "LIBGL_DRIVERS_PATH", "/nonexistent" } } },
    { "ContextRefused", "", { { "LIBGL_ALWAYS_INDIRECT", "1" } } },
};

const std::string notice = "Necessary GL extensions could not be loaded";

class OpenGLEditorWithoutContext : public ::testing::TestWithParam<InFormat<NoContextCase>>
{
};
} // namespace

TEST_P (OpenGLEditorWithoutContext, DrawsInSoftwareWithTheNoticeAndTheSettingStaysOn)
{
    if (! HostRunner::canStartPrivateDisplay())
        GTEST_SKIP() << "no xvfb-run: no editor made";

    const auto& [format, c] = GetParam();
    const auto home = homeWithOpenGLOn ("home");
    const auto run = HostRunner::runOnDisplayWith (HostRunner::privateDisplayArguments() + " " + c.serverArguments,
                                                   home.string(), c.hostVariables,
                                                   { "snapshot", format.path(), (home / "editor.png").string(), "--wait", "2000",
                                                     "--until-message", notice });
    ASSERT_EQ (run.exitCode, 0) << run.describe();
    EXPECT_TRUE (run.says ("plug-in message: " + notice)) << run.describe();

    std::smatch match;
    ASSERT_TRUE (std::regex_search (run.output, match, std::regex ("colours: ([0-9]+)"))) << run.describe();
    EXPECT_GT (std::stoi (match[1]), manyColours) << run.describe();

    EXPECT_TRUE (settingsIn (home).find (openGLEnabled) != std::string::npos) << settingsIn (home);
}

INSTANTIATE_TEST_SUITE_P (Displays, OpenGLEditorWithoutContext, ::testing::ValuesIn (inBothFormats (noContextCases)),
                          [] (const auto& info) { return nameOf (info.param); });
