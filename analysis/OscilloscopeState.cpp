/*
 * Releases the FIFO and latest block under the lock when the state is destroyed.
 */
#include "analysis/OscilloscopeState.h"

namespace QxLib
{
OscilloscopeState::OscilloscopeState() = default;

OscilloscopeState::~OscilloscopeState()
{
    const juce::ScopedLock sl (lock);
    fifo.reset();
    latestBuffer.reset();
}
} // namespace QxLib
