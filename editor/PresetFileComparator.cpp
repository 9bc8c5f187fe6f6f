/*
 * Orders preset files for sorting: compareElements ranks files whose parent folder is named
 * "Snapshots" last, then "Factory Presets" after all others with their "Default." file first, then
 * groups by folder path and orders names within a folder.
 */
#include "editor/PresetFileComparator.h"

namespace QxLib
{
namespace
{
bool isInFolderNamed (const juce::File& file, const juce::String& name)
{
    return file.getParentDirectory().getFileName() == name;
}

/** -1 when only a has the property, 1 when only b has it, 0 otherwise. */
int firstWhenOnly (bool a, bool b)
{
    return a == b ? 0 : (a ? -1 : 1);
}
} // namespace

PresetFileComparator::PresetFileComparator (const juce::File& folder) : presetFolder (folder) {}

juce::String PresetFileComparator::getFolderPath (const juce::File& file) const
{
    const auto folder = file.getParentDirectory();
    // Files directly in the preset folder get an empty path, so they share one group.
    return folder == presetFolder ? juce::String() : folder.getRelativePathFrom (presetFolder);
}

int PresetFileComparator::compareElements (const juce::File& a, const juce::File& b) const
{
    // Negated so the file with the property sorts last: a in Snapshots, b not, gives 1.
    if (const int r = -firstWhenOnly (isInFolderNamed (a, "Snapshots"), isInFolderNamed (b, "Snapshots")))
        return r;

    const bool aFactory = isInFolderNamed (a, "Factory Presets"), bFactory = isInFolderNamed (b, "Factory Presets");

    if (const int r = -firstWhenOnly (aFactory, bFactory))
        return r;

    if (aFactory && bFactory)
        if (const int r = firstWhenOnly (a.getFileName().startsWith ("Default."), b.getFileName().startsWith ("Default.")))
            return r;

    const auto folderA = getFolderPath (a), folderB = getFolderPath (b);

    if (folderA != folderB)
        return folderA.compareNatural (folderB);

    const int la = a.getFileName().length(), lb = b.getFileName().length();
    const auto na = a.getFileNameWithoutExtension(), nb = b.getFileNameWithoutExtension();

    // A name before its longer variants: "Hall.preset" versus "Hall(1).preset" gives -1, so Hall
    // comes first.
    if (la != lb && (na.startsWith (nb) || nb.startsWith (na)))
        return la > lb ? 1 : -1;

    return na.compareNatural (nb);
}
} // namespace QxLib
