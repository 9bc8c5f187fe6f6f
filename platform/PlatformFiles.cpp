#include "platform/PlatformFiles.h"
#include <sys/stat.h>

namespace QxLib
{
namespace PlatformFiles
{
bool isOpenableRegularFile (const juce::String& path)
{
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return false;

    struct stat info;

    if (::stat (path.toRawUTF8(), &info) != 0)
        return false;

    return S_ISREG (info.st_mode);
}

juce::int64 getLastModificationMs (const juce::String& path)
{
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return 0;

    struct stat info;

    if (::stat (path.toRawUTF8(), &info) != 0)
        return 0;

    return (juce::int64) info.st_mtim.tv_sec * 1000 + (juce::int64) (info.st_mtim.tv_nsec / 1000000);
}
} // namespace PlatformFiles
} // namespace QxLib
