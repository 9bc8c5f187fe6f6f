// The MIDI note a play plan carries with it (on flag, channel, note number). This plug-in plays no
// MIDI: the record is only held, copied and saved with its play plan.
#pragma once

#include "processor/RestoreableObject.h"

namespace QxLib
{
class MidiNote : public RestoreableObject
{
public:
    MidiNote() = default;
    MidiNote (const MidiNote& other) noexcept;
    MidiNote& operator= (const MidiNote& other) noexcept;

    juce::Identifier getTypeName() const override;

    bool on = false;
    int channelNumber = -1;
    int noteNumber = -1;

protected:
    void storeState() override;
    void restoreState() override;
};
} // namespace QxLib
