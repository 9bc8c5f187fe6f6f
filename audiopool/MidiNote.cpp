#include "audiopool/MidiNote.h"

#include "processor/NumberText.h"

namespace QxLib
{
namespace
{
const juce::Identifier onId ("on");
const juce::Identifier channelNumberId ("channelNumber");
const juce::Identifier noteNumberId ("noteNumber");
} // namespace

MidiNote::MidiNote (const MidiNote& other) noexcept
    : RestoreableObject(), on (other.on), channelNumber (other.channelNumber), noteNumber (other.noteNumber)
{
}

MidiNote& MidiNote::operator= (const MidiNote& other) noexcept
{
    on = other.on;
    channelNumber = other.channelNumber;
    noteNumber = other.noteNumber;
    return *this;
}

juce::Identifier MidiNote::getTypeName() const
{
    static const juce::Identifier type ("MidiNote");
    return type;
}

void MidiNote::storeState()
{
    setProperty (onId, on);
    setProperty (channelNumberId, channelNumber);
    setProperty (noteNumberId, noteNumber);
}

void MidiNote::restoreState()
{
    on = (bool) getProperty (onId, false);
    channelNumber = NumberText::toInt (getProperty (channelNumberId, -1));
    noteNumber = NumberText::toInt (getProperty (noteNumberId, -1));
}
} // namespace QxLib
