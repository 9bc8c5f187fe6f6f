// Our VST3 build driven directly through its interfaces, the way any VST3 host may drive it: the
// module is opened with dlopen and only the published interfaces are called, in orders that the
// framework's own hosting never uses (processing with the announced arrangements, without
// setBusArrangements; states whose sizes were altered).
#include "HostRunner.h"
#include "ProcessAllocations.h"
#include "WrapperRenders.h"

#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstattributes.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstchannelcontextinfo.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/vstspeaker.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <dlfcn.h>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace Steinberg;

//==============================================================================
namespace
{
using ProcessAllocations::CountAllocations;
using GetFactory = IPluginFactory* (PLUGIN_API*) ();
using ModuleEntryFunction = bool (*) (void*);

bool sameIid (const TUID a, const TUID b) { return std::memcmp (a, b, sizeof (TUID)) == 0; }

/** A host's object of one interface, owned by the test: it answers for that interface and for
    FUnknown, and is never counted. */
template <typename Interface, const TUID& interfaceIid>
class HostObject : public Interface
{
public:
    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        if (sameIid (iid, FUnknown_iid) || sameIid (iid, interfaceIid))
        {
            *obj = this;
            return kResultOk;
        }

        *obj = nullptr;
        return kNoInterface;
    }

    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
};

/** A host's memory stream for getState and setState. */
class MemoryStream final : public HostObject<IBStream, IBStream_iid>
{
public:
    MemoryStream() = default;
    explicit MemoryStream (std::vector<char> bytes) : data (std::move (bytes)) {}

    tresult PLUGIN_API read (void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        const auto n = std::min ((std::size_t) std::max (0, numBytes), data.size() - position);
        std::memcpy (buffer, data.data() + position, n);
        position += n;

        if (numBytesRead != nullptr)
            *numBytesRead = (int32) n;

        return kResultOk;
    }

    tresult PLUGIN_API write (void* buffer, int32 numBytes, int32* numBytesWritten) override
    {
        const auto* bytes = static_cast<const char*> (buffer);
        data.resize (std::max (data.size(), position + (std::size_t) numBytes));
        std::memcpy (data.data() + position, bytes, (std::size_t) numBytes);
        position += (std::size_t) numBytes;

        if (numBytesWritten != nullptr)
            *numBytesWritten = numBytes;

        return kResultOk;
    }

    tresult PLUGIN_API seek (int64 pos, int32 mode, int64* result) override
    {
        const auto base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? (int64) position : (int64) data.size();
        position = (std::size_t) std::clamp<int64> (base + pos, 0, (int64) data.size());

        if (result != nullptr)
            *result = (int64) position;

        return kResultOk;
    }

    tresult PLUGIN_API tell (int64* pos) override
    {
        *pos = (int64) position;
        return kResultOk;
    }

    std::vector<char> data;

private:
    std::size_t position = 0;
};

/** A project whose dry path plays at 0 dB and whose wet path is off: the plug-in passes audio
    through unchanged. */
const std::string dryProject = "<VelkorProject>\r\n  <parameters dry=\"0\" wet=\"-oo\"/>\r\n</VelkorProject>\r\n";

constexpr int blockSize = 256;

class Vst3WrapperAbi : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        library = dlopen (HostRunner::vst3Library().c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE (library, nullptr) << dlerror();

        auto entry = reinterpret_cast<ModuleEntryFunction> (dlsym (library, "ModuleEntry"));
        ASSERT_NE (entry, nullptr) << "ModuleEntry is not exported";
        ASSERT_TRUE (entry (library));

        auto getFactory = reinterpret_cast<GetFactory> (dlsym (library, "GetPluginFactory"));
        ASSERT_NE (getFactory, nullptr) << "GetPluginFactory is not exported";
        factory = getFactory();
        ASSERT_NE (factory, nullptr);
    }

    // The module stays loaded: the framework's message thread may still be winding down.

    void SetUp() override
    {
        if (factory == nullptr)
            GTEST_SKIP() << "the plug-in did not load";

        for (int32 i = 0; i < factory->countClasses(); ++i)
        {
            PClassInfo info {};

            if (factory->getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
            {
                void* object = nullptr;
                ASSERT_EQ (factory->createInstance (info.cid, Vst::IComponent_iid, &object), kResultOk);
                component = static_cast<Vst::IComponent*> (object);
            }
        }

        ASSERT_NE (component, nullptr) << "no audio module class";
        ASSERT_EQ (component->initialize (nullptr), kResultOk);

        void* object = nullptr;
        ASSERT_EQ (component->queryInterface (Vst::IAudioProcessor_iid, &object), kResultOk);
        processor = static_cast<Vst::IAudioProcessor*> (object);

        setState (wrapInState (dryProject));
    }

    void TearDown() override
    {
        if (processor != nullptr)
            processor->release();

        if (component != nullptr)
        {
            component->terminate();
            component->release();
        }
    }

    /** The host's side of starting to process: buses on, processing set up, activated. */
    void start (std::optional<Vst::SpeakerArrangement> arrangement)
    {
        if (arrangement.has_value())
        {
            auto in = *arrangement, out = *arrangement;
            ASSERT_EQ (processor->setBusArrangements (&in, 1, &out, 1), kResultTrue);
        }

        ASSERT_EQ (component->activateBus (Vst::kAudio, Vst::kInput, 0, true), kResultOk);
        ASSERT_EQ (component->activateBus (Vst::kAudio, Vst::kOutput, 0, true), kResultOk);

        Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, blockSize, 48000.0 };
        ASSERT_EQ (processor->setupProcessing (setup), kResultOk);
        ASSERT_EQ (component->setActive (true), kResultOk);
        processor->setProcessing (true);
    }

    void stop()
    {
        processor->setProcessing (false);
        component->setActive (false);
    }

    Vst::SpeakerArrangement arrangement (Vst::BusDirection direction)
    {
        Vst::SpeakerArrangement arr = 0;
        EXPECT_EQ (processor->getBusArrangement (direction, 0, arr), kResultTrue);
        return arr;
    }

    /** Processes `numBlocks` blocks of a distinct ramp on each channel; true when every output
        channel equals its input channel. Adds the allocations made in the process calls to
        `allocations`. */
    bool processBlocksPassesThrough (int numChannels, int numBlocks, int* allocations = nullptr)
    {
        std::vector<std::vector<float>> in ((size_t) numChannels, std::vector<float> (blockSize));
        std::vector<std::vector<float>> out ((size_t) numChannels, std::vector<float> (blockSize));
        std::vector<float*> inPointers, outPointers;

        for (int ch = 0; ch < numChannels; ++ch)
        {
            for (int i = 0; i < blockSize; ++i)
                in[(size_t) ch][(size_t) i] = (float) (ch * 1000 + i) / 65536.0f;

            inPointers.push_back (in[(size_t) ch].data());
            outPointers.push_back (out[(size_t) ch].data());
        }

        Vst::AudioBusBuffers inputBus, outputBus;
        inputBus.numChannels = numChannels;
        inputBus.channelBuffers32 = inPointers.data();
        outputBus.numChannels = numChannels;
        outputBus.channelBuffers32 = outPointers.data();

        Vst::ProcessData data;
        data.processMode = Vst::kRealtime;
        data.symbolicSampleSize = Vst::kSample32;
        data.numSamples = blockSize;
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &inputBus;
        data.outputs = &outputBus;

        auto passes = true;

        for (int block = 0; block < numBlocks; ++block)
        {
            for (auto& channel : out)
                std::fill (channel.begin(), channel.end(), -9.0f);

            tresult result;
            {
                CountAllocations counter;
                result = processor->process (data);

                if (allocations != nullptr)
                    *allocations += counter.count();
            }

            passes = result == kResultOk && passes;

            for (int ch = 0; ch < numChannels; ++ch)
                passes = out[(size_t) ch] == in[(size_t) ch] && passes;
        }

        return passes;
    }

    /** A project text as the state a VST3 host stores: what getState writes after it is set. */
    std::vector<char> wrapInState (const std::string& project)
    {
        // A state holding only the project text: the wrapper hands text without its own header
        // and trailer to the plug-in as it is.
        setState (std::vector<char> (project.begin(), project.end()));
        MemoryStream stream;
        EXPECT_EQ (component->getState (&stream), kResultOk);
        return stream.data;
    }

    tresult setState (std::vector<char> bytes)
    {
        MemoryStream stream (std::move (bytes));
        return component->setState (&stream);
    }

    static inline void* library = nullptr;
    static inline IPluginFactory* factory = nullptr;
    Vst::IComponent* component = nullptr;
    Vst::IAudioProcessor* processor = nullptr;
};
}

TEST_F (Vst3WrapperAbi, AnnouncesSixteenChannelsEachWayThatReadBackAsAnnounced)
{
    const auto in = arrangement (Vst::kInput);
    const auto out = arrangement (Vst::kOutput);
    EXPECT_EQ (Vst::SpeakerArr::getChannelCount (in), 16);
    EXPECT_EQ (in, out);

    // A host that hands the announced arrangements back gets them announced again, unchanged.
    auto inCopy = in, outCopy = out;
    ASSERT_EQ (processor->setBusArrangements (&inCopy, 1, &outCopy, 1), kResultTrue);
    EXPECT_EQ (arrangement (Vst::kInput), in);
    EXPECT_EQ (arrangement (Vst::kOutput), out);
}

TEST_F (Vst3WrapperAbi, ProcessesEachHostOrderChannelForChannelWithoutAllocating)
{
    const auto announced = arrangement (Vst::kOutput);

    struct Case { const char* name; std::optional<Vst::SpeakerArrangement> set; int channels; };
    const Case cases[] = {
        { "announced arrangement, setBusArrangements never called", std::nullopt, 16 },
        { "announced arrangement set by the host", announced, 16 },
        { "stereo", Vst::SpeakerArr::kStereo, 2 },
        { "mono", Vst::SpeakerArr::kMono, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        start (c.set);
        EXPECT_EQ (Vst::SpeakerArr::getChannelCount (arrangement (Vst::kInput)), c.channels);

        // The first blocks may settle the plug-in; later ones allocate nothing.
        EXPECT_TRUE (processBlocksPassesThrough (c.channels, 4));
        auto allocations = 0;
        EXPECT_TRUE (processBlocksPassesThrough (c.channels, 16, &allocations));
        EXPECT_EQ (allocations, 0);

        stop();
    }
}

TEST_F (Vst3WrapperAbi, StateWithAlteredSizesIsReadWithinItsBounds)
{
    const auto state = wrapInState (dryProject);
    const std::string marker = "JUCEPrivateData";
    ASSERT_GT (state.size(), 16 + 160 + marker.size() + 8);
    ASSERT_EQ (std::string (state.end() - (long) marker.size(), state.end()), marker);

    // Sizes the state carries: the private data's before the trailing marker, the VST2-style
    // header's length, and the bank's chunk size (big-endian, after the 16-byte header).
    const auto privateSizeOffset = state.size() - marker.size() - 8;
    const auto littleEndian = [] (std::uint64_t value)
    {
        std::vector<unsigned char> bytes;

        for (int i = 0; i < 8; ++i)
            bytes.push_back ((unsigned char) (value >> (8 * i)));

        return bytes;
    };

    // The plug-in's chunk follows the 16-byte header and the 160-byte bank; its private data
    // and the two sizes around it, with the marker, must fit in it.
    const auto largestFittingSize = state.size() - 16 - 160 - marker.size() - 16;

    struct Case { const char* name; std::size_t offset; std::vector<unsigned char> bytes; };
    const Case cases[] = {
        { "private-data size, two high bytes changed", privateSizeOffset + 6, { 0x12, 0x34 } },
        { "private-data size one beyond the state", privateSizeOffset, littleEndian (largestFittingSize + 1) },
        { "private-data size that wraps around", privateSizeOffset, littleEndian (~std::uint64_t { 0 } - 15) },
        { "header length beyond the state", 4, { 0x7f, 0xff, 0xff, 0xf0 } },
        { "header length below zero", 4, { 0xff, 0xff, 0xff, 0x00 } },
        { "bank chunk size below zero", 16 + 156, { 0x80, 0x00, 0x00, 0x00 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto altered = state;
        std::memcpy (altered.data() + c.offset, c.bytes.data(), c.bytes.size());
        setState (altered);

        // Restored or refused, the dry project plays on.
        start (Vst::SpeakerArr::kStereo);
        EXPECT_TRUE (processBlocksPassesThrough (2, 2));
        stop();
    }

    // Private data that JUCE's own tree format nests a million levels deep, in a state whose
    // sizes all match: the wrapper must not read it (a recursive read overflows the stack).
    {
        std::vector<char> nested;

        for (int i = 0; i < 1000000; ++i)
            nested.insert (nested.end(), { 'a', 0, 0, 1, 1 });  // type "a", no properties, one child

        nested.insert (nested.end(), { 'a', 0, 0, 0 });

        std::uint64_t ownPrivateSize = 0;
        std::memcpy (&ownPrivateSize, state.data() + privateSizeOffset, 8);
        std::vector<char> deep (state.begin(), state.begin() + (long) (privateSizeOffset - ownPrivateSize));
        const auto size = littleEndian (nested.size());
        deep.insert (deep.end(), nested.begin(), nested.end());
        deep.insert (deep.end(), size.begin(), size.end());
        deep.insert (deep.end(), marker.begin(), marker.end());

        const auto chunkSize = (std::uint32_t) (deep.size() - 16 - 160);
        const unsigned char bigEndianChunkSize[] = { (unsigned char) (chunkSize >> 24), (unsigned char) (chunkSize >> 16),
                                                     (unsigned char) (chunkSize >> 8), (unsigned char) chunkSize };
        std::memcpy (deep.data() + 16 + 156, bigEndianChunkSize, 4);

        setState (deep);
        start (Vst::SpeakerArr::kStereo);
        EXPECT_TRUE (processBlocksPassesThrough (2, 2));
        stop();
    }

    // The unaltered state restores.
    EXPECT_EQ (setState (state), kResultOk);
    MemoryStream again;
    ASSERT_EQ (component->getState (&again), kResultOk);
    EXPECT_EQ (again.data, state);
}

// The plug-in offers 32-bit processing only; a block that declares another sample size than the
// set-up is refused. Its outputs are cleared through buffers of the size it declares, when that
// is one of the two there are; otherwise nothing of the block is touched.
TEST_F (Vst3WrapperAbi, BlockOfAnotherSampleSizeThanTheSetUpIsRefused)
{
    ASSERT_NE (processor->canProcessSampleSize (Vst::kSample64), kResultTrue);
    start (Vst::SpeakerArr::kStereo);

    struct Case { const char* name; int32 sampleSize; bool cleared; };
    const Case cases[] = {
        { "64-bit block", Vst::kSample64, true },
        { "unknown sample size", 7, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<std::vector<double>> in (2, std::vector<double> (blockSize, 0.25)), out (2, std::vector<double> (blockSize, -9.0));
        std::vector<double*> inPointers { in[0].data(), in[1].data() }, outPointers { out[0].data(), out[1].data() };

        Vst::AudioBusBuffers inputBus, outputBus;
        inputBus.numChannels = outputBus.numChannels = 2;
        inputBus.channelBuffers64 = inPointers.data();
        outputBus.channelBuffers64 = outPointers.data();

        Vst::ProcessData data;
        data.processMode = Vst::kRealtime;
        data.symbolicSampleSize = c.sampleSize;
        data.numSamples = blockSize;
        data.numInputs = data.numOutputs = 1;
        data.inputs = &inputBus;
        data.outputs = &outputBus;

        EXPECT_EQ (processor->process (data), kResultFalse);

        for (const auto& channel : out)
            EXPECT_EQ (channel, std::vector<double> (blockSize, c.cleared ? 0.0 : -9.0));

        for (const auto& channel : in)
            EXPECT_EQ (channel, std::vector<double> (blockSize, 0.25));
    }

    // 32-bit blocks still play.
    EXPECT_TRUE (processBlocksPassesThrough (2, 2));
    stop();
}

//==============================================================================
// Call orders that real hosts use, each rendered by fresh instances and compared.
namespace
{
using WrapperRenders::Channels;

/** One more instance of the module's audio class, with all 16 channels each way. */
class Vst3Instance
{
public:
    explicit Vst3Instance (IPluginFactory& factory)
    {
        for (int32 i = 0; i < factory.countClasses(); ++i)
        {
            PClassInfo info {};
            void* object = nullptr;

            if (factory.getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0
                && factory.createInstance (info.cid, Vst::IComponent_iid, &object) == kResultOk)
                component = static_cast<Vst::IComponent*> (object);
        }

        if (component == nullptr || component->initialize (nullptr) != kResultOk)
            return;

        void* object = nullptr;

        if (component->queryInterface (Vst::IAudioProcessor_iid, &object) == kResultOk)
            processor = static_cast<Vst::IAudioProcessor*> (object);
    }

    ~Vst3Instance()
    {
        if (processor != nullptr)
            processor->release();

        if (component != nullptr)
        {
            component->terminate();
            component->release();
        }
    }

    bool loaded() const { return processor != nullptr; }

    void setProject (const std::string& project)
    {
        MemoryStream stream (std::vector<char> (project.begin(), project.end()));
        component->setState (&stream);
    }

    tresult setup (double sampleRate, int maxBlockSize)
    {
        Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, maxBlockSize, sampleRate };
        return processor->setupProcessing (setup);
    }

    /** Buses on, processing set up, activated and processing. */
    void start (double sampleRate, int maxBlockSize)
    {
        component->activateBus (Vst::kAudio, Vst::kInput, 0, true);
        component->activateBus (Vst::kAudio, Vst::kOutput, 0, true);
        setup (sampleRate, maxBlockSize);
        component->setActive (true);
        processor->setProcessing (true);
    }

    void stop()
    {
        processor->setProcessing (false);
        component->setActive (false);
    }

    /** Activated again with the set-up it has, and processing. */
    void activate()
    {
        component->setActive (true);
        processor->setProcessing (true);
    }

    /** Processes the 16-channel input in blocks of blockFrames; returns the 16 outputs. Adds the
        allocations made in the process calls after the first four (which may settle the plug-in)
        to `allocations`. */
    Channels render (const Channels& input, int blockFrames, int* allocations = nullptr)
    {
        auto in = input;
        const auto numSamples = (int) in[0].size();
        Channels out (in.size(), std::vector<float> ((size_t) numSamples, -9.0f));
        std::vector<float*> inPointers (in.size()), outPointers (in.size());

        Vst::AudioBusBuffers inputBus, outputBus;
        inputBus.numChannels = outputBus.numChannels = (int32) in.size();
        inputBus.channelBuffers32 = inPointers.data();
        outputBus.channelBuffers32 = outPointers.data();

        Vst::ProcessData data;
        data.processMode = Vst::kRealtime;
        data.symbolicSampleSize = Vst::kSample32;
        data.numInputs = data.numOutputs = 1;
        data.inputs = &inputBus;
        data.outputs = &outputBus;

        for (int start = 0; start < numSamples; start += blockFrames)
        {
            for (size_t ch = 0; ch < in.size(); ++ch)
            {
                inPointers[ch] = in[ch].data() + start;
                outPointers[ch] = out[ch].data() + start;
            }

            data.numSamples = std::min (blockFrames, numSamples - start);
            CountAllocations counter;
            EXPECT_EQ (processor->process (data), kResultOk);

            if (allocations != nullptr && start >= 4 * blockFrames)
                *allocations += counter.count();
        }

        return out;
    }

private:
    Vst::IComponent* component = nullptr;
    Vst::IAudioProcessor* processor = nullptr;
};
}

TEST_F (Vst3WrapperAbi, NewRateSetUpWhileActiveAppliesBeforeTheNextBlock)
{
    const auto impulse = WrapperRenders::writeImpulse (16, 0.25);
    ASSERT_FALSE (impulse.empty());
    const auto project = WrapperRenders::convolutionProject (impulse, 16);
    const auto input = WrapperRenders::testSignal (16, 16 * blockSize);
    const auto silence = Channels (16, std::vector<float> (4 * blockSize, 0.0f));

    struct Case
    {
        const char* name;
        double firstRate; int firstMaximum;   // set up before activation; a few blocks of silence follow
        double laterRate; int laterMaximum;   // set up while active
        int frames;                           // per process call
    };

    const Case cases[] = {
        { "rate 44100 then 48000", 44100.0, blockSize, 48000.0, blockSize, blockSize },
        { "rate 48000 then 96000 with a larger maximum", 48000.0, blockSize, 96000.0, 4 * blockSize, 4 * blockSize },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Channels rendered, expected;

        {
            Vst3Instance instance (*factory);
            ASSERT_TRUE (instance.loaded());
            instance.setProject (project);
            instance.start (c.firstRate, c.firstMaximum);
            instance.render (silence, c.firstMaximum);
            ASSERT_EQ (instance.setup (c.laterRate, c.laterMaximum), kResultOk);
            rendered = instance.render (input, c.frames);
            instance.stop();
        }

        {
            Vst3Instance instance (*factory);
            instance.setProject (project);
            instance.start (c.laterRate, c.laterMaximum);
            expected = instance.render (input, c.frames);
            instance.stop();
        }

        EXPECT_TRUE (WrapperRenders::wetIsHeard (expected, input, 16));
        EXPECT_LE (WrapperRenders::maxDifference (rendered, expected), 1e-6);
    }
}

TEST_F (Vst3WrapperAbi, FirstBlockAfterAPrepareOrAnEarlyLoadPlaysAtItsOwnLevelsAndLaterLoadsRamp)
{
    const auto project = WrapperRenders::demoProject();
    ASSERT_FALSE (project.empty());
    const auto input = WrapperRenders::sixteenChannels (WrapperRenders::testSignal (2, 16384));

    // Each case renders through a fresh instance and says what the render must equal. The demo
    // project's levels (dry -6 dB, wet -24 dB) are not a new instance's (dry off, wet -12 dB).
    struct Case
    {
        const char* name;
        std::function<Channels (Vst3Instance&)> render, expected;
    };

    const Case cases[] = {
        { "state set while active at 44.1 kHz, before any block",
          [&] (Vst3Instance& instance)
          {
              instance.start (44100.0, 2048);
              instance.setProject (project);
              return instance.render (input, 2048);
          },
          [&] (Vst3Instance& instance)
          {
              instance.setProject (project);
              instance.start (44100.0, 2048);
              return instance.render (input, 2048);
          } },
        // A bounce does not depend on the host's block size, from its first frame on.
        { "96 kHz in blocks of 4096 against blocks of 64",
          [&] (Vst3Instance& instance)
          {
              instance.setProject (project);
              instance.start (96000.0, 4096);
              return instance.render (input, 4096);
          },
          [&] (Vst3Instance& instance)
          {
              instance.setProject (project);
              instance.start (96000.0, 64);
              return instance.render (input, 64);
          } },
        // Once audio has run, a host's set-state between two blocks ramps over the next block.
        { "state with other levels set after audio has run",
          [&] (Vst3Instance& instance)
          {
              instance.setProject (WrapperRenders::dryProject ("0"));
              instance.start (48000.0, 512);
              const auto before = instance.render (WrapperRenders::slice (input, 0, 1024), 512);
              instance.setProject (WrapperRenders::dryProject ("-6"));
              return WrapperRenders::join (before, instance.render (WrapperRenders::slice (input, 1024, 15360), 512));
          },
          [&] (Vst3Instance&)
          {
              return WrapperRenders::dryPathWithRamp (input, 1024, 512, 1.0f, std::pow (10.0f, -6.0f / 20.0f));
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Channels rendered, expected;

        {
            Vst3Instance instance (*factory);
            ASSERT_TRUE (instance.loaded());
            rendered = c.render (instance);
            instance.stop();
        }

        {
            Vst3Instance instance (*factory);
            expected = c.expected (instance);
            instance.stop();
        }

        EXPECT_GT (WrapperRenders::peak (WrapperRenders::slice (expected, 0, 256)), 0.01f);
        EXPECT_LE (WrapperRenders::maxDifference (rendered, expected), 1e-6);
    }
}

// A host thread that sets up, deactivates and activates again while the audio thread processes
// without pause: the contract keeps process out of setActive, but no host order may corrupt the
// heap. Releasing and preparing replace what a process call uses.
TEST_F (Vst3WrapperAbi, ActivationAndSetUpsFromAnotherThreadWhileProcessingKeepTheHeapWhole)
{
    const auto project = WrapperRenders::demoProject();
    ASSERT_FALSE (project.empty());
    const auto input = WrapperRenders::sixteenChannels (WrapperRenders::testSignal (2, 8 * 512));
    const auto block = WrapperRenders::slice (input, 0, 512);

    Vst3Instance instance (*factory);
    ASSERT_TRUE (instance.loaded());
    instance.setProject (project);
    instance.start (48000.0, 512);

    constexpr int steps = 200;
    std::atomic<bool> setUpsDone { false };
    std::atomic<int> refusedSetUps { 0 };

    std::thread host ([&]
    {
        std::mt19937 random (20261215);
        const double rates[] = { 44100.0, 48000.0, 96000.0 };

        for (int step = 0; step < steps; ++step)
        {
            if (instance.setup (rates[random() % 3], 256 + (int) (random() % 3841)) != kResultOk)
                ++refusedSetUps;

            if (step % 2 == 1)
            {
                instance.stop();
                instance.activate();
            }

            // Gaps of 0 to 2 ms let the audio thread run into each step at a different point.
            std::this_thread::sleep_for (std::chrono::microseconds (random() % 2000));
        }

        setUpsDone = true;
    });

    int blocks = 0;
    bool finite = true;

    while (! setUpsDone)
    {
        for (const auto& channel : instance.render (block, 512))
            for (auto sample : channel)
                finite = finite && std::isfinite (sample);

        ++blocks;
    }

    host.join();
    EXPECT_EQ (refusedSetUps.load(), 0);
    EXPECT_TRUE (finite);
    EXPECT_GT (blocks, 0);

    // Set up and activated once more, it renders as a fresh instance does.
    instance.stop();
    ASSERT_EQ (instance.setup (48000.0, 512), kResultOk);
    instance.activate();
    const auto rendered = instance.render (input, 512);
    instance.stop();

    Vst3Instance fresh (*factory);
    fresh.setProject (project);
    fresh.start (48000.0, 512);
    const auto expected = fresh.render (input, 512);
    fresh.stop();

    EXPECT_TRUE (WrapperRenders::wetIsHeard (expected, input, 2));
    EXPECT_LE (WrapperRenders::maxDifference (rendered, expected), 1e-6);
}

// A maximum block size alone prepares nothing while active: the reverb tail in progress plays on.
// Blocks above the maximum prepared are processed in pieces of that size.
TEST_F (Vst3WrapperAbi, NewMaximumSetUpWhileActiveKeepsTheTailPlaying)
{
    const auto project = WrapperRenders::demoProject();
    ASSERT_FALSE (project.empty());
    const auto sound = WrapperRenders::sixteenChannels (WrapperRenders::testSignal (2, 4096));
    const auto silence = Channels (16, std::vector<float> (4 * 4096, 0.0f));

    Channels expected;
    {
        Vst3Instance instance (*factory);
        ASSERT_TRUE (instance.loaded());
        instance.setProject (project);
        instance.start (48000.0, 512);
        expected = instance.render (WrapperRenders::join (sound, silence), 512);
        instance.stop();
    }

    // The input has ended before the new maximum: only the tail plays after it.
    EXPECT_GT (WrapperRenders::peak (WrapperRenders::slice (expected, 4096 + 3 * 4096, 4096)), 1.0e-3f);

    for (const auto laterMaximum : { 4096, 256 })
    {
        SCOPED_TRACE ("maximum 512, then " + std::to_string (laterMaximum));
        Vst3Instance instance (*factory);
        ASSERT_TRUE (instance.loaded());
        instance.setProject (project);
        instance.start (48000.0, 512);
        const auto before = instance.render (sound, 512);
        ASSERT_EQ (instance.setup (48000.0, laterMaximum), kResultOk);

        auto allocations = 0;
        const auto rendered = WrapperRenders::join (before, instance.render (silence, laterMaximum, &allocations));
        instance.stop();
        EXPECT_EQ (allocations, 0);
        EXPECT_LE (WrapperRenders::maxDifference (rendered, expected), 1e-6);
    }
}

TEST_F (Vst3WrapperAbi, BlocksLongerThanTheMaximumEqualBlocksOfTheMaximum)
{
    const auto impulse = WrapperRenders::writeImpulse (16, 0.25);
    ASSERT_FALSE (impulse.empty());
    const auto project = WrapperRenders::convolutionProject (impulse, 16);
    const auto input = WrapperRenders::testSignal (16, 32 * blockSize);

    const auto renderInBlocksOf = [&] (int frames)
    {
        Vst3Instance instance (*factory);
        EXPECT_TRUE (instance.loaded());
        instance.setProject (project);
        instance.start (48000.0, blockSize);
        auto allocations = 0;
        auto output = instance.render (input, frames, &allocations);
        EXPECT_EQ (allocations, 0);
        instance.stop();

        // The host sets up again and tears the instance down: the heap must still be whole.
        instance.setup (44100.0, 2 * blockSize);
        return output;
    };

    const auto expected = renderInBlocksOf (blockSize);
    EXPECT_TRUE (WrapperRenders::wetIsHeard (expected, input, 16));

    for (const auto frames : { blockSize + 1, 4 * blockSize })
    {
        SCOPED_TRACE (std::to_string (frames) + "-frame blocks");
        EXPECT_LE (WrapperRenders::maxDifference (renderInBlocksOf (frames), expected), 1e-6);
    }
}

//==============================================================================
// Texts and messages from a peer: the host's channel (track) name, which the edit controller is
// told through IInfoListener, and the messages that the host's connection points pass between the
// audio module and the edit controller.
namespace
{
/** A host's attribute list. getString copies as the SDK's own host classes do: the text and its
    zero, but no more than the size it is given, so a text that fills the buffer arrives without a
    zero. Keeps the size that getString was last asked for. */
class HostAttributeList final : public HostObject<Vst::IAttributeList, Vst::IAttributeList_iid>
{
public:
    HostAttributeList() = default;
    HostAttributeList (const std::string& id, std::u16string text) { strings[id] = std::move (text); }

    tresult PLUGIN_API setInt (AttrID id, int64 value) override
    {
        ints[id] = value;
        return kResultTrue;
    }

    tresult PLUGIN_API getInt (AttrID id, int64& value) override
    {
        const auto found = ints.find (id);

        if (found == ints.end())
            return kResultFalse;

        value = found->second;
        return kResultTrue;
    }

    tresult PLUGIN_API setFloat (AttrID, double) override { return kResultFalse; }
    tresult PLUGIN_API getFloat (AttrID, double&) override { return kResultFalse; }
    tresult PLUGIN_API setBinary (AttrID, const void*, uint32) override { return kResultFalse; }
    tresult PLUGIN_API getBinary (AttrID, const void*&, uint32&) override { return kResultFalse; }

    tresult PLUGIN_API setString (AttrID id, const Vst::TChar* string) override
    {
        strings[id] = std::u16string (reinterpret_cast<const char16_t*> (string));
        return kResultTrue;
    }

    tresult PLUGIN_API getString (AttrID id, Vst::TChar* string, uint32 sizeInBytes) override
    {
        sizeAsked = sizeInBytes;
        const auto found = strings.find (id);

        if (found == strings.end())
            return kResultFalse;

        const auto& text = found->second;
        std::memcpy (string, text.c_str(), std::min ((text.size() + 1) * sizeof (Vst::TChar), (std::size_t) sizeInBytes));
        return kResultTrue;
    }

    std::optional<uint32> sizeAsked;

private:
    std::map<std::string, int64> ints;
    std::map<std::string, std::u16string> strings;
};

/** A host's message: an id and an attribute list, which may be missing. */
class HostMessage final : public HostObject<Vst::IMessage, Vst::IMessage_iid>
{
public:
    HostMessage (std::string messageId, Vst::IAttributeList* list) : id (std::move (messageId)), attributes (list) {}

    FIDString PLUGIN_API getMessageID() override { return id.c_str(); }
    void PLUGIN_API setMessageID (FIDString newId) override { id = newId != nullptr ? newId : ""; }
    Vst::IAttributeList* PLUGIN_API getAttributes() override { return attributes; }

private:
    std::string id;
    Vst::IAttributeList* attributes;
};

/** The host's side that makes messages for the plug-in; it keeps each one it makes. */
class HostApplication final : public HostObject<Vst::IHostApplication, Vst::IHostApplication_iid>
{
public:
    tresult PLUGIN_API getName (Vst::String128 name) override
    {
        const std::u16string text = u"Test host";
        std::memcpy (name, text.c_str(), (text.size() + 1) * sizeof (Vst::TChar));
        return kResultOk;
    }

    tresult PLUGIN_API createInstance (TUID cid, TUID iid, void** obj) override
    {
        if (! sameIid (cid, Vst::IMessage_iid) || ! sameIid (iid, Vst::IMessage_iid))
        {
            *obj = nullptr;
            return kResultFalse;
        }

        auto& made = messages.emplace_back (std::make_unique<Made>());
        *obj = static_cast<Vst::IMessage*> (&made->message);
        return kResultOk;
    }

private:
    struct Made
    {
        HostAttributeList attributes;
        HostMessage message { "", &attributes };
    };

    std::vector<std::unique_ptr<Made>> messages;
};

/** A host's connection point between the two sides: each side connects to one, and what it
    sends reaches the other side. */
class HostConnection final : public HostObject<Vst::IConnectionPoint, Vst::IConnectionPoint_iid>
{
public:
    explicit HostConnection (Vst::IConnectionPoint& otherSide) : target (otherSide) {}

    tresult PLUGIN_API connect (IConnectionPoint*) override { return kResultOk; }
    tresult PLUGIN_API disconnect (IConnectionPoint*) override { return kResultOk; }
    tresult PLUGIN_API notify (Vst::IMessage* message) override { return target.notify (message); }

private:
    Vst::IConnectionPoint& target;
};

template <typename Interface>
Interface* queryFrom (FUnknown* object, const TUID iid)
{
    void* result = nullptr;
    return object != nullptr && object->queryInterface (iid, &result) == kResultOk ? static_cast<Interface*> (result) : nullptr;
}

/** A new edit controller of the module, initialised with the host's context. */
Vst::IEditController* makeController (IPluginFactory& factory, FUnknown* context)
{
    for (int32 i = 0; i < factory.countClasses(); ++i)
    {
        PClassInfo info {};
        void* object = nullptr;

        if (factory.getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstComponentControllerClass) == 0
            && factory.createInstance (info.cid, Vst::IEditController_iid, &object) == kResultOk)
        {
            auto* controller = static_cast<Vst::IEditController*> (object);
            controller->initialize (context);
            return controller;
        }
    }

    return nullptr;
}
}

TEST_F (Vst3WrapperAbi, ChannelNameThatFillsTheHostsBufferIsReadWithinIt)
{
    // The edit controller, connected with the audio module as a host connects them.
    auto* controller = makeController (*factory, nullptr);
    ASSERT_NE (controller, nullptr) << "no edit controller class";
    auto* componentPoint = queryFrom<Vst::IConnectionPoint> (component, Vst::IConnectionPoint_iid);
    auto* controllerPoint = queryFrom<Vst::IConnectionPoint> (controller, Vst::IConnectionPoint_iid);
    auto* listener = queryFrom<Vst::ChannelContext::IInfoListener> (controller, Vst::ChannelContext::IInfoListener_iid);
    ASSERT_NE (componentPoint, nullptr);
    ASSERT_NE (controllerPoint, nullptr);
    ASSERT_NE (listener, nullptr);
    controllerPoint->connect (componentPoint);
    componentPoint->connect (controllerPoint);

    // Names up to 127 units end with their zero in the 128 units the controller asks for; longer
    // ones fill them without it, and the controller's last unit holds its zero. A read past them
    // shows under AddressSanitizer.
    for (const auto length : { 10, 127, 128, 1000 })
    {
        HostAttributeList list (Vst::ChannelContext::kChannelNameKey, std::u16string ((std::size_t) length, u'\u0416'));   // "ЖЖЖ..."
        EXPECT_EQ (listener->setChannelContextInfos (&list), kResultTrue) << length << " units";
        EXPECT_EQ (list.sizeAsked.value_or (0), 127 * sizeof (Vst::TChar)) << length << " units";
    }

    controllerPoint->disconnect (componentPoint);
    componentPoint->disconnect (controllerPoint);
    listener->release();
    controllerPoint->release();
    componentPoint->release();
    controller->terminate();
    controller->release();
}

TEST_F (Vst3WrapperAbi, PeerMessagesAreReadWithinTheirBuffersAndOnlyOurControllerIsTaken)
{
    HostApplication host;
    auto* controller = makeController (*factory, &host);
    ASSERT_NE (controller, nullptr) << "no edit controller class";
    auto* componentPoint = queryFrom<Vst::IConnectionPoint> (component, Vst::IConnectionPoint_iid);
    auto* controllerPoint = queryFrom<Vst::IConnectionPoint> (controller, Vst::IConnectionPoint_iid);
    ASSERT_NE (componentPoint, nullptr);
    ASSERT_NE (controllerPoint, nullptr);

    // A "TextMessage" whose text fills the buffer it is given arrives without its zero: the
    // controller asks for less than its 256-unit buffer, or not at all.
    for (const auto length : { 10, 255, 256, 1000 })
    {
        HostAttributeList list ("Text", std::u16string ((std::size_t) length, u'\u0416'));
        HostMessage message ("TextMessage", &list);
        controllerPoint->notify (&message);
        EXPECT_LE (list.sizeAsked.value_or (0), 255 * sizeof (Vst::TChar)) << length << " units";
    }

    // A message without an attribute list, to either side; then, to the audio module before it
    // knows its controller, an integer "JuceVST3EditController" that names no controller of the
    // module (here a block of zeros), which is not taken for one.
    for (const auto* id : { "TextMessage", "JuceVST3EditController", "SomethingElse" })
    {
        HostMessage message (id, nullptr);
        EXPECT_EQ (componentPoint->notify (&message), kResultTrue) << id;
        EXPECT_NE (controllerPoint->notify (&message), kResultOk) << id;
    }

    std::vector<std::uint64_t> zeros (64, 0);
    HostAttributeList notAController;
    notAController.setInt ("JuceVST3EditController", (int64) reinterpret_cast<std::intptr_t> (zeros.data()));
    HostMessage message ("JuceVST3EditController", &notAController);
    EXPECT_EQ (componentPoint->notify (&message), kResultTrue);
    EXPECT_EQ (zeros, std::vector<std::uint64_t> (64, 0));

    // Connected through the host's own connection points, the controller finds the audio module
    // through the integer it sends: it then has the module's parameters.
    EXPECT_EQ (controller->getParameterCount(), 0);
    HostConnection toComponent (*componentPoint), toController (*controllerPoint);
    componentPoint->connect (&toController);
    controllerPoint->connect (&toComponent);
    ASSERT_GT (controller->getParameterCount(), 0);
    Vst::ParameterInfo info {};
    ASSERT_EQ (controller->getParameterInfo (0, info), kResultOk);
    EXPECT_EQ (std::u16string (reinterpret_cast<const char16_t*> (info.title)), u"Preset Switch");

    controllerPoint->disconnect (&toComponent);
    componentPoint->disconnect (&toController);
    controllerPoint->release();
    componentPoint->release();
    controller->terminate();
    controller->release();
}
