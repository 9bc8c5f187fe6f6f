// What the skin editor's preset actions cost the message thread when the user keeps many skin
// presets. A settings file holding N presets in the shape the editor stores them (the product's
// five colours each, the last one selected) is written into a private home folder; a processor
// restores the skin from it and opens the skin editor window, as the plug-in's editor does. Each
// action runs as the editor runs it:
//   Open    the editor window is opened (the processor's showSkinEditorWindow);
//   Add     "Add new Preset": the name prompt's return, with the name "new Preset";
//   Select  a click on the middle preset row.
// Counters: cpu = the message thread's CPU time (CLOCK_THREAD_CPUTIME_ID) for the action and the
// messages it posted (refreshes, the store's notifications), in seconds; wall = the wall time of
// the same span; presets = the number after the last run; added = 1 when the last add was kept
// (a settings file that is full refuses it with a notice).
//
// On an 8-core AMD EPYC VM (family 26 model 2), Release, other builds running: one add costs
// 0.04-0.05 s of CPU (0.06-0.07 s wall) with 300 presets and 0.17-0.19 s (0.24-0.27 s wall) with
// 1,300; a select about as much. When the rows were rebuilt one panel update per row, an add took
// 1.1 s (2.2 s wall) with 300 and 18 s (37 s wall) with 1,300.
//
//   xvfb-run -a build/bench/SkinEditorBench
//   xvfb-run -a build/bench/SkinEditorBench --benchmark_filter=Add/1300
#include "editor/SkinnerWindow.h"
#include "processor/VelkorAudioProcessor.h"
#include "tests/support/Display.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/ThreadCpuTime.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <functional>

namespace
{
using Clock = std::chrono::steady_clock;
using PelmoraTest::threadCpuSeconds;

const char* const colourIds[] = { "VU_Background_Colour", "Top_Background_Colour", "Tabs_Left_Background_Colour",
                                  "Tabs_Right_Background_Colour", "Button_Colour" };

/** The "Colours" element of a skin as the editor writes it, with colours that differ per preset. */
void writeColours (juce::MemoryOutputStream& out, const char* indent, int k)
{
    out << indent << "<Colours>\r\n";
    for (int j = 0; j < juce::numElementsInArray (colourIds); ++j)
        out << indent << "  <c id=\"" << colourIds[j] << "\" colour=\"ff"
            << juce::String::toHexString ((k * 104723 + j * 7907) & 0xffffff).paddedLeft ('0', 6)
            << "\" colourInitialized=\"1\"\r\n" << indent << "     group=\"PelmoraSkinColourGroup\"/>\r\n";
    out << indent << "</Colours>\r\n";
}

juce::MemoryBlock settingsText (int numPresets)
{
    juce::MemoryOutputStream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PROPERTIES>\r\n  <VALUE name=\"max_ir_channels\" val=\"25\"/>\r\n"
        << "  <VALUE name=\"GUIAPPEARANCE\">\r\n    <CurrentState>\r\n      <Skin>\r\n";
    writeColours (out, "        ", 0);
    out << "      </Skin>\r\n      <Presets wasChanged=\"0\" lastPresetSelected=\"Room " << numPresets << "\">\r\n";
    for (int k = 1; k <= numPresets; ++k)
    {
        out << "        <Skin name=\"Room " << k << "\">\r\n";
        writeColours (out, "          ", k);
        out << "        </Skin>\r\n";
    }
    out << "      </Presets>\r\n    </CurrentState>\r\n  </VALUE>\r\n  <VALUE name=\"ScaleFactor\" val=\"1.0\"/>\r\n</PROPERTIES>\r\n";
    return out.getMemoryBlock();
}

/** A settings folder of its own holding N presets, a processor that read it and, unless told
    otherwise, the skin editor window it opened. */
struct Editor
{
    Editor (int numPresets, bool open)
    {
        // The settings file lives in ~/.config (the framework reads no XDG_CONFIG_HOME).
        folder.createDirectory();
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", folder.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
        const auto file = folder.getChildFile (".config/Orvane/Pelmora/Pelmora.settings");
        file.getParentDirectory().createDirectory();
        const auto text = settingsText (numPresets);
        file.replaceWithData (text.getData(), text.getSize());

        processor = std::make_unique<VelkorAudioProcessor>();
        if (open)
            openWindow();
    }

    ~Editor()
    {
        QxLib::SkinnerWindow::closeOpenWindow();
        PelmoraTest::deliverPendingMessages();
        processor.reset();
        folder.deleteRecursively();
    }

    void openWindow()
    {
        processor->openSkinEditor();
        PelmoraTest::deliverPendingMessages();
    }

    QxLib::SkinnerComponent& skinner() { return *QxLib::SkinnerWindow::getOpenWindow()->getSkinner(); }
    int numPresets() { return skinner().getPresetSelectors().size(); }

    juce::File folder { juce::File::createTempFile ("SkinEditorBench") };
    std::unique_ptr<VelkorAudioProcessor> processor;
};

/** Runs the action and delivers what it posted; records the thread's CPU time and the wall time. */
void measure (benchmark::State& state, const std::function<void()>& action)
{
    const auto wallStart = Clock::now();
    const double cpuStart = threadCpuSeconds();
    action();
    PelmoraTest::deliverPendingMessages();
    const double cpu = threadCpuSeconds() - cpuStart;
    state.SetIterationTime (cpu);
    state.counters["cpu"] += cpu;
    state.counters["wall"] += std::chrono::duration<double> (Clock::now() - wallStart).count();
}

void averageCounters (benchmark::State& state)
{
    for (const auto* name : { "cpu", "wall" })
        state.counters[name] = state.counters[name] / (double) state.iterations();
}

void Open (benchmark::State& state)
{
    Editor editor ((int) state.range (0), false);
    for (auto _ : state)
    {
        measure (state, [&] { editor.openWindow(); });
        state.counters["presets"] = editor.numPresets();
    }
    averageCounters (state);
}

void Add (benchmark::State& state)
{
    Editor editor ((int) state.range (0), true);
    for (auto _ : state)
    {
        const int before = editor.numPresets();
        auto& skinner = editor.skinner();
        skinner.getNameInput().getEditor().setText ("new Preset");
        measure (state, [&] { skinner.handleCommandMessage (QxLib::SkinnerComponent::addPresetCommand); });
        state.counters["presets"] = editor.numPresets();
        state.counters["added"] = editor.numPresets() - before;
    }
    averageCounters (state);
}

void Select (benchmark::State& state)
{
    Editor editor ((int) state.range (0), true);
    int k = 0;
    for (auto _ : state)
    {
        auto& rows = editor.skinner().getPresetSelectors();
        auto* row = rows[rows.size() / 2 + (k++ % 2)];
        measure (state, [&] { row->select(); });
        state.counters["presets"] = rows.size();
    }
    averageCounters (state);
}

int iterations()
{
    const auto* text = std::getenv ("SKIN_BENCH_ITERATIONS");
    return juce::jmax (1, text != nullptr ? std::atoi (text) : 5);
}

void arguments (benchmark::internal::Benchmark* b)
{
    b->Arg (300)->Arg (1300)->Iterations (iterations())->UseManualTime()->Unit (benchmark::kMillisecond);
}
} // namespace

BENCHMARK (Open)->Apply (arguments);
BENCHMARK (Add)->Apply (arguments);
BENCHMARK (Select)->Apply (arguments);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    PelmoraTest::tolerateXErrors(); // no window manager under Xvfb: some of its atoms are missing
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
