#include "audiopool/AudioPoolFileListComponent.h"

#include "audiopool/AudioPool.h"
#include "audiopool/TriggerActionMapping.h"
#include "processor/NumberText.h"

namespace QxLib
{
namespace
{
const juce::String noData ("no Data");
const juce::String missingAttribute ("no_data");
} // namespace

AudioPoolFileListComponent::AudioPoolFileListComponent (AudioPool* pool, TriggerActionMapping* m)
    : audioPool (pool), poolChecker (pool), mapping (m), mappingChecker (m)
{
    table.setName ("table");

    struct Column
    {
        int id;
        const char* title;
        int width;
    };

    const Column columns[] = {
        { usedColumn, "Used", 30 },
        { filePathColumn, "File Path", 300 },
        { relativeFilePathColumn, "Relative File Path", 150 },
        { lengthColumn, "Length in Seconds", 150 },
        { numChannelsColumn, "Number of Channels", 100 },
        { sampleRateColumn, "Sample-rate", 150 },
        { numSamplesColumn, "Number of Samples", 150 },
    };

    for (const auto& c : columns)
        table.getHeader().addColumn (c.title, c.id, c.width);

    table.setModel (this);
    addAndMakeVisible (table);

    if (poolAlive())
        audioPool->addChangeListener (this);

    if (mappingAlive())
        mapping->addChangeListener (this);

    setSize (300, 300);
}

AudioPoolFileListComponent::~AudioPoolFileListComponent()
{
    if (poolAlive())
        audioPool->removeChangeListener (this);

    if (mappingAlive())
        mapping->removeChangeListener (this);

    table.setModel (nullptr);
}

juce::String AudioPoolFileListComponent::getCellText (int row, int columnId) const
{
    if (! poolAlive() || ! mappingAlive())
        return noData;

    const auto itemXml = juce::parseXML (audioPool->getItemStateText (row));

    if (itemXml == nullptr)
        return {};

    const auto attribute = [&itemXml] (const char* name)
    {
        return itemXml->hasAttribute (name) ? itemXml->getStringAttribute (name) : missingAttribute;
    };

    switch (columnId)
    {
        case usedColumn:
            return mappingAlive() ? juce::String (mapping->countItemUses (NumberText::toInt (itemXml->getStringAttribute ("uniqueID", "-1"))))
                                  : juce::String ("no Data(2)");
        case filePathColumn:         return attribute ("fileNameAbsolute");
        case relativeFilePathColumn: return attribute ("fileNameRelative");
        case lengthColumn:
        {
            const double samples = NumberText::toDouble (itemXml->getStringAttribute ("storedFileLengthInSamples", "-1"));
            const double rate = NumberText::toDouble (itemXml->getStringAttribute ("storedFileSampleRate", "1"));
            return juce::String (rate != 0.0 ? samples / rate : 0.0);
        }
        case numChannelsColumn:      return attribute ("storedFileNumChannels");
        case sampleRateColumn:       return attribute ("storedFileSampleRate");
        case numSamplesColumn:       return attribute ("storedFileLengthInSamples");
        default:                     return missingAttribute;
    }
}

//==============================================================================
int AudioPoolFileListComponent::getNumRows()
{
    return poolAlive() ? audioPool->getNumItems() : 0;
}

void AudioPoolFileListComponent::paintRowBackground (juce::Graphics& g, int, int, int, bool selected)
{
    if (selected)
        g.fillAll (juce::Colour (selectedRowColour));
}

void AudioPoolFileListComponent::paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool)
{
    g.setColour (juce::Colours::black);
    g.drawText (getCellText (row, columnId), 2, 0, width - 4, height, juce::Justification::centredLeft, true);
}

void AudioPoolFileListComponent::sortOrderChanged (int, bool) {}

juce::Component* AudioPoolFileListComponent::refreshComponentForCell (int, int, bool, juce::Component*)
{
    return nullptr;
}

void AudioPoolFileListComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    const bool fromPool = poolAlive() && source == static_cast<juce::ChangeBroadcaster*> (audioPool);
    const bool fromMapping = mappingAlive() && source == static_cast<juce::ChangeBroadcaster*> (mapping);

    if (fromPool || fromMapping)
    {
        table.updateContent();
        table.repaint();
    }
}

void AudioPoolFileListComponent::resized()
{
    table.setBounds (getLocalBounds());
}
} // namespace QxLib
