// Memory and loading counters of one project's audio pool. The project owns the one record; the
// pool, every cached file with its parts and every waveform thumbnail update it together, so that
// the pool can weigh the sample and thumbnail memory its files hold against its budget.
#pragma once

#include <atomic>
#include <cstdint>

namespace QxLib
{
struct AudioPoolMemoryInfo
{
    /** Bytes of part samples held in memory (channels x samples x 4). */
    std::atomic<int64_t> loadedBytes { 0 };
    /** Bytes of the samples of all existing parts, loaded or not. */
    std::atomic<int64_t> totalBytes { 0 };
    /** Bytes of pinned parts. */
    std::atomic<int64_t> pinnedBytes { 0 };
    std::atomic<int32_t> pinnedParts { 0 };
    /** Bytes of all thumbnail min/max arrays. */
    std::atomic<int32_t> thumbnailBytes { 0 };
    /** Reads of parts whose samples were not in memory. */
    std::atomic<int32_t> missCount { 0 };
    /** 2 some file needs samples loaded, 1 some file needs only thumbnails, 0 nothing to load. */
    std::atomic<int32_t> poolStatus { 1 };
    std::atomic<int32_t> itemCount { 0 };
    std::atomic<int32_t> loadingCount { 0 };
    /** Parts kept pinned from each play position; set by the pool's constructor. */
    int32_t cacheLevel = 0;

    /** Bytes of a block of 32-bit float samples. */
    static int64_t bytesFor (int numChannels, int numSamples) noexcept
    {
        return (int64_t) numChannels * (int64_t) numSamples * 4;
    }
};
} // namespace QxLib
