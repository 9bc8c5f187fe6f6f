// Fuzz target: a host state chunk handed to the processor. Both wrappers end in the processor's
// state calls: the VST2 wrapper hands a bank chunk to setStateInformation and a program chunk to
// setCurrentProgramStateInformation; the VST3 wrapper hands the component state, once it has
// taken off its own framing, to setStateInformation. The first byte picks the call. One input in
// 64 goes to an instance prepared for playback, which builds its engine on every restore and
// then plays a block whose output must stay finite and bounded; the others go to an instance that
// was never prepared (no engine build, so the restore itself is fuzzed many times faster). Either
// instance writes its state again after the restore.
#include "FuzzHarness.h"
#include "processor/VelkorAudioProcessor.h"

namespace
{
constexpr int blockSize = 256;

struct Instances
{
    Instances()
    {
        PelmoraFuzz::prepareProcessor (playing, blockSize);
        PelmoraFuzz::prepareProcessor (idle, 0);
    }

    VelkorAudioProcessor playing, idle;
};

Instances& instances()
{
    PelmoraFuzz::initialise();
    static Instances i;
    return i;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;

    const bool play = (size & 63) == 0;
    auto& p = play ? instances().playing : instances().idle;

    const auto chunk = PelmoraFuzz::withImpulsePath (data + 1, size - 1);

    if ((data[0] & 1) == 0)
        p.setStateInformation (chunk.getData(), (int) chunk.getSize());
    else
        p.setCurrentProgramStateInformation (chunk.getData(), (int) chunk.getSize());

    juce::MemoryBlock written;
    p.getStateInformation (written);

    if (! play)
    {
        PelmoraFuzz::dispatchPendingMessages();
        return 0;
    }

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    juce::Random random (1);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (ch, i, random.nextFloat() - 0.5f);

    {
        const juce::ScopedLock sl (p.getCallbackLock());
        p.processBlock (buffer, midi);
    }

    // Far above anything reachable with levels at most +24 dB; a level read unchecked gives 1e15.
    PelmoraFuzz::checkAudio (buffer, 1.0e8f, "host state");
    PelmoraFuzz::dispatchPendingMessages();
    return 0;
}
