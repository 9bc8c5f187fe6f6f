#include "gui/AppearsOnScreenDetector.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace QxLib
{
class AppearsOnScreenDetector::Pimpl : public juce::Timer,
                                       public juce::ComponentMovementWatcher
{
public:
    Pimpl (juce::Component& componentToWatch, AppearsOnScreenDetector& ownerToCall)
        : juce::ComponentMovementWatcher (&componentToWatch), watched (&componentToWatch), owner (ownerToCall)
    {
    }

    ~Pimpl() override { stopTimer(); }

    void componentVisibilityChanged() override { startTimer (10); }
    void componentMovedOrResized (bool, bool) override {}
    void componentPeerChanged() override {}

    // The watcher's own listener callbacks, made visible beside the overloads above.
    using juce::ComponentMovementWatcher::componentMovedOrResized;
    using juce::ComponentMovementWatcher::componentVisibilityChanged;

    void timerCallback() override
    {
        stopTimer();

        if (watched == nullptr)
            return;

        const bool showing = watched->isShowing();

        if (showing != wasShowing)
        {
            wasShowing = showing;

            if (showing)
                owner.appearsOnScreen();
        }
    }

private:
    juce::Component::SafePointer<juce::Component> watched;
    AppearsOnScreenDetector& owner;
    bool wasShowing = false;
};

AppearsOnScreenDetector::AppearsOnScreenDetector (juce::Component& componentToWatch)
    : pimpl (std::make_unique<Pimpl> (componentToWatch, *this))
{
}

AppearsOnScreenDetector::~AppearsOnScreenDetector() = default;
} // namespace QxLib
