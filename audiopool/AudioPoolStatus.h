// Open statuses of the audio pool's files, as the cached files report them and the pool keeps them.
#pragma once

namespace QxLib
{
enum AudioPoolStatus
{
    audioPoolNothingDone = 0,
    audioPoolOpened = 2,
    audioPoolFileNotFound = 3,   // not found, a folder, or not a regular file
    audioPoolUnreadable = 4,     // no format could read it
    audioPoolAlreadyOpen = 5,
    audioPoolOverMemoryLimit = 6 // readable, but its samples would take the pool beyond its memory limit
};
} // namespace QxLib
