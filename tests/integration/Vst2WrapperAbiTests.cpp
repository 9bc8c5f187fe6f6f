// Our VST2 build driven the way a host built on another copy of the 2.4 interface drives it: the
// library is opened with dlopen, and every opcode, offset and flag is the published number, not a
// name from our headers. So a wrong value in the headers, which the wrapper was compiled with,
// shows up as a wrong answer here.
#include "HostRunner.h"
#include "ProcessAllocations.h"
#include "WrapperRenders.h"
#include "platform/Vst2PublishedAbi.h"
#include "support/Sanitizers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <dlfcn.h>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace
{
namespace Published
{
#define PELMORA_PUBLISHED_CONSTANT(name, value) [[maybe_unused]] constexpr std::int32_t name = value;
PELMORA_VST2_PUBLISHED_CONSTANTS (PELMORA_PUBLISHED_CONSTANT)
#undef PELMORA_PUBLISHED_CONSTANT

#define PELMORA_PUBLISHED_OFFSET(type, member, offset) [[maybe_unused]] constexpr size_t type##_##member = offset;
PELMORA_VST2_PUBLISHED_OFFSETS (PELMORA_PUBLISHED_OFFSET)
#undef PELMORA_PUBLISHED_OFFSET

#define PELMORA_PUBLISHED_SIZE(type, size) [[maybe_unused]] constexpr size_t sizeof##type = size;
PELMORA_VST2_PUBLISHED_SIZES (PELMORA_PUBLISHED_SIZE)
#undef PELMORA_PUBLISHED_SIZE
}

using Dispatcher = std::intptr_t (*) (void* effect, std::int32_t opcode, std::int32_t index, std::intptr_t value,
                                      void* ptr, float opt);
using ProcessReplacing = void (*) (void* effect, float** inputs, float** outputs, std::int32_t sampleFrames);
using EntryPoint = void* (*) (Dispatcher hostCallback);

/** Which host opcodes (below 128) the plug-in called: a flag each, so that the callback, which
    the process calls use too, allocates nothing and may be called from any thread. */
std::array<std::atomic<bool>, 128> hostOpcodesReceived {};

std::intptr_t hostCallback (void*, std::int32_t opcode, std::int32_t, std::intptr_t, void*, float)
{
    if (opcode >= 0 && opcode < (std::int32_t) hostOpcodesReceived.size())
        hostOpcodesReceived[(size_t) opcode] = true;

    switch (opcode)
    {
        case Published::audioMasterVersion:       return PELMORA_VST2_PUBLISHED_VERSION;
        case Published::audioMasterGetSampleRate: return 48000;
        case Published::audioMasterGetBlockSize:  return 64;
        default:                                  return 0;
    }
}

template <typename T>
T read (const void* base, size_t offset)
{
    T value;
    std::memcpy (&value, static_cast<const char*> (base) + offset, sizeof (T));
    return value;
}

/** A speaker arrangement of `numChannels` speakers in the published layout. */
std::vector<char> makeArrangement (std::int32_t type, std::int32_t numChannels, std::int32_t speakerType)
{
    std::vector<char> bytes (Published::VstSpeakerArrangement_speakers
                             + (size_t) std::max (8, numChannels) * Published::sizeofVstSpeakerProperties);
    std::memcpy (bytes.data() + Published::VstSpeakerArrangement_type, &type, 4);
    std::memcpy (bytes.data() + Published::VstSpeakerArrangement_numChannels, &numChannels, 4);

    for (std::int32_t i = 0; i < numChannels; ++i)
        std::memcpy (bytes.data() + Published::VstSpeakerArrangement_speakers + (size_t) i * Published::sizeofVstSpeakerProperties
                         + Published::VstSpeakerProperties_type,
                     &speakerType, 4);

    return bytes;
}

class Vst2WrapperAbi : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        library = dlopen (HostRunner::vst2Library().c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE (library, nullptr) << dlerror();

        auto entry = reinterpret_cast<EntryPoint> (dlsym (library, "VSTPluginMain"));
        ASSERT_NE (entry, nullptr) << "VSTPluginMain is not exported";

        effect = entry (&hostCallback);
        ASSERT_NE (effect, nullptr);
        dispatcher = read<Dispatcher> (effect, Published::AEffect_dispatcher);
        dispatch (Published::effOpen);
    }

    static void TearDownTestSuite()
    {
        if (effect != nullptr)
            dispatch (Published::effClose);

        effect = nullptr;
        // The library stays loaded: the framework's message thread may still be winding down.
    }

    void SetUp() override
    {
        if (effect == nullptr)
            GTEST_SKIP() << "the plug-in did not load";
    }

    static std::intptr_t dispatch (std::int32_t opcode, std::int32_t index = 0, std::intptr_t value = 0,
                                   void* ptr = nullptr, float opt = 0.0f)
    {
        return dispatcher (effect, opcode, index, value, ptr, opt);
    }

    static std::string dispatchForText (std::int32_t opcode, std::int32_t index = 0)
    {
        char text[256] = {};
        dispatch (opcode, index, 0, text);
        return text;
    }

    static std::intptr_t setArrangement (const std::vector<char>& in, const std::vector<char>& out)
    {
        return dispatch (Published::effSetSpeakerArrangement, 0, reinterpret_cast<std::intptr_t> (in.data()),
                         const_cast<char*> (out.data()));
    }

    static inline void* library = nullptr;
    static inline void* effect = nullptr;
    static inline Dispatcher dispatcher = nullptr;
};
}

TEST_F (Vst2WrapperAbi, EffectBlockHoldsTheIdentityAtThePublishedOffsets)
{
    EXPECT_EQ (read<std::int32_t> (effect, Published::AEffect_magic), Published::kEffectMagic);
    EXPECT_EQ (read<std::int32_t> (effect, Published::AEffect_uniqueID), 0x504c4f41); // 'PLOA'
    EXPECT_EQ (read<std::int32_t> (effect, Published::AEffect_numInputs), 16);
    EXPECT_EQ (read<std::int32_t> (effect, Published::AEffect_numOutputs), 16);

    const auto flags = read<std::int32_t> (effect, Published::AEffect_flags);
    EXPECT_NE (flags & Published::effFlagsCanReplacing, 0);
    EXPECT_NE (flags & Published::effFlagsProgramChunks, 0);
    EXPECT_NE (flags & Published::effFlagsNoSoundInStop, 0);  // tail 0
    EXPECT_EQ (flags & Published::effFlagsIsSynth, 0);

    EXPECT_TRUE (hostOpcodesReceived[(size_t) Published::audioMasterVersion]);
}

TEST_F (Vst2WrapperAbi, DispatcherAnswersThePublishedOpcodes)
{
    struct Case { const char* name; std::int32_t opcode; std::intptr_t expected; };
    const Case cases[] = {
        { "effGetVstVersion", Published::effGetVstVersion, PELMORA_VST2_PUBLISHED_VERSION },
        { "effGetPlugCategory", Published::effGetPlugCategory, Published::kPlugCategEffect },
        { "effGetTailSize", Published::effGetTailSize, 0 },
        { "effGetNumMidiInputChannels", Published::effGetNumMidiInputChannels, 0 },
        { "effGetNumMidiOutputChannels", Published::effGetNumMidiOutputChannels, 0 },
        { "effGetVendorVersion", Published::effGetVendorVersion, 0x010000 },     // 1.0.0
        { "effIdentify", Published::effIdentify, 0x4e764566 },                   // 'NvEf'
        { "effGetProgram", Published::effGetProgram, 0 },
        { "effKeysRequired", Published::effKeysRequired, 0 },
        { "effGetCurrentMidiProgram", Published::effGetCurrentMidiProgram, -1 },
        { "effCanBeAutomated", Published::effCanBeAutomated, 1 },
        { "effSetBypass", Published::effSetBypass, 1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (dispatch (c.opcode), c.expected) << c.name << " (" << c.opcode << ")";

    dispatch (Published::effSetBypass, 0, 0);
}

TEST_F (Vst2WrapperAbi, DispatcherAnswersTextQueries)
{
    EXPECT_EQ (dispatchForText (Published::effGetEffectName), "Pelmora");
    EXPECT_EQ (dispatchForText (Published::effGetProductString), "Pelmora");
    EXPECT_EQ (dispatchForText (Published::effGetVendorString), "Orvane");
    EXPECT_EQ (dispatchForText (Published::effGetParamName, 0).rfind ("Preset", 0), 0u)
        << dispatchForText (Published::effGetParamName, 0);

    struct Case { const char* canDo; std::intptr_t expected; };
    const Case cases[] = { { "receiveVstMidiEvent", -1 }, { "sendVstMidiEvent", -1 }, { "receiveVstTimeInfo", 1 },
                           { "bypass", 1 }, { "somethingNobodyAsks", 0 } };

    for (const auto& c : cases)
        EXPECT_EQ (dispatch (Published::effCanDo, 0, 0, const_cast<char*> (c.canDo)), c.expected) << c.canDo;
}

TEST_F (Vst2WrapperAbi, PinsAndSpeakerArrangementsUseThePublishedLayout)
{
    std::vector<char> pin (Published::sizeofVstPinProperties);
    ASSERT_EQ (dispatch (Published::effGetInputProperties, 15, 0, pin.data()), 1);
    EXPECT_NE (read<std::int32_t> (pin.data(), Published::VstPinProperties_flags) & Published::kVstPinIsActive, 0);
    EXPECT_EQ (dispatch (Published::effGetInputProperties, 16, 0, pin.data()), 0);
    EXPECT_EQ (dispatch (Published::effGetOutputProperties, 16, 0, pin.data()), 0);

    void* in = nullptr;
    void* out = nullptr;
    ASSERT_EQ (dispatch (Published::effGetSpeakerArrangement, 0, reinterpret_cast<std::intptr_t> (&in), &out), 1);
    ASSERT_NE (in, nullptr);
    ASSERT_NE (out, nullptr);
    EXPECT_EQ (read<std::int32_t> (in, Published::VstSpeakerArrangement_numChannels), 16);
    EXPECT_EQ (read<std::int32_t> (out, Published::VstSpeakerArrangement_numChannels), 16);
    EXPECT_EQ (read<std::int32_t> (in, Published::VstSpeakerArrangement_type), Published::kSpeakerArrUserDefined);

    struct Case { const char* name; std::int32_t type, numIns, numOuts, speaker; std::intptr_t accepted; };
    const Case cases[] = {
        { "stereo", Published::kSpeakerArrStereo, 2, 2, Published::kSpeakerL, 1 },
        { "5.1", Published::kSpeakerArr51, 6, 6, Published::kSpeakerC, 1 },
        { "16 user-defined", Published::kSpeakerArrUserDefined, 16, 16, Published::kSpeakerM, 1 },
        { "17 in", Published::kSpeakerArrUserDefined, 17, 16, Published::kSpeakerM, 0 },
        { "17 out", Published::kSpeakerArrUserDefined, 16, 17, Published::kSpeakerM, 0 },
        { "stereo type with 3 channels", Published::kSpeakerArrStereo, 3, 3, Published::kSpeakerL, 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (setArrangement (makeArrangement (c.type, c.numIns, c.speaker), makeArrangement (c.type, c.numOuts, c.speaker)),
                   c.accepted)
            << c.name;

    ASSERT_EQ (setArrangement (makeArrangement (Published::kSpeakerArrUserDefined, 16, Published::kSpeakerM),
                               makeArrangement (Published::kSpeakerArrUserDefined, 16, Published::kSpeakerM)),
               1);
}

TEST_F (Vst2WrapperAbi, PinLabelsFitTheirFieldsAndStayDistinct)
{
    // The short label's field holds 8 characters; the framework writes its zero in the reserved
    // byte after it when a label fills it.
    const auto shortLabelOf = [] (const std::vector<char>& pin)
    {
        return std::string (pin.data() + Published::VstPinProperties_shortLabel,
                            strnlen (pin.data() + Published::VstPinProperties_shortLabel, (size_t) Published::kVstMaxShortLabelLen + 1));
    };

    struct Case { std::int32_t opcode, index; const char* label; const char* shortLabel; };
    const Case cases[] = {
        { Published::effGetInputProperties, 0, "Input 1", "Input 1" },
        { Published::effGetInputProperties, 9, "Input 10", "Input 10" },
        { Published::effGetInputProperties, 15, "Input 16", "Input 16" },
        { Published::effGetOutputProperties, 0, "Output 1", "Output 1" },
        { Published::effGetOutputProperties, 8, "Output 9", "Output 9" },
        { Published::effGetOutputProperties, 9, "Output 10", "Out 10" },
        { Published::effGetOutputProperties, 15, "Output 16", "Out 16" },
    };

    for (const auto& c : cases)
    {
        std::vector<char> pin (Published::sizeofVstPinProperties, '#');
        ASSERT_EQ (dispatch (c.opcode, c.index, 0, pin.data()), 1) << c.label;
        EXPECT_EQ (std::string (pin.data() + Published::VstPinProperties_label), c.label);
        EXPECT_EQ (shortLabelOf (pin), c.shortLabel) << c.label;
        EXPECT_EQ (pin[Published::VstPinProperties_shortLabel + std::strlen (c.shortLabel)], '\0') << c.label;
    }

    // Each of the 32 short labels ends within its field and the byte after, and names one pin.
    std::set<std::string> shortLabels;

    for (const auto opcode : { Published::effGetInputProperties, Published::effGetOutputProperties })
    {
        for (std::int32_t index = 0; index < 16; ++index)
        {
            std::vector<char> pin (Published::sizeofVstPinProperties, '#');
            ASSERT_EQ (dispatch (opcode, index, 0, pin.data()), 1);
            const auto shortLabel = shortLabelOf (pin);
            EXPECT_LE (shortLabel.size(), (size_t) Published::kVstMaxShortLabelLen) << opcode << " " << index;
            shortLabels.insert (shortLabel);
        }
    }

    EXPECT_EQ (shortLabels.size(), 32u);
}

// Where the host hands over an address to read from or write to, a null one is answered 0 and
// never used.
TEST_F (Vst2WrapperAbi, NullPointersAreAnswered0)
{
    void* address = nullptr;

    struct Case { const char* name; std::int32_t opcode; std::intptr_t value; void* ptr; };
    const Case cases[] = {
        { "effCanDo", Published::effCanDo, 0, nullptr },
        { "effGetInputProperties", Published::effGetInputProperties, 0, nullptr },
        { "effGetOutputProperties", Published::effGetOutputProperties, 0, nullptr },
        { "effEditGetRect", Published::effEditGetRect, 0, nullptr },
        { "effGetChunk", Published::effGetChunk, 0, nullptr },
        { "effGetSpeakerArrangement, no output's address", Published::effGetSpeakerArrangement,
          reinterpret_cast<std::intptr_t> (&address), nullptr },
        { "effGetSpeakerArrangement, no input's address", Published::effGetSpeakerArrangement, 0, &address },
    };

    for (const auto& c : cases)
        EXPECT_EQ (dispatch (c.opcode, 0, c.value, c.ptr), 0) << c.name << " (" << c.opcode << ")";

    EXPECT_EQ (address, nullptr);
}

namespace
{
/** A project whose dry path plays at 0 dB and whose wet path is off: the plug-in passes audio
    through unchanged. */
const std::string dryProject = "<VelkorProject>\r\n  <parameters dry=\"0\" wet=\"-oo\"/>\r\n</VelkorProject>\r\n";
}

TEST_F (Vst2WrapperAbi, ProcessReplacingPassesSixteenChannelsThroughTheDryPath)
{
    constexpr int numChannels = 16, numSamples = 64;
    dispatch (Published::effSetChunk, 0, (std::intptr_t) dryProject.size(), const_cast<char*> (dryProject.data()));
    dispatch (Published::effSetSampleRate, 0, 0, nullptr, 48000.0f);
    dispatch (Published::effSetBlockSize, 0, numSamples);
    dispatch (Published::effMainsChanged, 0, 1);

    std::vector<std::vector<float>> in (numChannels, std::vector<float> (numSamples));
    std::vector<std::vector<float>> out (numChannels, std::vector<float> (numSamples, -9.0f));
    std::vector<float*> inPointers, outPointers;

    for (int ch = 0; ch < numChannels; ++ch)
    {
        for (int i = 0; i < numSamples; ++i)
            in[(size_t) ch][(size_t) i] = (float) (ch * 1000 + i) / 65536.0f;

        inPointers.push_back (in[(size_t) ch].data());
        outPointers.push_back (out[(size_t) ch].data());
    }

    auto process = read<ProcessReplacing> (effect, Published::AEffect_processReplacing);
    ASSERT_NE (process, nullptr);
    process (effect, inPointers.data(), outPointers.data(), numSamples);
    dispatch (Published::effMainsChanged, 0, 0);

    for (int ch = 0; ch < numChannels; ++ch)
        EXPECT_EQ (out[(size_t) ch], in[(size_t) ch]) << "channel " << ch;
}

TEST_F (Vst2WrapperAbi, ChunkIsTheProjectTextAndComesBackAsSet)
{
    const auto getChunk = [this]
    {
        void* data = nullptr;
        const auto size = dispatch (Published::effGetChunk, 0, 0, &data);
        return data != nullptr ? std::string (static_cast<const char*> (data), (size_t) size) : std::string();
    };

    dispatch (Published::effSetChunk, 0, (std::intptr_t) dryProject.size(), const_cast<char*> (dryProject.data()));
    const auto chunk = getChunk();
    EXPECT_EQ (chunk.rfind ("<VelkorProject", 0), 0u) << chunk;
    EXPECT_NE (chunk.find ("dry=\"0\""), std::string::npos) << chunk;
    EXPECT_NE (chunk.find ("\r\n"), std::string::npos);

    // The whole project text set again reads back byte for byte.
    dispatch (Published::effSetChunk, 0, (std::intptr_t) chunk.size(), const_cast<char*> (chunk.data()));
    EXPECT_EQ (getChunk(), chunk);
}

//==============================================================================
// Call orders that real hosts use, each rendered by fresh instances and compared.
namespace
{
using WrapperRenders::Channels;

/** How the host hands over one output channel. */
enum class Output { own, shared, null };

/** One more instance of the library that the fixture opened. */
class Vst2Instance
{
public:
    explicit Vst2Instance (void* library)
    {
        auto entry = reinterpret_cast<EntryPoint> (dlsym (library, "VSTPluginMain"));
        effect = entry != nullptr ? entry (&hostCallback) : nullptr;

        if (effect != nullptr)
        {
            dispatcher = read<Dispatcher> (effect, Published::AEffect_dispatcher);
            dispatch (Published::effOpen);
        }
    }

    ~Vst2Instance()
    {
        if (effect != nullptr)
            dispatch (Published::effClose);
    }

    bool loaded() const { return effect != nullptr; }

    std::intptr_t dispatch (std::int32_t opcode, std::int32_t index = 0, std::intptr_t value = 0, void* ptr = nullptr,
                            float opt = 0.0f)
    {
        return dispatcher (effect, opcode, index, value, ptr, opt);
    }

    void setProject (const std::string& project)
    {
        dispatch (Published::effSetChunk, 0, (std::intptr_t) project.size(), const_cast<char*> (project.data()));
    }

    /** Processes the input in blocks of blockFrames through processReplacing (or, for double
        samples, processDoubleReplacing), each output handed over as `layout` says (every output
        its own buffer when empty). Returns what the host received: the outputs with a buffer of
        their own, in channel order, then the shared buffer, if any. Adds the allocations made in
        the process calls to `allocations`. */
    template <typename Sample = float>
    Channels render (const Channels& input, int blockFrames, const std::vector<Output>& layout = {},
                     int* allocations = nullptr)
    {
        using Process = void (*) (void* effect, Sample** inputs, Sample** outputs, std::int32_t sampleFrames);
        using Samples = std::vector<std::vector<Sample>>;

        Samples in;

        for (const auto& channel : input)
            in.emplace_back (channel.begin(), channel.end());

        const auto numChannels = in.size();
        const auto numSamples = (int) in[0].size();
        const auto kindOf = [&] (size_t ch) { return layout.empty() ? Output::own : layout[ch]; };

        Samples own (numChannels, std::vector<Sample> ((size_t) numSamples, (Sample) -9));
        std::vector<Sample> shared ((size_t) numSamples, (Sample) -9);
        std::vector<Sample*> inPointers (numChannels), outPointers (numChannels);
        auto process = read<Process> (effect, std::is_same_v<Sample, double> ? Published::AEffect_processDoubleReplacing
                                                                             : Published::AEffect_processReplacing);

        for (int start = 0; start < numSamples; start += blockFrames)
        {
            for (size_t ch = 0; ch < numChannels; ++ch)
            {
                inPointers[ch] = in[ch].data() + start;
                outPointers[ch] = kindOf (ch) == Output::own      ? own[ch].data() + start
                                  : kindOf (ch) == Output::shared ? shared.data() + start
                                                                  : nullptr;
            }

            ProcessAllocations::CountAllocations counter;
            process (effect, inPointers.data(), outPointers.data(), std::min (blockFrames, numSamples - start));

            if (allocations != nullptr)
                *allocations += counter.count();
        }

        Channels received;
        bool anyShared = false;

        for (size_t ch = 0; ch < numChannels; ++ch)
        {
            if (kindOf (ch) == Output::own)
                received.emplace_back (own[ch].begin(), own[ch].end());

            anyShared = anyShared || kindOf (ch) == Output::shared;
        }

        if (anyShared)
            received.emplace_back (shared.begin(), shared.end());

        return received;
    }

    void* effect = nullptr;

private:
    Dispatcher dispatcher = nullptr;
};

/** An instance with the project, set to the rate and block size, resumed and started. */
void resume (Vst2Instance& instance, const std::string& project, float sampleRate, int blockSize)
{
    instance.setProject (project);
    instance.dispatch (Published::effSetSampleRate, 0, 0, nullptr, sampleRate);
    instance.dispatch (Published::effSetBlockSize, 0, blockSize);
    instance.dispatch (Published::effMainsChanged, 0, 1);
    instance.dispatch (Published::effStartProcess);
}


}

TEST_F (Vst2WrapperAbi, NewRateSetWhileResumedAppliesBeforeTheNextBlock)
{
    const auto project = WrapperRenders::demoProject();
    ASSERT_FALSE (project.empty());
    const auto input = WrapperRenders::sixteenChannels (WrapperRenders::testSignal (2, 48000));
    Channels rendered, expected;

    // The order of Audacity 3.2.4 on a 48 kHz track: resumed at 44.1 kHz with a block size of
    // 8192, then the track's rate and a smaller block size.
    {
        Vst2Instance instance (library);
        ASSERT_TRUE (instance.loaded());
        resume (instance, project, 44100.0f, 8192);
        instance.dispatch (Published::effSetSampleRate, 0, 0, nullptr, 48000.0f);
        instance.dispatch (Published::effSetBlockSize, 0, 2048);

        // Preparing again made what the blocks need.
        auto allocations = 0;
        rendered = instance.render (input, 2048, {}, &allocations);
        EXPECT_EQ (allocations, 0);
    }

    {
        Vst2Instance instance (library);
        resume (instance, project, 48000.0f, 8192);
        expected = instance.render (input, 2048);
    }

    EXPECT_TRUE (WrapperRenders::wetIsHeard (expected, input, 2));
    EXPECT_LE (WrapperRenders::maxDifference (rendered, expected), 1e-6);
}

// A block size alone prepares nothing while resumed: the reverb tail in progress plays on. Blocks
// of a larger size are processed in pieces of the size prepared.
TEST_F (Vst2WrapperAbi, NewBlockSizeSetWhileResumedKeepsTheTailPlaying)
{
    const auto project = WrapperRenders::demoProject();
    ASSERT_FALSE (project.empty());
    const auto sound = WrapperRenders::sixteenChannels (WrapperRenders::testSignal (2, 4096));
    const auto silence = Channels (16, std::vector<float> (4 * 4096, 0.0f));

    // Outputs 1 and 2 get buffers of their own, the silent rest share one: the temporary channels
    // made when resuming serve the larger blocks too.
    auto sharedRest = std::vector<Output> (16, Output::shared);
    sharedRest[0] = sharedRest[1] = Output::own;

    Channels expected;
    {
        Vst2Instance instance (library);
        ASSERT_TRUE (instance.loaded());
        resume (instance, project, 48000.0f, 512);
        expected = instance.render (WrapperRenders::join (sound, silence), 512, sharedRest);
    }

    // The input has ended before the new block size: only the tail plays after it.
    EXPECT_GT (WrapperRenders::peak (WrapperRenders::slice (expected, 4096 + 3 * 4096, 4096)), 1.0e-3f);

    for (const auto laterBlockSize : { 4096, 256 })
    {
        SCOPED_TRACE ("block size 512, then " + std::to_string (laterBlockSize));
        Vst2Instance instance (library);
        ASSERT_TRUE (instance.loaded());
        resume (instance, project, 48000.0f, 512);
        const auto before = instance.render (sound, 512, sharedRest);
        instance.dispatch (Published::effSetBlockSize, 0, laterBlockSize);

        auto allocations = 0;
        const auto rendered = WrapperRenders::join (before, instance.render (silence, laterBlockSize, sharedRest, &allocations));
        EXPECT_EQ (allocations, 0);
        EXPECT_LE (WrapperRenders::maxDifference (rendered, expected), 1e-6);
    }
}

TEST_F (Vst2WrapperAbi, FirstBlockAfterAPrepareOrAnEarlyLoadPlaysAtItsOwnLevelsAndLaterLoadsRamp)
{
    const auto project = WrapperRenders::demoProject();
    ASSERT_FALSE (project.empty());
    const auto input = WrapperRenders::sixteenChannels (WrapperRenders::testSignal (2, 16384));
    const auto setParameter = [] (Vst2Instance& instance, std::int32_t index, float value)
    {
        using SetParameter = void (*) (void* effect, std::int32_t index, float value);
        read<SetParameter> (instance.effect, Published::AEffect_setParameter) (instance.effect, index, value);
    };

    // Each case renders through a fresh instance and says what the render must equal. The demo
    // project's levels (dry -6 dB, wet -24 dB) are not a new instance's (dry off, wet -12 dB).
    struct Case
    {
        const char* name;
        std::function<Channels (Vst2Instance&)> render, expected;
    };

    const Case cases[] = {
        // Audacity 3.2.4 on a 44.1 kHz track: the project arrives while resumed, and the track's
        // rate, the rate already set, prepares nothing.
        { "project loaded while resumed at 44.1 kHz, before any block",
          [&] (Vst2Instance& instance)
          {
              instance.dispatch (Published::effSetSampleRate, 0, 0, nullptr, 44100.0f);
              instance.dispatch (Published::effSetBlockSize, 0, 8192);
              instance.dispatch (Published::effMainsChanged, 0, 1);
              instance.dispatch (Published::effStartProcess);
              instance.setProject (project);
              setParameter (instance, 0, 0.0f);
              instance.dispatch (Published::effSetSampleRate, 0, 0, nullptr, 44100.0f);
              instance.dispatch (Published::effSetBlockSize, 0, 2048);
              return instance.render (input, 2048);
          },
          [&] (Vst2Instance& instance)
          {
              resume (instance, project, 44100.0f, 8192);
              return instance.render (input, 2048);
          } },
        { "project loaded while resumed at 48 kHz in 512-frame blocks, before any block",
          [&] (Vst2Instance& instance)
          {
              resume (instance, WrapperRenders::dryProject ("-oo"), 48000.0f, 512);
              instance.setProject (project);
              return instance.render (input, 512);
          },
          [&] (Vst2Instance& instance)
          {
              resume (instance, project, 48000.0f, 512);
              return instance.render (input, 512);
          } },
        // A bounce does not depend on the host's block size, from its first frame on.
        { "96 kHz in blocks of 4096 against blocks of 64",
          [&] (Vst2Instance& instance)
          {
              resume (instance, project, 96000.0f, 4096);
              return instance.render (input, 4096);
          },
          [&] (Vst2Instance& instance)
          {
              resume (instance, project, 96000.0f, 64);
              return instance.render (input, 64);
          } },
        // Once audio has run, a host's load between two blocks ramps over the next block.
        { "project with other levels loaded after audio has run",
          [&] (Vst2Instance& instance)
          {
              resume (instance, WrapperRenders::dryProject ("0"), 48000.0f, 512);
              const auto before = instance.render (WrapperRenders::slice (input, 0, 1024), 512);
              instance.setProject (WrapperRenders::dryProject ("-6"));
              return WrapperRenders::join (before, instance.render (WrapperRenders::slice (input, 1024, 15360), 512));
          },
          [&] (Vst2Instance&)
          {
              return WrapperRenders::dryPathWithRamp (input, 1024, 512, 1.0f, std::pow (10.0f, -6.0f / 20.0f));
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Channels rendered, expected;

        {
            Vst2Instance instance (library);
            ASSERT_TRUE (instance.loaded());
            rendered = c.render (instance);
        }

        {
            Vst2Instance instance (library);
            expected = c.expected (instance);
        }

        EXPECT_GT (WrapperRenders::peak (WrapperRenders::slice (expected, 0, 256)), 0.01f);
        EXPECT_LE (WrapperRenders::maxDifference (rendered, expected), 1e-6);
    }
}

// A host that switched the plug-in off and processes anyway gets silence, whether or not a block
// ran since it switched it on: nothing is prepared on the audio thread. Only a host that never
// switched it on (the first block starts it then) gets processed audio.
TEST_F (Vst2WrapperAbi, ProcessAfterMainsOffGivesSilence)
{
    const auto project = WrapperRenders::demoProject();
    ASSERT_FALSE (project.empty());
    const auto input = WrapperRenders::sixteenChannels (WrapperRenders::testSignal (2, 512));

    Channels expected;
    {
        Vst2Instance instance (library);
        ASSERT_TRUE (instance.loaded());
        resume (instance, project, 48000.0f, 512);
        expected = instance.render (input, 512);
    }

    ASSERT_TRUE (WrapperRenders::wetIsHeard (expected, input, 2));

    const auto switchOn = [] (Vst2Instance& instance)
    {
        instance.dispatch (Published::effMainsChanged, 0, 1);
        instance.dispatch (Published::effStartProcess);
    };

    const auto switchOff = [] (Vst2Instance& instance)
    {
        instance.dispatch (Published::effStopProcess);
        instance.dispatch (Published::effMainsChanged, 0, 0);
    };

    const auto oneBlockBetween = [&] (Vst2Instance& instance)
    {
        switchOn (instance);
        instance.render (input, 512);
        switchOff (instance);
    };

    const auto noBlockBetween = [&] (Vst2Instance& instance)
    {
        switchOn (instance);
        switchOff (instance);
    };

    // What the host calls after setting the project, the rate and the block size, and whether the
    // block after that is silent.
    struct Case
    {
        const char* name;
        std::function<void (Vst2Instance&)> hostCalls;
        bool doublePrecision, silent;
    };

    const Case cases[] = {
        { "one block between switching on and off", oneBlockBetween, false, true },
        { "one block between switching on and off, double precision", oneBlockBetween, true, true },
        { "no block between switching on and off", noBlockBetween, false, true },
        { "no block between switching on and off, double precision", noBlockBetween, true, true },
        { "never switched on", [] (Vst2Instance&) {}, false, false },
        { "only switched off", [] (Vst2Instance& instance) { instance.dispatch (Published::effMainsChanged, 0, 0); },
          false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Vst2Instance instance (library);
        ASSERT_TRUE (instance.loaded());
        instance.setProject (project);
        instance.dispatch (Published::effSetSampleRate, 0, 0, nullptr, 48000.0f);
        instance.dispatch (Published::effSetBlockSize, 0, 512);
        c.hostCalls (instance);

        auto allocations = 0;
        const auto rendered = c.doublePrecision ? instance.render<double> (input, 512, {}, &allocations)
                                                : instance.render (input, 512, {}, &allocations);

        if (! c.silent)
        {
            EXPECT_LE (WrapperRenders::maxDifference (rendered, expected), 1e-6);
            continue;
        }

        EXPECT_EQ (WrapperRenders::peak (rendered), 0.0f);
        EXPECT_EQ (allocations, 0);

        // Switched on again, it plays as a fresh instance does.
        switchOn (instance);
        EXPECT_LE (WrapperRenders::maxDifference (instance.render (input, 512), expected), 1e-6);
        switchOff (instance);
    }
}

// A host thread that sets up and switches the plug-in off and on again while the audio thread
// processes without pause, at times switching it off again before a block could start. No process
// call prepares the plug-in, so none allocates, and no host order may corrupt the heap.
TEST_F (Vst2WrapperAbi, SetUpsAndMainsSwitchedFromAnotherThreadWhileProcessingNeverPrepareOnTheAudioThread)
{
    const auto project = WrapperRenders::demoProject();
    ASSERT_FALSE (project.empty());
    const auto input = WrapperRenders::sixteenChannels (WrapperRenders::testSignal (2, 8 * 512));
    const auto block = WrapperRenders::slice (input, 0, 512);

    Vst2Instance instance (library);
    ASSERT_TRUE (instance.loaded());
    resume (instance, project, 48000.0f, 512);

    const auto switchOn = [&]
    {
        instance.dispatch (Published::effMainsChanged, 0, 1);
        instance.dispatch (Published::effStartProcess);
    };

    const auto switchOff = [&]
    {
        instance.dispatch (Published::effStopProcess);
        instance.dispatch (Published::effMainsChanged, 0, 0);
    };

    // Each switch-on prepares the plug-in, which takes the race detector's build over 30 times
    // as long; it finds unordered accesses in fewer steps, without their showing.
    constexpr int steps = PELMORA_THREAD_SANITIZER ? 24 : 200;
    std::atomic<bool> setUpsDone { false };

    std::thread host ([&]
    {
        std::mt19937 random (20261216);
        const float rates[] = { 44100.0f, 48000.0f, 96000.0f };

        // Gaps of 0 to 2 ms let the audio thread run into each step at a different point.
        const auto gap = [&] { std::this_thread::sleep_for (std::chrono::microseconds (random() % 2000)); };

        for (int step = 0; step < steps; ++step)
        {
            instance.dispatch (Published::effSetSampleRate, 0, 0, nullptr, rates[random() % 3]);
            instance.dispatch (Published::effSetBlockSize, 0, 256 + (std::intptr_t) (random() % 3841));

            if (step % 2 == 1)
            {
                switchOff();
                switchOn();

                // Every other time, off again at once: a block may find it switched off before
                // any block ran since it was switched on.
                if (step % 4 == 3)
                {
                    switchOff();
                    gap();
                    switchOn();
                }
            }

            gap();
        }

        setUpsDone = true;
    });

    int blocks = 0, allocations = 0;
    bool finite = true;

    do
    {
        for (const auto& channel : instance.render (block, 512, {}, &allocations))
            for (auto sample : channel)
                finite = finite && std::isfinite (sample);

        ++blocks;
    }
    while (! setUpsDone);

    host.join();
    EXPECT_EQ (allocations, 0) << "in " << blocks << " blocks";
    EXPECT_TRUE (finite);

    // Set up and switched on once more, it renders as a fresh instance does.
    switchOff();
    instance.dispatch (Published::effSetSampleRate, 0, 0, nullptr, 48000.0f);
    instance.dispatch (Published::effSetBlockSize, 0, 512);
    switchOn();
    const auto rendered = instance.render (input, 512);
    switchOff();

    Vst2Instance fresh (library);
    resume (fresh, project, 48000.0f, 512);
    const auto expected = fresh.render (input, 512);
    fresh.dispatch (Published::effMainsChanged, 0, 0);

    EXPECT_TRUE (WrapperRenders::wetIsHeard (expected, input, 2));
    EXPECT_LE (WrapperRenders::maxDifference (rendered, expected), 1e-6);
}

TEST_F (Vst2WrapperAbi, ProcessPrecisionIsAcceptedOnlyWhereOffered)
{
    Vst2Instance instance (library);
    ASSERT_TRUE (instance.loaded());

    // The plug-in processes in single precision only, and says so in its flags.
    const auto flags = read<std::int32_t> (instance.effect, Published::AEffect_flags);
    ASSERT_EQ (flags & Published::effFlagsCanDoubleReplacing, 0);

    struct Case { const char* name; std::int32_t precision; std::intptr_t expected; };
    const Case cases[] = {
        { "64-bit, not offered", Published::kVstProcessPrecision64, 0 },
        { "32-bit", Published::kVstProcessPrecision32, 1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (instance.dispatch (Published::effSetProcessPrecision, 0, c.precision), c.expected) << c.name;

    // A refused request leaves single precision in place: 32-bit blocks play.
    EXPECT_EQ (instance.dispatch (Published::effSetProcessPrecision, 0, Published::kVstProcessPrecision64), 0);
    const auto input = WrapperRenders::testSignal (16, 512);
    resume (instance, WrapperRenders::dryProject ("0"), 48000.0f, 512);
    EXPECT_EQ (instance.render (input, 512), input);
    instance.dispatch (Published::effMainsChanged, 0, 0);
}

TEST_F (Vst2WrapperAbi, BlocksOfFourTimesTheBlockSizeWithSharedOrMissingOutputsEqualBlocksOfTheBlockSize)
{
    const auto impulse = WrapperRenders::writeImpulse (16, 0.25);
    ASSERT_FALSE (impulse.empty());
    const auto project = WrapperRenders::convolutionProject (impulse, 16);
    constexpr int blockSize = 256;
    const auto input = WrapperRenders::testSignal (16, 32 * blockSize);

    const auto alternate = [] (Output even, Output odd)
    {
        std::vector<Output> layout;

        for (int ch = 0; ch < 16; ++ch)
            layout.push_back (ch % 2 == 0 ? even : odd);

        return layout;
    };

    struct Case { const char* name; std::vector<Output> layout; };
    const Case cases[] = {
        { "every output in one buffer", std::vector<Output> (16, Output::shared) },
        { "odd outputs in one buffer", alternate (Output::own, Output::shared) },
        { "even outputs missing", alternate (Output::null, Output::own) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Channels rendered, expected;

        for (const auto frames : { 4 * blockSize, blockSize })
        {
            Vst2Instance instance (library);
            ASSERT_TRUE (instance.loaded());
            resume (instance, project, 48000.0f, blockSize);

            // The temporary channels for the shared or missing outputs were made when resuming:
            // not even the first block allocates.
            auto allocations = 0;
            (frames == blockSize ? expected : rendered) = instance.render (input, frames, c.layout, &allocations);
            EXPECT_EQ (allocations, 0) << frames << " frames a block";
            instance.dispatch (Published::effStopProcess);
            instance.dispatch (Published::effMainsChanged, 0, 0);
        }

        EXPECT_GT (WrapperRenders::peak (expected), 0.01f);
        EXPECT_LE (WrapperRenders::maxDifference (rendered, expected), 1e-6);
    }
}

//==============================================================================
// Texts that cross the dispatcher: what a host's generic parameter field hands over, and what the
// host reads back of parameter 0 ("Preset Switch"), whose value picks a slot: a tenth per slot.
namespace
{
using SetParameter = void (*) (void* effect, std::int32_t index, float value);
using GetParameter = float (*) (void* effect, std::int32_t index);

/** What effVendorSpecific answers to effGetParamDisplay once the text is in the host's buffer. */
constexpr std::intptr_t vendorTextAnswer = 0xbeef;
}

TEST_F (Vst2WrapperAbi, ParameterTextThatIsNotUtf8IsRefusedAndTheValueKept)
{
    const auto setParameter = read<SetParameter> (effect, Published::AEffect_setParameter);
    const auto getParameter = read<GetParameter> (effect, Published::AEffect_getParameter);

    // The host hands over the text in its own encoding: "7 àààà" in Latin-1 made a String that
    // the bytes overflowed. A refused text answers 0 and leaves the value that no text gives.
    const auto latin1 = [] (size_t n) { return "7 \xe0\xe0\xe0\xe0" + std::string (n, 'A'); };
    const auto utf8 = [] (size_t n) { return "7 \xc3\xa0\xc3\xa0\xc3\xa0\xc3\xa0" + std::string (n, 'A'); };

    // No text asks whether typed values are taken: they are, and the value is kept.
    struct Case { const char* name; std::optional<std::string> text; std::intptr_t expected; float value; };
    const Case cases[] = {
        { "no text", std::nullopt, 1, 0.3f },
        { "Latin-1, 10 letters after", latin1 (10), 0, 0.3f },
        { "Latin-1, 1,000 letters after", latin1 (1000), 0, 0.3f },
        { "UTF-8, 10 letters after", utf8 (10), 1, 0.7f },
        { "UTF-8, 1,000 letters after", utf8 (1000), 1, 0.7f },
        { "a number", "0.5", 1, 0.05f },
    };

    for (const auto& c : cases)
    {
        setParameter (effect, 0, 0.3f);
        auto text = c.text;
        EXPECT_EQ (dispatch (Published::effString2Parameter, 0, 0, text.has_value() ? text->data() : nullptr), c.expected) << c.name;
        EXPECT_FLOAT_EQ (getParameter (effect, 0), c.value) << c.name;
    }

    // Back to no slot: a slot above 0 starts a preset load.
    setParameter (effect, 0, 0.0f);
}

TEST_F (Vst2WrapperAbi, VendorSpecificParameterTextReachesTheHostWholeWithItsZero)
{
    const std::string preset = "\xd0\x9f\xd1\x80\xd0\xb5\xd1\x81\xd0\xb5\xd1\x82"; // "Пресет"
    const auto letters = [] (size_t n)
    {
        std::string text;

        for (size_t i = 0; i < n; ++i)
            text += "\xd0\x96"; // "Ж"

        return text;
    };

    // The query names the value itself (the parameter is not set): the host's text for it. The
    // extension names no size: the text is cut after a whole character with its zero within 256
    // bytes. The buffer and the bytes after it are filled beforehand, so a text cut short, without
    // its zero or written past the 256 bytes reads differently.
    struct Case { const char* name; std::string slot1; float value; std::string text; };
    const Case cases[] = {
        { "slot 1, a Cyrillic name", preset, 0.1f, "1: " + preset },
        { "slot 1, a name of 1,000 Cyrillic letters", letters (1000), 0.1f, "1: " + letters (126) },
        { "slot 2", preset, 0.2f, "2: Hall" },
        { "no slot", preset, 0.0f, "" },
    };

    for (const auto& c : cases)
    {
        // A fresh instance each, since an instance keeps the slots' files that a state first named,
        // and so that they stay out of the other rows' states.
        Vst2Instance instance (library);
        ASSERT_TRUE (instance.loaded());
        instance.setProject ("<VelkorProject>\r\n  <parameters dry=\"0\" wet=\"-oo\"/>\r\n  <PluginDataContainer>"
                             "<PluginData PresetSwitchAbs0=\"/missing/" + c.slot1 + ".PelmoraPreset\""
                             " PresetSwitchAbs1=\"/missing/Hall.PelmoraPreset\"/></PluginDataContainer>\r\n</VelkorProject>\r\n");

        constexpr size_t hostBuffer = 256, guard = 4096;
        std::vector<char> buffer (hostBuffer + guard, '#');
        EXPECT_EQ (instance.dispatch (Published::effVendorSpecific, Published::effGetParamDisplay, 0, buffer.data(), c.value),
                   vendorTextAnswer)
            << c.name;
        EXPECT_EQ (std::string (buffer.data(), std::min (c.text.size() + 1, buffer.size())), c.text + '\0') << c.name;
        EXPECT_EQ (std::count (buffer.begin() + (std::ptrdiff_t) hostBuffer, buffer.end(), '#'), (std::ptrdiff_t) guard)
            << c.name << ": written past the host's " << hostBuffer << " bytes";
    }
}
