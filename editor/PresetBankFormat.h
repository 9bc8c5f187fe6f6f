// The library's interface for files that hold a whole bank of presets: a format reads such a file
// into its impulse bank and preset list, or writes them out. This plug-in stores one preset per
// file and implements no bank format.
#pragma once

#include "audiopool/ImpulseBank.h"

#include <juce_core/juce_core.h>

namespace QxLib
{
class PresetBankFormat
{
public:
    virtual ~PresetBankFormat() = default;

    /** Replaces the bank and the preset lists with the content of the stream; false when the
        stream is not a bank of this format. */
    virtual bool readBank (juce::InputStream& input) = 0;

    /** Writes the bank and the preset lists; false when writing failed. */
    virtual bool writeBank (juce::OutputStream& output) = 0;

    ImpulseBank bank;

    /** The presets of the bank: their names and their states, same index. */
    juce::StringArray presetNames;
    juce::Array<juce::MemoryBlock> presetStates;
};
} // namespace QxLib
