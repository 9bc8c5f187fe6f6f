// The strongest spectral peaks of one curve, kept a musical distance apart and faded out after
// a hold time. A plain value type: engines keep one per display channel plus one per frame.
#pragma once

#include <vector>

namespace QxLib
{
class SpectrumPeakDetector
{
public:
    struct Peak
    {
        float level = -10000.0f;        // dB
        float logFrequency = -1.0f;     // ln (Hz); negative marks an empty slot
        float remainingHold = 1.0f;     // 1 when set, falls toward 0 while held
        int channel = -1;               // owning display channel, stamped by the engine

        bool isOccupied() const noexcept { return logFrequency >= 0.0f; }
    };

    SpectrumPeakDetector();

    /** Resizes to count slots, sets the distance (in half-tones; not positive means 0.001) and
        ages the held peaks by elapsedSeconds / holdSeconds; a hold of 0 or less empties them. */
    void configure (int count, float minimumDistanceHalftones, float elapsedSeconds, float holdSeconds);

    /** Offers one candidate; it replaces a weaker peak within the distance or the quietest slot. */
    void addPeak (float logFrequency, float level);

    /** Offers every peak of other, loudest first, after emptying weaker peaks near each. */
    void mergeFrom (const SpectrumPeakDetector& other);

    /** Sorts by level, quietest first, and takes lowestLevel from the first slot. */
    void sort();

    void clear();

    float minimumDistance = 0.0f;   // in ln (frequency) units
    std::vector<Peak> peaks;        // sorted by level, quietest first
    float lowestLevel = -10000.0f;
};
} // namespace QxLib
