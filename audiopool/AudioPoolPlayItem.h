// One queued playback of the offline renderer, owned by the audio pool's play plan. So far it
// carries the pool item it plays (-1 for none); the renderer adds its processing chain here.
#pragma once

#include "audiopool/AudioPool.h"

namespace QxLib
{
class AudioPool::PlayItem
{
public:
    explicit PlayItem (int poolItemId) noexcept : itemId (poolItemId) {}
    virtual ~PlayItem() = default;

    /** The pool item this playback reads, -1 for none (metronome clicks). */
    int getItemId() const noexcept { return itemId; }

private:
    int itemId;

    JUCE_DECLARE_NON_COPYABLE (PlayItem)
};
} // namespace QxLib
