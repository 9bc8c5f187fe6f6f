#include <gtest/gtest.h>

#include "AudioFileFixtures.h"
#include "audiopool/AudioSampleBufferQx.h"
#include "audiopool/AudioSliceLoaderThread.h"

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
