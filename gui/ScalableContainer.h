// Shows one child component zoomed by a factor: the content keeps its own unzoomed size and the
// container is that size times the factor. The editor host wraps the plug-in's editor in one.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace QxLib
{
class ScalableContainer : public juce::Component
{
public:
    ScalableContainer (juce::Component* content, float scale, bool ownsContent);
    ~ScalableContainer() override;

    /** Zooms the content; a factor equal to the current one changes nothing. */
    void setScaleFactor (float factor);
    float getScaleFactor() const noexcept { return scaleFactor; }

    juce::Component* getContent() const noexcept { return content; }

    void resized() override;

private:
    juce::Component* content = nullptr;
    bool ownsContent = false;
    float scaleFactor = -1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScalableContainer)
};
} // namespace QxLib
