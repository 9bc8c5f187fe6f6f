// Fuzz target: the text form of a channel matrix, as routing presets, play plans and pasted text
// carry it. The first byte picks the cell type (int, float, bool); the matrix is restored, trimmed,
// queried and written again.
#include "FuzzHarness.h"
#include "audiopool/ChannelMixerArray.h"

namespace
{
template <typename T>
void exercise (T defaultValue, const std::uint8_t* data, std::size_t size)
{
    QxLib::ChannelMixerArray<T> matrix (defaultValue);

    if (! matrix.restoreFromXml (data, (int) size))
        return;

    auto copy = matrix;
    copy.trim();
    juce::ignoreUnused (copy.getNumRows(), copy.getLongestRowLength(), copy.getLargestValue (defaultValue), copy.get (3, 7), matrix.toXmlString());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    PelmoraFuzz::initialise();

    if (size < 1 || size > (std::size_t) std::numeric_limits<int>::max())
        return 0;

    switch (data[0] % 3)
    {
        case 0:  exercise<int> (-1, data + 1, size - 1); break;
        case 1:  exercise<float> (0.0f, data + 1, size - 1); break;
        default: exercise<bool> (false, data + 1, size - 1); break;
    }

    return 0;
}
