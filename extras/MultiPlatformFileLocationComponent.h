// One row of the missing-file selector: shows a file location's relative and absolute path,
// whether it resolves ("Found" on green, else the error on red) and a "Select" button through which
// the owner lets the user pick a replacement. The row shows the location as it was when built; it
// is rebuilt, not updated, when the location changes. Message thread only.
#pragma once

#include "extras/MultiPlatformFileLocation.h"
#include "gui/SkinColourReference.h"
#include "processor/ScopedChangeListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace QxLib
{
/** Splits r into top-left, top-right, bottom-left and bottom-right. The top part is b pixels high
    and the left parts a pixels wide (limited to what there is); a negative value is a proportion
    of r's height or width instead (-0.5: half). */
std::array<juce::Rectangle<int>, 4> splitIntoQuadrants (juce::Rectangle<int> r, float a, float b);

class MultiPlatformFileLocationComponent : public juce::Component
{
public:
    explicit MultiPlatformFileLocationComponent (const MultiPlatformFileLocation& location);
    ~MultiPlatformFileLocationComponent() override;

    /** Shows the location's paths and whether it resolves. */
    void showLocation (const MultiPlatformFileLocation& location);

    /** Called with a copy of the row's location when "Select" is clicked. */
    std::function<void (const MultiPlatformFileLocation&)> onSelect;

    bool isNotFound() const noexcept { return notFound; }
    const MultiPlatformFileLocation& getLocation() const noexcept { return location; }
    juce::TextButton& getSelectButton() noexcept { return selectButton; }
    juce::Label& getStatusLabel() noexcept { return statusLabel; }
    juce::Label& getRelativePathLabel() noexcept { return relativePathLabel; }
    juce::Label& getAbsolutePathLabel() noexcept { return absolutePathLabel; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void applySkin();

    SkinColourReference backgroundColour;
    SkinColourReference textColour;
    juce::Rectangle<int> statusArea, buttonArea, pathArea, topLeftArea, topRightArea, bottomLeftArea, bottomRightArea;
    juce::TextButton selectButton { "Select" };
    juce::Label statusLabel;
    juce::Label relativePathLabel;
    juce::Label absolutePathLabel;
    juce::SharedResourcePointer<SkinDb::SkinStoreInternal> skinStore;
    bool notFound = false;
    MultiPlatformFileLocation location;
    ScopedChangeListener skinListener;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MultiPlatformFileLocationComponent)
};
} // namespace QxLib
