/*
 * Defines only the base class's out-of-line virtual destructor.
 */
#include "audiopool/AudioDeviceBuffer.h"

namespace QxLib
{
AudioDeviceBuffer::~AudioDeviceBuffer() = default;
} // namespace QxLib
