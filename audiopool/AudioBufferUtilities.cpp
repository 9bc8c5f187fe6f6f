/*
 * Provides buffer helpers: joining blocks into one buffer within a byte limit, circular shifting,
 * and the per-sample mean, minimum and maximum across channels into channel 0. It also has a NaN
 * check and single-precision sums and dot products, with an SSE3 path chosen at run time. Buffers
 * can be stored as a value-tree binary property, and the store and read both pass through
 * scrambleBlock, so the same key restores the data.
 */
#include "audiopool/AudioBufferUtilities.h"

#include "audiopool/MemoryWarningBox.h"
#include "processor/Identifiers.h"
#include "processor/NumberText.h"

#include <atomic>
#include <cmath>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
 #include <pmmintrin.h>
 #define QX_BUFFER_SSE3 1
#else
 #define QX_BUFFER_SSE3 0
#endif

namespace QxLib
{
std::unique_ptr<AudioSampleBufferQx> joinAudioBuffers (const juce::Array<const juce::AudioBuffer<float>*>& blocks,
                                                       double sampleRate,
                                                       juce::int64 byteLimit)
{
    if (blocks.isEmpty())
        return {};

    // The first pass sizes the result: lengths add up and the widest block sets the channel count.
    // Null entries are skipped in both passes.
    juce::int64 totalSamples = 0;
    int numChannels = 0;

    for (auto* block : blocks)
    {
        if (block == nullptr)
            continue;

        totalSamples += block->getNumSamples();
        numChannels = juce::jmax (numChannels, block->getNumChannels());
    }

    if (totalSamples == 0 && numChannels == 0)
        return {};

    // The byte count is taken in 64 bits. For example, 2 channels of 1,000,000 samples need
    // 8,000,000 bytes, which a limit of exactly 8,000,000 already rejects because the test is >=.
    if ((juce::int64) numChannels * totalSamples * (juce::int64) sizeof (float) >= byteLimit
        || totalSamples > std::numeric_limits<int>::max())
    {
        MemoryWarningBox::showAndWait (MemoryWarningBox::tooMuchMemoryTitle);
        return {};
    }

    auto joined = std::make_unique<AudioSampleBufferQx> (numChannels, (int) totalSamples, sampleRate);
    auto& target = joined->getBuffer();
    int start = 0;

    for (auto* block : blocks)
    {
        if (block == nullptr)
            continue;

        const int length = block->getNumSamples();
        const int shared = juce::jmin (block->getNumChannels(), numChannels);

        // Every span of every channel is either copied or cleared, so no part of the result
        // depends on what the new buffer held.
        for (int ch = 0; ch < numChannels; ++ch)
        {
            if (ch < shared && ! block->hasBeenCleared())
                target.copyFrom (ch, start, *block, ch, 0, length);
            else
                juce::FloatVectorOperations::clear (target.getWritePointer (ch, start), length);
        }

        start += length;
    }

    return joined;
}

std::unique_ptr<AudioSampleBufferQx> joinAudioBuffers (const juce::OwnedArray<juce::AudioBuffer<float>>& blocks,
                                                       double sampleRate,
                                                       juce::int64 byteLimit)
{
    juce::Array<const juce::AudioBuffer<float>*> list;

    for (auto* block : blocks)
        list.add (block);

    return joinAudioBuffers (list, sampleRate, byteLimit);
}

void rotateAudioBuffer (juce::AudioBuffer<float>& buffer, int n)
{
    const int length = buffer.getNumSamples();

    if (length <= 0)
        return;

    // Normalises n into 0..length-1. With length 10 and n = -3, -3 % 10 is -3, plus 10 gives 7, so
    // every channel shifts right by 7, the same as left by 3.
    const int r = ((n % length) + length) % length;

    if (r == 0 || buffer.hasBeenCleared())
        return;

    // The full copy is needed because the source and destination ranges overlap within the same
    // channel.
    const juce::AudioBuffer<float> copy (buffer);

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        buffer.copyFrom (ch, r, copy, ch, 0, length - r);
        buffer.copyFrom (ch, 0, copy, ch, length - r, r);
    }
}

void averageChannelsInto (const juce::AudioBuffer<float>& source, juce::AudioBuffer<float>& target)
{
    const int numChannels = source.getNumChannels();
    const int n = juce::jmin (source.getNumSamples(), target.getNumSamples());

    if (numChannels <= 0 || target.getNumChannels() <= 0 || n <= 0)
        return;

    if (source.hasBeenCleared())
    {
        target.clear (0, 0, n);
        return;
    }

    // Sums and then scales: two channels at 0.2 and 0.6 give (0.2 + 0.6) * 0.5 = 0.4 in target
    // channel 0. Only channel 0 of the target is written, over the shorter of the two lengths.
    target.copyFrom (0, 0, source, 0, 0, n);

    for (int ch = 1; ch < numChannels; ++ch)
        target.addFrom (0, 0, source, ch, 0, n);

    target.applyGain (0, 0, n, 1.0f / (float) numChannels);
}

namespace
{
template <typename Combine>
void combineAcrossChannels (const juce::AudioBuffer<float>& source, juce::AudioBuffer<float>& target,
                            float startValue, bool startFromChannelZero, Combine combine)
{
    const int n = juce::jmin (source.getNumSamples(), target.getNumSamples());

    if (source.getNumChannels() <= 0 || target.getNumChannels() <= 0 || n <= 0)
        return;

    auto* out = target.getWritePointer (0);

    // For the minimum the seed is channel 0 itself, so the result is the true minimum. For the
    // maximum the seed is startValue 0, so the result is never negative.
    for (int i = 0; i < n; ++i)
        out[i] = startFromChannelZero ? source.getSample (0, i) : startValue;

    for (int ch = 0; ch < source.getNumChannels(); ++ch)
    {
        const auto* in = source.getReadPointer (ch);

        for (int i = 0; i < n; ++i)
            out[i] = combine (out[i], in[i]);
    }
}
} // namespace

void minimumAcrossChannels (const juce::AudioBuffer<float>& source, juce::AudioBuffer<float>& target)
{
    combineAcrossChannels (source, target, 0.0f, true, [] (float a, float b) { return juce::jmin (a, b); });
}

void maximumAcrossChannels (const juce::AudioBuffer<float>& source, juce::AudioBuffer<float>& target)
{
    combineAcrossChannels (source, target, 0.0f, false, [] (float a, float b) { return juce::jmax (a, b); });
}

bool bufferContainsNaN (const juce::AudioBuffer<float>& buffer, int numChannels)
{
    const int channels = juce::jmin (numChannels, buffer.getNumChannels());

    // A NaN sample makes its channel's sum NaN, so one sum per channel finds it. The sum is also
    // NaN when a channel holds both plus and minus infinity.
    for (int ch = 0; ch < channels; ++ch)
        if (std::isnan (sumOfArray (buffer.getReadPointer (ch), buffer.getNumSamples())))
            return true;

    return false;
}

namespace
{
// Asked once at load time from the processor itself: the framework's CPU query reads a system file
// and allocates on its first call, which must never happen on the audio thread.
const bool cpuHasSse3 = []
{
    // The CPU-feature builtins need this initialisation before a query made during static
    // initialisation.
    __builtin_cpu_init();
    return __builtin_cpu_supports ("sse3") != 0;
}();
} // namespace

bool hasSse3() noexcept
{
    return cpuHasSse3;
}

namespace
{
float dotProductPlain (const float* a, const float* b, int n) noexcept
{
    float sum = 0.0f;

    for (int i = 0; i < n; ++i)
        sum += a[i] * b[i];

    return sum;
}

float sumPlain (const float* data, int n) noexcept
{
    float sum = 0.0f;

    for (int i = 0; i < n; ++i)
        sum += data[i];

    return sum;
}

#if QX_BUFFER_SSE3
__attribute__ ((target ("sse3"))) float horizontalSum (__m128 lanes) noexcept
{
    // Two horizontal adds turn lanes a, b, c, d into a+b, c+d, and then into the total in every
    // lane. Lane 0 is returned.
    lanes = _mm_hadd_ps (lanes, lanes);
    lanes = _mm_hadd_ps (lanes, lanes);
    return _mm_cvtss_f32 (lanes);
}

__attribute__ ((target ("sse3"))) float dotProductSse3 (const float* a, const float* b, int n) noexcept
{
    __m128 acc = _mm_setzero_ps();
    int i = 0;

    // The main loop handles 32 values as eight four-lane multiply-adds. Unaligned loads mean the
    // pointers need no alignment.
    for (; i + 32 <= n; i += 32)
        for (int k = 0; k < 32; k += 4)
            acc = _mm_add_ps (acc, _mm_mul_ps (_mm_loadu_ps (a + i + k), _mm_loadu_ps (b + i + k)));

    for (; i + 8 <= n; i += 8)
    {
        acc = _mm_add_ps (acc, _mm_mul_ps (_mm_loadu_ps (a + i), _mm_loadu_ps (b + i)));
        acc = _mm_add_ps (acc, _mm_mul_ps (_mm_loadu_ps (a + i + 4), _mm_loadu_ps (b + i + 4)));
    }

    // Fewer than 8 values remain, and they are added into lane 0 only. For n = 45 the loops cover
    // 32 and then 8, leaving 5 for the plain loop.
    acc = _mm_add_ss (acc, _mm_set_ss (dotProductPlain (a + i, b + i, n - i)));
    return horizontalSum (acc);
}

__attribute__ ((target ("sse3"))) float sumSse3 (const float* data, int n) noexcept
{
    __m128 acc = _mm_setzero_ps();
    int i = 0;

    for (; i + 16 <= n; i += 16)
    {
        acc = _mm_add_ps (acc, _mm_loadu_ps (data + i));
        acc = _mm_add_ps (acc, _mm_loadu_ps (data + i + 4));
        acc = _mm_add_ps (acc, _mm_loadu_ps (data + i + 8));
        acc = _mm_add_ps (acc, _mm_loadu_ps (data + i + 12));
    }

    // With n = 20, one 16-value step runs and the last 4 values go through the plain loop.
    acc = _mm_add_ss (acc, _mm_set_ss (sumPlain (data + i, n - i)));
    return horizontalSum (acc);
}
#endif
} // namespace

float dotProduct (const float* a, const float* b, int n) noexcept
{
#if QX_BUFFER_SSE3
    // The SSE3 code exists only in x86 builds, and there it is used only when the processor
    // reports SSE3.
    if (hasSse3())
        return dotProductSse3 (a, b, n);
#endif
    return dotProductPlain (a, b, n);
}

float sumOfArray (const float* data, int n) noexcept
{
#if QX_BUFFER_SSE3
    if (hasSse3())
        return sumSse3 (data, n);
#endif
    return sumPlain (data, n);
}

void scrambleBlock (juce::MemoryBlock& block, juce::uint64 key) noexcept
{
    if (key == 0)
        return;

    // The low half seeds the running word and the high half is the step. With low 5 and step 2,
    // the words are XORed with 5, 7, 9 and so on, and applying the same sequence again restores
    // them.
    auto keyWord = (juce::uint32) (key & 0xffffffffu);
    const auto step = (juce::uint32) (key >> 32);
    auto* bytes = static_cast<char*> (block.getData());
    const size_t numWords = block.getSize() / 4;

    for (size_t i = 0; i < numWords; ++i)
    {
        juce::uint32 word;
        // memcpy reads and writes the word without needing 4-byte alignment. Trailing bytes past
        // the last whole word are left unchanged.
        std::memcpy (&word, bytes + i * 4, 4);
        word ^= keyWord;
        std::memcpy (bytes + i * 4, &word, 4);
        keyWord += step;
    }
}

juce::ValueTree storeAudioBufferToTree (const juce::AudioBuffer<float>& buffer,
                                        const juce::Identifier& treeType,
                                        juce::uint64 key)
{
    juce::ValueTree tree (treeType);
    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();

    tree.setProperty (Ids::NumChannels, numChannels, nullptr);
    tree.setProperty (Ids::NumSamples, numSamples, nullptr);

    const size_t channelBytes = (size_t) numSamples * sizeof (float);
    // The block is zero-filled on creation, so a cleared buffer is stored as zeros without
    // copying.
    juce::MemoryBlock block ((size_t) numChannels * channelBytes, true);

    if (channelBytes > 0 && ! buffer.hasBeenCleared())
        for (int ch = 0; ch < numChannels; ++ch)
            std::memcpy (static_cast<char*> (block.getData()) + (size_t) ch * channelBytes, buffer.getReadPointer (ch), channelBytes);

    // Blocks under 4 bytes have no whole word to change.
    if (key != 0 && block.getSize() >= 4)
        scrambleBlock (block, key);

    tree.setProperty (Ids::SampleData, juce::var (std::move (block)), nullptr);
    return tree;
}

std::unique_ptr<juce::AudioBuffer<float>> readAudioBufferFromTree (juce::ValueTree tree, juce::uint64 key,
                                                                   int maxChannels, int maxSamples)
{
    if (! tree.isValid())
        return {};

    const int numChannels = NumberText::toInt (tree.getProperty (Ids::NumChannels, 0));
    const int numSamples = NumberText::toInt (tree.getProperty (Ids::NumSamples, 0));
    const auto* data = tree.getProperty (Ids::SampleData).getBinaryData();

    // The size test uses 64-bit arithmetic so a large shape cannot overflow the product. For
    // example, 2 channels of 48000 samples must come with exactly 384000 bytes.
    if (data == nullptr || numChannels < 0 || numSamples < 0 || numChannels > maxChannels || numSamples > maxSamples
        || (juce::int64) data->getSize() != (juce::int64) numChannels * numSamples * (juce::int64) sizeof (float))
        return {};

    // Works on a copy so the block stored in the tree stays as it was.
    juce::MemoryBlock block (*data);
    scrambleBlock (block, key);

    auto buffer = std::make_unique<juce::AudioBuffer<float>> (numChannels, numSamples);
    const size_t channelBytes = (size_t) numSamples * sizeof (float);

    // A shape with no samples allocates the buffer but copies nothing.
    for (int ch = 0; ch < numChannels && channelBytes > 0; ++ch)
        std::memcpy (buffer->getWritePointer (ch), static_cast<const char*> (block.getData()) + (size_t) ch * channelBytes, channelBytes);

    return buffer;
}
} // namespace QxLib
