#include "extras/ComponentSwitcher.h"

namespace QxLib
{
namespace
{
constexpr double animationStartSpeed = 0.2;
constexpr double animationEndSpeed = 0.8;
constexpr int buttonSize = 15;
} // namespace

ComponentSwitcher::Page::Page() = default;
ComponentSwitcher::Page::~Page() = default;

//==============================================================================
ComponentSwitcher::ComponentSwitcher()
    : closeButton ("x"), detachButton ("^")
{
    closeButton.setSize (buttonSize, buttonSize);
    detachButton.setSize (buttonSize, buttonSize);
    closeButton.addListener (this);
    detachButton.addListener (this);
}

ComponentSwitcher::~ComponentSwitcher()
{
    closeButton.removeListener (this);
    detachButton.removeListener (this);
    // The members go in reverse order: buttons, animator, then the pages, whose records delete
    // their external windows and so return detached pages to their former parents.
}

ComponentSwitcher::Page& ComponentSwitcher::addPage (juce::Component& component, juce::Rectangle<int> bounds,
                                                     bool detachable, juce::Component* origin)
{
    auto* page = pages.add (new Page());
    page->component = &component;
    page->origin = origin;
    page->bounds = bounds;
    page->detachable = detachable;
    return *page;
}

bool ComponentSwitcher::isCurrentComponent (const juce::Component* component) const noexcept
{
    auto* current = currentComponent.getComponent();
    return current != nullptr && current == component;
}

juce::Rectangle<int> ComponentSwitcher::getStartBounds (int pageIndex) const
{
    const auto* page = pages[pageIndex];
    jassert (page != nullptr);

    if (page == nullptr)
        return {};

    if (auto* origin = page->origin.getComponent())
        return origin->getBounds();

    return page->bounds.withY (0);
}

void ComponentSwitcher::animate (juce::Component* component, juce::Rectangle<int> finalBounds, float finalAlpha)
{
    animator.animateComponent (component, finalBounds, finalAlpha, animationMilliseconds, false,
                               animationStartSpeed, animationEndSpeed);
}

void ComponentSwitcher::showComponent (juce::Component* target)
{
    for (auto* page : pages)
    {
        if (page->externalWindow != nullptr && page->detachable && page->component != nullptr
            && page->component.getComponent() == target)
        {
            page->externalWindow->setVisible (true);
            page->externalWindow->toFront (true);
            return;
        }
    }

    startTimer (settleMilliseconds);

    auto* current = currentComponent.getComponent();

    if (target == current)
    {
        if (current != nullptr)
            for (auto* page : pages)
                if (page->component.getComponent() == current)
                    if (auto* origin = page->origin.getComponent())
                        animate (current, origin->getBounds(), 0.0f);

        currentComponent = nullptr;
    }
    else
    {
        if (current != nullptr)
            for (int i = 0; i < pages.size(); ++i)
                if (pages.getUnchecked (i)->component.getComponent() == current)
                    animate (current, getStartBounds (i), 0.0f);

        currentComponent = target;

        if (target != nullptr)
        {
            target->toFront (false);

            for (int i = 0; i < pages.size(); ++i)
            {
                auto* page = pages.getUnchecked (i);

                if (page->component.getComponent() != target)
                    continue;

                target->setAlpha (0.0f);
                target->setBounds (getStartBounds (i));
                target->setVisible (true);
                animate (target, page->bounds, 1.0f);
            }
        }
    }

    sendChangeMessage();
}

void ComponentSwitcher::updateVisiblePage()
{
    bool showButtons = false;

    for (auto* page : pages)
    {
        const juce::Component::SafePointer<juce::Component> component (page->component);

        if (component == nullptr)
            continue;

        if (component.getComponent() == currentComponent.getComponent())
        {
            component->setVisible (true);
            component->setBounds (page->bounds);

            if (page->detachable)
            {
                showButtons = true;

                if (closeButton.getParentComponent() != component.getComponent())
                {
                    if (auto* parent = closeButton.getParentComponent())
                    {
                        parent->removeChildComponent (&closeButton);
                        parent->removeChildComponent (&detachButton);
                    }

                    component->addChildComponent (closeButton);
                    component->addChildComponent (detachButton);
                }
            }
        }
        else if (page->externalWindow == nullptr)
        {
            component->setVisible (false);
        }
    }

    if (auto* parent = closeButton.getParentComponent())
    {
        if (showButtons)
        {
            closeButton.setBounds (parent->getWidth() - 20, 5, buttonSize, buttonSize);
            detachButton.setBounds (parent->getWidth() - 35, 5, buttonSize, buttonSize);
            closeButton.setVisible (true);
            detachButton.setVisible (true);
        }
        else
        {
            parent->removeChildComponent (&closeButton);
            parent->removeChildComponent (&detachButton);
        }
    }

    sendChangeMessage();
}

void ComponentSwitcher::timerCallback()
{
    animator.cancelAllAnimations (true);
    updateVisiblePage();
    stopTimer();
    sendChangeMessage();
}

void ComponentSwitcher::buttonClicked (juce::Button* button)
{
    if (button == &closeButton)
        showComponent (nullptr);
    else if (button == &detachButton)
        detachCurrentPage();
}

void ComponentSwitcher::detachCurrentPage()
{
    const juce::Component::SafePointer<juce::Component> detached (currentComponent);

    if (detached == nullptr)
        return;

    // A page still sliding in would otherwise keep moving inside its new window.
    animator.cancelAnimation (detached.getComponent(), true);

    currentComponent = nullptr;
    updateVisiblePage();

    for (auto* page : pages)
        if (detached != nullptr && page->component.getComponent() == detached.getComponent() && page->externalWindow == nullptr)
            page->externalWindow = std::make_unique<ExternalWindow> (this, detached.getComponent());
}

void ComponentSwitcher::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    for (auto* page : pages)
    {
        if (page->externalWindow != nullptr
            && static_cast<juce::ChangeBroadcaster*> (page->externalWindow.get()) == source)
        {
            // The window is this message's sender. The switcher is its first listener, and the
            // framework calls listeners from the last to the first, so the sender's loop ends
            // here without touching the deleted window again.
            auto window = std::move (page->externalWindow);
            window.reset();
        }
    }
}

//==============================================================================
ComponentSwitcher::ExternalWindow::ExternalWindow (ComponentSwitcher* ownerToUse, juce::Component* content)
    : juce::DocumentWindow ({}, juce::Colour (0xffe7e7e7), juce::DocumentWindow::closeButton, true),
      formerParent (content != nullptr ? content->getParentComponent() : nullptr),
      owner (ownerToUse)
{
    jassert (content != nullptr);

    if (content == nullptr)
        return;

    const auto screenArea = content->localAreaToGlobal (content->getLocalBounds());

    if (auto* parent = content->getParentComponent())
        parent->removeChildComponent (content);

    setUsingNativeTitleBar (true);
    setContentNonOwned (content, true);
    setResizable (true, true);
    setVisible (true);
    setTopLeftPosition (screenArea.getPosition());
    setAlwaysOnTop (true);
    toFront (true);

    if (owner != nullptr)
        addChangeListener (owner);
}

ComponentSwitcher::ExternalWindow::~ExternalWindow()
{
    if (owner != nullptr)
        removeChangeListener (owner);

    auto* content = getContentComponent();

    if (auto* parent = formerParent.getComponent(); parent != nullptr && content != nullptr)
    {
        clearContentComponent();
        parent->addChildComponent (content);
        content->setVisible (false);
    }
    else
    {
        clearContentComponent();
    }

    formerParent = nullptr;
}

void ComponentSwitcher::ExternalWindow::closeButtonPressed()
{
    sendChangeMessage();
}
} // namespace QxLib
