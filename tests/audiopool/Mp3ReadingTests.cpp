/*
 * Tests MP3 decoding through the slice loader's reader state, the cached buffer and readers made
 * directly by the ACM MP3 format. The suite fixture encodes a one-second stereo and mono sine file
 * once into a temporary folder, and every test stops early if that failed. The tests cover gapless
 * length and alignment with the source, mono filling a stereo part, and decoders shared in
 * MP3FileDataStore by path and modification time. They also cover random reads matching sequential
 * ones, decode and reopen counts, zeros past the end or after truncation, failure on a stream that
 * never delivers, and refusal of non-MP3 input.
 */
#include <gtest/gtest.h>

#include "AudioFileFixtures.h"
#include "audiopool/AcmMp3AudioFormat.h"
#include "audiopool/AudioPoolMemoryInfo.h"
#include "audiopool/AudioSampleBufferQx.h"
#include "audiopool/AudioSliceLoaderThread.h"
#include "audiopool/CachedAudioBuffer.h"
#include "audiopool/MP3FileData.h"
#include "platform/PlatformFiles.h"

using QxLib::AcmMp3AudioFormat;
using QxLib::AcmMp3AudioReader;
using QxLib::MP3FileData;
using QxLib::MP3FileDataStore;

namespace
{
// One second at 44100 Hz; both fixtures are encoded from this many frames, and decoded lengths are
// compared against it.
constexpr int sourceLength = 44100;

class Mp3ReadingTest : public ::testing::Test
{
protected:
    // Runs once per suite, so every test reads the same two encoded files through the static
    // members below.
    static void SetUpTestSuite()
    {
        folder = std::make_unique<PelmoraTest::TemporaryFolder>();
        stereo = folder->getFile ("stereo.mp3");
        mono = folder->getFile ("mono.mp3");
        // Because of the &&, the mono file is written only if the stereo encode succeeded; encoded
        // holds the result of both.
        encoded = PelmoraTest::writeMp3File (stereo, PelmoraTest::makeSines (2, sourceLength, 44100.0), 44100.0)
               && PelmoraTest::writeMp3File (mono, PelmoraTest::makeSines (1, sourceLength, 44100.0), 44100.0);
    }

    static void TearDownTestSuite() { folder.reset(); }

    // Each test ends here with the message when encoding failed, instead of failing later on an
    // empty or missing file.
    void SetUp() override { ASSERT_TRUE (encoded) << "lame could not encode the fixtures"; }

    static std::unique_ptr<AcmMp3AudioReader> openReader (const juce::File& file)
    {
        AcmMp3AudioFormat format (file.getFullPathName());
        // true lets the format delete the released stream if it refuses the file; the last test
        // passes false to keep it.
        auto* reader = format.createReaderFor (file.createInputStream().release(), true);
        // dynamic_cast gives null when no reader was made or it is another type, so callers check
        // for nullptr.
        return std::unique_ptr<AcmMp3AudioReader> (dynamic_cast<AcmMp3AudioReader*> (reader));
    }

    /** Frames [first, first + count) of channel 0 as 16-bit values. */
    static std::vector<int> readFrames (AcmMp3AudioReader& reader, juce::int64 first, int count)
    {
        // A right buffer is always supplied so a stereo reader can write channel 1; only the left
        // channel is returned.
        std::vector<int> left ((size_t) count), right ((size_t) count);
        int* channels[] = { left.data(), right.data() };
        // EXPECT, not ASSERT, because the helper returns a value; on a failed read the
        // zero-initialised buffer comes back.
        EXPECT_TRUE (reader.read (channels, (int) reader.numChannels, first, count, false));
        return left;
    }

    // Static inline members are shared by all tests; folder lives from SetUpTestSuite until
    // TearDownTestSuite.
    static inline std::unique_ptr<PelmoraTest::TemporaryFolder> folder;
    static inline juce::File stereo, mono;
    static inline bool encoded = false;
};

/** A stream that never delivers and never ends. */
struct StalledStream : public juce::InputStream
{
    // Reports a length and never says it is exhausted, yet every read returns 0 bytes, so a reader
    // that waits for data makes no progress.
    juce::int64 getTotalLength() override { return 100000; }
    bool isExhausted() override { return false; }
    int read (void*, int) override { return 0; }
    juce::int64 getPosition() override { return 0; }
    bool setPosition (juce::int64) override { return true; }
};
} // namespace

TEST_F (Mp3ReadingTest, OpensThroughTheSliceReaderWithGaplessLength)
{
    QxLib::AudioSliceLoaderThread::ReaderState reader (stereo.getFullPathName(), 65536);
    ASSERT_TRUE (reader.isValid());
    EXPECT_EQ (reader.getReader()->getFormatName(), "ACM Decoded MP3 file");
    EXPECT_EQ (reader.getNumChannels(), 2);
    EXPECT_EQ (reader.getSampleRate(), 44100.0);
    // The encoder's delay and padding are removed: the decoded length is the source's.
    EXPECT_EQ (reader.getLengthInSamples(), sourceLength);

    QxLib::AudioSampleBufferQx part (2, sourceLength, 44100.0);
    ASSERT_TRUE (reader.readPart (part, 0));

    // The decoded signal lines up with the source.
    const auto source = PelmoraTest::makeSines (2, sourceLength, 44100.0);
    double error = 0.0;

    // Skips 1000 samples at each end, so only the middle 42100 samples of channel 1 are compared.
    for (int i = 1000; i < sourceLength - 1000; ++i)
        error += std::pow (part.getBuffer().getSample (1, i) - source.getSample (1, i), 2.0);

    // RMS error over those 42100 samples must be under 0.02.
    EXPECT_LT (std::sqrt (error / (sourceLength - 2000)), 0.02);
}

TEST_F (Mp3ReadingTest, MonoMp3FillsAStereoPart)
{
    QxLib::AudioPoolMemoryInfo info;
    QxLib::CachedAudioBuffer buffer (&info, 1, false, 64, 0, true);
    ASSERT_EQ (buffer.open (mono.getFullPathName()), QxLib::audioPoolOpened);
    EXPECT_EQ (buffer.getNumChannels(), 1);
    ASSERT_TRUE (buffer.loadParts (nullptr, -1, 0));

    QxLib::AudioSliceLoaderThread::ReaderState reader (mono.getFullPathName(), 65536);
    // A two-channel part for a one-channel file, read from frame 1000.
    QxLib::AudioSampleBufferQx part (2, 5000, 44100.0);
    ASSERT_TRUE (reader.readPart (part, 1000));
    // A magnitude above 0.3 shows real signal was decoded, not silence.
    EXPECT_GT (part.getBuffer().getMagnitude (0, 0, 5000), 0.3f);

    // Channel 1 must be an exact copy of channel 0.
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ (part.getBuffer().getSample (0, i), part.getBuffer().getSample (1, i)) << i;
}

TEST_F (Mp3ReadingTest, ReadersOfOneFileVersionShareADecoder)
{
    // The store is a singleton whose entries outlive each test, so entry counts are compared
    // against a snapshot.
    auto* store = MP3FileDataStore::getInstance();
    // A fresh path means no earlier reader has an entry for this file.
    const auto file = folder->getFile ("shared.mp3");
    ASSERT_TRUE (stereo.copyFileTo (file));

    auto a = openReader (file);
    auto b = openReader (file);
    ASSERT_NE (a, nullptr);
    ASSERT_NE (b, nullptr);
    EXPECT_EQ (a->getDecoder(), b->getDecoder());
    EXPECT_EQ (store->find (file.getFullPathName(), QxLib::PlatformFiles::getLastModificationMs (file.getFullPathName())), a->getDecoder());

    // A touched file is a new version with an entry of its own; the old entry stays.
    const int entries = store->getNumEntries();
    // Moving the modification time by 5 s makes the store treat the same path as a new version.
    ASSERT_TRUE (file.setLastModificationTime (file.getLastModificationTime() + juce::RelativeTime::seconds (5)));
    auto c = openReader (file);
    ASSERT_NE (c, nullptr);
    EXPECT_NE (c->getDecoder(), a->getDecoder());
    EXPECT_EQ (store->getNumEntries(), entries + 1);
    // Both versions hold the same bytes, so frames 3000 to 3099 must decode identically.
    EXPECT_EQ (readFrames (*a, 3000, 100), readFrames (*c, 3000, 100));
}

TEST_F (Mp3ReadingTest, RandomAccessEqualsSequentialDecoding)
{
    auto reader = openReader (stereo);
    ASSERT_NE (reader, nullptr);

    std::vector<int> sequential;

    // Blocks of 4000 frames in order; the last is 44100 - 44000 = 100 frames.
    for (int first = 0; first < sourceLength; first += 4000)
    {
        const auto block = readFrames (*reader, first, juce::jmin (4000, sourceLength - first));
        sequential.insert (sequential.end(), block.begin(), block.end());
    }

    ASSERT_EQ ((int) sequential.size(), sourceLength);

    struct Span { int first, count; };
    // Spans jump backwards and forwards; { 19999, 3 } crosses the 20000 block boundary and {
    // 43000, 1100 } ends exactly at the last frame.
    const Span spans[] = { { 30000, 500 }, { 100, 1000 }, { 20000, 7000 }, { 19999, 3 }, { 0, 1 }, { 43000, 1100 } };

    for (const auto& s : spans)
    {
        const auto block = readFrames (*reader, s.first, s.count);
        EXPECT_TRUE (std::equal (block.begin(), block.end(), sequential.begin() + s.first)) << s.first;
    }
}

TEST_F (Mp3ReadingTest, SequentialReadsDecodeOnceAndBackwardReadsRestart)
{
    // A fresh copy, so this decoder's counters reflect only this test's reads.
    const auto file = folder->getFile ("counting.mp3");
    ASSERT_TRUE (stereo.copyFileTo (file));
    auto reader = openReader (file);
    ASSERT_NE (reader, nullptr);
    auto* decoder = reader->getDecoder();
    EXPECT_EQ (decoder->getOpenCount(), 1);

    readFrames (*reader, 0, 1000);
    readFrames (*reader, 1000, 1000);
    const auto decodedAfterTwo = decoder->getDecodedFrameCount();
    EXPECT_GE (decodedAfterTwo, 2000);
    // 1152 is the MPEG Layer III frame length, so the bound allows three frames of extra decoding
    // beyond the 2000 requested.
    EXPECT_LT (decodedAfterTwo, 2000 + 3 * 1152) << "each frame decoded once, plus at most the blocks in flight";
    EXPECT_EQ (decoder->getOpenCount(), 1);

    // Frame 500 lies before the 2000 already decoded, so the decoder reopens and decodes at least
    // frames 0 to 599 again.
    readFrames (*reader, 500, 100);
    EXPECT_EQ (decoder->getOpenCount(), 2);
    EXPECT_GE (decoder->getDecodedFrameCount(), decodedAfterTwo + 600);
}

TEST_F (Mp3ReadingTest, ReadsPastTheEndGiveZerosAndSuccess)
{
    auto reader = openReader (stereo);
    ASSERT_NE (reader, nullptr);

    // Prefilled with 7 so zeros past the end must actually be written.
    std::vector<int> left (600, 7), right (600, 7);
    int* channels[] = { left.data(), right.data() };
    // Frames 43800 to 44399: the first 300 exist, the last 300 lie past the end.
    ASSERT_TRUE (reader->readSamples (channels, 2, 0, sourceLength - 300, 600));
    EXPECT_NE (std::count (left.begin(), left.begin() + 300, 0), 300);
    EXPECT_EQ (std::count (left.begin() + 300, left.end(), 0), 300);
    EXPECT_EQ (std::count (right.begin() + 300, right.end(), 0), 300);

    // Entirely past the end: still success, and all 600 samples are zero.
    ASSERT_TRUE (reader->readSamples (channels, 2, 0, sourceLength + 5000, 600));
    EXPECT_EQ (std::count (left.begin(), left.end(), 0), 600);
}

TEST_F (Mp3ReadingTest, TruncatedFileEndsWithZerosWithoutLooping)
{
    const auto truncated = folder->getFile ("truncated.mp3");
    juce::MemoryBlock bytes;
    ASSERT_TRUE (stereo.loadFileAsData (bytes));
    // Keeps only the first half of the encoded bytes.
    ASSERT_TRUE (truncated.replaceWithData (bytes.getData(), bytes.getSize() / 2));

    auto reader = openReader (truncated);
    ASSERT_NE (reader, nullptr);
    const int length = (int) reader->lengthInSamples;
    ASSERT_GT (length, 0);

    const auto frames = readFrames (*reader, 0, sourceLength);
    const auto lastSound = std::find_if (frames.rbegin(), frames.rend(), [] (int v) { return v != 0; });
    // Index just after the last nonzero sample of the left channel.
    const auto soundEnd = (int) (frames.rend() - lastSound);
    // Sound must end between a third and two thirds of the source, so decoding neither stops early
    // nor starts over from the beginning to fill the request.
    EXPECT_GT (soundEnd, sourceLength / 3);
    EXPECT_LT (soundEnd, sourceLength * 2 / 3);
    // Running out of data in a truncated file does not put the reader in an error state.
    EXPECT_TRUE (reader->isOk());
}

TEST_F (Mp3ReadingTest, DecodingThatMakesNoProgressFails)
{
    MP3FileData entry ({}, 0);
    auto stream = stereo.createInputStream();
    ASSERT_TRUE (entry.readProperties (*stream));
    entry.open (*stream);
    ASSERT_TRUE (entry.isOk());

    StalledStream stalled;
    std::vector<int> left (1000), right (1000);
    int* channels[] = { left.data(), right.data() };
    // Reading from the stream that never delivers returns false instead of waiting forever.
    EXPECT_FALSE (entry.read (channels, 2, 0, 0, 1000, stalled));
    // The failure sticks: isOk stays false and even the good stream is refused afterwards.
    EXPECT_FALSE (entry.isOk());
    EXPECT_FALSE (entry.read (channels, 2, 0, 0, 1000, *stream)) << "later reads fail at once";
}

TEST_F (Mp3ReadingTest, FilesThatAreNoMp3AreRefused)
{
    const auto fake = folder->getFile ("fake.mp3");
    // About 9000 bytes of text, so the refusal does not come from an empty file.
    fake.replaceWithText (juce::String::repeatedString ("not an mp3 at all ", 500));
    auto reader = openReader (fake);
    EXPECT_EQ (reader, nullptr);

    QxLib::AudioPoolMemoryInfo info;
    QxLib::CachedAudioBuffer buffer (&info, 1, false, 64, 0, true);
    EXPECT_EQ (buffer.open (fake.getFullPathName()), QxLib::audioPoolUnreadable);

    // A stream the caller keeps is not deleted by a refused open.
    AcmMp3AudioFormat format (fake.getFullPathName());
    auto stream = fake.createInputStream();
    // false keeps the stream owned by the caller's unique_ptr, which must still be usable after
    // the refusal.
    EXPECT_EQ (format.createReaderFor (stream.get(), false), nullptr);
    EXPECT_GT (stream->getTotalLength(), 0);
}
