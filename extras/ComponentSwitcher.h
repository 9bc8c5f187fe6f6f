// Shows one of several pages at a time inside their common parent and switches between them with a
// short zoom-and-fade animation. The pages live elsewhere in the component tree; the switcher only
// refers to them and never deletes them. A detachable page carries a close and a detach button at
// its top right corner while it is shown; detaching moves it into an ExternalWindow on the desktop,
// and closing that window puts it back into its former parent. The standard GUI pages (message
// page, selector page, About box) are shown and hidden through one switcher. Message thread only.
//
// Typical use:
//     switcher.addPage (aboutBox, { 10, 40, 300, 200 }, false, &aboutButton);
//     switcher.addPage (messagePage, { 0, 30, 400, 120 }, true);
//     switcher.showComponent (&aboutBox);     // grows out of the button
//     switcher.showComponent (&aboutBox);     // shrinks back into it
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace QxLib
{
class ComponentSwitcher : public juce::Timer,
                          public juce::ChangeBroadcaster,
                          public juce::Button::Listener,
                          public juce::ChangeListener
{
public:
    class ExternalWindow;

    /** One registered page. A page whose component has been deleted is skipped everywhere. */
    struct Page
    {
        Page();
        virtual ~Page();

        juce::Component::SafePointer<juce::Component> component;
        /** Optional: the page grows out of this component's bounds and shrinks back into them. */
        juce::Component::SafePointer<juce::Component> origin;
        /** Where the page stands in its parent while it is shown. */
        juce::Rectangle<int> bounds;
        bool detachable = false;
        /** The window holding the page while it is detached. */
        std::unique_ptr<ExternalWindow> externalWindow;

        JUCE_DECLARE_NON_COPYABLE (Page)
    };

    /** A desktop window holding a detached page. Its close button only tells the owner switcher
        (through the window's change message), which then deletes the window; deleting it puts the
        page back into its former parent, invisible. */
    class ExternalWindow : public juce::DocumentWindow,
                           public juce::ChangeBroadcaster
    {
    public:
        /** Takes content out of its parent and shows it in a new always-on-top window at the place
            where it stood on screen. The owner is registered as the window's change listener. */
        ExternalWindow (ComponentSwitcher* owner, juce::Component* content);
        ~ExternalWindow() override;

        /** Sends the window's change message; the window stays until its owner deletes it. */
        void closeButtonPressed() override;

    private:
        juce::Component::SafePointer<juce::Component> formerParent;
        ComponentSwitcher* owner;

        JUCE_DECLARE_NON_COPYABLE (ExternalWindow)
    };

    ComponentSwitcher();
    ~ComponentSwitcher() override;

    /** Registers a page after the ones already registered (pages are searched in this order).
        The returned record stays valid as long as the switcher; its bounds may be changed later. */
    Page& addPage (juce::Component& component, juce::Rectangle<int> bounds, bool detachable,
                   juce::Component* origin = nullptr);

    /** Shows that page, or hides the shown page when given the page already shown or null. A
        detached page is brought to the front in its window instead. */
    void showComponent (juce::Component* target);

    /** Puts every page into the state the current page calls for and places the two buttons on the
        shown page when it is detachable. */
    void updateVisiblePage();

    bool isCurrentComponent (const juce::Component* component) const noexcept;
    juce::Component* getCurrentComponent() const noexcept { return currentComponent.getComponent(); }

    /** The live origin's bounds, or else the page's bounds moved to the parent's top edge. */
    juce::Rectangle<int> getStartBounds (int pageIndex) const;

    int getNumPages() const noexcept { return pages.size(); }
    Page* getPage (int index) const noexcept { return pages[index]; }

    juce::Button& getCloseButton() noexcept { return closeButton; }
    juce::Button& getDetachButton() noexcept { return detachButton; }

    void timerCallback() override;
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    static constexpr int animationMilliseconds = 175;
    static constexpr int settleMilliseconds = 185;

private:
    void animate (juce::Component* component, juce::Rectangle<int> finalBounds, float finalAlpha);
    void detachCurrentPage();

    juce::Component::SafePointer<juce::Component> currentComponent;
    juce::OwnedArray<Page> pages;
    juce::ComponentAnimator animator;
    juce::TextButton closeButton;
    juce::TextButton detachButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComponentSwitcher)
};
} // namespace QxLib
