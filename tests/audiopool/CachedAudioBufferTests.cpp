#include <gtest/gtest.h>

#include "AudioFileFixtures.h"
#include "audiopool/AudioPoolMemoryInfo.h"
#include "audiopool/CachedAudioBuffer.h"
#include "support/AllocationCounter.h"
#include <sys/stat.h>

using QxLib::AudioPoolMemoryInfo;
using QxLib::CachedAudioBuffer;
using PelmoraTest::FixtureFormat;

namespace
{
constexpr int L = CachedAudioBuffer::defaultPartLength;

class CachedAudioBufferTest : public ::testing::Test
{
protected:
    juce::String makeWav (const juce::String& name, int numChannels, int numSamples)
    {
        const auto file = folder.getFile (name);
        const auto source = PelmoraTest::makeRamp (numChannels, numSamples);
        EXPECT_TRUE (PelmoraTest::writeAudioFile (file, source, 44100.0, FixtureFormat::wav16));
        return file.getFullPathName();
    }

    std::unique_ptr<CachedAudioBuffer> makeBuffer (bool pinAll, bool thumbnails = false)
    {
        return std::make_unique<CachedAudioBuffer> (&info, 7, thumbnails, 64, juce::Time::currentTimeMillis(), pinAll);
    }

    static float ramp (int channel, int i) { return (float) ((i % 1000) - 500) / 1024.0f + (float) channel / 8.0f; }

    PelmoraTest::TemporaryFolder folder;
    AudioPoolMemoryInfo info;
};
} // namespace

TEST (AudioPoolMemoryInfo, FreshRecordWaitsForThePool)
{
    AudioPoolMemoryInfo info;
    EXPECT_EQ (info.poolStatus.load(), 1);
    EXPECT_EQ (info.loadedBytes.load() + info.totalBytes.load() + info.pinnedBytes.load(), 0);
    EXPECT_EQ (info.pinnedParts.load() + info.thumbnailBytes.load() + info.missCount.load(), 0);
    EXPECT_EQ (info.itemCount.load() + info.loadingCount.load() + info.cacheLevel, 0);
}

TEST_F (CachedAudioBufferTest, SplitsTheFileIntoPartsOf262144Samples)
{
    struct Case { int length, parts, lastLength; };
    const Case cases[] = { { 2 * L, 2, L }, { 2 * L + 1, 3, 1 }, { 1000, 1, 1000 } };

    for (const auto& c : cases)
    {
        const auto path = makeWav ("split" + juce::String (c.length) + ".wav", 1, c.length);
        auto buffer = makeBuffer (false);
        ASSERT_EQ (buffer->open (path), QxLib::audioPoolOpened);
        EXPECT_EQ (buffer->getLengthInSamples(), c.length);
        ASSERT_EQ (buffer->getNumParts(), c.parts);

        for (int i = 0; i < c.parts; ++i)
        {
            EXPECT_EQ (buffer->getPart (i)->getStartSample(), i * L);
            EXPECT_EQ (buffer->getPart (i)->getLengthInSamples(), i == c.parts - 1 ? c.lastLength : L);
            EXPECT_FALSE (buffer->getPart (i)->isLoaded()) << "open reads no samples";
        }
    }
}

TEST_F (CachedAudioBufferTest, OpenReportsStatuses)
{
    const auto text = folder.getFile ("text.wav");
    text.replaceWithText ("no audio here");
    const auto fifo = folder.getFile ("pipe.wav");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    struct Case { juce::String path; QxLib::AudioPoolStatus status; };
    const Case cases[] = {
        { {}, QxLib::audioPoolFileNotFound },
        { "relative/file.wav", QxLib::audioPoolFileNotFound },
        { folder.getFolder().getFullPathName(), QxLib::audioPoolFileNotFound },
        { folder.getFile ("missing.wav").getFullPathName(), QxLib::audioPoolFileNotFound },
        { fifo.getFullPathName(), QxLib::audioPoolFileNotFound },   // never opened: would block
        { text.getFullPathName(), QxLib::audioPoolUnreadable },
        { folder.getFile ("song.wma").getFullPathName(), QxLib::audioPoolFileNotFound },
    };

    for (const auto& c : cases)
    {
        auto buffer = makeBuffer (true);
        EXPECT_EQ (buffer->open (c.path), c.status) << c.path;
        EXPECT_EQ (buffer->getNumParts(), 0);
        EXPECT_EQ (buffer->getLengthInSamples(), 0);
        EXPECT_EQ (buffer->getNumChannels(), 0);
        EXPECT_EQ (buffer->getSampleRate(), 44100.0);
        EXPECT_FALSE (buffer->isOpen());
    }

    // A second open changes nothing.
    auto buffer = makeBuffer (true);
    ASSERT_EQ (buffer->open (makeWav ("stereo.wav", 2, 1000)), QxLib::audioPoolOpened);
    EXPECT_EQ (buffer->open (makeWav ("mono.wav", 1, L + 5)), QxLib::audioPoolAlreadyOpen);
    EXPECT_EQ (buffer->getNumParts(), 1);
    EXPECT_EQ (buffer->getNumChannels(), 2);
    EXPECT_EQ (buffer->getLengthInSamples(), 1000);
    EXPECT_TRUE (buffer->getFilePath().endsWith ("stereo.wav"));
    EXPECT_TRUE (buffer->isOpen());
}

TEST_F (CachedAudioBufferTest, AnOpenedFileWithoutSamplesIsNotOpen)
{
    auto buffer = makeBuffer (false);
    EXPECT_FALSE (buffer->isOpen());

    // The path is stored, but no part is made for no samples.
    ASSERT_EQ (buffer->open (makeWav ("empty.wav", 1, 0)), QxLib::audioPoolOpened);
    EXPECT_TRUE (buffer->getFilePath().endsWith ("empty.wav"));
    EXPECT_EQ (buffer->getNumParts(), 0);
    EXPECT_FALSE (buffer->isOpen());
}

TEST_F (CachedAudioBufferTest, WindowsMediaFilesAreNotSupported)
{
    const auto wma = folder.getFile ("song.wma");
    wma.replaceWithText ("0&\xb2u\x8e" "f\xcf\x11");   // an ASF header start, but no format reads it here
    auto buffer = makeBuffer (true);
    EXPECT_EQ (buffer->open (wma.getFullPathName()), QxLib::audioPoolUnreadable);
}

TEST_F (CachedAudioBufferTest, MemoryCountersFollowPartsAndReturnToZero)
{
    const auto path = makeWav ("counted.wav", 2, 2 * L + 1000);
    const auto total = QxLib::AudioPoolMemoryInfo::bytesFor (2, 2 * L + 1000);

    {
        auto buffer = makeBuffer (true);
        ASSERT_EQ (buffer->open (path), QxLib::audioPoolOpened);
        EXPECT_EQ (info.totalBytes.load(), total);
        EXPECT_EQ (info.pinnedBytes.load(), total);
        EXPECT_EQ (info.pinnedParts.load(), 3);
        EXPECT_EQ (info.loadedBytes.load(), 0);
        EXPECT_EQ (buffer->getMaxLoadNeed(), 2);

        EXPECT_TRUE (buffer->loadParts (nullptr, -1, 0));
        EXPECT_EQ (info.loadedBytes.load(), total);
        EXPECT_EQ (buffer->getMaxLoadNeed(), 0);

        buffer->unloadPart (2);
        EXPECT_EQ (info.loadedBytes.load(), total - QxLib::AudioPoolMemoryInfo::bytesFor (2, 1000));
        buffer->unloadPart (2);
        EXPECT_EQ (info.loadedBytes.load(), total - QxLib::AudioPoolMemoryInfo::bytesFor (2, 1000));

        // A part pinned twice counts once; unpinning gives back its bytes.
        buffer->getPart (0)->setPinned (true);
        EXPECT_EQ (info.pinnedParts.load(), 3);
        buffer->getPart (0)->setPinned (false);
        EXPECT_EQ (info.pinnedParts.load(), 2);
        EXPECT_EQ (info.pinnedBytes.load(), total - QxLib::AudioPoolMemoryInfo::bytesFor (2, L));
    }

    EXPECT_EQ (info.totalBytes.load(), 0);
    EXPECT_EQ (info.loadedBytes.load(), 0);
    EXPECT_EQ (info.pinnedBytes.load(), 0);
    EXPECT_EQ (info.pinnedParts.load(), 0);
}

TEST_F (CachedAudioBufferTest, ReadsAcrossLoadedMissingAndLoadedParts)
{
    auto buffer = makeBuffer (true);
    ASSERT_EQ (buffer->open (makeWav ("three.wav", 2, 2 * L + 1000)), QxLib::audioPoolOpened);
    ASSERT_TRUE (buffer->loadParts (nullptr, -1, 0));
    buffer->unloadPart (1);

    const int start = L - 100;
    const int count = L + 300;
    juce::AudioBuffer<float> destination (2, count + 10);
    destination.clear();
    destination.setSample (1, 0, 0.3f);    // not marked clear any more
    const int misses = info.missCount.load();

    bool result = true;
    {
        PelmoraTest::ScopedAllocationCounter allocations;
        result = buffer->read (1, start, count, destination, 1, 10, true, 2);
        EXPECT_EQ (allocations.getCount(), 0u);
    }

    EXPECT_FALSE (result);
    EXPECT_EQ (info.missCount.load(), misses + 1);

    for (int i = 0; i < 100; ++i)
        ASSERT_EQ (destination.getSample (1, 10 + i), ramp (1, start + i)) << i;

    for (int i = 100; i < 100 + L; ++i)
        ASSERT_EQ (destination.getSample (1, 10 + i), 0.0f) << i;

    for (int i = 100 + L; i < count; ++i)
        ASSERT_EQ (destination.getSample (1, 10 + i), ramp (1, start + i)) << i;

    // Without clearing, a loaded span adds and a missing span leaves the destination alone.
    juce::AudioBuffer<float> sum (1, 200);
    sum.clear();
    sum.setSample (0, 150, 1.0f);
    EXPECT_FALSE (buffer->read (0, L - 100, 200, sum, 0, 0, false, 0));
    EXPECT_EQ (sum.getSample (0, 0), ramp (0, L - 100));
    EXPECT_EQ (sum.getSample (0, 150), 1.0f);

    EXPECT_TRUE (buffer->read (0, 0, 50, sum, 0, 0, true, 0));
}

TEST_F (CachedAudioBufferTest, PinsPartsAroundPositions)
{
    const auto path = makeWav ("four.wav", 1, 3 * L + 200000);

    struct Case { juce::Array<double> positions; int level; juce::Array<bool> pinned; };
    const Case cases[] = {
        { { 0.0, 0.99 }, 2, { true, true, false, true } },
        { { 0.0, 0.99 }, 0, { true, false, false, true } },
        { { 0.0, 0.99 }, 1, { true, false, false, true } },
        { { 0.2 }, 3, { true, true, true, false } },
        { { 0.3 }, 2, { false, true, true, false } },
        { {}, 2, { false, false, false, false } },
    };

    for (const auto& c : cases)
    {
        auto buffer = makeBuffer (true);
        ASSERT_EQ (buffer->open (path), QxLib::audioPoolOpened);
        ASSERT_EQ (buffer->getNumParts(), 4);
        buffer->pinPartsAtPositions (c.positions, c.level);
        int count = 0;

        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ (buffer->getPart (i)->isPinned(), c.pinned[i]) << "level " << c.level << " part " << i;
            count += c.pinned[i] ? 1 : 0;
        }

        EXPECT_EQ (info.pinnedParts.load(), count);
    }
}

TEST_F (CachedAudioBufferTest, StreamingDemandChoosesPartsByLastUse)
{
    auto buffer = makeBuffer (false);
    ASSERT_EQ (buffer->open (makeWav ("demand.wav", 1, 3 * L)), QxLib::audioPoolOpened);
    EXPECT_EQ (buffer->getMaxLoadNeed(), 0) << "neither pinned nor requested, no thumbnails wanted";

    buffer->requestPart (1);
    buffer->requestPart (99);
    EXPECT_EQ (buffer->getMaxLoadNeed(), 2);
    EXPECT_TRUE (buffer->loadParts (nullptr, -1, 1));
    EXPECT_TRUE (buffer->getPart (1)->isLoaded());
    EXPECT_FALSE (buffer->getPart (1)->isRequested());
    EXPECT_FALSE (buffer->getPart (0)->isLoaded());

    buffer->getPart (0)->setLastUse (0, 10);
    buffer->getPart (2)->setLastUse (0, 30);
    int index = -1;
    juce::int64 time = 0;
    ASSERT_TRUE (buffer->findPartToLoad (index, time));
    EXPECT_EQ (index, 2);
    EXPECT_EQ (time, 30);

    ASSERT_TRUE (buffer->findPartToEvict (index, time));
    EXPECT_EQ (index, 1);
    buffer->getPart (1)->setPinned (true);
    EXPECT_FALSE (buffer->findPartToEvict (index, time));
}

TEST_F (CachedAudioBufferTest, ThumbnailsAreBuiltWithTheSamples)
{
    {
        auto buffer = makeBuffer (false, true);
        ASSERT_EQ (buffer->open (makeWav ("thumbs.wav", 2, L + 640)), QxLib::audioPoolOpened);
        EXPECT_EQ (buffer->getMaxLoadNeed(), 1) << "only thumbnails are missing";
        EXPECT_TRUE (buffer->loadParts (nullptr, 1, 1));
        EXPECT_EQ (buffer->getNumPartsWithThumbnail(), 1) << "at most one load";
        EXPECT_TRUE (buffer->loadParts (nullptr, -1, 1));
        EXPECT_EQ (buffer->getNumPartsWithThumbnail(), 2);
        EXPECT_EQ (info.thumbnailBytes.load(), 2 * (L / 64 + 10) * 8);
    }

    EXPECT_EQ (info.thumbnailBytes.load(), 0);
}

TEST_F (CachedAudioBufferTest, FailedReadsLeavePartsUnloaded)
{
    const auto path = makeWav ("vanishing.wav", 1, L + 10);
    auto buffer = makeBuffer (true);
    ASSERT_EQ (buffer->open (path), QxLib::audioPoolOpened);

    // A reader that cannot deliver: the part keeps no samples and nothing is counted.
    QxLib::AudioSliceLoaderThread::ReaderState broken (folder.getFile ("gone.wav").getFullPathName(), 65536);
    EXPECT_FALSE (buffer->getPart (0)->load (broken));
    EXPECT_FALSE (buffer->getPart (0)->isLoaded());
    EXPECT_EQ (info.loadedBytes.load(), 0);

    // The file changed into something unreadable: nothing loads, the parts keep their need.
    juce::File (path).replaceWithText ("garbage");
    EXPECT_FALSE (buffer->loadParts (nullptr, -1, 0));
    EXPECT_EQ (buffer->getMaxLoadNeed(), 2);
    EXPECT_EQ (info.loadedBytes.load(), 0);
}

TEST_F (CachedAudioBufferTest, WatchersLearnWhenBufferAndPartsDie)
{
    auto buffer = makeBuffer (true);
    ASSERT_EQ (buffer->open (makeWav ("watched.wav", 1, 1000)), QxLib::audioPoolOpened);
    QxLib::DeletionChecker bufferChecker (buffer.get());
    QxLib::DeletionChecker partChecker (buffer->getPart (0));
    EXPECT_TRUE (bufferChecker.isValid());
    buffer.reset();
    EXPECT_FALSE (bufferChecker.isValid());
    EXPECT_FALSE (partChecker.isValid());
}

TEST_F (CachedAudioBufferTest, LoaderThreadLoadsListedPartsUpToItsLimit)
{
    const auto path = makeWav ("threaded.wav", 2, 3 * L);
    auto buffer = makeBuffer (true);
    ASSERT_EQ (buffer->open (path), QxLib::audioPoolOpened);

    {
        QxLib::AudioSliceLoaderThread loader (path, nullptr, 2);

        for (int i = 0; i < 3; ++i)
            loader.addPart (buffer->getPart (i));

        loader.startAndWait (10000, 1000);
        EXPECT_EQ (loader.getNumPartsLoaded(), 2);
        EXPECT_EQ (loader.getReaderState(), nullptr) << "the thread releases its reader";
    }

    EXPECT_TRUE (buffer->getPart (0)->isLoaded());
    EXPECT_TRUE (buffer->getPart (1)->isLoaded());
    EXPECT_FALSE (buffer->getPart (2)->isLoaded());

    juce::AudioBuffer<float> destination (1, 10);
    EXPECT_TRUE (buffer->read (1, L + 5, 10, destination, 0, 0, true, 0));
    EXPECT_EQ (destination.getSample (0, 0), ramp (1, L + 5));
}

TEST_F (CachedAudioBufferTest, HeadersThatClaimMoreThanTheFileOrTheLimitHoldAreUnreadable)
{
    const auto source = PelmoraTest::makeRamp (2, 2000);

    // A WAV whose data chunk claims 0x7fffffff bytes, and a FLAC whose stream information claims
    // 2^36 - 1 samples: both a few kilobytes long.
    const auto wav = folder.getFile ("lying.wav");
    ASSERT_TRUE (PelmoraTest::writeAudioFile (wav, source, 44100.0, FixtureFormat::wav16));
    juce::MemoryBlock wavBytes;
    ASSERT_TRUE (wav.loadFileAsData (wavBytes));
    auto* w = static_cast<juce::uint8*> (wavBytes.getData());
    std::size_t dataAt = 12;
    while (dataAt + 8 <= wavBytes.getSize() && std::memcmp (w + dataAt, "data", 4) != 0)
        dataAt += 8 + juce::ByteOrder::littleEndianInt (w + dataAt + 4);
    ASSERT_LT (dataAt + 8, wavBytes.getSize());
    const juce::uint32 claimed = juce::ByteOrder::swapIfBigEndian ((juce::uint32) 0x7fffffff);
    std::memcpy (w + dataAt + 4, &claimed, 4);
    ASSERT_TRUE (wav.replaceWithData (wavBytes.getData(), wavBytes.getSize()));

    const auto flac = folder.getFile ("lying.flac");
    ASSERT_TRUE (PelmoraTest::writeAudioFile (flac, source, 44100.0, FixtureFormat::flac24));
    juce::MemoryBlock flacBytes;
    ASSERT_TRUE (flac.loadFileAsData (flacBytes));
    auto* f = static_cast<juce::uint8*> (flacBytes.getData());
    ASSERT_EQ (std::memcmp (f, "fLaC", 4), 0);
    // Stream information starts at byte 8; its total sample count is the low 36 bits of bytes 10..17.
    f[21] |= 0x0f;
    for (int i = 22; i < 26; ++i)
        f[i] = 0xff;
    ASSERT_TRUE (flac.replaceWithData (flacBytes.getData(), flacBytes.getSize()));

    for (const auto& file : { wav, flac })
    {
        SCOPED_TRACE (file.getFileName());
        auto buffer = makeBuffer (true);
        buffer->setMemoryLimit ((juce::int64) 2 << 30);
        EXPECT_EQ (buffer->open (file.getFullPathName()), QxLib::audioPoolUnreadable);
        EXPECT_EQ (buffer->getNumParts(), 0);
        EXPECT_EQ (buffer->getLengthInSamples(), 0);
        EXPECT_EQ (info.totalBytes.load(), 0);
    }

    // The same files with honest headers open.
    for (auto format : { FixtureFormat::wav16, FixtureFormat::flac24 })
    {
        const auto honest = folder.getFile (format == FixtureFormat::wav16 ? "honest.wav" : "honest.flac");
        ASSERT_TRUE (PelmoraTest::writeAudioFile (honest, source, 44100.0, format));
        auto buffer = makeBuffer (true);
        buffer->setMemoryLimit ((juce::int64) 2 << 30);
        EXPECT_EQ (buffer->open (honest.getFullPathName()), QxLib::audioPoolOpened);
        EXPECT_EQ (buffer->getLengthInSamples(), 2000);
    }
}
