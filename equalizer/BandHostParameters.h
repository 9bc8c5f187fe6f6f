// How the equalizer GUI writes a band's host parameters: found through the Core's processor (band
// b, slot s is host parameter first + 16 b + s), optionally touched so the host sees a gesture,
// then set and announced to the parameter's listeners. Message thread.
#pragma once

#include "equalizer/EqualizerCore.h"

namespace QxLib::Equalizer
{
/** The processor's host parameter at the index; null without a core, a processor or such a
    parameter. */
inline juce::AudioProcessorParameter* getHostParameter (const Core* core, int index)
{
    if (core == nullptr || core->getProcessor() == nullptr || index < 0)
        return nullptr;

    return core->getProcessor()->getParameters()[index];
}

/** Slot s of band b; null when the Core has no such band. */
inline juce::AudioProcessorParameter* getBandHostParameter (const Core* core, int band, int slot)
{
    if (core == nullptr || band < 0 || band >= core->getNumBands() || slot < 0 || slot > 15)
        return nullptr;

    return getHostParameter (core, core->getParameterIndex (band, slot));
}

/** Sets the parameter (touched first when asked) and tells its listeners the same value. */
inline void setHostParameterNotifying (const Core* core, juce::AudioProcessorParameter* parameter, float value, bool touch = true)
{
    if (parameter == nullptr)
        return;

    if (touch && core != nullptr && core->getProcessor() != nullptr)
        core->getProcessor()->touchParameter (parameter->getParameterIndex());

    parameter->setValue (value);
    parameter->sendValueChangedMessageToListeners (value);
}
} // namespace QxLib::Equalizer
