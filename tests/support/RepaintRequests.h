// Counts the requests to repaint a component as the framework hands them to the component's
// cached image: the whole of it (the component's own repaint()) or an area (a partial repaint, or
// a child's passed up). Unlike a count of paints, this depends on no window, on no other window
// of the display and on no timing. The component paints and repaints as before.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace PelmoraTest
{
class RepaintRequests
{
public:
    /** Starts counting the component's repaint requests (it must have no cached image of its own). */
    explicit RepaintRequests (juce::Component& c) : component (c), image (new Image (c))
    {
        component.setCachedComponentImage (image);
        reset(); // the framework repaints a component as it takes a new cached image
    }

    /** Stops counting; the component must still exist. */
    ~RepaintRequests() { component.setCachedComponentImage (nullptr); }

    int whole() const noexcept { return image->whole; }
    int areas() const noexcept { return image->areas; }
    int total() const noexcept { return image->whole + image->areas; }
    void reset() noexcept { image->whole = image->areas = 0; }

private:
    struct Image : juce::CachedComponentImage
    {
        explicit Image (juce::Component& c) : owner (c) {}

        void paint (juce::Graphics& g) override { owner.paintEntireComponent (g, false); }
        bool invalidateAll() override { ++whole; return true; }
        bool invalidate (const juce::Rectangle<int>&) override { ++areas; return true; }
        void releaseResources() override {}

        juce::Component& owner;
        int whole = 0, areas = 0;
    };

    juce::Component& component;
    Image* image; // owned by the component

    JUCE_DECLARE_NON_COPYABLE (RepaintRequests)
};
} // namespace PelmoraTest
