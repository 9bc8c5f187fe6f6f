/*
 * Keeps a fixed number of peak slots sorted quietest first, so the front slot is always the one a
 * new candidate replaces and lowestLevel is the level a candidate must beat. Empty slots hold
 * level −10000 and therefore sort to the front and fill first. configure resizes the slots and
 * ages held peaks once per call, while addPeak and mergeFrom insert peaks and keep them the
 * minimum distance apart.
 */
#include "SpectrumPeakDetector.h"

#include <algorithm>
#include <cmath>

namespace QxLib
{
namespace
{
// Matches the default Peak level, so after clear or a zero hold any real level passes the
// threshold.
constexpr float emptyLevel = -10000.0f;
} // namespace

SpectrumPeakDetector::SpectrumPeakDetector()
{
    // With zero slots, addPeak returns at once until configure sets a count.
    configure (0, 1.0f, 0.0f, 1000.0f);
}

void SpectrumPeakDetector::configure (int count, float minimumDistanceHalftones, float elapsedSeconds, float holdSeconds)
{
    count = std::max (0, count);

    if ((size_t) count != peaks.size())
    {
        peaks.resize ((size_t) count, Peak{});
        sort();
    }

    const float halftones = minimumDistanceHalftones > 0.0f ? minimumDistanceHalftones : 0.001f;
    // One half-tone gives ln 2 / 12 ≈ 0.0578, so peaks within a frequency ratio of 2^(1/12) count
    // as the same peak.
    minimumDistance = halftones / 12.0f * std::log (2.0f);

    if (holdSeconds > 0.0f)
    {
        // A 0.5 s step with a 2 s hold removes 0.25 per call, so a new peak reaches 0 after four
        // calls and is emptied on the fifth.
        const float loss = elapsedSeconds / holdSeconds;

        for (auto& p : peaks)
        {
            if (! p.isOccupied())
                continue;

            p.remainingHold -= loss;

            if (p.remainingHold < 0.0f)
                p = Peak{};
        }

        sort();
    }
    else
    {
        for (auto& p : peaks)
            if (p.isOccupied())
                p = Peak{};

        lowestLevel = emptyLevel;
    }
}

void SpectrumPeakDetector::addPeak (float logFrequency, float level)
{
    // The negated comparison also rejects a NaN level.
    if (peaks.empty() || ! (level > lowestLevel))
        return;

    for (auto& p : peaks)
    {
        // The first occupied slot within the distance decides the outcome: a louder candidate
        // replaces it and has its channel reset to −1, and a quieter one is dropped.
        if (p.isOccupied() && std::abs (p.logFrequency - logFrequency) <= minimumDistance)
        {
            if (level > p.level)
            {
                p = Peak{ level, logFrequency, 1.0f, -1 };
                sort();
            }

            return;
        }
    }

    peaks.front() = Peak{ level, logFrequency, 1.0f, -1 };
    sort();
}

void SpectrumPeakDetector::mergeFrom (const SpectrumPeakDetector& other)
{
    // Peaks are sorted ascending, so walking in reverse offers the loudest first.
    for (auto it = other.peaks.rbegin(); it != other.peaks.rend(); ++it)
    {
        if (! it->isOccupied())
            continue;

        bool emptied = false;

        for (auto& p : peaks)
        {
            // addPeak replaces only the first nearby slot, so every weaker nearby peak is emptied
            // first; without this a second weaker neighbour could remain.
            if (p.isOccupied() && std::abs (p.logFrequency - it->logFrequency) <= minimumDistance
                && p.level < it->level)
            {
                p = Peak{};
                emptied = true;
            }
        }

        if (emptied)
            sort();

        addPeak (it->logFrequency, it->level);
    }
}

void SpectrumPeakDetector::sort()
{
    if (peaks.empty())
        return;

    // Insertion sort: stable like std::stable_sort, but without its temporary buffer, so that
    // the analysis thread does not allocate for every accepted peak. The arrays are short.
    for (size_t i = 1; i < peaks.size(); ++i)
    {
        const Peak p = peaks[i];
        size_t k = i;

        for (; k > 0 && p.level < peaks[k - 1].level; --k)
            peaks[k] = peaks[k - 1];

        peaks[k] = p;
    }

    // An empty front slot makes lowestLevel −10000.
    lowestLevel = peaks.front().level;
}

void SpectrumPeakDetector::clear()
{
    // Removing every slot makes addPeak do nothing until configure is called again.
    peaks.clear();
    lowestLevel = emptyLevel;
}
} // namespace QxLib
