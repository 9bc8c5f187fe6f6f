// Fuzz target: an audio file added to the audio pool and loaded whole, as a dropped file or a
// restored project's file is. The first byte picks the extension, and with it the reader that is
// tried first. The pool has a memory limit of 64 MiB, so a header that claims more samples than
// the file holds must end as an unreadable file, and one that claims more than the limit allows as
// a file left out; every byte the file took must be given back when it leaves the pool.
#include "FuzzHarness.h"
#include "audiopool/AudioPool.h"
#include "audiopool/AudioPoolMemoryInfo.h"
#include "audiopool/MP3FileData.h"

#include <cstdio>
#include <cstdlib>

namespace
{
constexpr juce::int64 memoryLimit = 64 << 20;

QxLib::AudioPool::Settings poolSettings()
{
    QxLib::AudioPool::Settings settings;
    settings.memoryLimitBytes = memoryLimit;
    return settings;
}

struct Pool
{
    QxLib::AudioPoolMemoryInfo memory;
    QxLib::AudioPool pool { &memory, poolSettings() };
};

Pool& pool()
{
    PelmoraFuzz::initialise();
    static Pool p;
    return p;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static const char* const extensions[] = { "wav", "flac", "aif", "ogg", "mp3" };
    auto& p = pool();

    if (size < 1)
        return 0;

    const auto file = PelmoraFuzz::getWorkFolder().getChildFile (juce::String ("fuzz.") + extensions[data[0] % 5]);

    if (! file.replaceWithData (data + 1, size - 1))
        return 0;

    int status = 0;
    const auto id = p.pool.addFile (file.getFullPathName(), status);

    if (id >= 0)
    {
        p.pool.reloadItems ({});

        if (p.memory.totalBytes.load() > memoryLimit)
        {
            std::fprintf (stderr, "audio file: %lld bytes pooled, above the limit\n", (long long) p.memory.totalBytes.load());
            std::abort();
        }

        juce::AudioBuffer<float> destination (2, 4096);
        if (auto* item = p.pool.getItemById (id))
            item->getBuffer().read (0, 0, 4096, destination, 0, 0, true, 0);
    }

    p.pool.removeUnusedItems ({});
    file.deleteFile();

    if (p.memory.totalBytes.load() != 0 || p.memory.loadedBytes.load() != 0)
    {
        std::fprintf (stderr, "audio file: %lld bytes still counted after the file left the pool\n",
                      (long long) p.memory.totalBytes.load());
        std::abort();
    }

    // The process-wide MP3 decoder store keeps one decoder per file version until the process
    // ends, and every input is a new version of the same file: over millions of inputs that grows
    // without bound. With the pool empty no reader refers to an entry any more, so each input
    // starts with an empty store (a reader left behind would now read freed memory).
    QxLib::MP3FileDataStore::deleteInstance();

    PelmoraFuzz::dispatchPendingMessages();
    return 0;
}
