// Every number a record restores from a damaged or hostile state is written back as a finite
// number: the records that carry doubles and floats (a full play plan with its metronome, mixer
// rows and MIDI note, a metronome alone, a mixer, the dry and wet levels), each attribute in turn
// set to a text that is no finite number in double or in single precision.
#include <gtest/gtest.h>

#include "audiopool/ChannelMixerArray.h"
#include "audiopool/ConvPluginAutomationParameters.h"
#include "audiopool/MetroNomeInfo.h"
#include "audiopool/PlayPlanAction.h"

#include <cmath>
#include <functional>
#include <memory>

using namespace QxLib;

namespace
{
struct Record
{
    const char* name;
    std::function<std::unique_ptr<RestoreableObject>()> make;
};

// Every property and child a record stores, with values that are not the defaults.
std::unique_ptr<RestoreableObject> fullPlayPlan()
{
    auto plan = std::make_unique<PlayPlanAction> (3, ScaleValue::fromDouble (-6.0), 0.01, 0.25, 1.5, -0.5, 0.125, 0.875,
                                                  ChannelMixerArray<float> (0.0f), 0.2, 0.7, 1, MetroNomeInfo(), 0.1,
                                                  "desc", MidiNote(), 0.05);
    plan->gains.set (0, 1, 0.5f);
    plan->gains.set (1, 0, 2.0f);
    plan->metronome.on = true;
    plan->metronome.bpm = 97.5;
    plan->metronome.offset = 0.3;
    plan->metronome.lowPassFrequency = 0.4;
    plan->metronome.volume = ScaleValue::fromDouble (-3.0);
    plan->midiNote.on = true;
    plan->midiNote.channelNumber = 2;
    plan->midiNote.noteNumber = 60;
    return plan;
}

std::unique_ptr<RestoreableObject> fullMetronome()
{
    auto metronome = std::make_unique<MetroNomeInfo>();
    metronome->on = true;
    metronome->bpm = 140.0;
    metronome->offset = -0.25;
    metronome->lowPassFrequency = 0.5;
    metronome->volume = ScaleValue::fromDouble (-12.0);
    return metronome;
}

std::unique_ptr<RestoreableObject> mixerRows()
{
    auto mixer = std::make_unique<ChannelMixerArray<float>> (0.0f);
    mixer->set (0, 0, 1.0f);
    mixer->set (2, 3, 4.0f);
    return mixer;
}

std::unique_ptr<RestoreableObject> levels()
{
    auto parameters = std::make_unique<ConvPluginAutomationParameters>();
    parameters->setDryLevel (ScaleValue::fromDouble (-6.0));
    parameters->setWetLevel (ScaleValue::fromDouble (-24.0));
    return parameters;
}

// Texts that are not numbers of the record, whatever they say.
bool isFreeText (const juce::Identifier& name)
{
    return name == juce::Identifier ("textDesc");
}

// Calls visit (tree, name) for every number-carrying property of the tree and its children.
void forEachNumberProperty (const juce::ValueTree& tree, const std::function<void (juce::ValueTree, juce::Identifier)>& visit)
{
    for (int i = 0; i < tree.getNumProperties(); ++i)
        if (! isFreeText (tree.getPropertyName (i)))
            visit (tree, tree.getPropertyName (i));

    for (const auto& child : tree)
        forEachNumberProperty (child, visit);
}

// The path of a property from the root, for failure messages.
juce::String pathOf (juce::ValueTree tree, const juce::Identifier& name)
{
    juce::String path = name.toString();

    for (; tree.isValid(); tree = tree.getParent())
        path = tree.getType().toString() + "/" + path;

    return path;
}

// Attribute texts of the written XML (every cell of a mixer row on its own) that read as a number
// that is not finite.
juce::StringArray nonFiniteTexts (const juce::XmlElement& element)
{
    juce::StringArray found;

    for (int i = 0; i < element.getNumAttributes(); ++i)
    {
        if (isFreeText (element.getAttributeName (i)))
            continue;

        for (const auto& piece : juce::StringArray::fromTokens (element.getAttributeValue (i), ";", {}))
            if (! std::isfinite (piece.getDoubleValue()))
                found.add (element.getTagName() + "/" + element.getAttributeName (i) + "=" + element.getAttributeValue (i));
    }

    for (const auto* child : element.getChildIterator())
        found.addArray (nonFiniteTexts (*child));

    return found;
}
} // namespace

TEST (StoredNumbers, RecordsWriteBackOnlyFiniteNumbers)
{
    const Record records[] = { { "play plan", fullPlayPlan }, { "metronome", fullMetronome },
                               { "mixer rows", mixerRows }, { "levels", levels } };

    // No finite double; the last one no finite float.
    const char* const hostileTexts[] = { "nan", "inf", "-inf", "1e39" };

    for (const auto& record : records)
    {
        auto original = record.make();
        const auto stored = original->createStateTree (original->getTypeName()).createCopy();
        int propertiesTried = 0;

        forEachNumberProperty (stored, [&] (juce::ValueTree tree, juce::Identifier name)
        {
            ++propertiesTried;
            const auto storedValue = tree[name];

            for (const auto* text : hostileTexts)
            {
                // A mixer row holds cells separated by ";": make each of them hostile.
                const bool isRow = storedValue.toString().containsChar (';');
                const juce::String value = isRow ? juce::String (text) + ";" + text : juce::String (text);
                SCOPED_TRACE (juce::String (record.name) + ": " + pathOf (tree, name) + "=" + value);

                tree.setProperty (name, value, nullptr);
                auto restored = record.make();
                restored->restoreFromTree (stored.createCopy());
                tree.setProperty (name, storedValue, nullptr);

                const auto xml = juce::parseXML (restored->toXmlString());
                ASSERT_NE (xml, nullptr);
                const auto nonFinite = nonFiniteTexts (*xml);
                EXPECT_TRUE (nonFinite.isEmpty()) << nonFinite.joinIntoString (", ");
            }
        });

        EXPECT_GT (propertiesTried, 1) << record.name;
    }
}
