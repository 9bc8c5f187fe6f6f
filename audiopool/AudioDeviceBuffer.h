// An empty polymorphic base of the library's interface: it has nothing but its virtual
// destructor. Nothing in the plug-in creates one.
#pragma once

namespace QxLib
{
class AudioDeviceBuffer
{
public:
    AudioDeviceBuffer() = default;
    virtual ~AudioDeviceBuffer();

    AudioDeviceBuffer (const AudioDeviceBuffer&) = default;
    AudioDeviceBuffer& operator= (const AudioDeviceBuffer&) = default;
};
} // namespace QxLib
