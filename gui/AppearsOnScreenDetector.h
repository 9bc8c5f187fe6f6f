// Tells its owner when a watched component comes onto the screen: each time the component (or a
// parent) is shown or hidden, it looks 10 ms later whether the component is showing and calls
// appearsOnScreen when it has become visible. Moving and resizing do not count. Panels that
// compute their content only when first seen (the oversampling panel) derive from it.
// Message thread only.
#pragma once

#include <memory>

namespace juce
{
class Component;
}

namespace QxLib
{
class AppearsOnScreenDetector
{
public:
    /** Watches the component, which may be the deriving component itself; the component counts
        as not showing at first. */
    explicit AppearsOnScreenDetector (juce::Component& componentToWatch);
    virtual ~AppearsOnScreenDetector();

    /** Called on the message thread each time the watched component has become visible. */
    virtual void appearsOnScreen() = 0;

private:
    class Pimpl;
    std::unique_ptr<Pimpl> pimpl;
};
} // namespace QxLib
