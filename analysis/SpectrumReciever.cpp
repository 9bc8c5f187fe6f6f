/*
 * Creates the result FIFO with no fewer than two slots.
 */
#include "SpectrumReciever.h"

namespace QxLib
{
SpectrumReciever::SpectrumReciever (int capacity)
    : outputs (juce::jmax (2, capacity))
{
}

SpectrumReciever::~SpectrumReciever() = default;
} // namespace QxLib
