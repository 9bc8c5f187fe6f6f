/*
 * Builds the inputs and expected outputs for render comparisons. It writes an impulse response
 * through the test host and wraps it in project XML text. It also makes repeatable test signals
 * and offers channel-wise helpers: slicing, joining, padding, and a model of the dry path's gain
 * ramp. A test writes an impulse (writeImpulse or demoProject), renders a testSignal through the
 * project, and judges the render with maxDifference, wetIsHeard or peak against a model built from
 * the same input. No state is shared between calls.
 */
#include "WrapperRenders.h"

#include "HostRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace WrapperRenders
{
std::string writeImpulse (int channels, double seconds)
{
    const auto file = HostRunner::scratchFile ("impulse-" + std::to_string (channels) + ".wav");
    // std::to_string of a double gives six decimals, so 1.5 seconds reaches the host as
    // "1.500000".
    const auto run = HostRunner::run ({ "impulse", file, "--channels", std::to_string (channels), "--seconds",
                                        std::to_string (seconds), "--rate", "48000" });
    // Any nonzero exit code gives an empty path, which demoProject checks before building a
    // project.
    return run.exitCode == 0 ? file : std::string();
}

std::string convolutionProject (const std::string& impulseFile, int channels)
{
    std::string matrix, actions;

    for (int i = 0; i < channels; ++i)
    {
        std::string row;

        // Row i holds i entries of -1 before i itself, so for 3 channels the attributes read
        // 0="0", 1="-1;1", 2="-1;-1;2".
        for (int impulse = 0; impulse < i; ++impulse)
            row += "-1;";

        matrix += " " + std::to_string (i) + "=\"" + row + std::to_string (i) + "\"";
        // One trigger action per channel, with the channel number as both the internal channel
        // number and the trigger code.
        actions += "      <TriggerAction><Action codeNum=\"1\" atype=\"1\" playMode=\"5\" internalIdentChannelNumber=\""
                   + std::to_string (i) + "\"/><Trigger codeNum=\"" + std::to_string (i) + "\" ttype=\"20\"/></TriggerAction>\n";
    }

    // The impulse path goes into the attribute as is, so it must hold no double quote or other
    // character that XML needs escaped.
    return "<VelkorProject colorRotater=\"1\">\n"
           "  <audioPool uniqueIdCounter=\"1\">\n"
           "    <AudioPoolItemList>\n"
           "      <AudioPoolItem fileNameAbsolute=\"" + impulseFile + "\" uniqueID=\"1\"/>\n"
           "    </AudioPoolItemList>\n"
           "  </audioPool>\n"
           "  <convArray>\n"
           "    <matrix sizeIns=\"" + std::to_string (channels) + "\"" + matrix + "/>\n"
           "  </convArray>\n"
           "  <impulseChannelMapping>\n"
           "    <KeyMappingList>\n" + actions +
           "    </KeyMappingList>\n"
           "  </impulseChannelMapping>\n"
           "  <parameters dry=\"-6\" wet=\"-24\"/>\n"
           "</VelkorProject>\n";
}

std::string demoProject()
{
    const auto impulse = writeImpulse (2, 1.5);
    return impulse.empty() ? std::string() : convolutionProject (impulse, 2);
}

Channels sixteenChannels (Channels channels)
{
    // channels[0] sets the length of the added silent channels, so the input needs at least one
    // channel; with more than 16, resize drops the extra ones.
    channels.resize (16, std::vector<float> (channels[0].size(), 0.0f));
    return channels;
}

std::string dryProject (const std::string& dryLevel)
{
    return "<VelkorProject>\r\n  <parameters dry=\"" + dryLevel + "\" wet=\"-oo\"/>\r\n</VelkorProject>\r\n";
}

Channels slice (const Channels& channels, int start, int length)
{
    Channels part;

    // Nothing is bounds-checked: start + length must lie within every channel.
    for (const auto& channel : channels)
        part.emplace_back (channel.begin() + start, channel.begin() + start + length);

    return part;
}

Channels join (const Channels& a, const Channels& b)
{
    auto joined = a;

    // Only channels present in both are extended; extra channels of a keep their own length, and
    // extra ones of b are dropped.
    for (size_t ch = 0; ch < joined.size() && ch < b.size(); ++ch)
        joined[ch].insert (joined[ch].end(), b[ch].begin(), b[ch].end());

    return joined;
}

Channels dryPathWithRamp (const Channels& input, int rampStart, int rampLength, float from, float to)
{
    auto output = input;
    // The engine's ramp: a step of (to - from) / length added once per sample, in single precision.
    const auto step = (to - from) / (float) rampLength;

    for (auto& channel : output)
    {
        for (int i = 0; i < (int) channel.size(); ++i)
        {
            // E.g. rampStart 2, rampLength 4, from 0, to 1 gives step 0.25 and gains 0, 0, 0,
            // 0.25, 0.5, 0.75, then 1; with rampLength 0 the step is never used and the gain jumps
            // at rampStart.
            const auto gain = i < rampStart ? from : i < rampStart + rampLength ? from + (float) (i - rampStart) * step : to;
            channel[(size_t) i] *= gain;
        }
    }

    return output;
}

Channels testSignal (int channels, int numSamples)
{
    Channels signal ((size_t) channels, std::vector<float> ((size_t) numSamples));

    for (int ch = 0; ch < channels; ++ch)
    {
        // Each channel seeds its own 32-bit linear congruential generator differently, so channels
        // differ but every run gives the same samples; the arithmetic wraps modulo 2^32.
        std::uint32_t noise = 12345u + 7919u * (std::uint32_t) ch;
        // 110 Hz plus 97 Hz per channel at 48 kHz: channel 1 gets 207 Hz.
        const auto step = 2.0 * 3.141592653589793 * (110.0 + 97.0 * ch) / 48000.0;

        for (int i = 0; i < numSamples; ++i)
        {
            noise = noise * 1664525u + 1013904223u;
            // The top 24 bits scaled to [0, 1) and centred give noise in [-0.5, 0.5), so a sample
            // never exceeds 0.3 + 0.05 = 0.35 in magnitude.
            const auto white = (double) (noise >> 8) / (double) (1u << 24) - 0.5;
            signal[(size_t) ch][(size_t) i] = (float) (0.3 * std::sin (step * i) + 0.1 * white);
        }
    }

    return signal;
}

double maxDifference (const Channels& a, const Channels& b)
{
    if (a.size() != b.size())
        return std::numeric_limits<double>::infinity();

    double largest = 0.0;

    for (size_t ch = 0; ch < a.size(); ++ch)
    {
        if (a[ch].size() != b[ch].size())
            return std::numeric_limits<double>::infinity();

        for (size_t i = 0; i < a[ch].size(); ++i)
        {
            const auto difference = std::abs ((double) a[ch][i] - (double) b[ch][i]);

            // A NaN counts as the largest difference.
            if (! (difference <= largest))
                largest = std::isnan (difference) ? std::numeric_limits<double>::infinity() : difference;
        }
    }

    return largest;
}

bool wetIsHeard (const Channels& output, const Channels& input, int channels)
{
    if ((int) output.size() < channels || (int) input.size() < channels)
        return false;

    Channels heard (output.begin(), output.begin() + channels), dry (input.begin(), input.begin() + channels);

    // 0.50118723 is 10^(-6/20), the -6 dB dry gain as a linear factor.
    for (auto& channel : dry)
        for (auto& sample : channel)
            sample *= 0.50118723f;

    // A length mismatch makes maxDifference infinite, which also counts as heard.
    return maxDifference (heard, dry) > 0.01;
}

float peak (const Channels& channels)
{
    // Empty input gives 0; std::max keeps largest when the sample is NaN, so NaNs are ignored.
    float largest = 0.0f;

    for (const auto& channel : channels)
        for (auto sample : channel)
            largest = std::max (largest, std::abs (sample));

    return largest;
}
}
