#include <gtest/gtest.h>

#include "AudioFileFixtures.h"
#include "audiopool/AudioPool.h"
#include "audiopool/AudioPoolMemoryInfo.h"
#include "audiopool/AudioSampleBufferQx.h"
#include "audiopool/AudioSliceLoaderThread.h"

#include <cstring>
#include <vector>

using QxLib::AudioSampleBufferQx;
using ReaderState = QxLib::AudioSliceLoaderThread::ReaderState;
using PelmoraTest::FixtureFormat;

TEST (AudioSliceLoaderThread, PartsAreReadInWholeBlocksAndOneRemainder)
{
    struct Case { int partLength, fileLength; juce::Array<int> reads; };
    const Case cases[] = {
        { 262144, 1000000, { 65536, 65536, 65536, 65536 } },
        { 70000, 1000000, { 65536, 4464 } },
        { 65536, 1000000, { 65536 } },
        { 100, 1000000, { 100 } },
        { 262144, 100000, { 65536, 34464 } },   // limited by the file's length
        { 0, 1000, {} },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ReaderState::planBlockReads (c.partLength, c.fileLength, 65536), c.reads) << c.partLength;
}

TEST (AudioSliceLoaderThread, ReadsEveryFormatIntoFloats)
{
    PelmoraTest::TemporaryFolder folder;
    const auto source = PelmoraTest::makeRamp (2, 70000);

    // The framework's writers round to the nearest step: one step of error at most.
    struct Case { FixtureFormat format; const char* name; float tolerance; };
    const Case cases[] = {
        { FixtureFormat::wav16, "a.wav", 1.0f / 32768.0f },
        { FixtureFormat::wav24, "b.wav", 1.0f / 8388608.0f },
        { FixtureFormat::wavFloat, "c.wav", 0.0f },
        { FixtureFormat::aiff16, "d.aiff", 1.0f / 32768.0f },
        { FixtureFormat::flac24, "e.flac", 1.0f / 8388608.0f },
    };

    for (const auto& c : cases)
    {
        const auto file = folder.getFile (c.name);
        ASSERT_TRUE (PelmoraTest::writeAudioFile (file, source, 48000.0, c.format)) << c.name;

        ReaderState reader (file.getFullPathName(), 32768);
        ASSERT_TRUE (reader.isValid()) << c.name;
        EXPECT_EQ (reader.getLengthInSamples(), 70000) << c.name;
        EXPECT_EQ (reader.getNumChannels(), 2) << c.name;
        EXPECT_EQ (reader.getSampleRate(), 48000.0) << c.name;

        // The second half, read from the middle of the file.
        AudioSampleBufferQx part (2, 35000, 48000.0);
        ASSERT_TRUE (reader.readPart (part, 35000)) << c.name;

        float worst = 0.0f;

        for (int k = 0; k < 2; ++k)
            for (int i = 0; i < 35000; ++i)
                worst = juce::jmax (worst, std::abs (part.getBuffer().getSample (k, i) - source.getSample (k, 35000 + i)));

        EXPECT_LE (worst, c.tolerance) << c.name;
    }
}

TEST (AudioSliceLoaderThread, ReadsOggVorbis)
{
    PelmoraTest::TemporaryFolder folder;
    const auto source = PelmoraTest::makeSines (1, 44100, 44100.0);
    const auto file = folder.getFile ("tone.ogg");
    ASSERT_TRUE (PelmoraTest::writeAudioFile (file, source, 44100.0, FixtureFormat::ogg));

    ReaderState reader (file.getFullPathName(), 65536);
    ASSERT_TRUE (reader.isValid());
    EXPECT_EQ (reader.getLengthInSamples(), 44100);

    AudioSampleBufferQx part (1, 44100, 44100.0);
    ASSERT_TRUE (reader.readPart (part, 0));

    double error = 0.0;

    for (int i = 0; i < 44100; ++i)
        error += std::pow (part.getBuffer().getSample (0, i) - source.getSample (0, i), 2.0);

    EXPECT_LT (std::sqrt (error / 44100.0), 0.01);
}

TEST (AudioSliceLoaderThread, IntegerSamplesScaleByTwoToTheMinus31)
{
    PelmoraTest::TemporaryFolder folder;
    juce::AudioBuffer<float> source (1, 4);
    source.setSample (0, 0, 0.5f);       // 16384 in 16 bits = 2^30 in 32 bits
    source.setSample (0, 1, -1.0f);
    source.setSample (0, 2, 0.25f);
    source.setSample (0, 3, 0.0f);
    const auto file = folder.getFile ("scale.wav");
    ASSERT_TRUE (PelmoraTest::writeAudioFile (file, source, 44100.0, FixtureFormat::wav16));

    ReaderState reader (file.getFullPathName(), 65536);
    AudioSampleBufferQx part (1, 4, 44100.0);
    ASSERT_TRUE (reader.readPart (part, 0));
    EXPECT_EQ (part.getBuffer().getSample (0, 0), 0.5f);
    EXPECT_EQ (part.getBuffer().getSample (0, 1), -1.0f);
    EXPECT_EQ (part.getBuffer().getSample (0, 2), 0.25f);
    EXPECT_EQ (part.getBuffer().getSample (0, 3), 0.0f);
}

TEST (AudioSliceLoaderThread, MonoFileFillsBothChannelsOfAStereoDestination)
{
    PelmoraTest::TemporaryFolder folder;
    const auto source = PelmoraTest::makeRamp (1, 3000);
    const auto file = folder.getFile ("mono.wav");
    ASSERT_TRUE (PelmoraTest::writeAudioFile (file, source, 44100.0, FixtureFormat::wav24));

    ReaderState reader (file.getFullPathName(), 65536);
    AudioSampleBufferQx stereo (2, 3000, 44100.0);
    ASSERT_TRUE (reader.readPart (stereo, 0));

    for (int i = 0; i < 3000; ++i)
    {
        ASSERT_EQ (stereo.getBuffer().getSample (0, i), source.getSample (0, i)) << i;
        ASSERT_EQ (stereo.getBuffer().getSample (1, i), source.getSample (0, i)) << i;
    }
}

TEST (AudioSliceLoaderThread, ReadsPastTheEndGiveZerosAndSuccess)
{
    PelmoraTest::TemporaryFolder folder;
    const auto source = PelmoraTest::makeRamp (1, 1000);
    const auto file = folder.getFile ("short.wav");
    ASSERT_TRUE (PelmoraTest::writeAudioFile (file, source, 44100.0, FixtureFormat::wav16));

    ReaderState reader (file.getFullPathName(), 65536);
    AudioSampleBufferQx part (1, 500, 44100.0);
    part.getBuffer().setSample (0, 499, 123.0f);
    ASSERT_TRUE (reader.readPart (part, 800));
    EXPECT_EQ (part.getBuffer().getSample (0, 0), source.getSample (0, 800));
    EXPECT_EQ (part.getBuffer().getSample (0, 199), source.getSample (0, 999));
    EXPECT_EQ (part.getBuffer().getSample (0, 200), 0.0f);
    EXPECT_EQ (part.getBuffer().getSample (0, 499), 0.0f);
}

TEST (AudioSliceLoaderThread, UnreadablePathsGiveAnInvalidStateThatFailsReads)
{
    PelmoraTest::TemporaryFolder folder;
    const auto text = folder.getFile ("notes.wav");
    text.replaceWithText ("this is no audio");

    const juce::String paths[] = { {}, "relative.wav", folder.getFolder().getFullPathName(),
                                   folder.getFile ("missing.wav").getFullPathName(), text.getFullPathName() };

    for (const auto& path : paths)
    {
        ReaderState reader (path, 65536);
        EXPECT_FALSE (reader.isValid()) << path;

        AudioSampleBufferQx part (1, 10, 44100.0);
        part.getBuffer().setSample (0, 3, 9.0f);
        EXPECT_FALSE (reader.readPart (part, 0)) << path;
        EXPECT_EQ (part.getBuffer().getMagnitude (0, 10), 0.0f) << "a failed read leaves no old samples";
    }
}

namespace
{
/** Sets the 36-bit total sample count of a FLAC file's stream information: the low four bits of
    byte 21 and bytes 22 to 25 of the file. */
void claimFlacLength (const juce::File& file, juce::int64 totalSamples)
{
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    ASSERT_GT (bytes.getSize(), 26u);
    auto* b = static_cast<juce::uint8*> (bytes.getData());
    ASSERT_EQ (std::memcmp (b, "fLaC", 4), 0);
    b[21] = (juce::uint8) ((b[21] & 0xf0) | ((totalSamples >> 32) & 0x0f));
    for (int i = 0; i < 4; ++i)
        b[22 + i] = (juce::uint8) (totalSamples >> (24 - 8 * i));
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
}

/** An Ogg page's checksum: CRC-32 with the polynomial 0x04c11db7, no reflection, starting at 0. */
juce::uint32 oggChecksum (const juce::uint8* data, size_t size)
{
    juce::uint32 crc = 0;

    for (size_t i = 0; i < size; ++i)
    {
        crc ^= (juce::uint32) data[i] << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }

    return crc;
}

/** Makes an Ogg Vorbis file claim a length: the granule positions (the sample counts that a
    reader takes the length from) of every audio page after the first move by the same amount,
    so that the last page ends at the claimed length and each page still follows the one before
    it; their checksums are made anew. */
void claimOggLength (const juce::File& file, juce::int64 claimedLength)
{
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    auto* b = static_cast<juce::uint8*> (bytes.getData());
    const auto size = bytes.getSize();
    std::vector<std::pair<size_t, size_t>> audioPages; // start, size
    size_t page = 0;

    auto granuleAt = [b] (size_t start)
    {
        juce::uint64 g = 0;
        for (int i = 0; i < 8; ++i)
            g |= (juce::uint64) b[start + 6 + (size_t) i] << (8 * i);
        return (juce::int64) g;
    };

    while (page + 27 <= size && std::memcmp (b + page, "OggS", 4) == 0)
    {
        const size_t segments = b[page + 26];
        size_t pageSize = 27 + segments;
        for (size_t s = 0; s < segments; ++s)
            pageSize += b[page + 27 + s];

        if (granuleAt (page) > 0)
            audioPages.push_back ({ page, pageSize });

        page += pageSize;
    }

    ASSERT_EQ (page, size) << "the file is a chain of whole pages";
    ASSERT_GE (audioPages.size(), 2u);
    const auto shift = claimedLength - granuleAt (audioPages.back().first);

    for (size_t p = 1; p < audioPages.size(); ++p)
    {
        const auto [start, pageSize] = audioPages[p];
        const auto granule = granuleAt (start) + shift;

        for (int i = 0; i < 8; ++i)
            b[start + 6 + (size_t) i] = (juce::uint8) (granule >> (8 * i));

        std::memset (b + start + 22, 0, 4);
        const auto crc = oggChecksum (b + start, pageSize);

        for (int i = 0; i < 4; ++i)
            b[start + 22 + (size_t) i] = (juce::uint8) (crc >> (8 * i));
    }

    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
}
} // namespace

// A compressed file's header may claim any length, and a reader believes it. No format codes more
// samples in fewer bytes than its densest frames or packets allow, so a claim beyond what the
// file's bytes can carry is refused when the reader opens, before anything is decoded. Files as
// the writers make them stay valid, digital silence (coded as densely as they code anything)
// included.
TEST (AudioSliceLoaderThread, ClaimedLengthsTheFileCannotCarryAreInvalid)
{
    PelmoraTest::TemporaryFolder folder;
    const auto ramp = PelmoraTest::makeRamp (1, 2000);
    juce::AudioBuffer<float> noise (1, 48000);   // codes into several pages
    juce::Random random (3);
    for (int i = 0; i < noise.getNumSamples(); ++i)
        noise.setSample (0, i, random.nextFloat() - 0.5f);
    constexpr int silentFlacLength = 48000 * 120;
    juce::AudioBuffer<float> silence (1, silentFlacLength);
    silence.clear();

    const juce::int64 oneGiBOfMonoFloat = (juce::int64) 1 << 28;
    const juce::int64 almostTwoGiBOfMonoFloat = 510027366;   // 1.9 GiB

    struct Case
    {
        juce::File file;
        bool valid;
        int length;
    };

    std::vector<Case> cases;
    auto add = [&] (const char* name, const juce::AudioBuffer<float>& buffer, FixtureFormat format, bool valid, int length)
    {
        const auto file = folder.getFile (name);
        EXPECT_TRUE (PelmoraTest::writeAudioFile (file, buffer, 48000.0, format)) << name;
        cases.push_back ({ file, valid, length });
        return file;
    };

    claimFlacLength (add ("claims-1GiB.flac", ramp, FixtureFormat::flac24, false, 0), oneGiBOfMonoFloat);
    claimFlacLength (add ("claims-1.9GiB.flac", ramp, FixtureFormat::flac24, false, 0), almostTwoGiBOfMonoFloat);
    add ("honest.flac", ramp, FixtureFormat::flac24, true, 2000);
    const auto silentFlac = add ("silence.flac", silence, FixtureFormat::flac24, true, silentFlacLength);

    claimOggLength (add ("claims-1GiB.ogg", noise, FixtureFormat::ogg, false, 0), oneGiBOfMonoFloat);
    add ("honest.ogg", noise, FixtureFormat::ogg, true, 48000);
    juce::AudioBuffer<float> silentSeconds (1, 48000 * 20);
    silentSeconds.clear();
    add ("silence.ogg", silentSeconds, FixtureFormat::ogg, true, 48000 * 20);

    const auto mp3 = folder.getFile ("silence.mp3");
    ASSERT_TRUE (PelmoraTest::writeMp3File (mp3, silentSeconds, 48000.0));
    cases.push_back ({ mp3, true, -1 });   // its length is what the decoder finds

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFileName() + ", " + juce::String (c.file.getSize()) + " bytes");
        const ReaderState reader (c.file.getFullPathName(), 65536);
        EXPECT_EQ (reader.isValid(), c.valid);

        if (c.valid && c.length >= 0)
            EXPECT_EQ (reader.getLengthInSamples(), c.length);
    }

    // Through a pool whose limit the long silence fills: the lying file is unreadable (not left
    // out by the limit) and takes nothing from it; the silence loads whole.
    QxLib::AudioPoolMemoryInfo info;
    {
        QxLib::AudioPool::Settings settings;
        settings.memoryLimitBytes = (juce::int64) silentFlacLength * 4;
        QxLib::AudioPool pool (&info, settings);
        int status = 0;
        EXPECT_EQ (pool.addFile (folder.getFile ("claims-1.9GiB.flac").getFullPathName(), status), -1);
        EXPECT_EQ (status, QxLib::audioPoolUnreadable);
        EXPECT_EQ (info.totalBytes.load(), 0);

        const auto id = pool.addFile (silentFlac.getFullPathName(), status);
        EXPECT_EQ (status, QxLib::audioPoolOpened);
        pool.reloadItems ({});
        ASSERT_TRUE (pool.isItemReady (id));
        EXPECT_EQ (pool.getItemById (id)->getBuffer().getLengthInSamples(), silentFlacLength);
        EXPECT_EQ (info.totalBytes.load(), (juce::int64) silentFlacLength * 4);
        EXPECT_EQ (info.loadedBytes.load(), (juce::int64) silentFlacLength * 4);
    }
}
