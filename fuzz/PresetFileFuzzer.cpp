// Fuzz target: a preset file, loaded the way the editor's preset list and the preset switch load
// one: loadStateFromFile on a loader thread of its own (off the message thread, so no fades wait).
// The first byte says whether it is a user preset load. One input in 64 goes to an instance
// prepared for playback, which builds its engine on every load and then plays a block whose output
// must stay finite and bounded; the others go to an instance never prepared (no engine build).
#include "FuzzHarness.h"
#include "processor/VelkorAudioProcessor.h"

#include <thread>

namespace
{
constexpr int blockSize = 256;

struct Instance
{
    Instance()
    {
        PelmoraFuzz::prepareProcessor (processor, blockSize);
        PelmoraFuzz::prepareProcessor (idle, 0);
    }

    VelkorAudioProcessor processor, idle;
    juce::File file { PelmoraFuzz::getWorkFolder().getChildFile ("fuzz.PelmoraPreset") };
};

Instance& instance()
{
    PelmoraFuzz::initialise();
    static Instance i;
    return i;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& in = instance();

    if (size < 1)
        return 0;

    const auto bytes = PelmoraFuzz::withImpulsePath (data + 1, size - 1);

    if (! in.file.replaceWithData (bytes.getData(), bytes.getSize()))
        return 0;

    const bool userPresetLoad = (data[0] & 1) != 0;
    const bool play = (size & 63) == 0;
    auto& p = play ? in.processor : in.idle;
    std::thread loader ([&] { p.loadStateFromFile (in.file, userPresetLoad); });
    loader.join();

    if (! play)
    {
        PelmoraFuzz::dispatchPendingMessages();
        return 0;
    }

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    buffer.clear();

    for (int i = 0; i < blockSize; ++i)
        buffer.setSample (0, i, i == 0 ? 1.0f : 0.0f);

    {
        const juce::ScopedLock sl (in.processor.getCallbackLock());
        in.processor.processBlock (buffer, midi);
    }

    PelmoraFuzz::checkAudio (buffer, 1.0e8f, "preset file");
    PelmoraFuzz::dispatchPendingMessages();
    return 0;
}
