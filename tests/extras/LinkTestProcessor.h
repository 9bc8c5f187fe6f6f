// A processor-base product with two host parameters (normalised 0..1, 0.5 at first) for the
// parameter link tests, and a listener that records what the host would hear of them.
#pragma once

#include "support/TestProductProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <string>
#include <vector>

namespace PelmoraTest
{
struct LinkTestProcessor : TestProductProcessor
{
    explicit LinkTestProcessor (const juce::String& firstName = "Gain", const juce::String& secondName = "Quality")
    {
        addParameter (first = new juce::AudioParameterFloat (juce::ParameterID { "first", 1 }, firstName, continuous(), 0.5f));
        addParameter (second = new juce::AudioParameterFloat (juce::ParameterID { "second", 1 }, secondName, continuous(), 0.5f));
    }

    /** 0..1 without steps, so that normalised values are stored as they are set. */
    static juce::NormalisableRange<float> continuous() { return { 0.0f, 1.0f }; }

    // Seen as the host sees them (normalised values).
    juce::AudioProcessorParameter* first = nullptr;
    juce::AudioProcessorParameter* second = nullptr;
};

/** What the host hears: "begin <index>", "change <index>", "end <index>" in order of arrival. */
struct HostRecorder : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        events.push_back ("change " + std::to_string (index));
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        events.push_back ("begin " + std::to_string (index));
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        events.push_back ("end " + std::to_string (index));
    }

    bool heard (const std::string& event) const
    {
        for (const auto& e : events)
            if (e == event)
                return true;
        return false;
    }

    std::vector<std::string> events;
};
} // namespace PelmoraTest
